/*
 * Paints small widget trees into an in-memory canvas and checks which pixels, paint calls and
 * dirty regions result. A change marks a widget invalid, update() aligns the tree and collects the
 * marks into one region, and paint() draws what lies in that region. The fixture's cycle() joins
 * these steps; tests about collecting call update() alone and look at the region. Widgets fill
 * themselves with one colour and count their calls, so one pixel tells which widget was painted
 * last at that place.
 */
#include "vx/twl/BackgroundDrawingCanvas.h"
#include "vx/twl/testing/PaneTest.h"

#include <gtest/gtest.h>

namespace WidgetPaintTests
{

using namespace VX::TWL;
using namespace VX::TWL::TEST;
using VX::GP::Point;
using VX::GP::Rect;
using VX::GP::Region;

namespace
{

// Pixel values with alpha in the top byte, all opaque, so they differ from the 0 that a cleared
// canvas holds.
constexpr std::uint32_t s_nRed = 0xFFFF0000;
constexpr std::uint32_t s_nGreen = 0xFF00FF00;
constexpr std::uint32_t s_nBlue = 0xFF0000FF;
constexpr std::uint32_t s_nGrey = 0xFF808080;

class WidgetPaintTest : public PaneTest
{
protected:
    // A small pane keeps the coordinates easy to follow; the last pixel is (39, 29).
    WidgetPaintTest() : PaneTest(Point{40, 30}) {}

    BackgroundDrawingCanvas m_aCanvas;

    void SetUp() override
    {
        m_pRoot->m_nColour = s_nGrey;
        // The picture gets the pane's size, so pane coordinates can be used directly in pixel().
        m_aCanvas.onSize(m_ptSize);
        PaneTest::SetUp();
    }

    /// One cycle: align, collect, paint what became dirty.
    void cycle()
    {
        const Region dirty = update();
        // The test for an empty region is needed: paint() takes an empty region as the whole root,
        // so without it a cycle with no change would repaint everything.
        if (!dirty.isEmpty())
            m_aPane.paint(m_aCanvas, dirty, Pane::ePaintAll);
    }

