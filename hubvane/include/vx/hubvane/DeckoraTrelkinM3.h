#pragma once

#include "vx/hubvane/HIDController.h"
#include "vx/hubvane/HIDUserDataBlock.h"
#include "vx/hubvane/ModeToggleCombination.h"
#include "vx/hwl2/MapHandlerHandle.h"
#include "vx/hwl2/models/Deckora/TrelkinM3.h"

#include <atomic>
#include <functional>
#include <memory>

namespace VX::HWL2
{
class MapHandler;
}

namespace VX::HWL2::SERVER
{

/// The service controller of the Deckora Trelkin M3 mixer: 14 potentiometers and 5 buttons in input
/// report 1, 21 LEDs in output report 0x80 (two seven-LED level meters, then the buttons' LEDs), the
/// potentiometer calibration in a 96-byte user data block (feature reports 208 to 210), a virtual MIDI
/// port "Deckora Trelkin M3 Input"/"Output", and the mapping client holding the focus until an
/// application takes it. Holding "ButtonCue2", switch 1 and "ButtonCue1" together toggles between
/// application and MIDI mode, unless the lock for application keeps an application's device.
class DeckoraTrelkinM3
    : public Deckora::TrelkinM3::InterfaceImpl<Interfaces::SimpleLEDsImplBase<HIDController>>
{
public:
    /// Makes the M3's map handler around its controller, or none.
    using tMapHandlerMaker = std::function<tMapHandlerHandle<MapHandler>(ControllerBase* controller)>;

    static constexpr std::uint16_t s_nProductId = Deckora::TrelkinM3::Controller::s_nProductId;
    static constexpr std::uint8_t s_nInputReportId = 1;
    static constexpr std::uint32_t s_nInputReportSize = 29;
    static constexpr std::uint8_t s_nLEDReportId = 0x80;
    static constexpr std::uint32_t s_nUserDataSize = 96;
    /// LEDs 0 to 13, the level meters, show only full brightness or dark.
    static constexpr std::uint32_t s_nOnOffLEDs = 14;

    /// `mapHandlerMaker` makes the handler of the mapping client (the service's: the M3 template's handler
    /// for unit 0); without one the M3 has no mapping client.
    explicit DeckoraTrelkinM3(tMapHandlerMaker mapHandlerMaker);

protected:
    ~DeckoraTrelkinM3() override;

public:
    bool updateLEDs(bool force) override;
    void forgetValues() override;
    void registerInternalClientsFor(std::shared_ptr<ControllerBase> self) override;
    void onSwitchEvents(MsgSwitchesChanged& record) override;

    /// The user data block last read from or written to the device (all 0xFF before).
    const std::vector<std::uint8_t>& getStoredUserData() const { return m_aUserData.getStoredCopy(); }
    /// The header a write gives the block: 0x12100001 unless it names the M3 with a version of 2 or more.
    static std::uint32_t prepareForWrite(std::uint32_t header);

    void readDeviceData() override;
    void writeDeviceData() override;

protected:
    void processInputData(const std::uint8_t* data, const Timestamp& t) override;
    void onLoadUserPreferences() override;
    void onSaveUserPreferences() override;
    bool onDeviceSpecificMessage(std::uint64_t key, Message& message) override;

private:
    /// Class-wide: every M3 of the process shares the lock for application.
    static std::atomic<bool> s_bNoMidiInAppMode;

    tMapHandlerMaker m_fnMapHandlerMaker;
    HIDUserDataBlock m_aUserData;
    /// Switches 0, 1 and 4.
    ModeToggleCombination m_aModeToggle;
};

} // namespace VX::HWL2::SERVER
