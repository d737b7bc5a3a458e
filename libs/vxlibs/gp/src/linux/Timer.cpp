#include "vx/gp/Timer.h"

#include <ctime>

namespace VX::GP
{

std::uint64_t Timer::getCurrentTicks()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::uint64_t(now.tv_sec) * 1000000000ull + std::uint64_t(now.tv_nsec);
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

} // namespace VX::GP
