#pragma once

#include "vx/hwl2/server/HIDController.h"
#include "vx/hwl2/server/IPadControlOwner.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VX::HWL2::SERVER
{

class PadControlImplementation;

/// The HID controller base of the groove boxes with pads: a HID controller that owns the pad interface,
/// which runs at the pads' sample rate of 1500 frames per second. The models feed it the pad words of
/// their input reports and route the pad requests to it.
class GrovelleHIDController : public HIDController, public IPadControlOwner
{
public:
    static constexpr float s_fPadSampleRate = 1500.0f;

    GrovelleHIDController(std::string deviceName, const ControllerUIConfig& config);
    ~GrovelleHIDController() override;

    PadControlImplementation& getPadControl() const { return *m_pPadControl; }

    // What the pad interface asks of its controller.
    std::string getDeviceName() const override;
    bool getFocusClientType(std::uint32_t& type) const override;
    /// To the focus client, unless the sleep-mode client holds the focus.
    void onPadEvents(MsgPadsChanged& record) override;
    /// The id byte, then the payload the device answered with.
    bool getHIDFeatureReport(std::uint8_t reportId, std::vector<std::uint8_t>& report) override;
    using HIDController::getHIDFeatureReport;

private:
    std::unique_ptr<PadControlImplementation> m_pPadControl;
};

} // namespace VX::HWL2::SERVER
