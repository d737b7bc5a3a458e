/*
 * Checks how widgets get their sizes, positions, clip rectangles, focus and enabled state from an
 * alignment pass. Setters such as setPos() or setActive() mostly record a wish, and the results
 * are read after align() has run the pass over the tree. The tests build small trees under the
 * fixture's root, whose pane is 200 x 100, and compare pane coordinates. Rectangles leave out
 * their right and bottom edges, so x2 - x1 is the width.
 */
#include "vx/twl/testing/PaneTest.h"

#include <gtest/gtest.h>

namespace WidgetGeometryTests
{

using namespace VX::TWL;
using namespace VX::TWL::TEST;
using VX::GP::Point;
using VX::GP::Rect;
using VX::GP::Region;

namespace
{

class WidgetGeometryTest : public PaneTest
{
protected:
    // Runs a first pass so that each test starts from a settled root and sees just its own
    // changes.
    void SetUp() override
    {
        PaneTest::SetUp();
        align();
    }

    // Returns the region that became dirty in the pass, which some tests compare with the area a
    // widget left.
    Region align() { return update(); }
};

// One row of the clamping table. A maximum of 0 means no upper bound, separately for x and y.
struct SizeCase
{
    Point min;
    Point max;
    Point requested;
    Point expected;
};

} // namespace

TEST_F(WidgetGeometryTest, SetSizeClampsToTheBounds)
{
    // The second case has a minimum of 18 above its maximum of 10, and the maximum wins. In the
    // last, x is cut from 50 to 30, while y stays at 50 because its maximum is 0.
    const SizeCase cases[] = {
        {{18, 18}, {0, 0}, {5, 5}, {18, 18}},
        {{18, 18}, {10, 10}, {5, 5}, {10, 10}},
        {{0, 0}, {0, 0}, {5000, 7000}, {5000, 7000}},
        {{0, 0}, {30, 0}, {50, 50}, {30, 50}},
    };
    for (const SizeCase& c : cases)
    {
        // The widget belongs to no pane, so the clamping happens in setSize() itself and needs no
        // pass.
        TestWidget widget;
        widget.setMinSize(c.min);
        widget.setMaxSize(c.max);
        widget.setSize(c.requested);
        EXPECT_EQ(widget.getSize(), c.expected) << c.requested.x << "," << c.requested.y;
    }
}

TEST_F(WidgetGeometryTest, ArrangeLeftToRight)
{
    auto a = addChild(*m_pRoot, "a", Point{}, Point{10, 10});
    auto inactive = addChild(*m_pRoot, "inactive", Point{}, Point{10, 10});
    auto b = addChild(*m_pRoot, "b", Point{}, Point{10, 10});
    auto fixed = addChild(*m_pRoot, "fixed", Point{3, 4}, Point{10, 10});
    auto hidden = addChild(*m_pRoot, "hidden", Point{}, Point{10, 10});
    inactive->setActive(false);
    fixed->setNoAlign(true);
    hidden->setVisible(false);
    // The root arranges its children from this callback during its own alignment, so setAlign()
    // and a pass are needed before any position changes.
    m_pRoot->m_fnOnAlign = [&] { m_pRoot->arrangeChilds(eAlignLeftToRight, 4); };
    m_pRoot->setAlign();
    align();

    EXPECT_EQ(a->getPos(), (Point{0, 0}));
    // The inactive child takes no place: 10 for a plus a spacing of 4 puts b at 14, and the same
    // step again puts the hidden child at 28.
    EXPECT_EQ(b->getPos(), (Point{14, 0}));
    EXPECT_EQ(fixed->getPos(), (Point{3, 4})) << "no-align keeps its place";
    EXPECT_EQ(hidden->getPos(), (Point{28, 0})) << "an invisible child takes its place";
    EXPECT_EQ(a->getSize(), (Point{10, 100})) << "the cross size is the row's";
    EXPECT_EQ(b->getPanePos(), (Point{14, 0}));
}

// Arranged from the far end, the first child ends at the far margin and the next a spacing before it; the
// near margin (where positions count from) must not push them past the far one.
TEST_F(WidgetGeometryTest, ArrangeFromTheFarEndStartsAtTheFarMargin)
{
    struct tCase
    {
        eWidgetAlignment alignment;
        Margin margin;
    };
    // For the margin {0, 5, 0, 7} the first child ends at y 100 - 7 = 93 and begins at 81; the
    // second ends at 81 - 2 = 79. The top margin of 5 shortens the room but does not move them.
    const tCase cases[] = {
        {eAlignBottomToTop, Margin{0, 0, 0, 7}}, {eAlignBottomToTop, Margin{0, 5, 0, 7}},
        {eAlignRightToLeft, Margin{0, 0, 4, 0}}, {eAlignRightToLeft, Margin{1, 0, 1, 0}},
        {eAlignRightToLeft, Margin{6, 2, 3, 2}},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.alignment << " " << c.margin.left << "," << c.margin.top << ","
                                          << c.margin.right << "," << c.margin.bottom);
        m_pRoot->setMargin(c.margin);
        auto first = addChild(*m_pRoot, "first", Point{}, Point{10, 12});
        auto second = addChild(*m_pRoot, "second", Point{}, Point{10, 12});
        m_pRoot->m_fnOnAlign = [&] { m_pRoot->arrangeChilds(c.alignment, 2); };
        m_pRoot->setAlign();
        align();
        const Rect box = m_pRoot->getPaneRect();
        const Rect a = first->getPaneRect();
        const Rect b = second->getPaneRect();
        if (c.alignment == eAlignBottomToTop)
        {
            EXPECT_EQ(a.y2, box.y2 - c.margin.bottom);
            EXPECT_EQ(b.y2, a.y1 - 2);
            EXPECT_EQ(first->getSize().x, 200 - c.margin.left - c.margin.right);
        }
        else
        {
            EXPECT_EQ(a.x2, box.x2 - c.margin.right);
            EXPECT_EQ(b.x2, a.x1 - 2);
            EXPECT_EQ(first->getSize().y, 100 - c.margin.top - c.margin.bottom);
        }
        // The callback refers to this case's values, and the children would join the next
        // arrangement, so both are taken away before the next case.
        m_pRoot->m_fnOnAlign = nullptr;
        m_pRoot->eraseChild(first);
        m_pRoot->eraseChild(second);
    }
}

