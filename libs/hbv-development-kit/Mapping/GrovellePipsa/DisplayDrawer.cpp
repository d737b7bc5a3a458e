/*
 * Keeps the picture of a small display, decides what part of it to send, and draws lists and box
 * corners for the screens. Drawing goes into m_aScreen, while m_aShown serves drawTo as the
 * picture to compare with. Fonts come from a FreeType library shared by the drawers of the family,
 * either at construction or on first use, and the destructor gives up its share only if the fonts
 * were made.
 */
#include "vx/hwl2/GrovellePipsa/DisplayDrawer.h"

#include "../FamilyFreeType.h"

#include "vx/hwl2/Interfaces/LCDDisplay.h"
#include "vx/uia/FreeType.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace VX::HWL2::GrovellePipsa
{

namespace
{
// Constructor and destructor must go through the same mutex, library and instance count, so these
// are bound together once.
const DETAIL::FamilyFreeType s_aFamily{s_mutexFT, s_libFreeType, s_uInstanceCount};
} // namespace

DisplayDrawer::DisplayDrawer()
{
    m_aScreen.setSize(s_nWidth, s_nHeight);
    m_aShown.setSize(s_nWidth, s_nHeight);
    m_aShown.clear(s_nWhite);
    deferFonts(
        [this]
        {
            s_aFamily.attach([this](UIA::DETAIL::FreeType& library) { initFonts(library); });
            // Set only after attach has returned, as it tells the destructor that a matching
            // detach is due.
            m_bFontsMade.store(true);
        });
    if (!getResourcesOnFirstUse())
        prepareFonts();
}

DisplayDrawer::~DisplayDrawer()
{
    if (m_bFontsMade.load())
        s_aFamily.detach([this] { deInitFonts(); });
}

void DisplayDrawer::drawTo(Interfaces::LCDDisplay& display, bool full)
{
    // A full update passes no rectangle and first brings m_aShown level with m_aScreen. Otherwise
    // only the changed rectangle is sent, and nothing at all if the pictures agree.
    if (full)
    {
        m_aShown.copyArea(0, 0, s_nWidth, s_nHeight, m_aScreen, 0, 0);
        display.drawDisplay(0, m_aScreen, 0, nullptr);
        return;
    }
    GP::Rect changed;
    if (hasUpdateRect(m_aShown, m_aScreen, changed, true))
        display.drawDisplay(0, m_aScreen, 0, &changed);
}

void DisplayDrawer::renderList(UIA::Picture& picture, List* list)
{
    if (list == nullptr)
        return;
    const std::uint32_t count = std::min<std::uint32_t>(list->m_nCount, kMaxListRows);
    // A reference, so the scroll position is written back to the list and kept for the next
    // drawing.
    std::uint32_t& first = list->m_nFirstVisible;
    const std::uint32_t highlighted = list->m_nHighlighted;
    // Scrolls just far enough to show the highlighted row. If five rows were visible, first = 0
    // and highlighted = 7 would give first = 3.
    if (highlighted >= first + s_nVisibleListRows)
        first = highlighted - (s_nVisibleListRows - 1);
    else if (highlighted < first)
        first = highlighted;
    const std::uint32_t last = std::min<std::uint32_t>(count, first + s_nVisibleListRows);
    const bool scrolls = count > s_nVisibleListRows;
    const int right = scrolls ? s_nWidth - 8 : s_nWidth;
    const UIA::Font& font = getFont(s_nFontRows);
    for (std::uint32_t i = first; i < last; ++i)
    {
        const int top = 13 + 10 * static_cast<int>(i - first);
        const GP::Rect row{0, top, right, top + 9};
        // The current entry gets the highlight box, while m_nHighlighted, the cursor, gets the
        // dotted frame drawn after the text.
        const std::uint32_t flags = i == list->m_nCurrent ? std::uint32_t(fBoxHighlighted) : 0u;
        if (flags != 0)
            renderRectEx(picture, row, flags, false);
        char number[16];
        std::snprintf(number, sizeof number, "%02u", i + 1);
        renderSingleTextLine(picture, font, {0, top + 1, 16, row.y2}, number, UIA::Font::eAlignLeft, {3, 0},
                             flags);
        const std::string entry = std::string(" - ") + list->m_aRows[i];
        renderSingleTextLine(picture, font, {16, top + 1, right, row.y2}, entry.c_str(),
                             UIA::Font::eAlignLeft, {0, 0}, flags);
        if (i == highlighted)
            renderRectEx(picture, row, fBoxDotted, false);
    }
    if (!scrolls)
        return;
    renderRectEx(picture, {s_nWidth - 7, 13, s_nWidth, s_nHeight - 2}, 0, false);
    // Maps a row number to a pixel on the scroll track. count cannot be zero here, since a list
    // without scrolling has already returned.
    auto thumb = [count](std::uint32_t r)
    { return static_cast<int>(std::lround(double(r) * (s_nHeight - 19) / double(count))); };
    // The difference of two rounded ends makes the thumb finish exactly at the end of the track
    // when last equals count.
    const int height = thumb(last) - thumb(first);
    if (height > 0)
        picture.fillArea(s_nWidth - 5, 15 + thumb(first), 3, height, s_nBlack);
}

void DisplayDrawer::renderCornerPixels(UIA::Picture& picture, const GP::Rect& rect, std::uint32_t colour,
                                       bool allFourCorners)
{
    // x2 and y2 lie just outside the rectangle, hence the - 1 below. Corners outside the clip or
    // picture area are skipped.
    const GP::Rect clip = picture.isClipEnabled() ? picture.getClipRect() : picture.pictureArea();
    auto corner = [&](int x, int y)
    {
        if (clip.contains(x, y))
            picture.setPixelUC(x, y, colour);
    };
    corner(rect.x1, rect.y1);
    corner(rect.x2 - 1, rect.y1);
    if (!allFourCorners)
        return;
    corner(rect.x2 - 1, rect.y2 - 1);
    corner(rect.x1, rect.y2 - 1);
}

} // namespace VX::HWL2::GrovellePipsa
