// Uncontended lock and release of the library's locks against the standard primitives, each timed in
// alternation with its standard counterpart in one benchmark. The goal: at most 1.5 times the standard
// primitive's time.
//
// The runs take place in a process that has had a second thread, as both programs always do: while a
// process has never started a thread, the C library drops the atomic instructions from its own mutexes,
// which makes `std::mutex` look several times cheaper than it is in a real program. `--single-threaded`
// skips the extra thread to show that figure too.
#include "PairedBench.h"
#include "vx/gp/CriticalSection.h"
#include "vx/gp/ReadWriteLock.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <thread>

namespace
{

using VX::GP::CriticalSection;
using VX::GP::ReadWriteLock;

constexpr double s_fGoalRatio = 1.5;
/// Lock and release pairs per timed stretch: long enough that reading the thread's clock does not count.
constexpr int s_nBatch = 10000;

/// Times `ours` against `standard`, each one lock and release.
template <class tOurs, class tStandard>
void runLockPair(benchmark::State& state, tOurs&& ours, tStandard&& standard)
{
    VX::BENCH::runPaired<VX::BENCH::ThreadCpuClock>(
        state, s_nBatch, s_fGoalRatio, 0.0, std::forward<tOurs>(ours), std::forward<tStandard>(standard));
}

/// Lock and release of a lock with `lock()` and `unlock()`.
template <class tLock>
bool lockUnlock(tLock& lock)
{
    lock.lock();
    benchmark::ClobberMemory();
    lock.unlock();
    return true;
}

/// The library's locks and the shared side of the standard one under the names `lockUnlock` calls.
struct EnterLeave
{
    CriticalSection& m_theLock;
    void lock() { m_theLock.enter(); }
    void unlock() { m_theLock.leave(); }
};
struct AcquireRead
{
    ReadWriteLock& m_theLock;
    void lock() { m_theLock.acquireRead(); }
    void unlock() { m_theLock.releaseRead(); }
};
struct AcquireWrite
{
    ReadWriteLock& m_theLock;
    void lock() { m_theLock.acquireWrite(); }
    void unlock() { m_theLock.releaseWrite(); }
};
struct LockShared
{
    std::shared_mutex& m_theLock;
    void lock() { m_theLock.lock_shared(); }
    void unlock() { m_theLock.unlock_shared(); }
};

/// Times lock and release of `ours` against `standard`.
template <class tOurs, class tStandard>
void runLockPair(benchmark::State& state, tOurs ours, tStandard& standard)
{
    VX::BENCH::runPaired<VX::BENCH::ThreadCpuClock>(
        state, s_nBatch, s_fGoalRatio, 0.0, [&] { return lockUnlock(ours); },
        [&] { return lockUnlock(standard); });
}

template <class tStandard>
void BM_CriticalSectionEnterLeave(benchmark::State& state)
{
    CriticalSection cs;
    if (!cs.init())
    {
        state.SkipWithError("no lock record");
        return;
    }
    tStandard standard;
    runLockPair(state, EnterLeave{cs}, standard);
}
BENCHMARK_TEMPLATE(BM_CriticalSectionEnterLeave, std::mutex)
    ->Repetitions(VX::BENCH::s_nRepetitions)
    ->DisplayAggregatesOnly(true);
BENCHMARK_TEMPLATE(BM_CriticalSectionEnterLeave, std::recursive_mutex)
    ->Repetitions(VX::BENCH::s_nRepetitions)
    ->DisplayAggregatesOnly(true);

void BM_ReadWriteLockRead(benchmark::State& state)
{
    ReadWriteLock lock;
    std::shared_mutex standard;
    LockShared shared{standard};
    runLockPair(state, AcquireRead{lock}, shared);
}
BENCHMARK(BM_ReadWriteLockRead)->Repetitions(VX::BENCH::s_nRepetitions)->DisplayAggregatesOnly(true);

void BM_ReadWriteLockWrite(benchmark::State& state)
{
    ReadWriteLock lock;
    std::shared_mutex standard;
    runLockPair(state, AcquireWrite{lock}, standard);
}
BENCHMARK(BM_ReadWriteLockWrite)->Repetitions(VX::BENCH::s_nRepetitions)->DisplayAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    bool singleThreaded = false;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--single-threaded") == 0)
        {
            singleThreaded = true;
            for (int j = i; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            break;
        }
    }
    if (!singleThreaded)
        std::thread([] {}).join();
    std::printf("process %s had a second thread\n", singleThreaded ? "has not" : "has");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
