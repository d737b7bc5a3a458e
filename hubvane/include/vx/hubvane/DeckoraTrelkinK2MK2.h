#pragma once

#include "vx/hubvane/HIDController.h"
#include "vx/hubvane/HIDUserDataBlock.h"
#include "vx/hubvane/ModeToggleCombination.h"
#include "vx/hwl2/MapHandlerHandle.h"
#include "vx/hwl2/models/Deckora/TrelkinK2MK2.h"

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

/// The service controller of the Deckora Trelkin K2 MK2: 8 potentiometers, three 4-bit encoders, 37
/// switches and a touch strip in input report 1; 141 LEDs in output reports 0x80 (LEDs 0..50) and 0x81
/// (51..140: six digits and two level meters), each sent only when it changed; a 64-byte user data block in
/// feature reports 208 and 209 holding the unit's device ID (0..3) and the calibration. Up to four units
/// run at once, told apart by the device ID as the P4's are. Switches 9, 10 and 11 held together toggle
/// between application and MIDI mode; there is no lock for application.
class DeckoraTrelkinK2MK2
    : public Deckora::TrelkinK2MK2::InterfaceImpl<Interfaces::SimpleLEDsImplBase<HIDController>>
{
public:
    /// Makes the map handler of the unit `deviceID` around its controller, or none.
    using tMapHandlerMaker =
        std::function<tMapHandlerHandle<MapHandler>(ControllerBase* controller, std::uint8_t deviceID)>;

    static constexpr std::uint16_t s_nProductId = Deckora::TrelkinK2MK2::Controller::s_nProductId;
    static constexpr std::uint8_t s_nInputReportId = 1;
    static constexpr std::uint32_t s_nInputReportSize = 30;
    static constexpr std::uint8_t s_nFirstLEDReportId = 0x80;
    /// The LEDs of reports 0x80 and 0x81.
    static constexpr std::uint32_t s_arrLEDsInReport[] = {51, 90};
    static constexpr std::uint32_t s_nUserDataSize = 64;
    /// LEDs 51 to 98, the digits' segments, show only full brightness or dark.
    static constexpr std::uint32_t s_nFirstOnOffLED = 51;
    static constexpr std::uint32_t s_nEndOnOffLEDs = 99;

    explicit DeckoraTrelkinK2MK2(tMapHandlerMaker mapHandlerMaker);

protected:
    ~DeckoraTrelkinK2MK2() override;

public:
    bool updateLEDs(bool force) override;
    bool getDeviceID(std::uint8_t& id) const override;
    /// 0..3 or 255, written to the device at once (byte 4); the port, the mapping client and the loaded
    /// preferences follow at the next connection.
    void setDeviceID(std::uint8_t id) override;
    void forgetValues() override;
    void registerInternalClientsFor(std::shared_ptr<ControllerBase> self) override;
    void onSwitchEvents(MsgSwitchesChanged& record) override;
    void readDeviceData() override;
    void writeDeviceData() override;

    /// The block last read from or written to the device (all 0xFF before).
    std::vector<std::uint8_t> getStoredUserData();
    /// 0x12200000 unless the header names the K2 MK2 (any version, which is kept).
    static std::uint32_t prepareForWrite(std::uint32_t header);

protected:
    void postConnect() override;
    void processInputData(const std::uint8_t* data, const Timestamp& t) override;
    void onLoadUserPreferences() override;
    void onSaveUserPreferences() override;
    bool onDeviceSpecificMessage(std::uint64_t key, Message& message) override;

private:
    tMapHandlerMaker m_fnMapHandlerMaker;
    std::atomic<std::uint8_t> m_nDeviceID{0};
    /// Owned by the client manager, which keeps it while this controller lives.
    MappingClient* m_pMappingClient = nullptr;
    HIDUserDataBlock m_aUserData;
    /// Switches 9, 10 (shift) and 11.
    ModeToggleCombination m_aModeToggle;
};

} // namespace VX::HWL2::SERVER
