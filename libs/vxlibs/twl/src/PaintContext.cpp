/*
 * Draws shapes given in widget-local coordinates while touching just the region pieces that need
 * paint. Apart from setPixel, which tests the region itself, the drawing calls walk the pieces
 * meeting their rectangle and issue the canvas call for each, either with the clip set to the
 * piece or with the shape cut down to it. The region and the clip rectangle are in canvas
 * coordinates, so intersectBegin() adds the canvas origin on the way in and next() takes it off on
 * the way out.
 */
#include "vx/twl/PaintContext.h"

#include "vx/gp/Region.h"
#include "vx/uia/Picture.h"

#include <algorithm>

namespace VX::TWL
{

namespace
{

GP::Rect movedRect(const GP::Rect& r, int dx, int dy)
{
    return GP::Rect{r.x1 + dx, r.y1 + dy, r.x2 + dx, r.y2 + dy};
}

/// Runs draw(piece) once per piece of the region within the widget-local rectangle.
template <class F>
void forEachPiece(const PaintContext& context, const GP::Rect& rect, F&& draw)
{
    PaintContext::RegionPieceIterator it = context.intersectBegin(rect);
    GP::Rect piece;
    while (it.next(piece))
        draw(piece);
}

} // namespace

// Chooses one of three walks: state 2 ends at once, state 0 follows the item list, state 1
// searches for items that meet the target. With the origin at (10, 20), the rectangle {0, 0, 5, 5}
// becomes {10, 20, 15, 25} before it is cut with the clip rectangle.
PaintContext::RegionPieceIterator PaintContext::intersectBegin(const GP::Rect& rect) const
{
    RegionPieceIterator it;
    it.m_pRegion = m_pRegion;
    it.m_ptOrigin = m_pCanvas->getOrigin();
    const GP::Rect target =
        rect.isEmpty() || m_pClipRect->isEmpty()
            ? GP::Rect{}
            : GP::Rect::intersection(movedRect(rect, it.m_ptOrigin.x, it.m_ptOrigin.y), *m_pClipRect);
    it.m_rectTarget = target;
    const GP::Rect& box = m_pRegion->getBox();
    // With at most one item the box alone describes the region, so m_pItem is not needed for this
    // walk.
    it.m_bSingleRect = !box.isEmpty() && m_pRegion->getItemCount() <= 1;
    if (target.isEmpty() || !target.intersects(box))
        it.m_nState = 2;
    else if (it.m_bSingleRect)
        it.m_nState = 0;
    else if (target.containsRect(box))
    {
        // The target covers the whole box and so meets every item: following the list gives the
        // same pieces without a search.
        it.m_nState = 0;
        it.m_pItem = m_pRegion->getFirstItem();
    }
    else
    {
        it.m_nState = 1;
        // A null item starts the search; next() passes the item it has just used to go on from
        // there.
        it.m_pItem = m_pRegion->getNextIntersectingRect(nullptr, target);
    }
    return it;
}

// True means that a step was made, not that the piece has an area: an item that misses the target
// comes out as an empty rectangle. The region must not change during the walk, as the iterator
// holds a bare pointer to its next item.
bool PaintContext::RegionPieceIterator::next(GP::Rect& piece)
{
    GP::Rect candidate;
    if (m_nState == 2)
        return false;
    if (m_bSingleRect)
    {
        candidate = m_pRegion->getBox();
        // The box is handed out once; the next call then ends the walk.
        m_nState = 2;
    }
    else
    {
        auto* item = static_cast<GP::Region::Item*>(const_cast<void*>(m_pItem));
        if (item == nullptr)
        {
            m_nState = 2;
            return false;
        }
        candidate = item->m_aValue;
        m_pItem = m_nState == 0 ? item->m_pNext : m_pRegion->getNextIntersectingRect(item, m_rectTarget);
    }
    const GP::Rect common = GP::Rect::intersection(m_rectTarget, candidate);
    piece = common.isEmpty() ? GP::Rect{} : movedRect(common, -m_ptOrigin.x, -m_ptOrigin.y);
    return true;
}

void PaintContext::drawFillRect(const GP::Rect& rect, std::uint32_t fillColour, std::uint32_t borderColour)
{
    forEachPiece(*this, rect,
                 [&](const GP::Rect& piece)
                 {
                     // The top byte of the colour decides whether to draw: 0x00FF0000 is skipped,
                     // 0x80FF0000 is drawn.
                     if (fillColour >> 24)
                         m_pCanvas->fillRect(piece, fillColour);
                     if (borderColour >> 24)
                     {
                         // The border follows the full rectangle and is only clipped to the piece;
                         // drawn around the piece, it would leave lines inside the shape.
                         m_pCanvas->setClip(piece);
                         m_pCanvas->drawRect(rect, borderColour);
                         m_pCanvas->resetClip();
                     }
                 });
}

void PaintContext::drawText(const char* text, const GP::Rect& rect, const UIA::Font& font,
                            std::uint32_t colour, eTextAlignment alignment, eTextRotation rotation)
{
    forEachPiece(*this, rect,
                 [&](const GP::Rect& piece)
                 {
                     // The text is laid out in the full rectangle for each piece, so its parts
                     // line up across the seams.
                     m_pCanvas->setClip(piece);
                     m_pCanvas->drawText(text, rect, font, colour, alignment, rotation);
                     m_pCanvas->resetClip();
                 });
}

void PaintContext::setPixel(const GP::Point& point, std::uint32_t colour)
{
    const GP::Point& origin = m_pCanvas->getOrigin();
    if (m_pRegion->contains(point.x + origin.x, point.y + origin.y))
        m_pCanvas->setPixel(point, colour);
}

void PaintContext::drawLine(const GP::Point& from, const GP::Point& to, std::uint32_t colour, bool antiAlias)
{
    // The right and bottom edges are exclusive, hence the 1: a line from (2, 5) to (8, 5) needs
    // {2, 5, 9, 6}, as without it the rectangle would have no height and nothing would be drawn.
    const GP::Rect target{std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x) + 1,
                          std::max(from.y, to.y) + 1};
    forEachPiece(*this, target,
                 [&](const GP::Rect& piece)
                 {
                     m_pCanvas->setClip(piece);
                     m_pCanvas->drawLine(from, to, colour, antiAlias);
                     m_pCanvas->resetClip();
                 });
}

