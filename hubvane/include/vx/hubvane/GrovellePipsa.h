#pragma once

#include "vx/hubvane/GrooveBoxUserData.h"
#include "vx/hubvane/GrovelleHIDController.h"
#include "vx/hubvane/HIDDisplayImplementation.h"
#include "vx/hwl2/models/GrovellePipsa.h"
#include "vx/hwl2/models/GrovellePipsaMK2.h"

namespace VX::HWL2::SERVER
{

/// What the two Pipsa models share: 32 switches and the "Dial" encoder in input report 1, 16 pads in
/// report 0x20, one 128 x 64 HID display, one LED report 0x80 sent at every update, Shift (0) with "F1"
/// (23) toggling between application and MIDI mode and with "F2" (22) opening instance selection, and the
/// start in application mode.
namespace PipsaDETAIL
{
constexpr std::uint32_t s_nShiftSwitch = 0;
constexpr std::uint32_t s_nF2Switch = 22;
constexpr std::uint32_t s_nF1Switch = 23;
extern const GrovelleHIDController::tSwitchLayout s_aSwitchLayout;
} // namespace PipsaDETAIL

/// The Grovelle Pipsa (product 0x1110): 60 LEDs at most at level 31, no flash user data; its display and
/// pad settings live in the preferences ("Grovelle Pipsa ..."), which it reads again at every connection.
/// Its firmware's pad-event report 0x28 is ignored.
class GrovellePipsa
    : public HWL2::GrovellePipsa::InterfaceImpl<Interfaces::SimpleLEDsImplBase<GrovelleHIDController>>,
      public HIDDisplayImplementation
{
public:
    static constexpr std::uint16_t s_nProductId = HWL2::GrovellePipsa::Controller::s_nProductId;

    GrovellePipsa(tMapHandlerMaker mapHandlerMaker, tInstanceClientMaker instanceClientMaker);

protected:
    ~GrovellePipsa() override;
    void savePreferencesOnStop() override;

public:
    bool updateLEDs(bool force) override;
    Interfaces::LCDDisplay* getLCDDisplayInterface() override;
    void suspend() override;
    void resume() override;
    void turnAllDisplaysOff() override;
    void registerInternalClientsFor(std::shared_ptr<ControllerBase> self) override;
    void onSwitchEvents(MsgSwitchesChanged& record) override;
    /// LEDs 0, 4, 5, 7 and 10.
    bool isTransportLED(unsigned index) const override;
    void processInputReport(const HIDReport& report, const Timestamp& t) override;
    /// Nothing: the Pipsa keeps no flash user data.
    void writeDeviceData() override;

protected:
    /// The preferences again, the display ready (on unless the sleep client holds the focus), then the
    /// base's.
    void postConnect() override;
    void onLoadUserPreferences() override;
    void onSaveUserPreferences() override;
    bool onDisplayMessage(std::uint64_t key, Message& message) override;

private:
    tMapHandlerMaker m_fnMapHandlerMaker;
    tInstanceClientMaker m_fnInstanceClientMaker;
};

/// The Grovelle Pipsa MK2 (product 0x1200): 78 LEDs (RGB pads and "Group" button), the 12-byte flash user
/// data and the factory data, the firmware's pad-event report 0x28.
class GrovellePipsaMK2
    : public HWL2::GrovellePipsaMK2::InterfaceImpl<Interfaces::SimpleLEDsImplBase<GrovelleHIDController>>,
      public HIDDisplayImplementation
{
public:
    static constexpr std::uint16_t s_nProductId = HWL2::GrovellePipsaMK2::Controller::s_nProductId;

    GrovellePipsaMK2(tMapHandlerMaker mapHandlerMaker, tInstanceClientMaker instanceClientMaker);

protected:
    ~GrovellePipsaMK2() override;
    void savePreferencesOnStop() override;

public:
    bool updateLEDs(bool force) override;
    Interfaces::LCDDisplay* getLCDDisplayInterface() override;
    void forgetValues() override;
    void turnAllDisplaysOff() override;
    void registerInternalClientsFor(std::shared_ptr<ControllerBase> self) override;
    void onSwitchEvents(MsgSwitchesChanged& record) override;
    /// LEDs 14, 15, 16, 18 and 20.
    bool isTransportLED(unsigned index) const override;
    void processInputReport(const HIDReport& report, const Timestamp& t) override;

    void readDeviceData() override;
    void writeDeviceData() override;
    const std::vector<std::uint8_t>& getStoredUserData() const { return m_aUserData.getStoredCopy(); }

protected:
    /// The display ready (not cleared), then the base's.
    void postConnect() override;
    void onLoadUserPreferences() override;
    void onSaveUserPreferences() override;
    bool onDisplayMessage(std::uint64_t key, Message& message) override;

private:
    tMapHandlerMaker m_fnMapHandlerMaker;
    tInstanceClientMaker m_fnInstanceClientMaker;
    GrooveBoxUserData m_aUserData;
};

} // namespace VX::HWL2::SERVER
