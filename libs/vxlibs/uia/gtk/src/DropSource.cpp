/*
 * Turns a held left button into a drag. A left press where dragging is allowed arms the source by
 * storing position and time; later move or drag events are measured against both and answered with
 * a possible drag or a drag start. The stored press time doubles as the state of the gesture, and
 * a release, a double click, another button, a leave event or the drag start itself resets it.
 */
#include "vx/gp/Timer.h"
#include "vx/uia/DragDropManager.h"

namespace VX::UIA
{

namespace
{
/// The squared distance the mouse must move from the press before a drag starts.
constexpr long long s_nDragStartDistance2 = 8;
constexpr std::uint32_t s_nLeftButton = 1;
constexpr std::uint32_t s_nActionUp = 2;
constexpr std::uint32_t s_nActionDouble = 3;
} // namespace

std::uint32_t DropSource::getCurrentTimeMS() const
{
    return static_cast<std::uint32_t>(GP::Timer::convertTicksToMS(GP::Timer::getCurrentTicks()));
}

void DropSource::arm(const GP::Point& point)
{
    m_aPressPosition = point;
    // 0 means not armed.
    const std::uint32_t now = getCurrentTimeMS();
    m_nPressTime = now != 0 ? now : 1;
}

// Lets a caller arm the source without a button event; the move events that follow then decide as
// they do after a press.
bool DropSource::dragMightStart(const GP::Point& point)
{
    if (!canDragStart(point))
        return false;
    arm(point);
    return true;
}

std::uint32_t DropSource::handleDropSourceMouseEvent(unsigned id, EventData* data)
{
    if (id < eEventMouseButton || id > 1099 || !data)
        return eNothing;
    switch (id)
    {
    case eEventMouseButton:
    {
        const auto* button = static_cast<const MouseButtonEventData*>(data);
        if (m_bEnabled && button->button == s_nLeftButton && button->state != s_nActionUp &&
            button->state != s_nActionDouble && canDragStart(button->position))
        {
            arm(button->position);
            return ePossibleDrag;
        }
        m_nPressTime = 0;
        return eNothing;
    }
    case eEventMouseDrag:
    case eEventMouseMove:
    {
        if (m_nPressTime == 0)
            return eNothing;
        const GP::Point& position = static_cast<const MouseEventData*>(data)->position;
        const long long dx = static_cast<long long>(position.x) - m_aPressPosition.x;
        const long long dy = static_cast<long long>(position.y) - m_aPressPosition.y;
        // Moves of (2, 1) give 5 and keep waiting, while (2, 2) gives 8 and is far enough.
        if (dx * dx + dy * dy < s_nDragStartDistance2)
            return ePossibleDrag;
        // Distance alone is not enough, the timeout must have passed too. Unsigned subtraction
        // survives a wrap of the clock: a press at 0xFFFFFFF0 seen at 0x10 gives 32 ms.
        if (static_cast<std::uint32_t>(getCurrentTimeMS() - m_nPressTime) < m_nDragStartTimeout)
            return ePossibleDrag;
        // Disarmed before reporting, so one press yields at most one drag start.
        m_nPressTime = 0;
        return eStartDrag;
    }
    case eEventMouseLeave:
        m_nPressTime = 0;
        return eNothing;
    default:
        return eNothing;
    }
}

} // namespace VX::UIA
