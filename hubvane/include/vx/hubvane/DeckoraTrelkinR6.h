#pragma once

#include "vx/hubvane/DisplayDeckController.h"
#include "vx/hwl2/MapHandlerHandle.h"
#include "vx/hwl2/models/Deckora/TrelkinR6.h"

#include <functional>

namespace VX::HWL2
{
class MapHandler;
}

namespace VX::HWL2::SERVER
{

/// The service controller of the Deckora Trelkin R6, a two-deck controller with two 480 × 272 colour
/// displays (bulk updates, format 96): encoders, switches, the touch strips and the aux mode switch in input
/// report 1, 39 potentiometers in report 2, 281 LEDs in output reports 0x80 to 0x82 (each sent only when its
/// bytes changed). The LED levels and calibrations live in the 256-byte flash user data, which devices of
/// version 7 and later keep; the touch sensitivities in feature report 0xF0. Switch 38 or 76 in application
/// mode, or switch 89 with 44 or 68, toggle between application and MIDI mode.
class DeckoraTrelkinR6 : public DisplayDeckController<
                             Deckora::TrelkinR6::InterfaceImpl<Interfaces::SimpleLEDsImplBase<HIDController>>>
{
public:
    using tMapHandlerMaker = std::function<tMapHandlerHandle<MapHandler>(ControllerBase* controller)>;

    static constexpr std::uint16_t s_nProductId = Deckora::TrelkinR6::Controller::s_nProductId;

    explicit DeckoraTrelkinR6(tMapHandlerMaker mapHandlerMaker);

protected:
    ~DeckoraTrelkinR6() override;

public:
    bool getUIntProperty(std::uint32_t id, std::uint32_t& value) const override;
    bool setUIntProperty(std::uint32_t id, std::uint32_t value) override;
    void forgetValues() override;
    void registerInternalClientsFor(std::shared_ptr<ControllerBase> self) override;
    void processInputData(const std::uint8_t* data, const Timestamp& t) override;
    void processAnalogData(const std::uint8_t* data, const Timestamp& t) override;

    /// Keeps a header naming the R6 with a version of 2 or more; any other becomes 0x14200001.
    static std::uint32_t prepareForWrite(std::uint32_t header);

private:
    /// The aux mode bit of input report 1: a change is announced as "AUXm".
    void processAuxMode(std::uint8_t bit);

    tMapHandlerMaker m_fnMapHandlerMaker;
    std::atomic<std::uint8_t> m_nAuxMode{0};
};

} // namespace VX::HWL2::SERVER
