// The tick source with its test hook against the system's monotonic clock read directly: while no test
// clock is installed, the hook (one atomic load and a branch) must not show beside the clock read.
#include "PairedBench.h"
#include "vx/gp/Timer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>

namespace
{

std::uint64_t readMonotonicClock()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::uint64_t(now.tv_sec) * 1000000000ull + std::uint64_t(now.tv_nsec);
}

void BM_Timer_GetCurrentTicks(benchmark::State& state)
{
    VX::BENCH::runPaired(
        state, 1000, 1.05, 0.0,
        []
        {
            benchmark::DoNotOptimize(VX::GP::Timer::getCurrentTicks());
            return true;
        },
        []
        {
            benchmark::DoNotOptimize(readMonotonicClock());
            return true;
        });
}
BENCHMARK(BM_Timer_GetCurrentTicks)->Repetitions(VX::BENCH::s_nRepetitions)->ReportAggregatesOnly(true);

} // namespace
