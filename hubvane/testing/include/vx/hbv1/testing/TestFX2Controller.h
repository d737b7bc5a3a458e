#pragma once

#include "vx/hubvane/FX2Controller.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace VX::HBV1::TESTING
{

/// A test model of the FX2 controller base: the buttons, pedals and encoders of its configuration, one
/// MIDI port of each type (unless told none), encoder i read from bytes 2i and 2i + 1. It records the
/// button entries it is handed and keeps its LEDs without writing them.
class TestFX2Controller : public HWL2::SERVER::FX2Controller
{
public:
    TestFX2Controller(std::string deviceName, const HWL2::ControllerUIConfig& config, bool withMidi = true);

protected:
    ~TestFX2Controller() override;

public:
    void initDeviceFeatures(HWL2::FX2DeviceFeatures& features) override;
    bool getERPBytePosition(int index, int& first, int& second) override;
    bool setLEDLevelByte(std::uint32_t led, std::uint8_t level) override;
    bool updateLEDs(bool force) override;
    void onSwitchEvents(HWL2::MsgSwitchesChanged& record) override;

    /// Every button entry, in order.
    std::vector<HWL2::SwitchEvent> getSwitchEntries() const;

private:
    const bool m_bWithMidi;
    mutable std::mutex m_mtx;
    std::vector<HWL2::SwitchEvent> m_vecSwitchEntries;
};

} // namespace VX::HBV1::TESTING
