// The HID controller base of the groove boxes with pads.
#include "vx/hwl2/server/GrovelleHIDController.h"

#include "vx/hwl2/HIDReport.h"
#include "vx/hwl2/server/PadControlImplementation.h"

namespace VX::HWL2::SERVER
{

GrovelleHIDController::GrovelleHIDController(std::string deviceName, const ControllerUIConfig& config)
    : HIDController(std::move(deviceName), config),
      m_pPadControl(std::make_unique<PadControlImplementation>(s_fPadSampleRate, *this))
{
}

GrovelleHIDController::~GrovelleHIDController()
{
    // No report may reach the pad interface while it goes.
    shutdown();
}

std::string GrovelleHIDController::getDeviceName() const
{
    return HIDController::getDeviceName();
}

bool GrovelleHIDController::getFocusClientType(std::uint32_t& type) const
{
    return HIDController::getFocusClientType(type);
}

void GrovelleHIDController::onPadEvents(MsgPadsChanged& record)
{
    HIDController::onPadEvents(record);
}

bool GrovelleHIDController::getHIDFeatureReport(std::uint8_t reportId, std::vector<std::uint8_t>& report)
{
    HIDReport read(HIDReport::s_nInPlaceCapacity, reportId);
    if (!getHIDFeatureReport(read))
        return false;
    report.assign(read.getIdField(), read.getIdField() + 1 + read.getLength());
    return true;
}

} // namespace VX::HWL2::SERVER
