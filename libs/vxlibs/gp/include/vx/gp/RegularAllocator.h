#pragma once

#include "vx/gp/LockRecord.h"

#include <cstddef>
#include <cstdint>

namespace VX::GP
{
namespace DETAIL
{

/// Source of the packets a block heap carves its blocks from.
class RegularAllocatorBase
{
public:
    constexpr RegularAllocatorBase() = default;
    RegularAllocatorBase(const RegularAllocatorBase&) = delete;
    RegularAllocatorBase& operator=(const RegularAllocatorBase&) = delete;

    /// Throws `std::bad_alloc` when the memory is refused.
    virtual void* allocatePacket(std::size_t size) = 0;
    virtual void deallocatePacket(void* packet) = 0;
    /// Releases nothing: packets go back only through the owner's explicit `releaseAll`.
    virtual ~RegularAllocatorBase() = default;
};

/// Packets from the general heap.
class TURegularAllocatorWT : public RegularAllocatorBase
{
public:
    constexpr TURegularAllocatorWT() = default;

    void* allocatePacket(std::size_t size) override;
    void deallocatePacket(void* packet) override;
};

/// A pool of equal-sized blocks carved out of packets. Packets double in size up to a ceiling; a packet
/// whose last block comes back is released at once, except the first one, which stays while the heap is
/// configured. Allocation and release are constant time. The heap does not lock by itself: a heap shared
/// between threads is used under its embedded lock (`getLock`).
class TURegularAllocator : public TURegularAllocatorWT
{
public:
    /// Only one packet: no growth after the first.
    static constexpr std::uint32_t s_nFlagOnePacket = 0x1;
    /// Slots start on a 32-byte boundary.
    static constexpr std::uint32_t s_nFlagAlign32 = 0x4;

    static constexpr std::size_t s_nPacketHeaderSize = 56;
    static constexpr std::size_t s_nSlotHeaderSize = 8;

    constexpr TURegularAllocator() = default;

    /// Sets the heap up for blocks of `elementSize` bytes (a multiple of 8) and adds the first packet of
    /// `firstPacketSlots` slots; later packets double up to `maxPacketSlots`. False when the first packet
    /// cannot be had.
    bool configure(std::size_t elementSize, std::uint64_t firstPacketSlots, std::uint64_t maxPacketSlots,
                   std::uint32_t flags);
    bool isConfigured() const { return m_bConfigured; }
    /// Gives every packet back and leaves the heap unconfigured; blocks still out become invalid.
    void releaseAll();

    /// A block of the configured element size (the argument is ignored). Throws `std::bad_alloc` when
    /// no packet can be added.
    void* allocate(std::size_t size = 0);
    /// Returns a block; null is ignored.
    void deallocate(void* block);
    /// Adds one packet; null when the heap allows no further packet or the memory is refused.
    void* allocNewPacket();

    std::size_t getElementSize() const { return m_nElementSize; }
    std::size_t getSlotSize() const { return m_nSlotSize; }
    std::uint64_t getNextPacketSlots() const { return m_nNextPacketSlots; }
    std::uint64_t getLargestPacketSlots() const { return m_nLargestPacketSlots; }
    std::uint64_t getBytesHeld() const { return m_nBytesHeld; }
    /// Slot counts of the packets, in creation order, written to `out` (at most `capacity`); returns
    /// the number of packets.
    std::size_t getPacketSlotCounts(std::uint64_t* out, std::size_t capacity) const;

    DETAIL::LockRecord& getLock() { return m_aLock; }

private:
    struct Packet;

    std::size_t packetRequestSize(std::uint64_t slots) const;
    void unlinkFromFreeList(Packet* packet);
    void appendToFreeList(Packet* packet);
    void unlinkFromAllList(Packet* packet);

    std::size_t m_nElementSize = 0;
    std::size_t m_nSlotSize = 0;
    std::uint64_t m_nNextPacketSlots = 0;
    std::uint64_t m_nLargestPacketSlots = 0;
    std::uint64_t m_nMaxPacketSlots = 0;
    std::uint64_t m_nBytesHeld = 0;
    std::uint32_t m_nFlags = 0;
    bool m_bConfigured = false;
    Packet* m_pFirstPacket = nullptr;
    Packet* m_pLastPacket = nullptr;
    Packet* m_pFirstFree = nullptr;
    Packet* m_pLastFree = nullptr;
    DETAIL::LockRecord m_aLock;
};

} // namespace DETAIL

namespace DA
{

/// The library's block heap: one static instance per kind of small record created and freed often.
class RegularAllocator : public DETAIL::TURegularAllocator
{
public:
    constexpr RegularAllocator() = default;
};

} // namespace DA

namespace DETAIL
{

/// Holds a process-wide heap that is set up at compile time and never destroyed: static objects of
/// other files that give blocks back while the process exits still find a living heap.
union StaticHeapHolder
{
    DA::RegularAllocator m_aHeap;

    constexpr StaticHeapHolder() : m_aHeap() {}
    ~StaticHeapHolder() {}
};

} // namespace DETAIL
} // namespace VX::GP
