/*
 * Takes ownership of pushed events as raw pointers and hands the batch collected so far to the
 * caller of take(), with one mutex guarding the shared vector.
 */
#include "vx/mapwright/testing/RecordingEventListener.h"

namespace VX::TESTING
{

void RecordingEventListener::pushHWEvent(IAsyncModelEvent* event)
{
    // Owned before the lock and the push_back, so the event is freed if either throws.
    std::unique_ptr<IAsyncModelEvent> owned(event);
    std::lock_guard<std::mutex> lock(m_mtxEvents);
    m_vecEvents.push_back(std::move(owned));
}

std::vector<std::unique_ptr<IAsyncModelEvent>> RecordingEventListener::take()
{
    std::vector<std::unique_ptr<IAsyncModelEvent>> events;
    std::lock_guard<std::mutex> lock(m_mtxEvents);
    events.swap(m_vecEvents);
    return events;
}

} // namespace VX::TESTING
