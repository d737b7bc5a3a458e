/*
 * Checks how a Bar sizes and places its children: the extent summed along its direction, the child
 * that takes the leftover length, and the breadth worked out from the children. The fixture hangs
 * one bar under the pane's root; tests add children, set spacing, margins or bounds and read the
 * sizes back. Extents and best-fit bounds are read straight after the setters, while flexible and
 * by-extent lengths are read after update() has run the alignment. Styling changes the bar's size,
 * so styleAs comes before checks that count on 200 x 40.
 */
#include "vx/twl/Bar.h"
#include "StyleTestSupport.h"
#include "vx/twl/StyleSheet.h"
#include "vx/twl/testing/PaneTest.h"

#include <gtest/gtest.h>

namespace BarTests
{

using namespace VX::TWL;
using namespace VX::TWL::TEST;
using VX::GP::Point;

namespace
{

/// A bar of 200 x 40 at (0, 0) in a pane of 300 x 200.
class BarTest : public PaneTest
{
protected:
    BarTest() : PaneTest(Point{300, 200}) {}

    // Built after the region pool in PaneTest and destroyed before it, because base members
    // outlive those of the derived fixture. RegionPool asks for that order.
    std::shared_ptr<Bar> m_pBar = std::make_shared<Bar>();

    void SetUp() override
    {
        // The base goes first: it sizes the pane and installs m_pRoot, under which the bar is then
        // inserted.
        PaneTest::SetUp();
        m_pRoot->insertChild(m_pBar, "bar");
        m_pBar->setMinSize(Point{});
        m_pBar->setSize(Point{200, 40});
        update();
    }

    /// `style` leaves a bar 18 x 18; back to 200 x 40 without bounds.
    void styleAs(eWidgetAlignment alignment)
    {
        m_pBar->style(alignment, nullptr);
        m_pBar->setMinSize(Point{});
        m_pBar->setSize(Point{200, 40});
    }

