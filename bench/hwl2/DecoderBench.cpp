// One input report of a controller with 16 endless encoders (position counters) and 16 potentiometers
// (12-bit readings) through the decoders, timed in alternation with a bare loop over the same bytes, so the
// difference is the cost of decoding per report. No goal: the ratio is for reading.
#include "PairedBench.h"
#include "vx/hwl2/server/ERP.h"
#include "vx/hwl2/server/Poti.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

using namespace VX::HWL2::SERVER;

namespace
{

constexpr unsigned s_nControls = 16;
/// Reports in the prepared stream; every control moves in every report.
constexpr unsigned s_nReports = 1024;

struct tReport
{
    std::array<std::uint16_t, s_nControls> aEncoders;
    std::array<std::uint16_t, s_nControls> aPotis;
};

std::vector<tReport> makeReports()
{
    std::vector<tReport> reports(s_nReports);
    for (unsigned r = 0; r < s_nReports; ++r)
        for (unsigned i = 0; i < s_nControls; ++i)
        {
            reports[r].aEncoders[i] = std::uint16_t((r * (i + 1)) % 1000);
            reports[r].aPotis[i] = std::uint16_t((r * 37 + i * 211) % 4096);
        }
    return reports;
}

constexpr int s_nBatch = 64;

void BM_DecodeReport(benchmark::State& state)
{
    const std::vector<tReport> reports = makeReports();
    std::vector<ERP> encoders;
    std::vector<Poti> potis;
    for (unsigned i = 0; i < s_nControls; ++i)
    {
        encoders.emplace_back(i);
        potis.emplace_back(i);
    }
    std::array<std::uint16_t, 2 * s_nControls> last{};
    unsigned r = 0;
    unsigned b = 0;
    VX::BENCH::runPaired<VX::BENCH::ThreadCpuClock>(
        state, s_nBatch, 0.0, 0.0,
        [&]
        {
            const tReport& report = reports[r++ % s_nReports];
            unsigned changed = 0;
            for (unsigned i = 0; i < s_nControls; ++i)
            {
                float value = 0.0f;
                changed += encoders[i].calculate(report.aEncoders[i], value) ? 1 : 0;
                changed += potis[i].calculate(report.aPotis[i], value) ? 1 : 0;
                benchmark::DoNotOptimize(value);
            }
            benchmark::DoNotOptimize(changed);
            return true;
        },
        [&]
        {
            const tReport& report = reports[b++ % s_nReports];
            unsigned changed = 0;
            for (unsigned i = 0; i < s_nControls; ++i)
            {
                changed += report.aEncoders[i] != last[i] ? 1 : 0;
                changed += report.aPotis[i] != last[s_nControls + i] ? 1 : 0;
                last[i] = report.aEncoders[i];
                last[s_nControls + i] = report.aPotis[i];
            }
            benchmark::DoNotOptimize(changed);
            benchmark::ClobberMemory();
            return true;
        });
    state.SetLabel("ns per report; base: a bare loop over the report's bytes");
}
BENCHMARK(BM_DecodeReport)->Repetitions(VX::BENCH::s_nRepetitions)->DisplayAggregatesOnly(true);

} // namespace
