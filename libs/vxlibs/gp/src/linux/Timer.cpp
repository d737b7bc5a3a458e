#include "vx/gp/Timer.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>

namespace VX::GP
{

namespace
{

std::atomic<bool> s_bTestClockInstalled{false};
std::atomic<std::uint64_t> s_nTestClockTicks{0};
std::atomic<std::uint64_t> s_nTestClockSleeps{0};
std::atomic<std::uint64_t> s_nTestClockSleptTicks{0};
std::mutex s_mtxTestClockInstall;

} // namespace

std::uint64_t Timer::getCurrentTicks()
{
    // Acquire costs nothing beyond a plain load on the machines this runs on.
    if (s_bTestClockInstalled.load(std::memory_order_acquire))
        return s_nTestClockTicks.load(std::memory_order_acquire);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::uint64_t(now.tv_sec) * 1000000000ull + std::uint64_t(now.tv_nsec);
}

void Timer::sleepMS(std::uint32_t milliseconds)
{
    if (s_bTestClockInstalled.load(std::memory_order_acquire))
    {
        const std::uint64_t ticks = std::uint64_t(milliseconds) * 1000000ull;
        s_nTestClockSleptTicks.fetch_add(ticks);
        s_nTestClockTicks.fetch_add(ticks, std::memory_order_acq_rel);
        // Counted last: a test that sees the count sees the advance.
        s_nTestClockSleeps.fetch_add(1, std::memory_order_release);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::uint64_t Timer::getTicksPerSecond()
{
    return 1000000000ull;
}

std::uint64_t Timer::convertTicksToMS(std::uint64_t ticks)
{
    // 128-bit product: ticks × 1000 leaves 64 bits after about 213 days of uptime.
    return std::uint64_t((unsigned __int128)ticks * 1000u / getTicksPerSecond());
}

std::uint64_t Timer::getShortDurationAsMS(std::uint64_t start, std::uint64_t end)
{
    return end < start ? 0 : convertTicksToMS(end - start);
}

namespace DETAIL
{

bool TestClock::install(std::uint64_t startTicks)
{
    std::lock_guard<std::mutex> lock(s_mtxTestClockInstall);
    if (s_bTestClockInstalled.load())
        return false;
    s_nTestClockTicks.store(startTicks);
    s_nTestClockSleeps.store(0);
    s_nTestClockSleptTicks.store(0);
    // Released last: a reader that sees the clock installed sees its start ticks.
    s_bTestClockInstalled.store(true, std::memory_order_release);
    return true;
}

void TestClock::uninstall()
{
    std::lock_guard<std::mutex> lock(s_mtxTestClockInstall);
    s_bTestClockInstalled.store(false);
}

bool TestClock::isInstalled()
{
    return s_bTestClockInstalled.load();
}

std::uint64_t TestClock::getTicks()
{
    return s_nTestClockTicks.load();
}

void TestClock::advance(std::uint64_t ticks)
{
    s_nTestClockTicks.fetch_add(ticks);
}

std::uint64_t TestClock::getSleepCount()
{
    return s_nTestClockSleeps.load(std::memory_order_acquire);
}

std::uint64_t TestClock::getSleptTicks()
{
    return s_nTestClockSleptTicks.load();
}

} // namespace DETAIL

} // namespace VX::GP
