#pragma once

#include <cstddef>
#include <cstdint>

namespace VX::HWL2::DETAIL
{

/// What the service needs of a HID report descriptor: whether reports are numbered and the size of the
/// largest input report in bytes, the id byte included.
struct tHIDReportLayout
{
    bool bNumbered = false;
    std::uint32_t nMaxInputReportSize = 0;
};

/// Walks the descriptor's items (short and long). Reads stop at the end of the bytes; an item cut off by
/// the end ends the walk with what was gathered so far.
tHIDReportLayout parseHIDReportDescriptor(const std::uint8_t* bytes, std::size_t size);

} // namespace VX::HWL2::DETAIL
