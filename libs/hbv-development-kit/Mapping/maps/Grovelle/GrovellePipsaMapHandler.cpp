/*
 * Turns switch and pad events of the Pipsa family into navigation, and draws the Pipsa's LEDs.
 * PipsaMapHandler keeps the held state of shift, GROUP, the modifier and the two step keys in
 * atomic flags; the event methods write them, and the LED methods read them. A switch is usually
 * offered to the current screen by position first, and the returned bool tells whether it was used
 * up here. Differences between the devices come in through tPipsaLayout. The second half adds the
 * Pipsa's own LED tables, its update thread and its updateController.
 */
#include "vx/hwl2/maps/Grovelle/GrovellePipsaMapHandler.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ControlEvents.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/DisplayDataDefs.h"
#include "vx/hwl2/maps/Grovelle/GrovellePipsaMap.h"

#include <mutex>

namespace VX::HWL2::GrovellePipsa
{

namespace DETAIL
{

namespace
{
using Screens = MapHandlerUpdateThread;
constexpr unsigned kPipsaShift = 0;
constexpr unsigned kPipsaPush = 11;
constexpr unsigned kPipsaStepForward = 17;
constexpr unsigned kPipsaStepBack = 18;
constexpr unsigned kPipsaModifier = 19;
constexpr unsigned kPipsaF3 = 21;
constexpr unsigned kPipsaF1 = 23;
} // namespace

PipsaMapHandler::PipsaMapHandler(const char* typeName, ControllerMap* first, MapUpdateThreadBase* thread,
                                 ControllerBase* controller, const tPipsaLayout& layout)
    : PadPagesMapHandler(typeName, first, thread, controller), m_aLayout(layout)
{
}

PipsaMapHandler::~PipsaMapHandler() = default;

void PipsaMapHandler::onConnectionStateChanged(bool connected, bool active)
{
    // A button held across a reconnection counts as released.
    for (std::atomic<bool>* flag : {&m_bShift, &m_bGroup, &m_bModifier, &m_bStepBack, &m_bStepForward})
        flag->store(false);
    // The base runs after the flags are cleared, so anything it does already sees the keys as
    // released.
    PadPagesMapHandler::onConnectionStateChanged(connected, active);
}

bool PipsaMapHandler::screenPosition(unsigned position, bool pressed)
{
    // The qualified call goes straight to the base version; an unqualified one would land in this
    // class's override and recurse. Positions used here are 0 for enter, 1..3 for F1..F3, 4 for
    // the dial push, 5 for the modifier, and 6 and 7 for step back and forward.
    return MapHandlerUT::handleNavigationSwitch(position, pressed);
}

void PipsaMapHandler::refresh()
{
    // updateController reads the current map through getCurMapUnlocked, so the lock has to be
    // taken here first.
    tAutoLock lock(*this, eLockWrite);
    updateController(tUpdateData(eUpdateConnection));
}

// Handles both step keys and reports each event as used up. The held flag is stored before
// anything else, so that the LEDs can follow the key even when the step itself is not carried out.
bool PipsaMapHandler::step(bool forward, bool pressed)
{
    (forward ? m_bStepForward : m_bStepBack).store(pressed);
    // With the modifier held the screen is not even asked, because the || stops at the first true
    // operand. Otherwise a screen that uses the key ends the step here.
    if (m_bModifier.load() || screenPosition(forward ? 7 : 6, pressed))
        return true;
    if (!pressed)
    {
        if (m_aLayout.bStepReleaseRefreshes)
            refresh();
        return true;
    }
    // Shift turns a page step into a template step. Pages of type 0 are the sound pages, so the
    // pad page stays as it is.
    if (m_bShift.load())
        forward ? selectNextTemplate(true) : selectPreviousTemplate(true);
    else
        forward ? selectNextPage(0, true) : selectPreviousPage(0, true);
    return true;
}

bool PipsaMapHandler::handleNavigationSwitch(unsigned s, bool pressed)
{
    // Read once, so that a single event is judged by one shift state from start to end. While
    // shift is held, most branches report the switch as used up even if no screen wanted it.
    const bool shift = m_bShift.load();
    if (s == kPipsaShift)
    {
        m_bShift.store(pressed);
        return true;
    }
    if (s == kPipsaPush)
        return screenPosition(4, pressed) || shift;
    if (s == m_aLayout.nGroupSwitch)
    {
        m_bGroup.store(pressed);
        bool pages = false;
        {
            // The page check and the redraw share one lock, so both see the same map. The flag is
            // stored before that, which lets the redraw show GROUP in its new state.
            tAutoLock lock(*this, eLockWrite);
            pages = padPagesEnabledLocked();
            updateController(tUpdateData(eUpdateConnection));
        }
        return m_aLayout.bGroupSwallowedWithPadPages && pages;
    }
    if (s == m_aLayout.nEnterSwitch)
    {
        if (pressed && shift && Display::DataDefs::areScreenshotsEnabled())
        {
            MapUpdateThreadBase& thread = getScreenThread();
            // The display mutex is held until the picture has been saved, so that code taking the
            // same mutex cannot change it halfway.
            const std::lock_guard<std::recursive_mutex> lock(thread.getDisplayDataMutex());
            Display::DataDefs::saveScreenshotPicture(thread.getScreenPicture(), false);
        }
        return screenPosition(0, pressed) || shift;
    }
    if (s == kPipsaStepForward || s == kPipsaStepBack)
        return step(s == kPipsaStepForward, pressed);
    if (s == kPipsaModifier)
    {
        m_bModifier.store(pressed);
        refresh();
        return screenPosition(5, pressed) || shift;
    }
    if (s >= kPipsaF3 && s <= kPipsaF1)
    {
        // The switches run against the key order: 24 - 23 gives 1 for F1, and 24 - 21 gives 3 for
        // F3.
        const unsigned position = kPipsaF1 + 1 - s; // F1 1, F2 2, F3 3
        const bool modifier = m_bModifier.load();
        // With the modifier, pressing F1, F2 or F3 opens the templates, mapping or settings
        // screen. The release does not match this test and goes on to the screen as a normal
        // position.
        if (modifier && pressed)
        {
            static constexpr Screens::eScreen s_arrTabScreens[3] = {Screens::eTemplates, Screens::eMapping,
                                                                    Screens::eSettings};
            changeScreen(s_arrTabScreens[position - 1], true);
            return true;
        }
        if (!screenPosition(position, pressed))
            return shift;
        // Reached when the screen has used the key. Depending on the layout, the key is either
        // used up or also left to the mapping, the latter only while the modifier is not held.
        return m_aLayout.bSoftKeysMappedAfterScreen ? modifier : true;
    }
    return shift;
}

bool PipsaMapHandler::handleNavigationPoti(unsigned, float)
{
    return false;
}

bool PipsaMapHandler::handleNavigationPad(unsigned padIndex, ePadEventType type)
{
    // Pads are taken over only while GROUP is held; otherwise the event is left to the caller.
    if (padIndex > 15 || !m_bGroup.load())
        return false;
    {
        // The inner scope releases the read lock before selectPadPage is called below.
        tAutoLock lock(*this, eLockRead);
        if (!padPagesEnabledLocked())
            return false;
    }
    // While GROUP selects pages no pad plays, whatever its event.
    if (padIndex > 7 || type != ePadHitOn)
        return true;
    selectPadPage(padIndex);
    return true;
}

bool PipsaMapHandler::showNavigationLEDs(Interfaces::LEDs& leds, unsigned shiftLED,
                                         const unsigned (&stepLEDs)[3], const unsigned (&softLEDs)[3],
                                         unsigned enterLED) const
{
    auto held = [](bool on) { return on ? s_nLEDOn : s_nLEDDim; };
    bool changed = leds.setLEDLevel(shiftLED, held(m_bShift.load()));
    const eScreen screen = getScreen();
    // On the mapping screen the soft key LEDs keep the level the caller drew from the map. This
    // works only if the caller draws its switch LEDs before calling this method.
    if (screen != Screens::eMapping)
        for (unsigned led : softLEDs)
            changed = leds.setLEDLevel(led, s_nLEDDim) || changed;
    if (screen == Screens::eInstances || screen == Screens::eTemplates || screen == Screens::eSettings)
        changed = leds.setLEDLevel(enterLED, s_nLEDDim) || changed;
    // The three ids must come in the order forward, back, modifier.
    changed = leds.setLEDLevel(stepLEDs[0], held(m_bStepForward.load())) || changed;
    changed = leds.setLEDLevel(stepLEDs[1], held(m_bStepBack.load())) || changed;
    changed = leds.setLEDLevel(stepLEDs[2], held(m_bModifier.load())) || changed;
    return changed;
}

} // namespace DETAIL

namespace
{

/// The Pipsa's LED of switches 0..31 (none: 0xFF).
constexpr std::uint8_t kNoPipsaLED = 0xFF;
constexpr std::uint8_t s_arrPipsaSwitchLEDs[32] = {
    11, 7,  9,  10, 6,  5,  4,  0,  kNoPipsaLED, kNoPipsaLED, kNoPipsaLED, kNoPipsaLED, 1,  8,  2,  3,
    43, 42, 41, 40, 36, 37, 38, 39, 19,          18,          17,          16,          12, 13, 14, 15};
// Indexed by pad: pad 0 has LED 51, pad 7 has 44, and pad 8 jumps to 27.
constexpr unsigned s_arrPipsaPadLEDs[16] = {51, 50, 49, 48, 47, 46, 45, 44, 27, 26, 25, 24, 23, 22, 21, 20};
constexpr unsigned s_arrPipsaPageLEDs[8] = {33, 32, 30, 28, 34, 35, 31, 29};
/// "Restart", "Prev", "Next", "Play", "Erase".
constexpr unsigned s_arrPipsaTransportLEDs[5] = {0, 4, 5, 10, 7};
constexpr unsigned kPipsaGroupLED = 8;
constexpr unsigned kPipsaEnterLED = 43;

constexpr DETAIL::tPipsaLayout s_aPipsaLayout = {13, 16, false, true, false};

} // namespace

MapUpdateThread::MapUpdateThread(ControllerBase* controller) : MapUpdateThreadBase(controller) {}

MapUpdateThread::~MapUpdateThread() = default;

int MapUpdateThread::handleSwitch(unsigned position, bool down, int& out)
{
    return handleScreenSwitch(position, down, out, {6, false});
}

MapHandler::MapHandler(ControllerBase* controller, unsigned)
    : PipsaMapHandler(kHandlerTypeName, new Map(), new MapUpdateThread(controller), controller,
                      s_aPipsaLayout)
{
}

MapHandler::~MapHandler() = default;

ControllerMap* MapHandler::createNewItem()
{
    return new Map();
}

// Draws the sixteen pads from a page. A missing page, a missing hit assignment or the dark
// argument gives a dark pad, so pads are cleared rather than left at their old level.
bool MapHandler::showPads(Interfaces::LEDs& leds, const AssignmentMap* page, bool dark) const
{
    bool changed = false;
    for (unsigned j = 0; j < 16; ++j)
    {
        std::uint8_t level = s_nLEDDark;
        const Assignment* trigger =
            page != nullptr ? page->getAssignmentByID(makeControlId(ControlIdType::PadHit, j)) : nullptr;
        if (!dark && trigger != nullptr)
        {
            if (trigger->isEnabled())
                level = trigger->isButtonLEDOn() ? s_nLEDOn : s_nLEDDim;
            else if (const Assignment* pressure =
                         page->getAssignmentByID(makeControlId(ControlIdType::PadPressure, j)))
            {
                // A pressure assignment lights the pad fully only if it sends notes and its value
                // is at least 0.5; other enabled ones stay dim.
                if (pressure->isEnabled())
                    level = pressure->getMidiType() == IMidiAssignment::eNote && pressure->getValue() >= 0.5f
                                ? s_nLEDOn
                                : s_nLEDDim;
            }
        }
        changed = leds.setLEDLevel(s_arrPipsaPadLEDs[j], level) || changed;
    }
    return changed;
}

void MapHandler::updateController(const tUpdateData& data)
{
    ControllerMap* map = getCurMapUnlocked();
    Interfaces::LEDs* leds = getFeedbackLEDs(map);
    if (leds == nullptr || showHostTransport(*leds, *map, s_arrPipsaTransportLEDs, s_nLEDDim))
    {
        MapHandlerUT::updateController(data);
        return;
    }
    bool changed = false;
    for (unsigned s = 0; s < 32; ++s)
    {
        const Assignment* a = map->getAssignmentByID(makeControlId(ControlIdType::Switch, s));
        if (a == nullptr || s_arrPipsaSwitchLEDs[s] == kNoPipsaLED)
            continue;
        const std::uint8_t level = !a->isEnabled() ? s_nLEDDark : a->isButtonLEDOn() ? s_nLEDOn : s_nLEDDim;
        changed = leds->setLEDLevel(s_arrPipsaSwitchLEDs[s], level) || changed;
    }
    changed =
        showNavigationLEDs(*leds, s_arrPipsaSwitchLEDs[0], {42, 41, 40}, {39, 38, 37}, kPipsaEnterLED) ||
        changed;

    const bool pages = map->getPagesOfTypeEnabled(1);
    // While GROUP is held with pad pages enabled, the pads go dark and the eight page LEDs take
    // over. With three pages and page 1 current, LED 32 is bright, 33 and 30 are dim, and the
    // other five are dark.
    const bool choosing = m_bGroup.load() && pages;
    changed = showPads(*leds, map->getCurrentPage(1, 0), choosing) || changed;
    const AssignmentMapCollBase* groups = map->getPages(1, 0);
    const unsigned long count = groups != nullptr ? groups->getPageCount() : 0;
    const unsigned long current = map->getCurrentPageIndex(1, 0);
    for (unsigned k = 0; k < 8; ++k)
    {
        std::uint8_t level = s_nLEDDark;
        if (choosing && k < count)
            level = k == current ? s_nLEDOn : s_nLEDDim;
        changed = leds->setLEDLevel(s_arrPipsaPageLEDs[k], level) || changed;
    }
    // Replaces the level the switch loop gave LED 8 through switch 13. Without pad pages the level
    // from GROUP's own assignment stands.
    if (pages)
        changed = leds->setLEDLevel(kPipsaGroupLED, choosing ? s_nLEDOn : s_nLEDDim) || changed;
    if (changed)
        getUpdateThread().invalidateLEDs();
    MapHandlerUT::updateController(data);
}

} // namespace VX::HWL2::GrovellePipsa
