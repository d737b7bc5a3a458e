// One redraw of the Trelkin R9's mapping screen after one button label changed: both displays painted, the
// changed rectangle found and sent to a display that takes it without work, next to a plain copy of one
// 480 x 272 picture in the same run. The goal is at most 40 times the copy.
#include "PairedBench.h"

#include "vx/hwl2/ControllerUpdateThread.h"
#include "vx/hwl2/Interfaces/LCDDisplay.h"
#include "vx/hwl2/maps/Deckora/TrelkinScreenModels.h"
#include "vx/hwl2/testing/TestResources.h"
#include "vx/uia/Picture.h"

#include <mutex>

using namespace VX::HWL2;
using VX::BENCH::runPaired;

namespace
{

constexpr double s_fGoalRatio = 40.0;
constexpr int s_nBatch = 4;

/// Takes every picture and does nothing with it.
class NullDisplay : public Interfaces::LCDDisplay
{
public:
    std::uint32_t getDisplayCount() const override { return 2; }
    Display::eDataFormat getDisplayDataFormat() const override { return Display::eDataFormat(0); }
    float getDisplayContrast(std::uint32_t) const override { return 1.0f; }
    bool setDisplayContrast(std::uint32_t, float) override { return true; }
    std::uint32_t getDisplayBacklight(std::uint32_t) const override { return 80; }
    bool setDisplayBacklight(std::uint32_t, std::uint32_t) override { return true; }
    bool getDisplayInverted(std::uint32_t) const override { return false; }
    bool setDisplayInverted(std::uint32_t, bool) override { return true; }
    bool drawDisplay(std::uint32_t, const VX::UIA::Picture&, std::uint32_t, const VX::GP::Rect*) override
    {
        return true;
    }
};

void BM_R9MappingRedrawOneLabel(benchmark::State& state)
{
    TESTING::TestResources resources;
    resources.addFont(18);
    resources.addPNG(13013, 480, 272);
    auto handle = ControllerUpdateThread::make<Deckora::TrelkinR9::MapUpdateThread>(nullptr);
    Deckora::TrelkinR9::MapUpdateThread& thread = *handle;
    NullDisplay display;
    {
        std::lock_guard<std::recursive_mutex> lock(thread.getDisplayDataMutex());
        for (unsigned k = 0; k < 16; ++k)
        {
            Display::DataDefs::copyText(thread.m_arrScreenButtons[k].m_strLabel,
                                        "Button " + std::to_string(k));
            Display::DataDefs::copyText(thread.m_arrScreenPads[k].m_strLabel, "Pad " + std::to_string(k));
        }
        thread.drawMapping();
        thread.drawTo(&display, true);
    }
    VX::UIA::Picture source;
    VX::UIA::Picture target;
    source.setSize(480, 272);
    target.setSize(480, 272);
    source.clear(0xFF202020);
    unsigned step = 0;
    runPaired<VX::BENCH::ThreadCpuClock>(
        state, s_nBatch, s_fGoalRatio, 0.0,
        [&]
        {
            std::lock_guard<std::recursive_mutex> lock(thread.getDisplayDataMutex());
            Display::DataDefs::copyText(thread.m_arrScreenButtons[5].m_strLabel, ++step % 2 ? "Cue" : "Loop");
            thread.drawMapping();
            thread.drawTo(&display, false);
            return true;
        },
        [&]
        {
            target.copyArea(0, 0, 480, 272, source, 0, 0);
            benchmark::ClobberMemory();
            return true;
        });
    state.SetLabel("base: copy of one 480 x 272 picture");
}
BENCHMARK(BM_R9MappingRedrawOneLabel)->Repetitions(VX::BENCH::s_nRepetitions)->DisplayAggregatesOnly(true);

} // namespace
