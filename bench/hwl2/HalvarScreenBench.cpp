// The Halvar's mapping screen: one frame drawn into both 480 x 272 pictures and searched for the rectangle
// that changed since the frame the displays show (nothing: the same frame again), and the search alone on
// an unchanged frame, next to one copy of both pictures in the same run. The search should cost at most
// twice the copy.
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

void BM_HalvarMappingFrame(benchmark::State& state)
{
    tScreen screen;
    for (auto _ : state)
    {
        screen.draw();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 2 * kWidth * kHeight * 4);
}
BENCHMARK(BM_HalvarMappingFrame);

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
    for (auto _ : state)
    {
        VX::GP::Rect rect;
        bool changed = false;
        for (std::uint32_t d = 0; d < 2; ++d)
            changed = Display::DataDefs::hasUpdateRect(shown[d], drawer.getScreenPicture(d), rect, false) ||
                      changed;
        benchmark::DoNotOptimize(changed);
        benchmark::DoNotOptimize(rect);
    }
    state.SetBytesProcessed(state.iterations() * 2 * kWidth * kHeight * 4);
}
BENCHMARK(BM_HalvarChangedRectangleSearchUnchanged);

void BM_HalvarCopyBothPictures(benchmark::State& state)
{
    tScreen screen;
    GrovelleHalvar::DisplayDrawer& drawer = *screen.pThread;
    std::vector<std::uint32_t> target(std::size_t(2) * kWidth * kHeight);
    const std::size_t size = std::size_t(kWidth) * kHeight * 4;
    for (auto _ : state)
    {
        std::memcpy(target.data(), drawer.getScreenPicture(0).getPixels(), size);
        std::memcpy(target.data() + kWidth * kHeight, drawer.getScreenPicture(1).getPixels(), size);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 2 * kWidth * kHeight * 4);
}
BENCHMARK(BM_HalvarCopyBothPictures);

} // namespace
