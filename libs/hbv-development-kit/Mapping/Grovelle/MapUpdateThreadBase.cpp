/*
 * Keeps the settings, labels and soft-button states that a two-display controller shows, and draws
 * them as a menu, list, mapping, pad, settings, information or monitor screen. The two mine
 * functions copy content out of a map, while property callbacks and knob turns change the cached
 * settings. drawScreen paints both pictures from this cached state and hands them to the LCD. The
 * display-data mutex guards the cache, since the update thread draws from what other calls change.
 * A knob-driven setting is stored under the mutex, then sent to the device, reported and redrawn
 * after its release.
 */
#include "vx/hwl2/Grovelle/MapUpdateThreadBase.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/Interfaces/LCDDisplay.h"
#include "vx/hwl2/PadPropertyIds.h"
#include "vx/hwl2/ProtocolTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace VX::HWL2::Grovelle
{

namespace
{

// Turns at or below this size do not switch the knob mode in the menu, so a zero or near-zero
// delta is not read as a direction.
constexpr float kSmallestTurn = 0.00001f;
constexpr std::uint32_t kFontMainIndex = 0;
constexpr std::uint32_t kFontInfoIndex = 1;
constexpr std::uint32_t kFontTitleIndex = 2;
constexpr std::uint32_t kFontHostIndex = 5;
// Horizontal distance between two soft-button columns. Column 3 starts at 198, so a 57-pixel frame
// there ends at 255.
constexpr int kSlot = 66;
constexpr unsigned kDisplayContrastRight = VX::GP::makeFourCC("DisD");

/// Soft-button results of the map handler's navigation.
enum eNavigation : int
{
    // handleSwitch returns these as a plain int, so renumbering them changes what its callers
    // receive.
    eNotConsumed = 0,
    eConsumed = 1,
    eSelectTemplate = 2,
    eSelectPage = 3,
    eRedrawNow = 6,
};

// Whole percent is the unit in which a setting change counts: 0.496 and 0.504 both give 50, while
// 0.506 gives 51. Results beyond the ends are clamped to 0 or 100.
int settingPercent(float value)
{
    return std::clamp(static_cast<int>(std::lround(value * 100.0f)), 0, 100);
}

// Converts a fraction to a device step. With a maximum of 127, 0.5 becomes 63.5 and rounds up to
// 64; with a maximum of 100 it is 50. The clamp keeps an overshooting fraction within the device's
// steps.
int backlightLevel(float value, unsigned maximum)
{
    return std::clamp(static_cast<int>(std::lround(value * static_cast<float>(maximum))), 0,
                      static_cast<int>(maximum));
}

// A missing controller counts as having no display, which leaves callers a single null case to
// test.
Interfaces::LCDDisplay* lcdOf(ControllerBase* controller)
{
    return controller != nullptr ? controller->getLCDDisplayInterface() : nullptr;
}

// This is a range test on the enum, so it relies on no unrelated type being numbered between
// eMackieButton and eMackieWheel. A missing assignment gives false.
bool sendsMackieControl(const Assignment* a)
{
    if (a == nullptr)
        return false;
    const unsigned type = a->getMidiType();
    return type >= IMidiAssignment::eMackieButton && type <= IMidiAssignment::eMackieWheel;
}

} // namespace

// The layout flag picks two numbers at construction: the value given to the drawer, 256 or 255,
// and the top backlight step, 100 or 127. The backlight fraction is converted with that step in
// both directions.
MapUpdateThreadBase::MapUpdateThreadBase(ControllerBase* controller, bool mk2Layout,
                                         const tControls& controls)
    : MapHandlerUpdateThread(controller, nullptr, nullptr), DisplayDrawer(mk2Layout ? 256 : 255),
      m_pLCD(lcdOf(controller)), m_nMaxBacklight(mk2Layout ? 100 : 127), m_bMK2Layout(mk2Layout),
      m_aControls(controls)
{
}

MapUpdateThreadBase::~MapUpdateThreadBase() = default;

// The base class gets the controller first because the refresh at the end reads it back through
// getController(). The LCD pointer also has to be replaced before the refresh, or the settings
// would be read from the previous display.
void MapUpdateThreadBase::setController(ControllerBase* controller)
{
    MapHandlerUpdateThread::setController(controller);
    m_pLCD.store(lcdOf(controller));
    onControllerSettingsChanged(false);
}

void MapUpdateThreadBase::onThreadStarted()
{
    MapHandlerUpdateThread::onThreadStarted();
    // Set after the base class has done its own start-up, so whoever reads true knows that part is
    // over.
    m_bThreadStarted.store(true);
}

// Reloads the cached settings from the device. Without an LCD the display values keep their last
// state, and the pad sensitivity changes only if the controller delivers that property. The base
// class is told after the lock scope has ended, so its reaction does not run under the lock taken
// here.
void MapUpdateThreadBase::onControllerSettingsChanged(bool notify)
{
    Interfaces::LCDDisplay* lcd = m_pLCD.load();
    ControllerBase* controller = getController();
    {
        const tDataLock lock(getDisplayDataMutex());
        if (lcd != nullptr)
        {
            for (unsigned d = 0; d < 2; ++d)
            {
                m_aInverted[d] = lcd->getDisplayInverted(d);
                m_aContrast[d] = lcd->getDisplayContrast(d);
            }
            // The device reports steps while the cache holds a fraction: step 64 of 127 is stored
            // as about 0.504, which backlightLevel turns back into 64.
            m_fBacklight =
                static_cast<float>(lcd->getDisplayBacklight(0)) / static_cast<float>(m_nMaxBacklight);
        }
        float sensitivity = 0.0f;
        if (controller != nullptr && controller->getFloatProperty(PropertyId::s_nPadSensitivity, sensitivity))
            m_fPadSensitivity = sensitivity;
    }
    MapHandlerUpdateThread::onControllerSettingsChanged(notify);
}

// Updates the cache from a property notification. An unrelated id or an unchanged backlight
// returns from inside the lock scope, so the base class is not notified.
void MapUpdateThreadBase::onUIntPropertyChanged(unsigned id, unsigned value)
{
    {
        const tDataLock lock(getDisplayDataMutex());
        // One property covers both displays, so both entries follow it.
        if (id == PropertyId::s_nDisplayInverted)
            m_aInverted[0] = m_aInverted[1] = value != 0;
        else if (id == PropertyId::s_nDisplayBacklight)
        {
            // Compared as steps, not as fractions. With a maximum of 100, a cached 0.503 already
            // is step 50, so an incoming 50 keeps the finer value and causes no further
            // notification.
            if (static_cast<int>(value) == backlightLevel(m_fBacklight, m_nMaxBacklight))
                return;
            m_fBacklight = static_cast<float>(value) / static_cast<float>(m_nMaxBacklight);
        }
        else
            return;
    }
    MapHandlerUpdateThread::onControllerSettingsChanged(true);
}

void MapUpdateThreadBase::onFloatPropertyChanged(unsigned id, float value)
{
    {
        const tDataLock lock(getDisplayDataMutex());
        // Picks the cached field by property id so that the three settings share one
        // compare-and-store path. The right display's contrast has an id of its own.
        float* member = id == PropertyId::s_nPadSensitivity    ? &m_fPadSensitivity
                        : id == PropertyId::s_nDisplayContrast ? &m_aContrast[0]
                        : id == kDisplayContrastRight          ? &m_aContrast[1]
                                                               : nullptr;
        // The null test for an unknown id has to come before the dereference. A difference that
        // does not change the whole percent is dropped: with 0.50 cached, an incoming 0.504 is not
        // stored.
        if (member == nullptr || settingPercent(*member) == settingPercent(value))
            return;
        *member = value;
    }
    MapHandlerUpdateThread::onControllerSettingsChanged(true);
}

// Moves the cached contrast by a knob delta and passes it on if the whole percent changed. The new
// value is copied out under the lock, so the device and report calls can run without holding it.
void MapUpdateThreadBase::incDisplayContrast(unsigned display, float delta)
{
    Interfaces::LCDDisplay* lcd = m_pLCD.load();
    float contrast = 0.0f;
    {
        const tDataLock lock(getDisplayDataMutex());
        float& member = m_aContrast[display == 0 ? 0 : 1];
        const int old = settingPercent(member);
        // Stored before the comparison so that small turns add up: from 0.500, a delta of 0.003
        // gives 0.503, still 50, and returns; the next one gives 0.506, which is 51 and goes out.
        // Storing after the comparison would swallow slow turns.
        member = std::clamp(member + delta, 0.0f, 1.0f);
        if (settingPercent(member) == old)
            return;
        contrast = member;
        m_bSettingsModified = true;
    }
    if (lcd != nullptr)
        lcd->setDisplayContrast(display, contrast);
    reportFloatProperty(display != 0 ? kDisplayContrastRight : PropertyId::s_nDisplayContrast, contrast);
    invalidateDisplays(0);
}

// Follows the same path as the contrast but counts in device steps, so the smallest change that is
// sent depends on the layout's maximum. The display number is ignored: there is one backlight
// value, and it goes to display 0.
void MapUpdateThreadBase::incDisplayBacklight(unsigned, float delta)
{
    Interfaces::LCDDisplay* lcd = m_pLCD.load();
    int newLevel = 0;
    {
        const tDataLock lock(getDisplayDataMutex());
        const int old = backlightLevel(m_fBacklight, m_nMaxBacklight);
        m_fBacklight = std::clamp(m_fBacklight + delta, 0.0f, 1.0f);
        // With a maximum of 127, 0.5 is step 64. Raised to 0.504 it is 64.008 and still 64, so
        // nothing is sent; at 0.509 it is 64.643 and becomes 65.
        newLevel = backlightLevel(m_fBacklight, m_nMaxBacklight);
        if (newLevel == old)
            return;
        m_bSettingsModified = true;
    }
    if (lcd != nullptr)
        lcd->setDisplayBacklight(0, static_cast<std::uint32_t>(newLevel));
    // Reported as a step, not as a fraction, which is the unit onUIntPropertyChanged expects for
    // the same property.
    reportUIntProperty(PropertyId::s_nDisplayBacklight, static_cast<unsigned>(newLevel));
    invalidateDisplays(0);
}

// Unlike the display settings, this value goes to the controller itself, which can refuse it. The
// cache is changed first, by the same add-up-then-compare scheme as the contrast.
void MapUpdateThreadBase::incPadSensitivity(float delta)
{
    float value = 0.0f;
    {
        const tDataLock lock(getDisplayDataMutex());
        const int old = settingPercent(m_fPadSensitivity);
        m_fPadSensitivity = std::clamp(m_fPadSensitivity + delta, 0.0f, 1.0f);
        if (settingPercent(m_fPadSensitivity) == old)
            return;
        value = m_fPadSensitivity;
    }
    ControllerBase* controller = getController();
    // The lock taken above has ended before this call. A missing controller or a refused value
    // stops here, ahead of the report, the modified flag and the redraw, which is why the flag
    // needs a second, short lock below.
    if (controller == nullptr || !controller->setFloatProperty(PropertyId::s_nPadSensitivity, value))
        return;
    reportFloatProperty(PropertyId::s_nPadSensitivity, value);
    {
        const tDataLock lock(getDisplayDataMutex());
        m_bSettingsModified = true;
    }
    invalidateDisplays(0);
}

float MapUpdateThreadBase::getBacklight() const
{
    const tDataLock lock(getDisplayDataMutex());
    return m_fBacklight;
}

float MapUpdateThreadBase::getContrast(unsigned display) const
{
    const tDataLock lock(getDisplayDataMutex());
    // Index 0 is the left display and any other number the right one, so a larger index cannot run
    // past the array.
    return m_aContrast[display == 0 ? 0 : 1];
}

float MapUpdateThreadBase::getPadSensitivity() const
{
    const tDataLock lock(getDisplayDataMutex());
    return m_fPadSensitivity;
}

bool MapUpdateThreadBase::getDisplayInverted(unsigned display) const
{
    const tDataLock lock(getDisplayDataMutex());
    return m_aInverted[display == 0 ? 0 : 1];
}

bool MapUpdateThreadBase::getSettingsModified() const
{
    const tDataLock lock(getDisplayDataMutex());
    return m_bSettingsModified;
}

// Reads and clears the flag in one lock hold. If a caller read it and cleared it in two steps, a
// change made in between would be lost.
bool MapUpdateThreadBase::takeSettingsModified()
{
    const tDataLock lock(getDisplayDataMutex());
    const bool modified = m_bSettingsModified;
    m_bSettingsModified = false;
    return modified;
}

bool MapUpdateThreadBase::getShowsHostLines() const
{
    const tDataLock lock(getDisplayDataMutex());
    return m_bHostLines;
}

bool MapUpdateThreadBase::getSeparatePadPages() const
{
    const tDataLock lock(getDisplayDataMutex());
    return m_bSeparatePadPages;
}

// The lock spans the base call as well, so drawing, which holds the same mutex, does not see the
// new page layout together with the old templates.
void MapUpdateThreadBase::attachData(eScreen screen, const std::vector<ControllerMap*>& templates,
                                     unsigned index)
{
    const tDataLock lock(getDisplayDataMutex());
    // The flag is the negation of the template's answer for page type 1. An index past the end or
    // a null entry leaves it as the previous template set it.
    if (index < templates.size() && templates[index] != nullptr)
        m_bSeparatePadPages = !templates[index]->getPagesOfTypeEnabled(1);
    MapHandlerUpdateThread::attachData(screen, templates, index);
}

// Handles a soft button for the current screen and returns an eNavigation value. Buttons count
// from 1 and stored states from 0, so button 5 is state 4, the index the drawing code passes to
// softButtonHeld. The result argument is written only when a list entry is selected and means
// nothing with other return values.
int MapUpdateThreadBase::handleSwitch(unsigned softButton, bool pressed, int& result)
{
    if (softButton < 1 || softButton > kSoftButtons)
        return eNotConsumed;
    const unsigned held = softButton - 1;
    const eScreen screen = getScreen();
    const tDataLock lock(getDisplayDataMutex());
    switch (screen)
    {
    // The held state is noted for drawing, but the event is not consumed, which leaves it
    // available to the caller.
    case eMapping:
        m_aSoftButtonStates[held] = pressed ? 1 : 0;
        invalidateDisplays(0);
        return eNotConsumed;
    case eInstances:
    case eTemplates:
    case ePages:
    {
        List* list = getListOfScreen(screen);
        // Buttons 5 and 6 move the highlight by -1 and +1, on the press alone. The release still
        // asks for a redraw because the button's held look has to end.
        if (softButton == 5 || softButton == 6)
        {
            m_aSoftButtonStates[held] = pressed ? 1 : 0;
            if (pressed && list != nullptr)
                list->highlightInt(softButton == 5 ? -1 : 1);
            return eRedrawNow;
        }
        // Other buttons are swallowed without recording a state. In the instance list that
        // includes button 8, so no selection comes from it there.
        if (softButton != 8 || screen == eInstances)
            return eConsumed;
        m_aSoftButtonStates[held] = pressed ? 1 : 0;
        invalidateDisplays(0);
        if (!pressed)
            return eConsumed;
        // Selection happens on the press; a release has already returned after clearing the held
        // state. A missing list reports entry 0.
        result = list != nullptr ? static_cast<int>(list->m_nHighlighted) : 0;
        return screen == eTemplates ? eSelectTemplate : eSelectPage;
    }
    case eSettings:
        return eConsumed;
    default:
        return eNotConsumed;
    }
}

// Knobs count from 1. True means the screen has used up the turn, even if that knob does nothing
// there; false leaves the turn to the caller.
bool MapUpdateThreadBase::handlePoti(unsigned knob, float delta)
{
    switch (getScreen())
    {
    case eMenu:
        // Knob 5 switches the mode that drawMenu shows in the first column of the right display. A
        // positive turn selects bars and a negative one values, whatever its size.
        if (knob == 5 && std::fabs(delta) > kSmallestTurn)
        {
            setKnobMode(delta > 0.0f);
            invalidateDisplays(0);
        }
        return true;
    case eInstances:
    case eTemplates:
    case ePages:
        // The four knobs of the right display all scroll. The lock is needed because scrolling
        // changes list state that drawing reads.
        if (knob >= 5 && knob <= 8)
        {
            const tDataLock lock(getDisplayDataMutex());
            scrollList(delta);
        }
        return true;
    case eMapping:
        // Redrawn although the turn is not consumed, since the value shown for the knob can change
        // with it.
        invalidateDisplays(0);
        return false;
    case eSettings:
        // Knobs 1 to 4 follow the column order of drawSettings. Subtracting 2 maps knob 2 to
        // display 0 and knob 3 to display 1.
        if (knob == 1)
            incDisplayBacklight(0, delta);
        else if (knob == 2 || knob == 3)
            incDisplayContrast(knob - 2, delta);
        else if (knob == 4)
            incPadSensitivity(delta);
        return true;
    default:
        return false;
    }
}

// Copies what the mapping screen needs in one lock hold, so drawMapping works from a consistent
// set without touching the map. A null map leaves the previous content standing.
void MapUpdateThreadBase::mineMappingDisplayContent(ControllerMap* map)
{
    if (map == nullptr)
        return;
    const tDataLock lock(getDisplayDataMutex());
    bool mackie = false;
    for (std::size_t i = 0; i < kMappingControls; ++i)
    {
        const Assignment* button = map->getAssignmentByID(m_aControls.aSoftButtons[i]);
        const Assignment* knob = map->getAssignmentByID(m_aControls.aKnobs[i]);
        m_aButtons[i].mineFrom(button);
        m_aKnobs[i].mineFrom(knob);
        // A single Mackie Control assignment among these buttons and knobs is enough to switch the
        // whole screen to the host's text lines.
        mackie = mackie || sendsMackieControl(button) || sendsMackieControl(knob);
    }
    m_bHostLines = mackie;
    // Old host lines stay in memory on this path; the flag stored above keeps drawMapping from
    // showing them.
    if (!mackie)
        return;
    for (unsigned long line = 0; line < 2; ++line)
    {
        char left[29] = {};
        char right[28] = {};
        // Each host line is split into a part per display and stored by line first and display
        // second, the order in which drawMapping reads it.
        map->getMCUDisplay().copyAndSplitTextLineToDisplayBuffers(line, left, right);
        copyText(m_aHostLines[line][0], left);
        copyText(m_aHostLines[line][1], right);
    }
}

void MapUpdateThreadBase::minePadsDisplayContent(ControllerMap* map)
{
    if (map == nullptr)
        return;
    const tDataLock lock(getDisplayDataMutex());
    for (unsigned cell = 0; cell < kPads; ++cell)
    {
        const Assignment* a = map->getAssignmentByID(makeControlId(ControlIdType::PadHit, cell));
        std::string label;
        // A pad without an assignment, or with a disabled one, keeps an empty label, which
        // drawPads shows as "Off".
        if (a != nullptr && a->isEnabled())
            a->getDisplayLabel(label, kMaxTextLength);
        copyText(m_aPadLabels[cell], label);
    }
}

// ---------------------------------------------------------------------------------------------------
// Drawing (on the update thread, the display-data mutex held)

void MapUpdateThreadBase::drawTitle(UIA::Picture& picture, const char* title)
{
    renderSingleTextLine(picture, getFont(kFontTitleIndex), {1, 1, 59, 10}, title, UIA::Font::eAlignCenter,
                         {0, 1}, fBoxFilled);
}

void MapUpdateThreadBase::drawRules(UIA::Picture& picture, std::initializer_list<int> rows)
{
    for (int y : rows)
        renderDottedLineH(picture, {8, y}, 240, false);
}

void MapUpdateThreadBase::drawTemplateBox(UIA::Picture& picture, std::uint32_t flags)
{
    renderSolidInfoBoxEx(picture, getFont(kFontInfoIndex), 64, {8, 17, 247, 39}, "TEMPLATE:", "",
                         m_strTemplateNumber, "", m_strTemplateTitle, "", flags);
}

// Uses rows 40 to 62, or with band set rows 17 to 39. The upper rows are also those of
// drawTemplateBox, so with band set the two boxes must go to different displays.
void MapUpdateThreadBase::drawPageBox(UIA::Picture& picture, const char* label, std::uint32_t flags,
                                      bool band)
{
    const GP::Rect box = band ? GP::Rect{8, 17, 247, 39} : GP::Rect{8, 40, 247, 62};
    // Separate pad pages give the box two entries with fixed names, and the caller's label is then
    // ignored.
    if (m_bSeparatePadPages)
        renderSolidInfoBoxEx(picture, getFont(kFontInfoIndex), 64, box,
                             "KNOB PAGE:", "PAD PAGE:", m_strPageNumber, m_strSecondPageLetter,
                             m_strPageTitle, m_strSecondPageTitle, flags);
    else
        renderSolidInfoBoxEx(picture, getFont(kFontInfoIndex), 64, box, label, "", m_strPageNumber, "",
                             m_strPageTitle, "", flags);
}

void MapUpdateThreadBase::drawMenu()
{
    UIA::Picture& left = getCurrentPicture(0);
    UIA::Picture& right = getCurrentPicture(1);
    drawTitle(left, "Display");
    drawTemplateBox(left, 0);
    renderTextExt(left, getFont(kFontInfoIndex), {7, 41, 246, 52}, "Press Arrow Keys to switch templates",
                  s_nBlack, UIA::Font::eAlignCenter);
    // State numbers run on across the displays: slots 2 and 3 here use states 2 and 3, and the
    // right display's slots 0 to 3 use states 4 to 7.
    renderTextBox(left, 2, softButtonHeld(2) ? eBoxFilled : eBoxOutline, "MONITOR", 0.0f, nullptr);
    renderTextBox(left, 3, softButtonHeld(3) ? eBoxFilled : eBoxOutline, "SETTINGS", 0.0f, nullptr);
    drawRules(left, {16, 39});
    const char* labels[] = {"KNOBS", "PADS", "PAGE", "TEMPLATE"};
    for (unsigned slot = 0; slot < 4; ++slot)
        renderTextBox(right, slot, softButtonHeld(4 + slot) ? eBoxFilled : eBoxOutline, labels[slot], 0.0f,
                      nullptr);
    renderTextExt(right, getFont(kFontTitleIndex), {1, 44, 56, 54}, "Show", s_nBlack,
                  UIA::Font::eAlignCenter);
    renderTextExt(right, getFont(kFontMainIndex), {1, 52, 56, 64}, getKnobMode() ? "Bars" : "Values",
                  s_nBlack, UIA::Font::eAlignCenter);
    right.drawLineH(0, 43, static_cast<int>(getDisplayWidth()), s_nBlack);
}

// Shared by the three list screens. The left display gives the context and highlights the box
// whose entry is being chosen; the instance list has neither a template box nor a page box.
void MapUpdateThreadBase::drawListScreen(eScreen screen)
{
    UIA::Picture& left = getCurrentPicture(0);
    UIA::Picture& right = getCurrentPicture(1);
    if (screen == eInstances)
        drawTitle(left, "Instance");
    else
    {
        drawTitle(left, screen == eTemplates ? "Template" : "Pages");
        drawTemplateBox(left, screen == eTemplates ? std::uint32_t(fBoxHighlighted) : 0u);
        drawPageBox(left, "KNOB PAGE:", screen == ePages ? std::uint32_t(fBoxHighlighted) : 0u);
        drawRules(left, {16, 39, 62});
    }
    // States 4, 5 and 7 are the buttons handleSwitch knows as 5, 6 and 8: back, forward and
    // select.
    renderListNavigationBar(right, softButtonHeld(4), softButtonHeld(5), softButtonHeld(7));
    renderList(right, getListOfScreen(screen));
}

// Draws a button at the top and a knob at the bottom of each column, four columns to a display,
// then fills the middle with host text or with the template and page boxes.
void MapUpdateThreadBase::drawMapping()
{
    const UIA::Font& small = getFont(kFontTitleIndex);
    const UIA::Font& main = getFont(kFontMainIndex);
    for (unsigned i = 0; i < kMappingControls; ++i)
    {
        UIA::Picture& picture = getCurrentPicture(i < 4 ? 0 : 1);
        // Control 5, counted from 0, becomes slot 1 of the right display, so its column starts at
        // 66.
        const unsigned slot = i % 4;
        const int x0 = kSlot * static_cast<int>(slot);
        const Mapping::ButtonState& button = m_aButtons[i];
        const bool held = softButtonHeld(i);
        // A disabled button gets a dotted frame that looks the same whether or not it is held.
        if ((button.m_nFlags & Mapping::eFlagEnabled) == 0)
        {
            renderRectEx(picture, {x0, 2, x0 + 57, 13}, fBoxDotted, false);
            renderTextExt(picture, main, {x0 + 1, 3, x0 + 56, 13}, button.m_strLabel, s_nBlack,
                          UIA::Font::eAlignCenter);
        }
        else if ((button.m_nFlags & Mapping::eFlagIncrement) != 0)
        {
            char value[16];
            std::snprintf(value, sizeof value, "%3d", static_cast<int>(button.m_nValue));
            renderTextBox(picture, slot, held ? eBoxFilledValue : eBoxOutlineValue, button.m_strLabel, 0.0f,
                          value);
        }
        else
            renderTextBox(picture, slot, held ? eBoxFilled : eBoxOutline, button.m_strLabel, 0.0f, nullptr);

        const Mapping::KnobState& knob = m_aKnobs[i];
        // A knob with flag 0x80 shows a number even when bars are chosen in the menu.
        const bool bars = getKnobMode() && (knob.m_nFlags & 0x80u) == 0;
        renderTextExt(picture, small, {x0 + 1, 44, x0 + 56, 54}, knob.m_strLabel, s_nBlack,
                      UIA::Font::eAlignCenter);
        // The name has been drawn by now, so a disabled knob shows its name without a bar or
        // number.
        if ((knob.m_nFlags & Mapping::eFlagEnabled) == 0)
            continue;
        char value[32];
        const bool centred = (knob.m_nFlags & (Mapping::eFlagBipolar | Mapping::eFlagPitchBend)) != 0;
        // Bipolar and pitch-bend knobs get a centred bar, others a plain one. A 14-bit MCU knob
        // skips this branch and gets the plain bar below even if it is also marked bipolar.
        if (bars && (knob.m_nFlags & Mapping::eFlagMcu14Bit) == 0)
        {
            renderTextBox(picture, slot, centred ? eBoxKnobCentredBar : eBoxKnobBar, knob.m_strLabel,
                          knob.m_fLevel, nullptr);
            continue;
        }
        if (bars)
        {
            renderTextBox(picture, slot, eBoxKnobBar, knob.m_strLabel, knob.m_fLevel, nullptr);
            continue;
        }
        // Pitch bend stretches the level to -1..1: level 0.5 prints 0.00 and 0.75 prints 0.50. It
        // is tested first so that it wins over the 14-bit flag, which prints the level as it is.
        // Remaining knobs print whole numbers, bipolar ones relative to their centre: value 100
        // with centre 64 gives 36.
        if ((knob.m_nFlags & Mapping::eFlagPitchBend) != 0)
            std::snprintf(value, sizeof value, "%1.2f", std::clamp(2.0f * knob.m_fLevel - 1.0f, -1.0f, 1.0f));
        else if ((knob.m_nFlags & Mapping::eFlagMcu14Bit) != 0)
            std::snprintf(value, sizeof value, "%1.2f", knob.m_fLevel);
        else
            std::snprintf(value, sizeof value, "%d",
                          static_cast<int>(centred ? knob.m_nValue - knob.m_nCentre : knob.m_nValue));
        renderTextExt(picture, main, {x0 + 1, 52, x0 + 56, 64}, value, s_nBlack, UIA::Font::eAlignCenter);
    }
    for (unsigned d = 0; d < 2; ++d)
        getCurrentPicture(d).drawLineH(0, 43, static_cast<int>(getDisplayWidth()), s_nBlack);
    // Host text occupies the same rows as the template and page boxes, so the function returns
    // once it is drawn.
    if (m_bHostLines)
    {
        const UIA::Font& host = getFont(kFontHostIndex);
        for (unsigned d = 0; d < 2; ++d)
        {
            renderTextExt(getCurrentPicture(d), host, {1, 17, 255, 28}, m_aHostLines[0][d], s_nBlack,
                          UIA::Font::eAlignLeft);
            renderTextExt(getCurrentPicture(d), host, {1, 29, 255, 40}, m_aHostLines[1][d], s_nBlack,
                          UIA::Font::eAlignLeft);
        }
        return;
    }
    drawRules(getCurrentPicture(0), {16, 39});
    drawRules(getCurrentPicture(1), {16, 39});
    drawTemplateBox(getCurrentPicture(0), 0);
    // The right display's knob names start right below the rule at 39: the page box takes the band
    // opposite the template box.
    drawPageBox(getCurrentPicture(1), "PAGE:", 0, true);
}

void MapUpdateThreadBase::drawPads()
{
    UIA::Picture& left = getCurrentPicture(0);
    drawTitle(left, "Pads");
    drawTemplateBox(left, 0);
    drawPageBox(left, "KNOB PAGE:", m_bSeparatePadPages ? 0x200u : 0u);
    drawRules(left, {16, 39, 62});
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            // Labels are stored row by row: column 1 of row 2 is label 9, the cell number
            // minePadsDisplayContent used.
            const char* label = m_aPadLabels[column + 4 * row];
            renderPadsMatrix(getCurrentPicture(1), column, row, *label != '\0' ? label : "Off");
        }
}

