/*
 * Draws headings and lists into a picture in memory and sends it to the display. The render
 * methods change only m_aPicture; drawTo compares it with m_aShadow, the reference copy, and
 * passes on the changed area or, if asked, the whole screen. The two fonts are shared between
 * drawers and guarded by s_mutexFonts.
 */
#include "vx/hubvane/brannik/DisplayDrawer.h"

#include "vx/hubvane/brannik/PictureFont.h"
#include "vx/hwl2/Interfaces/LCDDisplay.h"

#include <cmath>

namespace VX::HWL2::BRANNIK
{

namespace
{

constexpr int s_nDrawerBand = 12;
// Leaves row 12 free below the band, which covers rows 0 to 11; four list rows of 12 then fill 13
// to 60.
constexpr int s_nListTop = 13;
constexpr int s_nListRowHeight = 12;
constexpr std::uint32_t s_nListRows = 4;
constexpr std::uint32_t s_nDrawerPagedFormat = 2;

} // namespace

PictureFont DisplayDrawer::s_font;
PictureFont DisplayDrawer::s_fontBig;
std::mutex DisplayDrawer::s_mutexFonts;
unsigned DisplayDrawer::s_uInstanceCount = 0;

DisplayDrawer::DisplayDrawer()
{
    {
        std::lock_guard<std::mutex> lock(s_mutexFonts);
        // The first drawer creates the shared fonts; the lock makes a second one wait until that
        // is done.
        if (s_uInstanceCount++ == 0)
        {
            s_font.create(s_nFontResource, false);
            s_fontBig.create(s_nBigFontResource, false);
        }
    }
    m_aPicture.setSize(s_nWidth, s_nHeight);
    m_aPicture.clear(s_nBlack);
    m_aShadow.setSize(s_nWidth, s_nHeight);
    m_aShadow.clear(s_nBlack);
}

DisplayDrawer::~DisplayDrawer()
{
    std::lock_guard<std::mutex> lock(s_mutexFonts);
    --s_uInstanceCount;
}

void DisplayDrawer::renderHeading(const std::string& text)
{
    s_font.renderText(m_aPicture, GP::Rect{2, 0, 130, s_nDrawerBand}, text, s_TextColor,
                      PictureFont::eAlignLeft);
    // Follows the text so that letters and band are inverted together.
    m_aPicture.invertArea(0, 0, s_nWidth, s_nDrawerBand);
}

void DisplayDrawer::renderMenuHeader(const std::string& left, const std::string& right)
{
    s_font.renderText(m_aPicture, GP::Rect{2, 0, 99, s_nDrawerBand}, left, s_TextColor,
                      PictureFont::eAlignLeft);
    s_font.renderText(m_aPicture, GP::Rect{98, 0, 129, s_nDrawerBand}, right, s_TextColor,
                      PictureFont::eAlignLeft);
    m_aPicture.drawLineV(96, 0, s_nDrawerBand, s_TextColor);
    m_aPicture.invertArea(0, 0, s_nWidth, s_nDrawerBand);
}

void DisplayDrawer::renderList(List& list)
{
    // Keeps the highlight within the four visible rows: with first row 0 and highlight 5 the
    // window moves to 2..5. The result stays in the list, so the next call scrolls from there.
    if (list.m_nHighlighted >= list.m_nFirstVisible + s_nListRows)
        list.m_nFirstVisible = list.m_nHighlighted - (s_nListRows - 1);
    if (list.m_nHighlighted < list.m_nFirstVisible)
        list.m_nFirstVisible = list.m_nHighlighted;
    const std::uint32_t count = std::min(list.m_nCount, kMaxListRows);
    // Five entries no longer fit the four rows; the bar then takes 6 columns from them.
    const bool scrollBar = count >= 5;
    const int s = scrollBar ? 6 : 0;
    for (std::uint32_t row = 0; row < s_nListRows; ++row)
    {
        const std::uint32_t entry = list.m_nFirstVisible + row;
        if (entry >= count)
            break;
        const int y = s_nListTop + int(row) * s_nListRowHeight;
        s_font.renderText(m_aPicture, GP::Rect{2, y, 26, y + s_nListRowHeight}, std::to_string(entry + 1),
                          s_TextColor, PictureFont::eAlignLeft);
        s_font.renderText(m_aPicture, GP::Rect{24, y, 127 - s, y + s_nListRowHeight}, list.m_aRows[entry],
                          s_TextColor, PictureFont::eAlignLeft);
        if (entry == list.m_nCurrent)
            m_aPicture.invertArea(0, y, 127 - s, s_nListRowHeight);
        if (entry == list.m_nHighlighted)
        {
            // The dotted frame flips every other pixel instead of painting it, so it shows on
            // plain rows and on the inverted current row alike.
            for (int x = 0; x <= 126 - s; x += 2)
            {
                m_aPicture.invertArea(x, y, 1, 1);
                m_aPicture.invertArea(x, y + 11, 1, 1);
            }
            // Starts at 2 because the corner pixel has been flipped already, and a second flip
            // would undo it.
            for (int dy = 2; dy <= 10; dy += 2)
            {
                m_aPicture.invertArea(0, y + dy, 1, 1);
                m_aPicture.invertArea(126 - s, y + dy, 1, 1);
            }
        }
    }
    if (!scrollBar)
        return;
    m_aPicture.drawLineH(123, 13, 4, s_TextColor);
    m_aPicture.drawLineH(123, 60, 4, s_TextColor);
    m_aPicture.drawLineV(122, 14, 46, s_TextColor);
    m_aPicture.drawLineV(127, 14, 46, s_TextColor);
    // Scales entries to 44 pixel rows: with 8 entries and the first visible at 2, top is 11 and
    // bottom 33, a block 22 high. count is at least 5 here, so it can't divide by zero.
    const int top = int(std::lround(double(list.m_nFirstVisible) * 44.0 / count));
    const int bottom =
        int(std::lround(double(std::min(count, list.m_nFirstVisible + s_nListRows)) * 44.0 / count));
    m_aPicture.fillArea(124, 15 + top, 2, bottom - top, s_TextColor);
}

bool DisplayDrawer::drawTo(Interfaces::LCDDisplay* display, bool full)
{
    GP::Rect rect{0, 0, s_nWidth, s_nHeight};
    // A full drawing needs no comparison: the shadow is brought into line at once, and a null rect
    // is passed on.
    if (full)
        m_aShadow.copyArea(0, 0, s_nWidth, s_nHeight, m_aPicture, 0, 0);
    else if (!hasUpdateRect(m_aShadow, m_aPicture, rect, true))
        return true;
    if (display == nullptr)
        return false;
    return display->drawDisplay(0, m_aPicture, s_nDrawerPagedFormat, full ? nullptr : &rect);
}

bool DisplayDrawer::screenShot(bool full)
{
    return saveScreenshotPicture(full ? m_aShadow : m_aPicture, false);
}

} // namespace VX::HWL2::BRANNIK
