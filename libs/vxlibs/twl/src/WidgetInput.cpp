/*
 * Finds the widget under a point and delivers mouse events to it. The search starts with the
 * topmost child in z order, and a widget answers for itself once none of its children does. The
 * filtering variants let widgets on the way claim an event first, while sendMouseEvent lets the
 * drag source handling see certain events before onMouse.
 */
#include "vx/twl/Pane.h"
#include "vx/twl/Widget.h"
#include "vx/uia/DragDropManager.h"

namespace VX::TWL
{

std::shared_ptr<Widget> Widget::locate(const GP::Point& p) const
{
    if (!hasFlags(s_nHitTestMask) || !m_rectClip.contains(p.x, p.y))
        return {};
    const tChildren& order = recreateChildrenByZIndexCollection();
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (auto found = (*it)->locate(p))
            return found;
    // m_fnHitTest gets the point relative to the widget and can refuse it, so that widgets
    // underneath are tried.
    if (m_fnHitTest && !m_fnHitTest(GP::Point{p.x - m_ptPanePos.x, p.y - m_ptPanePos.y}))
        return {};
    return std::const_pointer_cast<Widget>(weak_from_this().lock());
}

namespace
{

/// The hit test with a widget filter in front: the mouse and the drag-over walks are the same.
template <class tData, class tFilter>
std::pair<bool, std::shared_ptr<Widget>> filterAndLocate(Widget& widget, unsigned id, tData* data,
                                                         tFilter filter)
{
    if ((widget.getFlags() & Widget::s_nHitTestMask) != Widget::s_nHitTestMask)
        return {false, {}};
    const GP::Point& p = data->position;
    const bool inside = widget.getClipRect().contains(p.x, p.y);
    // The filter runs before the inside test, so a widget is also told of points outside its clip.
    // The first part of the result says whether a filter claimed the event, the second which
    // widget it goes to.
    if (filter(widget, inside))
        return {true, widget.weak_from_this().lock()};
    if (!inside)
        return {false, {}};
    // A copy, unlike in locate, because a filter may change the children during the walk.
    const Widget::tChildren order = widget.recreateChildrenByZIndexCollection();
    for (auto it = order.rbegin(); it != order.rend(); ++it)
    {
        auto result = filterAndLocate(**it, id, data, filter);
        if (result.second)
            return result;
    }
    if (!widget.hitTest(GP::Point{p.x - widget.getPanePos().x, p.y - widget.getPanePos().y}))
        return {false, {}};
    return {false, widget.weak_from_this().lock()};
}

} // namespace

std::pair<bool, std::shared_ptr<Widget>> Widget::filterMouseEventAndLocateTarget(unsigned id,
                                                                                 UIA::MouseEventData* data)
{
    return filterAndLocate(*this, id, data,
                           [&](Widget& w, bool inside) { return w.filterMouseEvent(inside, id, data); });
}

std::pair<bool, std::shared_ptr<Widget>>
Widget::filterDragDropRequestEventAndLocateTarget(unsigned id, UIA::DragDropRequestEventData* data)
{
    return filterAndLocate(*this, id, data,
                           [&](Widget& w, bool inside)
                           { return w.filterDragDropRequestEvent(inside, id, data); });
}

// Returns false when the drag handling keeps the event and onMouse is not called. A release is
// passed on either way.
bool Widget::sendMouseEvent(unsigned id, UIA::MouseEventData* data)
{
    switch (id)
    {
    case eMouseLeft:
        handleDropSourceMouseEvent(UIA::eEventMouseLeave, data);
        break;
    case eMousePressed + 1:
        if (handleDropSourceMouseEvent(UIA::eEventMouseButton, data) == UIA::DropSource::ePossibleDrag)
            return false;
        break;
    case eMouseReleased + 1:
        handleDropSourceMouseEvent(UIA::eEventMouseButton, data);
        break;
    case eMouseDragged + 1:
        switch (handleDropSourceMouseEvent(UIA::eEventMouseDrag, data))
        {
        case UIA::DropSource::ePossibleDrag:
            return false;
        case UIA::DropSource::eStartDrag:
        {
            // The drag runs its own loop; this widget no longer holds the mouse.
            const std::shared_ptr<Widget> self = weak_from_this().lock();
            // self keeps the widget alive until m_pPane has been read after the drag.
            startDrag(data);
            if (m_pPane != nullptr)
                m_pPane->dropCapture();
            return false;
        }
        default:
            break;
        }
        break;
    default:
        break;
    }
    onMouse(id, data);
    return true;
}

} // namespace VX::TWL