// The two pictures may be the same one, as in drawSettings, as long as the two rectangles do not
// overlap.
void MapUpdateThreadBase::drawVersionBoxes(UIA::Picture& left, const GP::Rect& firmware, UIA::Picture& right,
                                           const GP::Rect& service, std::uint32_t font)
{
    char version[32];
    std::snprintf(version, sizeof version, "v%u", static_cast<unsigned>(m_nFirmwareVersion));
    renderSolidInfoBox(left, getFont(font), 64, firmware, "FIRMWARE:", "SERIAL.NO.:", version,
                       m_strSerialNumber, 0);
    // The buffer is reused, so the firmware box has to be drawn before this point. The service
    // version is packed one part per byte: 0x00010203 prints as v1.2.3, and the top byte is
    // ignored.
    std::snprintf(version, sizeof version, "v%u.%u.%u", (m_nServiceVersion >> 16) & 0xFFu,
                  (m_nServiceVersion >> 8) & 0xFFu, m_nServiceVersion & 0xFFu);
    // Held in a named string because its characters are passed on by pointer and must outlive the
    // call. The MK2 layout leaves both the driver label and its text empty.
    const std::string driver = m_bMK2Layout ? std::string() : std::string("v") + m_strDriverVersion;
    renderSolidInfoBox(right, getFont(font), 64, service, "SERVICE:", m_bMK2Layout ? "" : "DRIVER:", version,
                       driver.c_str(), 0);
}

