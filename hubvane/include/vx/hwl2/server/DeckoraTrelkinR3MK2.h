#pragma once

#include "vx/hwl2/models/Deckora/TrelkinR3MK2.h"
#include "vx/hwl2/server/HIDController.h"
#include "vx/hwl2/server/HIDUserDataBlock.h"
#include "vx/hwl2/server/ModeToggleCombination.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>

namespace VX::HWL2
{
class MapHandler;
}

namespace VX::HWL2::SERVER
{

/// The service controller of the Deckora Trelkin R3 MK2 two-deck controller: two jog wheels, 53 switches
/// (the bus-power flag among them) in input report 1, seven 4-bit encoders and 23 potentiometers in report
/// 2, 69 LEDs in output reports 0x80 (LEDs 0-36) and 0x81 (37-68), each sent only when its bytes changed,
/// the potentiometer calibration in a 128-byte user data block, a virtual MIDI port, a mapping client
/// (queued) and the sleep client. Holding switches 3 and 19 together toggles between application and MIDI
/// mode, unless the lock for application keeps an application's device.
class DeckoraTrelkinR3MK2
    : public Deckora::TrelkinR3MK2::InterfaceImpl<Interfaces::SimpleLEDsImplBase<HIDController>>
{
public:
    using tMapHandlerMaker = std::function<std::unique_ptr<MapHandler>(ControllerBase* controller)>;

    static constexpr std::uint16_t s_nProductId = Deckora::TrelkinR3MK2::Controller::s_nProductId;
    static constexpr std::uint32_t s_nUserDataSize = 128;
    static constexpr std::uint8_t s_nFirstLEDReportId = 0x80;
    /// LEDs 0-36 go in the first report, 37-68 in the second.
    static constexpr std::uint32_t s_nFirstReportLEDs = 37;

    /// `mapHandlerMaker` makes the handler of the mapping client; without one there is no mapping client.
    explicit DeckoraTrelkinR3MK2(tMapHandlerMaker mapHandlerMaker);
    ~DeckoraTrelkinR3MK2() override;

    bool updateLEDs(bool force) override;
    bool getUIntProperty(std::uint32_t id, std::uint32_t& value) const override;
    bool setUIntProperty(std::uint32_t id, std::uint32_t value) override;
    void forgetValues() override;
    void registerInternalClientsFor(std::shared_ptr<ControllerBase> self) override;
    void onSwitchEvents(MsgSwitchesChanged& record) override;
    void readInputReports() override;
    void processInputReport(const HIDReport& report, const Timestamp& t) override;

    const std::vector<std::uint8_t>& getStoredUserData() const { return m_aUserData.getStoredCopy(); }
    /// Keeps a header naming the R3 MK2 with a version other than 0; any other becomes 0x13200000.
    static std::uint32_t prepareForWrite(std::uint32_t header);

    void readDeviceData() override;
    void writeDeviceData() override;

protected:
    void postConnect() override;
    void onLoadUserPreferences() override;
    void onSaveUserPreferences() override;
    bool onDeviceSpecificMessage(std::uint64_t key, Message& message) override;

private:
    /// Byte 12 of report 1: bit 0 tells whether the device runs from bus power.
    void processFlags(std::uint8_t flags);

    static std::atomic<bool> s_bNoMidiInAppMode;

    tMapHandlerMaker m_fnMapHandlerMaker;
    HIDUserDataBlock m_aUserData;
    /// Switches 3 and 19.
    ModeToggleCombination m_aModeToggle;
    /// Bit 0: bus powered.
    std::atomic<std::uint8_t> m_nFlags{0};
};

} // namespace VX::HWL2::SERVER
