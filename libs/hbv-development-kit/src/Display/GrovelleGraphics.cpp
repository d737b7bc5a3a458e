/*
 * Draws the parts of a small black-and-white screen into a Picture: boxes, text lines of one to
 * three columns, info boxes, pad cells, dotted lines, markers and character bitmaps. Rectangles
 * run up to but not including x2 and y2. Shapes get their permitted area from drawable and hand it
 * to fill, pixel or dotted, which drop what lies outside. Text lines paint their background first
 * and then write cropped text over it. The static text methods expect a font that has already been
 * created.
 */
#include "vx/hwl2/GrovelleGraphics.h"

#include "vx/uia/FreeType.h"
#include "vx/uia/Picture.h"
#include "vx/uia/StringCropper.h"

#include <algorithm>
#include <string>

namespace VX::HWL2::Grovelle
{

namespace
{

using UIA::Picture;

// initFonts creates font i from entry i, so the order of the table decides which index has which
// font.
struct tFontSpec
{
    std::uint32_t nResourceId;
    int nSize;
};
constexpr tFontSpec s_arrFontSpecs[Graphics::s_nFontCount] = {{12, 8}, {11, 8}, {13, 6},
                                                              {14, 8}, {17, 8}, {15, 8}};

/// Made when the library is loaded, only read afterwards.
const UIA::StringCropper s_stringCropper(GP::StringCropper::eCropAppend, ".");

/// Where a shape may draw: the clip rectangle for the clipped form (when clipping is on), else the picture.
GP::Rect drawable(const Picture& picture, bool unclipped)
{
    return (!unclipped && picture.isClipEnabled()) ? picture.getClipRect() : picture.pictureArea();
}

// Cuts the rectangle to `area` first, so callers may pass shapes that reach past an edge. With an
// area 128 wide, a rectangle from x 120 to 140 paints columns 120 to 127.
void fill(Picture& picture, const GP::Rect& area, GP::Rect rect, std::uint32_t colour)
{
    rect = GP::Rect::intersection(rect, area);
    if (!rect.isEmpty())
        picture.fillAreaUC(rect.x1, rect.y1, rect.getWidth(), rect.getHeight(), colour);
}

void pixel(Picture& picture, const GP::Rect& area, int x, int y, std::uint32_t colour)
{
    if (area.contains(x, y))
        picture.setPixelUC(x, y, colour);
}

/// Black and white in turn from (x, y), `length` pixels along x (dx 1) or y (dy 1), black first.
void dotted(Picture& picture, const GP::Rect& area, int x, int y, int dx, int dy, int length)
{
    for (int i = 0; i < length; ++i)
        pixel(picture, area, x + i * dx, y + i * dy, (i & 1) == 0 ? Graphics::s_nBlack : Graphics::s_nWhite);
}

// White goes with the two flags that make renderRectEx fill the box black; black text would vanish
// there.
std::uint32_t textColour(std::uint32_t flags)
{
    return (flags & (Graphics::fBoxFilled | Graphics::fBoxHighlighted)) != 0 ? Graphics::s_nWhite
                                                                             : Graphics::s_nBlack;
}

/// The background of a line of several texts: a black band for a highlighted line, else the box.
void lineBackground(Picture& picture, const GP::Rect& rect, std::uint32_t flags)
{
    // The band ignores the left and right of `rect` and leaves one row free above and below: y1 10
    // and y2 20 give rows 11 to 18, columns 0 to 254. It keeps to the clip rectangle, while the
    // box in the other branch does not.
    if ((flags & Graphics::fBoxHighlighted) != 0)
        fill(picture, drawable(picture, false), GP::Rect{0, rect.y1 + 1, 255, rect.y2 - 1},
             Graphics::s_nBlack);
    else if (flags != 0)
        Graphics::renderRectEx(picture, rect, flags, true);
}

void columnText(Picture& picture, const UIA::Font& font, GP::Rect box, const char* text,
                UIA::Font::eAlignment alignment, const GP::Point& offset, std::uint32_t flags)
{
    // Only the left and top edges move, so the offset also shrinks the box: a column 60 wide with
    // offset.x 4 crops its text to 56 pixels.
    box.x1 += offset.x;
    box.y1 += offset.y;
    Graphics::renderTextExt(picture, font, box, text, textColour(flags), alignment);
}

} // namespace

bool Graphics::initFonts(UIA::DETAIL::FreeType& freeType)
{
    bool all = true;
    for (std::uint32_t i = 0; i < s_nFontCount; ++i)
    {
        UIA::Font::CreateData data;
        data.resourceId = s_arrFontSpecs[i].nResourceId;
        data.size = s_arrFontSpecs[i].nSize;
        data.freeType = &freeType;
        // create stands before `&& all` so that it still runs for the remaining fonts after one
        // has failed.
        all = m_arrFonts[i].create(data) && all;
    }
    return all;
}

// Makes the fonts on first need; concurrent callers wait in call_once until the first has
// finished. Without a maker function this does nothing, and the fonts must come from initFonts.
void Graphics::prepareFonts() const
{
    if (m_fnMakeFonts)
        std::call_once(m_onceFonts, m_fnMakeFonts);
}

void Graphics::deInitFonts()
{
    for (UIA::Font& font : m_arrFonts)
        font.destroy();
}

const UIA::StringCropper& Graphics::getStringCropper()
{
    return s_stringCropper;
}

void Graphics::renderTextExt(Picture& picture, const UIA::Font& font, const GP::Rect& rect, const char* text,
                             std::uint32_t colour, UIA::Font::eAlignment alignment)
{
    if (text == nullptr || *text == '\0')
        return;
    // The local string keeps the cropped text alive until renderText returns.
    const std::string cropped = s_stringCropper.cropString(text, font, rect.getWidth());
    font.renderText(picture, rect, cropped.c_str(), colour, alignment);
}

void Graphics::renderSingleTextLine(Picture& picture, const UIA::Font& font, const GP::Rect& rect,
                                    const char* text, UIA::Font::eAlignment alignment,
                                    const GP::Point& offset, std::uint32_t flags)
{
    // Flags of 0 mean text without a background, although renderRectEx itself would draw a solid
    // outline for 0.
    if (flags != 0)
        renderRectEx(picture, rect, flags, true);
    columnText(picture, font, rect, text, alignment, offset, flags);
}

void Graphics::renderDualTextLine(Picture& picture, const UIA::Font& font, const GP::Rect& rect,
                                  const char* text1, const char* text2, int split,
                                  UIA::Font::eAlignment alignment1, UIA::Font::eAlignment alignment2,
                                  const GP::Point& offset, std::uint32_t flags)
{
    lineBackground(picture, rect, flags);
    // Both columns leave out the top and bottom rows, where an outline runs. With x1 10, x2 100
    // and split 40 the texts get columns 10 to 49 and 50 to 99.
    columnText(picture, font, {rect.x1, rect.y1 + 1, rect.x1 + split, rect.y2 - 1}, text1, alignment1, offset,
               flags);
    columnText(picture, font, {rect.x1 + split, rect.y1 + 1, rect.x2, rect.y2 - 1}, text2, alignment2, offset,
               flags);
}

void Graphics::renderTripleTextLine(Picture& picture, const UIA::Font& font, const GP::Rect& rect,
                                    const char* text1, const char* text2, const char* text3, int width1,
                                    int width2, UIA::Font::eAlignment alignment1,
                                    UIA::Font::eAlignment alignment2, UIA::Font::eAlignment alignment3,
                                    const GP::Point& offset, std::uint32_t flags)
{
    lineBackground(picture, rect, flags);
    // The third column takes what the two widths leave: x1 0, widths 60 and 15 and x2 128 give
    // columns 0 to 59, 60 to 74 and 75 to 127.
    const int second = rect.x1 + width1, third = second + width2;
    columnText(picture, font, {rect.x1, rect.y1 + 1, second, rect.y2 - 1}, text1, alignment1, offset, flags);
    columnText(picture, font, {second, rect.y1 + 1, third, rect.y2 - 1}, text2, alignment2, offset, flags);
    columnText(picture, font, {third, rect.y1 + 1, rect.x2, rect.y2 - 1}, text3, alignment3, offset, flags);
}

// The texts are passed column by column: a and c share the upper line, b and d the lower one.
void Graphics::renderSolidInfoBox(Picture& picture, const UIA::Font& font, int split, const GP::Rect& rect,
                                  const char* a, const char* b, const char* c, const char* d,
                                  std::uint32_t flags)
{
    // Rounds down, so an odd height leaves its last row unused: 33 rows give two lines of 16.
    const int half = rect.getHeight() / 2;
    const auto left = UIA::Font::eAlignLeft;
    renderDualTextLine(picture, font, {rect.x1, rect.y1, rect.x2, rect.y1 + half}, a, c, split, left, left,
                       {}, flags & fBoxHighlighted);
    // The shift lets the flag one bit above fBoxHighlighted highlight the lower line. The mask
    // drops other flags, so a line gets the black band or no background.
    renderDualTextLine(picture, font, {rect.x1, rect.y1 + half, rect.x2, rect.y1 + 2 * half}, b, d, split,
                       left, left, {}, (flags >> 1) & fBoxHighlighted);
}

void Graphics::renderSolidInfoBoxEx(Picture& picture, const UIA::Font& font, int width1, const GP::Rect& rect,
                                    const char* a, const char* b, const char* c, const char* d, const char* e,
                                    const char* f, std::uint32_t flags)
{
    // Width of the middle column, whose texts are right-aligned so that their last characters line
    // up.
    constexpr int s_nNumberWidth = 15;
    const int half = rect.getHeight() / 2;
    const auto left = UIA::Font::eAlignLeft, right = UIA::Font::eAlignRight;
    renderTripleTextLine(picture, font, {rect.x1, rect.y1, rect.x2, rect.y1 + half}, a, c, e, width1,
                         s_nNumberWidth, left, right, left, {}, flags & fBoxHighlighted);
    renderTripleTextLine(picture, font, {rect.x1, rect.y1 + half, rect.x2, rect.y1 + 2 * half}, b, d, f,
                         width1, s_nNumberWidth, left, right, left, {}, (flags >> 1) & fBoxHighlighted);
}

// Later steps paint over earlier ones, so their order matters: body or outline, dots, open sides,
// corners.
void Graphics::renderRectEx(Picture& picture, const GP::Rect& rect, std::uint32_t flags, bool unclipped)
{
    if (rect.isEmpty())
        return;
    const GP::Rect area = drawable(picture, unclipped);
    const int l = rect.x1, t = rect.y1, r = rect.x2, b = rect.y2, w = rect.getWidth(), h = rect.getHeight();
    if ((flags & (fBoxHighlighted | fBoxFilled)) != 0)
        fill(picture, area, rect, s_nBlack);
    else if ((flags & fBoxDotted) == 0)
    {
        fill(picture, area, {l, t, r, t + 1}, s_nBlack);
        fill(picture, area, {l, b - 1, r, b}, s_nBlack);
        fill(picture, area, {l, t, l + 1, b}, s_nBlack);
        fill(picture, area, {r - 1, t, r, b}, s_nBlack);
    }
    if ((flags & fBoxDotted) != 0)
    {
        // Dots start one pixel in and leave out the corners. A box one pixel wide gives length -1,
        // for which dotted draws nothing.
        if ((flags & fBoxOpenTop) == 0)
            dotted(picture, area, l + 1, t, 1, 0, w - 2);
        if ((flags & fBoxOpenBottom) == 0)
            dotted(picture, area, l + 1, b - 1, 1, 0, w - 2);
        dotted(picture, area, l, t + 1, 0, 1, h - 2);
        dotted(picture, area, r - 1, t + 1, 0, 1, h - 2);
    }
    if ((flags & fBoxFilled) == 0)
    {
        // Whitens the side between its corners, so the vertical lines keep their end pixels.
        // std::max stops a box one pixel wide from giving a rectangle that ends before it starts.
        if ((flags & fBoxOpenTop) != 0)
            fill(picture, area, {l + 1, t, l + 1 + std::max(w - 2, 0), t + 1}, s_nWhite);
        if ((flags & fBoxOpenBottom) != 0)
            fill(picture, area, {l + 1, b - 1, l + 1 + std::max(w - 2, 0), b}, s_nWhite);
    }
    // White corner pixels round the box off. Open sides keep their corners, and a highlighted box
    // stays square.
    if ((flags & fBoxHighlighted) == 0)
    {
        if ((flags & fBoxOpenBottom) == 0)
        {
            pixel(picture, area, l, b - 1, s_nWhite);
            pixel(picture, area, r - 1, b - 1, s_nWhite);
        }
        if ((flags & fBoxOpenTop) == 0)
        {
            pixel(picture, area, l, t, s_nWhite);
            pixel(picture, area, r - 1, t, s_nWhite);
        }
    }
}

void Graphics::renderPadsMatrix(Picture& picture, int column, int row, const char* text) const
{
    // Must not be 0, or renderSingleTextLine would draw no box around the text.
    constexpr std::uint32_t s_nOutlined = 0x4;
    // Cells repeat every 64 by 16 pixels but measure 61 by 13, which leaves gaps between them:
    // column 1, row 2 covers x 65 to 125 and y 34 to 46.
    const GP::Rect cell{64 * column + 1, 16 * row + 2, 64 * column + 62, 16 * row + 15};
    if (text == nullptr || *text == '\0')
    {
        renderRectEx(picture, cell, fBoxDotted, true);
        return;
    }
    // Has to come before m_arrFonts is used; an empty cell has already returned and needs no font.
    prepareFonts();
    renderSingleTextLine(picture, m_arrFonts[0], cell, text, UIA::Font::eAlignCenter, {0, 2}, s_nOutlined);
}

void Graphics::renderDottedLineH(Picture& picture, const GP::Point& point, int length, bool unclipped)
{
    dotted(picture, drawable(picture, unclipped), point.x, point.y, 1, 0, length);
}

void Graphics::renderBarMarker(Picture& picture, const GP::Point& point, bool unclipped)
{
    const GP::Rect area = drawable(picture, unclipped);
    // For x 10 the black block covers columns 9 to 11 and the white edges columns 8 and 12, which
    // sets the marker off from a black background.
    fill(picture, area, {point.x - 1, point.y, point.x + 2, point.y + 3}, s_nBlack);
    fill(picture, area, {point.x - 2, point.y, point.x - 1, point.y + 3}, s_nWhite);
    fill(picture, area, {point.x + 2, point.y, point.x + 3, point.y + 3}, s_nWhite);
}

// Draws from the picture's top left corner. `rows` must hold size.y pointers; a null row is
// skipped, and a row that ends early leaves its remaining pixels untouched.
void Graphics::putXPMToPicture(Picture& picture, const char** rows, char on, GP::Point size)
{
    if (rows == nullptr || size.y <= 0 || size.x <= 0)
        return;
    const GP::Rect area = drawable(picture, false);
    for (int y = 0; y < size.y; ++y)
    {
        const char* cells = rows[y];
        if (cells == nullptr)
            continue;
        for (int x = 0; x < size.x && cells[x] != '\0'; ++x)
            pixel(picture, area, x, y, cells[x] == on ? s_nBlack : s_nWhite);
    }
}

} // namespace VX::HWL2::Grovelle
