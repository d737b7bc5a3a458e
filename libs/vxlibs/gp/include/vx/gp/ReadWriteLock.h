#pragma once

#include "vx/gp/CriticalSection.h"
#include "vx/gp/HEvent.h"
#include "vx/gp/Semaphore.h"

#include <atomic>
#include <cassert>
#include <cstdint>

namespace VX::GP
{

/// Reader-writer lock, normally taken through `AutoLock<ReadWriteLock>`. Readers share it; a writer
/// excludes everyone. A writer that arrives while readers hold the lock waits for them, and readers that
/// arrive after it wait until it is done (writers come first). Readers never touch the writers' critical
/// section; writers never wait on the readers' semaphore. Uncontended read acquire and release are one
/// atomic operation each. Not recursive.
class ReadWriteLock
{
public:
    /// State word: active readers in bits 0-15, waiting readers in bits 16-29, bit 30 a writer that holds
    /// the lock or waits for the readers to leave.
    static constexpr std::uint32_t s_nActiveMask = 0x0000FFFFu;
    static constexpr std::uint32_t s_nWaitingOne = 0x00010000u;
    static constexpr std::uint32_t s_nWaitingMask = 0x3FFF0000u;
    static constexpr std::uint32_t s_nWriterBit = 0x40000000u;

    ReadWriteLock();
    ~ReadWriteLock();
    ReadWriteLock(const ReadWriteLock&) = delete;
    ReadWriteLock& operator=(const ReadWriteLock&) = delete;

    /// False when the system refused one of the primitives; the lock must not be used then.
    bool isValid() const
    {
        return m_aWriterEvent.isCreated() && m_csWriters.isInitialized() && m_aReaders.isCreated();
    }

    void acquireRead()
    {
        std::uint32_t state = m_nState.load(std::memory_order_relaxed);
        for (;;)
        {
            if (state & s_nWriterBit)
            {
                assert((state & s_nWaitingMask) != s_nWaitingMask);
                if (m_nState.compare_exchange_weak(state, state + s_nWaitingOne, std::memory_order_relaxed))
                {
                    m_aReaders.wait();
                    state = m_nState.load(std::memory_order_relaxed);
                }
            }
            else
            {
                assert((state & s_nActiveMask) != s_nActiveMask);
                if (m_nState.compare_exchange_weak(state, state + 1, std::memory_order_acquire,
                                                   std::memory_order_relaxed))
                    return;
            }
        }
    }

    /// Takes the lock for reading unless a writer holds it or waits for it; true when taken.
    bool tryAcquireRead()
    {
        std::uint32_t state = m_nState.load(std::memory_order_relaxed);
        while ((state & s_nWriterBit) == 0)
        {
            assert((state & s_nActiveMask) != s_nActiveMask);
            if (m_nState.compare_exchange_weak(state, state + 1, std::memory_order_acquire,
                                               std::memory_order_relaxed))
                return true;
        }
        return false;
    }

    void releaseRead()
    {
        const std::uint32_t previous = m_nState.fetch_sub(1, std::memory_order_release);
        assert((previous & s_nActiveMask) != 0);
        // The last reader out wakes the writer that waits for it.
        if ((previous & (s_nWriterBit | s_nActiveMask)) == (s_nWriterBit | 1))
            m_aWriterEvent.signal();
    }

    void acquireWrite()
    {
        assert(!m_csWriters.isHeldByCurrentThread() && "the reader-writer lock is not recursive");
        m_csWriters.enter();
        std::uint32_t state = m_nState.fetch_or(s_nWriterBit, std::memory_order_acquire) | s_nWriterBit;
        while (state & s_nActiveMask)
        {
            m_aWriterEvent.wait();
            state = m_nState.load(std::memory_order_acquire);
        }
    }

    void releaseWrite()
    {
        std::uint32_t state = m_nState.load(std::memory_order_relaxed);
        while (!m_nState.compare_exchange_weak(state, state & ~(s_nWriterBit | s_nWaitingMask),
                                               std::memory_order_release, std::memory_order_relaxed))
        {
        }
        for (std::uint32_t waiting = (state & s_nWaitingMask) / s_nWaitingOne; waiting > 0; --waiting)
            m_aReaders.post();
        m_csWriters.leave();
    }

    /// The state word, for diagnostics and tests.
    std::uint32_t getState() const { return m_nState.load(std::memory_order_acquire); }

private:
    std::atomic<std::uint32_t> m_nState{0};
    /// A writer waits here for the last reader.
    HEvent m_aWriterEvent;
    /// Readers that arrived while a writer was there sleep here.
    Semaphore m_aReaders{0};
    /// Serialises writers.
    CriticalSection m_csWriters;
};

} // namespace VX::GP
