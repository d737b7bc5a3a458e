/*
 * Draws lines, rectangles, fills and copies into a picture's 32-bit pixels, with alpha in the top
 * byte. The plain functions cut their area to the drawable region and pass it to a UC partner,
 * which does no clipping and relies on its caller for valid coordinates. Opaque colours are stored
 * directly, and others go through the normal or the legacy blend, as the picture's flag says. Area
 * copies are handed to PictureCombiner with a CopySource functor. The last function records which
 * cells of a resizable picture are fully transparent.
 */
#include "vx/uia/Picture.h"

#include "vx/uia/Geometry.h"
#include "vx/uia/PictureCombiner.h"

#include <algorithm>
#include <cstring>

namespace VX::UIA
{

using namespace DETAIL;

namespace
{

inline std::uint32_t channel(std::uint32_t word, int shift)
{
    return (word >> shift) & 0xFFu;
}

/// Source-over of one pixel, inline where pictures are copied pixel by pixel: with a call per translucent
/// pixel the copy took about a tenth longer.
inline std::uint32_t blendPixelOver(std::uint32_t destination, std::uint32_t colour)
{
    const std::uint32_t a = colour >> 24;
    const std::uint32_t da = destination >> 24;
    if (da == 255)
    {
        // Opaque destination, the common case: the result alpha is exactly 255, so the same formula
        // divides by a constant.
        const std::uint32_t k = (255 - a) * 255;
        std::uint32_t result = 0xFF000000u;
        for (int shift = 0; shift <= 16; shift += 8)
        {
            // Adding 127 before dividing by 255 rounds to the nearest value. White with alpha 128
            // over opaque black gives (255 * 128 + 127) / 255 = 128.
            const std::uint32_t out =
                (channel(colour, shift) * a + 127 + (k * channel(destination, shift) + 127) / 255) / 255;
            result |= std::min<std::uint32_t>(out, 255) << shift;
        }
        return result;
    }
    const std::uint32_t k = (255 - a) * da;
    // The destination contributes what the colour lets through. Alpha 128 over alpha 128 gives k =
    // 127 * 128 = 16256, which adds 64, so the result is 192.
    const std::uint32_t outA = std::min<std::uint32_t>(a + (k + 127) / 255, 255);
    // Both pixels are fully transparent; leaving here also avoids the division by zero below.
    if (outA == 0)
        return 0;
    std::uint32_t result = outA << 24;
    for (int shift = 0; shift <= 16; shift += 8)
    {
        const std::uint32_t c = channel(colour, shift);
        const std::uint32_t d = channel(destination, shift);
        // Pixel colours are not multiplied by their alpha, so the weighted sum is divided by the
        // resulting alpha. In the case above, white over black gives (32640 + 96) / 192 = 170.
        const std::uint32_t out = (c * a + outA / 2 + (k * d + 127) / 255) / outA;
        result |= std::min<std::uint32_t>(out, 255) << shift;
    }
    return result;
}

/// The last pixel a translucent colour was blended over and its result. What lies under a fill is mostly
/// long runs of one colour (panels, backgrounds), whose blend is then worked out once per run.
struct BlendMemo
{
    // The complement differs from the first pixel in every bit, so the first comparison misses and
    // the result is worked out before it is used.
    explicit BlendMemo(std::uint32_t first) : under(~first) {}
    std::uint32_t under;
    std::uint32_t result = 0;
};

// The blend is a template argument, so it is chosen once per run and not per pixel. A memo may be
// carried from run to run only while colour and blend stay the same, because it remembers neither.
template <std::uint32_t (*Blend)(std::uint32_t, std::uint32_t)>
void blendRunWith(std::uint32_t* pixel, int length, std::uint32_t colour, BlendMemo& memo)
{
    for (int i = 0; i < length; ++i)
    {
        const std::uint32_t under = pixel[i];
        if (under != memo.under)
        {
            memo.under = under;
            memo.result = Blend(under, colour);
        }
        pixel[i] = memo.result;
    }
}

/// Blends a colour of alpha 1 to 254 over a run (the callers store opaque colours and skip transparent
/// ones).
void blendRun(std::uint32_t* pixel, int length, std::uint32_t colour, bool legacy, BlendMemo& memo)
{
    if (legacy)
        blendRunWith<&Picture::blendLegacy>(pixel, length, colour, memo);
    else
        blendRunWith<&Picture::blendOver>(pixel, length, colour, memo);
}

} // namespace

std::uint32_t Picture::blendOver(std::uint32_t destination, std::uint32_t colour)
{
    return blendPixelOver(destination, colour);
}

// The weights are a and 256 - a, divided by 256 and rounded down: white with alpha 128 over black
// gives 127. The alpha byte of the result is 0, whatever the destination had.
std::uint32_t Picture::blendLegacy(std::uint32_t destination, std::uint32_t colour)
{
    const std::uint32_t a = colour >> 24;
    std::uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        result |= ((channel(colour, shift) * a + channel(destination, shift) * (256 - a)) >> 8) << shift;
    return result;
}

void Picture::blendPixel(std::uint32_t* pixel, std::uint32_t colour) const
{
    const std::uint32_t a = colour >> 24;
    if (a == 255)
        *pixel = colour;
    else if (a != 0)
        *pixel = m_bUseLegacyAlphaCompositing ? blendLegacy(*pixel, colour) : blendOver(*pixel, colour);
}

// Overwrites the whole buffer with the raw value, alpha included. Origin, clipping and blending
// play no part, and a picture without a buffer is left alone.
void Picture::clear(std::uint32_t colour)
{
    if (m_pPixels)
        std::fill(m_pPixels, m_pPixels + std::ptrdiff_t(m_nWidth) * m_nHeight, colour);
}

// Unlike blendPixel, a colour of alpha 0 still goes through blendOver when the legacy flag is off.
// That turns a fully transparent pixel with leftover colour into plain 0; other pixels keep their
// value.
void Picture::setPixelUC(int x, int y, std::uint32_t colour)
{
    std::uint32_t* pixel = rowPtr(x, y);
    const std::uint32_t a = colour >> 24;
    if (a == 255)
        *pixel = colour;
    else if (m_bUseLegacyAlphaCompositing)
    {
        if (a != 0)
            *pixel = blendLegacy(*pixel, colour);
    }
    else
        *pixel = blendOver(*pixel, colour);
}

// The whole run must lie inside the picture, since the pixels are written without a check.
void Picture::drawLineHUC(int x, int y, int length, std::uint32_t colour)
{
    if (length <= 0 || (colour >> 24) == 0)
        return;
    std::uint32_t* pixel = rowPtr(x, y);
    if ((colour >> 24) == 255)
    {
        std::fill(pixel, pixel + length, colour);
        return;
    }
    BlendMemo memo(*pixel);
    blendRun(pixel, length, colour, m_bUseLegacyAlphaCompositing, memo);
}

void Picture::drawLineVUC(int x, int y, int length, std::uint32_t colour)
{
    if (length <= 0 || (colour >> 24) == 0)
        return;
    std::uint32_t* pixel = rowPtr(x, y);
    // Rows follow each other without padding, so adding the width moves one pixel down.
    for (int i = 0; i < length; ++i, pixel += m_nWidth)
        blendPixel(pixel, colour);
}

void Picture::drawLineH(int x, int y, int length, std::uint32_t colour)
{
    if (length <= 0)
        return;
    // The line is clipped as a rectangle one pixel high. If it is cut at the left, both its start
    // and its length come from the clipped rectangle.
    GP::Rect run = makeRect(x, y, x + length, y + 1);
    if (clipToDrawable(run, nullptr, nullptr))
        drawLineHUC(left(run), top(run), width(run), colour);
}

void Picture::drawLineV(int x, int y, int length, std::uint32_t colour)
{
    if (length <= 0)
        return;
    GP::Rect run = makeRect(x, y, x + 1, y + length);
    if (clipToDrawable(run, nullptr, nullptr))
        drawLineVUC(left(run), top(run), height(run), colour);
}

void Picture::drawRectangleUC(int x, int y, int w, int h, std::uint32_t colour)
{
    if (w <= 0 || h <= 0)
        return;
    drawLineHUC(x, y, w, colour);
    if (h >= 2)
        drawLineHUC(x, y + h - 1, w, colour);
    // The sides leave out the first and last row, so a translucent colour is not blended twice at
    // the corners. With h = 5 the sides cover the 3 rows from y + 1.
    if (h >= 3)
    {
        drawLineVUC(x, y + 1, h - 2, colour);
        drawLineVUC(x + w - 1, y + 1, h - 2, colour);
    }
}

void Picture::drawRectangle(int x, int y, int w, int h, std::uint32_t colour)
{
    if (w <= 0 || h <= 0)
        return;
    // The outline restricted to the drawable region, edge by edge, so corners are still drawn once.
    const GP::Rect region = m_bClipEnabled ? m_aClipRect : pictureArea();
    if (isEmpty(region))
        return;
    // Only the ends of the horizontal edges are trimmed. An edge whose row lies outside the region
    // is dropped and not moved to the border, so a clipped rectangle looks cut off and not
    // smaller.
    const int l = std::max(x, left(region));
    const int r = std::min(x + w, right(region));
    auto rowInside = [&](int row) { return row >= top(region) && row < bottom(region); };
    auto columnInside = [&](int column) { return column >= left(region) && column < right(region); };
    if (l < r && rowInside(y))
        drawLineHUC(l, y, r - l, colour);
    if (h >= 2 && l < r && rowInside(y + h - 1))
        drawLineHUC(l, y + h - 1, r - l, colour);
    if (h >= 3)
    {
        // The rows between the horizontal edges, limited to the region; b is exclusive, so the
        // bottom edge at y + h - 1 is not touched again.
        const int t = std::max(y + 1, top(region));
        const int b = std::min(y + h - 1, bottom(region));
        if (t < b)
        {
            if (columnInside(x))
                drawLineVUC(x, t, b - t, colour);
            if (columnInside(x + w - 1))
                drawLineVUC(x + w - 1, t, b - t, colour);
        }
    }
}

void Picture::fillAreaUC(int x, int y, int w, int h, std::uint32_t colour)
{
    if (w <= 0 || h <= 0 || (colour >> 24) == 0)
        return;
    // A fill as wide as the picture has no gap between its rows, so one std::fill covers them all.
    // This needs x to be at the left edge of the picture.
    if ((colour >> 24) == 255 && (w == m_nWidth || h == 1))
    {
        // One contiguous run.
        std::uint32_t* start = rowPtr(x, y);
        std::fill(start, start + std::ptrdiff_t(w) * h, colour);
        return;
    }
    // Row by row from one start: panels are filled many times per paint, most of them a few rows high.
    std::uint32_t* row = rowPtr(x, y);
    if ((colour >> 24) != 255)
    {
        // One memo for all rows: the rows under a fill are mostly alike.
        BlendMemo memo(*row);
        for (int i = 0; i < h; ++i, row += m_nWidth)
            blendRun(row, w, colour, m_bUseLegacyAlphaCompositing, memo);
        return;
    }
    for (int i = 0; i < h; ++i, row += m_nWidth)
        std::fill(row, row + w, colour);
}

void Picture::fillArea(int x, int y, int w, int h, std::uint32_t colour)
{
    GP::Rect area = makeRect(x, y, x + w, y + h);
    // Sizes are tested here because the clipping accepts a reversed rectangle and would return it
    // with a negative width or height.
    if (w > 0 && h > 0 && clipToDrawable(area, nullptr, nullptr))
        fillAreaUC(left(area), top(area), width(area), height(area), colour);
}

// Stores the colour as it is, alpha included, without blending. The clip rectangle is ignored even
// when clipping is enabled.
void Picture::setAreaColor(const GP::Rect& rect, std::uint32_t colour)
{
    // Documented as unclipped; it is still kept inside the picture so it cannot write past the buffer.
    GP::Rect area = rect;
    if (isEmpty(area) || !clipRectAgainst(area, pictureArea(), nullptr, nullptr))
        return;
    for (int row = top(area); row < bottom(area); ++row)
    {
        std::uint32_t* start = rowPtr(left(area), row);
        std::fill(start, start + width(area), colour);
    }
}

// Copies with the source's alpha when it has an alpha channel, otherwise word for word. Neither
// picture is clipped, so both areas must be valid.
void Picture::copyAreaUC(int x, int y, int w, int h, const Picture& src, int sx, int sy)
{
    if (w <= 0 || h <= 0)
        return;
    // One picture with the flag is enough to make the whole copy use the legacy formula.
    const bool legacy = m_bUseLegacyAlphaCompositing || src.m_bUseLegacyAlphaCompositing;
    for (int row = 0; row < h; ++row)
    {
        std::uint32_t* dst = rowPtr(x, y + row);
        const std::uint32_t* from = src.rowPtr(sx, sy + row);
        if (!src.m_bAlphaChannel)
        {
            // memmove allows the two runs to overlap, as they may when a picture is copied onto
            // itself within a row.
            std::memmove(dst, from, std::size_t(w) * 4);
            continue;
        }
        for (int i = 0; i < w; ++i)
        {
            const std::uint32_t s = from[i];
            const std::uint32_t a = s >> 24;
            if (a == 255)
                dst[i] = s;
            else if (legacy)
            {
                if (a == 0)
                    continue;
                // This differs from blendLegacy: the result takes the source's alpha, and the
                // weights add up to 255 while the sum is divided by 256. White with alpha 128 over
                // white therefore gives 254.
                std::uint32_t out = s & 0xFF000000u;
                for (int shift = 0; shift <= 16; shift += 8)
                    out |= ((channel(dst[i], shift) * (255 - a) + channel(s, shift) * a) >> 8) << shift;
                dst[i] = out;
            }
            else
                dst[i] = blendPixelOver(dst[i], s);
        }
    }
}

void Picture::copyArea(int x, int y, int w, int h, const Picture& src, int sx, int sy)
{
    PictureCombinerFunctors::CopySource functor;
    PictureCombiner<PictureCombinerFunctors::CopySource>(*this, functor).combine(x, y, w, h, src, sx, sy);
}

void Picture::putPicture(int x, int y, const Picture& src, unsigned frame, const GP::Rect* srcRect)
{
    PictureCombinerFunctors::CopySource functor;
    PictureCombiner<PictureCombinerFunctors::CopySource>(*this, functor)
        .combineApplySourceAnimations(x, y, src, frame, srcRect);
}

void Picture::putStretched(const GP::Rect& dst, const Picture& src, unsigned frame, const GP::Rect* clip)
{
    PictureCombinerFunctors::CopySource functor;
    PictureCombiner<PictureCombinerFunctors::CopySource>(*this, functor)
        .combineStretchedApplySourceAnimation(dst, src, frame, clip);
}

void Picture::invertAreaUC(int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0)
        return;
    for (int row = 0; row < h; ++row)
    {
        std::uint32_t* start = rowPtr(x, y + row);
        // Flips the three colour bytes and leaves alpha alone. Inverting the same area twice
        // restores it.
        for (int i = 0; i < w; ++i)
            start[i] ^= 0x00FFFFFFu;
    }
}

