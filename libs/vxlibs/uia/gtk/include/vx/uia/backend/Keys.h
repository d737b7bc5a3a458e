#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace VX::UIA::DETAIL
{

/// The key tables, indexed by X11 key code (8..255): the layout table holds the key code a key gives with
/// the keyboard layout in use at start-up, the scan table the key code of the key's position on a US
/// keyboard, whatever the layout. 0 means no code. Main thread only.
class Keys
{
public:
    static constexpr unsigned s_nTableSize = 256;
    /// Low 17 bits of a key value: the character, special key or function key.
    static constexpr std::uint32_t s_nCodeMask = 0x1FFFF;

    enum eSpecialKey : std::uint32_t
    {
        eKeyEscape = 1,
        eKeyBackspace = 2,
        eKeyTab = 3,
        eKeyReturn = 5,
        eKeyInsert = 8,
        eKeyDelete = 9,
        eKeyHome = 10,
        eKeyEnd = 11,
        eKeyPageUp = 12,
        eKeyPageDown = 13,
        eKeyUp = 14,
        eKeyDown = 15,
        eKeyLeft = 16,
        eKeyRight = 17,
        eKeyClear = 18,
        eKeyF1 = 0x10001,
    };

    /// What a key types without modifiers at an X11 key code; 0 for nothing.
    using tLayoutReader = std::function<char32_t(unsigned keycode)>;

    /// Fills the tables once from the default display's keymap (fixed keys only without a display).
    static bool init();
    /// Fills the tables once: fixed keys, US positions, then the layout from `reader` where still empty.
    static bool initWithLayout(const tLayoutReader& reader);
    /// The tables keep their contents; only a later `init` reads a layout again.
    static void deInit();
    static bool isInitialized() { return s_bInitialized; }

    static void add(std::uint32_t code, unsigned keycode, bool alsoScan);
    /// The layout entry of `keycode`; its scan entry goes to `scan`. Both 0 beyond the tables.
    static std::uint32_t toUIA(unsigned keycode, std::uint32_t& scan);

    /// The key value of a key event: `keyval` is the X11 key symbol, `character` what it types ignoring
    /// modifiers (0 for none), `modifiers` the layer's modifier bits, added to the result.
    static std::uint32_t convertKeyEvent(unsigned keyval, char32_t character, unsigned keycode,
                                         std::uint32_t modifiers, std::uint32_t& scan);

private:
    static std::array<std::uint32_t, s_nTableSize> s_aLayout;
    static std::array<std::uint32_t, s_nTableSize> s_aScan;
    static bool s_bInitialized;
};

} // namespace VX::UIA::DETAIL
