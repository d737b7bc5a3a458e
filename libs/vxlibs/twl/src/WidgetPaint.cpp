/*
 * Turns invalid marks into a region to repaint and draws the widget tree. setInvalid gathers
 * aspect bits, collectInvalidRegions takes them and adds up areas in pane coordinates, and paint
 * draws what meets the region. postPaintAlign then runs the hooks left over from the last align
 * walk. The opaque region of a widget is joined from those of its children.
 */
#include "vx/twl/Canvas.h"
#include "vx/twl/DrawingCache.h"
#include "vx/twl/ManagerContainer.h"
#include "vx/twl/PaintContext.h"
#include "vx/twl/Pane.h"
#include "vx/twl/StyleSheetManager.h"
#include "vx/twl/Widget.h"

namespace VX::TWL
{

// A value of 0 stands for the default aspects. The bits are merged, so requests add up until the
// next collection.
void Widget::setInvalid(std::uint32_t aspects)
{
    if (aspects == 0)
        aspects = s_uDefaultInvalidAspects;
    raisePaneState(Pane::s_nRepaintPending);
    m_nInvalidAspects.fetch_or(aspects);
}

void Widget::collectInvalidRegions(GP::Region& out)
{
    // Read and cleared in one step, so a bit set from here on counts for the next collection.
    const std::uint32_t aspects = m_nInvalidAspects.exchange(0);
    GP::Region scratch;
    bool wholeDirty = false;
    switch (getInvalidRegion(scratch, aspects))
    {
    case eInvalidNotHandled:
        if (aspects != 0)
        {
            out.addFast(getPaneRect());
            wholeDirty = true;
        }
        else if (!m_aInvalidRegion.isEmpty())
        {
            // Stored relative to the widget: 20,30,70,50 in a widget at 10,10 becomes 30,40,80,60
            // in the pane.
            m_aInvalidRegion.moveBy(m_ptPanePos.x, m_ptPanePos.y);
            GP::Region::add(out, out, m_aInvalidRegion);
        }
        break;
    case eInvalidWhole:
        out.addFast(getPaneRect());
        wholeDirty = true;
        break;
    case eInvalidRegionFilled:
        scratch.moveBy(m_ptPanePos.x, m_ptPanePos.y);
        GP::Region::add(out, out, scratch);
        break;
    default:
        break;
    }
    m_aInvalidRegion.makeEmpty();
    for (std::size_t i = 0; i < m_vecChildren.size(); ++i)
    {
        Widget& child = *m_vecChildren[i];
        // Either bit is enough: a child switched off but not yet aligned still has eFlagShown and
        // is collected once more.
        if (!(child.m_nFlags & (eFlagActive | eFlagShown)))
            continue;
        // The whole rect is already in out, so the children's marks are just cleared.
        if (wholeDirty)
            child.resetInvalidRegions();
        else
            child.collectInvalidRegions(out);
    }
}

void Widget::resetInvalidRegions()
{
    m_nInvalidAspects.store(0);
    m_aInvalidRegion.makeEmpty();
    for (const auto& child : m_vecChildren)
        if (child->m_nFlags & (eFlagActive | eFlagShown))
            child->resetInvalidRegions();
}

void Widget::paint(Canvas& canvas, const GP::Region& region)
{
    if (m_rectClip.isEmpty() || !hasFlags(eFlagActive | eFlagAncestorsActive | eFlagVisible))
        return;
    auto paintSelf = [&](int pass)
    {
        canvas.setOrigin(m_ptPanePos);
        PaintContext context(canvas, region, m_rectClip, pass);
        onPaint(context);
        canvas.resetClip();
        canvas.resetOrigin();
    };
    if (m_nFlags & eFlagPaintBeforeChildren)
        paintSelf(PaintContext::ePassBeforeChildren);
    const tChildren& order = recreateChildrenByZIndexCollection();
    // locate searches this order backwards, so the last child drawn is the first one hit.
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        const std::shared_ptr<Widget> child = order[i];
        // Overlay children are left out here; their clip is not bound to this widget.
        if (child->m_bOverlay || region.testRect(child->m_rectClip) == GP::Region::s_nOutside)
            continue;
        child->paint(canvas, region);
    }
    if (m_nFlags & eFlagPaintAfterChildren)
        paintSelf(PaintContext::ePassAfterChildren);
}

void Widget::paintFocusMark(Canvas& canvas, const GP::Region& region) const
{
    if (m_rectClip.isEmpty() || !hasFlags(eFlagActive | eFlagAncestorsActive | eFlagVisible))
        return;
    ManagerContainer* manager = ManagerContainer::get();
    if (manager == nullptr || manager->getStyleSheetManager() == nullptr)
        return;
    const std::uint32_t colour =
        manager->getStyleSheetManager()->getDrawingCache(*this).getColor(eRoleForeground, true, 0);
    // Smaller widgets are left without a mark; one of 20 by 10 gets two nested rects, 0,0,20,10
    // and 1,1,19,9.
    if (colour == 0 || m_ptSize.x < 4 || m_ptSize.y < 4)
        return;
    canvas.setOrigin(m_ptPanePos);
    {
        PaintContext context(canvas, region, m_rectClip, PaintContext::ePassAfterChildren);
        context.drawFillRect(GP::Rect{0, 0, m_ptSize.x, m_ptSize.y}, 0, colour);
        context.drawFillRect(GP::Rect{1, 1, m_ptSize.x - 1, m_ptSize.y - 1}, 0, colour);
    }
    canvas.resetClip();
    canvas.resetOrigin();
}

void Widget::postPaintAlign()
{
    if (m_nFlags & eFlagPostPaintAlign)
    {
        onPostPaintAlign();
        m_nFlags &= ~std::uint64_t(eFlagPostPaintAlign);
    }
    // Only what the last alignment moved waits for the call: the rest of the tree (thousands of widgets
    // in a controller's picture) is not walked after every paint.
    if (!(m_nFlags & eFlagDescendantPostPaintAlign))
        return;
    // Cleared before the walk, so a mark set during the walk is kept for the next call.
    m_nFlags &= ~std::uint64_t(eFlagDescendantPostPaintAlign);
    const tChildren& order = recreateChildrenByZIndexCollection();
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        const std::shared_ptr<Widget> child = order[i];
        child->postPaintAlign();
    }
}

void Widget::setOverlay(bool on)
{
    m_bOverlay = on;
    if (m_pPane != nullptr)
    {
        if (on)
            m_pPane->addOverlayWidget(weak_from_this().lock());
        else
            m_pPane->removeOverlayWidget(this);
    }
    // m_bOverlay is already stored, so the clip is recomputed by the new rule in updateClipRect.
    setAlign();
    setParentAlign();
}

bool Widget::getOpaqueRegion(GP::Region& region) const
{
    if (m_rectClip.isEmpty() || m_aOpaqueChildsRegion.isEmpty())
        return false;
    m_aOpaqueChildsRegion.copyTo(region);
    return true;
}

// Relies on the children having updated theirs, which align ensures by calling this last.
void Widget::updateOpaqueChildsRegion()
{
    m_aOpaqueChildsRegion.makeEmpty();
    GP::Region childRegion;
    for (const auto& child : m_vecChildren)
        if (child->getOpaqueRegion(childRegion))
            GP::Region::add(m_aOpaqueChildsRegion, m_aOpaqueChildsRegion, childRegion);
}

} // namespace VX::TWL
