#pragma once

#include "vx/gp/SemaphoreOSImpl.h"

#include <atomic>
#include <cassert>
#include <cstdint>

namespace VX::GP::DETAIL
{

/// A number that tells the calling thread apart from every other running thread (never 0): the address
/// of a thread-local marker, read without a call into the system.
inline std::uintptr_t currentThreadToken()
{
    static thread_local char t_cMarker;
    return reinterpret_cast<std::uintptr_t>(&t_cMarker);
}

/// The state behind one recursive lock: the record of every `CriticalSection` and the embedded lock of
/// every block heap. An uncontended `enter` or `leave` is one atomic operation and no system call; only
/// a thread that finds the lock taken sleeps on the semaphore.
struct LockRecord
{
    SemaphoreOSImpl m_aSemaphore;
    /// The holding thread; empty when free. Written only by the holder, read by any thread.
    std::atomic<std::uintptr_t> m_aOwner{0};
    /// Written and read only by the holder.
    std::int32_t m_nRecursion = 0;
    /// Threads inside or waiting.
    std::atomic<std::int32_t> m_nContention{0};
    bool m_bCreated = false;

    constexpr LockRecord() = default;
    LockRecord(const LockRecord&) = delete;
    LockRecord& operator=(const LockRecord&) = delete;

    /// Creates the semaphore and clears the state; false when the system refuses the semaphore.
    bool create()
    {
        m_bCreated = false;
        if (!m_aSemaphore.create(0))
            return false;
        m_aOwner.store(0, std::memory_order_relaxed);
        m_nRecursion = 0;
        m_nContention.store(0, std::memory_order_relaxed);
        m_bCreated = true;
        return true;
    }

    void destroy()
    {
        if (!m_bCreated)
            return;
        m_aSemaphore.destroy();
        m_bCreated = false;
    }

    void enter()
    {
        assert(m_bCreated);
        const std::uintptr_t self = currentThreadToken();
        if (m_aOwner.load(std::memory_order_relaxed) == self)
        {
            ++m_nRecursion;
            return;
        }
        if (m_nContention.fetch_add(1, std::memory_order_acquire) > 0)
            m_aSemaphore.wait();
        m_aOwner.store(self, std::memory_order_relaxed);
        m_nRecursion = 1;
    }

    void leave()
    {
        assert(isHeldByCurrentThread());
        if (m_nRecursion >= 2)
        {
            --m_nRecursion;
            return;
        }
        m_aOwner.store(0, std::memory_order_relaxed);
        m_nRecursion = 0;
        if (m_nContention.fetch_sub(1, std::memory_order_release) > 1)
            m_aSemaphore.post();
    }

    bool isHeldByCurrentThread() const
    {
        return m_aOwner.load(std::memory_order_relaxed) == currentThreadToken();
    }
};

} // namespace VX::GP::DETAIL
