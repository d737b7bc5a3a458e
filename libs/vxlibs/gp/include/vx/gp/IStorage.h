#pragma once

#include <cstddef>
#include <cstdint>

namespace VX::GP
{

using s64 = std::int64_t;
using u64 = std::uint64_t;

/// A positioned byte container with an access mode and a sticky state. Failures are results: transfers
/// return counts and set the error state, which callers test after a sequence of calls.
class IStorage
{
public:
    enum eAccessMode : std::int32_t
    {
        eAccessNone = 0,
        eAccessRead = 1,
        eAccessWrite = 2,
        eAccessReadWrite = 3,
    };

    enum eState : std::int32_t
    {
        eStateClosed = 0,
        eStateGood = 1,
        eStateEnd = 2,
        eStateError = 3,
    };

    enum eSeekMode : std::int32_t
    {
        eSeekStart = 0,
        eSeekCurrent = 1,
        eSeekEnd = 2,
    };

    enum eLockingMode : std::int32_t
    {
        eLockNone = 0,
        eLockExclusiveNoWait = 1,
        eLockExclusiveWait = 2,
    };

    IStorage() = default;
    IStorage(const IStorage&) = delete;
    IStorage& operator=(const IStorage&) = delete;
    virtual ~IStorage() = default;

    virtual bool isOpen() const { return m_nState != eStateClosed; }
    virtual std::size_t read(void* dst, std::size_t len) = 0;
    virtual std::size_t write(const void* src, std::size_t len) = 0;
    /// -1 when the position cannot be told.
    virtual s64 getPos64() = 0;
    virtual void seek64(s64 offset, eSeekMode mode) = 0;

    /// The low 32 bits of `getPos64()`.
    std::int32_t getPos() { return static_cast<std::int32_t>(getPos64()); }
    void seek(int offset, eSeekMode mode) { seek64(static_cast<s64>(offset), mode); }

    eAccessMode getAccessMode() const { return m_eAccessMode; }
    eState getState() const { return m_nState; }
    /// State 1 or 2: the storage can go on reading and writing.
    bool isGood() const { return m_nState == eStateGood || m_nState == eStateEnd; }
    bool canRead() const { return (m_eAccessMode & eAccessRead) != 0; }
    bool canWrite() const { return (m_eAccessMode & eAccessWrite) != 0; }

protected:
    void setState(eState state) { m_nState = state; }
    void setAccessMode(eAccessMode mode) { m_eAccessMode = mode; }

    eAccessMode m_eAccessMode = eAccessNone;
    eState m_nState = eStateClosed;
};

} // namespace VX::GP
