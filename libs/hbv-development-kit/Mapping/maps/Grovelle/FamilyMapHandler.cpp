/*
 * Turns the hardware's switches and knobs into navigation, and lights the LEDs that belong to
 * navigation. A switch layout and an LED layout supplied by the device's handler say which number
 * does what, so the logic here holds no device numbers. The shift state is the hinge:
 * handleNavigationSwitch stores it, and the soft buttons, arrows, knobs and LED feedback read it.
 * A true result from the handle methods reports the control as used up by navigation.
 */
#include "vx/hwl2/maps/Grovelle/FamilyMapHandler.h"

#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/DisplayDataDefs.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/ProtocolTypes.h"

namespace VX::HWL2::Grovelle::DETAIL
{

namespace
{
using Thread = MapHandlerUpdateThread;
/// Shift + soft buttons 3..8: monitor, settings, mapping, pads, pages, templates.
constexpr Thread::eScreen s_arrShiftScreens[6] = {Thread::eMidiMonitor, Thread::eSettings,
                                                  Thread::eMapping,     Thread::ePads,
                                                  Thread::ePages,       Thread::eTemplates};
} // namespace

FamilyMapHandler::FamilyMapHandler(const char* typeName, ControllerMap* first, MapUpdateThreadBase* thread,
                                   ControllerBase* controller, const tNavigationLayout& layout)
    : PadPagesMapHandler(typeName, first, thread, controller), m_aLayout(layout)
{
}

FamilyMapHandler::~FamilyMapHandler() = default;

bool FamilyMapHandler::isGroupSwitch(unsigned s) const
{
    // The range is half open: with a first switch of 24 it covers 24 to 31.
    return s >= m_aLayout.nFirstGroupSwitch && s < m_aLayout.nFirstGroupSwitch + 8;
}

void FamilyMapHandler::onConnectionStateChanged(bool connected, bool active)
{
    // Shift is cleared on a change in either direction, since a key held at that moment would
    // otherwise leave shift on if its release never arrives.
    m_bShift.store(false);
    MapHandlerUT::onConnectionStateChanged(connected, active);
}

bool FamilyMapHandler::softButton(unsigned n, bool pressed)
{
    if (MapHandlerUT::handleNavigationSwitch(n, pressed))
        return true;
    // With shift held the button counts as used even when the screen had no use for it.
    return m_bShift.load();
}

bool FamilyMapHandler::handleNavigationSwitch(unsigned s, bool pressed)
{
    const bool shift = m_bShift.load();
    if (s == m_aLayout.nShiftSwitch)
    {
        m_bShift.store(pressed);
        // Pressing shift opens the menu except from the instances screen, and releasing it leaves
        // only the menu. A screen chosen while shift was held therefore stays open after the
        // release.
        const eScreen screen = getScreen();
        if (pressed && screen != Thread::eInstances)
            changeScreen(Thread::eMenu, true);
        else if (!pressed && screen == Thread::eMenu)
            changeScreen(getReturnScreen(), true);
        else
        {
            // The screen stays as it is, but the shift LED and the arrows depend on shift, so the
            // LEDs are refreshed here.
            tAutoLock lock(*this, eLockWrite);
            updateController(tUpdateData(eUpdateConnection));
        }
        return true;
    }
    if (isGroupSwitch(s))
    {
        bool enabled = false;
        {
            // The read lock covers only this check and is gone before selectPadPage runs.
            tAutoLock lock(*this, eLockRead);
            enabled = padPagesEnabledLocked();
        }
        if (!enabled)
            return shift;
        // Only the press selects a page, but the release is reported as used too, so the two
        // halves of a press are treated alike.
        if (pressed)
            selectPadPage(m_aLayout.aGroupPages[s - m_aLayout.nFirstGroupSwitch]);
        return true;
    }
    if (s == m_aLayout.nLeftSwitch || s == m_aLayout.nRightSwitch)
    {
        if (!pressed)
            return true;
        if (s == m_aLayout.nLeftSwitch)
            shift ? selectPreviousTemplate(true) : selectPreviousPage(0, true);
        else
            shift ? selectNextTemplate(true) : selectNextPage(0, true);
        return true;
    }
    if (s == m_aLayout.nScreenshotSwitch)
    {
        if (pressed && Display::DataDefs::areScreenshotsEnabled())
        {
            MapUpdateThreadBase& thread = getScreenThread();
            const std::lock_guard<std::recursive_mutex> lock(thread.getDisplayDataMutex());
            thread.screenShot(false);
        }
        return shift;
    }
    for (unsigned n = 1; n <= 8; ++n)
    {
        if (m_aLayout.aSoftSwitches[n - 1] != s)
            continue;
        // With shift, buttons 3 to 8 open a screen: button 5 takes entry 2, the mapping screen.
        // Buttons 1 and 2 do nothing but are still used up.
        if (shift && pressed)
        {
            if (n >= 3)
                changeScreen(s_arrShiftScreens[n - 3], true);
            return true;
        }
        return softButton(n, pressed);
    }
    // Switches without a navigation role are held back only while shift is down.
    return shift;
}

bool FamilyMapHandler::handleNavigationPoti(unsigned p, float value)
{
    const unsigned first = m_aLayout.nFirstKnobPoti;
    // The base class counts knobs from 1: with a first poti of 0, poti 2 is passed on as knob 3.
    if (p >= first && p < first + 8 && MapHandlerUT::handleNavigationPoti(p - first + 1, value))
        return true;
    return m_bShift.load();
}

void FamilyMapHandler::getArrowLevels(const ControllerMap& map, std::uint8_t& left, std::uint8_t& right) const
{
    const bool shift = m_bShift.load();
    const AssignmentMapCollBase* pages = map.getPages(0, 0);
    // With shift the arrows step through templates, otherwise through the pages of set 0, matching
    // what handleNavigationSwitch does with them.
    const unsigned long position = shift ? getCurrentTemplateIndexUnlocked() : map.getCurrentPageIndex(0, 0);
    const unsigned long count = shift ? m_vecMaps.size() : pages != nullptr ? pages->getPageCount() : 0;
    left = m_nButtonOff;
    right = m_nButtonOff;
    if (count < 2)
        return;
    // A wrap mode of 0, also the default, means stepping past the end goes round, so both arrows
    // are lit. Without wrapping, position 0 of 3 lights only the right arrow and position 2 only
    // the left one.
    const bool wrap = map.getTemplateIntegerProperty(kMapPropWrapMode, 0) == 0;
    left = wrap || position > 0 ? m_nButtonOn : m_nButtonOff;
    right = wrap || position + 1 < count ? m_nButtonOn : m_nButtonOff;
}

bool FamilyMapHandler::getFixedSoftButtonLit(eScreen screen, unsigned n, bool& lit)
{
    static constexpr bool s_arrMenu[8] = {false, false, true, true, true, true, true, true};
    static constexpr bool s_arrLists[8] = {false, false, false, false, true, true, false, true};
    switch (screen)
    {
    case Thread::eMenu:
        lit = s_arrMenu[(n - 1) % 8];
        return true;
    case Thread::eInstances:
    case Thread::eTemplates:
    case Thread::ePages:
        lit = s_arrLists[(n - 1) % 8];
        return true;
    case Thread::eSettings:
        lit = false;
        return true;
    default:
        // lit is left untouched here, and the caller lights the soft buttons from the page
        // instead.
        return false;
    }
}

Interfaces::LEDs* FamilyMapHandler::beginFeedback(const ControllerMap* map, const tFeedbackLEDs& layout,
                                                  bool& softFixed, bool& changed)
{
    Interfaces::LEDs* leds = getFeedbackLEDs(map);
    // A null result tells the caller to draw no feedback of its own, either because there are no
    // LEDs or because the host transport display has taken over.
    if (leds == nullptr || showHostTransport(*leds, *map, layout.aTransport, m_nButtonOff))
        return nullptr;
    // The LED call comes before "|| changed" here and below; the other way round, an earlier
    // change would skip it.
    changed = leds->setLEDLevel(layout.nShift, m_bShift.load() ? m_nButtonOn : m_nButtonOff) || changed;
    std::uint8_t left = m_nButtonOff;
    std::uint8_t right = m_nButtonOff;
    getArrowLevels(*map, left, right);
    changed = leds->setLEDLevel(layout.nLeft, left) || changed;
    changed = leds->setLEDLevel(layout.nRight, right) || changed;
    const eScreen screen = getScreen();
    for (unsigned n = 1; n <= 8; ++n)
    {
        bool lit = false;
        // The result depends on the screen alone, so it is the same in all eight passes and the
        // last one is valid for the caller.
        softFixed = getFixedSoftButtonLit(screen, n, lit);
        if (softFixed)
            changed =
                leds->setLEDLevel(layout.aSoftButtons[n - 1], lit ? m_nButtonOn : std::uint8_t(0)) || changed;
    }
    return leds;
}

} // namespace VX::HWL2::Grovelle::DETAIL
