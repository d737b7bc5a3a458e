#pragma once

#include <cstdint>

namespace VX::HWL2
{

/// A run of MIDI bytes for one MIDI port of a device: the port index, the byte count and up to 64 data
/// bytes (the controller base fills at most 61).
struct USBMidiBuffer
{
    static constexpr std::uint32_t s_nCapacity = 64;

    std::uint8_t portIndex = 0;
    std::uint32_t byteCount = 0;
    std::uint8_t data[s_nCapacity] = {};
};

} // namespace VX::HWL2
