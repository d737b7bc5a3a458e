/*
 * Turns switch presses into screen changes and keeps the LEDs in step with the result.
 * handleNavigationSwitch decides by the current screen, handleMenuSwitch covers the menu, and both
 * go through changeScreen, which also looks after the screen that "Esc" returns to.
 * updateController then derives the LEDs from the same current and return screens, so a change to
 * what a switch does on a screen usually needs a matching change there. What is not handled here
 * goes on to the base class.
 */
#include "vx/hubvane/maps/BrannikMapHandler.h"

#include "vx/gp/FourCC.h"
#include "vx/hubvane/brannik/MapUpdateThread.h"
#include "vx/hubvane/maps/BrannikMap.h"
#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/DisplayDataDefs.h"

#include <algorithm>
#include <initializer_list>

namespace VX::HWL2::BRANNIK
{

namespace
{

using Screens = MapUpdateThread;

constexpr std::uint32_t s_nBrannikApplicationMode = GP::makeFourCC("APP ");

/// Switches with a role in navigation.
constexpr unsigned s_nMenuSwitch = 0;
constexpr unsigned s_nControlSwitch = 2;
constexpr unsigned s_nEnterSwitch = 3;
constexpr unsigned s_nTemplatesSwitch = 4;
constexpr unsigned s_nEscSwitch = 5;
constexpr unsigned s_nSoundSwitch = 6;
constexpr unsigned s_nWheelLEDSwitch = 7;
constexpr unsigned s_nNextSwitch = 8;
constexpr unsigned s_nDownSwitch = 9;
constexpr unsigned s_nUpSwitch = 10;
constexpr unsigned s_nPreviousSwitch = 11;

/// The screen a menu cell opens; eInfo for the empty cells.
MapHandlerUT::eScreen brannikScreenOfCell(unsigned cell)
{
    // Has to agree with the menu labels and with menuCellOf in the update thread, which maps the
    // other way.
    switch (cell)
    {
    case 0:
        return Screens::ePages;
    case 1:
        return Screens::eMapping;
    case 6:
        return Screens::eSetup;
    case 7:
        return Screens::eOptions;
    default:
        return Screens::eInfo;
    }
}

bool brannikScreenIn(MapHandlerUT::eScreen screen, std::initializer_list<unsigned> screens)
{
    // Compares raw enum values, so the number lists passed in by updateController must be kept in
    // line with eScreen.
    for (unsigned s : screens)
        if (unsigned(screen) == s)
            return true;
    return false;
}

unsigned brannikLEDOf(unsigned switchIndex)
{
    // There is no range check: the index must be a switch that the LED table covers.
    return s_arrIDOfButtonLEDs[switchIndex];
}

} // namespace

MapHandler::MapHandler(const char* typeName, ControllerBase* controller)
    : MapHandlerUT(typeName, new Map(), new MapUpdateThread(controller), controller)
{
}

MapHandler::~MapHandler() = default;

MapUpdateThread& MapHandler::getBrannikThread() const
{
    // The cast holds because the constructor hands the base class a MapUpdateThread.
    return static_cast<MapUpdateThread&>(getUpdateThread());
}

ControllerMap* MapHandler::createNewItem()
{
    return new Map();
}

// ---------------------------------------------------------------------------------------------------
// Screens

void MapHandler::changeScreen(eScreen screen, bool lock)
{
    // Read before the base class changes screens, since that call may replace the return screen.
    // The old value is needed twice: for the menu to mark its cell, and to restore it below.
    const eScreen previous = getReturnScreen();
    getBrannikThread().setLastChosenScreen(previous);
    MapHandlerUT::changeScreen(screen, lock);
    if (getReturnScreen() != Screens::eTemplates)
        return;
    // "Esc" never goes back to the template list.
    setReturnScreen(previous);
    // The LEDs follow the screen to return to ("Esc" lit or not).
    if (lock)
        onDisplayScreenChanged();
    else
        updateController(tUpdateData(eUpdateConnection));
}

bool MapHandler::handleNavigationSwitch(unsigned s, bool pressed)
{
    // Releases carry no navigation of their own here and go straight to the base class.
    if (!pressed)
        return MapHandlerUT::handleNavigationSwitch(s, pressed);
    const eScreen screen = getScreen();
    const eScreen previous = getReturnScreen();
    if (s == s_nTemplatesSwitch)
    {
        // The switch is a toggle: a second press on the template list goes back to the return
        // screen.
        changeScreen(screen == Screens::eTemplates ? previous : Screens::eTemplates, true);
        return true;
    }
    if (s == s_nEscSwitch)
    {
        // "Esc" goes back only while there is somewhere to go. With the screen equal to the return
        // screen, the press ends here, except on the mapping screen, where it runs on to the base
        // class.
        if (screen != previous)
        {
            changeScreen(previous, true);
            return true;
        }
        if (screen != Screens::eMapping)
            return true;
    }
    // Taking the screenshot does not use up the press; the switch is still handled as usual below.
    if (s == s_nSoundSwitch && Display::DataDefs::areScreenshotsEnabled())
        getBrannikThread().screenShot(false);

    if (screen == Screens::eInstances || screen == Screens::eTemplates)
    {
        if (s == s_nMenuSwitch)
        {
            changeScreen(Screens::eMenu, true);
            return true;
        }
        if (s == s_nControlSwitch)
        {
            // Leaving MIDI mode for the applications.
            if (ControllerBase* controller = getController())
                controller->setDeviceMode(s_nBrannikApplicationMode);
            return true;
        }
        return MapHandlerUT::handleNavigationSwitch(s, pressed);
    }
    if (s == s_nMenuSwitch)
    {
        changeScreen(Screens::eMenu, true);
        return true;
    }
    if (screen == Screens::eMapping)
    {
        if (s == s_nDownSwitch || s == s_nUpSwitch)
        {
            if (s == s_nDownSwitch)
                selectNextPage(0, true);
            else
                selectPreviousPage(0, true);
            return true;
        }
        return MapHandlerUT::handleNavigationSwitch(s, pressed);
    }
    if (screen != Screens::eMenu)
        return MapHandlerUT::handleNavigationSwitch(s, pressed);
    // Menu presses that open nothing, such as "Enter" on an empty cell, still reach the base
    // class.
    return handleMenuSwitch(s) || MapHandlerUT::handleNavigationSwitch(s, pressed);
}

bool MapHandler::handleMenuSwitch(unsigned s)
{
    // eInfo doubles as "no target", the same meaning brannikScreenOfCell gives it, so one test
    // after the switch covers unknown switches and empty cells alike.
    eScreen target = Screens::eInfo;
    switch (s)
    {
    case s_nControlSwitch:
        target = Screens::eMapping;
        break;
    case s_nEnterSwitch:
        target = brannikScreenOfCell(getBrannikThread().getMenuCursor());
        break;
    // These four open their screen directly, whatever cell the cursor is on.
    case 18:
        target = Screens::eMapping;
        break;
    case 19:
        target = Screens::ePages;
        break;
    case 22:
        target = Screens::eSetup;
        break;
    case 23:
        target = Screens::eOptions;
        break;
    default:
        break;
    }
    if (target == Screens::eInfo)
        return false;
    changeScreen(target, true);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// LEDs

void MapHandler::updateController(const tUpdateData& data)
{
    ControllerBase* controller = getController();
    if (controller == nullptr)
        return;
    const ControllerMap* map = getCurMapUnlocked();
    const eScreen screen = getScreen();
    bool changed = false;
    // setLEDLevel stands on the left of the || on purpose: with `changed` first, the short circuit
    // would skip every LED after the first change.
    auto light = [&](unsigned led, bool on)
    { changed = controller->setLEDLevel(led, on ? 1.0f : 0.0f) || changed; };
    // The assignment's button LED; a disabled assignment is dark, a missing one leaves the LED alone.
    auto assignmentLED = [&](unsigned s)
    {
        const Assignment* a =
            map != nullptr ? map->getAssignmentByID(makeControlId(ControlIdType::Switch, s)) : nullptr;
        if (a == nullptr)
            return;
        if (a->isEnabled())
            light(brannikLEDOf(s), a->isButtonLEDOn());
        else
            changed = controller->setLEDLevel(brannikLEDOf(s), std::uint8_t(0)) || changed;
    };

    light(brannikLEDOf(s_nTemplatesSwitch), true);
    light(brannikLEDOf(s_nMenuSwitch), true);
    for (unsigned s : {15u, 14u, 13u, 12u})
        assignmentLED(s);
    const bool vertical = brannikScreenIn(screen, {0, 4, 6, 7, 8});
    light(brannikLEDOf(s_nUpSwitch), vertical);
    light(brannikLEDOf(s_nDownSwitch), vertical);
    const bool horizontal = brannikScreenIn(screen, {0, 9});
    light(brannikLEDOf(s_nPreviousSwitch), horizontal);
    light(brannikLEDOf(s_nNextSwitch), horizontal);

    // The lit positions 0, 1, 6 and 7 are the cells for which brannikScreenOfCell returns a
    // screen. The knob LEDs are not written in this branch.
    if (screen == Screens::eMenu)
    {
        // The page buttons that open screens.
        for (unsigned k = 0; k < 8; ++k)
            light(brannikLEDOf(s_arrIDOfPageButton[k]), k == 0 || k == 1 || k == 6 || k == 7);
    }
    else if (const AssignmentMap* page = map != nullptr ? map->getCurrentPage(0, 0) : nullptr)
    {
        for (unsigned k = 0; k < 8; ++k)
        {
            const Assignment* knob =
                page->getAssignmentByID(makeControlId(ControlIdType::Poti, s_arrIDOfPageKnob[k]));
            // A missing or disabled knob counts as 0. The clamp below matters for values above a
            // byte: 300 becomes 255, where a bare cast would wrap it to 44.
            const int value = knob != nullptr && knob->isEnabled() ? knob->getMidiValue() : 0;
            changed =
                controller->setLEDLevel(s_arrIDOfKnobLEDs[k], std::uint8_t(std::clamp(value, 0, 255))) ||
                changed;
            light(brannikLEDOf(s_arrIDOfPageButton[k]), true);
        }
    }

    // On the mapping screen these four switches play assignments, so their LEDs follow the
    // assignments. On the other screens they navigate, and the LEDs show whether a press has a
    // use.
    if (screen == Screens::eMapping)
    {
        for (unsigned s : {s_nControlSwitch, s_nSoundSwitch, s_nEscSwitch, s_nEnterSwitch})
            assignmentLED(s);
        const Assignment* wheel =
            map != nullptr ? map->getAssignmentByID(makeControlId(ControlIdType::Encoder, 0)) : nullptr;
        if (wheel != nullptr)
            changed = controller->setLEDLevel(brannikLEDOf(s_nWheelLEDSwitch), wheel->getValue()) || changed;
    }
    else
    {
        light(brannikLEDOf(s_nControlSwitch), brannikScreenIn(screen, {0, 1, 6}));
        light(brannikLEDOf(s_nSoundSwitch), false);
        // The same comparison that handleNavigationSwitch makes before it lets "Esc" go back.
        light(brannikLEDOf(s_nEscSwitch), screen != getReturnScreen());
        light(brannikLEDOf(s_nEnterSwitch), brannikScreenIn(screen, {0, 6, 7}));
        light(brannikLEDOf(s_nWheelLEDSwitch), brannikScreenIn(screen, {6, 7, 8, 9}));
    }
    // Asked for once, after all levels are written, and skipped when none of the calls reported a
    // change.
    if (changed)
        getUpdateThread().invalidateLEDs();
    MapHandlerUT::updateController(data);
}

// The two models differ here only in the type name they pass on.
Brannik1MapHandler::Brannik1MapHandler(ControllerBase* controller) : MapHandler("Brannik1", controller) {}

Brannik1MapHandler::~Brannik1MapHandler() = default;

Brannik2MapHandler::Brannik2MapHandler(ControllerBase* controller) : MapHandler("Brannik2", controller) {}

Brannik2MapHandler::~Brannik2MapHandler() = default;

} // namespace VX::HWL2::BRANNIK
