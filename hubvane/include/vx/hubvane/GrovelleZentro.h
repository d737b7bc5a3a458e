#pragma once

#include "vx/hubvane/HIDController.h"
#include "vx/hubvane/HIDUserDataBlock.h"
#include "vx/hubvane/ModeToggleCombination.h"
#include "vx/hwl2/MapHandlerHandle.h"
#include "vx/hwl2/models/GrovelleZentro.h"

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

/// The service controller of the Grovelle Zentro: 119 switches and the browse encoder in input report 1,
/// the eight touch strips in report 2; 221 LEDs in output reports 0x80 (LEDs 0..52, brightness), 0x81
/// (53..132) and 0x82 (133..220), the last two carrying colour values as stored, each report sent only when
/// it changed; a 32-byte user data block in feature report 0xD0 holding the unit's device ID (0..3). Up to
/// four units run at once: a unit other than 0 gets the port "Grovelle Zentro - <id + 1>" for both
/// directions. Switches 93 and 105 held together toggle between application and MIDI mode; there is no
/// sleep client and no lock for application.
class GrovelleZentro
    : public ::VX::HWL2::GrovelleZentro::InterfaceImpl<Interfaces::SimpleLEDsImplBase<HIDController>>
{
public:
    using tBase = ::VX::HWL2::GrovelleZentro::InterfaceImpl<Interfaces::SimpleLEDsImplBase<HIDController>>;
    /// Makes the map handler of the unit `deviceID` around its controller, or none.
    using tMapHandlerMaker =
        std::function<tMapHandlerHandle<MapHandler>(ControllerBase* controller, std::uint8_t deviceID)>;

    static constexpr std::uint16_t s_nProductId = ::VX::HWL2::GrovelleZentro::Controller::s_nProductId;
    static constexpr std::uint8_t s_nButtonReportId = 1;
    static constexpr std::uint32_t s_nButtonReportSize = 16;
    static constexpr std::uint8_t s_nTouchstripReportId = 2;
    static constexpr std::uint32_t s_nTouchstripReportSize = 48;
    static constexpr std::uint8_t s_nFirstLEDReportId = 0x80;
    /// The LEDs of reports 0x80, 0x81 and 0x82.
    static constexpr std::uint32_t s_arrLEDsInReport[] = {53, 80, 88};
    static constexpr std::uint32_t s_nUserDataSize = 32;

    explicit GrovelleZentro(tMapHandlerMaker mapHandlerMaker);

protected:
    ~GrovelleZentro() override;

public:
    bool updateLEDs(bool force) override;
    bool getDeviceID(std::uint8_t& id) const override;
    /// 0..3 or 255, written to the device at once; the port and the mapping client follow at the next
    /// connection.
    void setDeviceID(std::uint8_t id) override;
    void forgetValues() override;
    void registerInternalClientsFor(std::shared_ptr<ControllerBase> self) override;
    void onSwitchEvents(MsgSwitchesChanged& record) override;
    bool isTransportLED(unsigned index) const override;
    void readInputReports() override;
    void processInputReport(const HIDReport& report, const Timestamp& t) override;
    void readDeviceData() override;
    void writeDeviceData() override;

    /// The block last read from or written to the device (all 0xFF before).
    std::vector<std::uint8_t> getStoredUserData();
    /// Keeps a Zentro header of version 2 or later; anything else becomes 0x15000001.
    static std::uint32_t prepareForWrite(std::uint32_t header);

protected:
    void postConnect() override;

private:
    /// The caller holds the device-data mutex.
    void writeDeviceDataLocked();

    tMapHandlerMaker m_fnMapHandlerMaker;
    std::atomic<std::uint8_t> m_nDeviceID{0};
    /// Owned by the client manager, which keeps it while this controller lives.
    MappingClient* m_pMappingClient = nullptr;
    HIDUserDataBlock m_aUserData;
    /// Switches 105 and 93.
    ModeToggleCombination m_aModeToggle;
};

} // namespace VX::HWL2::SERVER