void Picture::invertArea(int x, int y, int w, int h)
{
    GP::Rect area = makeRect(x, y, x + w, y + h);
    if (w > 0 && h > 0 && clipToDrawable(area, nullptr, nullptr))
        invertAreaUC(left(area), top(area), width(area), height(area));
}

// Divides every frame into three by three cells along the fixed margins and keeps one bit per
// cell, set when all its pixels have alpha 0. The flags describe the pixels at the time of the
// call, so later changes to the picture do not show in them.
void Picture::initEmptyAreaFlags()
{
    m_vecEmptyAreaFlags.clear();
    if (!m_pPixels || m_nWidth <= 0 || m_nHeight <= 0 || m_nResizeFlags == 0 || !m_bAlphaChannel)
        return;
    const int frames = int(std::max<std::uint32_t>(m_nNumAnimations, 1));
    const int frameWidth = getAnimationWidth();
    const int frameHeight = getAnimationHeight();
    // A direction that cannot be resized has no margins, so all its pixels count as the middle
    // column or row.
    const int l = (m_nResizeFlags & eHorzResizable) ? m_nFixedLeft : 0;
    const int r = (m_nResizeFlags & eHorzResizable) ? m_nFixedRight : 0;
    const int t = (m_nResizeFlags & eVertResizable) ? m_nFixedTop : 0;
    const int b = (m_nResizeFlags & eVertResizable) ? m_nFixedBottom : 0;
    // The margins leave no middle part, so the list stays empty.
    if (frameWidth - l - r <= 0 || frameHeight - t - b <= 0)
        return;
    // 511 is nine set bits: each cell counts as empty until a visible pixel is found in it.
    m_vecEmptyAreaFlags.assign(std::size_t(frames), 511u);
    for (int frame = 0; frame < frames; ++frame)
    {
        const int fx = m_nAnimationOrientation == eVertical ? 0 : frame * frameWidth;
        const int fy = m_nAnimationOrientation == eVertical ? frame * frameHeight : 0;
        std::uint32_t& flags = m_vecEmptyAreaFlags[std::size_t(frame)];
        for (int y = 0; y < frameHeight; ++y)
        {
            // With a height of 20 and margins of 4, rows 0 to 3 are cell row 0, rows 4 to 15 are 1
            // and rows 16 to 19 are 2.
            const int cellRow = y < t ? 0 : (y >= frameHeight - b ? 2 : 1);
            const std::uint32_t* row = m_pPixels + fx + std::ptrdiff_t(fy + y) * m_nWidth;
            for (int x = 0; x < frameWidth; ++x)
            {
                if ((row[x] >> 24) == 0)
                    continue;
                const int cellColumn = x < l ? 0 : (x >= frameWidth - r ? 2 : 1);
                // Cells are numbered from left to right, then down. A visible pixel in the right
                // column of the middle row clears bit 2 + 3 * 1 = 5.
                flags &= ~(1u << (cellColumn + 3 * cellRow));
            }
        }
    }
}

} // namespace VX::UIA
