#pragma once

#include "vx/hubvane/GrooveBoxScreenController.h"
#include "vx/hubvane/GrooveBoxUserData.h"
#include "vx/hubvane/GrovelleHIDController.h"
#include "vx/hubvane/HIDDisplayImplementation.h"
#include "vx/hwl2/models/GrovelleMK2.h"

namespace VX::HWL2::SERVER
{

extern template class GrooveBoxScreenController<
    GrovelleMK2::InterfaceImpl<Interfaces::SimpleLEDsImplBase<GrovelleHIDController>>,
    HIDDisplayImplementation>;

/// The service controller of the Grovelle Controller MK2 (product 0x1140): 48 switches, eight ERPs and the
/// "Dial" encoder in input report 1, 16 pads in report 0x20, 135 LEDs in output reports 0x80 (pads), 0x81
/// (group buttons and the first single LEDs) and 0x82, each sent only when its bytes changed, two 256 x 64
/// HID displays, the 12-byte flash user data and the factory data. Shift (39) with "Control" (8) toggles
/// between application and MIDI mode, with "Step" (9) it opens instance selection; it always starts in
/// application mode. Its virtual MIDI port is "Grovelle MK2 Virtual".
class GrovelleControllerMK2 final
    : public GrooveBoxScreenController<
          GrovelleMK2::InterfaceImpl<Interfaces::SimpleLEDsImplBase<GrovelleHIDController>>,
          HIDDisplayImplementation>
{
public:
    class SleepModeClient;
    using tInterface = GrovelleMK2::InterfaceImpl<Interfaces::SimpleLEDsImplBase<GrovelleHIDController>>;

    static constexpr std::uint16_t s_nProductId = GrovelleMK2::Controller::s_nProductId;
    static constexpr std::uint32_t s_nShiftSwitch = 39;
    static constexpr std::uint32_t s_nControlSwitch = 8;
    static constexpr std::uint32_t s_nStepSwitch = 9;

    GrovelleControllerMK2(tMapHandlerMaker mapHandlerMaker, tInstanceClientMaker instanceClientMaker);

protected:
    ~GrovelleControllerMK2() override;
    void savePreferencesOnStop() override;

public:
    void forgetValues() override;
    void processInputReport(const HIDReport& report, const Timestamp& t) override;

    /// Shift's change first, then every other changed switch in order, as one record.
    void processButtons(const std::uint8_t* data, const Timestamp& t);

    void readDeviceData() override;
    void writeDeviceData() override;
    const std::vector<std::uint8_t>& getStoredUserData() const { return m_aUserData.getStoredCopy(); }

protected:
    /// The displays ready and white, then the base's (input report, MIDI port, input reports).
    void postConnect() override;
    void onLoadUserPreferences() override;
    void onSaveUserPreferences() override;
    std::unique_ptr<InternalClient> makeSleepClient() override;

private:
    GrooveBoxUserData m_aUserData;
};

} // namespace VX::HWL2::SERVER
