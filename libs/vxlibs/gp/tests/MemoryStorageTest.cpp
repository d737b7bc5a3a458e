/*
 * Exercises a byte store in memory that either owns a buffer, which grows on write, or works on
 * the caller's bytes, whose size is fixed. Reads, writes and seeks share one position and leave a
 * state behind: good, end when the position reaches the capacity, error when more was asked than
 * can be done, and closed before init. The type of init's last arguments selects the mode, so the
 * tests spell out std::size_t and float values.
 */
#include "vx/gp/MemoryStorage.h"

#include <gtest/gtest.h>

#include <vector>

namespace MemoryStorageTests
{

namespace
{

using VX::GP::IStorage;
using VX::GP::MemoryStorage;

// A step of 4096 gives that capacity at once, even for an initial size of 0. Writing 5000 bytes
// needs 904 more, which is rounded up to a whole second step: 8192.
TEST(MemoryStorageTest, GrowthStepRoundsUpToNextMultiple)
{
    MemoryStorage storage;
    ASSERT_TRUE(storage.init(IStorage::eAccessReadWrite, std::size_t{0}, std::size_t{4096}));
    EXPECT_EQ(storage.getCapacity(), 4096u);

    const std::vector<unsigned char> data(5000, 0xAB);
    EXPECT_EQ(storage.write(data.data(), data.size()), 5000u);
    EXPECT_EQ(storage.getCapacity(), 8192u);
    EXPECT_EQ(storage.getState(), IStorage::eStateGood);
    EXPECT_EQ(storage.getPos64(), 5000);
}

// The factor gives the amount added, not the new size: 8192 * 1.7 is 13926.4, cut to 13926 and
// added to the old 8192. One such addition makes 22118, enough for the 10000 bytes.
TEST(MemoryStorageTest, GrowthFactorAddsWholeMultiplesOfCapacity)
{
    MemoryStorage storage;
    ASSERT_TRUE(storage.init(IStorage::eAccessReadWrite, std::size_t{8192}, 1.7f));
    const std::vector<unsigned char> data(10000, 1);
    EXPECT_EQ(storage.write(data.data(), data.size()), 10000u);
    EXPECT_EQ(storage.getCapacity(), 8192u + 13926u);
}

// The first write leaves the position at 3 of 4, so the second needs 3 + 5 = 8 bytes and forces
// one step of growth in mid-stream. The three earlier bytes must move along into the larger
// buffer.
TEST(MemoryStorageTest, GrowthKeepsBytesBeforeThePosition)
{
    MemoryStorage storage;
    ASSERT_TRUE(storage.init(IStorage::eAccessReadWrite, std::size_t{4}, std::size_t{4}));
    const unsigned char first[] = {1, 2, 3};
    const unsigned char second[] = {4, 5, 6, 7, 8};
    storage.write(first, sizeof first);
    EXPECT_EQ(storage.write(second, sizeof second), sizeof second);
    EXPECT_EQ(storage.getCapacity(), 8u);
    const unsigned char expected[] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(std::vector<unsigned char>(storage.getBuffer(), storage.getBuffer() + 8),
              std::vector<unsigned char>(expected, expected + 8));
}

// Half as much again of a capacity of 0 is still 0, so the factor alone would never make room. The
// resulting size is left open; it just has to hold the data.
TEST(MemoryStorageTest, FactorThatAddsNothingStillMakesRoom)
{
    MemoryStorage storage;
    ASSERT_TRUE(storage.init(IStorage::eAccessReadWrite, std::size_t{0}, 1.5f));
    const unsigned char data[] = {1, 2, 3};
    EXPECT_EQ(storage.write(data, sizeof data), 3u);
    EXPECT_GE(storage.getCapacity(), 3u);
}

struct ReadCase
{
    const char* label;
    std::size_t asked;
    // Must be at least 1, since the test looks at the last byte delivered, `out[expected - 1]`.
    std::size_t expected;
    IStorage::eState state;
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.label;
}

class MemoryStorageReadTest : public testing::TestWithParam<ReadCase>
{
};

TEST_P(MemoryStorageReadTest, ReadsUpToCapacity)
{
    unsigned char bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    MemoryStorage storage;
    storage.init(IStorage::eAccessRead, bytes, sizeof bytes);
    unsigned char out[16] = {};
    EXPECT_EQ(storage.read(out, GetParam().asked), GetParam().expected);
    EXPECT_EQ(storage.getState(), GetParam().state);
    EXPECT_EQ(out[GetParam().expected - 1], bytes[GetParam().expected - 1]);
}

// Reading exactly to the end is no error but already reports the end. Asking for 11 of 10 bytes
// still delivers the 10 that exist and then reports an error.
INSTANTIATE_TEST_SUITE_P(Cases, MemoryStorageReadTest,
                         testing::Values(ReadCase{"part", 4, 4, IStorage::eStateGood},
                                         ReadCase{"exactly_to_end", 10, 10, IStorage::eStateEnd},
                                         ReadCase{"past_end", 11, 10, IStorage::eStateError}));

TEST(MemoryStorageTest, SeekToCapacityIsEndAndBeyondIsError)
{
    unsigned char bytes[10] = {};
    MemoryStorage storage;
    storage.init(IStorage::eAccessRead, bytes, sizeof bytes);
    storage.seek64(4, IStorage::eSeekStart);
    storage.seek64(10, IStorage::eSeekStart);
    EXPECT_EQ(storage.getState(), IStorage::eStateEnd);
    EXPECT_EQ(storage.getPos64(), 10);
    // One past the capacity is refused, and the position still reads 10.
    storage.seek64(11, IStorage::eSeekStart);
    EXPECT_EQ(storage.getState(), IStorage::eStateError);
    EXPECT_EQ(storage.getPos64(), 10);
    // An error does not stick: a valid seek makes the state good again. Offsets from the end are
    // negative, so -3 from 10 gives 7, and 2 further from there gives 9.
    storage.seek64(-3, IStorage::eSeekEnd);
    EXPECT_EQ(storage.getState(), IStorage::eStateGood);
    EXPECT_EQ(storage.getPos64(), 7);
    storage.seek64(2, IStorage::eSeekCurrent);
    EXPECT_EQ(storage.getPos64(), 9);
}

// A write that does not fit is done in part: 4 of 6 bytes arrive, then the state is error. The
// caller's array cannot be replaced by a larger one.
TEST(MemoryStorageTest, CallersMemoryNeverGrows)
{
    unsigned char bytes[4] = {};
    MemoryStorage storage;
    storage.init(IStorage::eAccessReadWrite, bytes, sizeof bytes);
    const unsigned char data[] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(storage.write(data, sizeof data), 4u);
    EXPECT_EQ(storage.getState(), IStorage::eStateError);
    EXPECT_EQ(bytes[3], 4);
    EXPECT_EQ(storage.getCapacity(), 4u);
}

TEST(MemoryStorageTest, ReadOnlyBytesAreNeverWritten)
{
    unsigned char bytes[4] = {9, 9, 9, 9};
    MemoryStorage storage;
    storage.init(IStorage::eAccessRead, bytes, sizeof bytes);
    const unsigned char data[] = {1};
    EXPECT_EQ(storage.write(data, 1), 0u);
    EXPECT_EQ(storage.getState(), IStorage::eStateError);
    EXPECT_EQ(bytes[0], 9);
}

// Without init neither a read nor a seek opens the storage; -1 as position tells it apart from an
// open one at its start.
TEST(MemoryStorageTest, ClosedStorageStaysClosed)
{
    MemoryStorage storage;
    unsigned char out[1];
    EXPECT_EQ(storage.read(out, 1), 0u);
    storage.seek64(0, IStorage::eSeekStart);
    EXPECT_EQ(storage.getState(), IStorage::eStateClosed);
    EXPECT_EQ(storage.getPos64(), -1);
}

// A second init drops the first set-up completely: the capacity is the new 16 rather than 64, the
// position starts at 0, and the growth may change from a step to a factor.
TEST(MemoryStorageTest, ReinitFreesTheOwnedBuffer)
{
    MemoryStorage storage;
    storage.init(IStorage::eAccessReadWrite, std::size_t{64}, std::size_t{64});
    storage.init(IStorage::eAccessReadWrite, std::size_t{16}, 2.0f);
    EXPECT_EQ(storage.getCapacity(), 16u);
    EXPECT_EQ(storage.getPos64(), 0);
}

} // namespace

} // namespace MemoryStorageTests
