// The pane's cycle repaints only what became dirty: in a 1280 x 800 pane of 1,000 widgets, one tick that
// repaints a single 20 x 20 widget is held to a tenth of a tick that repaints the whole pane.

#include "PairedBench.h"
#include "vx/gp/Region.h"
#include "vx/twl/BackgroundDrawingCanvas.h"
#include "vx/twl/PaintContext.h"
#include "vx/twl/Pane.h"
#include "vx/twl/Widget.h"

#include <memory>
#include <string>

namespace
{

using namespace VX::TWL;
using VX::GP::Point;
using VX::GP::Rect;
using VX::GP::Region;

constexpr double s_fGoalRatio = 0.1;
constexpr int s_nColumns = 40;
constexpr int s_nRows = 25;

/// A widget drawn as a filled, outlined rectangle.
class Cell : public Widget
{
public:
    explicit Cell(std::uint32_t colour) : m_nColour(colour) {}
    const std::string& getClass() const override
    {
        static const std::string s_strClass("Cell");
        return s_strClass;
    }
    void onPaint(PaintContext& context) override
    {
        context.drawFillRect(Rect{0, 0, getSize().x, getSize().y}, m_nColour, 0xFF202020);
    }

private:
    std::uint32_t m_nColour;
};

/// The window's tick without the window: timers, alignment and collection, painting of the dirty region.
void tick(Pane& pane, Canvas& canvas)
{
    pane.executeTimers();
    Region dirty;
    pane.update(dirty);
    if (!dirty.isEmpty())
        pane.paint(canvas, dirty, Pane::ePaintAll);
}

void BM_RepaintOneWidget(benchmark::State& state)
{
    Region::init();
    {
        Pane pane;
        BackgroundDrawingCanvas canvas;
        canvas.onSize(Point{1280, 800});
        pane.setSize(Point{1280, 800});
        auto root = std::make_shared<Cell>(0xFF404040);
        pane.setRoot(root, "root");
        std::shared_ptr<Cell> target;
        for (int i = 0; i < s_nColumns * s_nRows; ++i)
        {
            auto cell = std::make_shared<Cell>(0xFF000000u | std::uint32_t(i * 2654435761u >> 8));
            root->insertChild(cell, "cell" + std::to_string(i));
            cell->setPos(Point{(i % s_nColumns) * 32 + 6, (i / s_nColumns) * 32 + 6});
            cell->setSize(Point{20, 20});
            if (i == s_nColumns * s_nRows / 2)
                target = cell;
        }
        tick(pane, canvas);
        VX::BENCH::runPaired<VX::BENCH::ThreadCpuClock>(
            state, 1, s_fGoalRatio, 0.0,
            [&]
            {
                target->setInvalid(0);
                tick(pane, canvas);
                benchmark::ClobberMemory();
                return true;
            },
            [&]
            {
                root->setInvalid(0);
                tick(pane, canvas);
                benchmark::ClobberMemory();
                return true;
            });
        state.SetLabel("1,000 widgets in 1280 x 800; base: the whole pane repainted");
    }
    Region::deInit();
}
BENCHMARK(BM_RepaintOneWidget)->Repetitions(VX::BENCH::s_nRepetitions)->DisplayAggregatesOnly(true);

} // namespace
