#pragma once

#include "vx/gp/ReadWriteLock.h"
#include "vx/hwl2/IMapDeviceSectionSupport.h"

#include <atomic>
#include <cstdint>

namespace VX::HWL2
{

class ControllerMap;

/// The reader-writer lock of a map handler. Event processing and edits hold it for writing, queries
/// for reading. It is not recursive: code that runs under it (the notification callbacks,
/// `updateController`, the per-model hooks) calls only unlocked variants. In debug builds a thread that
/// takes the lock of a handler it already holds, in either mode, ends the process with a message
/// instead of dead-locking.
class IMapReadWriteAccess : public IMapDeviceSectionSupport
{
public:
    enum eLockMode
    {
        eLockRead,
        eLockWrite,
        /// For writing by a batch of control events, which may leave work to the next other holder (see
        /// `noteDeferredWork`): such a batch does not do that work itself.
        eLockWriteForEvents,
    };

    /// Holds the handler's lock in one mode from construction until `unlock` or destruction.
    class tAutoLock
    {
    public:
        tAutoLock(const IMapReadWriteAccess& owner, eLockMode mode) : m_pOwner(&owner), m_eMode(mode)
        {
            m_pOwner->acquireLock(m_eMode);
        }
        ~tAutoLock() { unlock(); }
        tAutoLock(const tAutoLock&) = delete;
        tAutoLock& operator=(const tAutoLock&) = delete;

        void unlock()
        {
            if (m_bLocked)
            {
                m_bLocked = false;
                m_pOwner->releaseLock(m_eMode);
            }
        }

    private:
        const IMapReadWriteAccess* m_pOwner;
        eLockMode m_eMode;
        bool m_bLocked = true;
    };

    /// Holds the handler's lock for reading when it was free of writers at construction (`ownsLock`);
    /// never waits, and leaves the work of `noteDeferredWork` undone: for a thread that must not wait for
    /// the handler's (a screen pass that owners of the lock may wait for) and reads what control events
    /// keep up to date (the shown pages).
    class tTryReadLock
    {
    public:
        explicit tTryReadLock(const IMapReadWriteAccess& owner)
            : m_pOwner(&owner), m_bLocked(owner.tryAcquireReadLock())
        {
        }
        ~tTryReadLock()
        {
            if (m_bLocked)
                m_pOwner->releaseLock(eLockRead);
        }
        tTryReadLock(const tTryReadLock&) = delete;
        tTryReadLock& operator=(const tTryReadLock&) = delete;

        bool ownsLock() const { return m_bLocked; }

    private:
        const IMapReadWriteAccess* m_pOwner;
        bool m_bLocked;
    };

    /// The current template; the caller holds the lock or accepts an unguarded read.
    virtual ControllerMap* getCurMapUnlocked() const = 0;

    /// Debug builds: whether the calling thread holds this handler's lock. Release builds: false.
    bool isLockHeldByCurrentThread() const;

    /// How often the lock has been taken for writing; read under the write lock. Everything that changes
    /// a template takes it, so an unchanged count shows that no template changed in between.
    std::uint64_t getWriteHoldCountUnlocked() const { return m_nWriteHolds; }

protected:
    void acquireLock(eLockMode mode) const
    {
#ifndef NDEBUG
        noteAcquire(mode);
#endif
        if (mode != eLockRead)
        {
            m_lock.acquireWrite();
            ++m_nWriteHolds;
            if (mode == eLockWrite)
                runDeferredWork();
            return;
        }
        m_lock.acquireRead();
        // Work left by control events changes the template: it runs under the write lock first. Events
        // may leave more meanwhile; a reader does not wait for them without end.
        for (int round = 0; round < 4 && m_bDeferredWork.load(std::memory_order_acquire); ++round)
        {
            m_lock.releaseRead();
            m_lock.acquireWrite();
            ++m_nWriteHolds;
            runDeferredWork();
            m_lock.releaseWrite();
            m_lock.acquireRead();
        }
    }
    bool tryAcquireReadLock() const
    {
#ifndef NDEBUG
        // Held by this thread already: taken again it would be held twice, which the lock does not know.
        if (isLockHeldByCurrentThread())
            return false;
#endif
        if (!m_lock.tryAcquireRead())
            return false;
#ifndef NDEBUG
        noteAcquire(eLockRead);
#endif
        return true;
    }
    void releaseLock(eLockMode mode) const
    {
        if (mode == eLockRead)
            m_lock.releaseRead();
        else
            m_lock.releaseWrite();
#ifndef NDEBUG
        noteRelease();
#endif
    }

    /// Control events left work that must run before any other holder of the lock looks at the template;
    /// the next holder other than a batch of control events runs `doDeferredWorkUnlocked` under the write
    /// lock. Called under the write lock.
    void noteDeferredWork() const
    {
        m_bDeferredWork.store(true, std::memory_order_release);
    }
    /// The work `noteDeferredWork` announced; runs under the write lock. Nothing by default.
    virtual void doDeferredWorkUnlocked() const {}

    mutable VX::GP::ReadWriteLock m_lock;
    mutable std::atomic<bool> m_bDeferredWork{false};
    /// Counted under the write lock.
    mutable std::uint64_t m_nWriteHolds = 0;

private:
    void runDeferredWork() const
    {
        if (m_bDeferredWork.exchange(false, std::memory_order_acq_rel))
            doDeferredWorkUnlocked();
    }
#ifndef NDEBUG
    void noteAcquire(eLockMode mode) const;
    void noteRelease() const;
#endif
};

} // namespace VX::HWL2
