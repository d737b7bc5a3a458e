#pragma once

#include "vx/hwl2/models/Deckora/TrelkinR6.h"
#include "vx/hwl2/server/BulkDisplayImplementation.h"
#include "vx/hwl2/server/HIDController.h"
#include "vx/hwl2/server/HIDUserDataBlock.h"
#include "vx/hwl2/server/ModeToggleCombination.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace VX::HWL2
{
class MapHandler;
}

namespace VX::HWL2::SERVER
{

namespace DisplayDecks
{
class ThresholdBlock;
}

/// The service controller of the Deckora Trelkin R6, a two-deck controller with two 480 × 272 colour
/// displays (bulk updates, format 96): encoders, switches, the touch strips and the aux mode switch in input
/// report 1, 39 potentiometers in report 2, 281 LEDs in output reports 0x80 to 0x82 (each sent only when its
/// bytes changed). The LED levels and calibrations live in the 256-byte flash user data, which devices of
/// version 7 and later keep; the touch sensitivities in feature report 0xF0. Switch 38 or 76 in application
/// mode, or switch 89 with 44 or 68, toggle between application and MIDI mode.
class DeckoraTrelkinR6
    : public Deckora::TrelkinR6::InterfaceImpl<Interfaces::SimpleLEDsImplBase<HIDController>>,
      public BulkDisplayImplementation
{
public:
    using tBase = Deckora::TrelkinR6::InterfaceImpl<Interfaces::SimpleLEDsImplBase<HIDController>>;
    using tMapHandlerMaker = std::function<std::unique_ptr<MapHandler>(ControllerBase* controller)>;

    static constexpr std::uint16_t s_nProductId = Deckora::TrelkinR6::Controller::s_nProductId;
    static constexpr std::uint32_t s_nUserDataSize = 256;
    static constexpr std::uint32_t s_nThresholdSize = 49;
    /// Devices below this version keep no thresholds, calibration or user data.
    static constexpr std::uint16_t s_nFirstDataVersion = 7;

    explicit DeckoraTrelkinR6(tMapHandlerMaker mapHandlerMaker);
    ~DeckoraTrelkinR6() override;

    bool updateLEDs(bool force) override;
    Interfaces::LCDDisplay* getLCDDisplayInterface() override { return this; }
    bool getUIntProperty(std::uint32_t id, std::uint32_t& value) const override;
    bool setUIntProperty(std::uint32_t id, std::uint32_t value) override;
    void forgetValues() override;
    void turnAllDisplaysOff() override;
    void registerInternalClientsFor(std::shared_ptr<ControllerBase> self) override;
    void onSwitchEvents(MsgSwitchesChanged& record) override;
    void readInputReports() override;
    void processInputReport(const HIDReport& report, const Timestamp& t) override;
    void readDeviceData() override;
    void writeDeviceData() override;

    /// Keeps a header naming the R6 with a version of 2 or more; any other becomes 0x14200001.
    static std::uint32_t prepareForWrite(std::uint32_t header);
    std::vector<std::uint8_t> getStoredUserData();
    std::vector<std::uint8_t> getThresholds();

protected:
    void postConnect() override;
    void preDisconnect() override;
    void onDeviceModeChanged() override;
    void onLoadUserPreferences() override;
    void onSaveUserPreferences() override;
    void configureLEDBrightness(bool save) override;
    bool onDisplayMessage(std::uint64_t key, Message& message) override;
    bool onDeviceSpecificMessage(std::uint64_t key, Message& message) override;

private:
    /// The aux mode bit of input report 1: a change is announced as "AUXm".
    void processAuxMode(std::uint8_t bit);
    void writeThresholds();
    bool keepsData() const;

    static std::atomic<bool> s_bNoMidiInAppMode;

    tMapHandlerMaker m_fnMapHandlerMaker;
    /// "Dck@": an application drives the device.
    std::atomic<std::uint8_t> m_nApplicationFlag{0};
    std::atomic<std::uint8_t> m_nAuxMode{0};
    std::atomic<std::uint8_t> m_nLEDOnByte{127};
    std::atomic<std::uint8_t> m_nLEDOffByte{0};
    HIDUserDataBlock m_aUserData;
    /// A read of this connection found the flash valid or blank: only then is it written.
    bool m_bUserDataRead = false;
    std::unique_ptr<DisplayDecks::ThresholdBlock> m_pThresholds;
    /// Switch 89 with 44, and with 68.
    std::vector<ModeToggleCombination> m_vecModeToggles;
};

} // namespace VX::HWL2::SERVER
