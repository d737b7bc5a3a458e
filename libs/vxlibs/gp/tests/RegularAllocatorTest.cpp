/*
 * Checks how a fixed-size block heap grows, shrinks and reuses its memory, seen through slot
 * counts per packet, bytes held and the addresses of the blocks. The lock-heap tests share a
 * fixture that configures one heap before a test and releases it afterwards; the others build
 * their own heap with other flags. A heap must be configured before it hands out blocks, and the
 * tests give their blocks back before releaseAll. The last test needs AddressSanitizer and is
 * compiled only with it.
 */
#include "vx/gp/RegularAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <vector>

namespace RegularAllocatorTests
{

namespace
{

using VX::GP::DA::RegularAllocator;

// Returns one slot count per packet, first packet first. The 64 entries are only room for the
// answer, and the returned count trims them; the tests here reach six packets at most.
std::vector<std::uint64_t> packetSizes(const RegularAllocator& heap)
{
    std::vector<std::uint64_t> sizes(64);
    sizes.resize(heap.getPacketSlotCounts(sizes.data(), sizes.size()));
    return sizes;
}

std::uintptr_t address(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

/// A heap set up as the library's lock-record heap: 32-byte elements, 40-slot first packet, 512 ceiling.
class LockHeapTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_heap.configure(32, 40, 512, 0)); }
    void TearDown() override { m_heap.releaseAll(); }

    std::vector<void*> allocateN(std::size_t n)
    {
        std::vector<void*> blocks;
        for (std::size_t i = 0; i < n; ++i)
            blocks.push_back(m_heap.allocate(32));
        return blocks;
    }

    RegularAllocator m_heap;
};

TEST_F(LockHeapTest, HandsOutSlotsFromThePacketEndTowardsItsStart)
{
    EXPECT_EQ(m_heap.getSlotSize(), 40u);
    // No block has been allocated yet, so configure itself made the first packet: 40 slots of 40
    // bytes plus the 56-byte header, 1656 bytes.
    EXPECT_EQ(m_heap.getBytesHeld(), 40u * 40 + 56);
    const std::vector<void*> blocks = allocateN(40);
    // The first block is the last slot: each later block lies one slot lower, down to the first slot,
    // which starts right after the 56-byte packet header.
    for (std::size_t i = 1; i < blocks.size(); ++i)
        EXPECT_EQ(address(blocks[i - 1]) - address(blocks[i]), 40u) << i;
    EXPECT_EQ(packetSizes(m_heap), (std::vector<std::uint64_t>{40}));

    // The first packet is full, so this block forces a second one with twice the slots.
    void* forty_first = m_heap.allocate(32);
    EXPECT_EQ(packetSizes(m_heap), (std::vector<std::uint64_t>{40, 80}));
    EXPECT_EQ(m_heap.getBytesHeld(), (40u + 80u) * 40 + 2 * 56);
    m_heap.deallocate(forty_first);
    for (void* block : blocks)
        m_heap.deallocate(block);
}

TEST_F(LockHeapTest, PacketsDoubleUpToTheCeiling)
{
    // The sum fills five packets exactly and the extra block forces a sixth. Doubling 320 would
    // give 640, so the ceiling cuts the fifth and sixth packets to 512.
    const std::vector<void*> blocks = allocateN(40 + 80 + 160 + 320 + 512 + 1);
    EXPECT_EQ(packetSizes(m_heap), (std::vector<std::uint64_t>{40, 80, 160, 320, 512, 512}));
    EXPECT_EQ(m_heap.getNextPacketSlots(), 512u);
    for (void* block : blocks)
        m_heap.deallocate(block);
    // Packets made later go back as they empty; the one from configure stays.
    EXPECT_EQ(packetSizes(m_heap), (std::vector<std::uint64_t>{40}));
    EXPECT_EQ(m_heap.getBytesHeld(), 40u * 40 + 56);
}

TEST_F(LockHeapTest, FreeingTheSecondPacketReleasesItAndResetsTheNextSize)
{
    std::vector<void*> blocks = allocateN(40 + 80);
    EXPECT_EQ(m_heap.getNextPacketSlots(), 160u);
    // Blocks 40..119 came from the second packet.
    for (std::size_t i = 40; i < blocks.size(); ++i)
        m_heap.deallocate(blocks[i]);
    EXPECT_EQ(packetSizes(m_heap), (std::vector<std::uint64_t>{40}));
    // The next size falls from 160 back to 80, so a heap that shrinks to its first packet grows
    // again from the start of the sequence.
    EXPECT_EQ(m_heap.getNextPacketSlots(), 80u);
    // This still reads 80 although the 80-slot packet is gone.
    EXPECT_EQ(m_heap.getLargestPacketSlots(), 80u);
    // The blocks from 40 on are already freed, so they are cut off here to keep the loop from
    // freeing them twice.
    blocks.resize(40);
    for (void* block : blocks)
        m_heap.deallocate(block);
}

TEST_F(LockHeapTest, FreeingEveryBlockOfTheFirstPacketKeepsIt)
{
    const std::vector<void*> blocks = allocateN(40);
    for (void* block : blocks)
        m_heap.deallocate(block);
    EXPECT_EQ(packetSizes(m_heap), (std::vector<std::uint64_t>{40}));
    // The freed slots are reused before any new packet is made.
    const std::vector<void*> again = allocateN(40);
    EXPECT_EQ(packetSizes(m_heap), (std::vector<std::uint64_t>{40}));
    for (void* block : again)
        m_heap.deallocate(block);
}

