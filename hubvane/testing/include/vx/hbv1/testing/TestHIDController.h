#pragma once

#include "vx/hubvane/HIDController.h"

#include <cstdint>
#include <string>

namespace VX::HBV1::TESTING
{

/// A test model of the HID controller base. Input report 1: byte 0 eight buttons, byte 1 two 4-bit
/// encoders, then one little-endian word per potentiometer and one per endless encoder. LED levels go out
/// as output report 0x80 with one byte per LED, only when a level differs from the last one written.
/// With `withMidiPort` it has a virtual MIDI port named after the model.
class TestHIDController : public HWL2::SERVER::HIDController
{
public:
    static constexpr std::uint8_t s_nInputReportId = 1;
    static constexpr std::uint8_t s_nLEDReportId = 0x80;

    TestHIDController(std::string deviceName, const HWL2::ControllerUIConfig& config, bool withMidiPort);

protected:
    ~TestHIDController() override;

public:
    /// 8 LEDs, 8 buttons, 2 encoders, 2 potentiometers, 1 endless encoder.
    static HWL2::ControllerUIConfig getDefaultConfig();

    bool setLEDLevelByte(std::uint32_t led, std::uint8_t level) override;
    bool updateLEDs(bool force) override;
    void processInputReport(const HWL2::HIDReport& report, const HWL2::Timestamp& t) override;

    using HIDController::deliverMidiInput;
    using HIDController::onMidiMessage;

private:
    std::vector<std::uint8_t> m_vecLevels;
};

} // namespace VX::HBV1::TESTING
