#pragma once

#include "vx/uia/Geometry.h"
#include "vx/uia/Picture.h"

#include <algorithm>
#include <cstdint>

namespace VX::UIA
{

namespace PictureCombinerFunctors
{

/// Copies or blends the source into the target (the picture copy rule).
struct CopySource
{
    void combineArea(Picture& target, const GP::Rect& destination, const Picture& source,
                     const GP::Point& sourcePosition) const
    {
        target.copyAreaUC(DETAIL::left(destination), DETAIL::top(destination), DETAIL::width(destination),
                          DETAIL::height(destination), source, DETAIL::pointX(sourcePosition),
                          DETAIL::pointY(sourcePosition));
    }
};

/// Paints one colour through the alpha of a mask picture; the mask's colour channels are ignored and the
/// target's alpha is kept.
struct DyeUsingAlphaMask
{
    explicit DyeUsingAlphaMask(std::uint32_t dye = 0) : m_nColour(dye) {}

    void combineArea(Picture& target, const GP::Rect& destination, const Picture& mask,
                     const GP::Point& maskPosition) const;

    std::uint32_t m_nColour;
};

} // namespace PictureCombinerFunctors

/// Draws a source picture, or one animation frame of it, into a target: as one block, tiled, or as a
/// nine-slice image. The per-pixel work is the functor's area operation.
template <typename Functor>
class PictureCombiner
{
public:
    PictureCombiner(Picture& target, Functor& functor) : m_aTarget(target), m_aFunctor(functor) {}
    virtual ~PictureCombiner() = default;

    /// One block of w x h from (sx, sy) of src to (x, y).
    void combine(int x, int y, int w, int h, const Picture& src, int sx, int sy)
    {
        GP::Rect block = DETAIL::makeRect(x, y, x + w, y + h);
        int dx = 0, dy = 0;
        if (w <= 0 || h <= 0 || !m_aTarget.clipToDrawable(block, &dx, &dy))
            return;
        // Keep the source block inside the source picture as well.
        GP::Rect source = DETAIL::makeRect(sx - dx, sy - dy, sx - dx + DETAIL::width(block),
                                           sy - dy + DETAIL::height(block));
        int sdx = 0, sdy = 0;
        if (!DETAIL::clipRectAgainst(source, src.pictureArea(), &sdx, &sdy))
            return;
        const GP::Rect destination = DETAIL::makeRect(DETAIL::left(block) - sdx, DETAIL::top(block) - sdy,
                                                      DETAIL::left(block) - sdx + DETAIL::width(source),
                                                      DETAIL::top(block) - sdy + DETAIL::height(source));
        m_aFunctor.combineArea(m_aTarget, destination, src,
                               DETAIL::makePoint(DETAIL::left(source), DETAIL::top(source)));
    }

    /// One animation frame at natural size; srcRect is left, top, width, height inside one frame.
    void combineApplySourceAnimations(int x, int y, const Picture& src, unsigned frame,
                                      const GP::Rect* srcRect)
    {
        int bl = 0, bt = 0, bw = src.getWidth(), bh = src.getHeight();
        if (srcRect)
        {
            bl = DETAIL::left(*srcRect);
            bt = DETAIL::top(*srcRect);
            bw = DETAIL::width(*srcRect);
            bh = DETAIL::height(*srcRect);
        }
        const std::uint32_t frames = src.getNumAnimations();
        if (frames > 1)
        {
            const unsigned index = std::min<unsigned>(frame, frames - 1);
            if (src.getAnimationOrientation() == PictureProperties::eVertical)
            {
                bt += int(index) * (src.getHeight() / int(frames));
                if (!srcRect)
                    bh = src.getHeight() / int(frames);
            }
            else
            {
                bl += int(index) * (src.getWidth() / int(frames));
                if (!srcRect)
                    bw = src.getWidth() / int(frames);
            }
            if (bl >= src.getWidth() || bt >= src.getHeight())
                return;
        }
        combine(x, y, bw, bh, src, bl, bt);
    }

