/*
 * Draws text boxes, knob bars, MIDI strings and lists into off-screen pictures for a pair of
 * displays and sends them on. Each display has a current picture, which the render methods paint,
 * and a previous one holding what was last sent. drawTo compares the two, transfers the changed
 * area and then brings the previous picture up to date. Fonts come from a FreeType library shared
 * by the family of drawers, which a drawer joins when its fonts are made and leaves when it is
 * destroyed.
 */
#include "vx/hwl2/Grovelle/DisplayDrawer.h"

#include "../FamilyFreeType.h"

#include "vx/hwl2/Interfaces/LCDDisplay.h"
#include "vx/uia/FreeType.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace VX::HWL2::Grovelle
{

namespace
{
const HWL2::DETAIL::FamilyFreeType s_aGrovelleFamily{s_mutexFT, s_libFreeType, s_uInstanceCount};

// Four slots fill a display 256 pixels wide: slot 3 starts at 198 and its frame ends at 198 + 57 =
// 255.
constexpr int kSlotWidth = 66;
constexpr int kListWidth = 247;
constexpr std::uint32_t kFontMain = 0;
constexpr std::uint32_t kFontList = 1;
constexpr std::uint32_t kFontSmall = 2;

bool hasText(const char* text)
{
    return text != nullptr && *text != '\0';
}

/// The arrow of a navigation box: runs of 1, 3, 5, 7 pixels (or the reverse) centred at x from row 5.
void drawArrow(UIA::Picture& picture, int x, bool up, std::uint32_t colour)
{
    for (int row = 0; row < 4; ++row)
    {
        const int half = up ? row : 3 - row;
        picture.drawLineH(x - half, 5 + row, 2 * half + 1, colour);
    }
}
} // namespace

DisplayDrawer::DisplayDrawer(unsigned width) : m_nWidth(width)
{
    for (UIA::Picture* picture : {&m_aLeft, &m_aRight, &m_aLeftPrevious, &m_aRightPrevious})
        picture->setSize(static_cast<int>(width), s_nHeight);
    // Current and previous pictures start out identical, so a partial drawTo sends nothing until
    // something has been drawn. The first transfer should therefore be a full one if the content
    // of the display is unknown.
    m_aLeft.clear(s_nWhite);
    m_aRight.clear(s_nWhite);
    m_aLeftPrevious.clear(s_nWhite);
    m_aRightPrevious.clear(s_nWhite);
    // Only stores the work. It attaches to the family first and sets the flag last, so the flag
    // means that this drawer has been counted.
    deferFonts(
        [this]
        {
            s_aGrovelleFamily.attach([this](UIA::DETAIL::FreeType& library) { initFonts(library); });
            m_bFontsMade.store(true);
        });
    if (!getResourcesOnFirstUse())
        prepareFonts();
}

DisplayDrawer::~DisplayDrawer()
{
    // A drawer whose fonts were never made was never counted. Detaching it anyway would take away
    // the count of another drawer and could shut down the library while that one still uses it.
    if (m_bFontsMade.load())
        s_aGrovelleFamily.detach([this] { deInitFonts(); });
}

// Paints one box of the given style into a slot. The value matters only for the two bar styles,
// and text2 only for the styles with a value box and for eBoxKnobText.
void DisplayDrawer::renderTextBox(UIA::Picture& picture, unsigned slot, eTextBoxStyle style, const char* text,
                                  float value, const char* text2)
{
    const int x0 = kSlotWidth * static_cast<int>(slot);
    const UIA::Font& main = getFont(kFontMain);
    const UIA::Font& small = getFont(kFontSmall);
    const GP::Rect frame{x0, 2, x0 + 57, 13};
    switch (style)
    {
    case eBoxOutline:
    case eBoxFilled:
    case eBoxDotted:
    {
        const std::uint32_t flags = style == eBoxOutline ? 0u : style == eBoxFilled ? fBoxFilled : fBoxDotted;
        renderRectEx(picture, frame, flags, false);
        renderTextExt(picture, main, {x0 + 1, 3, x0 + 56, 13}, text,
                      style == eBoxFilled ? s_nWhite : s_nBlack, UIA::Font::eAlignCenter);
        return;
    }
    case eBoxOutlineValue:
    case eBoxFilledValue:
    {
        const bool filled = style == eBoxFilledValue;
        const std::uint32_t ink = filled ? s_nWhite : s_nBlack;
        const std::uint32_t paper = filled ? s_nBlack : s_nWhite;
        renderRectEx(picture, frame, filled ? fBoxFilled : 0u, false);
        renderTextExt(picture, main, {x0 + 1, 3, x0 + 34, 13}, text, ink, UIA::Font::eAlignCenter);
        // The right part is filled with the ink colour and its text drawn in the paper colour, so
        // the value always stands inverted against the label beside it.
        picture.fillArea(x0 + 34, 3, 22, 9, ink);
        renderTextExt(picture, small, {x0 + 34, 3, x0 + 56, 13}, text2, paper, UIA::Font::eAlignCenter);
        return;
    }
    case eBoxKnobText:
    case eBoxKnobBar:
    case eBoxKnobCentredBar:
        renderTextExt(picture, small, {x0 + 1, 44, x0 + 56, 54}, text, s_nBlack, UIA::Font::eAlignCenter);
        if (style == eBoxKnobText)
            renderTextExt(picture, main, {x0 + 1, 52, x0 + 56, 64}, text2, s_nBlack, UIA::Font::eAlignCenter);
        else
            renderBar(picture, x0, value, style == eBoxKnobCentredBar);
        return;
    default:
        renderTextExt(picture, small, {x0 + 1, 53, x0 + 56, 63}, text, s_nBlack, UIA::Font::eAlignCenter);
        return;
    }
}

void DisplayDrawer::renderBar(UIA::Picture& picture, int x0, float value, bool centred)
{
    renderRectEx(picture, {x0 + 4, 54, x0 + 53, 61}, 0, false);
    // Works in MIDI steps so that the bar matches getBarValueForMidi. A value of 0.5 gives 63.5,
    // rounds to 64 and so lands exactly on the centre of a centred bar.
    const int midi = static_cast<int>(std::lround(std::clamp(value, 0.0f, 1.0f) * 127.0f));
    const int bar = getBarValueForMidi(midi, centred);
    if (!centred)
    {
        picture.fillArea(x0 + 6, 56, bar, 3, s_nBlack);
        // At full scale the bar is 42 pixels long and covers x0 + 6 to x0 + 47; the marker
        // position is then x0 + 49.
        renderBarMarker(picture, {x0 + bar + 7, 56}, false);
        return;
    }
    picture.drawLineV(x0 + 28, 53, 9, s_nBlack);
    if (bar > 0)
        picture.fillArea(x0 + 29, 56, bar, 3, s_nBlack);
    else if (bar < 0)
        picture.fillArea(x0 + 29 + bar, 56, -bar, 3, s_nBlack);
    renderBarMarker(picture, {bar == 0 ? x0 + 28 : x0 + 29 + bar, 56}, false);
}

void DisplayDrawer::renderMidiString(UIA::Picture& picture, const UIA::Font& font, const GP::Rect& rect,
                                     unsigned tab, const char* label, const char* part1, const char* part2,
                                     const char* part3, const char* part4)
{
    // Wipes the old text first, as parts that are missing now are simply not drawn. The rectangle
    // should be at least tab + 148 wide, because the last field reaches that far and is not
    // limited by rect.x2.
    picture.setAreaColor(rect, s_nWhite);
    const int x = rect.x1 + static_cast<int>(tab);
    const int top = rect.y1;
    const int bottom = rect.y2;
    // Without a first part the label is left out as well.
    if (hasText(part1))
    {
        renderTextExt(picture, font, {rect.x1, top, x, bottom}, label, s_nBlack, UIA::Font::eAlignLeft);
        renderTextExt(picture, font, {x, top, x + 30, bottom}, part1, s_nBlack, UIA::Font::eAlignLeft);
    }
    struct tField
    {
        const char* szText;
        int nDash;
        int nLeft;
        int nRight;
    };
    // Offsets from the tab position. Each text starts 8 pixels after its dash, and the columns are
    // fixed, so a missing part leaves a gap and does not shift the later ones.
    const tField fields[] = {{part2, 30, 38, 90}, {part3, 90, 98, 119}, {part4, 119, 127, 148}};
    for (const tField& field : fields)
    {
        if (!hasText(field.szText))
            continue;
        renderTextExt(picture, font, {x + field.nDash, top, x + field.nDash + 8, bottom}, "-", s_nBlack,
                      UIA::Font::eAlignCenter);
        renderTextExt(picture, font, {x + field.nLeft, top, x + field.nRight, bottom}, field.szText, s_nBlack,
                      UIA::Font::eAlignCenter);
    }
}

void DisplayDrawer::renderList(UIA::Picture& picture, List* list)
{
    if (list == nullptr)
        return;
    const std::uint32_t count = std::min<std::uint32_t>(list->m_nCount, kMaxListRows);
    // A reference, so the corrected scroll position is written back to the list and the next
    // highlight call continues from it.
    std::uint32_t& first = list->m_nFirstVisible;
    const std::uint32_t cursor = list->m_nHighlighted;
    // Keeps the cursor in view even if the list was scrolled for another window height or not at
    // all. The subtraction cannot go below 0, because the cursor is at least s_nVisibleListRows
    // here.
    if (cursor >= first + s_nVisibleListRows)
        first = cursor - (s_nVisibleListRows - 1);
    else if (cursor < first)
        first = cursor;
    const std::uint32_t last = std::min<std::uint32_t>(first + s_nVisibleListRows, count);
    const UIA::Font& font = getFont(kFontList);
    for (std::uint32_t i = first; i < last; ++i)
    {
        const int y = 14 + 10 * static_cast<int>(i - first);
        const GP::Rect row{0, y, kListWidth, y + 9};
        // Two marks are independent: the current row is shown inverted, while the cursor row gets
        // a dotted frame, and one row can have both.
        const bool active = i == list->m_nCurrent;
        if (active)
            picture.setAreaColor(row, s_nBlack);
        const std::uint32_t ink = active ? s_nWhite : s_nBlack;
        char number[16];
        std::snprintf(number, sizeof number, "%02u", i + 1);
        renderTextExt(picture, font, {8, y, 22 + 8, y + 9}, number, ink, UIA::Font::eAlignLeft);
        const std::string text = std::string(" - ") + list->m_aRows[i];
        renderTextExt(picture, font, {22, y, kListWidth, y + 9}, text.c_str(), ink, UIA::Font::eAlignLeft);
        if (i == cursor)
            renderRectEx(picture, row, fBoxDotted, false);
    }
    if (count <= static_cast<std::uint32_t>(s_nVisibleListRows))
        return;
    renderRectEx(m_aRight, {248, 16, 255, 63}, 0, false);
    // Maps row numbers to the 43 pixels from 18 to 61. With 10 rows of which 5 to 9 are shown, the
    // top is 18 + 22 = 40 and the bottom 61.
    const int top = 18 + static_cast<int>(std::lround(first * 43.0 / count));
    const int bottom = 18 + static_cast<int>(std::lround(last * 43.0 / count));
    if (bottom > top)
        m_aRight.fillArea(250, top, 3, bottom - top, s_nBlack);
}

void DisplayDrawer::renderListNavigationBar(UIA::Picture& picture, bool upHeld, bool downHeld, bool loadHeld)
{
    renderTextBox(picture, 0, upHeld ? eBoxFilled : eBoxOutline, nullptr, 0.0f, nullptr);
    renderTextBox(picture, 1, downHeld ? eBoxFilled : eBoxOutline, nullptr, 0.0f, nullptr);
    // The arrows come after the boxes, whose filling would cover them, and take the opposite
    // colour when a box is filled. Their centres lie 28 pixels into slots 0 and 1, hence 28 and 66
    // + 28 = 94.
    drawArrow(picture, 28, true, upHeld ? s_nWhite : s_nBlack);
    drawArrow(picture, 94, false, downHeld ? s_nWhite : s_nBlack);
    renderTextBox(picture, 3, loadHeld ? eBoxFilled : eBoxOutline, "Load", 0.0f, nullptr);
}

void DisplayDrawer::drawTo(Interfaces::LCDDisplay* lcd, bool all)
{
    if (lcd == nullptr)
        return;
    const int width = static_cast<int>(m_nWidth);
    for (unsigned display = 0; display < 2; ++display)
    {
        UIA::Picture& current = display == 0 ? m_aLeft : m_aRight;
        UIA::Picture& previous = display == 0 ? m_aLeftPrevious : m_aRightPrevious;
        if (all)
        {
            // A full transfer also refreshes the previous picture, so that the next partial one
            // compares against what was sent here.
            previous.copyArea(0, 0, width, s_nHeight, current, 0, 0);
            lcd->drawDisplayEx(display, current, nullptr, nullptr);
            continue;
        }
        GP::Rect changed;
        if (!hasUpdateRect(previous, current, changed, false))
            continue;
        // The previous picture is passed along with its old content, so it may be updated only
        // after this call. Copying just the changed area is enough, as the rest is already equal.
        lcd->drawDisplayEx(display, current, &changed, &previous);
        previous.copyArea(changed.x1, changed.y1, changed.getWidth(), changed.getHeight(), current,
                          changed.x1, changed.y1);
    }
}

// Joins both displays side by side into one picture. With `previous` set it shows what drawTo last
// sent, otherwise what has been painted since, sent or not.
bool DisplayDrawer::screenShot(bool previous)
{
    const int width = static_cast<int>(m_nWidth);
    UIA::Picture both;
    both.setSize(2 * width, s_nHeight);
    both.copyArea(0, 0, width, s_nHeight, previous ? m_aLeftPrevious : m_aLeft, 0, 0);
    both.copyArea(width, 0, width, s_nHeight, previous ? m_aRightPrevious : m_aRight, 0, 0);
    return saveScreenshotPicture(both, previous);
}

} // namespace VX::HWL2::Grovelle