    std::uint32_t pixel(int x, int y) const { return m_aCanvas.getPicture().getPixelUC(x, y); }
};

} // namespace

// An argument of 0 stands for the default aspects, while 4 is kept as given. Either way the region
// grows by the full rectangle, from (4, 5) to (14, 13), and collecting it sets the aspects back to
// 0.
TEST_F(WidgetPaintTest, AnyInvalidAspectAddsTheWholeRectangle)
{
    auto child = addChild(*m_pRoot, "child", Point{4, 5}, Point{10, 8});
    update();
    for (std::uint32_t aspects : {0u, 4u})
    {
        child->setInvalid(aspects);
        EXPECT_EQ(child->getInvalidAspects(), aspects == 0 ? Widget::s_uDefaultInvalidAspects : aspects);
        EXPECT_TRUE(m_aPane.getRepaintState() & Pane::s_nRepaintPending);
        const Region dirty = update();
        EXPECT_EQ(dirty.getBox(), (Rect{4, 5, 14, 13})) << aspects;
        EXPECT_EQ(child->getInvalidAspects(), 0u);
    }
}

TEST_F(WidgetPaintTest, InvalidRegionIsMovedByThePanePosition)
{
    auto panel = addChild(*m_pRoot, "panel", Point{3, 2}, Point{30, 25});
    auto child = addChild(*panel, "child", Point{4, 1}, Point{20, 20});
    update();
    // No invalid aspects, only a region (what a moved child leaves behind).
    child->getInvalidRegionRef().addFast(Rect{5, 5, 15, 15});
    // The region was changed through a reference, which tells the pane nothing, so the pending
    // state is raised by hand.
    m_aPane.raiseRepaintState(Pane::s_nRepaintPending);
    const Region dirty = update();
    // The region is kept in the widget's own coordinates. The child sits at (3 + 4, 2 + 1) = (7,
    // 3) in the pane, which moves (5, 5) to (12, 8) and (15, 15) to (22, 18).
    EXPECT_EQ(dirty.getBox(), (Rect{12, 8, 22, 18}));
    EXPECT_TRUE(child->getInvalidRegionRef().isEmpty());
}

TEST_F(WidgetPaintTest, DirtyParentResetsItsChildren)
{
    auto panel = addChild(*m_pRoot, "panel", Point{0, 0}, Point{20, 20});
    // The child is placed outside the panel on purpose: a dirty box reaching past x 20 would show
    // that its rectangle was collected as well.
    auto child = addChild(*panel, "child", Point{30, 0}, Point{5, 5});
    update();
    panel->setInvalid(0);
    child->setInvalid(0);
    child->getInvalidRegionRef().addFast(Rect{0, 0, 2, 2});
    const Region dirty = update();
    EXPECT_EQ(child->getInvalidAspects(), 0u);
    EXPECT_TRUE(child->getInvalidRegionRef().isEmpty());
    EXPECT_EQ(dirty.getBox(), (Rect{0, 0, 20, 20})) << "the child's own rectangle is not collected";
}

// The two children overlap from (10, 10) to (20, 20). With equal z-indexes the one added later
// paints above, and raising the other's index turns this round.
TEST_F(WidgetPaintTest, TreePaintedInZOrder)
{
    auto back = addChild(*m_pRoot, "back", Point{0, 0}, Point{20, 20}, s_nRed);
    auto front = addChild(*m_pRoot, "front", Point{10, 10}, Point{20, 20}, s_nGreen);
    cycle();
    EXPECT_EQ(pixel(5, 5), s_nRed);
    EXPECT_EQ(pixel(15, 15), s_nGreen);
    EXPECT_EQ(pixel(35, 25), s_nGrey);

    back->setZIndex(1);
    cycle();
    EXPECT_EQ(pixel(15, 15), s_nRed) << "a higher z-index paints above";
}

TEST_F(WidgetPaintTest, DrawForegroundPaintsOverTheChildren)
{
    auto panel = addChild(*m_pRoot, "panel", Point{0, 0}, Point{20, 20}, s_nBlue);
    auto child = addChild(*panel, "child", Point{0, 0}, Point{10, 10}, s_nRed);
    std::vector<std::string> log;
    panel->m_pPaintLog = &log;
    child->m_pPaintLog = &log;
    cycle();
    EXPECT_EQ(pixel(5, 5), s_nRed);
    // The number after the name is the paint phase: 1 comes before the children and 2 after them.
    EXPECT_EQ(log, (std::vector<std::string>{"panel:1", "child:1"}));

    log.clear();
    panel->setFlag(Widget::eFlagPaintBeforeChildren, false);
    panel->setFlag(Widget::eFlagPaintAfterChildren, true);
    // Makes the panel dirty, so that the next cycle paints it with the new flags.
    panel->setInvalid(0);
    cycle();
    EXPECT_EQ(pixel(5, 5), s_nBlue);
    EXPECT_EQ(log, (std::vector<std::string>{"child:1", "panel:2"}));
}

// The child of the hidden widget is itself visible, yet it must not be painted, because the walk
// stops at its parent.
TEST_F(WidgetPaintTest, HiddenAndInactiveWidgetsAreSkipped)
{
    auto hidden = addChild(*m_pRoot, "hidden", Point{0, 0}, Point{10, 10}, s_nRed);
    auto hiddenChild = addChild(*hidden, "hiddenChild", Point{0, 0}, Point{5, 5}, s_nGreen);
    auto inactive = addChild(*m_pRoot, "inactive", Point{20, 0}, Point{10, 10}, s_nBlue);
    hidden->setVisible(false);
    inactive->setActive(false);
    cycle();
    EXPECT_EQ(pixel(2, 2), s_nGrey);
    EXPECT_EQ(pixel(25, 5), s_nGrey);
    EXPECT_EQ(hiddenChild->m_nPaints, 0);
    EXPECT_EQ(inactive->m_nPaints, 0);
}

TEST_F(WidgetPaintTest, ChildrenOutsideTheRegionAreNotPainted)
{
    auto left = addChild(*m_pRoot, "left", Point{0, 0}, Point{10, 10}, s_nRed);
    auto right = addChild(*m_pRoot, "right", Point{25, 0}, Point{10, 10}, s_nGreen);
    cycle();
    // Earlier paints are counted first, so that the checks below see only the partial paint.
    const int leftPaints = left->m_nPaints;
    const int rightPaints = right->m_nPaints;

    // Black is no widget's colour here, so a pixel that is still black was not painted.
    m_aCanvas.getPicture().clear(0xFF000000);
    Region region;
    region.addFast(Rect{0, 0, 5, 5});
    m_aPane.paint(m_aCanvas, region, Pane::ePaintAll);
    EXPECT_EQ(left->m_nPaints, leftPaints + 1);
    EXPECT_EQ(right->m_nPaints, rightPaints);
    EXPECT_EQ(pixel(2, 2), s_nRed);
    // The pixel (7, 7) belongs to the left widget, which is painted, but it lies outside the
    // region that ends at 5.
    EXPECT_EQ(pixel(7, 7), 0xFF000000u) << "painting keeps to the region";
    EXPECT_EQ(pixel(30, 5), 0xFF000000u);
}

TEST_F(WidgetPaintTest, EmptyRegionPaintsTheWholeRootAndClearsFirst)
{
    cycle();
    m_aCanvas.getPicture().clear(0xFF000000);
    m_aPane.paint(m_aCanvas, Region(), Pane::ePaintAll);
    EXPECT_EQ(pixel(39, 29), s_nGrey);
    // Clearing alone leaves transparent pixels of value 0, with no widget drawn over them.
    m_aPane.paint(m_aCanvas, Region(), Pane::ePaintClear);
    EXPECT_EQ(pixel(39, 29), 0u);
}

TEST_F(WidgetPaintTest, PostPaintAlignOncePerGeometryChange)
{
    auto child = addChild(*m_pRoot, "child", Point{0, 0}, Point{10, 10}, s_nRed);
    cycle();
    EXPECT_EQ(child->m_nPostPaintAligns, 1);
    // Makes the child dirty without moving it: it is painted again, but its geometry is the same
    // and it gets no further call.
    child->setInvalid(0);
    cycle();
    EXPECT_EQ(child->m_nPostPaintAligns, 1);
    child->setPos(Point{1, 1});
    cycle();
    EXPECT_EQ(child->m_nPostPaintAligns, 2);
}

// The walk after a paint enters only subtrees the alignment moved: a widget moved three levels down still
// gets its call, its unmoved ancestors and siblings do not get another.
TEST_F(WidgetPaintTest, PostPaintAlignReachesAWidgetMovedDeepInTheTreeOnly)
{
    auto panel = addChild(*m_pRoot, "panel", Point{0, 0}, Point{30, 20}, s_nRed);
    auto inner = addChild(*panel, "inner", Point{1, 1}, Point{20, 10}, s_nGreen);
    auto leaf = addChild(*inner, "leaf", Point{1, 1}, Point{5, 5}, s_nBlue);
    auto sibling = addChild(*m_pRoot, "sibling", Point{31, 0}, Point{5, 5}, s_nBlue);
    cycle();
    // The first alignment gives every widget new geometry, so each of them starts with one call. A
    // different start would make the later counts meaningless.
    for (const auto& widget : {panel, inner, leaf, sibling})
        ASSERT_EQ(widget->m_nPostPaintAligns, 1) << widget->getId().str();
    leaf->setPos(Point{2, 2});
    cycle();
    EXPECT_EQ(leaf->m_nPostPaintAligns, 2);
    for (const auto& widget : {panel, inner, sibling})
        EXPECT_EQ(widget->m_nPostPaintAligns, 1) << widget->getId().str();
    leaf->setPos(Point{3, 3});
    cycle();
    EXPECT_EQ(leaf->m_nPostPaintAligns, 3) << "the walk finds it again after the marks were cleared";
}

TEST_F(WidgetPaintTest, OverlaysPaintAboveTheTree)
{
    auto panel = addChild(*m_pRoot, "panel", Point{0, 0}, Point{10, 10}, s_nRed);
    auto popup = addChild(*panel, "popup", Point{5, 5}, Point{10, 10}, s_nGreen);
    auto sibling = addChild(*m_pRoot, "sibling", Point{5, 5}, Point{20, 20}, s_nBlue);
    popup->setOverlay(true);
    cycle();
    // The popup covers 5 to 15 on both axes. The pixel (12, 12) is beyond the panel's edge at 10
    // and inside the sibling, so it is green only if the overlay is neither clipped by its parent
    // nor painted in tree order.
    EXPECT_EQ(pixel(12, 12), s_nGreen) << "over a later sibling and outside its parent";
    EXPECT_EQ(pixel(20, 20), s_nBlue);
}

} // namespace WidgetPaintTests
