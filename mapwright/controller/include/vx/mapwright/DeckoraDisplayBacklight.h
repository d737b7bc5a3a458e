#pragma once

#include <cstdint>

namespace VX::DETAIL
{

/// The backlight value the display models (R6, R9) send for a level from their settings: the level × 99
/// in single precision, truncated, plus one, at least 1, not bounded above. A level that is not a number
/// counts as none, and one beyond what the value can hold gives the largest value.
std::uint32_t displayBacklightValue(float level);

} // namespace VX::DETAIL
