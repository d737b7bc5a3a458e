/*
 * Manages a picture's pixel buffer, its origin and its clip rectangle. Callers' coordinates count
 * from the origin, and the clip rectangle is stored in the same coordinates, so moving the origin
 * has to move it too. Sizing first secures the buffer and then resets origin and clipping. The
 * clipping functions cut a rectangle down to what may be drawn and report how much was lost at the
 * left and top.
 */
#include "vx/uia/Picture.h"

#include "vx/uia/Geometry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace VX::UIA
{

using namespace DETAIL;

Picture::Picture()
{
    m_aClipRect = makeRect(0, 0, 0, 0);
    m_aOrigin = makePoint(0, 0);
}

Picture::~Picture() = default;

void Picture::FreeBuffer::operator()(std::uint32_t* buffer) const
{
    std::free(buffer);
}

int Picture::pointXOrigin() const
{
    return pointX(m_aOrigin);
}

int Picture::pointYOrigin() const
{
    return pointY(m_aOrigin);
}

// Without force the buffer is replaced only when it is too small; with force also when it is too
// large. A replaced buffer loses its pixels, a reused one keeps its old contents.
bool Picture::reallocData(int width, int height, bool force)
{
    if (width < 0 || height < 0)
        return false;
    // Worked out in 64 bits so it cannot wrap: 40000 by 40000 needs 6.4 billion bytes and is
    // refused.
    const std::uint64_t needed = std::uint64_t(width) * std::uint64_t(height) * 4u;
    if (needed > std::numeric_limits<std::uint32_t>::max())
        return false;
    if (needed != m_nCapacity && (force || needed > m_nCapacity))
    {
        // Everything is cleared before the allocation, so if that throws, the picture is left
        // empty and not pointing at freed memory.
        m_pBuffer.reset();
        m_pPixels = nullptr;
        m_nWidth = 0;
        m_nHeight = 0;
        m_nCapacity = 0;
        // Shrinking to nothing still allocates 16 bytes, so the pointer is not null and the call
        // succeeds.
        const std::uint32_t bytes = needed == 0 ? 16u : std::uint32_t(needed);
        // Zeroed, so a reader that fails half-way never shows stale memory; calloc maps large blocks
        // lazily, so a damaged file declaring a huge picture costs no memory until pixels arrive.
        m_pBuffer.reset(static_cast<std::uint32_t*>(std::calloc((bytes + 3) / 4, 4)));
        if (!m_pBuffer)
            throw std::bad_alloc();
        m_nCapacity = bytes;
    }
    m_pPixels = m_pBuffer.get();
    return m_pPixels != nullptr;
}

bool Picture::setSize(int width, int height, bool force)
{
    if (!reallocData(width, height, force))
        return false;
    applySize(width, height);
    return true;
}

// For sizes that come from a file: the pixel count is limited, and running out of memory returns
// false where setSize would throw.
bool Picture::sizeForReading(int width, int height)
{
    if (width < 0 || height < 0 || std::int64_t(width) * height > s_nMaxPixelCount)
        return false;
    try
    {
        if (!reallocData(width, height, true))
            return false;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    applySize(width, height);
    return true;
}

void Picture::applySize(int width, int height)
{
    m_nWidth = width;
    m_nHeight = height;
    m_aOrigin = makePoint(0, 0);
    m_bClipEnabled = false;
    m_aClipRect = makeRect(0, 0, width, height);
}

std::uint32_t Picture::getPixelUC(int x, int y) const
{
    return *rowPtr(x, y);
}

int Picture::getAnimationWidth() const
{
    // A count of 0 means one frame, which also avoids dividing by zero. A picture 120 wide with 4
    // frames side by side gives 30.
    const int frames = int(std::max<std::uint32_t>(m_nNumAnimations, 1));
    return m_nAnimationOrientation == eVertical ? m_nWidth : m_nWidth / frames;
}

int Picture::getAnimationHeight() const
{
    const int frames = int(std::max<std::uint32_t>(m_nNumAnimations, 1));
    return m_nAnimationOrientation != eVertical ? m_nHeight : m_nHeight / frames;
}

void Picture::setClipRect(const GP::Rect& rect)
{
    m_bClipEnabled = true;
    const int ox = pointXOrigin();
    const int oy = pointYOrigin();
    if (m_nWidth - ox <= 0 || m_nHeight - oy <= 0 || isEmpty(rect))
    {
        m_aClipRect = makeRect(0, 0, 0, 0);
        return;
    }
    // The left and top edges are held at 0 or above. In a picture 100 wide with its origin at 10,
    // a clip from -5 to 200 becomes 0 to 90.
    const int l = std::max({left(rect), -ox, 0});
    const int t = std::max({top(rect), -oy, 0});
    const int r = std::min(right(rect), m_nWidth - ox);
    const int b = std::min(bottom(rect), m_nHeight - oy);
    m_aClipRect = (l >= r || t >= b) ? makeRect(0, 0, 0, 0) : makeRect(l, t, r, b);
}

void Picture::resetClipRect()
{
    m_bClipEnabled = false;
    m_aClipRect = makeRect(0, 0, m_nWidth, m_nHeight);
}

void Picture::setOrigin(const GP::Point& origin)
{
    if (!m_bClipEnabled)
    {
        m_aOrigin = origin;
        return;
    }
    // The clip stays over the same pixels. When the origin goes from 10 to 15, a clip edge at 20
    // becomes 15, and both mean column 30. setClipRect then trims the result again.
    const int dx = pointXOrigin() - pointX(origin);
    const int dy = pointYOrigin() - pointY(origin);
    const GP::Rect moved = makeRect(left(m_aClipRect) + dx, top(m_aClipRect) + dy, right(m_aClipRect) + dx,
                                    bottom(m_aClipRect) + dy);
    m_aOrigin = origin;
    setClipRect(moved);
}

namespace DETAIL
{

/// Clips `rect` against `clip` as checkClipRect describes.
bool clipRectAgainst(GP::Rect& rect, const GP::Rect& clip, int* dx, int* dy)
{
    if (dx)
        *dx = 0;
    if (dy)
        *dy = 0;
    int l = left(rect), t = top(rect), r = right(rect), b = bottom(rect);
    // A reversed rectangle is clipped in normal order and handed back reversed, so its direction
    // survives.
    const bool swappedX = l > r;
    const bool swappedY = t > b;
    if (swappedX)
        std::swap(l, r);
    if (swappedY)
        std::swap(t, b);
    if (l >= r || t >= b || isEmpty(clip) || r <= left(clip) || right(clip) <= l || b <= top(clip) ||
        bottom(clip) <= t)
    {
        rect = makeRect(0, 0, 0, 0);
        return false;
    }
    const int cl = std::max(l, left(clip));
    const int ct = std::max(t, top(clip));
    const int cr = std::min(r, right(clip));
    const int cb = std::min(b, bottom(clip));
    // The loss is reported as a negative number: a left edge of 5 against a clip edge of 8 gives
    // -3.
    if (dx && l - cl < 0)
        *dx = l - cl;
    if (dy && t - ct < 0)
        *dy = t - ct;
    rect = makeRect(swappedX ? cr : cl, swappedY ? cb : ct, swappedX ? cl : cr, swappedY ? ct : cb);
    return true;
}

} // namespace DETAIL

bool Picture::checkClipRect(GP::Rect& rect, int* dx, int* dy) const
{
    return clipRectAgainst(rect, m_aClipRect, dx, dy);
}

bool Picture::clipToDrawable(GP::Rect& rect, int* dx, int* dy) const
{
    if (m_bClipEnabled)
        return checkClipRect(rect, dx, dy);
    // Without clipping the callers' coordinates are still kept inside the picture, so a stray
    // rectangle cannot write outside the buffer.
    return clipRectAgainst(rect, pictureArea(), dx, dy);
}

GP::Rect Picture::pictureArea() const
{
    const int ox = pointXOrigin();
    const int oy = pointYOrigin();
    return makeRect(-ox, -oy, m_nWidth - ox, m_nHeight - oy);
}

} // namespace VX::UIA
