#pragma once

#include "vx/hwl2/maps/Grovelle/FamilyMapHandler.h"
#include "vx/hwl2/maps/Grovelle/SettingsStoringThread.h"

namespace VX::HWL2::Interfaces
{
class LEDs;
}

namespace VX::HWL2::GrovelleMK2
{

/// The MK2's screen engine: soft buttons on switches 0..7, knobs on potentiometers 0..7. Settings
/// changed on the device are stored by it ("FUsr") once the settings screen is left or the controller
/// goes away.
class MapUpdateThread : public Grovelle::DETAIL::SettingsStoringThread<Grovelle::MapUpdateThreadBase>
{
public:
    explicit MapUpdateThread(ControllerBase* controller);

protected:
    ~MapUpdateThread() override;
};

/// The MK2's mapping engine: Shift is switch 39, "Left" 12 and "Right" 13, "All" (14) takes screenshots,
/// "GroupA".."GroupH" (24..31) select pad pages 0..7 and show the pages' colours.
class MapHandler : public Grovelle::DETAIL::FamilyMapHandler
{
public:
    MapHandler(ControllerBase* controller, unsigned instance);

    void updateController(const tUpdateData& data) override;
    ControllerMap* createNewItem() override;

    /// The colour index of the current template's current pad page (9 without one).
    unsigned getCurrentGroupPageColor() const;
    /// Sets it and refreshes the device; nothing without a current pad page.
    void setCurrentGroupPageColor(unsigned colour);

private:
    void setLEDsForButtons(Interfaces::LEDs& leds, unsigned first, unsigned last, const AssignmentMap* page,
                           bool& changed) const;
    bool showGroupButton(Interfaces::LEDs& leds, unsigned group, const Assignment& a) const;

protected:
    ~MapHandler() override;
};

} // namespace VX::HWL2::GrovelleMK2
