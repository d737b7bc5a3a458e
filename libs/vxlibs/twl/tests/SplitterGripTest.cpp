/*
 * Drives splitters, grips and box draggers with simulated mouse events on a pane and checks sizes,
 * positions, cursors and signals. One fixture collects cursor requests and supplies the layout and
 * drag helpers; a second one builds a bar around a splitter on top of it. The drag helper leaves
 * the button held, so a test can send further drag events before it sends the release itself.
 * Points sent to the pane are pane coordinates, while the positions and rectangles read back from
 * grips and box draggers are relative to their parents.
 */
#include "vx/twl/Bar.h"
#include "vx/twl/BoxDragger.h"
#include "vx/twl/Grip.h"
#include "vx/twl/Label.h"
#include "vx/twl/Splitter.h"
#include "vx/twl/StyleSheet.h"
#include "vx/twl/testing/PaneTest.h"
#include "vx/uia/CursorManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace SplitterGripTests
{

using namespace VX::TWL;
using namespace VX::TWL::TEST;
using VX::GP::Point;
using VX::GP::Rect;

namespace
{

/// A pane of 400 x 300 that records the cursors it is asked for.
class DraggerTest : public PaneTest
{
protected:
    DraggerTest() : PaneTest(Point{400, 300}) {}

    void SetUp() override
    {
        PaneTest::SetUp();
        // Both callbacks write to one list, so its order shows when a cursor was set and when it
        // was reset. The address of the mark stands for a reset.
        m_aPane.setupCursor([this](void* cursor) { m_vecCursors.push_back(cursor); },
                            [this] { m_vecCursors.push_back(&m_nResetMark); });
    }

    // Splitter tests read child sizes only after this, because the bar distributes its length
    // during updates. Grip positions are read straight after a drag event.
    void settle()
    {
        for (int i = 0; i < 3; ++i)
            update();
    }

    // Sends a press and a single drag event without a release. The last argument of sendButton is
    // 1 for the press and 2 for the release.
    void drag(Point from, Point to)
    {
        sendButton(from, 1, 1);
        sendMouse(VX::UIA::eEventMouseDrag, to);
    }

    std::vector<void*> m_vecCursors;
    // Only the address is used; the value is never read.
    int m_nResetMark = 0;
};

/// A bar at (0, 0) of a given direction: child A, a splitter 4 long, child B (minimum 50 long).
class SplitterTest : public DraggerTest
{
protected:
    void build(eWidgetAlignment alignment, int lengthA, int lengthB)
    {
        m_pBar = std::make_shared<Bar>();
        m_pRoot->insertChild(m_pBar, "bar").style(alignment, nullptr);
        // Read after the alignment was set by style(), since the direction decides how every later
        // size is built. For a length of 100 and a breadth of 30, along gives (100, 30) in a
        // horizontal bar and (30, 100) in a vertical one.
        const bool horizontal = m_pBar->isHorizontal();
        auto along = [horizontal](int length, int breadth) {
            return horizontal ? Point{length, breadth} : Point{breadth, length};
        };
        m_pBar->setMinSize(Point{});
        // The bar is exactly as long as its children, 100 + 4 + 150 = 254 in these tests, so
        // whatever one child gains the other must lose.
        m_pBar->setSize(along(lengthA + 4 + lengthB, 30));
        // Insertion order matters: A must come before the splitter to be its target, and B after
        // it to give up the length.
        m_pA = addChild(*m_pBar, "a", Point{}, along(lengthA, 30));
        m_pSplitter = std::make_shared<Splitter>();
        m_pBar->insertChild(m_pSplitter, "splitter").style(nullptr);
        m_pSplitter->setMinSize(Point{});
        m_pSplitter->setSize(along(4, 30));
        m_pB = addChild(*m_pBar, "b", Point{}, along(lengthB, 30));
        m_pB->setMinSize(along(50, 0));
        settle();
    }

    // Valid only after settle(), as it reads the laid-out position. With A 100 long in a
    // left-to-right bar it gives (100 + 2, 0 + 15) = (102, 15).
    Point splitterCentre() const
    {
        const Point p = m_pSplitter->getPanePos();
        return Point{p.x + m_pSplitter->getSize().x / 2, p.y + m_pSplitter->getSize().y / 2};
    }

    std::shared_ptr<Bar> m_pBar;
    std::shared_ptr<TestWidget> m_pA;
    std::shared_ptr<Splitter> m_pSplitter;
    std::shared_ptr<TestWidget> m_pB;
};

} // namespace

TEST_F(SplitterTest, DragGrowsTheTargetUntilTheNextChildIsAtItsMinimum)
{
    build(eAlignLeftToRight, 100, 150);
    EXPECT_EQ(m_pSplitter->getClass(), "Splitter");
    int moved = 0;
    m_pSplitter->moved.connect([&moved] { ++moved; });
    const Point start = splitterCentre();
    sendMouse(VX::UIA::eEventMouseMove, start);
    ASSERT_EQ(m_vecCursors.size(), 1u);
    EXPECT_EQ(m_vecCursors[0], VX::UIA::CursorManager::getStdCursor(eCursorResizeLeftRight));

    drag(start, Point{start.x + 60, start.y});
    settle();
    EXPECT_EQ(m_pA->getSize().x, 160);
    EXPECT_EQ(m_pB->getSize().x, 90) << "the child after takes up the difference";
    // While the button is held the flexible child is index 2, which is B after A (0) and the
    // splitter (1), so B absorbs the change.
    EXPECT_EQ(m_pBar->getFlex(), 2);
    // The pointer asks for 100 + 150 = 250, but B keeps 50 and the splitter 4, so A ends at 254 -
    // 4 - 50 = 200. The extra 40 in y shows that movement across the bar is ignored.
    sendMouse(VX::UIA::eEventMouseDrag, Point{start.x + 150, start.y + 40});
    settle();
    EXPECT_EQ(m_pA->getSize().x, 200) << "A stops where B is at its minimum";
    EXPECT_EQ(m_pB->getSize().x, 50);
    EXPECT_EQ(m_pA->getSize().y, 30) << "only the length changes";
    sendButton(Point{start.x + 150, start.y}, 1, 2);
    EXPECT_EQ(m_pA->getMaxSize().x, 0) << "unbounded again after the release";
    EXPECT_EQ(m_pBar->getFlex(), -1) << "the flexible child from before the press";
    EXPECT_EQ(moved, 2);

    // This point is outside the 254 x 30 bar. A count of two also proves that the drag itself
    // requested no further cursor.
    sendMouse(VX::UIA::eEventMouseMove, Point{390, 290});
    ASSERT_EQ(m_vecCursors.size(), 2u);
    EXPECT_EQ(m_vecCursors[1], &m_nResetMark) << "leaving resets the cursor";
}

TEST_F(SplitterTest, BottomToTopBarGrowsTheTargetBelowWhenDraggedUp)
{
    build(eAlignBottomToTop, 100, 150);
    const Point start = splitterCentre();
    EXPECT_GT(m_pA->getPanePos().y, start.y) << "the target lies below the splitter";
    sendMouse(VX::UIA::eEventMouseMove, start);
    ASSERT_EQ(m_vecCursors.size(), 1u);
    EXPECT_EQ(m_vecCursors[0], VX::UIA::CursorManager::getStdCursor(eCursorResizeUpDown));
    // The first child is the lowest one here, so moving up by 10 lengthens A to 110 and shortens B
    // to 140.
    drag(start, Point{start.x, start.y - 10});
    settle();
    EXPECT_EQ(m_pA->getSize().y, 110);
    EXPECT_EQ(m_pB->getSize().y, 140);
    sendButton(Point{start.x, start.y - 10}, 1, 2);
}

TEST_F(SplitterTest, WithoutANeighbourOnEachSideNothingHappens)
{
    build(eAlignLeftToRight, 100, 150);
    // An inactive child does not count as a neighbour, so the splitter has nothing after it to
    // take length from.
    m_pB->setActive(false);
    settle();
    const Point start = splitterCentre();
    sendMouse(VX::UIA::eEventMouseMove, start);
    EXPECT_TRUE(m_vecCursors.empty()) << "no resize cursor";
    int pressed = 0;
    m_pSplitter->pressed.connect([&pressed](const VX::UIA::MouseEventData*) { ++pressed; });
    drag(start, Point{start.x + 30, start.y});
    settle();
    sendButton(Point{start.x + 30, start.y}, 1, 2);
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(m_pA->getSize().x, 100);

    // First in its bar: no target either.
    m_pB->setActive(true);
    // B is active again, so the missing child before the splitter is the only reason left for
    // having no target.
    m_pBar->swap(*m_pA, *m_pSplitter);
    m_pSplitter->findTarget(false);
    EXPECT_EQ(m_pSplitter->getTarget(), nullptr);
}

TEST_F(SplitterTest, IsHorizontalAttributeLiesAcrossTheBar)
{
    build(eAlignLeftToRight, 100, 150);
    ASSERT_NE(m_pSplitter->getAttribute("isHorizontal"), nullptr);
    EXPECT_EQ(*m_pSplitter->getAttribute("isHorizontal"), "false");
    build(eAlignTopToBottom, 100, 150);
    EXPECT_EQ(*m_pSplitter->getAttribute("isHorizontal"), "true");
}

TEST_F(DraggerTest, GripMovesWithinItsMoveBorders)
{
    StyleSheet sheet(nullptr);
    ASSERT_TRUE(sheet.createDirect("Grip { move-border: 3; }\nGrip#narrow { move-border-right: 10; }"));
    // The pane gets a pointer to a local sheet, which must be taken back before the test returns.
    // An ASSERT added below this line could return early and leave the pointer dangling.
    m_aPane.setStyleSheet(&sheet);
    auto parent = addChild(*m_pRoot, "parent", Point{0, 0}, Point{100, 40});
    auto grip = std::make_shared<Grip>();
    parent->insertChild(grip, "grip").style(Grip::eHorizontal, nullptr);
    grip->setMinSize(Point{});
    grip->setSize(Point{20, 10});
    grip->setPos(Point{40, 5});
    settle();
    // The rectangle holds edges, not a size: a 100 x 40 parent less 3 on each side gives 3, 3, 97,
    // 37.
    EXPECT_EQ(grip->getMoveArea(), (Rect{3, 3, 97, 37}));
    std::vector<Point> moves;
    grip->moved.connect([&] { moves.push_back(grip->getPos()); });

    // The press is 10 to the right of the grip's left edge, so the drag asks for x = -110, which
    // is raised to the left border at 3.
    drag(Point{50, 10}, Point{-100, 30});
    EXPECT_EQ(grip->getPos(), (Point{3, 5})) << "a horizontal grip keeps its y";
    sendMouse(VX::UIA::eEventMouseDrag, Point{500, 10});
    // The grip's right edge stops at 97, so its position stops at 97 - 20 = 77. The next drag to
    // 600 gives 77 again and therefore emits nothing.
    EXPECT_EQ(grip->getPos(), (Point{77, 5}));
    sendMouse(VX::UIA::eEventMouseDrag, Point{600, 10});
    sendButton(Point{600, 10}, 1, 2);
    EXPECT_EQ(moves, (std::vector<Point>{{3, 5}, {77, 5}})) << "moved only when the position changed";

    // One border overridden.
    grip->setStyle("");
    // Inserting the grip under another name makes the #narrow rule match, which moves the right
    // edge to 100 - 10 = 90. The local shared pointer keeps the grip alive in between.
    parent->eraseChild(grip);
    parent->insertChild(grip, "narrow");
    settle();
    EXPECT_EQ(grip->getMoveArea(), (Rect{3, 3, 90, 37}));
    m_aPane.setStyleSheet(nullptr);
}

TEST_F(DraggerTest, GripLabelIsCentredOrHidden)
{
    auto parent = addChild(*m_pRoot, "parent", Point{0, 0}, Point{100, 40});
    auto grip = std::make_shared<Grip>();
    parent->insertChild(grip, "grip").style(Grip::eHorizontal, nullptr);
    grip->setMinSize(Point{});
    grip->setSize(Point{25, 10});
    GripLabel& label = *grip->getLabel();
    EXPECT_EQ(label.getClass(), "GripLabel");
    label.setMinSize(Point{});
    label.setSize(Point{10, 10});
    settle();
    EXPECT_TRUE(label.isVisible());
    // Half of the spare length in whole numbers: (25 - 10) / 2 = 7.
    EXPECT_EQ(label.getPos().x, 7);
    label.setSize(Point{30, 10});
    grip->setAlign();
    settle();
    EXPECT_FALSE(label.isVisible()) << "longer than the grip";

    // A press on the label drags the grip.
    label.setSize(Point{10, 10});
    grip->setAlign();
    settle();
    ASSERT_TRUE(label.isVisible());
    // The press at x = 12 falls inside the label, which spans 7 to 17. The label becomes the
    // pressed widget, yet the grip moves by the full 20.
    drag(Point{12, 5}, Point{32, 5});
    EXPECT_EQ(m_aPane.getPressedWidget(), &label);
    EXPECT_EQ(grip->getPos().x, 20);
    sendButton(Point{32, 5}, 1, 2);
}

TEST_F(DraggerTest, BoxDraggerSpansARectangleOverEmptySpace)
{
    auto parent = addChild(*m_pRoot, "parent", Point{20, 20}, Point{200, 100});
    auto button = addChild(*parent, "button", Point{150, 10}, Point{30, 20});
    auto box = std::make_shared<BoxDragger>();
    parent->insertChild(box, "box").style(nullptr);
    settle();
    EXPECT_EQ(box->getClass(), "BoxDragger");
    EXPECT_EQ(box->getSize(), (Point{200, 100})) << "the layer covers the parent's content";
    std::vector<Rect> changing;
    std::vector<Rect> finished;
    // Signal 1 reports the rectangle during the drag, and signal 0 reports it once on release.
    box->connect<1>([&changing](const Rect& r) { changing.push_back(r); });
    box->connect<0>([&finished](const Rect& r) { finished.push_back(r); });

    // The parent starts at (20, 20), hence the added 20s. Dragging left from (50, 50) to (10, 80)
    // still gives ordered edges, 10, 50, 50, 80.
    drag(Point{20 + 50, 20 + 50}, Point{20 + 10, 20 + 80});
    EXPECT_TRUE(box->isDragging());
    EXPECT_EQ(changing, (std::vector<Rect>{{10, 50, 50, 80}}));
    EXPECT_TRUE(box->getLabel()->isVisible());
    EXPECT_EQ(box->getLabel()->getPos(), (Point{10, 50}));
    EXPECT_EQ(box->getLabel()->getSize(), (Point{40, 30}));
    // The pressed corner stays at x = 50, so the rectangle flips to its other side and ends at the
    // layer's width of 200.
    sendMouse(VX::UIA::eEventMouseDrag, Point{20 + 500, 20 + 80});
    EXPECT_EQ(changing.back(), (Rect{50, 50, 200, 80})) << "clamped at the right edge";
    sendButton(Point{20 + 500, 20 + 80}, 1, 2);
    EXPECT_EQ(finished, (std::vector<Rect>{{50, 50, 200, 80}}));
    EXPECT_FALSE(box->getLabel()->isVisible());

    // A press on the widget below the layer reaches it.
    settle();
    // Local point (160, 15) lies within the button, which spans 150 to 180 and 10 to 30.
    sendClick(Point{20 + 160, 20 + 15});
    EXPECT_FALSE(button->m_vecMouse.empty());
    EXPECT_EQ(finished.size(), 1u) << "no rectangle";
    EXPECT_FALSE(box->isDragging());
}

} // namespace SplitterGripTests
