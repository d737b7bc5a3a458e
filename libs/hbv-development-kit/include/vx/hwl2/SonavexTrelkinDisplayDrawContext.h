#pragma once

#include <cstddef>
#include <cstdint>

namespace VX::HWL2::Display
{
class GenericHID;
} // namespace VX::HWL2::Display

namespace VX::HWL2::SonavexTrelkin
{

/// The display data of the keyboards' 72 x 3 display: two bytes per cell, row by row, as the display takes
/// them; all zero (an empty display) after construction.
struct DisplayDrawContext
{
    static constexpr std::size_t s_nDataSize = 432;

    DisplayDrawContext();

    /// Sends the whole display data, as rows of the display's width and height (from its feature report).
    void flushToDisplay(Display::GenericHID& display) const;

    std::uint8_t m_aData[s_nDataSize];
    /// Set at construction.
    std::uint8_t m_nFlag = 1;
};

} // namespace VX::HWL2::SonavexTrelkin
