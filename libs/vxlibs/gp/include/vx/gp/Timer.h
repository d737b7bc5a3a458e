#pragma once

#include <cstdint>

namespace VX::GP
{

/// Monotonic tick clock. One tick is one nanosecond of the system's monotonic clock everywhere in both
/// programs (time stamps of hardware events included), so ticks from different threads compare directly.
class Timer
{
public:
    Timer() = default;

    /// Records the current ticks as the start, resp. the stop.
    void doStart() { m_nStartTicks = getCurrentTicks(); }
    void doStop() { m_nStopTicks = getCurrentTicks(); }

    std::uint64_t getStartTicks() const { return m_nStartTicks; }
    std::uint64_t getStopTicks() const { return m_nStopTicks; }

    /// The current ticks: the monotonic clock, or the test clock while one is installed.
    static std::uint64_t getCurrentTicks();
    static std::uint64_t getTicksPerSecond();

    /// Pauses the calling thread for a fixed time. Every fixed delay a device needs (a chip settling, a
    /// wait after connecting) goes through here, so that under a test clock it becomes an advance of that
    /// clock and returns at once. Waits for something to happen (events, locks held by other processes,
    /// a device coming up) are not fixed delays and keep the real clock.
    static void sleepMS(std::uint32_t milliseconds);

    /// ticks × 1000 / ticks per second, without overflow for any tick value.
    static std::uint64_t convertTicksToMS(std::uint64_t ticks);
    /// (end − start) in milliseconds; 0 when end lies before start.
    static std::uint64_t getShortDurationAsMS(std::uint64_t start, std::uint64_t end);

private:
    std::uint64_t m_nStartTicks = 0;
    std::uint64_t m_nStopTicks = 0;
};

namespace DETAIL
{

/// The replaceable tick source behind `Timer`, for tests (`VX::GP::Testing::ScopedTestClock`). While it
/// is installed, `Timer::getCurrentTicks` answers its ticks, which move only by `advance` and by
/// `Timer::sleepMS`. Process-wide, one at a time; every member is safe to call from any thread. When none
/// is installed, the clock costs one atomic load.
class TestClock
{
public:
    /// Installs the test clock at `startTicks` and clears its sleep record; false (and nothing changes)
    /// when it is installed already.
    static bool install(std::uint64_t startTicks);
    static void uninstall();
    static bool isInstalled();

    static std::uint64_t getTicks();
    static void advance(std::uint64_t ticks);

    /// What `Timer::sleepMS` turned into advances since the installation: the number of calls and their
    /// total in ticks.
    static std::uint64_t getSleepCount();
    static std::uint64_t getSleptTicks();
};

} // namespace DETAIL

} // namespace VX::GP
