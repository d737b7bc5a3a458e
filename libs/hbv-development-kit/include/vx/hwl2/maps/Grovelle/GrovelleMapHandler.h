#pragma once

#include "vx/hwl2/maps/Grovelle/FamilyMapHandler.h"

namespace VX::HWL2::Interfaces
{
class LEDs;
}

namespace VX::HWL2::Grovelle
{

/// The MK1's screen engine: soft buttons on switches 39..32, knobs on potentiometers 3..10.
class MapUpdateThread : public MapUpdateThreadBase
{
public:
    explicit MapUpdateThread(ControllerBase* controller);

protected:
    ~MapUpdateThread() override;
};

/// The MK1's mapping engine: Shift is switch 11, the arrows 26 and 29, "F1" (27) takes screenshots, the
/// group buttons "A".."D" (23..20) and "E".."H" (16..19) select pad pages 0..7. The LEDs show Shift,
/// the arrows, the soft buttons by screen, the pad pages and every assignment at levels 10 and 63.
class MapHandler : public DETAIL::FamilyMapHandler
{
public:
    MapHandler(ControllerBase* controller, unsigned instance);

    void updateController(const tUpdateData& data) override;
    ControllerMap* createNewItem() override;

private:
    void setLEDsForButtons(Interfaces::LEDs& leds, unsigned first, unsigned last, const AssignmentMap* page,
                           bool& changed) const;
    void setLEDsForPads(Interfaces::LEDs& leds, const AssignmentMap* page, bool& changed) const;

protected:
    ~MapHandler() override;
};

} // namespace VX::HWL2::Grovelle
