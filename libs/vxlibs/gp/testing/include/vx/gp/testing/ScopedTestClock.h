#pragma once

#include "vx/gp/Timer.h"
#include "vx/gp/testing/WaitUntil.h"

#include <chrono>
#include <cstdint>
#include <stdexcept>

namespace VX::GP::Testing
{

/// Replaces the program's tick source for the life of the object: `GP::Timer::getCurrentTicks` (and with
/// it every time stamp, `HWL2::Timestamp::now` included) answers a clock that moves only when the test
/// advances it, and every fixed delay made through `GP::Timer::sleepMS` advances it by its length and
/// returns at once. Waits for events (condition variables, `GP::HEvent`, `waitUntil`) keep the real clock.
/// One scope at a time: a second one throws `std::logic_error`.
class ScopedTestClock
{
public:
    /// The clock starts at `startTicks`; by default where the real clock stands, so time stamps taken
    /// before and inside the scope stay comparable.
    explicit ScopedTestClock(std::uint64_t startTicks = Timer::getCurrentTicks())
    {
        if (!DETAIL::TestClock::install(startTicks))
            throw std::logic_error("a test clock is installed already");
    }
    ~ScopedTestClock() { DETAIL::TestClock::uninstall(); }
    ScopedTestClock(const ScopedTestClock&) = delete;
    ScopedTestClock& operator=(const ScopedTestClock&) = delete;

    std::uint64_t getTicks() const { return DETAIL::TestClock::getTicks(); }
    void advance(std::chrono::nanoseconds duration)
    {
        DETAIL::TestClock::advance(std::uint64_t(duration.count()));
    }

    /// The fixed delays (`Timer::sleepMS`) that became advances in this scope: their number and total.
    std::uint64_t getSleepCount() const { return DETAIL::TestClock::getSleepCount(); }
    std::chrono::milliseconds getSlept() const
    {
        return std::chrono::milliseconds(DETAIL::TestClock::getSleptTicks() / 1000000u);
    }

    /// Waits (on the real clock) until at least `count` fixed delays were made in this scope, e.g. by a
    /// device's thread; false when they were not within `timeout`.
    bool waitForSleeps(std::uint64_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const
    {
        return waitUntil([count] { return DETAIL::TestClock::getSleepCount() >= count; }, timeout);
    }
};

} // namespace VX::GP::Testing
