// A generated style sheet of 4,000 rules against one of 2,000 rules, read and taken over in the same run:
// the ratio stays near 2 when no step of the load grows faster than the rules (goal: at most 2.2).
#include "PairedBench.h"
#include "vx/twl/StyleSheet.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

constexpr double s_fStyleGoalRatio = 2.2;

/// Rules of every kind the language has, on many property names and a few shared ones.
std::string generatedSheet(int rules)
{
    std::string text = "@define $base #336699;\n";
    for (int i = 0; i < rules; ++i)
    {
        const std::string n = std::to_string(i);
        switch (i % 4)
        {
        case 0:
            text += "Panel.s" + n + " Button#b" + n + ":over { background-color: rgb(" +
                    std::to_string(i % 256) + ", 10, 20); margin: " + std::to_string(i % 9) + "px; }\n";
            break;
        case 1:
            text += "Bar::Label[getId^=l" + n +
                    "], Stack Label { foreground-color: $base; font-size: 12; "
                    "spacing: 2 }\n";
            break;
        case 2:
            text += "/* rule " + n + " */ Vector<Button>.row" + n + " { prop" + n + ": url('p" + n +
                    ".png'); relative-left: 3; }\n";
            break;
        default:
            text += "* { width: 1.5; height: " + n + "; }\n";
            break;
        }
    }
    return text;
}

void BM_StyleSheetLoad(benchmark::State& state)
{
    const std::string large = generatedSheet(4000);
    const std::string small = generatedSheet(2000);
    VX::BENCH::runPaired<VX::BENCH::ThreadCpuClock>(
        state, 1, s_fStyleGoalRatio, 0.0,
        [&]
        {
            VX::TWL::StyleSheet sheet(nullptr);
            return sheet.createDirect(large);
        },
        [&]
        {
            VX::TWL::StyleSheet sheet(nullptr);
            return sheet.createDirect(small);
        });
    state.SetLabel("4,000-rule sheet; base: 2,000-rule sheet");
}
BENCHMARK(BM_StyleSheetLoad)->Repetitions(VX::BENCH::s_nRepetitions)->DisplayAggregatesOnly(true);

} // namespace
