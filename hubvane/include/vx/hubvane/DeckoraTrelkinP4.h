#pragma once

#include "vx/hubvane/HIDController.h"
#include "vx/hubvane/ModeToggleCombination.h"
#include "vx/hwl2/MapHandlerHandle.h"
#include "vx/hwl2/models/Deckora/TrelkinP4.h"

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

class MappingClient;

/// The service controller of the Deckora Trelkin P4: 32 switches, a 4-bit encoder and 8 potentiometers in
/// input report 1, 80 LEDs in output report 0x80 (the two digits, the RGB pads, the buttons), and a 63-byte
/// user data block in feature report 208 holding the unit's device ID (0..3) and the potentiometer
/// calibration. Up to four units run at once: the device ID names the unit's preference keys
/// ("Deckora Trelkin P4-<id> ..."), its virtual MIDI port ("Deckora Trelkin P4 - <id + 1>") and the unit its
/// map handler serves. "Shift" and "Browse" held together toggle between application and MIDI mode.
class DeckoraTrelkinP4
    : public Deckora::TrelkinP4::InterfaceImpl<Interfaces::SimpleLEDsImplBase<HIDController>>
{
public:
    /// Makes the map handler of the unit `deviceID` around its controller, or none.
    using tMapHandlerMaker =
        std::function<tMapHandlerHandle<MapHandler>(ControllerBase* controller, std::uint8_t deviceID)>;

    static constexpr std::uint16_t s_nProductId = Deckora::TrelkinP4::Controller::s_nProductId;
    static constexpr std::uint8_t s_nInputReportId = 1;
    static constexpr std::uint32_t s_nInputReportSize = 21;
    static constexpr std::uint8_t s_nLEDReportId = 0x80;
    static constexpr std::uint8_t s_nUserDataReportId = 208;
    static constexpr std::uint32_t s_nUserDataSize = 63;
    /// LEDs 0 to 15, the digits' segments, show only full brightness or dark.
    static constexpr std::uint32_t s_nOnOffLEDs = 16;

    explicit DeckoraTrelkinP4(tMapHandlerMaker mapHandlerMaker);

protected:
    ~DeckoraTrelkinP4() override;
    void savePreferencesOnStop() override;

public:
    bool updateLEDs(bool force) override;
    bool getDeviceID(std::uint8_t& id) const override;
    /// 0..3 or 255, written to the device at once; the port, the mapping client and the loaded preferences
    /// follow at the next connection.
    void setDeviceID(std::uint8_t id) override;
    void forgetValues() override;
    void registerInternalClientsFor(std::shared_ptr<ControllerBase> self) override;
    void onSwitchEvents(MsgSwitchesChanged& record) override;
    void readDeviceData() override;
    void writeDeviceData() override;

    /// The block last read from or written to the device (all 0xFF before).
    std::vector<std::uint8_t> getStoredUserData();

protected:
    void postConnect() override;
    void processInputData(const std::uint8_t* data, const Timestamp& t) override;
    void onLoadUserPreferences() override;
    void onSaveUserPreferences() override;
    bool onDeviceSpecificMessage(std::uint64_t key, Message& message) override;

private:
    /// Class-wide: every P4 of the process shares the lock for application.
    static std::atomic<bool> s_bNoMidiInAppMode;

    tMapHandlerMaker m_fnMapHandlerMaker;
    std::atomic<std::uint8_t> m_nDeviceID{0};
    /// Owned by the client manager, which keeps it while this controller lives.
    MappingClient* m_pMappingClient = nullptr;
    std::vector<std::uint8_t> m_vecStoredUserData;
    /// "Shift" and "Browse".
    ModeToggleCombination m_aModeToggle;
};

} // namespace VX::HWL2::SERVER
