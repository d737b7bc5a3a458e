/*
 * Holds the data two hardware screens display and turns button, knob and touch input into changes
 * of it. Controller properties are read into members, compared in whole steps, sent on to the
 * controller or LCD when a step is crossed, and followed by a redraw. A changed-flag delays the
 * request to store them until the calibration or settings screen is left or the controller goes
 * away. The mining methods copy names, colours and states out of a ControllerMap into display
 * cells. One mutex guards this state; nested calls lock it again on the same thread, so it must be
 * recursive.
 */
#include "vx/hwl2/GrovelleHalvar/MapUpdateThread.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/AssignmentColorDef.h"
#include "vx/hwl2/ColorDB.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/Interfaces/LCDDisplay.h"
#include "vx/hwl2/PadPropertyIds.h"
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/hwl2/maps/Grovelle/HalvarMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace VX::HWL2::GrovelleHalvar
{

// Switch numbers of the eight buttons in cell order: the position here is the index into
// m_aButtons and m_aButtonOn, so switch 70 fills cell 2. Both the full and the partial mining
// depend on this order.
const unsigned MapUpdateThread::s_arrBtns[8] = {64, 71, 70, 65, 69, 66, 68, 67};

namespace HalvarScreenThread
{
namespace
{

// Holds a whole step from 0 to 7, while m_fTouchSensitivity keeps the same setting as a fraction
// from 0 to 1.
constexpr std::uint32_t kTouchSensitivity = GP::makeFourCC("ETSn");
constexpr std::uint32_t kStoreUserData = GP::makeFourCC("FUsr");
// Ids for display 0 in the order red, green, blue; sendDisplayColor() adds the display number, so
// the id for display 1 is the next one up.
constexpr std::uint32_t kColourProperties[3] = {PropertyId::s_nDisplayContrastRed,
                                                PropertyId::s_nDisplayContrastGreen,
                                                PropertyId::s_nDisplayContrastBlue};
// A turn on the menu screen must be larger than this in either direction, so that a delta of zero
// or rounding noise doesn't switch the knob mode.
constexpr float kSmallestTurn = 0.00001f;
constexpr std::size_t kColourPalette = 4;
/// Switches of the group buttons "A".."H".
constexpr unsigned kGroupSwitches[8] = {16, 19, 20, 23, 17, 18, 21, 22};
constexpr float kFullColours[2][3] = {{1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}};
constexpr float kDefaultBacklight = 0.8f;

/// A setting in steps of 1 / `steps`, rounded to the nearest step (ties to even) and clamped.
int settingSteps(float value, int steps, int lowest = 0)
{
    // With 7 steps, 0.5 gives 3.5 and rounds to 4. With 100 steps, 0.004 rounds to 0, which
    // `lowest` = 1 lifts to 1. Two values with the same result count as the same setting
    // throughout this class.
    return std::clamp(int(std::nearbyint(value * float(steps))), lowest, steps);
}

Interfaces::LCDDisplay* lcdOf(ControllerBase* controller)
{
    return controller != nullptr ? controller->getLCDDisplayInterface() : nullptr;
}

/// The screen colour of a colour number; numbers above 18 count as 0.
std::uint32_t fullColour(unsigned colour)
{
    const ColorPalette& palette = ColorDB::s_arrDeviceToColors[kColourPalette];
    return palette[colour < s_nColorCount ? colour : 0].m_nScreen;
}

bool isMackieKind(const Assignment* a)
{
    if (a == nullptr)
        return false;
    const unsigned kind = a->getMidiType();
    // This is a range test, so it also accepts whatever enumerators lie between these two;
    // inserting a kind there changes the result.
    return kind >= IMidiAssignment::eMackieButton && kind <= IMidiAssignment::eMackieWheel;
}

/// White for an assignment without colour children or whose first child's colour mode is one of
/// `whiteModes` (a bit per mode), else the screen colour of the child's "on" colour.
std::uint32_t cellColour(const Assignment& a, unsigned whiteModes)
{
    const auto& children = a.getChildren();
    if (children.empty() || children.front() == nullptr)
        return DisplayDrawer::s_nWhite;
    const Assignment& child = *children.front();
    // Mode m is looked up as bit m, so a mode number must stay below 32 for the shift to be
    // defined. The callers pass different sets: pads include the dual mode, group buttons don't.
    if ((whiteModes & (1u << unsigned(child.getLEDColorMode()))) != 0)
        return DisplayDrawer::s_nWhite;
    return fullColour(child.getLEDOnColorIndex());
}

std::string numberText(unsigned long value)
{
    // Two digits are the minimum, not the limit: 7 becomes "07" and 123 stays "123". The buffer
    // has room for the 20 digits of the largest 64-bit number.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02lu", value);
    return buffer;
}

std::string nameOrUnnamed(const std::string& name)
{
    return name.empty() ? std::string("<unnamed>") : name;
}

} // namespace
} // namespace HalvarScreenThread

using namespace HalvarScreenThread;

MapUpdateThread::MapUpdateThread(ControllerBase* controller)
    : MapHandlerUpdateThread(controller, nullptr, nullptr), m_pLCD(lcdOf(controller))
{
    // The columns start white; mineMappingDisplayContent() replaces these values, with 0 when
    // there is no knob page.
    std::fill(std::begin(m_aKnobColumnColours), std::end(m_aKnobColumnColours), s_nWhite);
    std::fill(std::begin(m_aButtonColumnColours), std::end(m_aButtonColumnColours), s_nWhite);
    for (List* list : {&m_aTemplateList, &m_aPageList, &m_aPadPageList, &m_aJogwheelPageList, &m_aIOPageList})
        list->m_nVisibleRows = 8;
}

MapUpdateThread::~MapUpdateThread() = default;

// ---------------------------------------------------------------------------------------------------
// Controller and settings

void MapUpdateThread::onControllerAvailable(bool available)
{
    if (available)
    {
        // Touch bits from before the controller was available are dropped, since a release missed
        // in the meantime would leave a knob marked as touched.
        const tDataLock lock(getDisplayDataMutex());
        m_nTouchMask = 0;
    }
    else
        storeSettingsIfChanged();
    MapHandlerUpdateThread::onControllerAvailable(available);
}

void MapUpdateThread::setController(ControllerBase* controller)
{
    MapHandlerUpdateThread::setController(controller);
    // The order matters: onControllerSettingsChanged() fetches both m_pLCD and getController()
    // again, so the new controller and its LCD must be in place before it runs.
    m_pLCD.store(lcdOf(controller));
    if (controller != nullptr)
        onControllerSettingsChanged(false);
}

void MapUpdateThread::onThreadStarted()
{
    MapHandlerUpdateThread::onThreadStarted();
    m_bThreadStarted.store(true);
}

void MapUpdateThread::storeSettingsIfChanged()
{
    {
        // The flag is tested and cleared under one lock, so two threads arriving together send a
        // single store request. The property is written after the lock is released, which keeps
        // the device call out of the locked section.
        const tDataLock lock(getDisplayDataMutex());
        if (!m_bSettingsChanged)
            return;
        m_bSettingsChanged = false;
    }
    if (ControllerBase* controller = getController())
        controller->setUIntProperty(kStoreUserData, 1);
}

void MapUpdateThread::onScreenChanged(eScreen previous, eScreen)
{
    // Turning a knob changes values many times, so storing waits until one of the two screens that
    // edit them is left.
    if (previous == eCalibration || previous == eSettings)
        storeSettingsIfChanged();
}

void MapUpdateThread::onControllerSettingsChanged(bool redraw)
{
    // Reads the settings back from the device and overwrites the members. A missing LCD or
    // controller leaves the values it would supply as they were.
    Interfaces::LCDDisplay* lcd = m_pLCD.load();
    ControllerBase* controller = getController();
    {
        const tDataLock lock(getDisplayDataMutex());
        if (lcd != nullptr)
        {
            m_fBacklight = float(lcd->getDisplayBacklight(0)) / 100.0f;
            for (unsigned d = 0; d < 2; ++d)
                for (unsigned c = 0; c < 3; ++c)
                    m_aDisplayColors[d][c] = lcd->getDisplayContrast(64 + 64 * d + c);
        }
        if (controller != nullptr)
        {
            float sensitivity = 0.0f;
            // A local variable takes the result, so a failed read keeps the previous sensitivity.
            if (controller->getFloatProperty(PropertyId::s_nPadSensitivity, sensitivity))
                m_fPadSensitivity = sensitivity;
            // If the property can't be read, the preset 4 normally remains and gives 4/7, about
            // 0.57. Values above 7 are treated as full sensitivity.
            std::uint32_t touch = 4;
            controller->getUIntProperty(kTouchSensitivity, touch);
            m_fTouchSensitivity = touch > 7 ? 1.0f : float(touch) / 7.0f;
        }
    }
    MapHandlerUpdateThread::onControllerSettingsChanged(redraw);
}

void MapUpdateThread::onUIntPropertyChanged(unsigned id, unsigned value)
{
    {
        const tDataLock lock(getDisplayDataMutex());
        if (id == kTouchSensitivity)
        {
            // A value equal to the current step is ignored, which stops a redraw and keeps the
            // finer fraction: at 0.6 the step is 4 (4.2 rounded), so an incoming 4 leaves 0.6 in
            // place.
            if (int(value) == settingSteps(m_fTouchSensitivity, 7))
                return;
            m_fTouchSensitivity = float(value) / 7.0f;
        }
        else if (id == PropertyId::s_nDisplayBacklight)
        {
            if (int(value) == settingSteps(m_fBacklight, 100))
                return;
            m_fBacklight = float(value) / 100.0f;
        }
        else
            return;
    }
    // Calls the base version on purpose: the override in this class would read all settings from
    // the device again and replace the value just taken over.
    MapHandlerUpdateThread::onControllerSettingsChanged(true);
}

void MapUpdateThread::onFloatPropertyChanged(unsigned id, float value)
{
    {
        const tDataLock lock(getDisplayDataMutex());
        // Compares in hundredths, so a difference too small to alter the displayed percentage
        // causes neither an update nor a redraw.
        if (id != PropertyId::s_nPadSensitivity ||
            settingSteps(m_fPadSensitivity, 100) == settingSteps(value, 100))
            return;
        m_fPadSensitivity = value;
    }
    MapHandlerUpdateThread::onControllerSettingsChanged(true);
}

void MapUpdateThread::redraw(bool now)
{
    // Marks the displays for redrawing; with `now` the pending updates also run inside this call.
    // The callers here release the data mutex before calling it.
    invalidateDisplays(0);
    if (now)
        performPendingUpdates();
}

void MapUpdateThread::incPadSensitivity(float delta)
{
    float value = 0.0f;
    {
        const tDataLock lock(getDisplayDataMutex());
        const int old = settingSteps(m_fPadSensitivity, 100);
        // The fraction is kept even if no step is crossed, so slow turns add up: 0.500 plus 0.003
        // still counts as 50 and returns below, and another 0.003 gives 0.506, which counts as 51
        // and is sent.
        m_fPadSensitivity = std::clamp(m_fPadSensitivity + delta, 0.0f, 1.0f);
        if (settingSteps(m_fPadSensitivity, 100) == old)
            return;
        value = m_fPadSensitivity;
    }
    ControllerBase* controller = getController();
    // The lock is released before the controller is called. A missing controller or a rejected
    // value ends here, so nothing is reported or marked for storing.
    if (controller == nullptr || !controller->setFloatProperty(PropertyId::s_nPadSensitivity, value))
        return;
    reportFloatProperty(PropertyId::s_nPadSensitivity, value);
    {
        const tDataLock lock(getDisplayDataMutex());
        m_bSettingsChanged = true;
    }
    redraw(false);
}

void MapUpdateThread::incTouchSensitivity(float delta)
{
    int step = 0;
    {
        const tDataLock lock(getDisplayDataMutex());
        const int old = settingSteps(m_fTouchSensitivity, 7);
        // The same accumulation as for the pads, but with coarse steps: from 4/7 (0.571) a delta
        // of 0.01 needs eight turns, as 0.641 still rounds to step 4 and 0.651 reaches step 5.
        m_fTouchSensitivity = std::clamp(m_fTouchSensitivity + delta, 0.0f, 1.0f);
        step = settingSteps(m_fTouchSensitivity, 7);
        if (step == old)
            return;
    }
    ControllerBase* controller = getController();
    if (controller == nullptr || !controller->setUIntProperty(kTouchSensitivity, unsigned(step)))
        return;
    reportUIntProperty(kTouchSensitivity, unsigned(step));
    {
        const tDataLock lock(getDisplayDataMutex());
        m_bSettingsChanged = true;
    }
    redraw(false);
}

void MapUpdateThread::sendBacklight(unsigned percent)
{
    // The report below is made with or without an LCD, so listeners still learn of the new
    // percentage.
    if (Interfaces::LCDDisplay* lcd = m_pLCD.load())
        lcd->setDisplayBacklight(0, percent);
    reportUIntProperty(PropertyId::s_nDisplayBacklight, percent);
}

void MapUpdateThread::sendDisplayColor(unsigned display, unsigned colour, float value)
{
    if (Interfaces::LCDDisplay* lcd = m_pLCD.load())
        lcd->setDisplayContrast(64 + 64 * display + colour, value);
    reportFloatProperty(kColourProperties[colour] + display, value);
}

// The display argument is unused because a single backlight value, sent on channel 0, serves both
// displays.
void MapUpdateThread::incDisplayBacklight(unsigned, float delta)
{
    int percent = 0;
    {
        const tDataLock lock(getDisplayDataMutex());
        const int old = settingSteps(m_fBacklight, 100);
        // The lower bound is one percent rather than zero, so turning the knob down can't switch
        // the backlight off. The rounding below uses the same minimum.
        m_fBacklight = std::clamp(m_fBacklight + delta, 0.01f, 1.0f);
        percent = settingSteps(m_fBacklight, 100, 1);
        if (percent == old)
            return;
        m_bSettingsChanged = true;
    }
    sendBacklight(unsigned(percent));
    redraw(false);
}

void MapUpdateThread::incDisplayColor(unsigned display, unsigned colour, float delta)
{
    // Both numbers index m_aDisplayColors and select device channels, so values outside two
    // displays and three colours are dropped before either use.
    if (display > 1 || colour > 2)
        return;
    float value = 0.0f;
    {
        const tDataLock lock(getDisplayDataMutex());
        float& stored = m_aDisplayColors[display][colour];
        const int old = settingSteps(stored, 100);
        stored = std::clamp(stored + delta, 0.0f, 1.0f);
        if (settingSteps(stored, 100) == old)
            return;
        value = stored;
        // Set in the same locked section as the value, so a store request that clears the flag
        // can't fall between the two.
        m_bSettingsChanged = true;
    }
    sendDisplayColor(display, colour, value);
    redraw(false);
}

// Takes over a whole set of values, for the defaults as well as for undo. Exact values are stored
// throughout, but only channels whose rounded hundredth differs are sent, and the set ends in one
// redraw instead of one per channel.
void MapUpdateThread::applyCalibrationValues(const float values[2][3], float backlight)
{
    bool coloursChanged = false;
    for (unsigned d = 0; d < 2; ++d)
        for (unsigned c = 0; c < 3; ++c)
        {
            bool differs = false;
            {
                // Locked per channel so that sendDisplayColor() runs without the lock held by this
                // method. Another thread may therefore see a partly applied set.
                const tDataLock lock(getDisplayDataMutex());
                differs = settingSteps(m_aDisplayColors[d][c], 100) != settingSteps(values[d][c], 100);
                m_aDisplayColors[d][c] = values[d][c];
            }
            if (differs)
            {
                sendDisplayColor(d, c, values[d][c]);
                coloursChanged = true;
            }
        }
    // Stays -1 when the backlight needs no sending. With 0.52 stored and 0.8 passed in, the steps
    // are 52 and 80, so it becomes 80; with 0.8 already stored it remains -1.
    int percent = -1;
    {
        const tDataLock lock(getDisplayDataMutex());
        if (backlight != m_fBacklight)
        {
            const int old = settingSteps(m_fBacklight, 100);
            m_fBacklight = backlight;
            if (settingSteps(backlight, 100, 1) != old)
                percent = settingSteps(backlight, 100, 1);
        }
        if (percent >= 0 || coloursChanged)
            m_bSettingsChanged = true;
    }
    if (percent >= 0)
        sendBacklight(unsigned(percent));
    if (percent >= 0 || coloursChanged)
        redraw(true);
}

void MapUpdateThread::takeUndoCopy()
{
    // Fills the copy that button 8 restores on the calibration screen, so it has to run before the
    // values to be undone are changed. The two rows of three are copied as six consecutive floats.
    const tDataLock lock(getDisplayDataMutex());
    m_fUndoBacklight = m_fBacklight;
    std::copy(&m_aDisplayColors[0][0], &m_aDisplayColors[0][0] + 6, &m_aUndoColors[0][0]);
}

float MapUpdateThread::getBacklight() const
{
    const tDataLock lock(getDisplayDataMutex());
    return m_fBacklight;
}

float MapUpdateThread::getPadSensitivity() const
{
    const tDataLock lock(getDisplayDataMutex());
    return m_fPadSensitivity;
}

float MapUpdateThread::getTouchSensitivity() const
{
    const tDataLock lock(getDisplayDataMutex());
    return m_fTouchSensitivity;
}

float MapUpdateThread::getDisplayColor(unsigned display, unsigned colour) const
{
    const tDataLock lock(getDisplayDataMutex());
    // The modulo keeps the indices inside the array: display 3 reads display 1, and colour 4 reads
    // colour 1.
    return m_aDisplayColors[display % 2][colour % 3];
}

std::uint32_t MapUpdateThread::getTouchMask() const
{
    const tDataLock lock(getDisplayDataMutex());
    return m_nTouchMask;
}

bool MapUpdateThread::getSettingsChanged() const
{
    const tDataLock lock(getDisplayDataMutex());
    return m_bSettingsChanged;
}

bool MapUpdateThread::getPageSetOn(unsigned set) const
{
    const tDataLock lock(getDisplayDataMutex());
    return set < 4 && m_aPageSetOn[set];
}

void MapUpdateThread::setListWrapMode(bool wrap)
{
    // Held across both parts, so that readers using this mutex don't see the base lists and the
    // three lists here with different wrap modes.
    const tDataLock lock(getDisplayDataMutex());
    MapHandlerUpdateThread::setListWrapMode(wrap);
    for (List* list : {&m_aPadPageList, &m_aJogwheelPageList, &m_aIOPageList})
        list->m_bWrap = wrap;
}

// ---------------------------------------------------------------------------------------------------
// Input

int MapUpdateThread::handleSwitch(unsigned b, bool pressed, int& argument)
{
    // Default result for screens that use the eight plain buttons: 1 for buttons 1 to 8, otherwise
    // 0. Results 2 and 3 mean that a template or a page was chosen, with its number in `argument`.
    const int plain = b >= 1 && b <= 8 ? 1 : 0;
    switch (getScreen())
    {
    case eCalibration:
        if (pressed && b == 7)
            applyCalibrationValues(kFullColours, kDefaultBacklight);
        else if (pressed && b == 8)
        {
            float undo[2][3];
            float backlight = 0.0f;
            {
                // The undo values are copied out under the lock and applied afterwards, because
                // applyCalibrationValues() talks to the device.
                const tDataLock lock(getDisplayDataMutex());
                std::copy(&m_aUndoColors[0][0], &m_aUndoColors[0][0] + 6, &undo[0][0]);
                backlight = m_fUndoBacklight;
            }
            applyCalibrationValues(undo, backlight);
        }
        return plain;
    case eTemplates:
    {
        const tDataLock lock(getDisplayDataMutex());
        // Choosing the template that is already current has no effect beyond the plain result, so
        // it isn't loaded again.
        if (pressed && (b == 6 || b == 9) && m_aTemplateList.m_nHighlighted != m_aTemplateList.m_nCurrent)
        {
            argument = int(m_aTemplateList.m_nHighlighted);
            return 2;
        }
        return plain;
    }
    case ePages:
    {
        // Pages are chosen on the press; a release gives 1 for whatever button it belongs to and
        // leaves `argument` alone.
        if (!pressed)
            return 1;
        const tDataLock lock(getDisplayDataMutex());
        // Ordered by page set number, matching fillPageTexts() and the knob handling. Changing the
        // order in one place would select pages in the wrong set.
        List* lists[4] = {&m_aPageList, &m_aPadPageList, &m_aIOPageList, &m_aJogwheelPageList};
        for (unsigned set = 0; set < 4; ++set)
        {
            // Buttons 2, 4, 6 and 8 stand for sets 0 to 3. Button 9 looks through all four and
            // takes the first whose highlight differs from its current page, so one press changes
            // one set.
            if (b != 9 && b != 2 * (set + 1))
                continue;
            const List& list = *lists[set];
            if (list.m_nHighlighted != list.m_nCurrent)
            {
                // The set goes into the upper 16 bits and the page into the lower: set 2 with page
                // 5 gives 0x20005. The page index must stay below 65536 to keep them apart.
                argument = int((set << 16) | list.m_nHighlighted);
                return 3;
            }
        }
        return 1;
    }
    case eSettings:
        return plain;
    default:
        return 0;
    }
}

bool MapUpdateThread::moveHighlight(List& list, float delta)
{
    const tDataLock lock(getDisplayDataMutex());
    return list.highlight(delta);
}

bool MapUpdateThread::handlePoti(unsigned knob, float delta)
{
    // True means that the screen has used up the turn, even if nothing changed. The mapping screen
    // asks for a redraw but returns false, so the turn isn't claimed here.
    switch (getScreen())
    {
    case eMenu:
        if (knob == 4 && std::fabs(delta) > kSmallestTurn)
        {
            // Only the direction counts here; the size of the turn is ignored once it passes the
            // threshold.
            setKnobMode(delta > 0.0f);
            redraw(false);
        }
        return true;
    case eInstances:
        if (knob >= 4 && knob <= 7 && moveHighlight(m_aInstanceList, delta))
            redraw(true);
        return true;
    case eCalibration:
        // Knobs 0 to 2 set the colours of display 0, knob 3 the backlight, and knobs 4 to 6 the
        // colours of display 1. Knob 7 does nothing but is still claimed.
        if (knob <= 2)
            incDisplayColor(0, knob, delta);
        else if (knob == 3)
            incDisplayBacklight(0, delta);
        else if (knob <= 6)
            incDisplayColor(1, knob - 4, delta);
        return true;
    case eMapping:
        redraw(false);
        return false;
    case eTemplates:
        if (knob >= 4 && knob <= 7 && moveHighlight(m_aTemplateList, delta))
            redraw(false);
        return true;
    case ePages:
    {
        List* lists[4] = {&m_aPageList, &m_aPadPageList, &m_aIOPageList, &m_aJogwheelPageList};
        // Two neighbouring knobs share a page set: 0 and 1 scroll set 0, 6 and 7 scroll set 3.
        // Sets that the map doesn't enable don't scroll.
        const unsigned set = knob / 2;
        if (set < 4 && getPageSetOn(set) && moveHighlight(*lists[set], delta))
            redraw(false);
        return true;
    }
    case eSettings:
        if (knob == 0)
            incPadSensitivity(delta);
        else if (knob == 1)
            incTouchSensitivity(delta);
        return true;
    default:
        return false;
    }
}

bool MapUpdateThread::handleTouch(unsigned switchIndex, bool touched)
{
    // Touches are tracked on the settings screen alone. The range check also keeps the shift below
    // between 0 and 7, giving one mask bit per knob.
    if (getScreen() != eSettings || switchIndex < kFirstKnobTouch || switchIndex >= kFirstKnobTouch + 8)
        return false;
    {
        const tDataLock lock(getDisplayDataMutex());
        const std::uint32_t bit = 1u << (switchIndex - kFirstKnobTouch);
        m_nTouchMask = touched ? (m_nTouchMask | bit) : (m_nTouchMask & ~bit);
    }
    redraw(true);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Screen data

void MapUpdateThread::onControllerEvent(ControllerMap* map, int controlId)
{
    const auto type = getControlIdType(std::uint32_t(controlId));
    if (type == std::uint32_t(ControlIdType::PadHit) || type == std::uint32_t(ControlIdType::PadPressure))
    {
        // The lock covers the monitor fields and the pad cells together, so a reader holding it
        // sees both from the same event. The low byte of the control id is taken as the pad index.
        const tDataLock lock(getDisplayDataMutex());
        m_bMonitorIsPad = true;
        m_nMonitorPadIndex = std::uint32_t(controlId) & 0xFFu;
        if (getScreen() == eMapping)
            minePadsDisplayContent(map);
    }
    MapHandlerUpdateThread::onControllerEvent(map, controlId);
}

void MapUpdateThread::attachData(eScreen screen, const std::vector<ControllerMap*>& templates,
                                 unsigned current)
{
    const tDataLock lock(getDisplayDataMutex());
    // An index past the end, including any index into an empty vector, gives no map. The template
    // list is still passed on in that case, but pages, mapping and texts keep their earlier
    // contents.
    ControllerMap* map = current < templates.size() ? templates[current] : nullptr;
    if (map != nullptr)
        minePagesDisplayContent(map);
    if (screen == eTemplates)
        MapHandlerUpdateThread::attachData(eTemplates, templates, current);
    else if ((screen == eMapping || screen == ePads) && map != nullptr)
    {
        mineMappingDisplayContent(map);
        minePadsDisplayContent(map);
    }
    if (map != nullptr)
        fillPageTexts(*map, current);
}

void MapUpdateThread::fillPageTexts(ControllerMap& map, unsigned current)
{
    // Takes no lock itself and relies on attachData() holding it. Indices count from zero and are
    // shown from one, so template 0 appears as "01".
    copyText(m_strTemplateNumber, numberText(current + 1ul));
    copyText(m_strTemplateName, nameOrUnnamed(map.getMapName()));
    struct tTexts
    {
        tText* number;
        tText* name;
    };
    const tTexts texts[4] = {{&m_strKnobPageNumber, &m_strKnobPageName},
                             {&m_strPadPageNumber, &m_strPadPageName},
                             {&m_strIOPageNumber, &m_strIOPageName},
                             {&m_strJogwheelPageNumber, &m_strJogwheelPageName}};
    for (unsigned set = 0; set < 4; ++set)
    {
        // A set without pages is shown as number "01" with the name "<unnamed>", since its index
        // falls back to 0 and its page to null.
        const AssignmentMapCollBase* pages = map.getPages(set, 0);
        const unsigned long index = pages != nullptr ? pages->getCurrentPageIndex() : 0;
        const AssignmentMap* page = pages != nullptr ? pages->getCurrentPage() : nullptr;
        copyText(*texts[set].number, numberText(index + 1));
        copyText(*texts[set].name, nameOrUnnamed(page != nullptr ? page->getPageName() : std::string()));
        if (set == 0)
            copyText(m_strPageCount, numberText(pages != nullptr ? pages->getPageCount() : 0));
        if (set == 1)
            copyText(m_strPadPageLetter, std::string(" ") + char('A' + index % 26));
    }
}

void MapUpdateThread::mineList(List& list, ControllerMap* map, unsigned set)
{
    // The list is rebuilt from scratch, so without a map or page set it ends up empty with current
    // row 0.
    list.clearList();
    list.m_nVisibleRows = 8;
    const AssignmentMapCollBase* pages = map != nullptr ? map->getPages(set, 0) : nullptr;
    if (pages == nullptr)
    {
        list.m_nCurrent = 0;
        return;
    }
    for (const auto& page : pages->getPages())
    {
        const std::string name = page ? page->getPageName() : std::string();
        // Unnamed and null pages still get a row, since skipping them would shift later rows away
        // from the page indices used for selection. Filling stops at the first entry the list
        // refuses.
        if (!list.pushBack(name.empty() ? std::string("Page") : name))
            break;
    }
    list.m_nCurrent = std::uint32_t(pages->getCurrentPageIndex());
}

void MapUpdateThread::minePagesDisplayContent(ControllerMap* map)
{
    const tDataLock lock(getDisplayDataMutex());
    MapHandlerUpdateThread::minePagesDisplayContent(map);
    mineList(m_aPadPageList, map, Map::eGroupPages);
    mineList(m_aIOPageList, map, Map::eMasterPages);
    mineList(m_aJogwheelPageList, map, Map::eJogwheelPages);
    // Without a map the lists above have been emptied, while the enabled flags keep their last
    // values.
    if (map == nullptr)
        return;
    for (unsigned set = 0; set < 4; ++set)
        m_aPageSetOn[set] = set < map->getNumPageSets() && map->getPagesOfTypeEnabled(set);
}

void MapUpdateThread::mineMappingDisplayContent(ControllerMap* map)
{
    const tDataLock lock(getDisplayDataMutex());
    m_bMCUAssigned = false;
    // A map of another type yields null, and so no knob page; the column colours then become 0
    // while buttons and knobs are still filled.
    const auto* halvar = dynamic_cast<const Map*>(map);
    const Knob* knobPage = halvar != nullptr ? halvar->getCurrentKnobPage() : nullptr;
    for (unsigned i = 0; i < 8; ++i)
    {
        const Assignment* button =
            map != nullptr ? map->getAssignmentByID(makeControlId(ControlIdType::Switch, s_arrBtns[i]))
                           : nullptr;
        m_aButtons[i].mineFrom(button);
        m_aButtonOn[i] = button != nullptr && button->isEnabled() && button->isButtonLEDOn();
        const Assignment* knob =
            map != nullptr ? map->getAssignmentByID(makeControlId(ControlIdType::Poti, i)) : nullptr;
        m_aKnobs[i].mineFrom(knob);
        // Gathers over all sixteen controls: one Mackie assignment among the eight buttons and
        // eight knobs is enough to show the MCU text.
        m_bMCUAssigned = m_bMCUAssigned || isMackieKind(button) || isMackieKind(knob);

        unsigned knobColour = 0;
        if (knobPage != nullptr)
        {
            knobColour = knobPage->getKnobColumnColor(i);
            // Numbers outside the current colour range are looked up as entries of an older
            // palette. If the lookup fails, colour 0 is used and the preset in `legacy` is
            // ignored.
            if (knobColour >= s_nColorCount)
            {
                eColorName legacy = eColorRed;
                knobColour = AssignmentColorDef::getLegacyColorNameFromDB(AssignmentColorDef::eLegacyPalette5,
                                                                          knobColour, legacy)
                                 ? unsigned(legacy)
                                 : 0;
            }
        }
        m_aKnobColumnColours[i] = knobPage != nullptr ? fullColour(knobColour) : 0;
        m_aButtonColumnColours[i] = knobPage != nullptr ? fullColour(knobPage->getButtonColumnColor(i)) : 0;

        const Assignment* group =
            map != nullptr ? map->getAssignmentByID(makeControlId(ControlIdType::Switch, kGroupSwitches[i]))
                           : nullptr;
        m_aGroupButtons[i].mineFrom(group);
        m_aGroupButtonOn[i] = group != nullptr && group->isEnabled() && group->isButtonLEDOn();
        // A missing or disabled assignment gets 0, which sets it apart from an enabled one without
        // colour information, for which cellColour() returns white.
        m_aGroupButtonColours[i] =
            group == nullptr || !group->isEnabled()
                ? 0
                : cellColour(*group, (1u << ILEDProperties::eHSB) | (1u << ILEDProperties::eIndexed));
    }
    const AssignmentMapCollBase* groups = map != nullptr ? map->getPages(Map::eGroupPages, 0) : nullptr;
    for (unsigned k = 0; k < 8; ++k)
    {
        // The count is checked before indexing, and a null page or one of another type also ends
        // up as null, so cells without a group page get 0.
        const auto* page = groups != nullptr && k < groups->getPageCount()
                               ? dynamic_cast<const Group*>(groups->getPages()[k].get())
                               : nullptr;
        m_aGroupPageColours[k] = page != nullptr ? fullColour(page->getColorIndex()) : 0;
    }
    m_bExplicitMCU = knobPage != nullptr && knobPage->isExplicitMCU();
    m_bMCUShown = m_bMCUAssigned;
    // The text is copied only while it is shown; otherwise m_aMCULines keeps its old contents, and
    // m_bMCUShown must be checked before using them.
    if (m_bMCUShown && map != nullptr)
        for (unsigned long line = 0; line < 2; ++line)
        {
            char left[29] = {};
            char right[28] = {};
            map->getMCUDisplay().copyAndSplitTextLineToDisplayBuffers(line, left, right);
            copyText(m_aMCULines[line][0], left);
            copyText(m_aMCULines[line][1], right);
        }
    mineList(m_aPadPageList, map, Map::eGroupPages);
}

bool MapUpdateThread::mineMappingControlChanges(ControllerMap* map, const std::vector<unsigned>& controls,
                                                const std::vector<const Assignment*>& found)
{
    // Updates just the cells of the given controls and returns whether the screen needs redrawing.
    // `controls` and `found` are used in parallel, with the same index for a control and its
    // assignment.
    const tDataLock lock(getDisplayDataMutex());
    bool changed = false;
    for (std::size_t i = 0; i < controls.size(); ++i)
    {
        const unsigned id = controls[i];
        const unsigned index = getControlIdIndex(id);
        const Assignment* a = findChangedAssignment(map, controls, found, i);
        const std::uint32_t type = getControlIdType(id);
        if (type == std::uint32_t(ControlIdType::Poti))
        {
            // The screen shows the first eight knobs; the others change nothing on it.
            if (index < 8)
                changed = m_aKnobs[index].mineChangedValuesFrom(a) || changed;
            continue;
        }
        // Anything that is neither a knob nor an ordinary button, and also the group switches such
        // as 16 for "A", can affect more than one cell. The full mining then covers the remaining
        // controls too, so the loop ends early.
        if (type != std::uint32_t(ControlIdType::Switch) ||
            std::find(std::begin(kGroupSwitches), std::end(kGroupSwitches), index) !=
                std::end(kGroupSwitches))
        {
            mineMappingDisplayContent(map);
            return true;
        }
        const unsigned* button = std::find(std::begin(s_arrBtns), std::end(s_arrBtns), index);
        if (button == std::end(s_arrBtns))
            continue; // a button the screen does not show
        const auto cell = std::size_t(button - std::begin(s_arrBtns));
        // Works on a copy because the comparison below needs the old cell; it must be made before
        // the cell is overwritten.
        Mapping::ButtonState state = m_aButtons[cell];
        state.mineValuesFrom(a);
        const bool on = a != nullptr && a->isEnabled() && a->isButtonLEDOn();
        changed = changed || !sameValues(state, m_aButtons[cell]) || on != m_aButtonOn[cell];
        m_aButtons[cell] = state;
        m_aButtonOn[cell] = on;
    }
    return changed;
}

void MapUpdateThread::minePadsDisplayContent(ControllerMap* map)
{
    const tDataLock lock(getDisplayDataMutex());
    mineList(m_aPadPageList, map, Map::eGroupPages);
    for (unsigned c = 0; c < 4; ++c)
        for (unsigned r = 0; r < 4; ++r)
        {
            // Pads are numbered row by row and cells column by column, with the rows in opposite
            // order: c = 1, r = 0 is pad 13 in cell 4, and c = 0, r = 3 is pad 0 in cell 3.
            const unsigned pad = 4 * (3 - r) + c;
            const unsigned cell = 4 * c + r;
            const Assignment* a =
                map != nullptr ? map->getAssignmentByID(makeControlId(ControlIdType::PadHit, pad)) : nullptr;
            // The cell is cleared in full, as the label and colour of a previous map would
            // otherwise remain visible.
            if (a == nullptr || !a->isEnabled())
            {
                m_aPadLabels[cell][0] = '\0';
                m_aPadValues[cell] = 0;
                m_aPadFlags[cell] = 0;
                continue;
            }
            std::string label;
            a->getDisplayLabel(label, std::string::npos);
            copyText(m_aPadLabels[cell], label);
            m_aPadFlags[cell] = a->isButtonLEDOn() ? 1 : 0;
            // Despite its name, m_aPadValues holds the cell's screen colour; m_aPadFlags tells
            // separately whether the LED is on.
            m_aPadValues[cell] = cellColour(*a, (1u << ILEDProperties::eDual) | (1u << ILEDProperties::eHSB) |
                                                    (1u << ILEDProperties::eIndexed));
        }
}

} // namespace VX::HWL2::GrovelleHalvar
