#pragma once

#include "vx/gp/SemaphoreOSImpl.h"

namespace VX::GP
{

/// Counting semaphore. Not copyable.
class Semaphore
{
public:
    explicit Semaphore(int count = 0);
    ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    /// False when the system refused the semaphore; it must not be used then.
    bool isCreated() const { return m_bCreated; }

    void post();
    /// Waits without limit.
    void wait();

private:
    DETAIL::SemaphoreOSImpl m_aSemaphore;
    bool m_bCreated = false;
};

} // namespace VX::GP
