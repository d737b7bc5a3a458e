/*
 * Tests a scoped replacement for the tick source behind Timer. While a ScopedTestClock lives,
 * ticks move only through advance() or Timer::sleepMS, which returns at once and adds its delay to
 * the clock. The system's monotonic clock is read directly as an independent measure of whether
 * time really passed. Event waits stay on real time, and the end of the scope brings back the real
 * clock and real sleeps.
 */
#include "vx/gp/HEvent.h"
#include "vx/gp/Timer.h"
#include "vx/gp/testing/ScopedTestClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <stdexcept>
#include <thread>

namespace TestClockTests
{

namespace
{

using VX::GP::HEvent;
using VX::GP::Timer;
using VX::GP::Testing::ScopedTestClock;

constexpr std::uint64_t kMS = 1000000ull;

/// The system's monotonic clock, read past the tick source under test.
std::uint64_t realTicks()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::uint64_t(now.tv_sec) * 1000000000ull + std::uint64_t(now.tv_nsec);
}

TEST(TestClockTest, TicksMoveOnlyByAdvances)
{
    ScopedTestClock clock(5000 * kMS);
    EXPECT_EQ(Timer::getCurrentTicks(), 5000 * kMS);
    // Real time passes; the clock stays.
    const std::uint64_t start = realTicks();
    // Spins on the real clock because Timer::sleepMS would itself move the test clock by its delay
    // and spoil the check below.
    while (realTicks() - start < 2 * kMS)
    {
    }
    EXPECT_EQ(Timer::getCurrentTicks(), 5000 * kMS);
    clock.advance(std::chrono::milliseconds(250));
    EXPECT_EQ(Timer::getCurrentTicks(), 5250 * kMS);
    EXPECT_EQ(clock.getTicks(), 5250 * kMS);
    // Advancing is not sleeping.
    EXPECT_EQ(clock.getSleepCount(), 0u);
}

TEST(TestClockTest, DefaultStartIsTheRealClock)
{
    // The read before and the read after bracket the clock's start value, so the order of these
    // lines matters.
    const std::uint64_t before = realTicks();
    ScopedTestClock clock;
    EXPECT_GE(Timer::getCurrentTicks(), before);
    EXPECT_LE(Timer::getCurrentTicks(), realTicks());
}

TEST(TestClockTest, FixedDelaysBecomeAdvancesAndReturnAtOnce)
{
    ScopedTestClock clock(0);
    const std::uint64_t start = realTicks();
    Timer::sleepMS(2000);
    Timer::sleepMS(1000);
    // The sleeps ask for 3000 ms in total; the 500 ms bound leaves room for a slow machine yet
    // still rules out a real sleep.
    EXPECT_LT(realTicks() - start, 500 * kMS);
    EXPECT_EQ(Timer::getCurrentTicks(), 3000 * kMS);
    EXPECT_EQ(clock.getSleepCount(), 2u);
    EXPECT_EQ(clock.getSlept(), std::chrono::milliseconds(3000));
}

TEST(TestClockTest, TheSleepRecordStartsWithEachScope)
{
    {
        ScopedTestClock first(0);
        Timer::sleepMS(10);
    }
    ScopedTestClock second(0);
    EXPECT_EQ(second.getSleepCount(), 0u);
    EXPECT_EQ(second.getSlept(), std::chrono::milliseconds(0));
}

TEST(TestClockTest, OtherThreadsSeeTheClockAndAdvanceIt)
{
    ScopedTestClock clock(100 * kMS);
    std::uint64_t seenByThread = 0;
    std::thread device(
        [&]
        {
            seenByThread = Timer::getCurrentTicks();
            Timer::sleepMS(1000);
        });
    ASSERT_TRUE(clock.waitForSleeps(1));
    // The join puts the thread's write to seenByThread before the read below, so the plain integer
    // needs no lock. The thread saw the start value of 100 ms, and its sleep then moved the shared
    // clock to 1100 ms.
    device.join();
    EXPECT_EQ(seenByThread, 100 * kMS);
    EXPECT_EQ(Timer::getCurrentTicks(), 1100 * kMS);
    // Only one sleep was made, so waiting for a second runs into the 20 ms limit.
    EXPECT_FALSE(clock.waitForSleeps(2, std::chrono::milliseconds(20)));
}

TEST(TestClockTest, EventWaitsKeepTheRealClock)
{
    ScopedTestClock clock(0);
    HEvent event;
    ASSERT_TRUE(event.create());
    const std::uint64_t start = realTicks();
    EXPECT_FALSE(event.wait(30));
    EXPECT_GE(realTicks() - start, 30 * kMS);
    EXPECT_EQ(Timer::getCurrentTicks(), 0u);
}

TEST(TestClockTest, OneScopeAtATime)
{
    ScopedTestClock clock(7);
    EXPECT_THROW(ScopedTestClock second(9), std::logic_error);
    // The failed second scope changed nothing and removed nothing.
    EXPECT_EQ(Timer::getCurrentTicks(), 7u);
}

TEST(TestClockTest, AfterTheScopeTheRealClockAndRealSleepsReturn)
{
    {
        ScopedTestClock clock(1);
    }
    // Taken once the scope is gone; it is both the lower bound for the tick reading and the start
    // of the sleep measurement.
    const std::uint64_t before = realTicks();
    const std::uint64_t ticks = Timer::getCurrentTicks();
    EXPECT_GE(ticks, before);
    EXPECT_LE(ticks, realTicks());
    Timer::sleepMS(15);
    EXPECT_GE(realTicks() - before, 15 * kMS);
}

} // namespace

} // namespace TestClockTests
