// One report of the pads (32 words: two frames of 16 pads) through the whole pad chain, timed in
// alternation with a bare copy of the same words. Reports come every millisecond; the goal: the chain
// costs at most 1 % of that, 10 µs a report.
#include "PairedBench.h"
#include "vx/hwl2/server/PadControl.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

using namespace VX::HWL2;
using VX::HWL2::SERVER::PadControl;

namespace
{

using tReport = std::array<unsigned short, PadControl::s_nWordsPerReport>;

/// A second of playing at 1500 frames per second: a strike on one pad after another, each held for
/// 60 ms with a decaying pressure, the others resting at a low level.
std::vector<tReport> makeReports()
{
    constexpr unsigned s_nReports = 750;
    std::vector<tReport> reports(s_nReports);
    for (unsigned r = 0; r < s_nReports; ++r)
    {
        const unsigned struck = (r / 45) % PadControl::s_nPads;
        const unsigned age = r % 45;
        for (unsigned frame = 0; frame < PadControl::s_nFramesPerReport; ++frame)
            for (unsigned pad = 0; pad < PadControl::s_nPads; ++pad)
            {
                unsigned level = 40 + (pad * 7 + r) % 16;
                if (pad == struck && age < 30)
                    level = unsigned(3500.0 * std::exp(-0.05 * age));
                reports[r][frame * PadControl::s_nPads + pad] =
                    static_cast<unsigned short>((pad << 12) | level);
            }
    }
    return reports;
}

constexpr double s_fGoalNs = 10000.0;
constexpr int s_nBatch = 64;

void BM_PadChainReport(benchmark::State& state)
{
    const std::vector<tReport> reports = makeReports();
    PadControl chain(1500.0f);
    std::array<PadEvent, PadControl::s_nMaxEventsPerReport> events;
    tReport copy;
    std::size_t r = 0;
    std::size_t c = 0;
    std::size_t total = 0;
    std::size_t chained = 0;
    VX::BENCH::runPaired<VX::BENCH::ThreadCpuClock>(
        state, s_nBatch, 0.0, s_fGoalNs,
        [&]
        {
            unsigned int count = 0;
            chain.processPadData(reports[r].data(), count, events.data());
            total += count;
            ++chained;
            benchmark::DoNotOptimize(events.data());
            r = r + 1 == reports.size() ? 0 : r + 1;
            return true;
        },
        [&]
        {
            std::memcpy(copy.data(), reports[c].data(), sizeof(tReport));
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
            c = c + 1 == reports.size() ? 0 : c + 1;
            return true;
        });
    state.counters["events/report"] =
        benchmark::Counter(double(total) / double(std::max<std::size_t>(chained, 1)));
    state.SetLabel("ns per report of 32 words; base: a bare copy of the words");
}
BENCHMARK(BM_PadChainReport)->Repetitions(VX::BENCH::s_nRepetitions)->DisplayAggregatesOnly(true);

} // namespace
