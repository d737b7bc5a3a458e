#pragma once

#include "vx/hubvane/DeckoraMK2DeckController.h"
#include "vx/hwl2/models/Deckora/TrelkinR3MK2.h"

#include <atomic>

namespace VX::HWL2::SERVER
{

/// The service controller of the Deckora Trelkin R3 MK2 two-deck controller: two jog wheels, 53 switches
/// (the bus-power flag among them) in input report 1, seven 4-bit encoders and 23 potentiometers in report
/// 2, 69 LEDs in output reports 0x80 (LEDs 0-36) and 0x81 (37-68), each sent only when its bytes changed,
/// the potentiometer calibration in a 128-byte user data block, a virtual MIDI port, a mapping client
/// (queued) and the sleep client. Holding switches 3 and 19 together toggles between application and MIDI
/// mode, unless the lock for application keeps an application's device.
class DeckoraTrelkinR3MK2 final
    : public DeckoraMK2DeckController<
          Deckora::TrelkinR3MK2::InterfaceImpl<Interfaces::SimpleLEDsImplBase<HIDController>>>
{
public:
    static constexpr std::uint16_t s_nProductId = Deckora::TrelkinR3MK2::Controller::s_nProductId;
    static constexpr std::uint32_t s_nUserDataSize = 128;
    /// LEDs 0-36 go in the first report, 37-68 in the second.
    static constexpr std::uint32_t s_nFirstReportLEDs = 37;

    explicit DeckoraTrelkinR3MK2(tMapHandlerMaker mapHandlerMaker);

protected:
    ~DeckoraTrelkinR3MK2() override;

public:
    void onSwitchEvents(MsgSwitchesChanged& record) override;

    /// Keeps a header naming the R3 MK2 with a version other than 0; any other becomes 0x13200000.
    static std::uint32_t prepareForWrite(std::uint32_t header);

protected:
    void onLoadUserPreferences() override;
    void onSaveUserPreferences() override;
    bool onDeviceSpecificMessage(std::uint64_t key, Message& message) override;

private:
    static std::atomic<bool> s_bNoMidiInAppMode;
};

} // namespace VX::HWL2::SERVER
