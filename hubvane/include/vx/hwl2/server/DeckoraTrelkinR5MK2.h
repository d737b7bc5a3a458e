#pragma once

#include "vx/hwl2/models/Deckora/TrelkinR5MK2.h"
#include "vx/hwl2/server/HIDController.h"
#include "vx/hwl2/server/HIDUserDataBlock.h"
#include "vx/hwl2/server/ModeToggleCombination.h"

#include <atomic>
#include <functional>
#include <memory>

namespace VX::HWL2
{
class MapHandler;
}

namespace VX::HWL2::SERVER
{

/// The service controller of the Deckora Trelkin R5 MK2 four-deck controller: two jog wheels and 85
/// switches in input report 1 (its first switch byte also the status flags: bus power, foot switch, the two
/// phono/line selectors), nine 4-bit encoders and 36 potentiometers in report 2, 174 LEDs in output reports
/// 0x80-0x82 (each sent only when its bytes changed), four seven-segment digits, four level meters, the
/// potentiometer calibration in a 192-byte user data block, a virtual MIDI port, a mapping client (queued)
/// and the sleep client. Switch 48 held with switch 35 or 27 toggles between application and MIDI mode.
class DeckoraTrelkinR5MK2
    : public Deckora::TrelkinR5MK2::InterfaceImpl<Interfaces::SimpleLEDsImplBase<HIDController>>
{
public:
    using tMapHandlerMaker = std::function<std::unique_ptr<MapHandler>(ControllerBase* controller)>;

    static constexpr std::uint16_t s_nProductId = Deckora::TrelkinR5MK2::Controller::s_nProductId;
    static constexpr std::uint32_t s_nUserDataSize = 192;
    static constexpr std::uint8_t s_nFirstLEDReportId = 0x80;

    explicit DeckoraTrelkinR5MK2(tMapHandlerMaker mapHandlerMaker);
    ~DeckoraTrelkinR5MK2() override;

    bool updateLEDs(bool force) override;
    bool getUIntProperty(std::uint32_t id, std::uint32_t& value) const override;
    bool setUIntProperty(std::uint32_t id, std::uint32_t value) override;
    void forgetValues() override;
    void registerInternalClientsFor(std::shared_ptr<ControllerBase> self) override;
    void onSwitchEvents(MsgSwitchesChanged& record) override;
    void readInputReports() override;
    void processInputReport(const HIDReport& report, const Timestamp& t) override;

    const std::vector<std::uint8_t>& getStoredUserData() const { return m_aUserData.getStoredCopy(); }
    /// Keeps a header naming the R5 MK2 with a version of 2 or more; any other becomes 0x13100001.
    static std::uint32_t prepareForWrite(std::uint32_t header);

    void readDeviceData() override;
    void writeDeviceData() override;

protected:
    void postConnect() override;
    void onLoadUserPreferences() override;
    void onSaveUserPreferences() override;
    bool onDeviceSpecificMessage(std::uint64_t key, Message& message) override;

private:
    /// Byte 8 of report 1: bus power (bit 0), foot switch (3), phono/line A (5) and B (6).
    void processFlags(std::uint8_t flags);
    void savePreferences() const;

    tMapHandlerMaker m_fnMapHandlerMaker;
    HIDUserDataBlock m_aUserData;
    /// Switches 27, 35 and 48.
    ModeToggleCombination m_aModeToggle;
    std::atomic<std::uint8_t> m_nFlags{0};
    std::atomic<std::uint32_t> m_nFootSwitchMode{0};
};

} // namespace VX::HWL2::SERVER
