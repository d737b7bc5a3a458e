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

    static std::uint64_t getCurrentTicks();
    static std::uint64_t getTicksPerSecond();

    /// ticks × 1000 / ticks per second, without overflow for any tick value.
    static std::uint64_t convertTicksToMS(std::uint64_t ticks);
    /// (end − start) in milliseconds; 0 when end lies before start.
    static std::uint64_t getShortDurationAsMS(std::uint64_t start, std::uint64_t end);

private:
    std::uint64_t m_nStartTicks = 0;
    std::uint64_t m_nStopTicks = 0;
};

} // namespace VX::GP
