#pragma once

#include "vx/uia/EventTarget.h"

#include <cstdint>
#include <map>
#include <mutex>

namespace VX::UIA
{

/// Events posted from any thread to a target's numeric handle, delivered later on the main thread.
class AsyncEventTargetImpl
{
public:
    /// Starts the hand-off; true. `Lib::init` calls it.
    static bool init();
    /// Stops the hand-off; deliveries already on their way are dropped.
    static void deInit();
    static bool isInitialized();

    /// A new handle for `target` (the first is 1; not reused until the counter wraps).
    static unsigned getHandle(EventTarget* target);
    /// Unknown handles are ignored. Waits for a delivery to the handle that is under way.
    static void releaseHandle(unsigned handle);

    /// Any thread: queues event `id` for the handle's target. Never delivers inside the call.
    static void postEvent(unsigned handle, unsigned id);
    /// Main thread: sends the event to the handle's target; false for an unknown handle.
    static bool dispatchEvent(unsigned id, unsigned handle);

private:
    static std::map<std::uint32_t, EventTarget*> s_Handles;
    static std::uint32_t s_nHandleCount;
    static std::recursive_mutex s_HandlesGuard;
};

/// A target that other threads reach through its handle; the handle lives as long as the object.
template <class T>
class AsyncEventTarget : public T
{
public:
    AsyncEventTarget() : m_nHandle(AsyncEventTargetImpl::getHandle(this)) {}
    ~AsyncEventTarget() override { AsyncEventTargetImpl::releaseHandle(m_nHandle); }

    unsigned getHandle() const { return m_nHandle; }

private:
    std::uint32_t m_nHandle;
};

} // namespace VX::UIA
