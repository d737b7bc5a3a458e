#pragma once

#include "vx/hubvane/DisplayDeckController.h"
#include "vx/hwl2/MapHandlerHandle.h"
#include "vx/hwl2/models/Deckora/TrelkinR9.h"

#include <functional>

namespace VX::HWL2
{
class MapHandler;
}

namespace VX::HWL2::SERVER
{

/// The service controller of the Deckora Trelkin R9, a four-channel DJ controller with a mixer and two
/// 480 × 272 colour displays (bulk updates, format 96): encoders, switches, the touch strips and the mixer's
/// states in input report 1, 8 ERPs and 46 potentiometers in report 2, 309 LEDs in output reports 0x80 to
/// 0x82 (each sent only when its bytes changed). Every change of a mixer state is announced to the clients
/// as a property; clients set the deck modes, filters, cues and "MICT" through device commands. The LED
/// levels and calibrations live in the 512-byte flash user data, the touch sensitivities (devices of version
/// 49 and later) in feature report 0xF0. Switch 5 or 69 in application mode, or switch 87 with 47 or 111,
/// toggle between application and MIDI mode.
class DeckoraTrelkinR9 : public DisplayDeckController<
                             Deckora::TrelkinR9::InterfaceImpl<Interfaces::SimpleLEDsImplBase<HIDController>>>
{
public:
    using tMapHandlerMaker = std::function<tMapHandlerHandle<MapHandler>(ControllerBase* controller)>;

    static constexpr std::uint16_t s_nProductId = Deckora::TrelkinR9::Controller::s_nProductId;

    explicit DeckoraTrelkinR9(tMapHandlerMaker mapHandlerMaker);

protected:
    ~DeckoraTrelkinR9() override;

public:
    bool getUIntProperty(std::uint32_t id, std::uint32_t& value) const override;
    bool setUIntProperty(std::uint32_t id, std::uint32_t value) override;
    void forgetValues() override;
    void registerInternalClientsFor(std::shared_ptr<ControllerBase> self) override;
    void processInputData(const std::uint8_t* data, const Timestamp& t) override;
    void processAnalogData(const std::uint8_t* data, const Timestamp& t) override;

    /// Keeps a header naming the R9 with a version of 3 or more; any other becomes 0x13700002.
    static std::uint32_t prepareForWrite(std::uint32_t header);

private:
    /// The mixer's state bytes of input report 1 (20, 23, 37, 38, 39): each changed field is traced and
    /// announced as its property, in the order of the fields.
    void processModes(std::uint8_t phono, std::uint8_t crossfader, std::uint8_t modes, std::uint8_t cueMic,
                      std::uint8_t micAssign);
    /// A client's change of a bit of the deck mode, filter or cue nibble: sent as `command` when the nibble
    /// changed.
    void setNibbleBit(std::atomic<std::uint8_t>& state, unsigned shift, unsigned bit, bool set,
                      std::uint8_t command);

    tMapHandlerMaker m_fnMapHandlerMaker;
    /// The mixer's state bytes as the last report 1 carried them, the client's changes applied.
    std::atomic<std::uint8_t> m_nPhono{0};
    std::atomic<std::uint8_t> m_nCrossfader{0};
    /// Deck modes (bits 0-3) and filters (4-7).
    std::atomic<std::uint8_t> m_nModes{0};
    /// Cues (bits 0-3) and microphone states (4-7).
    std::atomic<std::uint8_t> m_nCueMic{0};
    /// Microphone assignments (bits 0-3) and input activity (4-7).
    std::atomic<std::uint8_t> m_nMicAssign{0};
    /// Set by clients only.
    std::atomic<std::uint8_t> m_nMicSetting{0};
};

} // namespace VX::HWL2::SERVER
