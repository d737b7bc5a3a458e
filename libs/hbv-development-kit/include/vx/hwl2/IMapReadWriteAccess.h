#pragma once

#include "vx/gp/ReadWriteLock.h"
#include "vx/hwl2/IMapDeviceSectionSupport.h"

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

    /// The current template; the caller holds the lock or accepts an unguarded read.
    virtual ControllerMap* getCurMapUnlocked() const = 0;

    /// Debug builds: whether the calling thread holds this handler's lock. Release builds: false.
    bool isLockHeldByCurrentThread() const;

protected:
    void acquireLock(eLockMode mode) const
    {
#ifndef NDEBUG
        noteAcquire(mode);
#endif
        if (mode == eLockWrite)
            m_lock.acquireWrite();
        else
            m_lock.acquireRead();
    }
    void releaseLock(eLockMode mode) const
    {
        if (mode == eLockWrite)
            m_lock.releaseWrite();
        else
            m_lock.releaseRead();
#ifndef NDEBUG
        noteRelease();
#endif
    }

    mutable VX::GP::ReadWriteLock m_lock;

private:
#ifndef NDEBUG
    void noteAcquire(eLockMode mode) const;
    void noteRelease() const;
#endif
};

} // namespace VX::HWL2
