/*
 * Tests the tick arithmetic and clock readings of Timer, where one tick is one nanosecond.
 * Conversions and durations are checked against fixed numbers. Live readings have no fixed value,
 * so they are bracketed between an earlier and a later reading of the monotonic clock.
 */
#include "vx/gp/Timer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <ostream>

namespace TimerTests
{

namespace
{

using VX::GP::Timer;

struct TicksCase
{
    const char* label;
    std::uint64_t ticks;
    std::uint64_t ms;
};

void PrintTo(const TicksCase& c, std::ostream* os)
{
    *os << c.label;
}

class TimerConversionTest : public testing::TestWithParam<TicksCase>
{
};

TEST_P(TimerConversionTest, ConvertsTicksToWholeMilliseconds)
{
    EXPECT_EQ(Timer::convertTicksToMS(GetParam().ticks), GetParam().ms);
}

constexpr std::uint64_t kSecond = 1000000000ull;

// Fractions are cut off, so 999999 ticks give 0. For 300 days the ticks are 2.592e16, and times
// 1000 that is 2.592e19, above the 64-bit limit of about 1.84e19; a conversion that multiplies
// first would wrap.
INSTANTIATE_TEST_SUITE_P(
    Ticks, TimerConversionTest,
    testing::Values(TicksCase{"zero", 0, 0}, TicksCase{"just below a ms", 999999, 0},
                    TicksCase{"one ms", 1000000, 1}, TicksCase{"one second", kSecond, 1000},
                    // 300 days of uptime: ticks × 1000 no longer fits 64 bits.
                    TicksCase{"300 days", 300ull * 86400 * kSecond, 300ull * 86400 * 1000},
                    TicksCase{"largest", ~0ull, ~0ull / 1000000}));

TEST(TimerTest, TicksAreMonotonicNanoseconds)
{
    EXPECT_EQ(Timer::getTicksPerSecond(), kSecond);
    timespec before{};
    clock_gettime(CLOCK_MONOTONIC, &before);
    const std::uint64_t ticks = Timer::getCurrentTicks();
    timespec after{};
    clock_gettime(CLOCK_MONOTONIC, &after);
    EXPECT_GE(ticks, std::uint64_t(before.tv_sec) * kSecond + std::uint64_t(before.tv_nsec));
    EXPECT_LE(ticks, std::uint64_t(after.tv_sec) * kSecond + std::uint64_t(after.tv_nsec));
}

TEST(TimerTest, ShortDurationIsZeroWhenEndLiesBeforeStart)
{
    // The difference is 2000.5 ms and the half is cut off. With the ends swapped, a plain unsigned
    // subtraction would wrap to a huge duration, hence the zero.
    EXPECT_EQ(Timer::getShortDurationAsMS(5 * kSecond, 7 * kSecond + 500000), 2000u);
    EXPECT_EQ(Timer::getShortDurationAsMS(7 * kSecond, 5 * kSecond), 0u);
}

TEST(TimerTest, StartAndStopRecordCurrentTicks)
{
    Timer timer;
    EXPECT_EQ(timer.getStartTicks(), 0u);
    EXPECT_EQ(timer.getStopTicks(), 0u);
    const std::uint64_t before = Timer::getCurrentTicks();
    timer.doStart();
    timer.doStop();
    EXPECT_GE(timer.getStartTicks(), before);
    // Equality is allowed because both readings may fall on the same tick.
    EXPECT_GE(timer.getStopTicks(), timer.getStartTicks());
    EXPECT_LE(timer.getStopTicks(), Timer::getCurrentTicks());
}

} // namespace

} // namespace TimerTests
