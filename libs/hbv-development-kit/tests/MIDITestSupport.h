#pragma once

#include "vx/hwl2/USBMidiBuffer.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace VX::HWL2::TESTING
{

/// A device buffer holding `bytes` (at most 64).
inline USBMidiBuffer makeMidiBuffer(const std::vector<std::uint8_t>& bytes)
{
    USBMidiBuffer buffer;
    buffer.byteCount = std::uint32_t(std::min<std::size_t>(bytes.size(), USBMidiBuffer::s_nCapacity));
    std::copy(bytes.begin(), bytes.begin() + buffer.byteCount, buffer.data);
    return buffer;
}

} // namespace VX::HWL2::TESTING