TEST_F(LockHeapTest, AFullPacketTakesFreedSlotsAgain)
{
    std::vector<void*> blocks = allocateN(41); // first packet full, one block from the second
    void* fromFirst = blocks[5];
    m_heap.deallocate(fromFirst);
    // The first packet rejoined the packets with a free slot, behind the second one.
    std::vector<void*> more = allocateN(79);
    // One block plus these 79 fill the 80 slots of the second packet, which leaves the slot of
    // fromFirst as the only free one.
    EXPECT_EQ(packetSizes(m_heap), (std::vector<std::uint64_t>{40, 80}));
    void* last = m_heap.allocate(32);
    EXPECT_EQ(last, fromFirst);
    EXPECT_EQ(packetSizes(m_heap), (std::vector<std::uint64_t>{40, 80}));
    blocks[5] = last;
    for (void* block : blocks)
        m_heap.deallocate(block);
    for (void* block : more)
        m_heap.deallocate(block);
    EXPECT_EQ(packetSizes(m_heap), (std::vector<std::uint64_t>{40}));
}

TEST_F(LockHeapTest, DeallocatingNullDoesNothing)
{
    m_heap.deallocate(nullptr);
    EXPECT_EQ(packetSizes(m_heap), (std::vector<std::uint64_t>{40}));
    EXPECT_EQ(m_heap.getBytesHeld(), 40u * 40 + 56);
}

TEST(RegularAllocatorTest, OnePacketHeapThrowsWhenFull)
{
    RegularAllocator heap;
    // The flag overrides growth: the ceiling of 64 would otherwise leave room for packets after
    // the first four slots.
    ASSERT_TRUE(heap.configure(16, 4, 64, RegularAllocator::s_nFlagOnePacket));
    std::vector<void*> blocks;
    for (int i = 0; i < 4; ++i)
        blocks.push_back(heap.allocate());
    EXPECT_THROW(heap.allocate(), std::bad_alloc);
    // Asking for a packet directly reports failure by null, where allocate throws.
    EXPECT_EQ(heap.allocNewPacket(), nullptr);
    heap.deallocate(blocks.back());
    EXPECT_NO_THROW(blocks.back() = heap.allocate());
    for (void* block : blocks)
        heap.deallocate(block);
    heap.releaseAll();
    EXPECT_FALSE(heap.isConfigured());
}

TEST(RegularAllocatorTest, AlignedSlotsStartOn32ByteBoundaries)
{
    RegularAllocator heap;
    ASSERT_TRUE(heap.configure(24, 8, 8, RegularAllocator::s_nFlagAlign32));
    // A 24-byte element and its 8-byte slot header make a 32-byte slot. The aligned packet holds
    // 24 bytes more than slots and packet header need: 256 + 56 + 24 = 336.
    EXPECT_EQ(heap.getBytesHeld(), 8u * 32 + 56 + 24);
    std::vector<void*> blocks;
    // Nine blocks are one more than a packet holds, so the alignment of a second packet is checked
    // too.
    for (int i = 0; i < 9; ++i)
    {
        blocks.push_back(heap.allocate());
        // The slot start is what lies on the boundary; the block itself begins one slot header
        // later.
        EXPECT_EQ((address(blocks.back()) - RegularAllocator::s_nSlotHeaderSize) % 32, 0u) << i;
    }
    for (void* block : blocks)
        heap.deallocate(block);
    EXPECT_EQ(heap.getBytesHeld(), 8u * 32 + 56 + 24);
    heap.releaseAll();
}

/// A packet source that refuses memory after a given number of packets.
class RationedAllocator : public RegularAllocator
{
public:
    void* allocatePacket(std::size_t size) override
    {
        // Throwing copies the way operator new fails, so the test sees how the heap handles an
        // exception from its packet source.
        if (m_nLeft == 0)
            throw std::bad_alloc();
        --m_nLeft;
        return RegularAllocator::allocatePacket(size);
    }
    // The single packet allowed is used up by configure, so the first attempt to grow is refused.
    int m_nLeft = 1;
};

TEST(RegularAllocatorTest, RefusedPacketMemoryBecomesBadAlloc)
{
    RationedAllocator heap;
    ASSERT_TRUE(heap.configure(8, 2, 8, 0));
    void* a = heap.allocate();
    void* b = heap.allocate();
    // The exception from allocatePacket does not escape here but turns into null; allocate turns
    // the same refusal into bad_alloc.
    EXPECT_EQ(heap.allocNewPacket(), nullptr);
    EXPECT_THROW(heap.allocate(), std::bad_alloc);
    heap.deallocate(a);
    heap.deallocate(b);
    heap.releaseAll();
}

#if defined(__SANITIZE_ADDRESS__)
TEST(RegularAllocatorDeathTest, ABlockUsedAfterItWasGivenBackIsReported)
{
    RegularAllocator heap;
    ASSERT_TRUE(heap.configure(32, 4, 4, 0));
    // Volatile keeps the compiler from dropping writes whose result nobody reads.
    auto* block = static_cast<volatile unsigned char*>(heap.allocate());
    block[31] = 1; // the whole element is usable
    heap.deallocate(const_cast<unsigned char*>(block));
    // The write runs in a child process, so this heap stays usable for releaseAll. The expected
    // words are the sanitizer's report for memory poisoned by hand, as opposed to memory returned
    // to the system heap.
    EXPECT_DEATH(block[16] = 2, "use-after-poison");
    heap.releaseAll();
}
#endif

} // namespace

} // namespace RegularAllocatorTests
