#pragma once

#include <array>

namespace VX::UIA
{

/// Brings the UI layer's parts up in the order key tables, menus, fonts, windows, cursors, asynchronous
/// events, and down in the reverse order. Main thread only.
class Lib
{
public:
    static constexpr int s_nVersion = 0x4010000;
    static constexpr int s_nFlavour = 69;

    /// One part: its start (false stops the chain) and its stop, which must tolerate a part that never
    /// started. A part not built into this program has neither.
    struct tStep
    {
        const char* name;
        bool (*init)();
        void (*deInit)();
    };
    using tSteps = std::array<tStep, 6>;

    /// Starts every part; on failure (false or an exception) stops all six in reverse order and returns
    /// false. The version must be `s_nVersion` and the flavour `s_nFlavour`.
    static bool init(int version, int flavour);
    static void deInit();
    static bool isInitialized() { return s_bInitialized; }

    /// The parts in start order; the parts of later layers fill their entries here.
    static tSteps& getSteps();

    /// Selects how views paint; nothing changes it.
    static constexpr bool s_bCocoaDrawRectUnion = true;

private:
    static bool tryInit(int version, int flavour);

    static bool s_bInitialized;
};

} // namespace VX::UIA
