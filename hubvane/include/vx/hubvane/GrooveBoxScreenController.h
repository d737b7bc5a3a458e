#pragma once

#include "vx/hubvane/GrovelleHIDController.h"
#include "vx/hubvane/HIDDisplayImplementation.h"
#include "vx/hwl2/Interfaces/LEDTable.h"

#include <cstdint>
#include <memory>

namespace VX::HWL2::SERVER
{

/// What the groove boxes with pads and two displays tell apart: names, report layout, switches and
/// displays. One constant row per model.
struct tGrooveBoxScreenRow
{
    const char* szName;
    const ControllerUIConfig& rConfig;
    /// The trace group of the LED reports.
    const char* szLEDGroup;
    /// The LEDs go out in consecutive output reports from this id, each holding the next `aReportLEDs[k]`.
    std::uint8_t nFirstLEDReportId;
    Interfaces::DETAIL::tSpan<std::uint32_t> aReportLEDs;
    Interfaces::DETAIL::tSpan<unsigned> aTransportLEDs;
    GrovelleHIDController::tSwitchLayout aSwitchLayout;
    std::uint8_t nSwitchReportId;
    std::uint32_t nSwitchReportSize;
    std::uint32_t nDisplayWidth;
    std::uint32_t nDisplayHeight;
    std::uint8_t nDisplayFormat;
    std::uint8_t nDisplayCount;
    /// The LED off level until the preferences say otherwise.
    std::uint32_t nInitialOffLevel;
    /// The instance-mode client registers before the mapping client.
    bool bInstanceFirst;
};

/// The service controller of a groove box with pads and two displays (`TDisplays`, a
/// `HIDDisplayImplementation`) over the model's LED interface `TInterface`: the LEDs in changed reports,
/// the built-in clients, the switch walk, the transport LEDs, the switch report poll and the draw messages,
/// all as the model's row says. The final class reads its preferences, names its MIDI port and makes its
/// sleep client; it saves its preferences when the handle stops it.
template <class TInterface, class TDisplays>
class GrooveBoxScreenController : public TInterface, public TDisplays
{
public:
    using tMapHandlerMaker = GrovelleHIDController::tMapHandlerMaker;
    using tInstanceClientMaker = GrovelleHIDController::tInstanceClientMaker;

    GrooveBoxScreenController(const tGrooveBoxScreenRow& row, tMapHandlerMaker mapHandlerMaker,
                              tInstanceClientMaker instanceClientMaker);

protected:
    ~GrooveBoxScreenController() override;

public:
    /// The LED levels as the model's reports, each sent only when its bytes changed.
    bool updateLEDs(bool force) override;
    Interfaces::LCDDisplay* getLCDDisplayInterface() override;
    void turnAllDisplaysOff() override;
    void registerInternalClientsFor(std::shared_ptr<ControllerBase> self) override;
    void onSwitchEvents(MsgSwitchesChanged& record) override;
    bool isTransportLED(unsigned index) const override;
    void readInputReports() override;

    /// Falling asleep: every LED dark, sent at once, and the displays dimmed to `backlight`.
    void darkenForSleep(std::uint32_t backlight);
    /// Waking up: the pads start afresh and, while the device is present, the displays light again.
    void wakeFromSleep(bool devicePresent);

protected:
    /// 'dsD' while connected; answered in any case.
    bool onDisplayMessage(std::uint64_t key, Message& message) override;
    /// The model's sleep client, registered after the mapping and instance-mode clients.
    virtual std::unique_ptr<InternalClient> makeSleepClient() = 0;

    const tGrooveBoxScreenRow& m_rRow;

private:
    tMapHandlerMaker m_fnMapHandlerMaker;
    tInstanceClientMaker m_fnInstanceClientMaker;
};

} // namespace VX::HWL2::SERVER
