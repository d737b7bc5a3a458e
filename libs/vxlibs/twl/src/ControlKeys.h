#pragma once

#include <cstdint>

namespace VX::TWL::DETAIL
{

/// The key code part of a key value (modifier and keypad bits removed) and the Return key, which covers
/// the keypad's Enter as well.
inline constexpr std::uint32_t s_nControlKeyCodeMask = 0x1FFFF;
inline constexpr std::uint32_t s_nControlKeyReturn = 5;
inline constexpr std::uint32_t s_nControlKeyEscape = 1;
/// The modifier bits of a key value, as the controls pass them on.
inline constexpr std::uint32_t s_nControlKeyModifierMask = 0xFF000000u;

/// The mouse-button action of a release.
inline constexpr std::uint32_t s_nControlButtonActionUp = 2;

} // namespace VX::TWL::DETAIL
