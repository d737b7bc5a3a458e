/*
 * Checks a window of 50 bytes, starting at byte 100, laid over a memory storage of 200 bytes. The
 * fixture places the inner storage inside the window before the window is opened, and the tests
 * then read and seek through the window and look at positions, states and the inner storage. A
 * separate test covers an init that fails and the ownership of the inner storage.
 */
#include "vx/gp/RangeLimitingStorage.h"
#include "vx/gp/MemoryStorage.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace RangeLimitingStorageTests
{

namespace
{

using VX::GP::IStorage;
using VX::GP::MemoryStorage;
using VX::GP::RangeLimitingStorage;

class RangeLimitingStorageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_vecBytes.resize(200);
        // Each byte equals its own index, as 199 still fits an unsigned char, so a value read
        // tells where it came from.
        std::iota(m_vecBytes.begin(), m_vecBytes.end(), 0);
        m_aInner.init(IStorage::eAccessReadWrite, m_vecBytes.data(), m_vecBytes.size());
        // Must come before the window's init, which refuses an inner storage positioned outside
        // the window.
        m_aInner.seek64(120, IStorage::eSeekStart);
        // The false leaves ownership with the fixture, where m_aInner is a plain member that must
        // not be deleted.
        ASSERT_TRUE(m_aWindow.init(100, 50, &m_aInner, false));
    }

    std::vector<unsigned char> m_vecBytes;
    MemoryStorage m_aInner;
    RangeLimitingStorage m_aWindow;
};

TEST_F(RangeLimitingStorageTest, PositionIsRelativeToStart)
{
    EXPECT_EQ(m_aWindow.getPos64(), 20);
}

TEST_F(RangeLimitingStorageTest, ReadIsCutAtWindowEnd)
{
    unsigned char out[100];
    // At position 20 of 50 only 30 bytes remain, inner bytes 120 to 149, although 100 are asked
    // for.
    EXPECT_EQ(m_aWindow.read(out, sizeof out), 30u);
    EXPECT_EQ(out[0], 120);
    EXPECT_EQ(out[29], 149);
    EXPECT_EQ(m_aWindow.read(out, 1), 0u);
}

TEST_F(RangeLimitingStorageTest, SeekFromEndCountsBack)
{
    // A positive offset counts back from the end: 50 - 10 is window position 40, inner position
    // 140.
    m_aWindow.seek64(10, IStorage::eSeekEnd);
    EXPECT_EQ(m_aInner.getPos64(), 140);
    EXPECT_EQ(m_aWindow.getState(), IStorage::eStateGood);
    m_aWindow.seek64(0, IStorage::eSeekEnd);
    EXPECT_EQ(m_aWindow.getState(), IStorage::eStateEnd);
}

struct BadSeek
{
    const char* label;
    VX::GP::s64 offset;
    IStorage::eSeekMode mode;
};

void PrintTo(const BadSeek& c, std::ostream* os)
{
    *os << c.label;
}

class RangeLimitingBadSeekTest : public RangeLimitingStorageTest, public testing::WithParamInterface<BadSeek>
{
};

TEST_P(RangeLimitingBadSeekTest, SetsErrorState)
{
    m_aWindow.seek64(GetParam().offset, GetParam().mode);
    EXPECT_EQ(m_aWindow.getState(), IStorage::eStateError);
}

// Seen from window position 20, the targets are 50 - 60 = -10, -5, 20 - 30 = -10 and 20 + 31 = 51.
// Position 50 itself would still be allowed, as the end.
INSTANTIATE_TEST_SUITE_P(Cases, RangeLimitingBadSeekTest,
                         testing::Values(BadSeek{"end_beyond_length", 60, IStorage::eSeekEnd},
                                         BadSeek{"negative_from_start", -5, IStorage::eSeekStart},
                                         BadSeek{"before_window", -30, IStorage::eSeekCurrent},
                                         BadSeek{"after_window", 31, IStorage::eSeekCurrent}));

TEST(RangeLimitingStorageInitTest, InnerOutsideWindowFailsAndDeletesOwnedInner)
{
    auto* inner = new MemoryStorage;
    inner->init(IStorage::eAccessRead, std::size_t{10}, std::size_t{10});
    // Position 2 lies before the window's start at 5, which makes init fail.
    inner->seek64(2, IStorage::eSeekStart);
    RangeLimitingStorage window;
    EXPECT_FALSE(window.init(5, 3, inner, true)); // ASan reports a leak if the inner storage survived
    EXPECT_EQ(window.getState(), IStorage::eStateClosed);
    EXPECT_EQ(window.getInner(), nullptr);
}

} // namespace

} // namespace RangeLimitingStorageTests
