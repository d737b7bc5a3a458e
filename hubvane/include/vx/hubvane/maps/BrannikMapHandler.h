#pragma once

#include "vx/hwl2/MapHandlerUT.h"

namespace VX::HWL2::BRANNIK
{

class MapUpdateThread;

/// The Brannik's MIDI mode: its templates (`Map`), the LEDs of the transport, navigation, page buttons and
/// knobs, and the navigation of the screens of `MapUpdateThread`. Switch 4 opens and closes the template
/// list, "Esc" (5) goes back to the screen before (never to the template list), 0 opens the menu; on the
/// mapping screen 9 and 10 step through the knob pages.
class MapHandler : public MapHandlerUT
{
public:
    MapHandler(const char* typeName, ControllerBase* controller);

    void updateController(const tUpdateData& data) override;
    bool handleNavigationSwitch(unsigned controlIndex, bool pressed) override;
    ControllerMap* createNewItem() override;
    /// The base's change, remembering the screen left as the menu's chosen cell; the template list never
    /// becomes the screen to return to.
    void changeScreen(eScreen screen, bool lock) override;

    MapUpdateThread& getBrannikThread() const;

private:
    /// The switches of the menu screen.
    bool handleMenuSwitch(unsigned controlIndex);

protected:
    ~MapHandler() override;
};

/// The Brannik 1's handler: its configuration file is named "Brannik1".
class Brannik1MapHandler : public MapHandler
{
public:
    explicit Brannik1MapHandler(ControllerBase* controller);

protected:
    ~Brannik1MapHandler() override;
};

/// The Brannik 2's handler: its configuration file is named "Brannik2".
class Brannik2MapHandler : public MapHandler
{
public:
    explicit Brannik2MapHandler(ControllerBase* controller);

protected:
    ~Brannik2MapHandler() override;
};

} // namespace VX::HWL2::BRANNIK
