/*
 * Wraps the platform semaphore: a negative start count becomes 0, post and wait assert that
 * creation succeeded, and only a created semaphore is destroyed.
 */
#include "vx/gp/Semaphore.h"

#include <cassert>

namespace VX::GP
{

Semaphore::Semaphore(int count) : m_bCreated(m_aSemaphore.create(count < 0 ? 0u : unsigned(count))) {}

Semaphore::~Semaphore()
{
    if (m_bCreated)
        m_aSemaphore.destroy();
}

void Semaphore::post()
{
    assert(m_bCreated);
    m_aSemaphore.post();
}

void Semaphore::wait()
{
    assert(m_bCreated);
    m_aSemaphore.wait();
}

} // namespace VX::GP
