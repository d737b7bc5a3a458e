// Uncontended lock and release of the library's locks against the standard primitives, in one run.
// After the runs a table gives each lock's time divided by its standard counterpart's.
//
// The runs take place in a process that has had a second thread, as both programs always do: while a
// process has never started a thread, the C library drops the atomic instructions from its own mutexes,
// which makes `std::mutex` look several times cheaper than it is in a real program. `--single-threaded`
// skips the extra thread to show that figure too.
#include "vx/gp/CriticalSection.h"
#include "vx/gp/ReadWriteLock.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

using VX::GP::CriticalSection;
using VX::GP::ReadWriteLock;

void BM_CriticalSection_EnterLeave(benchmark::State& state)
{
    CriticalSection cs;
    if (!cs.init())
    {
        state.SkipWithError("no lock record");
        return;
    }
    for (auto _ : state)
    {
        cs.enter();
        benchmark::ClobberMemory();
        cs.leave();
    }
}
BENCHMARK(BM_CriticalSection_EnterLeave);

void BM_StdMutex_LockUnlock(benchmark::State& state)
{
    std::mutex mutex;
    for (auto _ : state)
    {
        mutex.lock();
        benchmark::ClobberMemory();
        mutex.unlock();
    }
}
BENCHMARK(BM_StdMutex_LockUnlock);

void BM_StdRecursiveMutex_LockUnlock(benchmark::State& state)
{
    std::recursive_mutex mutex;
    for (auto _ : state)
    {
        mutex.lock();
        benchmark::ClobberMemory();
        mutex.unlock();
    }
}
BENCHMARK(BM_StdRecursiveMutex_LockUnlock);

void BM_ReadWriteLock_Read(benchmark::State& state)
{
    ReadWriteLock lock;
    for (auto _ : state)
    {
        lock.acquireRead();
        benchmark::ClobberMemory();
        lock.releaseRead();
    }
}
BENCHMARK(BM_ReadWriteLock_Read);

void BM_StdSharedMutex_Read(benchmark::State& state)
{
    std::shared_mutex mutex;
    for (auto _ : state)
    {
        mutex.lock_shared();
        benchmark::ClobberMemory();
        mutex.unlock_shared();
    }
}
BENCHMARK(BM_StdSharedMutex_Read);

void BM_ReadWriteLock_Write(benchmark::State& state)
{
    ReadWriteLock lock;
    for (auto _ : state)
    {
        lock.acquireWrite();
        benchmark::ClobberMemory();
        lock.releaseWrite();
    }
}
BENCHMARK(BM_ReadWriteLock_Write);

void BM_StdSharedMutex_Write(benchmark::State& state)
{
    std::shared_mutex mutex;
    for (auto _ : state)
    {
        mutex.lock();
        benchmark::ClobberMemory();
        mutex.unlock();
    }
}
BENCHMARK(BM_StdSharedMutex_Write);

/// Console output as usual, and the per-iteration times kept for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            if (!run.error_occurred && run.iterations > 0)
                m_mapNanos[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatios() const
    {
        const std::vector<std::pair<const char*, const char*>> pairs = {
            {"BM_CriticalSection_EnterLeave", "BM_StdMutex_LockUnlock"},
            {"BM_CriticalSection_EnterLeave", "BM_StdRecursiveMutex_LockUnlock"},
            {"BM_ReadWriteLock_Read", "BM_StdSharedMutex_Read"},
            {"BM_ReadWriteLock_Write", "BM_StdSharedMutex_Write"},
        };
        std::printf("\n%-32s %-34s %s\n", "lock", "standard", "time ratio (target <= 1.5)");
        for (const auto& [ours, standard] : pairs)
        {
            const auto a = m_mapNanos.find(ours);
            const auto b = m_mapNanos.find(standard);
            if (a == m_mapNanos.end() || b == m_mapNanos.end() || b->second <= 0)
                continue;
            std::printf("%-32s %-34s %.2f\n", ours, standard, a->second / b->second);
        }
    }

private:
    std::map<std::string, double> m_mapNanos;
};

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
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
