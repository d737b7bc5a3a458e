/*
 * Shows the state of the current map on the controller's LEDs and describes the control layout to
 * the shared navigation code. updateController asks beginFeedback for the LEDs, then draws the
 * soft buttons from the current sound page, the group buttons from the pad pages or the map, the
 * remaining buttons from the map and the pads from the current pad page. Each drawing step adds to
 * one changed flag, and the LEDs are invalidated once at the end if it is set. The base class
 * update runs on both paths, with or without LEDs.
 */
#include "vx/hwl2/maps/Grovelle/GrovelleMapHandler.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/DisplayDataDefs.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/hwl2/maps/Grovelle/GrovelleMap.h"

namespace VX::HWL2::Grovelle
{

namespace
{

constexpr unsigned kShiftSwitch = 11;
constexpr unsigned kLeftSwitch = 26;
constexpr unsigned kRightSwitch = 29;
constexpr unsigned kF1Switch = 27;
constexpr unsigned kFirstGroupSwitch = 16;
constexpr unsigned kLastGroupSwitch = 23;
constexpr unsigned kFirstSoftSwitch = 32; // "Button8"
constexpr unsigned kLastSoftSwitch = 39;  // "Button1"
constexpr unsigned kFirstKnobPoti = 3;
// Group switches are not wired in page order: switches 16..19 stand for pages 4..7, and 20..23 for
// pages 3 down to 0. The same order is repeated in s_aMK1Layout, so both must change together.
constexpr unsigned s_arrControlsToGroup[8] = {4, 5, 6, 7, 3, 2, 1, 0};
/// Shift, left and right arrows, "Button1".."Button8" (LEDs 55..48), the transport buttons.
constexpr DETAIL::tFeedbackLEDs s_aMK1LEDs = {
    24, 43, 42, {55, 54, 53, 52, 51, 50, 49, 48}, {31, 30, 27, 29, 25}};

constexpr DETAIL::tNavigationLayout s_aMK1Layout = {kShiftSwitch,
                                                    kLeftSwitch,
                                                    kRightSwitch,
                                                    kF1Switch,
                                                    kFirstGroupSwitch,
                                                    {4, 5, 6, 7, 3, 2, 1, 0},
                                                    {39, 38, 37, 36, 35, 34, 33, 32},
                                                    kFirstKnobPoti};

// Entry k pairs soft button k with knob k, from switch 39 and poti 3 up to switch 32 and poti 10.
// This matches the indices SoundPage assigns.
MapUpdateThreadBase::tControls mk1Controls()
{
    MapUpdateThreadBase::tControls controls{};
    for (unsigned k = 0; k < 8; ++k)
    {
        controls.aSoftButtons[k] = makeControlId(ControlIdType::Switch, kLastSoftSwitch - k);
        controls.aKnobs[k] = makeControlId(ControlIdType::Poti, kFirstKnobPoti + k);
    }
    return controls;
}

/// The MK1's LED of switch `s`.
unsigned ledOfSwitch(unsigned s)
{
    // Entry i belongs to switch 9 + i, so the 23 entries cover switches 9..31. Shift, switch 11,
    // reads entry 2 and gets LED 24, the value s_aMK1LEDs also holds for it.
    static constexpr unsigned s_arrFrom9[] = {28, 25, 24, 26, 27, 30, 31, 37, 36, 33, 32, 34,
                                              35, 38, 39, 47, 45, 43, 41, 40, 42, 44, 46};
    // These switches follow a fixed distance of 16: switch 39 has LED 55 and switch 32 has LED 48.
    // Switch 41 breaks the pattern and must be caught before the last return.
    if (s <= 8 || (s >= 32 && s <= 40))
        return s + 16;
    if (s == 41)
        return 29;
    return s <= 31 ? s_arrFrom9[s - 9] : s + 16;
}

} // namespace

MapUpdateThread::MapUpdateThread(ControllerBase* controller)
    : MapUpdateThreadBase(controller, false, mk1Controls())
{
}

MapUpdateThread::~MapUpdateThread() = default;

MapHandler::MapHandler(ControllerBase* controller, unsigned)
    : FamilyMapHandler(kTypeName, new Map(), new MapUpdateThread(controller), controller, s_aMK1Layout)
{
}

MapHandler::~MapHandler() = default;

ControllerMap* MapHandler::createNewItem()
{
    return new Map();
}

void MapHandler::setLEDsForButtons(Interfaces::LEDs& leds, unsigned first, unsigned last,
                                   const AssignmentMap* page, bool& changed) const
{
    // Without a page the global assignments of the current map are used, which is how the callers
    // that pass nullptr draw the global buttons.
    const AssignmentMap* source = page != nullptr ? page : getCurMapUnlocked();
    if (source == nullptr)
        return;
    for (unsigned s = first; s <= last; ++s)
    {
        const Assignment* a = source->getAssignmentByID(makeControlId(ControlIdType::Switch, s));
        // A switch without an assignment keeps the level it had, while a disabled assignment is
        // switched to 0 below.
        if (a == nullptr)
            continue;
        const bool group = isGroupSwitch(s);
        std::uint8_t level = 0;
        if (a->isEnabled())
        {
            const bool on = a->isButtonLEDOn();
            level = group ? (on ? m_nGroupCurrent : m_nGroupExisting) : (on ? m_nButtonOn : m_nButtonOff);
        }
        // The LED call stands left of the || so that it still runs once changed is true; the other
        // way round, later LEDs would be skipped.
        changed = leds.setLEDLevel(ledOfSwitch(s), level) || changed;
    }
}

void MapHandler::setLEDsForPads(Interfaces::LEDs& leds, const AssignmentMap* page, bool& changed) const
{
    if (page == nullptr)
        return;
    for (unsigned p = 0; p < 16; ++p)
    {
        const Assignment* trigger = page->getAssignmentByID(makeControlId(ControlIdType::PadHit, p));
        if (trigger == nullptr)
            continue;
        const Assignment* pressure = page->getAssignmentByID(makeControlId(ControlIdType::PadPressure, p));
        std::uint8_t level = 0;
        // An enabled hit assignment decides the level. The pressure assignment is looked at only
        // when the hit is disabled, and with neither enabled the pad goes dark.
        if (trigger->isEnabled())
            level = trigger->isButtonLEDOn() ? m_nPadOn : m_nPadOff;
        else if (pressure != nullptr && pressure->isEnabled())
            level = pressure->isButtonLEDOn() ? m_nPadOn : m_nPadOff;
        // The pad LEDs run backwards: pad 0 has LED 15 and pad 15 has LED 0.
        changed = leds.setLEDLevel(15 - p, level) || changed;
    }
}

void MapHandler::updateController(const tUpdateData& data)
{
    ControllerMap* map = getCurMapUnlocked();
    bool changed = false;
    bool fixed = false;
    Interfaces::LEDs* leds = beginFeedback(map, s_aMK1LEDs, fixed, changed);
    if (leds == nullptr)
    {
        MapHandlerUT::updateController(data);
        return;
    }
    // When beginFeedback reports the soft button LEDs as fixed, the page must not draw over them.
    if (!fixed)
        setLEDsForButtons(*leds, kFirstSoftSwitch, kLastSoftSwitch, map->getCurrentPage(0, 0), changed);

    // With pad pages enabled the group buttons act as page selectors, so their LEDs show which
    // pages exist and which is current. With three pages and page 0 current, switch 23 is current,
    // 22 and 21 are existing, and the other five are 0.
    if (map->getPagesOfTypeEnabled(1))
    {
        const AssignmentMapCollBase* groups = map->getPages(1, 0);
        const unsigned long current = map->getCurrentPageIndex(1, 0);
        for (unsigned s = kFirstGroupSwitch; s <= kLastGroupSwitch; ++s)
        {
            const unsigned page = s_arrControlsToGroup[s - kFirstGroupSwitch];
            std::uint8_t level = 0;
            if (groups != nullptr && page < groups->getPageCount())
                level = page == current ? m_nGroupCurrent : m_nGroupExisting;
            changed = leds->setLEDLevel(ledOfSwitch(s), level) || changed;
        }
    }
    else
        setLEDsForButtons(*leds, kFirstGroupSwitch, kLastGroupSwitch, nullptr, changed);

    // These three ranges leave out 16..23 and 32..39, which have been drawn above with their own
    // rules.
    setLEDsForButtons(*leds, 0, 15, nullptr, changed);
    setLEDsForButtons(*leds, 24, 31, nullptr, changed);
    setLEDsForButtons(*leds, 40, 41, nullptr, changed);
    setLEDsForPads(*leds, map->getCurrentPage(1, 0), changed);
    if (changed)
        getUpdateThread().invalidateLEDs();
    MapHandlerUT::updateController(data);
}

} // namespace VX::HWL2::Grovelle
