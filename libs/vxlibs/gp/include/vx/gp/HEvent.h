#pragma once

#include "vx/gp/SemaphoreOSImpl.h"

#include <atomic>
#include <cstdint>

namespace VX::GP
{

/// Auto-reset event: `signal` wakes one waiter, or lets the next wait pass when nobody waits. Any number
/// of signals before a wait count as one. Waits with a time-out run on the monotonic clock. Not copyable.
class HEvent
{
public:
    HEvent() = default;
    ~HEvent() { destroy(); }
    HEvent(const HEvent&) = delete;
    HEvent& operator=(const HEvent&) = delete;

    /// False when the system refuses the semaphore.
    bool create();
    /// Nothing when not created.
    void destroy();
    bool isCreated() const { return m_bCreated; }

    void signal();
    /// True when signalled within `ms` milliseconds; -1 (any negative value) waits without limit, 0 only
    /// takes a pending signal.
    bool wait(int ms);
    void wait();

private:
    DETAIL::SemaphoreOSImpl m_aSemaphore;
    /// Threads inside `signal`; the first one folds the others' signals into one wake-up.
    std::atomic<std::int32_t> m_nSignalGuard{0};
    bool m_bCreated = false;
};

} // namespace VX::GP
