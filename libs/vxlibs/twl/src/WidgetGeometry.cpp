/*
 * Keeps a widget's position, size and clip rect in step with its parent and records what has to be
 * repainted. The setters store a value and go through setAlign, which either leaves a pending mark
 * for the next align walk or recomputes the clip at once. align goes down the tree, parent before
 * children, because a child's pane position and clip are built from its parent's finished ones.
 */
#include "vx/twl/Pane.h"
#include "vx/twl/Widget.h"

#include <algorithm>

namespace VX::TWL
{

GP::Rect Widget::getPaneRect() const
{
    return GP::Rect{m_ptPanePos.x, m_ptPanePos.y, m_ptPanePos.x + m_ptSize.x, m_ptPanePos.y + m_ptSize.y};
}

void Widget::raisePaneState(std::uint32_t bits) const
{
    if (m_pPane != nullptr)
        m_pPane->raiseRepaintState(bits);
}

// Records the area the widget covers now, in the parent's own coordinates, so it has to run before
// the position or size changes. A widget at pane position 30,40 sized 50 by 20 in a parent at
// 10,10 gives 20,30,70,50. Nothing is recorded for a root or when either of the two is hidden.
void Widget::invalidateOldAreaInParent()
{
    auto parent = m_pParent.lock();
    if (!parent || !isVisible() || !parent->isVisible())
        return;
    const int x = m_ptPanePos.x - parent->m_ptPanePos.x;
    const int y = m_ptPanePos.y - parent->m_ptPanePos.y;
    parent->m_aInvalidRegion.addFast(GP::Rect{x, y, x + m_ptSize.x, y + m_ptSize.y});
    parent->raisePaneState(Pane::s_nRepaintPending);
}

void Widget::setPos(const GP::Point& pos)
{
    if (pos == m_ptPos)
        return;
    invalidateOldAreaInParent();
    m_ptPos = pos;
    setAlign();
}

void Widget::setOrigin(const GP::Point& origin)
{
    if (origin == m_ptOrigin)
        return;
    m_ptOrigin = origin;
    setAlign();
}

// Clamps to the minimum first and the maximum second, so the maximum wins if they cross: a request
// of 10 with minimum 50 and maximum 40 ends at 40. A maximum of 0 or less sets no limit on that
// axis.
void Widget::setSize(const GP::Point& requested)
{
    GP::Point size{std::max(requested.x, m_ptMinSize.x), std::max(requested.y, m_ptMinSize.y)};
    if (m_ptMaxSize.x > 0 && size.x > m_ptMaxSize.x)
        size.x = m_ptMaxSize.x;
    if (m_ptMaxSize.y > 0 && size.y > m_ptMaxSize.y)
        size.y = m_ptMaxSize.y;
    if (size == m_ptSize)
        return;
    if (!isNoAlign())
    {
        m_ptSize = size;
        setParentAlign();
        return;
    }
    // A widget outside the layout leaves its old area behind in the parent.
    invalidateOldAreaInParent();
    m_ptSize = size;
    setAlign();
}

void Widget::setMinSize(const GP::Point& size)
{
    if (size == m_ptMinSize)
        return;
    m_ptMinSize = size;
    // The current size is the new request: raising the minimum can grow the widget, lowering it
    // does not shrink it back.
    setSize(m_ptSize);
}

void Widget::setMaxSize(const GP::Point& size)
{
    if (size == m_ptMaxSize)
        return;
    m_ptMaxSize = size;
    setSize(m_ptSize);
}

void Widget::setMargin(const Margin& margin)
{
    if (margin == m_aMargin)
        return;
    m_aMargin = margin;
    setAlign();
}

// With eFlagSubmitAlign the work waits for align, and the pending mark makes that walk update this
// widget. Without it the clip is recomputed here, and the parent is invalidated as well as the
// widget.
void Widget::setAlign()
{
    if (m_nFlags & eFlagSubmitAlign)
    {
        raisePaneState(Pane::s_nRepaintPending | Pane::s_nAlignPending);
        m_bAlignPending.store(true);
        setInvalid(0);
        return;
    }
    updateClipRectFromParent();
    setInvalid(0);
    if (auto parent = m_pParent.lock())
        parent->setInvalid(0);
}

void Widget::setParentAlign()
{
    if (!(m_nFlags & eFlagSubmitAlign))
    {
        setAlign();
        return;
    }
    if (auto parent = m_pParent.lock())
        parent->setAlign();
    setAlign();
}

// Content box in pane coordinates, cut to the widget's own clip: position 10,10, size 100 by 50
// and margins of 5 give 15,15,95 + 10,55 before the cut, that is 15,15,105,55.
GP::Rect Widget::childrenClip() const
{
    const GP::Rect content{m_ptPanePos.x + m_aMargin.left, m_ptPanePos.y + m_aMargin.top,
                           m_ptPanePos.x + m_ptSize.x - m_aMargin.right,
                           m_ptPanePos.y + m_ptSize.y - m_aMargin.bottom};
    if (m_rectClip.isEmpty() || content.isEmpty())
        return GP::Rect{};
    return GP::Rect::intersection(m_rectClip, content);
}

// Adds up the parent's position, margin and origin and the widget's own position: 10 + 5 - 20 + 30
// gives 25. A root is put at GP::Point{}, whatever m_ptPos holds. The position is refreshed even
// when the clip stays equal and false is returned.
bool Widget::updateClipRect(const GP::Rect& parentClip, GP::Region& changed, bool report)
{
    if (auto parent = m_pParent.lock())
        m_ptPanePos =
            GP::Point{parent->m_ptPanePos.x + parent->m_aMargin.left + parent->m_ptOrigin.x + m_ptPos.x,
                      parent->m_ptPanePos.y + parent->m_aMargin.top + parent->m_ptOrigin.y + m_ptPos.y};
    else
        m_ptPanePos = GP::Point{};
    GP::Rect clip;
    // An overlay is not cut by its parent, so it may reach beyond the parent's content box.
    if (m_bOverlay)
        clip = getPaneRect();
    else if (!parentClip.isEmpty() && m_ptSize.x > 0 && m_ptSize.y > 0)
        clip = GP::Rect::intersection(parentClip, getPaneRect());
    if (clip == m_rectClip)
        return false;
    if (report)
    {
        // Both rects are needed: the new one to draw the widget, the old one to redraw what it
        // uncovers.
        changed.addFast(clip);
        changed.addFast(m_rectClip);
    }
    m_rectClip = clip;
    return true;
}

void Widget::updateClipRectFromParent()
{
    auto parent = m_pParent.lock();
    if (!parent)
        return;
    GP::Region scratch;
    updateClipRect(parent->childrenClip(), scratch, false);
}

void Widget::align(Pane& pane, const GP::Rect& parentClip, GP::Region& changed)
{
    const std::shared_ptr<Widget> parent = m_pParent.lock();
    if (m_nFlags & eFlagActive)
    {
        if (!(m_nFlags & eFlagShown))
            activate(pane, true, false);
        if (parent)
            changeFlag(eFlagParentEnabled, parent->hasFlags(eFlagEnabled | eFlagParentEnabled));
        // Has to run before the exchange below: onStyleSheetChanged sets m_bAlignPending, and this
        // pass then picks it up.
        if (m_nFlags & eFlagStyleSheetChanged)
            onStyleSheetChanged();
        recreateChildrenByZIndexCollection();
        // Taken before onAlign runs, so a request made from inside onAlign stays set for the next
        // walk.
        const bool alignPending = m_bAlignPending.exchange(false);
        if (alignPending || (parent && (parent->m_nFlags & eFlagGeometryChanged)))
        {
            updateClipRect(parentClip, changed, alignPending);
            m_nFlags |= eFlagGeometryChanged | eFlagPostPaintAlign;
        }
        if (m_nPendingTimer != 0)
        {
            if (m_nPendingTimer > 0)
                pane.setWidgetTimer(this, m_nPendingTimer);
            m_nPendingTimer = 0;
        }
        if (alignPending)
            onAlign();
        const GP::Rect clip = childrenClip();
        for (std::size_t i = 0; i < m_vecChildren.size(); ++i)
        {
            const std::shared_ptr<Widget> child = m_vecChildren[i];
            child->align(pane, clip, changed);
            if (child->m_nFlags & (eFlagPostPaintAlign | eFlagDescendantPostPaintAlign))
                m_nFlags |= eFlagDescendantPostPaintAlign;
        }
        onChildsAligned();
        // Cleared after the children, which read it from their parent to see that they must
        // follow.
        m_nFlags &= ~std::uint64_t(eFlagGeometryChanged);
    }
    else if (&pane != m_pPane || (m_nFlags & eFlagShown))
    {
        // Hands the focus to the parent before activate runs, whose killFocus would otherwise
        // clear it.
        if (parent && m_pPane != nullptr && isThisOrChildFocus())
        {
            if (Pane* parentPane = parent->m_pPane)
            {
                parentPane->setInput(nullptr);
                parentPane->setFocus(*parent);
            }
        }
        activate(pane, false, false);
    }
    updateOpaqueChildsRegion();
}

// Places the active children one after another, with running as the next free edge. Left to right
// with spacing 4, a child 20 wide with outer margins 2 and 3 sits at x 2 and the next starts from
// 29. Children outside the layout or inactive take no room, and other alignment values change
// nothing.
void Widget::arrangeChilds(eWidgetAlignment alignment, int spacing)
{
    if (alignment != eAlignLeftToRight && alignment != eAlignTopToBottom && alignment != eAlignBottomToTop &&
        alignment != eAlignRightToLeft)
        return;
    const bool horizontal = alignment == eAlignLeftToRight || alignment == eAlignRightToLeft;
    // Positions count from the content box, which starts inside the top and left margins: its far end lies
    // both margins short of the size.
    int running = 0;
    if (alignment == eAlignBottomToTop)
        running = m_ptSize.y - m_aMargin.top - m_aMargin.bottom;
    else if (alignment == eAlignRightToLeft)
        running = m_ptSize.x - m_aMargin.left - m_aMargin.right;
    for (std::size_t i = 0; i < m_vecChildren.size(); ++i)
    {
        const std::shared_ptr<Widget> child = m_vecChildren[i];
        if (!child->hasFlags(eFlagActive | eFlagAncestorsActive) || child->isNoAlign())
            continue;
        const Margin& outer = child->m_aOuterMargin;
        switch (alignment)
        {
        case eAlignLeftToRight:
            child->setPos(GP::Point{running + outer.left, outer.top});
            break;
        case eAlignTopToBottom:
            child->setPos(GP::Point{outer.left, running + outer.top});
            break;
        case eAlignBottomToTop:
            child->setPos(GP::Point{outer.left, running - child->m_ptSize.y - outer.bottom});
            break;
        default:
            child->setPos(GP::Point{running - child->m_ptSize.x - outer.right, outer.top});
            break;
        }
        if (horizontal)
            child->setArrangedHeight(m_ptSize.y - m_aMargin.top - m_aMargin.bottom - m_ptOrigin.y -
                                     outer.top - outer.bottom);
        else
            child->setArrangedWidth(m_ptSize.x - m_aMargin.left - m_aMargin.right - m_ptOrigin.x -
                                    outer.left - outer.right);
        switch (alignment)
        {
        case eAlignLeftToRight:
            running += child->m_ptSize.x + outer.left + outer.right + spacing;
            break;
        case eAlignTopToBottom:
            running += child->m_ptSize.y + outer.top + outer.bottom + spacing;
            break;
        case eAlignBottomToTop:
            // The edge moves down to the child's near side: from 80, height 20 and a bottom margin
            // of 5 place it at 55, then a top margin of 5 and spacing 4 leave 46.
            running = child->m_ptPos.y - outer.top - spacing;
            break;
        default:
            running = child->m_ptPos.x - outer.left - spacing;
            break;
        }
    }
}

GP::Point Widget::getTranslatedLocalToScreen(const GP::Point& p) const
{
    if (m_pPane == nullptr)
        return GP::Point{};
    return m_pPane->translateToScreen(
        GP::Point{p.x + m_ptPanePos.x + m_ptOrigin.x, p.y + m_ptPanePos.y + m_ptOrigin.y});
}

GP::Point Widget::getTranslatedLocalToWindow(GP::Point p) const
{
    if (m_pPane == nullptr)
        return GP::Point{};
    return m_pPane->translateToWindow(
        GP::Point{p.x + m_ptPanePos.x + m_ptOrigin.x, p.y + m_ptPanePos.y + m_ptOrigin.y});
}

} // namespace VX::TWL
