#pragma once

#include "Transport/Trace.h"

#include <cstdint>
#include <string>

namespace VX::HWL2::DETAIL
{

/// "<what> failed with status 0x<status> (<text>)", the form of every failure line of the device layer.
std::string statusText(const char* what, std::int32_t status);

} // namespace VX::HWL2::DETAIL
