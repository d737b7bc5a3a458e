#pragma once

// What the service controller's sources share: their trace groups and the marks of absent values.
#include "IPCServerReply.h"

#include <cstdint>

namespace VX::HWL2::SERVER::DETAIL
{

constexpr const char* s_szDeviceGroup = "HWL.Server.Device";
constexpr const char* s_szTransportGroup = "HWL.Server.Transport";

/// The input events' groups, traced only when named.
constexpr const char* s_szButtonEventGroup = "-HWL.Server.Event.Button";
constexpr const char* s_szDigitalEventGroup = "-HWL.Server.Event.Digital";
constexpr const char* s_szJogwheelEventGroup = "-HWL.Server.Event.Jogwheel";
constexpr const char* s_szPedalEventGroup = "-HWL.Server.Event.Pedal";
constexpr const char* s_szPotiEventGroup = "-HWL.Server.Event.Poti";
constexpr const char* s_szPushEventGroup = "-HWL.Server.Event.JWPush";

/// An encoder or jog-wheel value not read yet.
constexpr std::int32_t s_nNoCounterValue = -999;

} // namespace VX::HWL2::SERVER::DETAIL
