#pragma once

#include "vx/uia/DragDropManager.h"

#include <functional>

namespace VX::TWL
{

/// The sending end of drag and drop, the second base of every widget: a predicate says whether a drag may
/// start at a widget-local point, and a function starts it (builds the data, calls `DoDrag`). The press
/// and drag events pass through the UI layer's pending-drag filter first (`Widget::sendMouseEvent`).
class DragDropSource : public UIA::DropSource
{
public:
    using tCanDrag = std::function<bool(const GP::Point&)>;
    using tStartDrag = std::function<void(UIA::MouseEventData*)>;

    void setDragSourceFunction(const tCanDrag& canDrag, const tStartDrag& start)
    {
        m_fnCanDrag = canDrag;
        m_fnStartDrag = start;
    }
    /// False without a predicate.
    bool canDragStart(const GP::Point& point) override { return m_fnCanDrag && m_fnCanDrag(point); }

protected:
    /// Calls the drag-start function when there is one.
    void startDrag(UIA::MouseEventData* data)
    {
        if (m_fnStartDrag)
            m_fnStartDrag(data);
    }

private:
    tStartDrag m_fnStartDrag;
    tCanDrag m_fnCanDrag;
};

} // namespace VX::TWL
