/*
 * Implements a small HID controller with a fixed input layout and a single LED report. LED levels
 * gather in m_vecLevels until updateLEDs() sends them, while input reports are split among the
 * base class's handlers.
 */
#include "vx/hbv1/testing/TestHIDController.h"

#include "vx/hwl2/HIDReport.h"
#include "vx/hwl2/server/MIDIDevice.h"

namespace VX::HBV1::TESTING
{

TestHIDController::TestHIDController(std::string deviceName, const HWL2::ControllerUIConfig& config,
                                     bool withMidiPort)
    : HIDController(deviceName, config), m_vecLevels(config.numLEDs, 0)
{
    setLEDCount(config.numLEDs);
    if (withMidiPort)
        setVirtualMidiPort(std::make_unique<HWL2::SERVER::MIDIDevice>(deviceName, false));
}

TestHIDController::~TestHIDController() = default;

HWL2::ControllerUIConfig TestHIDController::getDefaultConfig()
{
    HWL2::ControllerUIConfig config;
    config.numLEDs = 8;
    config.numSwitches = 8;
    config.numEncoders = 2;
    config.numPotis = 2;
    config.numERPs = 1;
    return config;
}

bool TestHIDController::setLEDLevelByte(std::uint32_t led, std::uint8_t level)
{
    if (led >= m_vecLevels.size())
        return false;
    m_vecLevels[led] = level;
    return true;
}

bool TestHIDController::updateLEDs(bool force)
{
    if (!isConnected())
        return false;
    bool changed = force;
    // With force set, the comparison is skipped and the report goes out even if nothing changed.
    for (std::size_t i = 0; i < m_vecLevels.size(); ++i)
        changed = changed || m_vecLEDReportCache[i] != m_vecLevels[i];
    if (!changed)
        return true;
    HWL2::HIDReport report(std::uint32_t(m_vecLevels.size()), s_nLEDReportId);
    std::copy(m_vecLevels.begin(), m_vecLevels.end(), report.getPayload());
    // The cache is updated after a successful send, so a failed report still counts as changed and
    // is retried on the next call.
    if (!sendHIDOutputReport(report))
        return false;
    m_vecLEDReportCache = m_vecLevels;
    return true;
}

void TestHIDController::processInputReport(const HWL2::HIDReport& report, const HWL2::Timestamp& t)
{
    // With two potis and one ERP this is 2 + 2 * 3 = 8 bytes: buttons in byte 0, encoders in byte
    // 1, potis in 2 to 5 and the ERP in 6 and 7. Shorter reports are dropped whole.
    const std::uint32_t size = 2 + 2 * (getPotiCount() + getUIConfig().numERPs);
    if (report.getReportId() != s_nInputReportId || report.getLength() < size)
        return;
    const std::uint8_t* data = report.getPayload();
    processButtons(data, t);
    processEncoders(data + 1, t);
    processPotis(data + 2, t);
    processERPs(data + 2 + 2 * getPotiCount(), t);
}

} // namespace VX::HBV1::TESTING
