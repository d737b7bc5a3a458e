#pragma once

#include <cstdint>

namespace VX::TWL::DETAIL
{

/// The key code part of a key value (modifier and keypad bits removed) and the Return key, which covers
/// the keypad's Enter as well.
inline constexpr std::uint32_t s_nControlKeyCodeMask = 0x1FFFF;
inline constexpr std::uint32_t s_nControlKeyReturn = 5;
inline constexpr std::uint32_t s_nControlKeyEscape = 1;
inline constexpr std::uint32_t s_nControlKeySpace = 0x20;
/// With Command, Control or Alt held a key is a shortcut, not a control's own key.
inline constexpr std::uint32_t s_nControlShortcutModifiers = 0x20000000u | 0x40000000u | 0x80000000u;

/// Whether a key value is the Space a button or switch takes: alone or with Shift.
inline constexpr bool isControlSpace(std::uint32_t key)
{
    return (key & s_nControlKeyCodeMask) == s_nControlKeySpace && (key & s_nControlShortcutModifiers) == 0;
}
/// The modifier bits of a key value, as the controls pass them on.
inline constexpr std::uint32_t s_nControlKeyModifierMask = 0xFF000000u;

/// The mouse-button action of a release.
inline constexpr std::uint32_t s_nControlButtonActionUp = 2;

} // namespace VX::TWL::DETAIL
