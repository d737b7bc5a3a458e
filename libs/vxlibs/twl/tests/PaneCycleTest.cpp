/*
 * Runs a pane tick by tick, without a window, and checks what a cycle does with the alignments and
 * timers widgets ask for. Timers run first, then the update aligns the tree and returns the region
 * to repaint. The counters and callbacks of the test widgets show when the pane called them.
 * Overlays, resizing and setting a root are checked on the same pane, since they change the tree
 * that the cycle works on.
 */
#include "vx/twl/PaneSignals.h"
#include "vx/twl/testing/PaneTest.h"

#include <gtest/gtest.h>

namespace PaneCycleTests
{

using namespace VX::TWL;
using namespace VX::TWL::TEST;
using VX::GP::Point;
using VX::GP::Rect;
using VX::GP::Region;

namespace
{

class PaneCycleTest : public PaneTest
{
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        // Uses up the requests made while the tree was built, so that a test starts from a settled
        // pane.
        cycle();
    }

    /// One tick as the window runs it: timers, then alignment and collection.
    Region cycle()
    {
        m_aPane.executeTimers();
        return update();
    }
};

} // namespace

TEST_F(PaneCycleTest, AlignmentPassesAreCappedPerCycle)
{
    auto restless = addChild(*m_pRoot, "restless", Point{}, Point{10, 10});
    cycle();
    restless->m_nAligns = 0;
    // Every alignment asks for the next one, so a cycle without a cap would not end.
    restless->m_fnOnAlign = [&] { restless->setAlign(); };
    restless->setAlign();
    cycle();
    EXPECT_EQ(restless->m_nAligns, 5);
    cycle();
    EXPECT_EQ(restless->m_nAligns, 5) << "the requests of the fifth pass are dropped";

    restless->m_fnOnAlign = nullptr;
    restless->setAlign();
    cycle();
    // One new request gives one more alignment, 5 + 1: dropping the earlier request did not leave
    // the widget marked as already waiting.
    EXPECT_EQ(restless->m_nAligns, 6);
}

TEST_F(PaneCycleTest, SetRootLaysOutAgainstAFixedAreaThenThePane)
{
    // A pane of its own, because the test needs to see the first layout a new root gets.
    Pane pane;
    pane.setSize(Point{300, 200});
    auto root = std::make_shared<TestWidget>();
    auto child = std::make_shared<TestWidget>();
    root->insertChild(child, "child");
    child->setPos(Point{150, 0});
    child->setSize(Point{10, 10});
    pane.setRoot(root, "root");
    EXPECT_EQ(root->getId().str(), "root");
    EXPECT_EQ(root->getSize(), (Point{300, 200}));
    EXPECT_TRUE(child->getFlags() & Widget::eFlagShown);
    EXPECT_TRUE(child->getClipRect().isEmpty()) << "laid out against 100 x 100 first";
    Region dirty;
    pane.update(dirty);
    // The update lays the tree out again at 300 x 200, where x = 150 is inside, so the clip is now
    // the child's full 10 x 10.
    EXPECT_EQ(child->getClipRect(), (Rect{150, 0, 160, 10}));
}

TEST_F(PaneCycleTest, WidgetTimerCountsActiveTicks)
{
    auto widget = addChild(*m_pRoot, "timed", Point{}, Point{10, 10});
    // Two ticks pass before the widget goes inactive and four while it is; the first tick after
    // that is the third that counts, and the timer fires.
    widget->setTimer(3);
    cycle();
    cycle();
    EXPECT_EQ(widget->m_nTimers, 0);
    widget->setActive(false);
    for (int i = 0; i < 4; ++i)
        cycle();
    EXPECT_EQ(widget->m_nTimers, 0) << "not counting while inactive";
    widget->setActive(true);
    cycle();
    EXPECT_EQ(widget->m_nTimers, 1);
    for (int i = 0; i < 5; ++i)
        cycle();
    EXPECT_EQ(widget->m_nTimers, 1) << "one-shot";

    // Periodic from its own onTimer; cancelled with 0.
    widget->m_fnOnTimer = [&] { widget->setTimer(2); };
    // The timer is one-shot, so the handler has to set it again from inside its own call. Six
    // ticks at an interval of 2 fire three times: 1 + 3 = 4.
    widget->setTimer(2);
    for (int i = 0; i < 6; ++i)
        cycle();
    EXPECT_EQ(widget->m_nTimers, 4);
    widget->setTimer(0);
    for (int i = 0; i < 6; ++i)
        cycle();
    EXPECT_EQ(widget->m_nTimers, 4);
}

