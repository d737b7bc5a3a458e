#include "vx/gp/HEvent.h"

#include <cassert>

namespace VX::GP
{

bool HEvent::create()
{
    destroy();
    m_nSignalGuard.store(0, std::memory_order_relaxed);
    m_bCreated = m_aSemaphore.create(0);
    return m_bCreated;
}

void HEvent::destroy()
{
    if (!m_bCreated)
        return;
    m_aSemaphore.destroy();
    m_nSignalGuard.store(0, std::memory_order_relaxed);
    m_bCreated = false;
}

void HEvent::signal()
{
    assert(m_bCreated);
    if (m_nSignalGuard.fetch_add(1, std::memory_order_acq_rel) > 0)
        return; // another thread is signalling and will take this signal into account
    do
    {
        // At most one wake-up stays pending: drop an unconsumed one before posting.
        m_aSemaphore.tryWait();
        m_aSemaphore.post();
    } while (m_nSignalGuard.fetch_sub(1, std::memory_order_acq_rel) - 1 > 0);
}

bool HEvent::wait(int ms)
{
    assert(m_bCreated);
    return m_aSemaphore.waitMS(ms);
}

void HEvent::wait()
{
    assert(m_bCreated);
    m_aSemaphore.wait();
}

} // namespace VX::GP
