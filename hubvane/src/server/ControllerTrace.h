#pragma once

// What the service controller's sources share: their trace groups and the marks of absent values.
#include "IPCServerReply.h"

#include <cstdint>

namespace VX::HWL2::SERVER::DETAIL
{

constexpr const char* s_szDeviceGroup = "HWL.Server.Device";
constexpr const char* s_szTransportGroup = "HWL.Server.Transport";

/// An encoder or jog-wheel value not read yet.
constexpr std::int32_t s_nNoCounterValue = -999;

} // namespace VX::HWL2::SERVER::DETAIL
