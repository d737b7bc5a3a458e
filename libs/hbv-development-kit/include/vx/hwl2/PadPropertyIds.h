#pragma once

#include "vx/hwl2/ProtocolTypes.h"

#include <cstdint>

namespace VX::HWL2::PropertyId
{

/// Pad properties of the controllers with pads: the sensitivity (f32 0..1), compensation on (0 or 1),
/// the client-side velocity curve (0..6), and the threshold parameters in units of 1/4096, each at
/// sensitivity 0 and at 1.
constexpr std::uint32_t s_nPadSensitivity = makeFourCC("PadS");
constexpr std::uint32_t s_nPadCompensation = makeFourCC("PadC");
constexpr std::uint32_t s_nPadVelocityCurve = makeFourCC("PadV");
constexpr std::uint32_t s_nPadPressure0 = makeFourCC("Prs0");
constexpr std::uint32_t s_nPadPressure1 = makeFourCC("Prs1");
constexpr std::uint32_t s_nPadSwitchOff0 = makeFourCC("SwL0");
constexpr std::uint32_t s_nPadSwitchOff1 = makeFourCC("SwL1");
constexpr std::uint32_t s_nPadSwitchOn0 = makeFourCC("SwH0");
constexpr std::uint32_t s_nPadSwitchOn1 = makeFourCC("SwH1");
constexpr std::uint32_t s_nPadHit0 = makeFourCC("Hit0");
constexpr std::uint32_t s_nPadHit1 = makeFourCC("Hit1");

} // namespace VX::HWL2::PropertyId
