#pragma once

#include <cstdint>

namespace VX::UIA
{

/// The process-wide keyboard facts: whether a widget holds keyboard input, and the modifier keys now.
class InputState
{
public:
    static bool getModalKeyInput() { return s_bModalKeyInput; }
    static void setModalKeyInput(bool modal) { s_bModalKeyInput = modal; }
    /// The modifier bits of the keys held now, read from the window system; 0 without a display.
    static std::uint32_t getSyncModifierKeys();

private:
    static bool s_bModalKeyInput;
};

} // namespace VX::UIA
