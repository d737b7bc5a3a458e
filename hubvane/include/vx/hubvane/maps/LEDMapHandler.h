#pragma once

#include "vx/hwl2/maps/Deckora/DJMap.h"

namespace VX::HWL2::SERVER
{

/// The map handler of a service-only model whose map shows itself on plain LEDs: an update sets the LEDs
/// from the current template and sends them once when one changed.
class LEDMapHandler : public Deckora::DETAIL::DJMapHandler
{
public:
    using DJMapHandler::DJMapHandler;

    void updateController(const tUpdateData& data) final;

protected:
    ~LEDMapHandler() override = default;

    /// Sets the model's LEDs from `map`; true when one changed.
    virtual bool showMapOnLEDs(Interfaces::LEDs& leds, const ControllerMap& map) = 0;
};

} // namespace VX::HWL2::SERVER
