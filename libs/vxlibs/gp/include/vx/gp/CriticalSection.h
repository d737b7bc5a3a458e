#pragma once

#include "vx/gp/LockRecord.h"
#include "vx/gp/RegularAllocator.h"

#include <cassert>
#include <cstdint>

namespace VX::GP
{

/// Recursive lock. Its record comes from a process-wide block heap; `init` takes one (setting the heap
/// up on first use), `deInit` or the destructor gives it back. A thread that enters n times must leave
/// n times before another thread gets in. Not copyable.
class CriticalSection
{
public:
    CriticalSection() = default;
    ~CriticalSection() { deInit(); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    /// Takes and sets up a lock record; true when the section already has one. False when no record can
    /// be had.
    bool init();
    /// Gives the record back; nothing without one.
    void deInit();
    bool isInitialized() const { return m_pRecord != nullptr; }

    void enter()
    {
        assert(m_pRecord != nullptr);
        m_pRecord->enter();
    }
    void leave()
    {
        assert(m_pRecord != nullptr);
        m_pRecord->leave();
    }
    /// Whether the calling thread holds the section (for assertions).
    bool isHeldByCurrentThread() const { return m_pRecord != nullptr && m_pRecord->isHeldByCurrentThread(); }

    /// Sets up the record heap and its lock; true (also when already set up).
    static bool staticInit();
    /// Releases every packet of the record heap and its lock. Sections must be de-initialised first; a
    /// section de-initialised later only forgets its record.
    static void staticDeInit();

    /// The record heap; its embedded lock guards taking and returning records.
    static DA::RegularAllocator& s_heap;

private:
    DETAIL::LockRecord* m_pRecord = nullptr;
    /// Set-up round of the record heap the record came from.
    std::uint32_t m_nHeapGeneration = 0;
};

} // namespace VX::GP
