// A list builds only the rows that fit: a scroll step (the alignment that reloads the visible rows and the
// repaint of the list) of a 100,000-row list is held to 1.5 times the same step of a 100-row list.

#include "PairedBench.h"
#include "vx/gp/Region.h"
#include "vx/twl/BackgroundDrawingCanvas.h"
#include "vx/twl/PaintContext.h"
#include "vx/twl/Pane.h"
#include "vx/twl/Scrollbar.h"
#include "vx/twl/Vector.h"
#include "vx/twl/WidgetTemplate.h"

#include <memory>
#include <string>

namespace
{

using namespace VX::TWL;
using VX::GP::Point;
using VX::GP::Rect;
using VX::GP::Region;

constexpr double s_fListGoalRatio = 1.5;
/// The scroll values the step walks through; both lists have them.
constexpr int s_nScrollSteps = 50;

/// A row drawn as a filled rectangle whose colour follows its data row.
class ListRow : public WidgetTemplate<ListRow>
{
public:
    static const std::string& getClassStatic()
    {
        static const std::string s_strClass("ListRow");
        return s_strClass;
    }
    const std::string& getClass() const override { return getClassStatic(); }
    void onPaint(PaintContext& context) override
    {
        context.drawFillRect(Rect{0, 0, getSize().x, getSize().y}, m_nColour, 0xFF202020);
    }
    void load(unsigned long row)
    {
        const std::uint32_t colour = 0xFF000000u | std::uint32_t(row * 2654435761u >> 8);
        if (colour == m_nColour)
            return;
        m_nColour = colour;
        setInvalid(0);
    }

private:
    std::uint32_t m_nColour = 0;
};

/// A pane of 400 x 600 holding a list of `rows` rows 20 high.
struct ListPane
{
    explicit ListPane(unsigned long rows) : list(std::make_shared<Vector<ListRow>>())
    {
        canvas.onSize(Point{400, 600});
        pane.setSize(Point{400, 600});
        pane.setRoot(list, "list");
        list->style(false, nullptr);
        list->setSize(Point{400, 600});
        list->countFunction = [rows] { return rows; };
        list->initFunction = [](ListRow& row)
        {
            row.setMinSize(Point{});
            row.setSize(Point{380, 20});
        };
        list->loadFunction = [](ListRow& row, unsigned long index) { row.load(index); };
        for (int i = 0; i < 3; ++i)
            tick();
    }

    /// The window's tick without the window: alignment and collection, painting of the dirty region.
    void tick()
    {
        Region dirty;
        pane.update(dirty);
        if (!dirty.isEmpty())
            pane.paint(canvas, dirty, Pane::ePaintAll);
    }
    bool step()
    {
        value = (value + 1) % s_nScrollSteps;
        list->getScrollbar()->setValue(value, true);
        tick();
        return list->getScrollbar()->getValue() == value;
    }

    Pane pane;
    BackgroundDrawingCanvas canvas;
    std::shared_ptr<Vector<ListRow>> list;
    int value = 0;
};

void BM_ListScrollStep(benchmark::State& state)
{
    Region::init();
    {
        ListPane large(100000);
        ListPane small(100);
        VX::BENCH::runPaired<VX::BENCH::ThreadCpuClock>(
            state, 1, s_fListGoalRatio, 0.0, [&] { return large.step(); }, [&] { return small.step(); });
        state.SetLabel("400 x 600 list of rows 20 high; measured: 100,000 rows, base: 100 rows");
    }
    Region::deInit();
}
BENCHMARK(BM_ListScrollStep)->Repetitions(VX::BENCH::s_nRepetitions)->DisplayAggregatesOnly(true);

} // namespace