void MapUpdateThreadBase::drawSettings()
{
    UIA::Picture& left = getCurrentPicture(0);
    drawTitle(left, "Settings");
    // The order must match handlePoti, where knob 1 changes the first entry. Fields are read
    // directly instead of through the locking getters because the mutex is already held while
    // drawing. The x positions repeat drawMapping's 66-pixel pitch, shifted by one.
    const struct
    {
        int nX;
        const char* szLabel;
        float fValue;
    } columns[] = {{1, "BRIGHT.", m_fBacklight},
                   {67, "CNTR.L", m_aContrast[0]},
                   {133, "CNTR.R", m_aContrast[1]},
                   {199, "PADSENS", m_fPadSensitivity}};
    for (const auto& column : columns)
    {
        char value[16];
        // Rounds the same way as settingPercent, so a contrast change that gets reported also
        // changes the number on the screen.
        std::snprintf(value, sizeof value, "%d", static_cast<int>(std::lround(column.fValue * 100.0f)));
        renderTextExt(left, getFont(kFontTitleIndex), {column.nX, 44, column.nX + 55, 54}, column.szLabel,
                      s_nBlack, UIA::Font::eAlignCenter);
        renderTextExt(left, getFont(kFontMainIndex), {column.nX, 52, column.nX + 55, 64}, value, s_nBlack,
                      UIA::Font::eAlignCenter);
    }
    left.drawLineH(0, 43, static_cast<int>(getDisplayWidth()), s_nBlack);
    UIA::Picture& right = getCurrentPicture(1);
    drawRules(right, {16, 39, 62});
    // Passing the right picture twice stacks both boxes on one display, whereas drawInformation
    // gives each its own.
    drawVersionBoxes(right, {8, 17, 247, 39}, right, {8, 40, 247, 62}, kFontInfoIndex);
}

