/*
 * Holds the settings, navigation and drawing of a small single-display unit with a few soft keys
 * and one encoder. Control events enter through handleScreenSwitch and handleEncoder, which change
 * members under the display-data mutex, release it and then ask for a redraw. The mine methods
 * copy labels and values from a controller map into the same members, and drawScreen turns them
 * into a picture and sends it to the LCD. Changes to contrast, backlight and pad sensitivity also
 * go to the device and are reported onwards.
 */
#include "vx/hwl2/GrovellePipsa/MapUpdateThreadBase.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/Interfaces/LCDDisplay.h"
#include "vx/hwl2/PadPropertyIds.h"
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/uia/StringCropper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace VX::HWL2::GrovellePipsa
{

namespace
{

constexpr int kPipsaW = DisplayDrawer::s_nWidth;
constexpr int kPipsaH = DisplayDrawer::s_nHeight;

/// Action codes for the map handler.
enum ePipsaAction : int
{
    // Results of handleScreenSwitch. With eActionSelectTemplate, the chosen row is in its out
    // argument.
    eActionNone = 0,
    eActionUsed = 1,
    eActionSelectTemplate = 2,
    eActionRedraw = 6,
};

/// Handler positions.
enum ePipsaPosition : unsigned
{
    // Positions 1 to 3, which have no name here, are the soft keys.
    ePosEnter = 0,
    ePosPush = 4,
    ePosModifier = 5,
    ePosStepBack = 6,
    ePosStepForward = 7,
};

unsigned pipsaPercent(float value)
{
    // Rounds and clamps while the number is still signed, so a negative input ends at 0 instead of
    // wrapping to a huge unsigned value. 0.25 gives 25 and 1.7 gives 100.
    return static_cast<unsigned>(std::clamp(std::lround(value * 100.0f), 0l, 100l));
}

unsigned pipsaStepped(unsigned value, int delta)
{
    // The cast to long lets the sum go below zero before the clamp: 3 with a delta of -5 gives -2
    // and so 0, and 98 with a delta of 5 gives 100.
    return static_cast<unsigned>(std::clamp(static_cast<long>(value) + delta, 0l, 100l));
}

Interfaces::LCDDisplay* pipsaLCDOf(ControllerBase* controller)
{
    return controller != nullptr ? controller->getLCDDisplayInterface() : nullptr;
}

/// A header text without the leading " - " the display data keeps.
const char* withoutDash(const char* text)
{
    // The result points into the given text, so it is valid only as long as that text is. " -
    // Bass" gives "Bass".
    return std::strncmp(text, " - ", 3) == 0 ? text + 3 : text;
}

} // namespace

MapUpdateThreadBase::MapUpdateThreadBase(ControllerBase* controller)
    : MapHandlerUpdateThread(controller, nullptr, nullptr), m_pLCD(pipsaLCDOf(controller))
{
}

MapUpdateThreadBase::~MapUpdateThreadBase() = default;

void MapUpdateThreadBase::setController(ControllerBase* controller)
{
    // The order matters: onControllerSettingsChanged reads both the controller and m_pLCD, so both
    // must already be the new ones.
    MapHandlerUpdateThread::setController(controller);
    m_pLCD.store(pipsaLCDOf(controller));
    onControllerSettingsChanged(false);
}

void MapUpdateThreadBase::onThreadStarted()
{
    MapHandlerUpdateThread::onThreadStarted();
    m_bThreadStarted.store(true);
}

// ---------------------------------------------------------------------------------------------------
// Settings

void MapUpdateThreadBase::onControllerSettingsChanged(bool redraw)
{
    // Reads the device's values into the members that the settings screen shows. If the display or
    // the controller is missing, the values that depend on it stay as they were.
    Interfaces::LCDDisplay* lcd = m_pLCD.load();
    ControllerBase* controller = getController();
    {
        const tDataLock lock(getDisplayDataMutex());
        if (lcd != nullptr)
        {
            // Contrast arrives as a float and is stored as a percentage, while the backlight is
            // stored just as the display returns it.
            m_nContrast = pipsaPercent(lcd->getDisplayContrast(0));
            m_nBacklight = lcd->getDisplayBacklight(0);
        }
        if (controller != nullptr)
        {
            float sensitivity = 1.0f;
            // A controller that cannot supply the property counts as full sensitivity, shown as
            // 100.
            if (!controller->getFloatProperty(PropertyId::s_nPadSensitivity, sensitivity))
                sensitivity = 1.0f;
            m_nPadSensitivity = pipsaPercent(sensitivity);
        }
    }
    // Called after the inner block has released the data lock.
    MapHandlerUpdateThread::onControllerSettingsChanged(redraw);
}

void MapUpdateThreadBase::onUIntPropertyChanged(unsigned id, unsigned value)
{
    if (id != PropertyId::s_nDisplayBacklight)
        return;
    {
        const tDataLock lock(getDisplayDataMutex());
        // A value that is already stored, such as one set by incDisplayBacklight, causes no
        // further redraw.
        if (value == m_nBacklight)
            return;
        m_nBacklight = value;
    }
    // The qualified call skips this class's own override, which would read all settings from the
    // device again.
    MapHandlerUpdateThread::onControllerSettingsChanged(true);
}

void MapUpdateThreadBase::onFloatPropertyChanged(unsigned id, float value)
{
    {
        const tDataLock lock(getDisplayDataMutex());
        // Picks the member that belongs to the property; other ids end with nullptr and are
        // ignored.
        unsigned* member = id == PropertyId::s_nDisplayContrast  ? &m_nContrast
                           : id == PropertyId::s_nPadSensitivity ? &m_nPadSensitivity
                                                                 : nullptr;
        // The comparison is made in whole percent. A change from 0.5 to 0.501 gives 50 both times
        // and so needs no redraw.
        if (member == nullptr || *member == pipsaPercent(value))
            return;
        *member = pipsaPercent(value);
    }
    MapHandlerUpdateThread::onControllerSettingsChanged(true);
}

// Steps the contrast by delta percentage points. The new value is worked out and stored under the
// lock, and the local copy then serves the display, the report and the redraw, which all run
// without it.
void MapUpdateThreadBase::incDisplayContrast(int delta)
{
    unsigned contrast = 0;
    {
        const tDataLock lock(getDisplayDataMutex());
        contrast = pipsaStepped(m_nContrast, delta);
        // At either end of the range a further step changes nothing, so the device is not written
        // and the settings are not marked as changed.
        if (contrast == m_nContrast)
            return;
        m_nContrast = contrast;
        m_bSettingsChanged = true;
    }
    const float value = static_cast<float>(contrast) / 100.0f;
    if (Interfaces::LCDDisplay* lcd = m_pLCD.load())
        lcd->setDisplayContrast(0, value);
    reportFloatProperty(PropertyId::s_nDisplayContrast, value);
    invalidateDisplays(0);
}

void MapUpdateThreadBase::incDisplayBacklight(int delta)
{
    unsigned backlight = 0;
    {
        const tDataLock lock(getDisplayDataMutex());
        backlight = pipsaStepped(m_nBacklight, delta);
        if (backlight == m_nBacklight)
            return;
        m_nBacklight = backlight;
        m_bSettingsChanged = true;
    }
    // The backlight goes out as a whole number from 0 to 100, unlike the contrast, which is scaled
    // back to 0..1.
    if (Interfaces::LCDDisplay* lcd = m_pLCD.load())
        lcd->setDisplayBacklight(0, backlight);
    reportUIntProperty(PropertyId::s_nDisplayBacklight, backlight);
    invalidateDisplays(0);
}

void MapUpdateThreadBase::incPadSensitivity(int delta)
{
    unsigned sensitivity = 0;
    {
        const tDataLock lock(getDisplayDataMutex());
        sensitivity = pipsaStepped(m_nPadSensitivity, delta);
        if (sensitivity == m_nPadSensitivity)
            return;
        m_nPadSensitivity = sensitivity;
    }
    const float value = static_cast<float>(sensitivity) / 100.0f;
    ControllerBase* controller = getController();
    // The report, the changed flag and the redraw follow only once the controller has accepted the
    // value. The flag therefore needs a second, separate lock.
    if (controller == nullptr || !controller->setFloatProperty(PropertyId::s_nPadSensitivity, value))
        return;
    reportFloatProperty(PropertyId::s_nPadSensitivity, value);
    {
        const tDataLock lock(getDisplayDataMutex());
        m_bSettingsChanged = true;
    }
    invalidateDisplays(0);
}

// This and the following accessors take the display-data mutex, because the members are shared
// with the update thread. Callers get a copy that may be out of date as soon as the lock is
// released.
unsigned MapUpdateThreadBase::getContrast() const
{
    const tDataLock lock(getDisplayDataMutex());
    return m_nContrast;
}

unsigned MapUpdateThreadBase::getBacklight() const
{
    const tDataLock lock(getDisplayDataMutex());
    return m_nBacklight;
}

unsigned MapUpdateThreadBase::getPadSensitivity() const
{
    const tDataLock lock(getDisplayDataMutex());
    return m_nPadSensitivity;
}

// 0 stands for brightness, 1 for contrast and 2 for pad sensitivity; handleEncoder and
// drawSettings rely on the same order.
unsigned MapUpdateThreadBase::getSettingsIndex() const
{
    const tDataLock lock(getDisplayDataMutex());
    return m_nSettingsIndex;
}

// Stores the index without a range check. With an index above 2, drawSettings leaves out the
// bottom line and handleEncoder turns the pad sensitivity.
void MapUpdateThreadBase::setSettingsIndex(unsigned index)
{
    const tDataLock lock(getDisplayDataMutex());
    m_nSettingsIndex = index;
}

bool MapUpdateThreadBase::getTabBar() const
{
    const tDataLock lock(getDisplayDataMutex());
    return m_bTabBar;
}

void MapUpdateThreadBase::setTabBar(bool shown)
{
    const tDataLock lock(getDisplayDataMutex());
    m_bTabBar = shown;
}

bool MapUpdateThreadBase::getSecondPageSet() const
{
    const tDataLock lock(getDisplayDataMutex());
    return m_bSecondPageSet;
}

// Reads and clears the flag under one lock, so a change made by another thread in between cannot
// get lost. A second call returns false until a setting changes again.
bool MapUpdateThreadBase::takeSettingsModified()
{
    const tDataLock lock(getDisplayDataMutex());
    const bool changed = m_bSettingsChanged;
    m_bSettingsChanged = false;
    return changed;
}

// ---------------------------------------------------------------------------------------------------
// Navigation and display data

int MapUpdateThreadBase::handleScreenSwitch(unsigned position, bool down, int& out, const tSwitchRules& rules)
{
    const eScreen screen = getScreen();
    // Only the press counts. A release of these two falls through to the last return, and out is
    // written only on the instances and templates screens.
    if ((position == ePosEnter || position == ePosPush) && down)
    {
        switch (screen)
        {
        case eInstances:
        {
            {
                const tDataLock lock(getDisplayDataMutex());
                // The index is copied under the lock, which ends with this block, before any
                // redraw is requested.
                out = static_cast<int>(m_aInstanceList.m_nHighlighted);
            }
            invalidateDisplays(0);
            // A result of eActionRedraw skips the immediate update; with other results it is run
            // here.
            if (rules.nInstanceChosen != eActionRedraw)
                performPendingUpdates();
            return rules.nInstanceChosen;
        }
        case eTemplates:
        {
            {
                const tDataLock lock(getDisplayDataMutex());
                out = static_cast<int>(m_aTemplateList.m_nHighlighted);
            }
            invalidateDisplays(0);
            return eActionSelectTemplate;
        }
        case eSettings:
            return eActionUsed;
        default:
            return eActionNone;
        }
    }
    if (position >= 1 && position <= 3)
    {
        const bool mapping = screen == eMapping;
        {
            const tDataLock lock(getDisplayDataMutex());
            // The state becomes 1 only for a press on the mapping screen. Releases and presses
            // elsewhere reset it to 0, so a key cannot stay marked after a change of screen once
            // it is let go.
            m_aSoftButtonStates[position - 1] = mapping && down ? 1 : 0;
        }
        // Under this rule the key is reported as not handled, so the redraw has to be requested
        // here instead of through the return value.
        if (mapping && rules.bSoftKeysMidiOnMapping)
        {
            invalidateDisplays(0);
            return eActionNone;
        }
        return eActionRedraw;
    }
    if (position == ePosStepForward || position == ePosStepBack)
    {
        const bool forward = position == ePosStepForward;
        // On the settings screen the step keys move between the three settings and stop at both
        // ends. They do not go through handleEncoder, because there a turn changes the value of
        // the chosen setting.
        if (screen == eSettings && down)
        {
            bool moved = false;
            {
                const tDataLock lock(getDisplayDataMutex());
                if (forward && m_nSettingsIndex < 2)
                {
                    ++m_nSettingsIndex;
                    moved = true;
                }
                else if (!forward && m_nSettingsIndex > 0)
                {
                    --m_nSettingsIndex;
                    moved = true;
                }
            }
            // At either end nothing has moved, so no update is run.
            if (moved)
            {
                invalidateDisplays(0);
                performPendingUpdates();
            }
        }
        else if ((screen == eInstances || screen == eTemplates) && down)
            handleEncoder(0, forward ? 1 : -1);
        // Releases also arrive here and get the same result as presses.
        return screen == eMapping ? eActionNone : eActionRedraw;
    }
    if (position == ePosModifier)
    {
        // The tab bar is shown for as long as the modifier is held.
        setTabBar(down);
        return eActionRedraw;
    }
    return screen == eInstances ? eActionUsed : eActionNone;
}

bool MapUpdateThreadBase::handlePoti(unsigned, float)
{
    return false;
}

// Returns true if the current screen has used the turn. The encoder number is ignored, which is
// why the step keys can pass 0.
bool MapUpdateThreadBase::handleEncoder(unsigned, int delta)
{
    switch (getScreen())
    {
    case eInstances:
    {
        {
            const tDataLock lock(getDisplayDataMutex());
            m_aInstanceList.highlightInt(delta);
        }
        invalidateDisplays(0);
        // The instance list is updated at once, whereas the template list below only requests a
        // redraw.
        performPendingUpdates();
        return true;
    }
    case eTemplates:
    {
        {
            const tDataLock lock(getDisplayDataMutex());
            m_aTemplateList.highlightInt(delta);
        }
        invalidateDisplays(0);
        return true;
    }
    case eSettings:
        switch (getSettingsIndex())
        {
        // delta counts in percentage points, and the called methods clamp the result to 0..100.
        case 0:
            incDisplayBacklight(delta);
            break;
        case 1:
            incDisplayContrast(delta);
            break;
        default:
            incPadSensitivity(delta);
            break;
        }
        return true;
    default:
        return false;
    }
}

void MapUpdateThreadBase::mineMappingDisplayContent(ControllerMap* map)
{
    // Without a map the previous content stays in place.
    if (map == nullptr)
        return;
    const tDataLock lock(getDisplayDataMutex());
    // F1, F2 and F3 from left to right.
    for (unsigned k = 0; k < 3; ++k)
        m_aButtons[k].mineFrom(map->getAssignmentByID(makeControlId(ControlIdType::Switch, 23 - k)));
    m_aKnobs[0].mineFrom(map->getAssignmentByID(makeControlId(ControlIdType::Encoder, 0)));
    m_bSecondPageSet = map->getPagesOfTypeEnabled(1);
}

void MapUpdateThreadBase::minePadsDisplayContent(ControllerMap* map)
{
    if (map == nullptr)
        return;
    const tDataLock lock(getDisplayDataMutex());
    for (unsigned pad = 0; pad < kPads; ++pad)
    {
        const Assignment* trigger = map->getAssignmentByID(makeControlId(ControlIdType::PadHit, pad));
        const Assignment* pressure = map->getAssignmentByID(makeControlId(ControlIdType::PadPressure, pad));
        // An enabled hit assignment gives the label, and pressure is used only if the hit has none
        // that is enabled.
        const Assignment* shown = trigger != nullptr && trigger->isEnabled()     ? trigger
                                  : pressure != nullptr && pressure->isEnabled() ? pressure
                                                                                 : nullptr;
        std::string label;
        if (shown != nullptr)
            shown->getDisplayLabel(label, kMaxTextLength);
        // Copied even if no assignment was found, so that the empty label replaces an old one.
        copyText(m_aPadLabels[pad], label);
    }
}

// ---------------------------------------------------------------------------------------------------
// Drawing (on the update thread, the display-data mutex held)

void MapUpdateThreadBase::drawCropped(const UIA::Font& font, const GP::Rect& rect, const char* text,
                                      int width, std::uint32_t colour)
{
    if (text == nullptr || *text == '\0')
        return;
    // Cropping is measured with the same font that draws the text. The rectangles passed in may
    // reach past the picture's right edge, so width is what limits the text.
    const std::string cropped = s_stringCropper.cropString(text, font, width);
    font.renderText(getScreenPicture(), rect, cropped.c_str(), colour, UIA::Font::eAlignLeft);
}

void MapUpdateThreadBase::drawHeadline(eScreen screen)
{
    if (screen != eInstances && screen != eMapping && screen != eTemplates && screen != eSettings)
        return;
    UIA::Picture& picture = getScreenPicture();
    // Without the tab bar the top row is a black title. The mapping screen has none, since
    // drawControls puts the soft keys there.
    if (!m_bTabBar)
    {
        if (screen == eMapping)
            return;
        picture.fillArea(0, 0, kPipsaW, 11, s_nBlack);
        const char* word = screen == eInstances ? "INSTANCES" : screen == eTemplates ? "TEMPLATES" : "SETUP";
        renderTextExt(picture, getFont(s_nFontHeadline), {2, 1, 126, 12}, word, s_nWhite,
                      UIA::Font::eAlignLeft);
        return;
    }
    // The instances screen has no tab of its own, so nothing is drawn for it while the bar is
    // shown.
    if (screen == eInstances)
        return;
    picture.fillArea(0, 0, kPipsaW, 11, s_nWhite);
    static constexpr struct
    {
        const char* szLabel;
        eScreen eTab;
    } s_arrTabs[3] = {{"TEMPL.", eTemplates}, {"KNOB", eMapping}, {"SETUP", eSettings}};
    for (int i = 0; i < 3; ++i)
    {
        // Tabs are 42 pixels wide with a gap of one, so they start at 0, 43 and 86.
        const int x = 43 * i;
        const bool current = s_arrTabs[i].eTab == screen;
        renderRectEx(picture, {x, 0, x + 42, 11}, current ? std::uint32_t(fBoxFilled) : 0u, false);
        renderTextExt(picture, getFont(s_nFontRows), {x, 1, x + 42, 12}, s_arrTabs[i].szLabel,
                      current ? s_nWhite : s_nBlack, UIA::Font::eAlignCenter);
        // Done after the box so that the white pixels cut off its two upper corners. The lower
        // ones stay square, as the line below joins the tabs.
        renderCornerPixels(picture, {x, 0, x + 42, 11}, s_nWhite, false);
    }
    picture.drawLineH(1, 10, 126, s_nBlack);
}

void MapUpdateThreadBase::drawSoftKey(unsigned index, int x)
{
    UIA::Picture& picture = getScreenPicture();
    const Mapping::ButtonState& key = m_aButtons[index];
    // The fill follows the size of the level, so a negative level fills the key as well. The small
    // threshold treats values next to zero as off.
    const bool filled = std::fabs(key.m_fLevel) > 0.0001f;
    const GP::Rect box{x, 0, x + 42, 11};
    renderRectEx(picture, box, filled ? std::uint32_t(fBoxFilled) : 0u, false);
    renderTextExt(picture, getFont(s_nFontRows), {x, 1, x + 42, 12}, key.m_strLabel,
                  filled ? s_nWhite : s_nBlack, UIA::Font::eAlignCenter);
    renderCornerPixels(picture, box, s_nWhite, true);
}

void MapUpdateThreadBase::drawControls()
{
    UIA::Picture& picture = getScreenPicture();
    picture.clear(s_nWhite);
    // Tabs and soft keys share the top row, so only one of the two is drawn.
    if (m_bTabBar)
        drawHeadline(eMapping);
    else
        for (unsigned k = 0; k < 3; ++k)
            drawSoftKey(k, 43 * static_cast<int>(k));
    picture.fillArea(0, 12, kPipsaW, 11, s_nBlack);
    drawCropped(getFont(s_nFontHeadline), {3, 13, kPipsaW + 3, 24}, withoutDash(m_strTemplateTitle), kPipsaW,
                s_nWhite);
    drawCropped(getFont(s_nFontNames), {3, 25, kPipsaW + 3, 36}, withoutDash(m_strPageTitle), kPipsaW,
                s_nBlack);
    if (m_bSecondPageSet)
        drawCropped(getFont(s_nFontNames), {3, 38, kPipsaW + 3, 49}, withoutDash(m_strSecondPageTitle),
                    kPipsaW, s_nBlack);
    picture.drawLineH(0, kPipsaH - 11, kPipsaW, s_nBlack);
    const UIA::Font& rows = getFont(s_nFontRows);
    // The label is cropped to leave room at the right edge for the knob value, which is drawn
    // after it.
    drawCropped(rows, {2, 55, kPipsaW + 2, 65}, m_aKnobs[0].m_strLabel, kPipsaW - 24, s_nBlack);
    char value[16];
    std::snprintf(value, sizeof value, "%u", static_cast<unsigned>(m_aKnobs[0].m_nValue));
    renderTextExt(picture, rows, {kPipsaW - 32, 55, kPipsaW - 1, 65}, value, s_nBlack,
                  UIA::Font::eAlignRight);
}

void MapUpdateThreadBase::drawSettings()
{
    UIA::Picture& picture = getScreenPicture();
    picture.clear(s_nWhite);
    drawHeadline(eSettings);
    const UIA::Font& names = getFont(s_nFontNames);
    char line[64];
    // line is reused for several texts, which works because each is rendered before the next
    // snprintf overwrites it.
    std::snprintf(line, sizeof line, "FIRMWARE: v%u", static_cast<unsigned>(m_nFirmwareVersion));
    renderTextExt(picture, names, {3, 13, kPipsaW + 3, 22}, line, s_nBlack, UIA::Font::eAlignLeft);
    const std::string serial = std::string("SN.: ") + m_strSerialNumber;
    renderTextExt(picture, names, {3, 26, kPipsaW + 3, 35}, serial.c_str(), s_nBlack, UIA::Font::eAlignLeft);
    std::snprintf(line, sizeof line, "SERVICE: v%u.%u.%u", m_nServiceVersion >> 16,
                  (m_nServiceVersion >> 8) & 0xFFu, m_nServiceVersion & 0xFFu);
    renderTextExt(picture, names, {3, 39, kPipsaW + 3, 48}, line, s_nBlack, UIA::Font::eAlignLeft);
    picture.drawLineH(0, kPipsaH - 11, kPipsaW, s_nBlack);

    static constexpr const char* s_arrSettingNames[3] = {"BRIGHTNESS", "CONTRAST", "PAD SENSITIVITY"};
    // Must come before the arrays are indexed, because setSettingsIndex accepts any number.
    if (m_nSettingsIndex > 2)
        return;
    // The order has to match s_arrSettingNames and the cases in handleEncoder. Index 1 shows "2/3:
    // CONTRAST" with the contrast value on the right.
    const unsigned values[3] = {m_nBacklight, m_nContrast, m_nPadSensitivity};
    const UIA::Font& rows = getFont(s_nFontRows);
    std::snprintf(line, sizeof line, "%u/3: %s", m_nSettingsIndex + 1, s_arrSettingNames[m_nSettingsIndex]);
    renderTextExt(picture, rows, {2, kPipsaH - 9, kPipsaW - 24, kPipsaH + 1}, line, s_nBlack,
                  UIA::Font::eAlignLeft);
    std::snprintf(line, sizeof line, "%d", static_cast<int>(values[m_nSettingsIndex]));
    renderTextExt(picture, rows, {kPipsaW - 25, kPipsaH - 9, kPipsaW - 1, kPipsaH + 1}, line, s_nBlack,
                  UIA::Font::eAlignRight);
}

void MapUpdateThreadBase::drawMidiMonitor()
{
    UIA::Picture& picture = getScreenPicture();
    picture.clear(s_nWhite);
    renderTextExt(picture, getFont(s_nFontHeadline), {0, 0, kPipsaW, 12}, "MONITOR", s_nBlack,
                  UIA::Font::eAlignCenter);
    // Without a valid event only the title is shown, and the stored texts are not read.
    if (!m_bMonitorValid)
        return;
    const UIA::Font& rows = getFont(s_nFontRows);
    // For a pad this display shows just its title, without hit or pressure values.
    if (m_bMonitorIsPad)
    {
        renderTextExt(picture, rows, {0, 12, kPipsaW, 24}, m_strMonitorPadTitle, s_nBlack,
                      UIA::Font::eAlignCenter);
        return;
    }
    renderTextExt(picture, rows, {0, 12, kPipsaW, 24}, m_strMonitorTitle, s_nBlack, UIA::Font::eAlignCenter);
    std::string value;
    for (const tText& part : m_aMonitorFields.m_aTexts)
    {
        if (*part == '\0')
            continue;
        // The space is added only between parts that have text, so "A", "" and "B" give "A B" with
        // a single space.
        if (!value.empty())
            value += ' ';
        value += part;
    }
    renderTextExt(picture, rows, {0, 24, kPipsaW, 36}, value.c_str(), s_nBlack, UIA::Font::eAlignCenter);
}

void MapUpdateThreadBase::drawScreen(eScreen screen)
{
    // Made before the text lock, which making them takes.
    prepareFonts();
    {
        // Text is rendered on the family's shared library, which other units' threads use too.
        const tTextLock fonts;
        UIA::Picture& picture = getScreenPicture();
        switch (screen)
        {
        case eInstances:
            picture.clear(s_nWhite);
            drawHeadline(screen);
            // Passed by pointer because renderList writes the scroll position back to the list.
            renderList(picture, &m_aInstanceList);
            break;
        case eMapping:
            drawControls();
            break;
        case eTemplates:
            picture.clear(s_nWhite);
            drawHeadline(screen);
            renderList(picture, &m_aTemplateList);
            break;
        case eSettings:
            drawSettings();
            break;
        case eMidiMonitor:
            drawMidiMonitor();
            break;
        // Other screens leave the picture as it was last drawn.
        default:
            break;
        }
    }
    // The text lock has been released by now, so sending the picture does not block other units
    // that render text.
    if (Interfaces::LCDDisplay* lcd = m_pLCD.load())
        drawTo(*lcd, getFullRedraw());
    setFullRedraw(false);
}

} // namespace VX::HWL2::GrovellePipsa
