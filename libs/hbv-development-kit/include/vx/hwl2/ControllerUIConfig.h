#pragma once

#include <cstdint>

namespace VX::HWL2
{

/// The control counts of a model; its client controller and its service controller are made with
/// the same values.
struct ControllerUIConfig
{
    std::uint32_t numLEDs = 0;
    std::uint32_t numSwitches = 0;
    std::uint32_t numPedals = 0;
    std::uint32_t numERPs = 0; ///< endless rotary encoders
    std::uint32_t numPotis = 0;
    std::uint32_t numEncoders = 0; ///< stepped (4-bit) encoders
    std::uint32_t numPads = 0;
    std::uint32_t numTouchStrips = 0;
};

} // namespace VX::HWL2
