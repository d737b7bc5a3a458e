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

// The legacy driver reads and writes it as a 72-byte record: port index, 3 bytes of padding, count, data.
static_assert(sizeof(USBMidiBuffer) == 72, "the driver's MIDI record is 72 bytes");

} // namespace VX::HWL2
