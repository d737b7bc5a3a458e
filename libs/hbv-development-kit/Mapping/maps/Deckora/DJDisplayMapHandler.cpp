/*
 * Drives the LEDs, navigation switches and settings screen of a family of controllers, with the
 * differences between them read from one `tDisplayModel`. Switch and encoder events are offered to
 * the base class first and then handled here when they belong to the screens. `updateController`
 * either refreshes just the controls that events changed or sets the LEDs in four passes, in which
 * a later pass wins over an earlier one. The constructor looks up each scanned switch's LEDs once,
 * and both ways of updating use that table. The settings button depends on the time focus was
 * gained, which `onConnectionStateChanged` records.
 */
#include "vx/hwl2/maps/Deckora/DJDisplayMapHandler.h"

#include "DisplayModel.h"

#include "vx/gp/DebugTrace.h"
#include "vx/gp/FourCC.h"
#include "vx/gp/Timer.h"
#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ColorDB.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/DisplayDataDefs.h"
#include "vx/hwl2/LEDFeedback.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/maps/Deckora/DJColorButtons.h"
#include "vx/hwl2/maps/Deckora/DJMap.h"

#include <algorithm>
#include <string>

namespace VX::HWL2::Deckora::DETAIL
{

namespace
{

using Thread = MapHandlerUpdateThread;

constexpr std::uint32_t kApplicationMode = GP::makeFourCC("APP ");
/// The colour list of the V3 and R9 buttons.
constexpr std::size_t kButtonPalette = 6;

std::uint64_t millisecondsNow()
{
    return GP::Timer::convertTicksToMS(GP::Timer::getCurrentTicks());
}

// `field` picks which of a display's switches is compared with `s`. The first display that matches
// wins, and `display` is written only then.
const tScreenSwitches* findScreenSwitches(const tDisplayModel& model, unsigned s,
                                          unsigned tScreenSwitches::*field, unsigned& display)
{
    for (unsigned d = 0; d < model.nDisplays; ++d)
        if (model.aScreenSwitches[d].*field == s)
        {
            display = d;
            return &model.aScreenSwitches[d];
        }
    return nullptr;
}

const tMultiLEDSwitch* findMultiLED(const tDisplayModel& model, unsigned s)
{
    for (std::size_t k = 0; k < model.nMultiLEDs; ++k)
        if (model.pMultiLEDs[k].nSwitch == s)
            return &model.pMultiLEDs[k];
    return nullptr;
}

/// Whether `updateScreenLEDs` or `updateUnmappedLEDs` may set the LED.
bool isSetAfterButtons(const tDisplayModel& model, std::uint32_t led)
{
    for (unsigned d = 0; d < model.nDisplays; ++d)
    {
        const tScreenSwitches& around = model.aScreenSwitches[d];
        if (led == around.nSettingsLED || led == around.nNextLED || led == around.nPreviousLED)
            return true;
    }
    const unsigned* darkEnd = model.pDarkScreenLEDs + model.nDarkScreenLEDs;
    if (std::find(model.pDarkScreenLEDs, darkEnd, led) != darkEnd)
        return true;
    // Both ends belong to the range; a first LED above the last means an empty one, here and in
    // `updateUnmappedLEDs`.
    return led >= model.nFirstUnmappedLED && led <= model.nLastUnmappedLED;
}

/// Whether an LED that `showSingleColour` may set for a switch is one of those, from the switch's LEDs as
/// the handler looked them up.
bool sharesLEDSetAfterButtons(const tDisplayModel& model, bool hasLED, std::uint32_t led,
                              const tMultiLEDSwitch* multi)
{
    if (hasLED && isSetAfterButtons(model, led))
        return true;
    if (multi == nullptr)
        return false;
    // Must name the same LEDs as `showSingleColour` sets: four from each start for a loop ring,
    // one from each for the other kinds. An LED missed here would keep the button's level after an
    // update by events, while a full update would overwrite it.
    const unsigned count = multi->eKind == eMultiLED::eLoopRing ? 4 : 1;
    for (unsigned n = 0; n < count; ++n)
        if (isSetAfterButtons(model, multi->nFirstLED + n) || isSetAfterButtons(model, multi->nSecondLED + n))
            return true;
    return false;
}

} // namespace

DisplayMapHandler::DisplayMapHandler(const tDisplayModel& model, unsigned deviceID, ScreenThread* thread,
                                     ControllerBase* controller)
    : MapHandlerUT(model.szTypeName, model.makeTemplate(static_cast<unsigned char>(deviceID)), thread,
                   controller),
      m_aModel(model), m_nDeviceID(model.bHasDeviceID ? deviceID : 0)
{
    for (unsigned k = 0; k < model.nDeckSections; ++k)
    {
        registerControlForMode(model.aShiftSwitches[k][0], model.aShiftSwitches[k][1], kMapPropShiftMode);
        registerControlForMode(model.aDeckSwitches[k][0], model.aDeckSwitches[k][1], kMapPropDeckState);
    }
    // One entry for each scanned switch, so that neither way of updating searches the model's
    // tables again for them.
    m_vecSwitchLEDs.resize(model.nScannedSwitches);
    for (unsigned s = 0; s < model.nScannedSwitches; ++s)
    {
        tSwitchLEDs& leds = m_vecSwitchLEDs[s];
        leds.bHasLED = model.getLEDForButton(s, leds.nLED, false);
        leds.pMulti = findMultiLED(model, s);
        leds.bSharesLEDSetAfterButtons =
            sharesLEDSetAfterButtons(model, leds.bHasLED, leds.nLED, leds.pMulti);
    }
    for (std::size_t k = 0; k < model.nTouchSwitches; ++k)
    {
        const tTouchSwitch& touch = model.pTouchSwitches[k];
        // The table is indexed by switch number and has null in the gaps: touch switches 5 and 9
        // alone give ten entries, eight of them null.
        if (touch.nSwitch >= m_vecTouches.size())
            m_vecTouches.resize(touch.nSwitch + 1, nullptr);
        // The first entry of a switch wins, as a search of the table finds it.
        if (m_vecTouches[touch.nSwitch] == nullptr)
            m_vecTouches[touch.nSwitch] = &touch;
    }
}

const tTouchSwitch* DisplayMapHandler::findTouchSwitch(unsigned s) const
{
    return s < m_vecTouches.size() ? m_vecTouches[s] : nullptr;
}

DisplayMapHandler::~DisplayMapHandler() = default;

void DisplayMapHandler::setDeviceID(unsigned id)
{
    // A model without device IDs keeps 0, and setting the ID it already has does not load the
    // default configuration again.
    if (!m_aModel.bHasDeviceID || id == m_nDeviceID.load())
        return;
    {
        // The lock ends with this block, before the load takes its own mutex. The ID must be
        // stored first, since `createNewItem` builds its template from it.
        tAutoLock lock(*this, eLockWrite);
        m_nDeviceID.store(id);
    }
    loadDefaultConfiguration();
}

bool DisplayMapHandler::loadDefaultConfiguration()
{
    // One load at a time; the mutex is recursive, so a load that comes back here on the same
    // thread does not block itself.
    std::lock_guard<std::recursive_mutex> lock(m_mtxConfigurationLoad);
    return MapHandlerUT::loadDefaultConfiguration();
}

ControllerMap* DisplayMapHandler::createNewItem()
{
    return m_aModel.makeTemplate(static_cast<unsigned char>(m_nDeviceID.load()));
}

bool DisplayMapHandler::getPagesOfTypeEnabled(unsigned set) const
{
    // With fixed page sets the first set is enabled and the others are not;
    // `setPagesOfTypeEnabled` then changes nothing.
    return m_aModel.bPageSetsFixed ? set == 0 : MapHandlerUT::getPagesOfTypeEnabled(set);
}

void DisplayMapHandler::setPagesOfTypeEnabled(unsigned set, bool enabled)
{
    if (!m_aModel.bPageSetsFixed)
        MapHandlerUT::setPagesOfTypeEnabled(set, enabled);
}

unsigned DisplayMapHandler::getNumDeviceSections() const
{
    return m_aModel.nSections;
}

bool DisplayMapHandler::isCapacitiveTouch(unsigned switchIndex) const
{
    return findTouchSwitch(switchIndex) != nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Connection and the settings button

void DisplayMapHandler::onConnectionStateChanged(bool present, bool focus)
{
    // Start of the quick-settings time that `runSettingsButton` measures at its first press.
    if (present && focus)
        m_nFocusTime.store(millisecondsNow());
    if (!focus)
    {
        // The next press after focus comes back counts as the first again, and the quick mode does
        // not outlive the focus.
        m_bQuickSettings.store(false);
        m_bFirstSettingsPress.store(true);
    }
    MapHandlerUT::onConnectionStateChanged(present, focus);
}

void DisplayMapHandler::showScreen(eScreen screen)
{
    // Shows it and refreshes the device under the write lock.
    changeScreen(screen, true);
}

// The first press after focus was gained opens the settings when it comes early or when the
// mapping screen is showing, and the mapping screen otherwise. Later presses switch between the
// two, except that an early first press makes a later one on the settings screen leave MIDI mode.
// On other screens a later press does nothing.
void DisplayMapHandler::runSettingsButton()
{
    const eScreen screen = getScreen();
    // `exchange` reads and clears the flag in one step, so two presses cannot both be the first.
    if (m_bFirstSettingsPress.exchange(false))
    {
        // The whole 64-bit clock: the comparison never wraps.
        const bool quick = millisecondsNow() < m_nFocusTime.load() + kQuickSettingsMS;
        m_bQuickSettings.store(quick);
        showScreen(!quick && screen != Thread::eMapping ? Thread::eMapping : Thread::eSettings);
    }
    else if (screen == Thread::eMapping)
        showScreen(Thread::eSettings);
    else if (screen == Thread::eSettings)
    {
        if (m_bQuickSettings.load())
        {
            // Leaving MIDI mode: this handler loses the device as on a focus loss.
            onConnectionStateChanged(true, false);
            if (ControllerBase* controller = getController())
                controller->setDeviceMode(kApplicationMode);
            m_bQuickSettings.store(false);
        }
        else
            showScreen(Thread::eMapping);
    }
}

void DisplayMapHandler::stepSelection(unsigned display, bool forward)
{
    ScreenThread& thread = getScreenThread();
    if (thread.getScreen() != Thread::eSettings)
        return;
    {
        // Held for the selection alone and released before the displays are updated.
        std::lock_guard<std::recursive_mutex> lock(thread.getDisplayDataMutex());
        // The touch page selects a touch group, the colour page one of four settings.
        const unsigned count = thread.m_bTouchPage ? std::max(m_aModel.nTouchGroups, 1u) : 4u;
        std::uint32_t& parameter = thread.m_bTouchPage ? thread.m_arrSelectedTouchGroup[display]
                                                       : thread.m_arrSelectedRGBParam[display];
        // Adding `count - 1` steps back without going below zero: with four settings, back from 0
        // gives (0 + 3) % 4 = 3, and forward from 3 gives 0. `count` is at least 1, so the
        // remainder is defined even for a model without touch groups.
        parameter = (parameter + (forward ? 1u : count - 1u)) % count;
    }
    thread.invalidateDisplays(0);
    thread.performPendingUpdates();
}

// ---------------------------------------------------------------------------------------------------
// Navigation

bool DisplayMapHandler::handleNavigationSwitch(unsigned s, bool pressed)
{
    if (MapHandlerUT::handleNavigationSwitch(s, pressed))
        return true;
    const eScreen screen = getScreen();
    unsigned display = 0;
    if (findScreenSwitches(m_aModel, s, &tScreenSwitches::nSettings, display) != nullptr)
    {
        // Only the press acts, but the release is consumed too.
        if (pressed)
            runSettingsButton();
        return true;
    }
    // `display` comes from whichever search matched: the second runs only when the first found
    // nothing. The arrows are consumed on all screens, even where they do nothing.
    const bool next = findScreenSwitches(m_aModel, s, &tScreenSwitches::nNext, display) != nullptr;
    if (next || findScreenSwitches(m_aModel, s, &tScreenSwitches::nPrevious, display) != nullptr)
    {
        if (pressed && screen == Thread::eMapping)
        {
            if (next)
                selectNextTemplate(true);
            else
                selectPreviousTemplate(true);
        }
        else if (pressed && screen == Thread::eSettings && m_aModel.bStepsSettings)
            stepSelection(display, next);
        return true;
    }
    if (s == m_aModel.nScreenshotSwitch)
    {
        // Never consumed: the switch sends its MIDI too.
        if (pressed && Display::DataDefs::areScreenshotsEnabled())
            getScreenThread().screenShot(false);
        return false;
    }
    if (const tTouchSwitch* touch = findTouchSwitch(s))
    {
        // Outside the settings screen a touch is not consumed.
        if (screen != Thread::eSettings)
            return false;
        // The screen is asked again, now from the thread: if that is not the settings screen, the
        // touch is consumed without reaching the monitor.
        if (getScreenThread().getScreen() == Thread::eSettings)
            getScreenThread().getTouchActivityMonitor().onTouchEvent(touch->nGroup, s, pressed);
        return true;
    }
    return false;
}

bool DisplayMapHandler::handleNavigationEncoder(unsigned e, int delta)
{
    ScreenThread& thread = getScreenThread();
    if (MapHandlerUT::handleNavigationEncoder(e, delta) && thread.getScreen() == Thread::eSettings)
    {
        // The flag is read under the display data mutex, which is released before the write lock
        // is taken, so this method does not hold both at once.
        bool undo = false;
        {
            std::lock_guard<std::recursive_mutex> lock(thread.getDisplayDataMutex());
            undo = thread.m_bUndoSelected;
        }
        tAutoLock lock(*this, eLockWrite);
        if (ControllerMap* map = getCurMapUnlocked())
            map->setTemplateIntegerProperty(kMapPropResetUndoSelection, undo ? 1 : 0, 0);
        return true;
    }
    // R6: each loop encoder steps the selected setting of its display.
    if (m_aModel.bStepsSettings && (e == 1 || e == 3) && thread.getScreen() == Thread::eSettings)
    {
        // Encoder 1 belongs to display 0 and encoder 3 to display 1; the size of the turn is not
        // used, only its direction.
        thread.changeSelectedParameterValue(e == 3 ? 1 : 0, delta > 0);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------
// LEDs

void DisplayMapHandler::updateController(const tUpdateData& data)
{
    // Recorded before the early returns, so the cause is noted even when no LED is updated.
    recordPendingCause(data.m_eCause);
    ControllerMap* map = getCurMapUnlocked();
    if (m_pController == nullptr || map == nullptr)
        return;
    // For models with this gate the base class's update is skipped as well.
    if (m_aModel.bFullUpdateGate && (isDisconnecting() || !isDevicePresent()))
        return;
    if (const std::vector<unsigned>* controls = getControlsChangedByEvents(data);
        controls != nullptr && updateLEDsOfControls(*map, *controls, getAssignmentsFoundByEvents()))
    {
        MapHandlerUT::updateController(data);
        return;
    }
    bool changed = updateVisualisationLEDs(map);
    // Each call stands to the left of `|| changed`: the other way round, a change found earlier
    // would skip the remaining passes.
    changed = updateMappedLEDs(map) || changed;
    changed = updateScreenLEDs(map) || changed;
    changed = updateUnmappedLEDs(map) || changed;
    if (changed)
        getUpdateThread().invalidateLEDs();
    MapHandlerUT::updateController(data);
}

// Returns whether it could handle the controls, not whether an LED changed; changes are reported
// to the update thread here. The kinds are checked for the whole batch first, so that a refusal
// leaves the LEDs as they were for the full update.
bool DisplayMapHandler::updateLEDsOfControls(ControllerMap& map, const std::vector<unsigned>& controls,
                                             const std::vector<const Assignment*>& found)
{
    // A plain loop: `std::all_of` is unrolled into code that a cold event loads for one or two controls.
    for (const unsigned id : controls)
    {
        const std::uint32_t type = getControlIdType(id);
        if (type != std::uint32_t(ControlIdType::Poti) && type != std::uint32_t(ControlIdType::Encoder) &&
            type != std::uint32_t(ControlIdType::Switch))
            return false;
    }
    bool changed = false;
    bool sharedLEDs = false;
    for (std::size_t i = 0; i < controls.size(); ++i)
    {
        const unsigned id = controls[i];
        if (getControlIdType(id) == std::uint32_t(ControlIdType::Switch))
        {
            // As the full update shows a button without colour children (a batch with children is no
            // batch of known controls).
            const unsigned s = getControlIdIndex(id);
            if (s >= m_aModel.nScannedSwitches)
                continue;
            // Without an assignment the LED keeps its level, as in `updateMappedLEDs`.
            const Assignment* a = MapHandlerUpdateThread::findChangedAssignment(&map, controls, found, i);
            if (a == nullptr)
                continue;
            sharedLEDs = sharedLEDs || m_vecSwitchLEDs[s].bSharesLEDSetAfterButtons;
            changed = showSingleColour(*m_pController, map, s, buttonLEDLevel(*a)) || changed;
            continue;
        }
        // A poti that feeds a meter chain redraws it; encoders and the other potis match no chain
        // and set no LED here.
        for (unsigned k = 0; k < m_aModel.nMeterChains; ++k)
            if (id == potiId(m_aModel.aMeterChains[k][0]))
                changed =
                    animateLedChain(&map, m_pController, id, m_aModel.aMeterChains[k][1], false) || changed;
    }
    // The full update sets these after the buttons: they win where they share an LED with one. The others
    // stand as the last full update set them (a change of what they show updates them all).
    if (sharedLEDs)
    {
        changed = updateScreenLEDs(&map) || changed;
        changed = updateUnmappedLEDs(&map) || changed;
    }
    if (changed)
        getUpdateThread().invalidateLEDs();
    return true;
}

unsigned DisplayMapHandler::getSectionPageIndex(const ControllerMap& map, unsigned section) const
{
    const unsigned long index = map.getCurrentPageIndex(0, section);
    // No current page counts as page 0, so the first deck is shown as selected.
    return index == ControllerMap::kNoPageIndex ? 0 : unsigned(index);
}

bool DisplayMapHandler::setLevel(Interfaces::LEDs& leds, unsigned led, std::uint8_t level) const
{
    return leds.setLEDLevel(led, level);
}

bool DisplayMapHandler::updateVisualisationLEDs(ControllerMap* map)
{
    if (map == nullptr || m_pController == nullptr)
        return false;
    Interfaces::LEDs& leds = *m_pController;
    bool changed = false;
    for (unsigned k = 0; k < m_aModel.nDeckSections; ++k)
    {
        const tDeckIndicators& deck = m_aModel.aIndicators[k];
        const unsigned page = getSectionPageIndex(*map, deck.nSection);
        // Pages 0 and 1 belong to the first deck, 2 and above to the second, and an odd page is
        // the shifted one: page 3 lights the shift LED and the second deck's LEDs and darkens the
        // first deck's.
        changed = setLevel(leds, deck.nShiftLED, page % 2 != 0 ? kLEDLit : kLEDUnlit) || changed;
        const bool firstDeck = page < 2;
        for (unsigned n = 0; n < deck.nLEDsPerDeck; ++n)
        {
            changed = setLevel(leds, deck.aFirstDeckLEDs[n], firstDeck ? kLEDLit : kLEDDark) || changed;
            changed = setLevel(leds, deck.aSecondDeckLEDs[n], firstDeck ? kLEDDark : kLEDLit) || changed;
        }
    }
    return changed;
}

bool DisplayMapHandler::showSingleColour(Interfaces::LEDs& leds, const ControllerMap& map, unsigned s,
                                         std::uint8_t level)
{
    // The model's table, as the constructor read it for each scanned switch.
    tSwitchLEDs switchLEDs;
    if (s < m_vecSwitchLEDs.size())
        switchLEDs = m_vecSwitchLEDs[s];
    else
    {
        // Switches past the scanned ones are not in the table and are looked up in the model.
        switchLEDs.bHasLED = m_aModel.getLEDForButton(s, switchLEDs.nLED, false);
        switchLEDs.pMulti = findMultiLED(m_aModel, s);
    }
    const tMultiLEDSwitch* multi = switchLEDs.pMulti;
    // On these models a dark button clears just the LED found for the switch itself; its entry in
    // the multi-LED table is not used.
    if (level == kLEDDark && m_aModel.bDisabledDarkensFirstOnly)
        return switchLEDs.bHasLED && setLevel(leds, switchLEDs.nLED, kLEDDark);
    if (multi == nullptr)
        return switchLEDs.bHasLED && setLevel(leds, switchLEDs.nLED, level);

    const bool firstDeck = getSectionPageIndex(map, multi->nSection) < 2;
    bool changed = false;
    // The deck not selected goes dark, so a change of page also clears what the other deck's LEDs
    // showed. A loop ring with its LEDs from 20 and from 30 on page 2 gets the level on 30 to 33
    // and dark on 20 to 23.
    switch (multi->eKind)
    {
    case eMultiLED::eDeckPair:
        changed = setLevel(leds, firstDeck ? multi->nFirstLED : multi->nSecondLED, level);
        changed = setLevel(leds, firstDeck ? multi->nSecondLED : multi->nFirstLED, kLEDDark) || changed;
        break;
    // This kind ignores the page: the first LED takes the level and the second goes dark.
    case eMultiLED::eSync:
        changed = setLevel(leds, multi->nFirstLED, level);
        changed = setLevel(leds, multi->nSecondLED, kLEDDark) || changed;
        break;
    case eMultiLED::eLoopRing:
        for (unsigned n = 0; n < 4; ++n)
        {
            changed =
                setLevel(leds, (firstDeck ? multi->nFirstLED : multi->nSecondLED) + n, level) || changed;
            changed =
                setLevel(leds, (firstDeck ? multi->nSecondLED : multi->nFirstLED) + n, kLEDDark) || changed;
        }
        break;
    }
    return changed;
}

void DisplayMapHandler::traceMissingLEDs(const Assignment& a) const
{
    // The message is put together only when the group is enabled.
    if (GP::DebugTrace::isGroupEnabled(m_aModel.szTraceGroup))
        GP::DebugTrace::printLine(m_aModel.szTraceGroup,
                                  "'updateMappedLEDs': failed to get LEDs for " + a.getControlID());
}

bool DisplayMapHandler::showColourButton(Interfaces::LEDs& leds, unsigned s, const Assignment& a)
{
    std::uint32_t led = 0;
    const bool hasLED = m_aModel.getRGBLEDForButton(s, 0, led);
    const bool complete = a.getChildren().size() >= 3;
    if (m_aModel.bEngineColours)
    {
        if (!complete || !hasLED)
        {
            traceMissingLEDs(a);
            return false;
        }
        LEDColor colour = 31;
        LEDState state = 0;
        HSBInfo hsb;
        // Without a colour the LED keeps what it shows; with one, valid HSB values go before the
        // colour index.
        if (!getColorForAssignment(&a, colour, state, hsb, nullptr))
            return false;
        return hsb.m_bValid ? leds.setLEDHSB(led, hsb.m_nHue, hsb.m_nSaturation, hsb.m_nBrightness)
                            : leds.setLEDColor(led, colour, state);
    }
    // Comes before the check for three children, so a disabled button goes dark even when its
    // children are incomplete.
    if (!a.isEnabled())
        return hasLED && leds.setLEDRGB(led, 0, 0, 0);
    if (!complete || !hasLED)
    {
        traceMissingLEDs(a);
        return false;
    }
    return showPaletteColorButton(leds, led, a, ColorDB::s_arrDeviceToColors[kButtonPalette],
                                  m_aModel.eHostColourMode);
}

bool DisplayMapHandler::updateMappedLEDs(ControllerMap* map)
{
    if (map == nullptr || m_pController == nullptr)
        return false;
    Interfaces::LEDs& leds = *m_pController;
    bool changed = false;
    for (unsigned s = 0; s < m_aModel.nScannedSwitches; ++s)
    {
        const Assignment* a = map->getAssignmentByID(switchId(s));
        if (a == nullptr)
            continue;
        if (a->getChildren().empty())
            changed = showSingleColour(leds, *map, s, buttonLEDLevel(*a)) || changed;
        else
            changed = showColourButton(leds, s, *a) || changed;
    }
    changed =
        animateTouchStripLeds(map, &leds, m_aModel.nTouchStrips, m_aModel.bTouchStripsReversed) || changed;
    for (unsigned k = 0; k < m_aModel.nMeterChains; ++k)
        changed = animateLedChain(map, &leds, potiId(m_aModel.aMeterChains[k][0]),
                                  m_aModel.aMeterChains[k][1], false) ||
                  changed;
    return changed;
}

bool DisplayMapHandler::updateScreenLEDs(ControllerMap* map)
{
    if (map == nullptr || m_pController == nullptr)
        return false;
    Interfaces::LEDs& leds = *m_pController;
    bool changed = false;
    // Lit on whatever screen is showing, hence before the early return below.
    for (unsigned d = 0; d < m_aModel.nDisplays; ++d)
        changed = setLevel(leds, m_aModel.aScreenSwitches[d].nSettingsLED, kLEDLit) || changed;

    std::uint8_t previous = kLEDDark;
    std::uint8_t next = kLEDDark;
    const eScreen screen = getScreen();
    if (screen == Thread::eMapping)
    {
        const std::size_t count = m_vecMaps.size();
        const unsigned long index = getCurrentTemplateIndexUnlocked();
        if (count < 2)
            previous = next = kLEDUnlit;
        else if (map->getTemplateIntegerProperty(kMapPropWrapMode, 0) == 0)
            previous = next = kLEDLit;
        else
        {
            // In this mode an arrow is unlit at its end of the list: of three templates, index 0
            // gives previous unlit and next lit, index 2 the reverse.
            previous = index == 0 ? kLEDUnlit : kLEDLit;
            next = index + 1 == count ? kLEDUnlit : kLEDLit;
        }
    }
    else if (screen == Thread::eSettings)
        previous = next = m_aModel.nSettingsArrowLevel;
    else
        return changed;

    // Reached on the mapping and settings screens only; on others the arrows and the dark LEDs
    // keep their last level.
    for (unsigned d = 0; d < m_aModel.nDisplays; ++d)
    {
        changed = setLevel(leds, m_aModel.aScreenSwitches[d].nPreviousLED, previous) || changed;
        changed = setLevel(leds, m_aModel.aScreenSwitches[d].nNextLED, next) || changed;
    }
    for (std::size_t k = 0; k < m_aModel.nDarkScreenLEDs; ++k)
        changed = setLevel(leds, m_aModel.pDarkScreenLEDs[k], kLEDDark) || changed;
    return changed;
}

bool DisplayMapHandler::updateUnmappedLEDs(ControllerMap*)
{
    if (m_pController == nullptr)
        return false;
    bool changed = false;
    // Runs after the button pass, so an LED in this range ends dark even when a button set it.
    for (unsigned led = m_aModel.nFirstUnmappedLED; led <= m_aModel.nLastUnmappedLED; ++led)
        changed = setLevel(*m_pController, led, kLEDDark) || changed;
    return changed;
}

} // namespace VX::HWL2::Deckora::DETAIL
