#pragma once

// Every model the service runs, as its device shows itself on the virtual bus: what the rigs need to plug
// it, and the class name the service makes for it.
#include "vx/hbv1/testing/LCDRecorder.h"
#include "vx/hbv1/testing/ModelRig.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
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

/// A model's device plugged into the rig of its kind.
struct tPluggedModel
{
    std::unique_ptr<ModelRig> pRig;
    HIDModelRig* pHIDRig = nullptr;
    FX2ModelRig* pFX2Rig = nullptr;
    /// The display decks' bulk interface, else none.
    std::unique_ptr<LCDRecorder> pLCD;
};

/// Plugs the model's device, with what the service reads of it first: the display decks' settings
/// reports and bulk interface, the keyboard's factory data and state report.
tPluggedModel plugModelDevice(const tModelDevice& model, const std::string& serial);

} // namespace VX::HBV1::TESTING