TEST_F(WidgetGeometryTest, ClipRectangles)
{
    auto panel = addChild(*m_pRoot, "panel", Point{150, 50}, Point{100, 100});
    auto inner = addChild(*panel, "inner", Point{10, 10}, Point{20, 20});
    auto zero = addChild(*panel, "zero", Point{0, 0}, Point{0, 20});
    auto overlay = addChild(*panel, "overlay", Point{60, 60}, Point{30, 30});
    overlay->setOverlay(true);
    m_pRoot->setPos(Point{5, 5});
    align();

    EXPECT_EQ(m_pRoot->getPanePos(), (Point{0, 0})) << "a root stays at the pane's origin";
    // The panel reaches to (250, 150), but its clip rectangle ends at the pane's edge, (200, 100).
    EXPECT_EQ(panel->getClipRect(), (Rect{150, 50, 200, 100}));
    EXPECT_EQ(inner->getClipRect(), (Rect{160, 60, 180, 80}));
    EXPECT_TRUE(zero->getClipRect().isEmpty());
    EXPECT_EQ(overlay->getClipRect(), (Rect{210, 110, 240, 140}))
        << "an overlay is not clipped by its parent";

    // A margin and an origin move the children.
    panel->setMargin(Margin{2, 3, 0, 0});
    panel->setOrigin(Point{-1, -1});
    align();
    // The position is the sum of panel, child, margin and origin: 150 + 10 + 2 - 1 = 161 and 50 +
    // 10 + 3 - 1 = 62.
    EXPECT_EQ(inner->getPanePos(), (Point{161, 62}));
}

TEST_F(WidgetGeometryTest, SizeChangeOfANoAlignWidgetInvalidatesItsOldArea)
{
    auto panel = addChild(*m_pRoot, "panel", Point{20, 20}, Point{100, 60});
    auto free = addChild(*panel, "free", Point{5, 6}, Point{30, 30});
    free->setNoAlign(true);
    align();
    // The counter is read after the first pass, so that only alignments caused by the new size can
    // raise it.
    const int panelAligns = panel->m_nAligns;
    free->setSize(Point{10, 10});
    const Region dirty = align();
    EXPECT_EQ(panel->m_nAligns, panelAligns) << "only the widget itself re-aligns";
    // The old 30 x 30 area at (20 + 5, 20 + 6) must lie wholly in the dirty region, or the pixels
    // the smaller widget gave up would stay on screen.
    EXPECT_EQ(dirty.testRect(Rect{25, 26, 55, 56}), Region::s_nInside);
}

TEST_F(WidgetGeometryTest, NonSubmitWidgetUpdatesItsClipAtOnce)
{
    auto child = addChild(*m_pRoot, "child", Point{10, 10}, Point{20, 20});
    // This pass uses up the alignment that addChild() asked for; otherwise the pending bit tested
    // at the end could come from there.
    align();
    child->setSubmitAlign(false);
    child->setPos(Point{30, 40});
    EXPECT_EQ(child->getClipRect(), (Rect{30, 40, 50, 60}));
    EXPECT_FALSE(m_aPane.getRepaintState() & Pane::s_nAlignPending);
}

TEST_F(WidgetGeometryTest, InactiveFocusedWidgetHandsTheFocusToItsParent)
{
    auto panel = addChild(*m_pRoot, "panel", Point{}, Point{50, 50});
    // The parent must be able to take the focus, since it is the one that inherits it here.
    panel->setCanFocus(true);
    auto edit = addChild(*panel, "edit", Point{}, Point{10, 10});
    edit->setCanFocus(true);
    align();
    edit->setFocus();
    ASSERT_TRUE(edit->isFocus());
    edit->setActive(false);
    align();
    EXPECT_TRUE(panel->isFocus());
    EXPECT_FALSE(edit->getFlags() & Widget::eFlagShown);
}

TEST_F(WidgetGeometryTest, DisabledParentDisablesItsChildrenAtTheNextPass)
{
    auto panel = addChild(*m_pRoot, "panel", Point{}, Point{50, 50});
    auto button = addChild(*panel, "button", Point{}, Point{10, 10});
    panel->setEnabled(false);
    align();
    EXPECT_FALSE(button->isEnabled());
    // The button already counts as disabled through its parent, so this call leaves its own flag
    // set. That is why enabling the panel brings the button back without another call on it.
    button->setEnabled(false);
    EXPECT_TRUE(button->getFlags() & Widget::eFlagEnabled) << "already disabled through the parent";
    panel->setEnabled(true);
    align();
    EXPECT_TRUE(button->isEnabled());
}

} // namespace WidgetGeometryTests
