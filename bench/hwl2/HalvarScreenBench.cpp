// The Halvar's mapping screen: one frame drawn into both 480 x 272 pictures and searched for the rectangle
// that changed since the frame the displays show (nothing: the same frame again), and the search alone on
// an unchanged frame, each timed in alternation with one copy of both pictures. The goal of the search: at
// most twice the copy (the whole frame has none).
#include "PairedBench.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/GrovelleHalvar/MapUpdateThread.h"
#include "vx/hwl2/maps/Grovelle/HalvarMap.h"
#include "vx/hwl2/testing/FakeController.h"
#include "vx/hwl2/testing/TestResources.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <mutex>
#include <vector>

using namespace VX::HWL2;

namespace
{

constexpr int kWidth = GrovelleHalvar::DisplayDrawer::s_nWidth;
constexpr int kHeight = GrovelleHalvar::DisplayDrawer::s_nHeight;

/// The screen thread with its drawing open to the benchmark.
class BenchThread : public GrovelleHalvar::MapUpdateThread
{
public:
    using MapUpdateThread::drawScreen;
    using MapUpdateThread::MapUpdateThread;
};

/// A Halvar factory template on the mapping screen, drawn once, so that the displays show its frame.
struct tScreen
{
    TESTING::TestResources aResources;
    TESTING::FakeController aController{213};
    GrovelleHalvar::Map aMap;
    std::unique_ptr<BenchThread> pThread;

    tScreen()
    {
        aResources.addFont(18);
        aResources.addFont(19);
        aResources.addPNG(13001, 12, 12, 6);
        aResources.addPNG(13002, 5, 25, 2);
        aResources.addPNG(13003, 480, 172, 1);
        aController.setLCDDisplayCount(2, Display::eDataFormat(0));
        pThread = std::make_unique<BenchThread>(&aController);
        pThread->showPage(MapHandlerUpdateThread::eMapping, false, false);
        pThread->attachData(MapHandlerUpdateThread::eMapping, {&aMap}, 0);
        draw();
    }
    void draw()
    {
        const std::lock_guard<std::recursive_mutex> lock(pThread->getDisplayDataMutex());
        pThread->drawScreen(MapHandlerUpdateThread::eMapping);
    }
};

constexpr double s_fSearchGoalRatio = 2.0;

/// One copy of both pictures the displays show, the baseline of both benchmarks.
class PictureCopy
{
public:
    explicit PictureCopy(GrovelleHalvar::DisplayDrawer& drawer) : m_theDrawer(drawer) {}
    bool operator()()
    {
        std::memcpy(m_vecTarget.data(), m_theDrawer.getScreenPicture(0).getPixels(), s_nSize);
        std::memcpy(m_vecTarget.data() + kWidth * kHeight, m_theDrawer.getScreenPicture(1).getPixels(),
                    s_nSize);
        benchmark::ClobberMemory();
        return true;
    }

private:
    static constexpr std::size_t s_nSize = std::size_t(kWidth) * kHeight * 4;
    GrovelleHalvar::DisplayDrawer& m_theDrawer;
    std::vector<std::uint32_t> m_vecTarget = std::vector<std::uint32_t>(std::size_t(2) * kWidth * kHeight);
};

void BM_HalvarMappingFrame(benchmark::State& state)
{
    tScreen screen;
    VX::BENCH::runPaired<VX::BENCH::ThreadCpuClock>(
        state, 1, 0.0, 0.0,
        [&]
        {
            screen.draw();
            benchmark::ClobberMemory();
            return true;
        },
        PictureCopy(*screen.pThread));
    state.SetLabel("base: one copy of both pictures");
}
BENCHMARK(BM_HalvarMappingFrame)->Repetitions(VX::BENCH::s_nRepetitions)->DisplayAggregatesOnly(true);

void BM_HalvarChangedRectangleSearchUnchanged(benchmark::State& state)
{
    tScreen screen;
    GrovelleHalvar::DisplayDrawer& drawer = *screen.pThread;
    VX::UIA::Picture shown[2];
    for (std::uint32_t d = 0; d < 2; ++d)
    {
        shown[d].setSize(kWidth, kHeight);
        shown[d].copyArea(0, 0, kWidth, kHeight, drawer.getScreenPicture(d), 0, 0);
    }
    VX::BENCH::runPaired<VX::BENCH::ThreadCpuClock>(
        state, 1, s_fSearchGoalRatio, 0.0,
        [&]
        {
            VX::GP::Rect rect;
            bool changed = false;
            for (std::uint32_t d = 0; d < 2; ++d)
                changed =
                    Display::DataDefs::hasUpdateRect(shown[d], drawer.getScreenPicture(d), rect, false) ||
                    changed;
            benchmark::DoNotOptimize(changed);
            benchmark::DoNotOptimize(rect);
            return true;
        },
        PictureCopy(drawer));
    state.SetLabel("base: one copy of both pictures");
}
BENCHMARK(BM_HalvarChangedRectangleSearchUnchanged)
    ->Repetitions(VX::BENCH::s_nRepetitions)
    ->DisplayAggregatesOnly(true);

} // namespace
