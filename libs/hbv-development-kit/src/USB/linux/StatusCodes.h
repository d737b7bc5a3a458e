#pragma once

#include <cstdint>

namespace VX::HWL2::USB::DETAIL
{

/// The status of the device layer's table that stands for an errno value.
std::int32_t statusFromErrno(int error);
/// The status that stands for a libusb error code.
std::int32_t statusFromLibusb(int error);

} // namespace VX::HWL2::USB::DETAIL
