/*
 * Draws the screens of a device with a left and a right picture and sends the result to its LCD.
 * drawScreen is the way in: it prepares the resources, picks one draw method by screen while
 * holding the shared text lock, and then hands over to drawTo. The draw methods start with
 * drawBackground and paint upwards from there, so a later call lies on top of an earlier one. They
 * take their content from members of the class, such as labels, lists and knob states, and share
 * small renderers for page info, value cells and MIDI lines.
 */
#include "vx/gp/Format.h"
#include "vx/hwl2/GrovelleHalvar/MapUpdateThread.h"
#include "vx/hwl2/Interfaces/LCDDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace VX::HWL2::GrovelleHalvar
{

namespace HalvarScreens
{
namespace
{

constexpr std::uint32_t kBanner = 0xFF363232;
// Label colour of buttons and knobs whose eFlagEnabled bit is clear.
constexpr std::uint32_t kUnassigned = 0xFF808080;
// Colour of the TOUCHSENS value while m_nTouchMask is not zero.
constexpr std::uint32_t kTouched = 0xFF00FFFF;
// This and the next three colours tell the lists on the pages screen apart, one colour for each
// kind of page.
constexpr std::uint32_t kKnobPagesColour = 0xFFF68E1A;
constexpr std::uint32_t kPadPagesColour = 0xFF08BAE8;
constexpr std::uint32_t kIOPagesColour = 0xFFF94642;
constexpr std::uint32_t kJogwheelPagesColour = 0xFFAE5BF9;

/// The value-cell styles of the mapping, settings and calibration screens.
enum eValueStyle : unsigned
{
    // The two text styles read the text argument of renderValueArea. The three bar styles read
    // value instead, so callers pass nullptr as their text.
    eValueText = 0,
    eValueVerticalBar = 1,
    eValueBar = 2,
    eValueBipolarBar = 3,
    eValueTextBox = 4,
};

/// Pixels of a 0..1 value on a bar, to the nearest integer (ties to even).
int barLength(float value, int full)
{
    // With full at 66, a value of 0.25 gives 16.5 and so 16, while 0.75 gives 49.5 and so 50.
    // Nothing is clamped, so the result stays within 0..full only for values within 0..1.
    return int(std::nearbyint(float(full) * value));
}

std::string integerText(long value)
{
    return std::to_string(value);
}

std::string twoDecimals(float value)
{
    char buffer[32];
    // The size argument bounds the write, and the return statement copies the text into a
    // std::string before the local array goes away.
    std::snprintf(buffer, sizeof buffer, "%1.2f", double(value));
    return buffer;
}

} // namespace
} // namespace HalvarScreens

using namespace HalvarScreens;

// Only the rendering needs the text lock. The transfer to the display runs after the inner block
// has released it, so it does not hold up other drawers that wait to render text.
void MapUpdateThread::drawScreen(eScreen screen)
{
    prepareResources();
    {
        // The family's drawers share one FreeType library across threads.
        const std::lock_guard<std::mutex> text(s_mutexFT);
        switch (screen)
        {
        case eMenu:
            drawMenu();
            break;
        case eSettings:
            drawSettings();
            break;
        case eCalibration:
            drawCalibration();
            break;
        case eMidiMonitor:
            drawMidiMonitor();
            break;
        case eMapping:
            drawMapping();
            break;
        case ePages:
            drawPages();
            break;
        case eTemplates:
            drawTemplates();
            break;
        // An unlisted screen leaves the pictures as they are, yet the transfer below still runs.
        default:
            break;
        }
    }
    // Read once into a local, so that the null test and the transfer use the same pointer even if
    // m_pLCD changes in between. Without a display the method ends before it touches the redraw
    // flag, and a pending full redraw stays pending.
    Interfaces::LCDDisplay* lcd = m_pLCD.load();
    if (lcd == nullptr)
        return;
    // The flag is cleared before the transfer. A full redraw requested while drawTo is running
    // therefore survives for the next pass.
    const bool full = getFullRedraw();
    if (full)
        setFullRedraw(false);
    drawTo(*lcd, full);
}

void MapUpdateThread::drawBackground(eScreen screen)
{
    for (UIA::Picture* picture : {&res().m_aLeft, &res().m_aRight})
    {
        // The clear wipes the previous screen. It is needed because the mapping, pages and
        // templates cases below fill only parts of the picture.
        picture->clear(screen == eCalibration ? s_nBlack : s_nBackground);
        switch (screen)
        {
        // The black bands cover rows 0..92 and 212..272. The group cells end at row 90 and the
        // pads lie in rows 98..206, so the pads stand on the cleared background in between.
        case eMapping:
            picture->fillArea(0, 0, s_nWidth, 92, s_nBlack);
            picture->fillArea(0, 212, s_nWidth, 60, s_nBlack);
            break;
        case ePages:
        case eTemplates:
            picture->fillArea(0, 0, s_nWidth, 36, s_nBlack);
            break;
        // Three bands cover rows 0..62, 62..212 and 212..272. The calibration screen comes here
        // too, so its middle band gets the normal background colour until its image is drawn.
        default:
            picture->fillArea(0, 0, s_nWidth, 62, s_nBlack);
            picture->fillArea(0, 62, s_nWidth, 150, s_nBackground);
            picture->fillArea(0, 212, s_nWidth, 60, s_nBlack);
            break;
        }
    }
}

void MapUpdateThread::renderPageInfo(UIA::Picture& picture, unsigned mode)
{
    if (mode == 1)
    {
        picture.fillArea(0, 40, s_nWidth, 24, kBanner);
        renderText(picture, res().m_aTextFont, {18, 40, 458, 64}, m_strTemplateName, s_nWhite,
                   UIA::Font::eAlignLeft);
    }
    else
        renderTextLine(picture, 0, GP::format("Template %s:", m_strTemplateNumber).c_str(), m_strTemplateName,
                       0, mode == 3);
    renderTextLine(picture, 1, GP::format("Knob Page %s:", m_strKnobPageNumber).c_str(), m_strKnobPageName, 0,
                   mode == 1 || mode == 2);
    if (m_aPageSetOn[1])
        renderTextLine(picture, 2, GP::format("Pad Page %s:", m_strPadPageNumber).c_str(), m_strPadPageName,
                       0, false);
    if (m_aPageSetOn[2])
        renderTextLine(picture, 3, GP::format("I/O and Level Page %s:", m_strIOPageNumber).c_str(),
                       m_strIOPageName, 0, false);
    if (m_aPageSetOn[3])
        renderTextLine(picture, 4, GP::format("Jog Wheel Page %s:", m_strJogwheelPageNumber).c_str(),
                       m_strJogwheelPageName, 0, false);
}

// Draws one value cell in the given column, which must be a valid index into areaPos. The bar
// styles need value in 0..1 to keep the fill inside its frame. The text box style uses neither
// name nor colour, so a null name is fine there.
void MapUpdateThread::renderValueArea(UIA::Picture& picture, unsigned column, unsigned style,
                                      std::uint32_t colour, const char* name, float value, const char* text)
{
    const int x = areaPos[column];
    switch (style)
    {
    case eValueText:
        renderSetting(picture, column, name, text, colour, UIA::Font::eAlignCenter, s_nWhite);
        break;
    case eValueVerticalBar:
    {
        renderText(picture, res().m_aTextFont, {x, 232, x + 80, 252}, name, colour, UIA::Font::eAlignRight);
        picture.drawRectangle(x + 96, 217, 14, 50, s_nGrey);
        // The frame covers rows 217..267 and leaves a margin of two pixels, hence at most 46 rows
        // of fill. The bar grows upwards from row 265: a value of 0.5 gives h = 23 and a top at
        // 242.
        const int h = barLength(value, 46);
        picture.fillArea(x + 98, 265 - h, 10, h, colour);
        break;
    }
    case eValueBar:
    case eValueBipolarBar:
    {
        renderSetting(picture, column, name, nullptr, colour, UIA::Font::eAlignCenter, s_nWhite);
        picture.drawRectangle(x + 20, 254, 70, 14, s_nGrey);
        const int w = barLength(value, 66);
        // Bipolar bars grow from the middle, near x + 55. A value of 0.25 gives w = 16 and a fill
        // from x + 38 that is 18 wide; 0.75 gives w = 50 and a fill from x + 55 that is 17 wide.
        // Values from 0.49 to 0.51 get a fixed mark of two pixels, so the centre position remains
        // visible.
        if (style == eValueBar)
            picture.fillArea(x + 22, 256, w, 10, colour);
        else if (value < 0.49f)
            picture.fillArea(x + 22 + w, 256, 34 - w, 10, colour);
        else if (value <= 0.51f)
            picture.fillArea(x + 55, 256, 2, 10, colour);
        else
            picture.fillArea(x + 55, 256, w - 33, 10, colour);
        break;
    }
    case eValueTextBox:
        renderText(picture, res().m_aBoxFont, {x + 8, 242, x + 102, 270}, text, s_nWhite,
                   UIA::Font::eAlignCenter);
        break;
    default:
        break;
    }
}

// Joins up to four texts into one line. None of the pointers may be null, as each is read without
// a test; an empty t2, t3 or t4 drops out together with its separator.
void MapUpdateThread::renderMidiString(UIA::Picture& picture, unsigned index, const char* label,
                                       const char* t1, const char* t2, const char* t3, const char* t4)
{
    std::string joined = t1;
    if (*t2 != '\0')
        joined += std::string(" - ") + t2;
    // The later separators have no space after the dash: the parts "A", "B", "" and "D" become "A
    // - B -D".
    for (const char* part : {t3, t4})
        if (*part != '\0')
            joined += std::string(" -") + part;
    renderTextLine(picture, index + 2, label, joined.c_str(), 0, false);
}

// ---------------------------------------------------------------------------------------------------
// Screens

void MapUpdateThread::drawMenu()
{
    drawBackground(eMenu);
    renderButton(res().m_aLeft, 2, eButtonMenu, "SETTINGS", 0, 0);
    renderButton(res().m_aLeft, 3, eButtonMenu, "CALIBRATION", 0, 0);
    renderPageInfo(res().m_aLeft, 3);
    const char* labels[4] = {"MONITOR", "KNOBS", "PAGES", "TEMPLATES"};
    for (unsigned column = 0; column < 4; ++column)
        renderButton(res().m_aRight, column, eButtonMenu, labels[column], 0, 0);
    // Shows the current state of the same flag that drawKnobs reads to choose between bars and
    // numbers.
    renderSetting(res().m_aRight, 0, "Show", getKnobMode() ? "BARS" : "VALUES", 0, UIA::Font::eAlignLeft,
                  s_nWhite);
}

void MapUpdateThread::drawSettings()
{
    drawBackground(eSettings);
    renderTitle(res().m_aLeft, "SETTINGS");
    renderPageInfo(res().m_aLeft, 1);
    // nearbyint does the rounding, with ties to even in the default mode, and lround then merely
    // converts to long. A sensitivity of 0.125 gives 12.5 and is shown as 12.
    renderSetting(res().m_aLeft, 0, "PADSENS",
                  integerText(std::lround(std::nearbyint(100.0f * m_fPadSensitivity))).c_str(), 0,
                  UIA::Font::eAlignLeft, s_nWhite);
    // Maps 0..1 to the steps 1..8. For example, 0.5 gives 3.5, which rounds to 4 and is shown as
    // 5.
    renderSetting(res().m_aLeft, 1, "TOUCHSENS",
                  integerText(std::lround(std::nearbyint(7.0f * m_fTouchSensitivity)) + 1).c_str(), 0,
                  UIA::Font::eAlignLeft, m_nTouchMask != 0 ? kTouched : s_nWhite);
    renderTextLine(res().m_aRight, 1, "Firmware:", GP::format("v%d", m_nFirmwareVersion).c_str(), 0, false);
    renderTextLine(res().m_aRight, 2, "Serial Number:", m_strSerialNumber, 0, false);
    // The version is packed with the first number in the upper 16 bits and one byte for each of
    // the other two, so 0x00010203 reads "v1.2.3".
    const std::uint32_t service = m_nServiceVersion;
    renderTextLine(res().m_aRight, 3, "Service:",
                   GP::format("v%d.%d.%d", service >> 16, (service >> 8) & 0xFFu, service & 0xFFu).c_str(), 0,
                   false);
}

void MapUpdateThread::drawCalibration()
{
    drawBackground(eCalibration);
    res().m_aLeft.putPicture(0, 39, res().m_aCalibrationImage);
    res().m_aRight.putPicture(0, 39, res().m_aCalibrationImage);
    // Must follow putPicture, or the image could paint over this black patch.
    res().m_aRight.fillArea(405, 215, 25, 25, s_nBlack);
    renderTitle(res().m_aLeft, "CALIBRATION");
    auto percent = [](float value) { return integerText(std::lround(std::nearbyint(100.0f * value))); };
    for (unsigned c = 0; c < 3; ++c)
    {
        // The three colour values of display 0 go to the left picture and those of display 1 to
        // the right. The string returned by percent lives until the call ends, so its c_str()
        // stays valid during rendering.
        renderValueArea(res().m_aLeft, c, eValueTextBox, 0, nullptr, 0.0f,
                        percent(m_aDisplayColors[0][c]).c_str());
        renderValueArea(res().m_aRight, c, eValueTextBox, 0, nullptr, 0.0f,
                        percent(m_aDisplayColors[1][c]).c_str());
    }
    renderValueArea(res().m_aLeft, 3, eValueTextBox, 0, nullptr, 0.0f, percent(m_fBacklight).c_str());
    renderButton(res().m_aRight, 2, eButtonMenu, "RESET", 0, 0);
    renderButton(res().m_aRight, 3, eButtonMenu, "UNDO", 0, 0);
}

void MapUpdateThread::drawMidiMonitor()
{
    drawBackground(eMidiMonitor);
    renderTitle(res().m_aLeft, "MONITOR");
    renderPageInfo(res().m_aLeft, 2);
    // Without a valid event the stored fields are not read at all. A pad gets two lines, for hit
    // and pressure, while other controls get a single event line.
    if (!m_bMonitorValid)
        renderTextLine(res().m_aRight, 1, "Control:", "none", 0, false);
    else if (m_bMonitorIsPad)
    {
        renderTextLine(res().m_aRight, 1, "Control:", m_strMonitorPadTitle, 0, false);
        const tMonitorFields& hit = m_aMonitorPadHitFields;
        const tMonitorFields& press = m_aMonitorPadPressureFields;
        renderMidiString(res().m_aRight, 0, "Hit:", hit.m_aTexts[0], hit.m_aTexts[1], hit.m_aTexts[2],
                         hit.m_aTexts[3]);
        renderMidiString(res().m_aRight, 1, "Press:", press.m_aTexts[0], press.m_aTexts[1], press.m_aTexts[2],
                         press.m_aTexts[3]);
    }
    else
    {
        renderTextLine(res().m_aRight, 1, "Control:", m_strMonitorTitle, 0, false);
        const tMonitorFields& event = m_aMonitorFields;
        renderMidiString(res().m_aRight, 0, "Event:", event.m_aTexts[0], event.m_aTexts[1], event.m_aTexts[2],
                         event.m_aTexts[3]);
    }
}

void MapUpdateThread::drawTemplates()
{
    drawBackground(eTemplates);
    renderTitle(res().m_aLeft, "TEMPLATE");
    renderPageInfo(res().m_aLeft, 2);
    // drawBackground paints only a top band for this screen, so the bottom band of the left
    // picture is added here.
    res().m_aLeft.fillArea(0, 212, s_nWidth, 60, s_nBlack);
    renderButton(res().m_aRight, 1, eButtonMenu, "LOAD", 0, 0);
    renderList(res().m_aRight, 1, "Template", m_aTemplateList, s_nWhite, nullptr, false);
}

void MapUpdateThread::drawPages()
{
    drawBackground(ePages);
    renderTitle(res().m_aLeft, "PAGES");
    renderButton(res().m_aLeft, 1, eButtonMenu, "LOAD", 0, 0);
    renderList(res().m_aLeft, 1, "Knob Page", m_aPageList, kKnobPagesColour, nullptr, false);
    // The knob page list is drawn in any case, the other three only if their page set is on. A set
    // that is off leaves its place empty, and the remaining lists do not move up.
    if (m_aPageSetOn[1])
    {
        renderButton(res().m_aLeft, 3, eButtonMenu, "LOAD", 0, 0);
        renderList(res().m_aLeft, 2, "Pad Page", m_aPadPageList, kPadPagesColour, nullptr, true);
    }
    if (m_aPageSetOn[2])
    {
        renderButton(res().m_aRight, 1, eButtonMenu, "LOAD", 0, 0);
        renderList(res().m_aRight, 1, "I/O and Level Page", m_aIOPageList, kIOPagesColour, nullptr, false);
    }
    if (m_aPageSetOn[3])
    {
        renderButton(res().m_aRight, 3, eButtonMenu, "LOAD", 0, 0);
        renderList(res().m_aRight, 2, "Jog Wheel Page", m_aJogwheelPageList, kJogwheelPagesColour, nullptr,
                   false);
    }
}

// ---------------------------------------------------------------------------------------------------
// Mapping screen

void MapUpdateThread::drawMapping()
{
    drawBackground(eMapping);
    drawMappingButtons();
    // Host text and the normal page, group and pad view exclude each other, because both use the
    // middle of the pictures. Buttons and knobs are drawn in either case.
    if (m_bMCUShown || m_bExplicitMCU)
        drawHostLines();
    else
    {
        renderPageInfo(res().m_aLeft, 1);
        drawGroupRow(res().m_aRight);
        drawPads(res().m_aRight);
    }
    drawKnobs();
}

void MapUpdateThread::drawMappingButtons()
{
    for (unsigned i = 0; i < kMappingControls; ++i)
    {
        // Controls 0..3 belong to the left picture and later ones to the right, with i % 4 as the
        // column. Control 5 lands on the right in column 1.
        UIA::Picture& picture = i < 4 ? res().m_aLeft : res().m_aRight;
        const Mapping::ButtonState& state = m_aButtons[i];
        // A button that is not enabled keeps its label but is drawn in grey, whatever m_aButtonOn
        // says.
        if ((state.m_nFlags & Mapping::eFlagEnabled) != 0)
            renderButton(picture, i % 4, m_aButtonOn[i] ? eButtonLit : eButtonUnlit, state.m_strLabel,
                         m_aButtonColumnColours[i], m_aButtonColumnColours[i]);
        else
            renderButton(picture, i % 4, eButtonUnassigned, state.m_strLabel, kUnassigned, 0);
    }
}

void MapUpdateThread::drawHostLines()
{
    UIA::Picture* pictures[2] = {&res().m_aLeft, &res().m_aRight};
    for (unsigned d = 0; d < 2; ++d)
    {
        UIA::Picture& picture = *pictures[d];
        picture.putStretched({8, 127, 473, 149}, res().m_aButtonImage, 5);
        // The first index of m_aMCULines is the text row and the second the display. The text goes
        // on after the stretched image, which would otherwise hide it.
        renderText(picture, res().m_aMCUFont, {12, 128, 468, 147}, m_aMCULines[0][d], s_nGrey,
                   UIA::Font::eAlignCenter);
        picture.putStretched({8, 156, 473, 178}, res().m_aButtonImage, 5);
        renderText(picture, res().m_aMCUFont, {12, 157, 468, 176}, m_aMCULines[1][d], s_nGrey,
                   UIA::Font::eAlignCenter);
    }
}

void MapUpdateThread::drawGroupRow(UIA::Picture& picture)
{
    for (unsigned k = 0; k < 8; ++k)
    {
        // Eight cells form two rows of four: k = 5 gives column 1 and y = 69.
        const int x = areaPos[k % 4];
        const int y = k < 4 ? 40 : 69;
        const GP::Rect cell{x, y, x + 110, y + 21};
        // With the pad page set on, the cells show pad pages and the current one gets its colour.
        // Otherwise they show the group buttons.
        if (m_aPageSetOn[1])
        {
            // The count test keeps rows beyond the end of the list from being read; such cells are
            // drawn with an empty name.
            const char* name = k < m_aPadPageList.m_nCount ? m_aPadPageList.m_aRows[k] : "";
            renderPad(picture, cell, name, k == m_aPadPageList.m_nCurrent ? m_aGroupPageColours[k] : 0);
        }
        else if ((m_aGroupButtons[k].m_nFlags & Mapping::eFlagEnabled) != 0)
            renderPad(picture, cell, m_aGroupButtons[k].m_strLabel,
                      m_aGroupButtonOn[k] ? m_aGroupButtonColours[k] : 0);
        else
            renderText(picture, res().m_aTextFont, {x + 5, y + 1, x + 105, y + 20},
                       m_aGroupButtons[k].m_strLabel, s_nGrey, UIA::Font::eAlignCenter);
    }
}

void MapUpdateThread::drawPads(UIA::Picture& picture)
{
    for (unsigned c = 0; c < 4; ++c)
        for (unsigned r = 0; r < 4; ++r)
        {
            // Pads are numbered down the columns: cell 6 is column 1, row 2, with its top at 98 +
            // 58 = 156.
            const unsigned cell = 4 * c + r;
            const int x = areaPos[c];
            const int y = 98 + 29 * int(r);
            const std::uint32_t colour = m_aPadValues[cell];
            // The two tests are independent. A colour of zero replaces the label by "Off", while a
            // zero flag only makes the pad black and keeps the label.
            renderPad(picture, {x, y, x + 110, y + 21}, colour == 0 ? "Off" : m_aPadLabels[cell],
                      m_aPadFlags[cell] != 0 ? colour : s_nBlack);
        }
}

void MapUpdateThread::drawKnobs()
{
    const bool bars = getKnobMode();
    for (unsigned i = 0; i < kMappingControls; ++i)
    {
        UIA::Picture& picture = i < 4 ? res().m_aLeft : res().m_aRight;
        const unsigned column = i % 4;
        const Mapping::KnobState& knob = m_aKnobs[i];
        const std::uint32_t colour = m_aKnobColumnColours[i];
        const float v = knob.m_fLevel;
        // The order of these tests decides how a knob looks: not enabled comes first, then pitch
        // bend, then 14 bit, and the plain cases last. A knob with several flags follows the first
        // test that matches.
        if ((knob.m_nFlags & Mapping::eFlagEnabled) == 0)
            renderSetting(picture, column, knob.m_strLabel, nullptr, kUnassigned, UIA::Font::eAlignCenter,
                          s_nWhite);
        else if ((knob.m_nFlags & Mapping::eFlagPitchBend) != 0)
        {
            // As a number, the level 0..1 is shown as -1..1: 0.75 gives "0.50" and 0.5 gives
            // "0.00". The clamp holds the text within that range.
            if (bars)
                renderValueArea(picture, column, eValueBipolarBar, colour, knob.m_strLabel, v, nullptr);
            else
                renderValueArea(picture, column, eValueText, colour, knob.m_strLabel, v,
                                twoDecimals(std::clamp(2.0f * v - 1.0f, -1.0f, 1.0f)).c_str());
        }
        else if ((knob.m_nFlags & Mapping::eFlagMcu14Bit) != 0)
        {
            if (bars)
                renderValueArea(picture, column, eValueBar, colour, knob.m_strLabel, v, nullptr);
            else
                renderValueArea(picture, column, eValueText, colour, knob.m_strLabel, v,
                                twoDecimals(v).c_str());
        }
        else if (!bars)
        {
            // A bipolar knob is shown relative to its centre, so value 100 with centre 64 reads
            // 36. Relative knobs are excluded and show their plain value.
            const bool centred =
                (knob.m_nFlags & Mapping::eFlagBipolar) != 0 && (knob.m_nFlags & Mapping::eFlagRelative) == 0;
            renderValueArea(picture, column, eValueText, colour, knob.m_strLabel, v,
                            integerText(centred ? knob.m_nValue - knob.m_nCentre : knob.m_nValue).c_str());
        }
        else
        {
            // The vertical flag wins if the bipolar flag is set too.
            const unsigned style = (knob.m_nFlags & Mapping::eFlagVertical) != 0  ? eValueVerticalBar
                                   : (knob.m_nFlags & Mapping::eFlagBipolar) != 0 ? eValueBipolarBar
                                                                                  : eValueBar;
            renderValueArea(picture, column, style, colour, knob.m_strLabel, v, nullptr);
        }
    }
}

} // namespace VX::HWL2::GrovelleHalvar