void MapUpdateThreadBase::drawInformation()
{
    UIA::Picture& left = getCurrentPicture(0);
    UIA::Picture& right = getCurrentPicture(1);
    renderTextExt(left, getFont(kFontMainIndex), {-1, 0, 253, 14}, "HARDWARE INFO", s_nBlack,
                  UIA::Font::eAlignCenter);
    renderTextExt(right, getFont(kFontMainIndex), {-1, 0, 253, 14}, "SOFTWARE INFO", s_nBlack,
                  UIA::Font::eAlignCenter);
    drawVersionBoxes(left, {16, 25, 256, 55}, right, {16, 25, 256, 55}, kFontMainIndex);
}

// The left display repeats the template and page. The right one has three forms, for no control, a
// pad or another control, and each draws its own closing rule under its last text row.
void MapUpdateThreadBase::drawMonitor()
{
    UIA::Picture& left = getCurrentPicture(0);
    UIA::Picture& right = getCurrentPicture(1);
    drawTitle(left, "Monitor");
    drawRules(left, {16, 39, 62});
    drawTemplateBox(left, 0);
    drawPageBox(left, "PAGE:", 0);
    drawRules(right, {16});
    const UIA::Font& font = getFont(kFontInfoIndex);
    const GP::Rect band{8, 17, 247, 28};
    right.setAreaColor(band, s_nWhite);
    if (!m_bMonitorValid)
    {
        renderDualTextLine(right, font, band, "CONTROL:", "none", 64, UIA::Font::eAlignLeft,
                           UIA::Font::eAlignLeft, {0, 0}, 0);
        drawRules(right, {40});
        return;
    }
    const char* title = m_bMonitorIsPad ? m_strMonitorPadTitle : m_strMonitorTitle;
    // An empty title leaves out the whole row, including its "CONTROL:" label.
    if (*title != '\0')
        renderDualTextLine(right, font, band, "CONTROL:", title, 64, UIA::Font::eAlignLeft,
                           UIA::Font::eAlignLeft, {0, 0}, 0);
    // A pad has two messages to show, hit and pressure, so it takes one row more than other
    // controls and its rule moves down from 40 to 52.
    if (m_bMonitorIsPad)
    {
        const tMonitorFields& hit = m_aMonitorPadHitFields;
        const tMonitorFields& press = m_aMonitorPadPressureFields;
        renderMidiString(right, font, {8, 29, 247, 40}, 64, "hit:", hit.m_aTexts[0], hit.m_aTexts[1],
                         hit.m_aTexts[2], hit.m_aTexts[3]);
        renderMidiString(right, font, {8, 41, 247, 52}, 64, "press:", press.m_aTexts[0], press.m_aTexts[1],
                         press.m_aTexts[2], press.m_aTexts[3]);
        drawRules(right, {52});
        return;
    }
    const tMonitorFields& event = m_aMonitorFields;
    renderMidiString(right, font, {8, 29, 247, 40}, 64, "event:", event.m_aTexts[0], event.m_aTexts[1],
                     event.m_aTexts[2], event.m_aTexts[3]);
    drawRules(right, {40});
}

// Both pictures are wiped before the dispatch, so the draw functions start from white and need not
// erase the previous screen. A screen without a case is sent blank.
void MapUpdateThreadBase::drawScreen(eScreen screen)
{
    // Made before the text lock, which making them takes.
    prepareFonts();
    {
        // Text is rendered on the family's shared library, which other units' threads use too.
        const tTextLock fonts;
        getCurrentPicture(0).clear(s_nWhite);
        getCurrentPicture(1).clear(s_nWhite);
        switch (screen)
        {
        case eMenu:
            drawMenu();
            break;
        case eInstances:
        case eTemplates:
        case ePages:
            drawListScreen(screen);
            break;
        case eInfo:
            drawInformation();
            break;
        case eMapping:
            drawMapping();
            break;
        case ePads:
            drawPads();
            break;
        case eSettings:
            drawSettings();
            break;
        case eMidiMonitor:
            drawMonitor();
            break;
        default:
            break;
        }
    }
    // The text lock has ended here, so the transfer does not hold up text rendering in other
    // units. The full-redraw request is cleared only after it has been read for this transfer.
    drawTo(m_pLCD.load(), getFullRedraw());
    setFullRedraw(false);
}

} // namespace VX::HWL2::Grovelle