    std::shared_ptr<TestWidget> child(const std::string& name, Point size)
    {
        // The position is left at the origin because the bar's alignment places the child; only
        // the size matters to the sums.
        return addChild(*m_pBar, name, Point{}, size);
    }
};

} // namespace

TEST_F(BarTest, NewBarIsAColumnWithoutSpacingOrFlexibleChild)
{
    EXPECT_EQ(m_pBar->getAlignment(), eAlignTopToBottom);
    EXPECT_EQ(m_pBar->getSpacing(), 0);
    EXPECT_EQ(m_pBar->getFlex(), -1);
    EXPECT_EQ(m_pBar->getClass(), "Bar");
    EXPECT_FALSE(m_pBar->getPaintFunction()) << "no panel painting before style";
}

TEST_F(BarTest, ExtentSumsOuterLengthsAndSpacings)
{
    styleAs(eAlignLeftToRight);
    m_pBar->setSpacing(5);
    // The spacing is added per child and taken off once at the end, so no children leave 0 - 5.
    EXPECT_EQ(m_pBar->getExtent(false), -5) << "an empty bar gives minus the spacing";
    m_pBar->setMargin(Margin{2, 0, 3, 0});
    child("a", Point{10, 8});
    child("b", Point{20, 8});
    child("c", Point{30, 8});
    // 10 + 20 + 30 plus two gaps of 5 is 70; the left and right margins 2 + 3 make it 75. No
    // update() runs in this test, so the children keep the sizes given here.
    EXPECT_EQ(m_pBar->getExtent(true), 75);
    EXPECT_EQ(m_pBar->getExtent(false), 70);

    // Active but not visible: laid out, but not counted.
    auto hidden = child("hidden", Point{40, 8});
    hidden->setVisible(false);
    auto inactive = child("inactive", Point{40, 8});
    inactive->setActive(false);
    auto free = child("free", Point{40, 8});
    free->setNoAlign(true);
    // Had one of the three been counted, the sum would have grown by 40 + 5 to 115.
    EXPECT_EQ(m_pBar->getExtent(false), 70);

    // A vertical bar counts heights and its top and bottom margins.
    styleAs(eAlignBottomToTop);
    m_pBar->setMargin(Margin{2, 1, 3, 4});
    // The spacing of 5 survives the restyling: 24 + 10 + 5 = 39.
    EXPECT_EQ(m_pBar->getExtent(true), 3 * 8 + 2 * 5 + 1 + 4);
    styleAs(eWidgetAlignment(2));
    EXPECT_EQ(m_pBar->getExtent(true), 0) << "an alignment that is none of the four";
}

TEST_F(BarTest, FlexibleChildTakesTheRest)
{
    styleAs(eAlignLeftToRight);
    m_pBar->setSpacing(5);
    m_pBar->setMargin(Margin{2, 0, 3, 0});
    auto a = child("a", Point{10, 8});
    auto flex = child("flex", Point{1, 8});
    auto c = child("c", Point{30, 8});
    m_pBar->setFlex(flex);
    EXPECT_EQ(m_pBar->getFlex(), 1);
    update();
    // 200 - 5 - 15 - 35 leaves 145, whatever width the flexible child had before.
    EXPECT_EQ(flex->getSize().x, 200 - 2 - 3 - (10 + 5) - (30 + 5));
    // Positions count from inside the margin: 10 + 5 is 15, without the left margin of 2. The last
    // child therefore ends at 195.
    EXPECT_EQ(flex->getPos().x, 15);
    EXPECT_EQ(c->getPos().x + c->getSize().x, 200 - 2 - 3);
    EXPECT_EQ(a->getSize().y, 40) << "children stretch across the breadth";

    // Vertical: the same on heights.
    a->setSize(Point{10, 8});
    c->setSize(Point{30, 8});
    styleAs(eAlignTopToBottom);
    update();
    EXPECT_EQ(flex->getSize().y, 40 - (8 + 5) - (8 + 5));
}

TEST_F(BarTest, FlexIndexRules)
{
    styleAs(eAlignLeftToRight);
    auto a = child("a", Point{10, 8});
    auto flex = child("flex", Point{1, 8});
    m_pBar->setFlex(std::make_shared<TestWidget>());
    EXPECT_EQ(m_pBar->getFlex(), -1) << "not a child";

    // Excluded from alignment, the flexible child is still resized.
    flex->setActive(false);
    m_pBar->setFlex(1);
    update();
    EXPECT_EQ(flex->getSize().x, 200 - 10);

    // Beyond the child list: stored, no effect.
    m_pBar->setFlex(9);
    EXPECT_EQ(m_pBar->getFlex(), 9);
    update();
    // With two children, index 9 names none, so the width of 190 from the previous pass stays.
    EXPECT_EQ(flex->getSize().x, 200 - 10);
}

TEST_F(BarTest, LengthByExtentKeepsItsWidthInAStretchingColumn)
{
    auto row = std::make_shared<Bar>();
    // The bar is still the default column here, 200 wide, and would stretch the row to that width
    // without the by-extent flag.
    m_pBar->insertChild(row, "row").style(eAlignLeftToRight, nullptr).styleLengthByExtent();
    row->setMinSize(Point{});
    row->setSpacing(4);
    addChild(*row, "a", Point{}, Point{10, 8});
    addChild(*row, "b", Point{}, Point{20, 8});
    EXPECT_TRUE(row->isLengthByExtent());
    // Repeated passes would show a width that one pass sets and the next undoes.
    for (int i = 0; i < 3; ++i)
        update();
    EXPECT_EQ(row->getSize().x, 34) << "the column's stretching leaves the computed width";
}

TEST_F(BarTest, BreadthMax)
{
    styleAs(eAlignLeftToRight);
    m_pBar->styleBreathMaxAndLengthByExtent();
    m_pBar->setMargin(Margin{1, 2, 3, 4});
    child("a", Point{10, 8});
    auto tall = child("tall", Point{10, 25});
    tall->setNoAlign(true);
    for (int i = 0; i < 3; ++i)
        update();
    // The free child adds its height of 25 but not its width: the length is 14, not 24.
    EXPECT_EQ(m_pBar->getSize(), (Point{1 + 10 + 3, 25 + 2 + 4})) << "free children count for the breadth";
}

TEST_F(BarTest, BreadthBestFit)
{
    styleAs(eAlignLeftToRight);
    m_pBar->setMargin(Margin{0, 1, 0, 2});
    auto a = child("a", Point{10, 8});
    auto b = child("b", Point{10, 8});
    a->setMinSize(Point{0, 12});
    b->setMinSize(Point{0, 6});
    b->setMaxSize(Point{0, 30});
    m_pBar->setBreadthBestFit();
    // The largest minimum, 12, and the only bounded maximum, 30, each grow by the margins 1 + 2.
    // The old height of 40 is then cut to 33.
    EXPECT_EQ(m_pBar->getMinSize(), (Point{0, 12 + 3}));
    EXPECT_EQ(m_pBar->getMaxSize(), (Point{0, 30 + 3}));
    EXPECT_EQ(m_pBar->getSize(), (Point{200, 33}));

    // A bounded maximum below the largest minimum changes nothing.
    b->setMaxSize(Point{0, 10});
    m_pBar->setBreadthBestFit();
    // The maximum of 10 lies below the minimum of 12, so the 33 from the first call stands.
    EXPECT_EQ(m_pBar->getMaxSize(), (Point{0, 33}));

    // Unbounded children only raise the minimum.
    b->setMaxSize(Point{});
    a->setMinSize(Point{0, 20});
    m_pBar->setBreadthBestFit();
    EXPECT_EQ(m_pBar->getMinSize(), (Point{0, 23}));
    EXPECT_EQ(m_pBar->getMaxSize(), (Point{0, 33}));
}

TEST_F(BarTest, IsHorizontalAttributeMatchesBarsByDirection)
{
    StyleSheet sheet(nullptr);
    ASSERT_TRUE(sheet.createDirect("*[isHorizontal=no] { v: 1; }"));
    ASSERT_EQ(StyleTestSupport::rulesOf(sheet, "v").size(), 1u);
    const Selector& vertical = StyleTestSupport::rulesOf(sheet, "v").front().first;
    // Both bars use the reversed directions, so the attribute must go by axis and not by one
    // particular alignment.
    auto row = std::make_shared<Bar>();
    row->style(eAlignRightToLeft, nullptr);
    auto column = std::make_shared<Bar>();
    column->style(eAlignBottomToTop, nullptr);
    TestWidget other;
    EXPECT_TRUE(vertical.doesWidgetApply(*column, true));
    EXPECT_FALSE(vertical.doesWidgetApply(*row, true));
    // A widget that is no bar does not match "no" either: lacking a direction is not the same as
    // being vertical.
    EXPECT_FALSE(vertical.doesWidgetApply(other, true));
}

} // namespace BarTests
