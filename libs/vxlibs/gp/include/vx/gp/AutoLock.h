#pragma once

#include "vx/gp/CriticalSection.h"
#include "vx/gp/ReadWriteLock.h"

#include <cstdint>

namespace VX::GP
{

/// Holds a lock for its lifetime: entered in the constructor, left in the destructor. The general form
/// serves locks with `enter` and `leave` (`CriticalSection`); `AutoLock<ReadWriteLock>` takes a mode.
template <class Lock>
class AutoLock
{
public:
    explicit AutoLock(Lock& lock) : m_pLock(&lock) { m_pLock->enter(); }
    ~AutoLock() { unlock(); }
    AutoLock(const AutoLock&) = delete;
    AutoLock& operator=(const AutoLock&) = delete;

    /// Leaves early; the destructor then does nothing.
    void unlock()
    {
        if (m_bLocked)
        {
            m_bLocked = false;
            m_pLock->leave();
        }
    }

private:
    Lock* m_pLock;
    bool m_bLocked = true;
};

template <>
class AutoLock<ReadWriteLock>
{
public:
    enum eMode : std::int32_t
    {
        eRead = 0,
        eWrite = 2,
    };

    AutoLock(ReadWriteLock& lock, eMode mode) : m_pLock(&lock), m_eMode(mode)
    {
        if (m_eMode == eWrite)
            m_pLock->acquireWrite();
        else
            m_pLock->acquireRead();
        m_bLocked = true;
    }
    ~AutoLock() { unlock(); }
    AutoLock(const AutoLock&) = delete;
    AutoLock& operator=(const AutoLock&) = delete;

    /// Releases early; the destructor then does nothing.
    void unlock()
    {
        if (!m_bLocked)
            return;
        m_bLocked = false;
        if (m_eMode == eWrite)
            m_pLock->releaseWrite();
        else
            m_pLock->releaseRead();
    }

private:
    ReadWriteLock* m_pLock;
    eMode m_eMode;
    bool m_bLocked = false;
};

} // namespace VX::GP
