/*
 * Holds the display state of the device, changes it in answer to switches, knobs and the wheel,
 * and draws the screen that is current. Handlers take the display data mutex, update fields such
 * as the menu cursor, the focused knob or the view, and call redraw; drawScreen picks the drawing
 * method, which fills the shared picture, and then sends that picture to the display. handleSwitch
 * reports to its caller through action codes, and mineMappingDisplayContent copies labels and
 * values from the map ahead of drawing. The display pointer may be null and is loaded afresh for
 * each use.
 */
#include "vx/hubvane/brannik/MapUpdateThread.h"

#include "vx/gp/FourCC.h"
#include "vx/gp/StringCropper.h"
#include "vx/hubvane/brannik/PictureFont.h"
#include "vx/hubvane/maps/BrannikMap.h"
#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/Interfaces/LCDDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace VX::HWL2::BRANNIK
{

namespace
{

constexpr std::uint32_t s_nBrannikTouchSensitivity = GP::makeFourCC("KNTS");
constexpr std::uint32_t s_nBrannikWhite = DisplayDrawer::s_TextColor;
constexpr std::uint32_t s_nBrannikDark = DisplayDrawer::s_nBlack;
// Top of the display's backlight scale; the class itself keeps the backlight as a fraction from 0
// to 1.
constexpr int s_nBrannikMaxBacklight = 63;
// First and last id of the eight touch switches. The id minus the first one indexes
// m_aKnobTouched, so the range must not outgrow that array.
constexpr unsigned s_nBrannikFirstTouch = 24;
constexpr unsigned s_nBrannikLastTouch = 31;
// In pixels: the width of one of the four columns on the mapping screens.
constexpr int s_nBrannikShrinkWidth = 32;
constexpr std::uint32_t s_nAlignLeft = PictureFont::eAlignLeft;
constexpr std::uint32_t s_nAlignRight = PictureFont::eAlignRight;
constexpr std::uint32_t s_nAlignCentre = 0;

/// Action codes of `handleSwitch`, as the map handler reads them.
enum eBrannikAction : int
{
    eBrannikNotConsumed = 0,
    eBrannikConsumed = 1,
    eBrannikSelectTemplate = 2,
    eBrannikSelectPage = 3,
    eBrannikHighlightTemplate = 4,
    eBrannikHighlightPage = 5,
    eBrannikRedraw = 6,
};

Interfaces::LCDDisplay* brannikDisplayOf(ControllerBase* controller)
{
    return controller != nullptr ? controller->getLCDDisplayInterface() : nullptr;
}

bool sendsMackie(const Assignment* a)
{
    if (a == nullptr)
        return false;
    // A range test, which relies on the Mackie types standing next to each other in the enum, from
    // button to wheel.
    const unsigned type = a->getMidiType();
    return type >= IMidiAssignment::eMackieButton && type <= IMidiAssignment::eMackieWheel;
}

/// The menu cell of a screen, or -1: the screens the menu opens.
int menuCellOf(MapHandlerUpdateThread::eScreen screen)
{
    // The counterpart of brannikScreenOfCell in the map handler. If the two disagree, the menu
    // marks a different cell from the one that opens the screen.
    switch (screen)
    {
    case MapHandlerUpdateThread::ePages:
        return 0;
    case MapHandlerUpdateThread::eMapping:
        return 1;
    case MapUpdateThread::eSetup:
        return 6;
    case MapUpdateThread::eOptions:
        return 7;
    default:
        return -1;
    }
}

std::string formatValue(float value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", double(value));
    return buffer;
}

/// The byte offset where the first `count` code points of UTF-8 text end.
int byteOffsetOfChar(const char* text, int count)
{
    // Counts only bytes that start a character; continuation bytes have the form 10xxxxxx and are
    // passed over. For "aéb" and a count of 2, the loop counts "a" at 0 and "é" at 1, skips its
    // second byte, and returns 3, where "b" starts. A count beyond the text gives its full length.
    int offset = 0;
    for (int seen = 0; text[offset] != '\0'; ++offset)
    {
        if ((static_cast<unsigned char>(text[offset]) & 0xC0) != 0x80 && seen++ == count)
            return offset;
    }
    return offset;
}

} // namespace

// Indexed by m_nView, so the order must match the view constants that drawScreen tests.
const char* const MapUpdateThread::pMappingModeNames[s_nViewCount] = {"All", "Potis", "Single"};
// Indexed by menu cell, four to a row. The empty names belong to cells 2 to 5, which open no
// screen.
const char* const MapUpdateThread::s_pMenuNames[8] = {"PAGE", "CTL", "", "", "", "", "SET", "OPTN"};

MapUpdateThread::MapUpdateThread(ControllerBase* controller)
    : MapHandlerUpdateThread(controller, nullptr, nullptr), m_pDisplay(brannikDisplayOf(controller))
{
    // Four rows are what fits under the heading of a list.
    m_aTemplateList.m_nVisibleRows = 4;
    m_aPageList.m_nVisibleRows = 4;
    m_aInstanceList.m_nVisibleRows = 4;
}

MapUpdateThread::~MapUpdateThread() = default;

void MapUpdateThread::setController(ControllerBase* controller)
{
    MapHandlerUpdateThread::setController(controller);
    // Keeps the display in step with the controller; otherwise drawing would go on using the
    // display of the previous one. No controller means no display.
    m_pDisplay.store(brannikDisplayOf(controller));
}

// ---------------------------------------------------------------------------------------------------
// Settings

void MapUpdateThread::onControllerSettingsChanged(bool changed)
{
    if (Interfaces::LCDDisplay* display = m_pDisplay.load())
    {
        // The values are fetched into locals first, so the mutex is held only for the short copy
        // and not during the calls to the device.
        const bool inverted = display->getDisplayInverted(0);
        const float contrast = display->getDisplayContrast(0);
        const float backlight = float(display->getDisplayBacklight(0)) / float(s_nBrannikMaxBacklight);
        float sensitivity = 0.0f;
        ControllerBase* controller = getController();
        const bool hasSensitivity =
            controller != nullptr && controller->getFloatProperty(s_nBrannikTouchSensitivity, sensitivity);
        const tDataLock lock(getDisplayDataMutex());
        m_bInverted = inverted;
        m_fContrast = contrast;
        m_fBacklight = std::clamp(backlight, 0.0f, 1.0f);
        // When the property cannot be read, the last known sensitivity stays in place instead of
        // dropping to 0.
        if (hasSensitivity)
            m_fTouchSensitivity = sensitivity;
    }
    MapHandlerUpdateThread::onControllerSettingsChanged(changed);
}

float MapUpdateThread::getContrast() const
{
    // Locked even for a single value, as in the getters that follow, because the handlers write
    // these fields with the mutex held.
    const tDataLock lock(getDisplayDataMutex());
    return m_fContrast;
}

float MapUpdateThread::getBacklight() const
{
    const tDataLock lock(getDisplayDataMutex());
    return m_fBacklight;
}

float MapUpdateThread::getTouchSensitivity() const
{
    const tDataLock lock(getDisplayDataMutex());
    return m_fTouchSensitivity;
}

unsigned MapUpdateThread::getView() const
{
    const tDataLock lock(getDisplayDataMutex());
    return m_nView;
}

unsigned MapUpdateThread::getMenuCursor() const
{
    // The map handler reads this when "Enter" is pressed in the menu, to find the screen to open.
    const tDataLock lock(getDisplayDataMutex());
    return m_nMenuCursor;
}

unsigned MapUpdateThread::getFocusedKnob() const
{
    const tDataLock lock(getDisplayDataMutex());
    return m_nFocusedKnob;
}

unsigned MapUpdateThread::getSettingsRow() const
{
    const tDataLock lock(getDisplayDataMutex());
    return m_nSettingsRow;
}

bool MapUpdateThread::getMappingHoldsMackieControl() const
{
    const tDataLock lock(getDisplayDataMutex());
    return m_bMackie;
}

void MapUpdateThread::changeSetting(int delta)
{
    // Writes the settings without locking, so the caller must hold the display data mutex, as
    // handleEncoder does. The row numbers are those of the lines in drawSetup.
    Interfaces::LCDDisplay* display = m_pDisplay.load();
    switch (m_nSettingsRow)
    {
    case 0:
        m_fContrast = std::clamp(m_fContrast + float(delta) / 100.0f, 0.0f, 1.0f);
        if (display != nullptr)
            display->setDisplayContrast(0, m_fContrast);
        break;
    case 1:
    {
        const float old = m_fBacklight;
        // The fraction moves in steps of 1/64, finer than the display's own levels, and the
        // display is told only when the rounded level changes. From 0.5, which is level 32, one
        // step gives 0.5156 and still level 32, so nothing is sent; the next gives 0.5313 and
        // level 33. Keeping the fraction lets such small steps add up.
        m_fBacklight = std::clamp(old + float(delta) / 64.0f, 0.0f, 1.0f);
        const auto level = [](float value) {
            return std::clamp(int(std::lround(value * float(s_nBrannikMaxBacklight))), 0,
                              s_nBrannikMaxBacklight);
        };
        if (display != nullptr && level(m_fBacklight) != level(old))
            display->setDisplayBacklight(0, std::uint32_t(level(m_fBacklight)));
        break;
    }
    // Row 2, the touch sensitivity; handleSwitch keeps the row between 0 and 2.
    default:
        m_fTouchSensitivity = std::clamp(m_fTouchSensitivity + float(delta) / 100.0f, 0.0f, 1.0f);
        if (ControllerBase* controller = getController())
            controller->setFloatProperty(s_nBrannikTouchSensitivity, m_fTouchSensitivity);
        break;
    }
}

// ---------------------------------------------------------------------------------------------------
// Controls

void MapUpdateThread::redraw()
{
    // The order counts: the display has to be marked as out of date before the pending updates are
    // run.
    invalidateDisplays(0);
    performPendingUpdates();
}

void MapUpdateThread::stepView(bool forward)
{
    // Stepping back adds the count less one, which avoids going below zero in unsigned arithmetic.
    // With three views, 0 steps back to (0 + 2) % 3 = 2.
    m_nView = (m_nView + (forward ? 1 : s_nViewCount - 1)) % s_nViewCount;
}

int MapUpdateThread::handleSwitch(unsigned id, bool pressed, int& value)
{
    // Held for the whole call, since the cursors, lists and touch flags below are shared with the
    // getters. `value` is written only for the instance, template and page lists; elsewhere it
    // keeps what the caller put in.
    const tDataLock lock(getDisplayDataMutex());
    const eScreen screen = getScreen();
    switch (screen)
    {
    case eMenu:
        if (pressed && id >= 8 && id <= 11)
        {
            // The menu is a grid of two rows of four. Sideways moves wrap within the row: from
            // cell 3, switch 8 gives 0 + (3 + 1) % 4 = 0, and switch 11 adds 3 to go left. With
            // only two rows, up and down are the same move: cell 5 goes to (5 + 4) % 8 = 1.
            const unsigned row = m_nMenuCursor / 4 * 4;
            const unsigned column = m_nMenuCursor % 4;
            if (id == 9 || id == 10)
                m_nMenuCursor = (m_nMenuCursor + 4) % 8;
            else
                m_nMenuCursor = row + (column + (id == 8 ? 1 : 3)) % 4;
            redraw();
            return eBrannikConsumed;
        }
        break;
    case eInstances:
        if (pressed && (id == 9 || id == 10))
        {
            std::uint32_t& cursor = m_aInstanceList.m_nHighlighted;
            // Adding on the left avoids `m_nCount - 1`, which would wrap to a huge number for an
            // empty list.
            if (id == 9 && cursor + 1 < m_aInstanceList.m_nCount)
                ++cursor;
            else if (id == 10 && cursor > 0)
                --cursor;
            m_aInstanceList.m_fPosition = float(cursor);
            value = int(cursor);
            return eBrannikRedraw;
        }
        break;
    case eSetup:
        if (pressed && (id == 9 || id == 10))
        {
            // Remembered so that a press at either end, which leaves the row as it was, causes no
            // redraw.
            const unsigned row = m_nSettingsRow;
            if (id == 10 && m_nSettingsRow > 0)
                --m_nSettingsRow;
            else if (id == 9 && m_nSettingsRow < 2)
                ++m_nSettingsRow;
            if (row != m_nSettingsRow)
                redraw();
            return eBrannikNotConsumed;
        }
        break;
    case eMapping:
    {
        if (id >= s_nBrannikFirstTouch && id <= s_nBrannikLastTouch)
        {
            // Both presses and releases are recorded, because drawMappingAll chooses its heading
            // by whether any knob is touched.
            m_aKnobTouched[id - s_nBrannikFirstTouch] = pressed;
            bool focused = false;
            if (pressed)
            {
                // Touch switches and knobs are numbered differently, so the table turns the switch
                // position into a knob index.
                m_nFocusedKnob = s_arrTouchSwitchIdx[id - s_nBrannikFirstTouch];
                focused = true;
            }
            else
            {
                // On release the focus passes to the first knob still touched, in switch order.
                // With none left, m_nFocusedKnob keeps its value, and the single view goes on
                // showing that knob.
                for (unsigned s = 0; s < 8 && !focused; ++s)
                    if (m_aKnobTouched[s])
                    {
                        m_nFocusedKnob = s_arrTouchSwitchIdx[s];
                        focused = true;
                    }
            }
            if (focused)
                redraw();
        }
        else if (id >= 16 && id <= 23)
            redraw();
        // Nothing is taken here: "Control", "Enter", "Esc" and "Sound" play their assignments.
        return eBrannikNotConsumed;
    }
    case eTemplates:
    case ePages:
        if (pressed && (id == 9 || id == 10 || id == 3))
        {
            List& list = screen == eTemplates ? m_aTemplateList : m_aPageList;
            if (id == 3)
            {
                // "Enter" on the entry that is already current has nothing to select, so it is
                // reported as plainly consumed.
                value = int(list.m_nHighlighted);
                if (list.m_nHighlighted == list.m_nCurrent)
                    return eBrannikConsumed;
                return screen == eTemplates ? eBrannikSelectTemplate : eBrannikSelectPage;
            }
            list.highlightInt(id == 9 ? 1 : -1);
            // Read after the move, so the caller gets the new position.
            value = int(list.m_nHighlighted);
            return screen == eTemplates ? eBrannikHighlightTemplate : eBrannikHighlightPage;
        }
        break;
    case eOptions:
        if (pressed && (id == 8 || id == 11))
        {
            stepView(id == 8);
            redraw();
            return eBrannikConsumed;
        }
        break;
    default:
        break;
    }
    // Every screen but the mapping screen keeps "Control", "Enter", "Esc" and "Sound" to itself.
    return (id == 2 || id == 3 || id == 5 || id == 6) ? eBrannikConsumed : eBrannikNotConsumed;
}

bool MapUpdateThread::handlePoti(unsigned, float)
{
    const eScreen screen = getScreen();
    // The menu swallows knob movements. On the mapping screen the result stays false after the
    // redraw, so the movement is not claimed and can still play its assignment.
    if (screen == eMenu)
        return true;
    if (screen == eMapping)
        redraw();
    return false;
}

bool MapUpdateThread::handleEncoder(unsigned id, int delta)
{
    const tDataLock lock(getDisplayDataMutex());
    const eScreen screen = getScreen();
    if (screen == eSetup)
    {
        changeSetting(delta);
        redraw();
        return true;
    }
    if (screen == eOptions)
    {
        // One step per call, however large the delta: 1 or more goes forward, anything else goes
        // back.
        stepView(delta >= 1);
        redraw();
        return true;
    }
    if (MapHandlerUpdateThread::handleEncoder(id, delta))
        return true;
    // The wheel is left unclaimed on the mapping screen, where it has an assignment of its own;
    // the other screens keep it to themselves.
    return screen != eMapping;
}

void MapUpdateThread::mineMappingDisplayContent(ControllerMap* map)
{
    // Without a map the content mined last stays on show.
    if (map == nullptr)
        return;
    const tDataLock lock(getDisplayDataMutex());
    bool mackie = false;
    for (unsigned k = 0; k < kMappingControls; ++k)
    {
        // The tables turn display positions into control ids, so entry k of both arrays is what
        // gets drawn at position k.
        const Assignment* button =
            map->getAssignmentByID(makeControlId(ControlIdType::Switch, s_arrIDOfPageButton[k]));
        const Assignment* knob =
            map->getAssignmentByID(makeControlId(ControlIdType::Poti, s_arrIDOfPageKnob[k]));
        m_aButtons[k].mineFrom(button);
        m_aKnobs[k].mineFrom(knob);
        mackie = mackie || sendsMackie(button) || sendsMackie(knob);
    }
    m_bMackie = mackie;
}

// ---------------------------------------------------------------------------------------------------
// Drawing

std::string MapUpdateThread::shrink(const char* name) const
{
    // Static, so the cropper is built on the first call only and reused for each label after that.
    static const GP::StringCropper s_aBrannikCropper(GP::StringCropper::eCropShrink, "");
    try
    {
        // The cropper needs two measurements: how wide a text is, and where to cut it for a given
        // width. The limit of 1 << 20 pixels is wide enough not to restrict the first. For the
        // second, the font's character position has to be turned into a byte offset, or a cut
        // could land inside a multi-byte character.
        return s_aBrannikCropper.cropString(
            name, s_nBrannikShrinkWidth,
            [](const char* text) { return s_font.getStringWidth(text, 1 << 20); },
            [](const char* text, int x) { return byteOffsetOfChar(text, s_font.getCharPos(text, x)); });
    }
    catch (const std::out_of_range&)
    {
        // Text that is not UTF-8 is drawn as it is; the rectangle cuts it.
        return name;
    }
}

void MapUpdateThread::drawBar(int x, int y, int width, int height, bool leftwards)
{
    // Even a value of 0 leaves a one-pixel mark, so the position can still be seen.
    width = std::max(width, 1);
    UIA::Picture& picture = getPicture();
    // For a leftward bar x is the edge just right of it. At x = 64 with a width of 26 the bar
    // fills 38 to 63.
    const int left = leftwards ? x - width : x;
    picture.fillArea(left, y, width, height, s_nBrannikWhite);
    // A dark column sets off the last three pixels as a tip at the moving end. A rightward bar at
    // 38 with a width of 26 has the column at 60 and the tip at 61 to 63. Bars of up to three
    // pixels have no room for it.
    if (width > 3)
        picture.drawLineV(leftwards ? left + 3 : left + width - 4, y, height, s_nBrannikDark);
}

float MapUpdateThread::shownValue(unsigned knob) const
{
    const Mapping::KnobState& state = m_aKnobs[knob];
    // Levels are kept from 0 to 1; a bipolar knob is shown from -1 to 1, so a level of 0.25 reads
    // as -0.5.
    return (state.m_nFlags & Mapping::eFlagBipolar) != 0 ? 2.0f * state.m_fLevel - 1.0f : state.m_fLevel;
}

void MapUpdateThread::drawScreen(eScreen screen)
{
    UIA::Picture& picture = getPicture();
    // These two screens are not drawn by the switch below, so the picture is left as it stands and
    // sent on unchanged.
    if (screen != eCalibration && screen != ePads)
        picture.clear(s_nBrannikDark);
    switch (screen)
    {
    case eMenu:
        drawMenu();
        break;
    case eInstances:
        renderMenuHeader("BRANNIK INSTANCES", "MIDI");
        renderList(m_aInstanceList);
        break;
    case eInfo:
        drawInformation();
        break;
    case eMapping:
        if (m_nView == eViewPotis)
            drawMappingPotis();
        else if (m_nView == eViewSingle)
            drawMappingSingle();
        else
            drawMappingAll();
        break;
    case eTemplates:
        renderMenuHeader("MIDI TEMPLATES", "BRANNIK");
        renderList(m_aTemplateList);
        break;
    case ePages:
        renderHeading("KNOB PAGES");
        renderList(m_aPageList);
        break;
    case eSetup:
        drawSetup();
        break;
    case eOptions:
        drawOptions();
        break;
    default:
        break;
    }
    // The flag is cleared only after it has been passed on; the other way round, a requested full
    // redraw would be lost.
    drawTo(m_pDisplay.load(), getFullRedraw());
    setFullRedraw(false);
}

void MapUpdateThread::drawMenu()
{
    UIA::Picture& picture = getPicture();
    renderHeading("MODE");
    // The screen recorded by MapHandler::changeScreen. It is -1 when that screen has no menu cell,
    // and then no cell is inverted.
    const int chosen = menuCellOf(m_eLastChosenScreen.load());
    for (int c = 0; c < 8; ++c)
    {
        // Cells are 32 by 25 pixels below a heading of 13. Cell 6 sits in column 2 of the second
        // row, at x = 64 and y = 38.
        const int x = (c % 4) * 32;
        const int y = 13 + (c / 4) * 25;
        picture.drawRectangle(x, y, 32, 25, s_nBrannikWhite);
        const int inset = c == 0 ? 3 : 2;
        s_font.renderText(picture, GP::Rect{x + inset, y + 2, x + inset + 28, y + 23}, s_pMenuNames[c],
                          s_TextColor, s_nAlignCentre);
        if (unsigned(c) == m_nMenuCursor)
        {
            // Four small brackets, one in each corner, mark the cursor, so it stays distinct from
            // the inverted cell of the last chosen screen.
            for (int right = 0; right < 2; ++right)
                for (int bottom = 0; bottom < 2; ++bottom)
                {
                    picture.drawLineV(x + (right ? 28 : 3), y + (bottom ? 18 : 3), 4, s_nBrannikWhite);
                    picture.drawLineH(x + (right ? 25 : 4), y + (bottom ? 21 : 3), 3, s_nBrannikWhite);
                }
        }
        // Comes after the label and the brackets so that they are inverted too; the area stops
        // short of the cell's frame.
        if (c == chosen)
            picture.invertArea(x + 2, y + 2, 28, 21);
    }
}

void MapUpdateThread::drawInformation()
{
    char service[64];
    // The service version is packed into one number: 0x010203 prints as 1.2.3.
    std::snprintf(service, sizeof service, "Service v%u.%u.%u", m_nServiceVersion >> 16,
                  (m_nServiceVersion >> 8) & 0xFFu, m_nServiceVersion & 0xFFu);
    char firmware[32];
    std::snprintf(firmware, sizeof firmware, "Firmware v%u", m_nFirmwareVersion);
    const std::string lines[4] = {service, std::string("Driver v") + m_strDriverVersion, firmware,
                                  m_strSerialNumber};
    for (int i = 0; i < 4; ++i)
        s_font.renderText(getPicture(), GP::Rect{0, 16 * i, s_nWidth, 16 * i + 16}, lines[i], s_TextColor,
                          s_nAlignCentre);
}

void MapUpdateThread::drawSetup()
{
    renderHeading("SETUP");
    const char* const labels[3] = {"Contrast", "Backlight", "Touch Sens"};
    // The order is fixed by changeSetting, which picks the setting by row number; labels and
    // values must be moved together with it.
    const float values[3] = {m_fContrast, m_fBacklight, m_fTouchSensitivity};
    for (int row = 0; row < 3; ++row)
    {
        const int y = 13 + 12 * row;
        const GP::Rect rect{2, y, 124, y + 12};
        s_font.renderText(getPicture(), rect, labels[row], s_TextColor, s_nAlignLeft);
        s_font.renderText(getPicture(), rect, std::to_string(std::lround(values[row] * 100.0f)) + " %",
                          s_TextColor, s_nAlignRight);
    }
    // Done after the texts, so that the chosen line shows dark on white. Row 2 starts at 13 + 24 =
    // 37.
    getPicture().invertArea(0, 13 + 12 * int(m_nSettingsRow), s_nWidth, 12);
}

void MapUpdateThread::drawOptions()
{
    renderHeading("OPTIONS");
    s_font.renderText(getPicture(), GP::Rect{2, 13, 65, 25}, "View", s_TextColor, s_nAlignLeft);
    s_font.renderText(getPicture(), GP::Rect{63, 13, 126, 25}, pMappingModeNames[m_nView % s_nViewCount],
                      s_TextColor, s_nAlignRight);
}

void MapUpdateThread::drawPageHeading()
{
    UIA::Picture& picture = getPicture();
    // The base's page label " - <name>" from its third character: the name after one space.
    const std::size_t length = std::char_traits<char>::length(m_strPageTitle);
    // The length test keeps the pointer within the text: a label of exactly two characters gives
    // the empty string at its end, and shorter ones use the literal.
    const char* label = length >= 2 ? m_strPageTitle + 2 : "";
    s_font.renderText(picture, GP::Rect{2, 1, 130, 13}, std::string("CTL  ") + label, s_TextColor,
                      s_nAlignLeft);
    // Five shrinking columns form an arrowhead pointing right: 9 pixels high at x = 21, down to a
    // single pixel at x = 25.
    for (int i = 0; i < 5; ++i)
        picture.drawLineV(21 + i, 2 + i, 9 - 2 * i, s_nBrannikWhite);
    picture.invertArea(0, 0, s_nWidth, 13);
}

void MapUpdateThread::drawFocusHeader()
{
    UIA::Picture& picture = getPicture();
    // Keeps the index within the knob array whatever value the focus holds.
    const unsigned knob = m_nFocusedKnob % kMappingControls;
    const GP::Rect header{2, 0, 129, 13};
    s_font.renderText(picture, header, shrink(m_aKnobs[knob].m_strLabel), s_TextColor, s_nAlignLeft);
    s_font.renderText(picture, header, formatValue(shownValue(knob)), s_TextColor, s_nAlignRight);
    picture.drawLineH(37, 3, 54, s_nBrannikWhite);
    picture.drawLineH(37, 9, 54, s_nBrannikWhite);
    picture.drawLineV(36, 4, 5, s_nBrannikWhite);
    picture.drawLineV(91, 4, 5, s_nBrannikWhite);
    // The frame leaves 52 pixels, from 38 to 89. A bipolar level grows from the centre at 64: 0.75
    // gives 0.25 * 52 = 13 pixels to the right, and 0 gives 26 to the left, just reaching 38.
    // Other levels grow from the left edge.
    const float v = m_aKnobs[knob].m_fLevel;
    if ((m_aKnobs[knob].m_nFlags & Mapping::eFlagBipolar) != 0)
        drawBar(64, 5, int(std::floor(std::fabs(v - 0.5f) * 52.0f)), 3, v < 0.5f);
    else
        drawBar(38, 5, int(std::floor(v * 52.0f)), 3, false);
    picture.invertArea(0, 0, s_nWidth, 13);
}

void MapUpdateThread::drawMappingAll()
{
    UIA::Picture& picture = getPicture();
    if (std::any_of(std::begin(m_aKnobTouched), std::end(m_aKnobTouched),
                    [](bool touched) { return touched; }))
        drawFocusHeader();
    else
        drawPageHeading();
    // Each column shows, from top to bottom, a button, a knob of the first four, one of the second
    // four and a button; the lines drawn afterwards part the button rows from the knob rows.
    for (int k = 0; k < 4; ++k)
    {
        const int x = k * 32;
        s_font.renderText(picture, GP::Rect{x, 14, x + 32, 26}, shrink(m_aButtons[k].m_strLabel), s_TextColor,
                          s_nAlignCentre);
        s_font.renderText(picture, GP::Rect{x, 27, x + 32, 39}, shrink(m_aKnobs[k].m_strLabel), s_TextColor,
                          s_nAlignCentre);
        s_font.renderText(picture, GP::Rect{x, 39, x + 32, 51}, shrink(m_aKnobs[k + 4].m_strLabel),
                          s_TextColor, s_nAlignCentre);
        s_font.renderText(picture, GP::Rect{x, 52, x + 32, 64}, shrink(m_aButtons[k + 4].m_strLabel),
                          s_TextColor, s_nAlignCentre);
    }
    picture.drawLineH(0, 26, s_nWidth, s_nBrannikWhite);
    picture.drawLineH(0, 51, s_nWidth, s_nBrannikWhite);
}

void MapUpdateThread::drawMappingPotis()
{
    UIA::Picture& picture = getPicture();
    drawPageHeading();
    for (unsigned k = 0; k < kMappingControls; ++k)
    {
        const int x = int(k % 4) * 32;
        const bool bottom = k >= 4;
        // The rows are mirrored: the upper gauges stand above their names and the lower ones
        // beneath, so the names meet in the middle of the display.
        const int top = bottom ? 54 : 17;
        picture.drawLineH(x + 3, top, 25, s_nBrannikWhite);
        picture.drawLineH(x + 3, top + 5, 25, s_nBrannikWhite);
        picture.drawLineV(x + 2, top + 1, 4, s_nBrannikWhite);
        picture.drawLineV(x + 28, top + 1, 4, s_nBrannikWhite);
        // A full level is 23 pixels, which leaves one pixel free to the frame on both sides; 0.5
        // gives 11 after rounding down.
        drawBar(x + 4, top + 2, int(std::floor(m_aKnobs[k].m_fLevel * 23.0f)), 2, false);
        const int nameTop = bottom ? 39 : 26;
        s_font.renderText(picture, GP::Rect{x, nameTop, x + 32, nameTop + 12}, shrink(m_aKnobs[k].m_strLabel),
                          s_TextColor, s_nAlignCentre);
    }
}

void MapUpdateThread::drawMappingSingle()
{
    UIA::Picture& picture = getPicture();
    drawPageHeading();
    const unsigned knob = m_nFocusedKnob % kMappingControls;
    s_fontBig.renderText(picture, GP::Rect{2, 14, 123, 30}, m_aKnobs[knob].m_strLabel, s_TextColor,
                         s_nAlignLeft);
    picture.drawLineH(3, 34, 119, s_nBrannikWhite);
    picture.drawLineH(3, 44, 119, s_nBrannikWhite);
    picture.drawLineV(2, 35, 9, s_nBrannikWhite);
    picture.drawLineV(122, 35, 9, s_nBrannikWhite);
    // The bar follows the raw level, while the number below comes from shownValue. A bipolar knob
    // at 0.5 therefore has a bar of 58 of the 117 pixels and reads 0.00.
    drawBar(4, 36, int(std::floor(m_aKnobs[knob].m_fLevel * 117.0f)), 7, false);
    s_fontBig.renderText(picture, GP::Rect{6, 48, 127, 64}, formatValue(shownValue(knob)), s_TextColor,
                         s_nAlignRight);
}

} // namespace VX::HWL2::BRANNIK
