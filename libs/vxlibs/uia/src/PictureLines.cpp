/*
 * Draws straight lines into a picture, either as plain pixels or antialiased. The plain lines
 * share one Bresenham walk that hands each pixel to a callback, which blends it and can end the
 * walk; the clipped variant tests each pixel unless both ends lie inside the region. The
 * antialiased line steps along its longer axis and splits the colour's alpha between two
 * neighbouring pixels across it. The ends differ: the plain walk leaves out the end point, while
 * the antialiased line gives both end pixels a partial weight.
 */
#include "vx/uia/Picture.h"

#include "vx/uia/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace VX::UIA
{

using namespace DETAIL;

namespace
{

/// Walks the pixels of a Bresenham line (end point excluded) in drawing order; `plot` returns false to
/// stop the walk.
template <typename Plot>
void walkLine(int x0, int y0, int x1, int y1, Plot&& plot)
{
    // The differences are taken in 64 bits because two int coordinates can lie further apart than
    // an int holds, and the error terms double them.
    const long long dx = (long long)x1 - x0;
    const long long dy = (long long)y1 - y0;
    const int sx = dx < 0 ? -1 : 1;
    const int sy = dy < 0 ? -1 : 1;
    const long long adx = std::llabs(dx);
    const long long ady = std::llabs(dy);
    int x = x0;
    int y = y0;
    // Exact diagonals take the second branch. When both ends coincide neither branch runs, so
    // nothing is plotted.
    if (2 * ady < 2 * adx)
    {
        if (!plot(x, y))
            return;
        // From (0,0) to (4,2), e starts at -4 and reaches 0 at x = 1, so y steps and e drops to
        // -8; the pixels are (0,0), (1,1), (2,1), (3,2).
        long long e = -adx;
        for (x = x0 + sx; x != x1; x += sx)
        {
            e += 2 * ady;
            if (e >= 0)
            {
                e -= 2 * adx;
                y += sy;
            }
            if (!plot(x, y))
                return;
        }
    }
    else if (dy != 0)
    {
        long long e = -ady;
        for (;;)
        {
            e += 2 * adx;
            if (!plot(x, y))
                return;
            // Tested before y advances, so row y1 stays unplotted.
            if (y == y1 - sy)
                return;
            if (e >= 0)
            {
                e -= 2 * ady;
                x += sx;
            }
            y += sy;
        }
    }
}

bool contains(const GP::Rect& r, int x, int y)
{
    return x >= left(r) && x < right(r) && y >= top(r) && y < bottom(r);
}

/// Which side of the region a point lies on, as outcode bits.
int outcode(const GP::Rect& r, int x, int y)
{
    return (x < left(r) ? 1 : 0) | (x >= right(r) ? 2 : 0) | (y < top(r) ? 4 : 0) | (y >= bottom(r) ? 8 : 0);
}

// Rounds towards minus infinity where plain division rounds towards zero: -7 by 4 gives -2, and
// posMod gives the matching remainder 1. Rows above or left of the origin thus keep a fraction
// from 0 up to b. posMod needs a positive b.
long long floorDiv(long long a, long long b)
{
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

long long posMod(long long a, long long b)
{
    const long long m = a % b;
    return m < 0 ? m + b : m;
}

} // namespace

// Tests no bounds, so the caller must ensure that every pixel of the line lies in the picture.
void Picture::drawLineUC(int x0, int y0, int x1, int y1, std::uint32_t colour)
{
    if ((colour >> 24) == 0)
        return;
    walkLine(x0, y0, x1, y1,
             [&](int x, int y)
             {
                 blendPixel(rowPtr(x, y), colour);
                 return true;
             });
}

// With clipping enabled the clip rectangle is returned as it stands, and drawLine writes wherever
// it allows, so it must lie within the picture.
GP::Rect Picture::lineRegion() const
{
    if (m_bClipEnabled)
        return m_aClipRect;
    GP::Rect area = pictureArea();
    if (!clipRectAgainst(area, m_aClipRect, nullptr, nullptr))
        return makeRect(0, 0, 0, 0);
    return area;
}

void Picture::drawLine(int x0, int y0, int x1, int y1, std::uint32_t colour)
{
    if ((colour >> 24) == 0)
        return;
    const GP::Rect region = lineRegion();
    if (isEmpty(region))
        return;
    // The region is a rectangle, so with both ends inside no pixel between them can fall outside.
    if (contains(region, x0, y0) && contains(region, x1, y1))
    {
        drawLineUC(x0, y0, x1, y1, colour);
        return;
    }
    // A shared bit puts both ends beyond the same side, so the line cannot cross the region.
    if ((outcode(region, x0, y0) & outcode(region, x1, y1)) != 0)
        return;
    bool entered = false;
    walkLine(x0, y0, x1, y1,
             [&](int x, int y)
             {
                 if (contains(region, x, y))
                 {
                     entered = true;
                     blendPixel(rowPtr(x, y), colour);
                     return true;
                 }
                 // Once the walk has been inside, leaving the convex region means it never comes back.
                 return !entered;
             });
}

void Picture::drawLineAA(float x0, float y0, float x1, float y1, std::uint32_t colour)
{
    const long long alpha = colour >> 24;
    const std::uint32_t rgb = colour & 0x00FFFFFFu;
    // NaN must go here: it would pass the limit test below, whose comparisons are false for it,
    // and converting it to an integer is undefined.
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return;
    // Far beyond any picture; keeps the fixed-point arithmetic below in range.
    const float limit = 1.0e7f;
    if (std::fabs(x0) > limit || std::fabs(y0) > limit || std::fabs(x1) > limit || std::fabs(y1) > limit)
        return;
    if (m_bClipEnabled)
    {
        if (isEmpty(m_aClipRect))
            return;
        const long long minX = (long long)std::min(x0, x1);
        const long long spanX = (long long)std::fabs(x0 - x1);
        const long long minY = (long long)std::min(y0, y1);
        const long long spanY = (long long)std::fabs(y0 - y1);
        if (minX + 1 + spanX <= left(m_aClipRect) || right(m_aClipRect) <= minX)
            return;
        if (minY + 1 + spanY <= top(m_aClipRect) || bottom(m_aClipRect) <= minY)
            return;
    }
    // Deltas are scaled by alpha, so D counts 1/alpha steps along the longer axis and d the
    // matching change across it.
    const long long fullDX = (long long)((x1 - x0) * float(alpha));
    const long long fullDY = (long long)((y1 - y0) * float(alpha));
    const bool steep = std::llabs(fullDX) < std::llabs(fullDY);
    float m0 = steep ? y0 : x0, n0 = steep ? x0 : y0;
    float m1 = steep ? y1 : x1, n1 = steep ? x1 : y1;
    long long D = steep ? fullDY : fullDX;
    long long d = steep ? fullDX : fullDY;
    if (m1 < m0)
    {
        std::swap(m0, m1);
        std::swap(n0, n1);
        D = -D;
        d = -d;
    }
    // D divides everything below. It is zero for a fully transparent colour or a line too short to
    // make one step.
    if (D <= 0)
        return;

    const GP::Rect area = pictureArea();
    // Turns major and minor back into x and y. The clip rectangle is applied here even when
    // m_bClipEnabled is off.
    auto put = [&](long long major, long long minor, long long value)
    {
        const long long x = steep ? minor : major;
        const long long y = steep ? major : minor;
        if (isEmpty(m_aClipRect) || x < left(m_aClipRect) || x >= right(m_aClipRect) ||
            y < top(m_aClipRect) || y >= bottom(m_aClipRect))
            return;
        if (x < left(area) || x >= right(area) || y < top(area) || y >= bottom(area))
            return;
        setPixelUC(int(x), int(y), std::uint32_t(value & 0xFF) << 24 | rgb);
    };

    // startY is the minor position at pixel p0 times D, so q0 is the row and r0 / D the fraction
    // belonging to the next. The first pixel is weighted by (D - startG) / D: a start at 0 with D
    // = 1020 gives startG = 510, half strength.
    const long long p0 = (long long)(m0 + 0.5f);
    const long long startY = (long long)((float(p0) - m0) * float(d) + n0 * float(D));
    const long long startG = posMod((long long)((m0 + 0.5f) * float(D)), D);
    const long long q0 = floorDiv(startY, D);
    const long long r0 = posMod(startY, D);
    put(p0, q0, ((D - startG) * ((((D - r0) * alpha) / D) & 0xFF)) / D);
    put(p0, q0 + 1, ((D - startG) * (((r0 * alpha) / D) & 0xFF)) / D);

    const long long p1 = (long long)(m1 + 0.5f);
    const long long endY = (long long)(float(d) * (float(p1) - m1) + n1 * float(D));
    const long long endG = posMod((long long)((m1 + 0.5f) * float(D)), D);
    const long long q1 = floorDiv(endY, D);
    const long long r1 = posMod(endY, D);
    put(p1, q1, ((((D - r1) * alpha) / D) & 0xFF) * endG / D);
    put(p1, q1 + 1, (((r1 * alpha) / D) & 0xFF) * endG / D);

    // Only the part of the major axis that can reach the picture is walked; each pixel is computed from
    // its own position, so skipping the rest changes nothing.
    const long long majorLow = steep ? top(area) : left(area);
    const long long majorHigh = steep ? bottom(area) : right(area);
    const long long first = std::max(p0 + 1, majorLow);
    const long long last = std::min(p1, majorHigh);
    for (long long p = first; p < last; ++p)
    {
        // From (0,0) to (4,2) at alpha 255, D = 1020 and d = 510: p = 1 gives q = 0 and r = 510,
        // so both rows get 127.
        const long long yp = startY + d * (p - p0);
        const long long q = floorDiv(yp, D);
        const long long r = posMod(yp, D);
        put(p, q, ((D - r) * alpha) / D);
        put(p, q + 1, (r * alpha) / D);
    }
}

} // namespace VX::UIA