    /// One animation frame into dst: at natural size for a source without resize flags, else nine-slice
    /// with fixed corners and tiled edges and centre.
    void combineStretchedApplySourceAnimation(const GP::Rect& dst, const Picture& src, unsigned frame,
                                              const GP::Rect* clip)
    {
        const std::uint32_t flags = src.getResizeFlags();
        if (flags == 0)
        {
            if (!clip)
            {
                combineApplySourceAnimations(DETAIL::left(dst), DETAIL::top(dst), src, frame, nullptr);
                return;
            }
            ClipScope scope(m_aTarget, *clip);
            combineApplySourceAnimations(DETAIL::left(dst), DETAIL::top(dst), src, frame, nullptr);
            return;
        }
        const int frames = int(std::max<std::uint32_t>(src.getNumAnimations(), 1));
        const int index = frames >= 2 ? int(std::min<unsigned>(frame, unsigned(frames - 1))) : 0;
        const bool vertical = src.getAnimationOrientation() == PictureProperties::eVertical;
        const int o = vertical ? 0 : index * (src.getWidth() / frames);
        const int m = vertical ? index * (src.getHeight() / frames) : 0;
        const int frameWidth = vertical ? src.getWidth() : src.getWidth() / frames;
        const int frameHeight = vertical ? src.getHeight() / frames : src.getHeight();
        const int t = (flags & PictureProperties::eHorzResizable) ? src.getFixedLeft() : 0;
        const int u = (flags & PictureProperties::eHorzResizable) ? src.getFixedRight() : 0;
        const int v = (flags & PictureProperties::eVertResizable) ? src.getFixedTop() : 0;
        const int w = (flags & PictureProperties::eVertResizable) ? src.getFixedBottom() : 0;
        const int A = frameWidth - t - u;
        const int M = frameHeight - v - w;
        if (A < 1 || M < 1)
            return;
        const auto& emptyFlags = src.getEmptyAreaFlags();
        const std::uint32_t skip =
            std::size_t(index) < emptyFlags.size() ? emptyFlags[std::size_t(index)] : 0u;

        ClipScope scope(m_aTarget, clip ? *clip : dst);
        const int L = DETAIL::left(dst);
        const int T = DETAIL::top(dst);
        const int R = DETAIL::right(dst) - u;
        const int B = DETAIL::bottom(dst) - w;
        auto drawn = [skip](std::uint32_t bit) { return (skip & bit) == 0; };
        if (drawn(0x1) && v && t)
            combine(L, T, t, v, src, o, m);
        if (drawn(0x2) && v)
            combineAndRepeatSource(L + t, T, R - (L + t), v, src, o + t, m, A, v);
        if (drawn(0x4) && v && u)
            combine(R, T, u, v, src, o + t + A, m);
        if (drawn(0x8) && t)
            combineAndRepeatSource(L, T + v, t, B - (T + v), src, o, m + v, t, M);
        if (drawn(0x10))
            combineAndRepeatSource(L + t, T + v, R - (L + t), B - (T + v), src, o + t, m + v, A, M);
        if (drawn(0x20) && u)
            combineAndRepeatSource(R, T + v, u, B - (T + v), src, o + t + A, m + v, u, M);
        if (drawn(0x40) && w && t)
            combine(L, B, t, w, src, o, m + v + M);
        if (drawn(0x80) && w)
            combineAndRepeatSource(L + t, B, R - (L + t), w, src, o + t, m + v + M, A, w);
        if (drawn(0x100) && w && u)
            combine(R, B, u, w, src, o + t + A, m + v + M);
    }

    /// Fills (x, y, w, h) with copies of the source block (sx, sy, sw, sh), tiled from the top-left corner
    /// of the destination; clipping keeps the phase of the unclipped tiling.
    void combineAndRepeatSource(int x, int y, int w, int h, const Picture& src, int sx, int sy, int sw,
                                int sh)
    {
        if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0)
            return;
        GP::Rect area = DETAIL::makeRect(x, y, x + w, y + h);
        int dx = 0, dy = 0;
        if (!m_aTarget.clipToDrawable(area, &dx, &dy))
            return;
        const int phaseX = (-dx) % sw;
        const int phaseY = (-dy) % sh;
        int ty = DETAIL::top(area);
        int offsetY = phaseY;
        while (ty < DETAIL::bottom(area))
        {
            const int tileH = std::min(sh - offsetY, DETAIL::bottom(area) - ty);
            int tx = DETAIL::left(area);
            int offsetX = phaseX;
            while (tx < DETAIL::right(area))
            {
                const int tileW = std::min(sw - offsetX, DETAIL::right(area) - tx);
                combine(tx, ty, tileW, tileH, src, sx + offsetX, sy + offsetY);
                tx += tileW;
                offsetX = 0;
            }
            ty += tileH;
            offsetY = 0;
        }
    }

private:
    /// Sets a temporary clip (intersected with the current one when clipping is on) and restores the
    /// target's origin and clip state afterwards.
    class ClipScope
    {
    public:
        ClipScope(Picture& target, const GP::Rect& clip)
            : m_aTarget(target), m_bWasEnabled(target.isClipEnabled()), m_aSavedClip(target.getClipRect()),
              m_aSavedOrigin(target.getOrigin())
        {
            GP::Rect rect = clip;
            if (m_bWasEnabled && !DETAIL::clipRectAgainst(rect, m_aSavedClip, nullptr, nullptr))
                rect = DETAIL::makeRect(0, 0, 0, 0);
            target.setClipRect(rect);
        }
        ~ClipScope()
        {
            if (m_bWasEnabled)
            {
                m_aTarget.resetClipRect();
                m_aTarget.setOrigin(m_aSavedOrigin);
                m_aTarget.setClipRect(m_aSavedClip);
            }
            else
            {
                m_aTarget.resetClipRect();
                m_aTarget.setOrigin(m_aSavedOrigin);
            }
        }
        ClipScope(const ClipScope&) = delete;
        ClipScope& operator=(const ClipScope&) = delete;

    private:
        Picture& m_aTarget;
        bool m_bWasEnabled;
        GP::Rect m_aSavedClip;
        GP::Point m_aSavedOrigin;
    };

    Picture& m_aTarget;
    Functor& m_aFunctor;
};

} // namespace VX::UIA
