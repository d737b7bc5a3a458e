#pragma once

#include "vx/hubvane/DeckPushes.h"
#include "vx/hubvane/HIDController.h"
#include "vx/hubvane/ModeToggleCombination.h"
#include "vx/hwl2/MapHandlerHandle.h"
#include "vx/hwl2/models/Deckora/TrelkinR3.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace VX::HWL2
{
class MapHandler;
}

namespace VX::HWL2::SERVER
{

/// The service controller of the Deckora Trelkin R3 two-deck controller: two jog wheels and 50 switches
/// (the microphone flag among them) in input report 1, seven 4-bit encoders and 23 potentiometers in
/// report 2, two of them the pressure sensors under the jog wheels, which push detectors turn into switches
/// 48 and 49. 61 LEDs go out in output report 0x80. The potentiometer and push calibration is kept in a
/// 160-byte user data block (feature reports 0xD0-0xD4), the push calibration falls back to the device's
/// factory data (feature report 0xD7). Holding switches 31 and 39 together toggles between application and
/// MIDI mode, unless the lock for application keeps an application's device.
class DeckoraTrelkinR3
    : public Deckora::TrelkinR3::InterfaceImpl<Interfaces::SimpleLEDsImplBase<HIDController>>
{
public:
    using tMapHandlerMaker = std::function<tMapHandlerHandle<MapHandler>(ControllerBase* controller)>;

    /// The id clients know the device by; its HID interface has 0x1101.
    static constexpr std::uint16_t s_nProductId = Deckora::TrelkinR3::Controller::s_nProductId;
    static constexpr std::uint32_t s_nUserDataSize = 160;
    static constexpr std::uint8_t s_nLEDReportId = 0x80;
    static constexpr std::uint8_t s_nFactoryReportId = 0xD7;
    /// The switches the push detectors report as (left, right).
    static constexpr std::uint32_t s_nLeftPushSwitch = 48;
    static constexpr std::uint32_t s_nRightPushSwitch = 49;

    explicit DeckoraTrelkinR3(tMapHandlerMaker mapHandlerMaker);

protected:
    ~DeckoraTrelkinR3() override;

public:
    bool updateLEDs(bool force) override;
    bool getUIntProperty(std::uint32_t id, std::uint32_t& value) const override;
    bool setUIntProperty(std::uint32_t id, std::uint32_t value) override;
    void forgetValues() override;
    void suspend() override;
    void registerInternalClientsFor(std::shared_ptr<ControllerBase> self) override;
    void onSwitchEvents(MsgSwitchesChanged& record) override;

    const std::vector<std::uint8_t>& getStoredUserData() const { return m_vecStoredData; }

    void readDeviceData() override;
    void writeDeviceData() override;

protected:
    void processInputData(const std::uint8_t* data, const Timestamp& t) override;
    void processAnalogData(const std::uint8_t* data, const Timestamp& t) override;
    void onLoadUserPreferences() override;
    void onSaveUserPreferences() override;
    bool onJogwheelMessage(std::uint64_t key, Message& message) override;
    bool onDeviceSpecificMessage(std::uint64_t key, Message& message) override;

private:
    /// Bytes 13 and 14 of report 1: bit 7 of the first is the microphone detection.
    void processFlags(std::uint8_t flags, std::uint8_t jogFlags);
    /// Report 2 from byte 4: the potentiometers, words 4 and 12 to the push detectors.
    void processPotis(const std::uint8_t* data, const Timestamp& t);
    /// The factory report 0xD7, or empty when it could not be read.
    std::vector<std::uint8_t> readFactoryData();
    void writeDeviceDataLocked();

    static std::atomic<bool> s_bNoMidiInAppMode;

    tMapHandlerMaker m_fnMapHandlerMaker;
    /// The user data block last read from or written to the device (all 0xFF before).
    std::vector<std::uint8_t> m_vecStoredData;
    DeckPushes m_aPushes;
    /// Switches 31 and 39.
    ModeToggleCombination m_aModeToggle;
    /// Bit 1: microphone detected; bit 0 (DC in) is never set by this device.
    std::atomic<std::uint8_t> m_nFlags{0};
};

} // namespace VX::HWL2::SERVER
