// One report of the pads (32 words: two frames of 16 pads) through the whole pad chain, next to a bare
// copy of the same words in the same run. Reports come every millisecond; the chain must cost far less
// than 1 % of that.
#include "vx/hwl2/server/PadControl.h"

#include <benchmark/benchmark.h>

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

void BM_PadChainReport(benchmark::State& state)
{
    const std::vector<tReport> reports = makeReports();
    PadControl chain(1500.0f);
    std::array<PadEvent, PadControl::s_nMaxEventsPerReport> events;
    std::size_t r = 0;
    std::size_t total = 0;
    for (auto _ : state)
    {
        unsigned int count = 0;
        chain.processPadData(reports[r].data(), count, events.data());
        total += count;
        benchmark::DoNotOptimize(events.data());
        r = r + 1 == reports.size() ? 0 : r + 1;
    }
    state.counters["events/report"] = benchmark::Counter(double(total) / double(state.iterations()));
    state.SetLabel("ns per report of 32 words");
}
BENCHMARK(BM_PadChainReport);

void BM_BareCopyOfReport(benchmark::State& state)
{
    const std::vector<tReport> reports = makeReports();
    tReport copy;
    std::size_t r = 0;
    for (auto _ : state)
    {
        std::memcpy(copy.data(), reports[r].data(), sizeof(tReport));
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        r = r + 1 == reports.size() ? 0 : r + 1;
    }
    state.SetLabel("ns per report of 32 words");
}
BENCHMARK(BM_BareCopyOfReport);

} // namespace
