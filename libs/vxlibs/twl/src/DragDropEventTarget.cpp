/*
 * Routes drag and drop events to the handlers of one target. A request settles which handler
 * accepts, and m_pAccepting remembers it, so the receive and leave events that follow reach that
 * same handler. Data of the internal clipboard format goes to the internal handlers first; the
 * external ones are asked when none of those took it. Leave observers are told on a separate path
 * and have no part in the choice.
 */
#include "vx/twl/DragDropEventTarget.h"

#include "vx/uia/ClipBoardFormat.h"
#include "vx/uia/DragDropData.h"
#include "vx/uia/DragDropManager.h"

namespace VX::TWL
{

DragDropEventTarget::~DragDropEventTarget()
{
    UIA::DragDropManager::forgetTarget(this);
}

bool DragDropEventTarget::dispatchRequest(UIA::DragDropRequestEventData* request)
{
    m_pAccepting = nullptr;
    if (!m_vecInternal.empty() && request->containsFormat(*UIA::InternalClipBoardFormat::FormatHandle()))
    {
        UIA::InternalClipBoardFormat format;
        if (request->getFormat(format) && format.getData() != nullptr)
        {
            auto* data = const_cast<UIA::DragDropData*>(format.getData());
            // The loop runs over a copy, so a dragRequest that changes the handler list can't
            // invalidate the iteration.
            const auto handlers = m_vecInternal;
            for (const auto& handler : handlers)
                if (handler->getFormatId() == data->m_nFormat && handler->dragRequest(request, data))
                {
                    m_pAccepting = handler.get();
                    return true;
                }
        }
    }
    const auto handlers = m_vecExternal;
    for (const auto& handler : handlers)
        if (handler->dragRequest(request))
        {
            m_pAccepting = handler.get();
            return true;
        }
    return false;
}

bool DragDropEventTarget::setDropEffect(UIA::DragDropRequestEventData* request, unsigned effects)
{
    request->setDropEffect(this, effects);
    return true;
}

bool DragDropEventTarget::onEvent(unsigned id, UIA::EventData* data)
{
    switch (id)
    {
    case UIA::eEventDragRequest:
        return dispatchRequest(static_cast<UIA::DragDropRequestEventData*>(data));
    case UIA::eEventDragReceive:
        if (m_pAccepting != nullptr)
            return m_pAccepting->dragReceive(static_cast<UIA::DragDropReceiveEventData*>(data));
        break;
    case UIA::eEventDragLeaved:
        if (m_pAccepting != nullptr)
        {
            // The callback is copied and m_pAccepting cleared before the call, so a callback that
            // drops its handler or re-enters this target meets no stale state.
            const std::function<void()> leave = m_pAccepting->m_fnLeave;
            m_pAccepting = nullptr;
            if (leave)
                leave();
            return true;
        }
        break;
    default:
        break;
    }
    return UIA::EventTarget::onEvent(id, data);
}

bool DragDropEventTarget::onObserverEvent(unsigned id, UIA::EventData* data)
{
    if (id == UIA::eEventDragLeaved)
    {
        const auto observers = m_vecLeaveObservers;
        for (const auto& handler : observers)
            if (handler->m_fnLeave)
                handler->m_fnLeave();
    }
    return UIA::EventTarget::onObserverEvent(id, data);
}

} // namespace VX::TWL
