/*
 * Draws the current map on the LEDs and sends them out, unforced, when `showMapOnLEDs` answers
 * true; without LEDs or a map, nothing happens.
 */
#include "vx/hubvane/maps/LEDMapHandler.h"

#include "vx/hwl2/Interfaces/LEDs.h"

namespace VX::HWL2::SERVER
{

void LEDMapHandler::updateController(const tUpdateData& data)
{
    Interfaces::LEDs* leds = beginLEDUpdate(data);
    ControllerMap* map = getCurMapUnlocked();
    if (leds == nullptr || map == nullptr)
        return;
    if (showMapOnLEDs(*leds, *map))
        leds->updateLEDs(false);
}

} // namespace VX::HWL2::SERVER
