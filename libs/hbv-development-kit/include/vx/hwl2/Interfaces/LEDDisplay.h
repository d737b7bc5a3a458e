#pragma once

#include <cstdint>

namespace VX::HWL2::Interfaces
{

/// Seven-segment LED displays of a controller, one digit per display index.
///
/// Segment byte: bit 7 bottom, bit 6 lower left, bit 5 upper left, bit 4 top, bit 3 upper right,
/// bit 2 lower right, bit 1 middle, bit 0 the dot.
class LEDDisplay
{
public:
    /// Segment bytes of the digits 0..9.
    static const std::uint8_t s_displayNumbers[10];

    virtual ~LEDDisplay() = default;

    virtual std::uint32_t getLEDDisplayCount() const = 0;
    /// Shows the segments (0 = blank); true when the display changed.
    virtual bool setLEDDisplayContent(std::uint32_t display, std::uint8_t segments) = 0;
    /// Shows the last decimal digit of `number`, with the dot when asked.
    virtual bool setLEDDisplayNumber(std::uint32_t display, std::uint32_t number, bool dot);
};

} // namespace VX::HWL2::Interfaces
