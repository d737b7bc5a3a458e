#pragma once

// A measured path and its baseline timed in alternation inside one benchmark, so that both see the same
// machine load, and the ratio of the two printed as a counter next to the goal it is held to. With
// repetitions, Google Benchmark prints the median of every counter, the ratio included.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>
#include <type_traits>
#include <vector>

namespace VX::BENCH
{

using tClock = std::chrono::steady_clock;

/// The CPU time of the calling thread, for work that runs on it alone: on a busy machine the wall clock
/// also counts the time the thread waited for a processor.
struct ThreadCpuClock
{
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<ThreadCpuClock, duration>;
    static time_point now()
    {
        timespec now{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return time_point(duration(std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec));
    }
};

/// Repetitions of every paired benchmark: the printed figures are the medians.
constexpr int s_nRepetitions = 5;

/// What a paired benchmark reports: the cost of one operation of each side and their ratio.
struct PairedTimes
{
    double m_fMeasuredNs = 0.0;
    double m_fBaselineNs = 0.0;
    std::int64_t m_nOperations = 0;
};

/// Sets the counter "goal_met" of a benchmark with a goal: 1 when this run met it, 0 when not. Over
/// repetitions its median says whether most did; `make bench` lists every benchmark whose "goal_met" (the
/// median's, with repetitions) is 0.
inline void setGoalMet(benchmark::State& state, bool met)
{
    state.counters["goal_met"] = met ? 1.0 : 0.0;
}

/// The value below which the fraction `q` (0 to 1) of the sorted `values` lies: the nearest rank.
template <class tValue>
tValue sortedQuantile(const std::vector<tValue>& values, double q)
{
    if (values.empty())
        return tValue{};
    const std::size_t rank = std::size_t(q * double(values.size()));
    return values[std::min(values.size() - 1, rank)];
}

/// Sets the counters of a paired benchmark.
inline void setPairedCounters(benchmark::State& state, const PairedTimes& times, double goalRatio,
                              double goalNs)
{
    state.counters["ns/op"] = times.m_fMeasuredNs;
    state.counters["base ns/op"] = times.m_fBaselineNs;
    state.counters["ratio"] = times.m_fBaselineNs > 0.0 ? times.m_fMeasuredNs / times.m_fBaselineNs : 0.0;
    if (goalRatio > 0.0)
        state.counters["goal_ratio"] = goalRatio;
    if (goalNs > 0.0)
        state.counters["goal_ns"] = goalNs;
    if (goalRatio > 0.0 || goalNs > 0.0)
        setGoalMet(state, (goalRatio <= 0.0 || times.m_fMeasuredNs <= goalRatio * times.m_fBaselineNs) &&
                              (goalNs <= 0.0 || times.m_fMeasuredNs <= goalNs));
}

/// Runs `measured` and `baseline` alternately, `batch` calls each per benchmark iteration, and sets the
/// counters "ns/op" (measured), "base ns/op", "ratio" and "goal" (the largest ratio the goal allows; 0
/// when the goal is an absolute time, given as `goalNs`). Each call is one operation; a call returning
/// false ends the benchmark with an error. `tTimer` is the wall clock, or `ThreadCpuClock` for work
/// of the calling thread alone (then "wall ns/op" is reported as well).
template <class tTimer = tClock, class tMeasured, class tBaseline>
void runPaired(benchmark::State& state, int batch, double goalRatio, double goalNs, tMeasured&& measured,
               tBaseline&& baseline)
{
    PairedTimes times;
    typename tTimer::duration measuredTime{};
    typename tTimer::duration baselineTime{};
    tClock::duration measuredWall{};
    for (auto _ : state)
    {
        const auto wallStart = tClock::now();
        auto start = tTimer::now();
        for (int i = 0; i < batch; ++i)
            if (!measured())
            {
                state.SkipWithError("the measured path failed");
                return;
            }
        auto middle = tTimer::now();
        measuredWall += tClock::now() - wallStart;
        for (int i = 0; i < batch; ++i)
            if (!baseline())
            {
                state.SkipWithError("the baseline failed");
                return;
            }
        auto end = tTimer::now();
        measuredTime += middle - start;
        baselineTime += end - middle;
        times.m_nOperations += batch;
    }
    const auto ns = [](auto d)
    { return double(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count()); };
    times.m_fMeasuredNs = ns(measuredTime) / double(times.m_nOperations);
    times.m_fBaselineNs = ns(baselineTime) / double(times.m_nOperations);
    setPairedCounters(state, times, goalRatio, goalNs);
    if (!std::is_same_v<tTimer, tClock>)
        state.counters["wall ns/op"] = ns(measuredWall) / double(times.m_nOperations);
}

/// The same for operations that time themselves (a part of each call is set-up or clean-up): each call
/// returns the nanoseconds of its timed part, or a negative number when it failed.
template <class tMeasured, class tBaseline>
void runPairedSelfTimed(benchmark::State& state, double goalRatio, tMeasured&& measured, tBaseline&& baseline)
{
    PairedTimes times;
    double measuredNs = 0.0;
    double baselineNs = 0.0;
    for (auto _ : state)
    {
        const double m = measured();
        const double b = m >= 0.0 ? baseline() : -1.0;
        if (m < 0.0 || b < 0.0)
        {
            state.SkipWithError(m < 0.0 ? "the measured path failed" : "the baseline failed");
            return;
        }
        measuredNs += m;
        baselineNs += b;
        ++times.m_nOperations;
    }
    times.m_fMeasuredNs = measuredNs / double(times.m_nOperations);
    times.m_fBaselineNs = baselineNs / double(times.m_nOperations);
    setPairedCounters(state, times, goalRatio, 0.0);
}

} // namespace VX::BENCH
