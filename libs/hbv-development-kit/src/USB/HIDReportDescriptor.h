#pragma once

#include <cstddef>
#include <cstdint>

namespace VX::HWL2::DETAIL
{

/// The most one read of a hidraw node brings (the kernel's report buffer): a descriptor that claims larger
/// input reports gets a buffer of this size, which hidraw's reads fill and cut.
constexpr std::uint32_t s_nMaxHIDInputReportSize = 16384;

/// What the service needs of a HID report descriptor: whether reports are numbered and the size of the
/// largest input report in bytes, the id byte included.
struct tHIDReportLayout
{
    bool bNumbered = false;
    std::uint32_t nMaxInputReportSize = 0;
};

/// Walks the descriptor's items (short and long). Reads stop at the end of the bytes; an item cut off by
/// the end ends the walk with what was gathered so far. The size is at most `s_nMaxHIDInputReportSize`.
tHIDReportLayout parseHIDReportDescriptor(const std::uint8_t* bytes, std::size_t size);

} // namespace VX::HWL2::DETAIL
