/*
 * Provides a minimal FX2 controller that records switch events and accepts LED updates without
 * acting on them.
 */
#include "vx/hbv1/testing/TestFX2Controller.h"

#include "vx/hwl2/FX2Device.h"

namespace VX::HBV1::TESTING
{

TestFX2Controller::TestFX2Controller(std::string deviceName, const HWL2::ControllerUIConfig& config,
                                     bool withMidi)
    : FX2Controller(std::move(deviceName), config), m_bWithMidi(withMidi)
{
    setLEDCount(config.numLEDs);
}

TestFX2Controller::~TestFX2Controller() = default;

void TestFX2Controller::initDeviceFeatures(HWL2::FX2DeviceFeatures& features)
{
    // The base fills the features first, so the MIDI values set here win.
    FX2Controller::initDeviceFeatures(features);
    features.nMidiPort1 = m_bWithMidi ? 1 : 0;
    features.nMidiPort2 = m_bWithMidi ? 1 : 0;
}

bool TestFX2Controller::getERPBytePosition(int index, int& first, int& second)
{
    // Each encoder takes two adjacent bytes: index 1 maps to bytes 2 and 3. The index is not
    // range-checked.
    first = 2 * index;
    second = 2 * index + 1;
    return true;
}

bool TestFX2Controller::setLEDLevelByte(std::uint32_t, std::uint8_t)
{
    return true;
}

bool TestFX2Controller::updateLEDs(bool)
{
    return true;
}

void TestFX2Controller::onSwitchEvents(HWL2::MsgSwitchesChanged& record)
{
    {
        // The lock covers just the recording. It is released before the base class runs, so
        // handlers reached from there can call getSwitchEntries().
        std::lock_guard<std::mutex> lock(m_mtx);
        for (std::uint32_t i = 0; i < record.getEntryCount(); ++i)
            m_vecSwitchEntries.push_back(record.getEntry(i));
    }
    FX2Controller::onSwitchEvents(record);
}

std::vector<HWL2::SwitchEvent> TestFX2Controller::getSwitchEntries() const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_vecSwitchEntries;
}

} // namespace VX::HBV1::TESTING
