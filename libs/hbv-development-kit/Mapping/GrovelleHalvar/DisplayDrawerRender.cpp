/*
 * Draws the building blocks of the screens: buttons, titles, text lines, pads, lists and settings.
 * They paint into a picture given by the caller, using the fonts and images from res(); nothing
 * reaches the LCD until drawTo runs. Coloured buttons and pads first try a matching frame of the
 * button image and otherwise get a filled box with rounded corners. A colour of 0 selects a
 * default in several of them.
 */
#include "vx/gp/Format.h"
#include "vx/hwl2/GrovelleHalvar/DisplayDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace VX::HWL2::GrovelleHalvar
{

// Left edges of the four columns, 118 pixels apart. The functions index this without a check, so a
// column must be 0 to 3.
const int DisplayDrawer::areaPos[4] = {8, 126, 244, 362};

namespace HalvarDrawerRender
{
namespace
{

constexpr int kColumnWidth = 110;
constexpr int kListRows = 8;
constexpr int kListTop = 41;
// Eight rows at this pitch just fit: the last starts at 41 + 7 x 29 = 244 and its 22-pixel
// highlight ends at 266, above the line at 268.
constexpr int kListPitch = 29;
constexpr int kScrollBarRoom = 16;
/// The background colour at alpha 80: the soft edge next to a rounded corner.
constexpr std::uint32_t kCornerShade = (80u << 24) | (DisplayDrawer::s_nBackground & 0x00FFFFFFu);

/// Frames of the button image.
enum eFrame : unsigned
{
    eFramePlain = 0,
    eFrameGrey = 1,
    eFrameWhite = 2,
    eFrameBlue = 3,
    eFrameYellow = 4,
    eFrameBlack = 5,
};

/// Sets a pixel only inside the picture and its clip rectangle (when clipping is on).
void putInside(UIA::Picture& picture, int x, int y, std::uint32_t colour)
{
    if (x < 0 || y < 0 || x >= picture.getWidth() || y >= picture.getHeight())
        return;
    if (picture.isClipEnabled() && !picture.getClipRect().contains(x, y))
        return;
    picture.setPixelUC(x, y, colour);
}

/// The rows' horizontal span of a list area; false for an area without geometry.
bool listSpan(unsigned area, int& left, int& right)
{
    // Area 0 spans both halves of the picture, 1 the left half and 2 the right half.
    switch (area)
    {
    case 0:
        left = 8;
        right = 476;
        return true;
    case 1:
        left = 8;
        right = 236;
        return true;
    case 2:
        left = 244;
        right = 472;
        return true;
    default:
        left = right = 0;
        return false;
    }
}

/// t(n) of the scroll-bar thumb: n x 188 / count in single precision, to the nearest integer.
int thumbPosition(std::uint32_t n, std::uint32_t count)
{
    // With 20 rows, n = 8 gives 75.2 and so 75, and n = 20 gives the full 188. The count must not
    // be 0; renderList calls this only for lists longer than eight rows.
    return int(std::nearbyint(float(n) * 188.0f / float(count)));
}

} // namespace
} // namespace HalvarDrawerRender

using namespace HalvarDrawerRender;

// Fills the rectangle, then softens its corners: at each one the outermost pixel becomes
// background and its two neighbours get the half-transparent shade. x2 and y2 are exclusive, so
// the last column is x2 - 1.
void DisplayDrawer::renderRoundedBox(UIA::Picture& picture, const GP::Rect& rect, std::uint32_t colour)
{
    picture.fillArea(rect.x1, rect.y1, rect.getWidth(), rect.getHeight(), colour);
    const int xs[2] = {rect.x1, rect.x2 - 1};
    const int inner[2] = {rect.x1 + 1, rect.x2 - 2};
    const int ys[2] = {rect.y1, rect.y2 - 1};
    const int innerY[2] = {rect.y1 + 1, rect.y2 - 2};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
        {
            putInside(picture, xs[i], ys[j], s_nBackground);
            putInside(picture, inner[i], ys[j], kCornerShade);
            putInside(picture, xs[i], innerY[j], kCornerShade);
        }
}

// Returns false, having drawn nothing, when the button image has no frame in this colour; callers
// then use renderRoundedBox. They pass a rectangle one pixel larger to the right and below than
// the one for the box.
bool DisplayDrawer::putColouredFrame(UIA::Picture& picture, const GP::Rect& rect, std::uint32_t colour) const
{
    unsigned frame = eFramePlain;
    switch (colour)
    {
    case s_nGrey:
        frame = eFrameGrey;
        break;
    case s_nWhite:
        frame = eFrameWhite;
        break;
    case s_nBlue:
        frame = eFrameBlue;
        break;
    case s_nYellow:
        frame = eFrameYellow;
        break;
    case s_nBlack:
        frame = eFrameBlack;
        break;
    default:
        return false;
    }
    picture.putStretched(rect, res().m_aButtonImage, frame);
    return true;
}

// The button colour matters only for the lit style, where 0 means white. Lit buttons always get
// black text, so the text colour applies to the other styles alone, with 0 meaning grey.
void DisplayDrawer::renderButton(UIA::Picture& picture, unsigned column, eButtonStyle style, const char* text,
                                 std::uint32_t textColour, std::uint32_t buttonColour)
{
    const int x = areaPos[column];
    std::uint32_t colour = textColour != 0 ? textColour : s_nGrey;
    if (style != eButtonLit)
        picture.putStretched({x, 4, x + 111, 29}, res().m_aButtonImage, eFramePlain);
    else
    {
        const std::uint32_t box = buttonColour != 0 ? buttonColour : s_nWhite;
        if (!putColouredFrame(picture, {x, 4, x + 111, 29}, box))
            renderRoundedBox(picture, {x, 4, x + kColumnWidth, 28}, box);
        colour = s_nBlack;
    }
    renderText(picture, res().m_aTextFont, {x + 4, 7, x + 106, 27}, text, colour, UIA::Font::eAlignCenter);
}

// Takes exactly the place of the button in column 0, so a screen can use one or the other there.
void DisplayDrawer::renderTitle(UIA::Picture& picture, const char* text)
{
    picture.putStretched({8, 4, 119, 29}, res().m_aButtonImage, eFrameGrey);
    renderText(picture, res().m_aTextFont, {12, 7, 114, 27}, text, s_nBlack, UIA::Font::eAlignCenter);
}

void DisplayDrawer::renderTextLine(UIA::Picture& picture, unsigned line, const char* label, const char* value,
                                   std::uint32_t colour, bool highlighted)
{
    const int y = 30 * int(line);
    // A highlighted line gives up 16 pixels at the right end of both texts: the label then ends at
    // 210 instead of 226, the value at 450 instead of 466.
    const int narrow = highlighted ? 16 : 0;
    if (colour == 0)
        colour = highlighted ? s_nWhite : s_nGrey;
    if (highlighted)
    {
        picture.putStretched({8, 66 + y, 473, 91 + y}, res().m_aButtonImage, eFramePlain);
        picture.putPicture(8, 66 + y, res().m_aMarkerImage, 0);
        // The marker's second frame is placed by its width so that it ends flush with the frame at
        // 473.
        picture.putPicture(473 - res().m_aMarkerImage.getAnimationWidth(), 66 + y, res().m_aMarkerImage, 1);
    }
    renderText(picture, res().m_aTextFont, {16, 63 + y, 226 - narrow, 93 + y}, label, colour,
               UIA::Font::eAlignRight);
    renderText(picture, res().m_aTextFont, {256, 63 + y, 466 - narrow, 93 + y}, value, colour,
               UIA::Font::eAlignLeft);
}

void DisplayDrawer::renderPad(UIA::Picture& picture, const GP::Rect& rect, const char* text,
                              std::uint32_t colour)
{
    std::uint32_t textColour = s_nGrey;
    // Colour 0 means no box at all, just grey text on what is already there. On a black box the
    // text stays grey, on other colours it turns black.
    if (colour != 0)
    {
        if (!putColouredFrame(picture, {rect.x1, rect.y1, rect.x2 + 1, rect.y2 + 1}, colour))
            renderRoundedBox(picture, rect, colour);
        textColour = colour == s_nBlack ? s_nGrey : s_nBlack;
    }
    renderText(picture, res().m_aTextFont, {rect.x1 + 5, rect.y1 + 1, rect.x2 - 5, rect.y2 - 1}, text,
               textColour, UIA::Font::eAlignCenter);
}

// Draws up to eight rows around the highlighted one. The list is not const because its first
// visible row is adjusted here and kept for the next call, which keeps the view steady while the
// highlight moves inside it.
void DisplayDrawer::renderList(UIA::Picture& picture, unsigned area, const char* title, List& list,
                               std::uint32_t lineColour, const char* prefix, bool letters)
{
    int left = 0;
    int right = 0;
    if (listSpan(area, left, right))
    {
        const int lineX = area == 2 ? 240 : 0;
        picture.fillArea(lineX, 36, area == 0 ? 480 : 240, 4, lineColour);
        picture.fillArea(lineX, 268, area == 0 ? 238 : 118, 4, lineColour);
    }
    // The title is not drawn by itself; it serves as the row prefix when no prefix is given.
    const char* rowPrefix = prefix != nullptr ? prefix : (title != nullptr ? title : "");

    // Scrolls just far enough to show the highlight: with row 10 highlighted and row 0 first, the
    // first row becomes 3 and rows 3 to 10 are visible. Moving above the window makes the
    // highlighted row the first.
    if (list.m_nHighlighted >= list.m_nFirstVisible + kListRows)
        list.m_nFirstVisible = list.m_nHighlighted - (kListRows - 1);
    else if (list.m_nHighlighted < list.m_nFirstVisible)
        list.m_nFirstVisible = list.m_nHighlighted;

    const std::uint32_t count = std::min<std::uint32_t>(list.m_nCount, kMaxListRows);
    const bool scrolls = count > std::uint32_t(kListRows);
    // Narrows the rows before they are drawn, so highlight and text stay clear of the scroll bar.
    if (scrolls)
        right -= kScrollBarRoom;
    const std::uint32_t first = list.m_nFirstVisible;
    const std::uint32_t end = std::min<std::uint32_t>(count, first + kListRows);
    for (std::uint32_t i = first; i < end; ++i)
    {
        const int top = kListTop + kListPitch * int(i - first);
        if (i == list.m_nHighlighted)
            picture.putStretched({left, top, right + 1, top + 22}, res().m_aButtonImage, eFrameBlack);
        char number[16];
        // Letters start over after Z, so row 26 is A again. Numbers start at 01.
        if (letters)
            std::snprintf(number, sizeof number, "%c", char('A' + i % 26));
        else
            std::snprintf(number, sizeof number, "%02u", unsigned(i + 1));
        const std::string row = GP::format("%1% %2% - %3%", rowPrefix, number, list.m_aRows[i]);
        // White text marks the current entry and the black frame the highlighted one; they can be
        // different rows.
        renderText(picture, res().m_aTextFont, {left + 6, top + 2, right - 6, top + 19}, row.c_str(),
                   i == list.m_nCurrent ? s_nWhite : s_nGrey, UIA::Font::eAlignLeft);
    }
    if (!scrolls)
        return;
    picture.putStretched({right + 5, 41, right + 16, 234}, res().m_aButtonImage, eFrameBlack);
    const int thumbTop = thumbPosition(first, count);
    // Taken as the difference of two rounded positions, so the thumb ends exactly at 188 when the
    // last row is visible. For rows 3 to 10 of 20 it runs from 28 to 103, a height of 75.
    const int thumbHeight = thumbPosition(end, count) - thumbTop;
    if (thumbHeight > 0)
        picture.fillArea(right + 7, 43 + thumbTop, 6, thumbHeight, s_nGrey);
}

void DisplayDrawer::renderSetting(UIA::Picture& picture, unsigned column, const char* name, const char* value,
                                  std::uint32_t nameColour, UIA::Font::eAlignment alignment,
                                  std::uint32_t valueColour)
{
    const int x = areaPos[column];
    // Text that is not centred gets 4 more pixels on the right: column 1 then ends at 232 instead
    // of 228.
    const int right = x + 102 + (alignment != UIA::Font::eAlignCenter ? 4 : 0);
    renderText(picture, res().m_aTextFont, {x + 13, 221, right, 237}, name,
               nameColour != 0 ? nameColour : s_nGrey, alignment);
    renderText(picture, res().m_aValueFont, {x + 13, 244, right, 272}, value, valueColour, alignment);
}

} // namespace VX::HWL2::GrovelleHalvar
