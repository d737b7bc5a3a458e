#pragma once

// Every model the service runs, as its device shows itself on the virtual bus: what the rigs need to plug
// it, and the class name the service makes for it.
#include <array>
#include <cstdint>
#include <vector>

namespace VX::HBV1::TESTING
{

struct tModelDevice
{
    const char* szClass;
    std::uint16_t nProductId;
    /// On the legacy bulk driver (else a HID device).
    bool bFX2;
    /// The legacy driver's capability bytes, MIDI ports word and firmware revision.
    std::array<std::uint8_t, 8> aCapabilities;
    std::uint16_t nMidiPorts;
    std::uint16_t nRevision;
};

/// The models, in a fixed order (the fuzz targets pick them by index).
const std::vector<tModelDevice>& getModelDevices();

} // namespace VX::HBV1::TESTING