void PaintContext::drawLineH(const GP::Point& point, int length, std::uint32_t colour)
{
    forEachPiece(*this, GP::Rect{point.x, point.y, point.x + length, point.y + 1},
                 [&](const GP::Rect& piece)
                 {
                     // The run is cut to the piece itself, so no clip has to be set.
                     if (!piece.isEmpty())
                         m_pCanvas->drawLineH(GP::Point{piece.x1, piece.y1}, piece.getWidth(), colour);
                 });
}

void PaintContext::drawPicture(const GP::Rect& rect, const UIA::Picture& picture, unsigned frameIndex)
{
    // One resizable direction is enough to stretch the picture over the rectangle; otherwise it
    // keeps its size and sits at the top left corner.
    const bool stretch = (picture.getResizeFlags() & (UIA::PictureProperties::eVertResizable |
                                                      UIA::PictureProperties::eHorzResizable)) != 0;
    forEachPiece(*this, rect,
                 [&](const GP::Rect& piece)
                 {
                     m_pCanvas->setClip(piece);
                     if (stretch)
                         m_pCanvas->drawPictureStretched(rect, picture, frameIndex, nullptr);
                     else
                         m_pCanvas->drawPicture(GP::Point{rect.x1, rect.y1}, picture, frameIndex, nullptr);
                     m_pCanvas->resetClip();
                 });
}

void PaintContext::dyeUsingStretchedAlphaMask(const GP::Rect& rect, std::uint32_t colour,
                                              const UIA::Picture& mask, unsigned frameIndex)
{
    forEachPiece(*this, rect,
                 [&](const GP::Rect& piece)
                 {
                     m_pCanvas->setClip(piece);
                     m_pCanvas->dyeUsingStretchedAlphaMask(rect, colour, mask, frameIndex, nullptr);
                     m_pCanvas->resetClip();
                 });
}

} // namespace VX::TWL
