/*
 * Draws the mapping and settings screens into one off-screen picture per display, then sends the
 * changed parts to the hardware. drawMapping() or drawSettings() fills the current pictures while
 * holding the shared font mutex, and drawTo() compares them with copies of what was last sent.
 * Pictures and fonts are made once, through res(), and that has to happen before the font mutex is
 * taken. The lower part of both screens depends on the update thread's screen and on the touch
 * page flag. Touch state lives in a separate monitor with its own mutex, which reports when a
 * group becomes active or idle.
 */
#include "vx/hwl2/maps/Deckora/DJScreenDrawer.h"

#include "../../FamilyFreeType.h"
#include "DisplayModel.h"

#include "vx/gp/StringUtil.h"
#include "vx/hwl2/Interfaces/LCDDisplay.h"
#include "vx/hwl2/MapHandlerUpdateThread.h"
#include "vx/hwl2/maps/Deckora/DisplayStatics.h"
#include "vx/uia/FreeType.h"
#include "vx/uia/StringCropper.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace VX::HWL2::Deckora::DETAIL
{

namespace
{

using Picture = UIA::Picture;
using Font = UIA::Font;

// Colours hold alpha in the top byte, then red, green and blue. setPixelClipped() blends any
// colour whose alpha is below 0xFF, so solid colours need the full 0xFF.
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kCellBackground = 0xFF101010;
constexpr std::uint32_t kBarBackground = 0xFF202020;
constexpr std::uint32_t kBarFill = 0xFF484848;
constexpr std::uint32_t kTitleColour = 0xFF505050;
constexpr std::uint32_t kFaderOutline = 0xFF6B6B6B;
constexpr std::uint32_t kNavigationBar = 0xFF404040;
constexpr std::uint32_t kArrowOff = 0xFF989898;
constexpr std::uint32_t kColumnRule = 0xFF2A2A2A;
constexpr std::uint32_t kFontResource = 18;
constexpr std::uint32_t kSettingsBackground = 13013;
// Width and height must match the strings in s_arrFaderScale, which makeResources() reads by these
// bounds: 43 rows of 16 characters, with a wide tick every 7 rows from row 0 to row 42.
constexpr int kFaderScaleWidth = 16;
constexpr int kFaderScaleHeight = 43;

const char* const s_arrRGBTypes[4] = {"RED", "GREEN", "BLUE", "BRIGHTNESS"};
/// The touch groups of the models with four (V3, R9) and with two (R6).
const char* const s_arrTouchTypes[4] = {"ENCODERS", "ENDLESS KNOBS", "KNOBS", "FADERS"};
const char* const s_arrTwoTouchTypes[2] = {"ENCODERS", "KNOBS"};
constexpr std::uint32_t kTouchOff = 0xFF585858;

/// Pixel rows of the fader scale: a blank is the cell background, a dot a tick.
const char* const s_arrFaderScale[kFaderScaleHeight] = {
    ".......  .......", "      .  .      ", "      .  .      ", "      .  .      ", "      .  .      ",
    "      .  .      ", "      .  .      ", "...   .  .   ...", "      .  .      ", "      .  .      ",
    "      .  .      ", "      .  .      ", "      .  .      ", "      .  .      ", "...   .  .   ...",
    "      .  .      ", "      .  .      ", "      .  .      ", "      .  .      ", "      .  .      ",
    "      .  .      ", "...   .  .   ...", "      .  .      ", "      .  .      ", "      .  .      ",
    "      .  .      ", "      .  .      ", "      .  .      ", "...   .  .   ...", "      .  .      ",
    "      .  .      ", "      .  .      ", "      .  .      ", "      .  .      ", "      .  .      ",
    "...   .  .   ...", "      .  .      ", "      .  .      ", "      .  .      ", "      .  .      ",
    "      .  .      ", "      .  .      ", ".......  ......."};

/// Cells of a button, pad or fader row: x offset from the row's left edge and width.
constexpr int s_arrCellLeft[4] = {3, 121, 241, 361};
// Together with the offsets, the cells span 3 to 118, 121 to 238, 241 to 358 and 361 to 476, which
// leaves 3 pixels between neighbours.
constexpr int s_arrCellWidth[4] = {115, 117, 117, 115};

// Takes only the left edge, top and bottom from the row; its right edge plays no part. The column
// must be 0 to 3, as it indexes both arrays directly.
GP::Rect cellOfRow(const GP::Rect& row, unsigned column)
{
    const int left = row.x1 + s_arrCellLeft[column];
    return GP::Rect{left, row.y1, left + s_arrCellWidth[column], row.y2};
}

// Joins the shared FreeType library with its mutex and user count. makeResources() attaches
// through it and the destructor detaches, so the two must stay paired.
HWL2::DETAIL::FamilyFreeType familyOf(const tDisplayModel& model)
{
    return {model.aFonts.mutex, model.aFonts.library, model.aFonts.count};
}

UIA::Font::CreateData fontData(const tDisplayModel& model, int size)
{
    UIA::Font::CreateData data;
    data.resourceId = kFontResource;
    data.size = size;
    data.freeType = &model.aFonts.library;
    return data;
}

/// Relative luminance of the 8-bit channels above one half: nearly every colour but black.
bool isBright(std::uint32_t colour)
{
    const float red = float((colour >> 16) & 0xFF);
    const float green = float((colour >> 8) & 0xFF);
    const float blue = float(colour & 0xFF);
    // The channels stay on their 0 to 255 scale. Green 1 alone gives 0.7152 and is bright, while
    // blue has to reach 7 (0.505) because 6 gives only 0.433.
    return 0.2126f * red + 0.7152f * green + 0.0722f * blue > 0.5f;
}

// Clipping comes first, so a pixel outside the drawable area is neither read nor written. Opaque
// colours replace the pixel; others are mixed with what is already there, so the area beneath must
// be drawn earlier.
void setPixelClipped(Picture& picture, int x, int y, std::uint32_t colour)
{
    GP::Rect pixel{x, y, x + 1, y + 1};
    if (!picture.clipToDrawable(pixel, nullptr, nullptr))
        return;
    const std::uint32_t value =
        (colour >> 24) == 0xFF ? colour : Picture::blendOver(picture.getPixelUC(x, y), colour);
    picture.setPixelUC(x, y, value);
}

void fillRect(Picture& picture, const GP::Rect& rect, std::uint32_t colour)
{
    picture.fillArea(rect.x1, rect.y1, rect.getWidth(), rect.getHeight(), colour);
}

int roundHalfEven(float value)
{
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

ScreenDrawer::ScreenDrawer(const tDisplayModel& model, const MapHandlerUpdateThread& thread)
    : m_aModel(model), m_aThread(thread)
{
    // With resources on first use, construction makes no pictures or fonts and the first call to
    // res() does it instead.
    if (!getResourcesOnFirstUse())
        prepareResources();
}

ScreenDrawer::~ScreenDrawer()
{
    // The flag is read directly because asking res() here would make the resources just to destroy
    // them.
    if (!m_bResourcesMade.load())
        return;
    // The fonts were created with the shared library, so they are destroyed inside the detach call
    // that gives up this drawer's use of it.
    familyOf(m_aModel).detach(
        [this]
        {
            for (UIA::Font* font : {&m_aResources.m_font12, &m_aResources.m_font20, &m_aResources.m_font15,
                                    &m_aResources.m_font10})
                font->destroy();
        });
}

// Makes the resources on the first call; other threads calling at the same time wait until they
// are complete. The first call must not come from code that holds the font mutex, because
// makeResources() takes it.
ScreenDrawer::tResources& ScreenDrawer::res() const
{
    std::call_once(m_onceResources, [this] { makeResources(); });
    return m_aResources;
}

void ScreenDrawer::makeResources() const
{
    // Uses the member directly, since calling res() from here would enter the same call_once again
    // and deadlock.
    tResources& res = m_aResources;
    for (unsigned d = 0; d < s_nMaxDisplays; ++d)
    {
        res.m_arrPicScreen[d].setSize(s_nWidth, s_nHeight);
        res.m_arrPicSent[d].setSize(s_nWidth, s_nHeight);
        // The sent copy starts black, so a first partial drawTo() finds only the areas that differ
        // from black.
        res.m_arrPicSent[d].clear(kBlack);
    }
    familyOf(m_aModel).attach(
        [this, &res](UIA::DETAIL::FreeType&)
        {
            res.m_font12.create(fontData(m_aModel, 12));
            res.m_font20.create(fontData(m_aModel, 20));
            res.m_font15.create(fontData(m_aModel, 15));
            res.m_font10.create(fontData(m_aModel, 10));
        });
    loadPNG(res.m_picSettingsBackground, kSettingsBackground);
    res.m_picFaderScale.setSize(kFaderScaleWidth, kFaderScaleHeight);
    for (int row = 0; row < kFaderScaleHeight; ++row)
        for (int column = 0; column < kFaderScaleWidth; ++column)
            res.m_picFaderScale.setPixelUC(
                column, row, s_arrFaderScale[row][column] == '.' ? 0xFF2B2B2B : kCellBackground);
    // Set last, so the destructor detaches and destroys fonts only after every step above has
    // finished.
    m_bResourcesMade.store(true);
}

unsigned ScreenDrawer::getDisplayCount() const
{
    return m_aModel.nDisplays;
}

// Recognises the display by the picture's address, not its content. Callers have to pass the
// element of m_arrPicScreen itself; a copy or any other picture would count as display 0.
unsigned ScreenDrawer::displayOf(const Picture& picture) const
{
    return &picture == &res().m_arrPicScreen[1] ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------------
// Screens

void ScreenDrawer::drawMapping()
{
    // Made before the font lock, which making them takes.
    prepareResources();
    // Held for the whole drawing, because renderText() uses the shared fonts and cropper without
    // locking. Nothing called from here may lock this mutex again, as it is not recursive.
    std::lock_guard<std::mutex> textLock(m_aModel.aFonts.mutex);
    for (unsigned d = 0; d < m_aModel.nDisplays; ++d)
    {
        Picture& picture = res().m_arrPicScreen[d];
        picture.clear(kBlack);
        renderMidiButtons(picture, GP::Rect{0, 3, s_nWidth, 24}, 0);
        renderMidiButtons(picture, GP::Rect{0, 31, s_nWidth, 52}, 1);
        // Without knobs the band from row 55 to 113 stays black from the clear above.
        if (m_aModel.nKnobs != 0)
            renderMidiFaders(picture, GP::Rect{0, 55, s_nWidth, 113});
        renderMidiPads(picture, GP::Rect{0, 116, s_nWidth, 152}, 0);
        renderMidiPads(picture, GP::Rect{0, 155, s_nWidth, 191}, 1);
        renderLowerScreenArea(picture, kCellBackground);
    }
}

void ScreenDrawer::drawSettings()
{
    // Made before the font lock, which making them takes.
    prepareResources();
    std::lock_guard<std::mutex> textLock(m_aModel.aFonts.mutex);
    for (unsigned d = 0; d < m_aModel.nDisplays; ++d)
    {
        Picture& picture = res().m_arrPicScreen[d];
        picture.clear(kBlack);
        // The background goes in first, as the lower area and the Reset and Undo boxes are drawn
        // over it.
        picture.putPicture(0, 0, res().m_picSettingsBackground);
        renderLowerScreenArea(picture, kCellBackground);
    }
    // Only display 0 carries the Reset and Undo boxes.
    renderResetUndoControls(res().m_arrPicScreen[0]);
}

// Picks the content from row 192 down: template bar and knob row on the mapping screen, otherwise
// the touch or the RGB page. Only the touch page clears its area first; the RGB page draws
// straight onto the settings background.
void ScreenDrawer::renderLowerScreenArea(Picture& picture, std::uint32_t background)
{
    if (m_aThread.getScreen() != MapHandlerUpdateThread::eMapping)
    {
        if (!m_bTouchPage)
        {
            renderRGBControls(picture);
            return;
        }
        fillRect(picture, GP::Rect{0, 192, s_nWidth, s_nHeight}, background);
        renderTouchControls(picture);
        return;
    }
    // Works on a copy because toUpper() changes the string in place and the thread's title has to
    // keep its case.
    std::string name = m_aThread.m_strTemplateTitle;
    GP::StringUtil::toUpper(name);
    renderTemplateNavigation(picture, GP::Rect{3, 203, 477, 231}, name.c_str(), kWhite);
    const GP::Rect knobRow{0, 244, s_nWidth, 272};
    // Encoders take precedence: a model that has them shows no knobs in this row.
    if (m_aModel.nEncoders != 0)
        renderMidiEncoders(picture, knobRow);
    else
        renderMidiERPs(picture, knobRow);
}

// ---------------------------------------------------------------------------------------------------
// Mapping screen rows

void ScreenDrawer::renderMidiButtons(Picture& picture, const GP::Rect& row, int rowIndex)
{
    // Each display owns 8 consecutive cells, 4 per row. Row 1 of display 1 starts at 1 * 8 + 1 * 4
    // = 12 and shows cells 12 to 15.
    const unsigned first = displayOf(picture) * 8 + unsigned(rowIndex) * 4;
    for (unsigned c = 0; c < 4; ++c)
    {
        const Mapping::ButtonState& cell = m_arrScreenButtons[first + c];
        // A disabled button looks unlit even if its value is not zero. Lit buttons swap the two
        // colours, giving dark text on white.
        const bool lit = (cell.m_nFlags & Mapping::eFlagEnabled) != 0 && cell.m_nValue != 0;
        renderMidiButtonOrPad(picture, cellOfRow(row, c), cell.m_strLabel, lit ? kCellBackground : kWhite,
                              lit ? kWhite : kCellBackground);
    }
}

// Shows three states. A disabled pad has the unlit fill with white or dark text, an enabled pad at
// value 0 has the unlit fill with its label in the lit colour, and an enabled pad with any other
// value is filled with the lit colour and gets contrasting text.
void ScreenDrawer::renderMidiPads(Picture& picture, const GP::Rect& row, int rowIndex)
{
    const unsigned first = displayOf(picture) * 8 + unsigned(rowIndex) * 4;
    for (unsigned c = 0; c < 4; ++c)
    {
        const unsigned k = first + c;
        const Mapping::ButtonState& cell = m_arrScreenPads[k];
        const std::uint32_t litColour = m_arrPadLitColors[k];
        const std::uint32_t unlitColour = m_arrPadUnlitColors[k];
        // Brightness is taken from the lit colour alone, also when the unlit colour fills the pad.
        const bool bright = isBright(litColour);
        std::uint32_t fill = unlitColour;
        std::uint32_t text = bright ? kWhite : kCellBackground;
        if ((cell.m_nFlags & Mapping::eFlagEnabled) != 0)
        {
            if (cell.m_nValue != 0)
            {
                fill = litColour;
                text = bright ? kCellBackground : kWhite;
            }
            else
                text = litColour;
        }
        renderMidiButtonOrPad(picture, cellOfRow(row, c), cell.m_strLabel, text, fill);
    }
}

void ScreenDrawer::renderMidiFaders(Picture& picture, const GP::Rect& row)
{
    // Faders come 4 to a display, so display 1 starts at index 4.
    const unsigned first = displayOf(picture) * 4;
    for (unsigned c = 0; c < 4; ++c)
    {
        const Mapping::KnobState& cell = m_arrScreenFaders[first + c];
        renderMidiFader(picture, cellOfRow(row, c), cell.m_strLabel, cell.m_fLevel, c);
    }
}

void ScreenDrawer::renderMidiERPs(Picture& picture, const GP::Rect& row)
{
    fillRect(picture, row, kCellBackground);
    const unsigned first = displayOf(picture) * 4;
    for (unsigned c = 0; c < 4; ++c)
    {
        // Knob state is read straight from the update thread, unlike buttons, pads, faders and
        // encoders, which come from the drawer's own arrays.
        const Mapping::KnobState& cell = m_aThread.m_aKnobs[first + c];
        // Cells start 122 pixels apart, at 8, 130, 252 and 374 for a row at 0. renderValueBar()
        // takes back 2 pixels per column, so the two numbers have to change together.
        const int left = row.x1 + 8 + 122 * int(c);
        renderMidiERP(picture, GP::Rect{left, row.y1 + 2, left + 102, row.y2 + 2}, cell.m_strLabel,
                      (cell.m_nFlags & Mapping::eFlagBipolar) != 0, cell.m_fLevel, c);
    }
}

void ScreenDrawer::renderMidiEncoders(Picture& picture, const GP::Rect& row)
{
    fillRect(picture, row, kCellBackground);
    const unsigned first = displayOf(picture) * 2;
    // The second cell is measured from the row's width, not its right edge, so this layout expects
    // a row that starts at x 0. Both cells are 102 pixels wide, like the knob cells.
    const GP::Rect cells[2] = {GP::Rect{row.x1 + 8, row.y1 + 2, row.x1 + 110, row.y2 + 2},
                               GP::Rect{row.getWidth() - 109, row.y1 + 2, row.getWidth() - 7, row.y2 + 2}};
    for (unsigned c = 0; c < 2; ++c)
    {
        const Mapping::ButtonState& cell = m_arrScreenEncoders[first + c];
        renderMidiEncoder(picture, cells[c], cell.m_strLabel, cell.m_fLevel, c);
    }
}

void ScreenDrawer::renderTemplateNavigation(Picture& picture, const GP::Rect& bar, const char* text,
                                            std::uint32_t colour)
{
    const int left = bar.x1;
    const int top = bar.y1;
    const int right = bar.x2;
    fillRect(picture, bar, kNavigationBar);
    // Arrows: four shrinking columns and a stroke through their middle.
    const std::uint32_t previous = m_bHasPrevTemplate ? kWhite : kArrowOff;
    const std::uint32_t next = m_bHasNextTemplate ? kWhite : kArrowOff;
    // Heights run 10, 8, 6 and 4 while each column starts one pixel lower, which keeps the arrow
    // centred. The left one moves from x 10 down to 7 and so points left; the right one mirrors
    // it.
    for (int k = 0; k < 4; ++k)
    {
        picture.drawLineV(left + 10 - k, top + 10 + k, 10 - 2 * k, previous);
        picture.drawLineV(right - 11 + k, top + 10 + k, 10 - 2 * k, next);
    }
    picture.drawLineH(left + 6, top + 14, 5, previous);
    picture.drawLineH(right - 11, top + 14, 6, next);
    if (text != nullptr && *text != '\0')
    {
        const int width = bar.getWidth();
        renderText(picture, res().m_font12, GP::Rect{18, top + 1, width - 18, bar.y2 + 1}, text, colour,
                   Font::eAlignCenter);
    }
}

// ---------------------------------------------------------------------------------------------------
// Settings screen

float ScreenDrawer::settingValue(unsigned display, unsigned param) const
{
    // Parameter 3 is the backlight, one value shared by the displays, while 0 to 2 are colour
    // channels kept per display. The mask keeps the index in range, so 5 reads channel 1.
    return (param & 3) == 3 ? m_fDisplayBacklight : m_arrDisplayColors[display][param & 3];
}

void ScreenDrawer::renderRGBControls(Picture& picture)
{
    const unsigned d = displayOf(picture);
    renderText(picture, res().m_font12, GP::Rect{0, 192, s_nWidth, 214}, "RGB", kWhite, Font::eAlignCenter);
    for (unsigned i = 0; i < 4; ++i)
    {
        const int x0 = 120 * int(i);
        const int x1 = x0 + 120;
        if (i > 0)
            picture.drawLineV(x0, 216, 56, kColumnRule);
        // The second column's box is moved one pixel to the right; all four stay 102 pixels wide.
        const GP::Rect title =
            i == 1 ? GP::Rect{x0 + 9, 214, x1 - 9, 226} : GP::Rect{x0 + 8, 214, x1 - 10, 226};
        // The selection is kept per display, and only models that underline it show it here.
        if (m_aModel.bUnderlinesSelection)
            renderRGBControlTitle(picture, title, i, i == m_arrSelectedRGBParam[d]);
        else
            renderText(picture, res().m_font12, title, s_arrRGBTypes[i], kTitleColour, Font::eAlignLeft);
        renderRGBControlValue(picture, GP::Rect{title.x1, 224, title.x2, 262}, d, i);
        renderRGBControlMeter(picture, GP::Rect{x0 + 9, 260, x1 - 9, 270}, d, i);
    }
}

// The setting is a fraction of 1 and must not be negative, because converting a negative float to
// unsigned is undefined.
void ScreenDrawer::renderRGBControlValue(Picture& picture, const GP::Rect& box, unsigned display,
                                         unsigned param)
{
    // The percentage is truncated: 0.999 shows "99%".
    const auto percent = static_cast<unsigned>(settingValue(display, param) * 100.0f);
    renderText(picture, res().m_font20, box, std::to_string(percent) + "%", kWhite, Font::eAlignLeft);
}

// Takes only the horizontal extent from the box; the rows are fixed at 260 to 268. For a box 102
// wide and a value of 0.5, w is int(0.5 * 101) = 50, so 51 columns are filled and the white marker
// covers columns 49 and 50.
void ScreenDrawer::renderRGBControlMeter(Picture& picture, const GP::Rect& box, unsigned display,
                                         unsigned param)
{
    const int width = box.getWidth();
    picture.fillArea(box.x1, 260, width, 9, kBarBackground);
    const int w = static_cast<int>(settingValue(display, param) * float(width - 1));
    picture.fillArea(box.x1, 260, w + 1, 9, kBarFill);
    picture.drawLineV(box.x1 + w - 1, 260, 9, kWhite);
    picture.drawLineV(box.x1 + w, 260, 9, kWhite);
}

// Groups from 4 up count as sensitivity 0 instead of reading beyond the array. The result indexes
// the model's mode names and sets how many meter segments light up.
int ScreenDrawer::touchLevelOf(unsigned group) const
{
    return int(getSensitivityModeIndex(group < 4 ? m_arrTouchSensitivity[group] : 0.0f));
}

void ScreenDrawer::renderTouchControls(Picture& picture)
{
    const unsigned d = displayOf(picture);
    renderText(picture, res().m_font12, GP::Rect{0, 192, s_nWidth, 214}, "TOUCH", kWhite, Font::eAlignCenter);
    // Capped at 4 because the title and sensitivity arrays have four entries.
    const unsigned groups = std::min(m_aModel.nTouchGroups, 4u);
    for (unsigned i = 0; i < groups; ++i)
    {
        const int x0 = 120 * int(i);
        const int x1 = x0 + 120;
        if (i > 0)
            picture.drawLineV(x0, 216, 56, kColumnRule);
        const GP::Rect title{x0 + 8, 214, x1 - 8, 226};
        if (m_aModel.bUnderlinesSelection)
            renderTouchControlTitle(picture, title, i, i == m_arrSelectedTouchGroup[d]);
        else
            renderText(picture, res().m_font12, title,
                       groups == 2 ? s_arrTwoTouchTypes[i] : s_arrTouchTypes[i], kTitleColour,
                       Font::eAlignLeft);
        renderTouchControlValue(picture, GP::Rect{x0 + 9, 230, x1 - 7, 268}, i);
        renderTouchControlMeter(picture, GP::Rect{x0 + 9, 260, x1 - 7, 269}, i);
    }
}

void ScreenDrawer::renderTouchControlValue(Picture& picture, const GP::Rect& box, unsigned group)
{
    // Undoes the insets of 9 and 7 that renderTouchControls() applied, to get the column edges
    // back. Column 1 arrives as 129 to 233 and becomes 120 to 240. Changing the insets there means
    // changing them here.
    const int x0 = box.x1 - 9;
    const int x1 = box.x2 + 7;
    renderText(picture, res().m_font20, GP::Rect{x0 + 8, 231, x1 - 8, 269},
               m_aModel.pSensitivityModes[touchLevelOf(group)], kWhite,
               Font::eAlignment(Font::eAlignLeft | Font::eAlignTop));
    // Takes the monitor's mutex while the font mutex is held. Code holding the monitor's mutex
    // must therefore not wait for the font mutex, or the two could deadlock.
    const bool active = m_touchActivityMonitor.isGroupActive(group);
    renderRoundedBoxSmall(picture, GP::Rect{x1 - 49, 234, x1 - 9, 249}, active ? kWhite : kBlack,
                          kCellBackground);
    renderText(picture, res().m_font10, GP::Rect{x1 - 50, 235, x1 - 10, 250}, "TOUCH",
               active ? kBlack : kTouchOff, Font::eAlignCenter);
}

// Draws three segments with 2 pixels between them: level 0 lights the first, 1 the first two and 2
// all three. A box 104 wide gives a step of 33 and segments at 0 to 33, 35 to 68 and 70 to 102,
// the last one pixel narrower.
void ScreenDrawer::renderTouchControlMeter(Picture& picture, const GP::Rect& box, unsigned group)
{
    const int level = touchLevelOf(group);
    const int step = (box.getWidth() - 4) / 3;
    fillRect(picture, GP::Rect{box.x1, box.y1, box.x1 + step, box.y2}, kBarFill);
    fillRect(picture, GP::Rect{box.x1 + step + 2, box.y1, box.x1 + 2 * step + 2, box.y2},
             level >= 1 ? kBarFill : kBarBackground);
    fillRect(picture, GP::Rect{box.x1 + 2 * step + 4, box.y1, box.x1 + 3 * step + 3, box.y2},
             level == 2 ? kBarFill : kBarBackground);
}

void ScreenDrawer::renderResetUndoControls(Picture& picture)
{
    static constexpr std::uint32_t s_arrColorsFrames[2] = {0xFF202020, kWhite};
    static constexpr std::uint32_t s_arrColorsText[2] = {kTitleColour, kWhite};
    const char* const labels[2] = {"Reset", "Undo"};
    const int lefts[2] = {104, 246};
    for (unsigned k = 0; k < 2; ++k)
    {
        // Exactly one box is highlighted: Undo when m_bUndoSelected is set, Reset when it is not.
        const unsigned h = (k == 1) == m_bUndoSelected ? 1 : 0;
        // The touch page's boxes sit lower.
        const int top = m_bTouchPage ? 81 : 37;
        const GP::Rect box{lefts[k], top, lefts[k] + 130, top + 29};
        fillRect(picture, box, kCellBackground);
        picture.drawRectangle(box.x1, box.y1, box.getWidth(), box.getHeight(), s_arrColorsFrames[h]);
        renderText(picture, res().m_font15, box, labels[k], s_arrColorsText[h], Font::eAlignCenter);
    }
}

// ---------------------------------------------------------------------------------------------------
// Touch activity

void TouchActivityMonitor::setCallback(std::function<void()> callback)
{
    // Shares the lock with onTouchEvent(), which copies the callback under it and calls the copy
    // later. A replaced callback can thus still run once shortly afterwards, so what it uses must
    // live that long.
    std::lock_guard<std::mutex> lock(m_mtxTouches);
    m_fnOnActivityChanged = std::move(callback);
}

// The caller must hold m_mtxTouches. A group that has had no touch event counts as idle, and
// looking it up adds no entry.
bool TouchActivityMonitor::isGroupActiveUnlocked(unsigned group) const
{
    const auto found = m_mapTouchStates.find(group);
    if (found == m_mapTouchStates.end())
        return false;
    // Released touches stay in the map as false, so the values have to be tested; a non-empty map
    // does not mean an active group.
    return std::any_of(found->second.begin(), found->second.end(),
                       [](const auto& touch) { return touch.second; });
}

bool TouchActivityMonitor::isGroupActive(unsigned group) const
{
    std::lock_guard<std::mutex> lock(m_mtxTouches);
    return isGroupActiveUnlocked(group);
}

// Notifies only when the whole group changes state. If touch 1 goes down, then touch 2, then 1 is
// released and then 2, the callback runs for the first and the last event only.
void TouchActivityMonitor::onTouchEvent(unsigned group, unsigned touchId, bool held)
{
    std::function<void()> callback;
    {
        std::lock_guard<std::mutex> lock(m_mtxTouches);
        const bool was = isGroupActiveUnlocked(group);
        m_mapTouchStates[group][touchId] = held;
        if (isGroupActiveUnlocked(group) == was)
            return;
        // Copied under the lock but called after it is released, so the callback may itself call
        // isGroupActive() or take the font mutex without deadlocking.
        callback = m_fnOnActivityChanged;
    }
    if (callback)
        callback();
}

void ScreenDrawer::renderTouchControlTitle(Picture& picture, const GP::Rect& box, unsigned group,
                                           bool selected)
{
    const char* title =
        m_aModel.nTouchGroups == 2 ? s_arrTwoTouchTypes[group & 1] : s_arrTouchTypes[group & 3];
    renderText(picture, res().m_font12, GP::Rect{box.x1 - 1, box.y1 + 4, box.x2 - 1, box.y2 + 4}, title,
               kTitleColour, Font::eAlignLeft);
    // The underline sits one character height below the box's top and is as wide as the title
    // text.
    if (selected)
        picture.fillArea(box.x1, box.y1 + res().m_font12.getCharHeight(),
                         res().m_font12.getStringWidth(title), 1, kTitleColour);
}

void ScreenDrawer::renderRoundedBoxSmall(Picture& picture, const GP::Rect& box, std::uint32_t fill,
                                         std::uint32_t corner)
{
    fillRect(picture, box, fill);
    // An alpha of 0x50, about 31 percent, makes setPixelClipped() mix the corner colour into the
    // fill, which softens the corner. The fill has to be drawn before it.
    const std::uint32_t soft = (corner & 0x00FFFFFFu) | 0x50000000u;
    for (const auto& [x, y] : {std::pair{box.x1, box.y1}, std::pair{box.x2 - 1, box.y1},
                               std::pair{box.x1, box.y2 - 1}, std::pair{box.x2 - 1, box.y2 - 1}})
        setPixelClipped(picture, x, y, soft);
}

// ---------------------------------------------------------------------------------------------------
// Sending

void ScreenDrawer::drawTo(Interfaces::LCDDisplay* display, bool full)
{
    if (display == nullptr)
        return;
    for (unsigned d = 0; d < m_aModel.nDisplays; ++d)
    {
        Picture& current = res().m_arrPicScreen[d];
        Picture& sent = res().m_arrPicSent[d];
        if (full)
        {
            // The sent copy is updated only when the display accepts the picture. After a refusal
            // it keeps the old content, so a later partial pass still sees the difference.
            if (display->drawDisplayEx(d, current, nullptr, nullptr))
                sent.copyArea(0, 0, s_nWidth, s_nHeight, current, 0, 0);
            continue;
        }
        GP::Rect changed;
        // False means this display has nothing new, and it is skipped. Otherwise the changed
        // rectangle alone is sent and copied.
        if (!hasUpdateRect(sent, current, changed, false))
            continue;
        if (display->drawDisplayEx(d, current, &changed, &sent))
            sent.copyArea(changed.x1, changed.y1, changed.getWidth(), changed.getHeight(), current,
                          changed.x1, changed.y1);
    }
}

// ---------------------------------------------------------------------------------------------------
// Cells

void ScreenDrawer::renderText(Picture& picture, const Font& font, const GP::Rect& box,
                              const std::string& text, std::uint32_t colour, Font::eAlignment alignment) const
{
    // Neither crops nor draws an empty string. Longer text is cropped to the box width first, and
    // the caller must hold the font mutex, as drawMapping() and drawSettings() do.
    if (text.empty())
        return;
    const std::string cropped = m_aModel.aFonts.cropper.cropString(text, font, box.getWidth());
    font.renderText(picture, box, cropped.c_str(), colour, alignment);
}

void ScreenDrawer::renderRoundedBox(Picture& picture, const GP::Rect& box, std::uint32_t fill,
                                    std::uint32_t corner)
{
    fillRect(picture, box, fill);
    const std::uint32_t opaque = corner | 0xFF000000u;
    const std::uint32_t soft = (corner & 0x00FFFFFFu) | 0x50000000u;
    const int l = box.x1;
    const int t = box.y1;
    const int r = box.x2;
    const int b = box.y2;
    // Each corner gets one solid pixel and two neighbours at alpha 0x50. The corner colour should
    // match what lies around the box, or the rounding shows as coloured dots.
    const struct
    {
        int x;
        int y;
        std::uint32_t colour;
    } pixels[12] = {{l, t, opaque},   {l + 1, t, soft},       {l, t + 1, soft},     {r - 1, t, opaque},
                    {r - 2, t, soft}, {r - 1, t + 1, soft},   {l, b - 1, opaque},   {l + 1, b - 1, soft},
                    {l, b - 2, soft}, {r - 1, b - 1, opaque}, {r - 2, b - 1, soft}, {r - 1, b - 2, soft}};
    for (const auto& pixel : pixels)
        setPixelClipped(picture, pixel.x, pixel.y, pixel.colour);
}

void ScreenDrawer::renderMidiButtonOrPad(Picture& picture, const GP::Rect& cell, const char* label,
                                         std::uint32_t textColour, std::uint32_t fillColour)
{
    // Black corners fit here because the mapping screen is cleared to black before its cells are
    // drawn.
    renderRoundedBox(picture, cell, fillColour, kBlack);
    if (label != nullptr && *label != '\0')
        renderText(picture, res().m_font12, GP::Rect{cell.x1, cell.y1 + 1, cell.x2, cell.y2 + 1}, label,
                   textColour, Font::eAlignCenter);
}

void ScreenDrawer::renderMidiFader(Picture& picture, const GP::Rect& cell, const char* label, float value,
                                   unsigned column)
{
    fillRect(picture, cell, kCellBackground);
    if (label != nullptr && *label != '\0')
        renderText(picture, res().m_font12, GP::Rect{cell.x1, cell.y1, cell.x1 + 72, cell.y2}, label, kWhite,
                   Font::eAlignCenter);
    // Odd columns move scale and handle one pixel to the right together. In column 0 the scale
    // starts at 3 + 13 + 62 = 78 and the handle at 3 + 62 + 9 = 74; the handle, 24 wide, thus
    // overhangs the 16 pixel scale by 4 on each side.
    const int odd = int(column & 1);
    const int scaleLeft = cell.x1 + (cell.getWidth() - 88) / 2 + 62 + odd;
    const int scaleTop = cell.y1 + (cell.getHeight() - 43) / 2 + 1;
    picture.copyArea(scaleLeft, scaleTop, kFaderScaleWidth, kFaderScaleHeight, res().m_picFaderScale, 0, 0);
    // The offset grows downwards: value 1 gives 0 at the top, 0.5 gives 21 and 0 gives 43. The
    // value is expected between 0 and 1.
    const int t = static_cast<int>((1.0f - value) * 43.0f);
    const int hx = cell.x1 + 62 + (cell.getWidth() - 96) / 2 + odd;
    // Clears the scale behind the handle first, so its ticks do not show through. The handle is 9
    // rows high, with its centre line on row t.
    picture.fillArea(hx, scaleTop + t - 4, 24, 9, kCellBackground);
    picture.drawRectangle(hx, scaleTop + t - 4, 24, 9, kFaderOutline);
    picture.drawLineH(hx + 4, scaleTop + t, 17, kFaderOutline);
}

void ScreenDrawer::renderValueBar(Picture& picture, const GP::Rect& cell, bool centred, float value,
                                  unsigned column)
{
    // Takes back 2 pixels per column from the 122 pixel spacing of the knob cells. Cells at 8,
    // 130, 252 and 374 give bars at 9, 129, 249 and 369, which are 120 apart like the other
    // columns.
    const int x0 = cell.x1 - 2 * int(column) + 1;
    const int x1 = cell.x2 - 2 * int(column) + 1;
    const int y = cell.y1 + 17;
    const int width = x1 - x0;
    picture.fillArea(x0, y, width, 6, kBarBackground);
    if (!centred)
    {
        // A width of 102 and a value of 1 give w = 101, so all 102 columns are filled and the
        // marker takes the last two.
        const int w = static_cast<int>(float(width - 1) * value);
        picture.fillArea(x0, y, w + 1, 6, kBarFill);
        picture.drawLineV(x0 + w - 1, y, 6, kWhite);
        picture.drawLineV(x0 + w, y, 6, kWhite);
        return;
    }
    // A centred bar grows from the middle towards the value. With a width of 102, h is 51; both
    // 0.25 and 0.75 give 25.5, rounded to 26. The first fills columns 26 to 50, the second 51 to
    // 76. Exactly 0.5 has no length and shows just a white mark, 2 pixels wide.
    const int h = width / 2;
    const int middle = x0 + h;
    if (value < 0.5f)
    {
        const int s = x0 + roundHalfEven(float(h) * value * 2.0f);
        picture.fillArea(s, y, middle - s, 6, kBarFill);
        picture.drawLineV(s + 1, y, 6, kWhite);
        picture.drawLineV(s, y, 6, kWhite);
    }
    else if (value > 0.5f)
    {
        const int w = roundHalfEven(float(h) * (value - 0.5f) * 2.0f);
        picture.fillArea(middle, y, w, 6, kBarFill);
        picture.drawLineV(middle + w - 1, y, 6, kWhite);
        picture.drawLineV(middle + w, y, 6, kWhite);
    }
    else
        picture.fillArea(middle - 1, y, 2, 6, kWhite);
}

void ScreenDrawer::renderMidiERP(Picture& picture, const GP::Rect& cell, const char* label, bool centred,
                                 float value, unsigned column)
{
    if (label != nullptr && *label != '\0')
        renderText(picture, res().m_font12, GP::Rect{cell.x1, cell.y1, cell.x2, cell.y1 + 17}, label, kWhite,
                   Font::eAlignCenter);
    // The label box ends at the row where the bar begins, 17 below the cell's top, so the two
    // offsets belong together.
    renderValueBar(picture, cell, centred, value, column);
}

void ScreenDrawer::renderMidiEncoder(Picture& picture, const GP::Rect& cell, const char* label, float value,
                                     unsigned column)
{
    // Encoders share the knob drawing but are never centred, so their bar always fills from the
    // left.
    renderMidiERP(picture, cell, label, false, value, column);
}

void ScreenDrawer::renderRGBControlTitle(Picture& picture, const GP::Rect& box, unsigned parameter,
                                         bool selected)
{
    // The mask keeps the index within the four names.
    const char* title = s_arrRGBTypes[parameter & 3];
    renderText(picture, res().m_font12, box, title, kTitleColour, Font::eAlignLeft);
    if (selected)
        picture.fillArea(box.x1, box.y1 + res().m_font12.getCharHeight(),
                         res().m_font12.getStringWidth(title), 1, kTitleColour);
}

} // namespace VX::HWL2::Deckora::DETAIL
