#include "vx/twl/Widget.h"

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
    if (m_fnHitTest && !m_fnHitTest(GP::Point{p.x - m_ptPanePos.x, p.y - m_ptPanePos.y}))
        return {};
    return std::const_pointer_cast<Widget>(weak_from_this().lock());
}

std::pair<bool, std::shared_ptr<Widget>> Widget::filterMouseEventAndLocateTarget(unsigned id,
                                                                                 UIA::MouseEventData* data)
{
    if (!hasFlags(s_nHitTestMask))
        return {false, {}};
    const GP::Point& p = data->position;
    const bool inside = m_rectClip.contains(p.x, p.y);
    if (filterMouseEvent(inside, id, data))
        return {true, weak_from_this().lock()};
    if (!inside)
        return {false, {}};
    const tChildren order = recreateChildrenByZIndexCollection();
    for (auto it = order.rbegin(); it != order.rend(); ++it)
    {
        auto result = (*it)->filterMouseEventAndLocateTarget(id, data);
        if (result.second)
            return result;
    }
    if (m_fnHitTest && !m_fnHitTest(GP::Point{p.x - m_ptPanePos.x, p.y - m_ptPanePos.y}))
        return {false, {}};
    return {false, weak_from_this().lock()};
}

bool Widget::sendMouseEvent(unsigned id, UIA::MouseEventData* data)
{
    onMouse(id, data);
    return true;
}

} // namespace VX::TWL
