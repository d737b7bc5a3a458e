#pragma once

#include "vx/hubvane/DeckoraMK2DeckController.h"
#include "vx/hwl2/models/Deckora/TrelkinR5MK2.h"

#include <atomic>

namespace VX::HWL2::SERVER
{

/// The service controller of the Deckora Trelkin R5 MK2 four-deck controller: two jog wheels and 85
/// switches in input report 1 (its first switch byte also the status flags: bus power, foot switch, the two
/// phono/line selectors), nine 4-bit encoders and 36 potentiometers in report 2, 174 LEDs in output reports
/// 0x80-0x82 (each sent only when its bytes changed), four seven-segment digits, four level meters, the
/// potentiometer calibration in a 192-byte user data block, a virtual MIDI port, a mapping client (queued)
/// and the sleep client. Switch 48 held with switch 35 or 27 toggles between application and MIDI mode.
class DeckoraTrelkinR5MK2 final
    : public DeckoraMK2DeckController<
          Deckora::TrelkinR5MK2::InterfaceImpl<Interfaces::SimpleLEDsImplBase<HIDController>>>
{
public:
    static constexpr std::uint16_t s_nProductId = Deckora::TrelkinR5MK2::Controller::s_nProductId;
    static constexpr std::uint32_t s_nUserDataSize = 192;

    explicit DeckoraTrelkinR5MK2(tMapHandlerMaker mapHandlerMaker);

protected:
    ~DeckoraTrelkinR5MK2() override;

public:
    /// The foot switch mode ('FSMd') besides the shared properties.
    bool getUIntProperty(std::uint32_t id, std::uint32_t& value) const override;
    bool setUIntProperty(std::uint32_t id, std::uint32_t value) override;
    void onSwitchEvents(MsgSwitchesChanged& record) override;

    /// Keeps a header naming the R5 MK2 with a version of 2 or more; any other becomes 0x13100001.
    static std::uint32_t prepareForWrite(std::uint32_t header);

protected:
    void onLoadUserPreferences() override;
    void onSaveUserPreferences() override;
    bool onDeviceSpecificMessage(std::uint64_t key, Message& message) override;

private:
    void savePreferences() const;

    std::atomic<std::uint32_t> m_nFootSwitchMode{0};
};

} // namespace VX::HWL2::SERVER
