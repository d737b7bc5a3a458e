#include "vx/gp/CriticalSection.h"

#include <atomic>
#include <mutex>
#include <new>

namespace VX::GP
{

namespace
{

DETAIL::StaticHeapHolder s_aHeapHolder;

// Lock records: packets of 40, 80, 160, 320 and then 512 records.
constexpr std::uint64_t s_nFirstPacketRecords = 40;
constexpr std::uint64_t s_nMaxPacketRecords = 512;
constexpr std::size_t s_nRecordSize = (sizeof(DETAIL::LockRecord) + 7) / 8 * 8;

/// Serialises setting the heap up and tearing it down; the heap's own lock exists only in between.
std::mutex s_mtxSetup;
/// Whether the heap and its lock are set up (read without the set-up mutex on every `init`).
std::atomic<bool> s_bReady{false};
/// Counts set-up rounds, so that a record of an earlier round is never returned to a later heap.
std::uint32_t s_nGeneration = 0;

} // namespace

DA::RegularAllocator& CriticalSection::s_heap = s_aHeapHolder.m_aHeap;

bool CriticalSection::staticInit()
{
    std::lock_guard<std::mutex> guard(s_mtxSetup);
    if (s_bReady.load(std::memory_order_relaxed))
        return true;
    DETAIL::LockRecord& heapLock = s_heap.getLock();
    if (!heapLock.create())
        return false;
    if (!s_heap.isConfigured() &&
        !s_heap.configure(s_nRecordSize, s_nFirstPacketRecords, s_nMaxPacketRecords, 0))
    {
        heapLock.destroy();
        return false;
    }
    ++s_nGeneration;
    s_bReady.store(true, std::memory_order_release);
    return true;
}

void CriticalSection::staticDeInit()
{
    std::lock_guard<std::mutex> guard(s_mtxSetup);
    if (!s_bReady.load(std::memory_order_relaxed))
        return;
    s_bReady.store(false, std::memory_order_release);
    s_heap.releaseAll();
    s_heap.getLock().destroy();
}

bool CriticalSection::init()
{
    if (m_pRecord != nullptr)
        return true;
    if (!s_bReady.load(std::memory_order_acquire) && !staticInit())
        return false;

    void* block = nullptr;
    DETAIL::LockRecord& heapLock = s_heap.getLock();
    heapLock.enter();
    try
    {
        block = s_heap.allocate(sizeof(DETAIL::LockRecord));
    }
    catch (const std::bad_alloc&)
    {
        block = nullptr;
    }
    const std::uint32_t generation = s_nGeneration;
    heapLock.leave();
    if (block == nullptr)
        return false;

    auto* record = new (block) DETAIL::LockRecord();
    if (!record->create())
    {
        heapLock.enter();
        s_heap.deallocate(block);
        heapLock.leave();
        return false;
    }
    m_pRecord = record;
    m_nHeapGeneration = generation;
    return true;
}

void CriticalSection::deInit()
{
    if (m_pRecord == nullptr)
        return;
    DETAIL::LockRecord* record = m_pRecord;
    m_pRecord = nullptr;
    std::lock_guard<std::mutex> guard(s_mtxSetup);
    // After the heap was torn down the record's memory went with its packet.
    if (!s_bReady.load(std::memory_order_relaxed) || s_nGeneration != m_nHeapGeneration)
        return;
    record->destroy();
    record->~LockRecord();
    DETAIL::LockRecord& heapLock = s_heap.getLock();
    heapLock.enter();
    s_heap.deallocate(record);
    heapLock.leave();
}

} // namespace VX::GP
