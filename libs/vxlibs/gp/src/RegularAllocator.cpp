/*
 * Serves blocks of one fixed size from packets, larger pieces of memory cut into equal slots. A
 * slot starts with a one-pointer header: while the slot is free it names the next free slot, while
 * it is in use it names the owning packet, so a returned block finds its packet without a search.
 * All packets form one list, and those with a free slot form a second one, from whose front
 * allocations are served. configure must succeed before blocks are requested, and releaseAll gives
 * everything back and allows another configure.
 */
#include "vx/gp/RegularAllocator.h"

#include <cassert>
#include <cstring>
#include <new>

namespace VX::GP::DETAIL
{

/// Header at the start of every packet; the slots follow it (after the alignment gap, if any).
struct TURegularAllocator::Packet
{
    // List of all packets in order of creation, walked by releaseAll and getPacketSlotCounts.
    Packet* m_pPrevAll;
    Packet* m_pNextAll;
    // List of the packets with at least one free slot. A full packet is not in it and has both
    // links null.
    Packet* m_pPrevFree;
    Packet* m_pNextFree;
    /// First free slot; a free slot's first word names the next free slot of this packet.
    unsigned char* m_pFreeHead;
    // Slots handed out now: equal to m_nSlots means full, and 0 lets the packet be given back
    // unless it is the first.
    std::uint64_t m_nUsed;
    std::uint64_t m_nSlots;
};

static_assert(sizeof(void*) == TURegularAllocator::s_nSlotHeaderSize, "a slot header is one pointer");

namespace
{

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer the block of a free slot is poisoned, so that a record used after it was given
// back is reported like freed heap memory.
extern "C" void __asan_poison_memory_region(void const volatile* address, std::size_t size);
extern "C" void __asan_unpoison_memory_region(void const volatile* address, std::size_t size);
void poison(const void* address, std::size_t size)
{
    __asan_poison_memory_region(address, size);
}
void unpoison(const void* address, std::size_t size)
{
    __asan_unpoison_memory_region(address, size);
}
#else
void poison(const void*, std::size_t) {}
void unpoison(const void*, std::size_t) {}
#endif

// Copying the bytes avoids reading through a cast pointer, which alignment and aliasing rules
// could forbid.
void* readWord(const unsigned char* at)
{
    void* word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

void writeWord(unsigned char* at, const void* word)
{
    std::memcpy(at, &word, sizeof word);
}

} // namespace

void* TURegularAllocatorWT::allocatePacket(std::size_t size)
{
    return new unsigned char[size];
}

void TURegularAllocatorWT::deallocatePacket(void* packet)
{
    delete[] static_cast<unsigned char*>(packet);
}

// Allocates the first packet at once. If that fails, the allocator stays unconfigured and without
// packets, so configure may be called again.
bool TURegularAllocator::configure(std::size_t elementSize, std::uint64_t firstPacketSlots,
                                   std::uint64_t maxPacketSlots, std::uint32_t flags)
{
    assert(!m_bConfigured && m_pFirstPacket == nullptr);
    assert(elementSize > 0 && elementSize % 8 == 0 && firstPacketSlots > 0);
    m_nElementSize = elementSize;
    m_nSlotSize = elementSize + s_nSlotHeaderSize;
    m_nNextPacketSlots = firstPacketSlots;
    m_nLargestPacketSlots = 0;
    // A maximum below the first size is raised to it: first 16 with maximum 4 gives 16.
    m_nMaxPacketSlots = maxPacketSlots < firstPacketSlots ? firstPacketSlots : maxPacketSlots;
    m_nBytesHeld = 0;
    m_nFlags = flags;
    if (allocNewPacket() == nullptr)
        return false;
    m_bConfigured = true;
    return true;
}

// The 24 spare bytes cover rounding a start that is a multiple of 8 up to a multiple of 32, for
// example 72 to 96. deallocate subtracts the same sum from m_nBytesHeld, so it must depend on
// nothing that changes after configure.
std::size_t TURegularAllocator::packetRequestSize(std::uint64_t slots) const
{
    return std::size_t(slots) * m_nSlotSize + s_nPacketHeaderSize + ((m_nFlags & s_nFlagAlign32) ? 24 : 0);
}

void* TURegularAllocator::allocNewPacket()
{
    // In one-packet mode the first packet is the only one, so allocate throws once its slots are
    // used up.
    if ((m_nFlags & s_nFlagOnePacket) && m_pFirstPacket != nullptr)
        return nullptr;
    if (m_nNextPacketSlots == 0 || m_nSlotSize == 0)
        return nullptr; // never configured

    const std::uint64_t n = m_nNextPacketSlots;
    const std::size_t size = packetRequestSize(n);
    void* memory = nullptr;
    try
    {
        memory = allocatePacket(size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
    if (memory == nullptr)
        return nullptr;

    static_assert(sizeof(Packet) == s_nPacketHeaderSize);
    Packet* packet = new (memory) Packet{};
    packet->m_nUsed = 0;
    packet->m_nSlots = n;
    m_nBytesHeld += size;

    packet->m_pPrevAll = m_pLastPacket;
    if (m_pLastPacket != nullptr)
        m_pLastPacket->m_pNextAll = packet;
    else
        m_pFirstPacket = packet;
    m_pLastPacket = packet;
    appendToFreeList(packet);

    unsigned char* slots = reinterpret_cast<unsigned char*>(packet) + s_nPacketHeaderSize;
    if (m_nFlags & s_nFlagAlign32)
        slots = reinterpret_cast<unsigned char*>((reinterpret_cast<std::uintptr_t>(slots) + 31) &
                                                 ~std::uintptr_t(31));
    // Slot 0 ends the chain and slot i points to slot i-1: blocks go out from the packet's end.
    writeWord(slots, nullptr);
    for (std::uint64_t i = 1; i < n; ++i)
        writeWord(slots + i * m_nSlotSize, slots + (i - 1) * m_nSlotSize);
    for (std::uint64_t i = 0; i < n; ++i)
        poison(slots + i * m_nSlotSize + s_nSlotHeaderSize, m_nElementSize);
    packet->m_pFreeHead = slots + (n - 1) * m_nSlotSize;

    // Sizes double up to the maximum: first 16 and maximum 100 give packets of 16, 32, 64, 100 and
    // 100 slots.
    if (n > m_nLargestPacketSlots)
        m_nLargestPacketSlots = n;
    if (m_nNextPacketSlots >= m_nLargestPacketSlots)
    {
        const std::uint64_t doubled = m_nNextPacketSlots * 2;
        m_nNextPacketSlots = doubled > m_nMaxPacketSlots ? m_nMaxPacketSlots : doubled;
    }
    return packet;
}

// The size argument is ignored, as each block has the configured element size. Throws
// std::bad_alloc when no packet has room and no new one can be had.
void* TURegularAllocator::allocate(std::size_t)
{
    if (m_pFirstFree == nullptr && allocNewPacket() == nullptr)
        throw std::bad_alloc();
    Packet* packet = m_pFirstFree;
    unsigned char* slot = packet->m_pFreeHead;
    // The next free slot must be read before the packet pointer overwrites it in the same word.
    packet->m_pFreeHead = static_cast<unsigned char*>(readWord(slot));
    writeWord(slot, packet);
    // A full packet leaves the list, so the packet at the front has a free slot whenever the list
    // is not empty.
    if (++packet->m_nUsed == packet->m_nSlots)
        unlinkFromFreeList(packet);
    unpoison(slot + s_nSlotHeaderSize, m_nElementSize);
    return slot + s_nSlotHeaderSize;
}

void TURegularAllocator::deallocate(void* block)
{
    if (block == nullptr)
        return;
    unsigned char* slot = static_cast<unsigned char*>(block) - s_nSlotHeaderSize;
    Packet* packet = static_cast<Packet*>(readWord(slot));
    assert(packet != nullptr && packet->m_nUsed > 0);

    // Taken before the count drops: a packet that was full is not in the free list and has to be
    // appended again.
    const bool wasFull = packet->m_nUsed == packet->m_nSlots;
    poison(block, m_nElementSize);
    writeWord(slot, packet->m_pFreeHead);
    packet->m_pFreeHead = slot;
    if (wasFull)
        appendToFreeList(packet);

    // An empty packet goes back at once, except the first, so a configured allocator keeps at
    // least one packet.
    if (--packet->m_nUsed == 0 && packet != m_pFirstPacket)
    {
        m_nBytesHeld -= packetRequestSize(packet->m_nSlots);
        // After one of the largest packets goes, the next one gets that size again instead of a
        // doubled one.
        if (packet->m_nSlots >= m_nLargestPacketSlots)
            m_nNextPacketSlots = m_nLargestPacketSlots;
        // The packet is in the free list here even if it has a single slot, because it was then
        // full and has just been appended.
        unlinkFromFreeList(packet);
        unlinkFromAllList(packet);
        // The blocks are still poisoned, and the memory's next owner must be able to use them.
        unpoison(packet, packetRequestSize(packet->m_nSlots));
        deallocatePacket(packet);
    }
}

// Frees packets whether or not blocks are in use, so every block still held becomes invalid. The
// next link is read before its packet goes.
void TURegularAllocator::releaseAll()
{
    Packet* packet = m_pFirstPacket;
    while (packet != nullptr)
    {
        Packet* next = packet->m_pNextAll;
        unpoison(packet, packetRequestSize(packet->m_nSlots));
        deallocatePacket(packet);
        packet = next;
    }
    m_pFirstPacket = m_pLastPacket = nullptr;
    m_pFirstFree = m_pLastFree = nullptr;
    m_nBytesHeld = 0;
    m_bConfigured = false;
}

// Returns the number of packets even if it exceeds the capacity, so a call with capacity 0 tells
// how much room is needed.
std::size_t TURegularAllocator::getPacketSlotCounts(std::uint64_t* out, std::size_t capacity) const
{
    std::size_t count = 0;
    for (const Packet* packet = m_pFirstPacket; packet != nullptr; packet = packet->m_pNextAll, ++count)
    {
        if (count < capacity)
            out[count] = packet->m_nSlots;
    }
    return count;
}

// Appending at the end lets the packets already in the list fill up first.
void TURegularAllocator::appendToFreeList(Packet* packet)
{
    packet->m_pNextFree = nullptr;
    packet->m_pPrevFree = m_pLastFree;
    if (m_pLastFree != nullptr)
        m_pLastFree->m_pNextFree = packet;
    else
        m_pFirstFree = packet;
    m_pLastFree = packet;
}

void TURegularAllocator::unlinkFromFreeList(Packet* packet)
{
    if (packet->m_pPrevFree != nullptr)
        packet->m_pPrevFree->m_pNextFree = packet->m_pNextFree;
    else
        m_pFirstFree = packet->m_pNextFree;
    if (packet->m_pNextFree != nullptr)
        packet->m_pNextFree->m_pPrevFree = packet->m_pPrevFree;
    else
        m_pLastFree = packet->m_pPrevFree;
    packet->m_pPrevFree = packet->m_pNextFree = nullptr;
}

void TURegularAllocator::unlinkFromAllList(Packet* packet)
{
    if (packet->m_pPrevAll != nullptr)
        packet->m_pPrevAll->m_pNextAll = packet->m_pNextAll;
    else
        m_pFirstPacket = packet->m_pNextAll;
    if (packet->m_pNextAll != nullptr)
        packet->m_pNextAll->m_pPrevAll = packet->m_pPrevAll;
    else
        m_pLastPacket = packet->m_pPrevAll;
}

} // namespace VX::GP::DETAIL
