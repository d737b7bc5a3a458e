#pragma once

#include "vx/hwl2/maps/Grovelle/GrovellePipsaMapHandler.h"
#include "vx/hwl2/maps/Grovelle/SettingsStoringThread.h"

namespace VX::HWL2::GrovellePipsaMK2
{

/// The Pipsa MK2's screen thread: F1..F3 keep their MIDI only on the mapping screen, and settings
/// changed on the device are stored by it ("FUsr") once the settings screen is left or the controller
/// goes away.
class MapUpdateThread : public Grovelle::DETAIL::SettingsStoringThread<GrovellePipsa::MapUpdateThreadBase>
{
public:
    explicit MapUpdateThread(ControllerBase* controller);

protected:
    ~MapUpdateThread() override;

public:
    int handleSwitch(unsigned position, bool down, int& out) override;
};

/// The Pipsa MK2's mapping engine: GROUP is switch 15 (swallowed while the pad pages are on) and
/// "Control" (20) takes ENTER's role. Pads and GROUP have colour LEDs: while GROUP is held the pads show
/// the pad pages in their colours.
class MapHandler : public GrovellePipsa::DETAIL::PipsaMapHandler
{
public:
    MapHandler(ControllerBase* controller, unsigned instance);

    void updateController(const tUpdateData& data) override;
    ControllerMap* createNewItem() override;

    /// The colour index of the current template's current pad page (9 without one).
    unsigned getCurrentGroupPageColor() const;
    /// Sets it (no range check) and refreshes the device; nothing without a current pad page.
    void setCurrentGroupPageColor(unsigned colour);

protected:
    ~MapHandler() override;
};

} // namespace VX::HWL2::GrovellePipsaMK2
