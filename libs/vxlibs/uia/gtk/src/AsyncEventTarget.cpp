/*
 * Lets events be posted to a target by number instead of by pointer, so a target may go away while
 * a post is under way. getHandle registers the target, postEvent passes only handle and id to the
 * hand-off, and dispatchEvent looks the target up again under the shared lock.
 */
#include "vx/uia/AsyncEventTarget.h"

#include "vx/uia/EventData.h"
#include "vx/uia/backend/Backend.h"

namespace VX::UIA
{

std::map<std::uint32_t, EventTarget*> AsyncEventTargetImpl::s_Handles;
std::uint32_t AsyncEventTargetImpl::s_nHandleCount = 0;
std::recursive_mutex AsyncEventTargetImpl::s_HandlesGuard;

bool AsyncEventTargetImpl::init()
{
    DETAIL::AsyncHandOff::start();
    return true;
}

void AsyncEventTargetImpl::deInit()
{
    DETAIL::AsyncHandOff::stop();
}

bool AsyncEventTargetImpl::isInitialized()
{
    return DETAIL::AsyncHandOff::isRunning();
}

unsigned AsyncEventTargetImpl::getHandle(EventTarget* target)
{
    std::lock_guard<std::recursive_mutex> lock(s_HandlesGuard);
    // Counting up before use makes the first handle 1.
    const std::uint32_t handle = ++s_nHandleCount;
    s_Handles[handle] = target;
    return handle;
}

void AsyncEventTargetImpl::releaseHandle(unsigned handle)
{
    std::lock_guard<std::recursive_mutex> lock(s_HandlesGuard);
    s_Handles.erase(handle);
}

void AsyncEventTargetImpl::postEvent(unsigned handle, unsigned id)
{
    DETAIL::AsyncHandOff::post(handle, id);
}

bool AsyncEventTargetImpl::dispatchEvent(unsigned id, unsigned handle)
{
    // The guard is held during the delivery, so releasing the handle on another thread waits for it.
    std::lock_guard<std::recursive_mutex> lock(s_HandlesGuard);
    auto entry = s_Handles.find(handle);
    // A handle released after the post is no longer found, so the event is dropped. The recursive
    // mutex lets a handler take or release handles during its own delivery.
    if (entry == s_Handles.end())
        return false;
    EventData data;
    return entry->second->sendEvent(id, &data);
}

} // namespace VX::UIA