TEST_F(PaneCycleTest, TimerRequestedBeforeThePaneIsHonouredAfterAlignment)
{
    auto widget = std::make_shared<TestWidget>();
    widget->setTimer(2);
    m_pRoot->insertChild(widget, "late");
    cycle(); // the alignment enters it
    // Timers run before the alignment within a cycle, so the one that enters the widget does not
    // count yet and the full 2 remain.
    EXPECT_EQ(m_aPane.getWidgetTimer(widget.get()), 2);
    cycle();
    cycle();
    EXPECT_EQ(widget->m_nTimers, 1);
}

TEST_F(PaneCycleTest, OverlaysAreListedOnceAndSignalled)
{
    std::vector<bool> signalled;
    m_aPane.getSignals().m_sigOverlay.connect([&](bool on) { signalled.push_back(on); });
    auto first = addChild(*m_pRoot, "first", Point{}, Point{10, 10});
    auto second = addChild(*m_pRoot, "second", Point{}, Point{10, 10});
    first->setOverlay(true);
    second->setOverlay(true);
    // Asking again for an overlay that is already listed moves it to the end instead of adding a
    // second entry.
    first->setOverlay(true);
    ASSERT_EQ(m_aPane.getOverlays().size(), 2u);
    EXPECT_EQ(m_aPane.getOverlays().back(), first) << "moved to the top";
    first->setOverlay(false);
    second->setOverlay(false);
    EXPECT_TRUE(m_aPane.getOverlays().empty());
    // Five calls give two signals: one when the list gets its first overlay and one when it loses
    // its last.
    EXPECT_EQ(signalled, (std::vector<bool>{true, false}));
}

TEST_F(PaneCycleTest, ResizeRemovesAllOverlays)
{
    auto menu = addChild(*m_pRoot, "menu", Point{}, Point{10, 10});
    auto panel = addChild(*m_pRoot, "panel", Point{}, Point{50, 50});
    // Nested in a panel, to show that an overlay is also taken out of a parent other than the
    // root.
    auto popup = addChild(*panel, "popup", Point{}, Point{10, 10});
    menu->setOverlay(true);
    popup->setOverlay(true);
    m_aPane.setSize(Point{250, 120});
    EXPECT_TRUE(m_aPane.getOverlays().empty());
    EXPECT_EQ(menu->getParent(), nullptr);
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(panel->getChildren().size(), 0u);
    EXPECT_EQ(m_pRoot->getSize(), (Point{250, 120}));
}

TEST_F(PaneCycleTest, CommonTimeIntervals)
{
    // Indexed by the enum's numeric value, so the entries must stay in the enum's order.
    const int expected[] = {5, 1, 5, 10, 5};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m_aPane.getCommonTimeInterval(Pane::eCommonTimeIntervals(i)), expected[i]) << i;
}

TEST_F(PaneCycleTest, CycleWithoutRequestsDoesNothing)
{
    auto widget = addChild(*m_pRoot, "quiet", Point{}, Point{10, 10});
    cycle();
    // Compared with itself later, so the test does not depend on how many alignments the setup
    // took.
    const int aligns = widget->m_nAligns;
    const Region dirty = cycle();
    EXPECT_TRUE(dirty.isEmpty());
    EXPECT_EQ(widget->m_nAligns, aligns);
    EXPECT_EQ(m_aPane.translateToScreen(Point{7, 8}), (Point{7, 8})) << "without a window";
}

} // namespace PaneCycleTests
