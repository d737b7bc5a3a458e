/*
 * Drives a horizontal scroll bar through its setters, buttons, thumb and wheel, and checks its
 * value, the signals it emits and the layout around it. The value runs from 0 to range minus
 * scope, and the fixture collects each value the bar signals, so a test sees silent changes and
 * needless signals too. The bar sits in a row with a panel after it, whose position tells whether
 * the bar takes up space. Some settings wait for the bar's next refresh, while positions and sizes
 * need `settle`.
 */
#include "vx/twl/Scrollbar.h"
#include "StyleTestSupport.h"
#include "vx/twl/Bar.h"
#include "vx/twl/Button.h"
#include "vx/twl/Grip.h"
#include "vx/twl/Slider.h"
#include "vx/twl/StyleSheet.h"
#include "vx/twl/testing/PaneTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace ScrollbarTests
{

using namespace VX::TWL;
using namespace VX::TWL::TEST;
using VX::GP::Point;

namespace
{

/// A horizontal scroll bar of range 100 and scope 10, 200 x 18, first in a row with a panel after it;
/// the values of its signal 1.
class ScrollbarTest : public PaneTest
{
protected:
    ScrollbarTest() : PaneTest(Point{300, 100}) {}

    void SetUp() override
    {
        PaneTest::SetUp();
        m_pRoot->insertChild(m_pRow, "row").style(eAlignLeftToRight, nullptr);
        m_pRow->setMinSize(Point{});
        m_pRow->setSize(Point{300, 18});
        m_pRow->insertChild(m_pBar, "scroll").style(true, 100, 10, nullptr);
        // Read before the reset below, as `style` has just set the minimum size that the layout
        // test checks.
        m_ptStyledMin = m_pBar->getMinSize();
        m_pBar->setMinSize(Point{});
        m_pBar->setSize(Point{200, 18});
        m_pAfter = addChild(*m_pRow, "after", Point{}, Point{20, 18});
        // Connected after styling, so the list holds only values signalled from here on.
        m_pBar->connect<Scrollbar::eSignalValue>([this](int value) { m_vecValues.push_back(value); });
        settle();
    }

    void settle()
    {
        // A change may need more than one update to pass through nested layouts, so three are run
        // before anything is measured.
        for (int i = 0; i < 3; ++i)
            update();
    }

    Slider& slider() { return *m_pBar->getSlider(); }

    std::shared_ptr<Bar> m_pRow = std::make_shared<Bar>();
    std::shared_ptr<Scrollbar> m_pBar = std::make_shared<Scrollbar>();
    std::shared_ptr<TestWidget> m_pAfter;
    Point m_ptStyledMin;
    std::vector<int> m_vecValues;
};

} // namespace

TEST_F(ScrollbarTest, ChildrenAndLayout)
{
    EXPECT_EQ(m_pBar->getClass(), "Scrollbar");
    ASSERT_EQ(m_pBar->getChildren().size(), 3u);
    EXPECT_EQ(m_pBar->getChildren()[0]->getId().str(), "dec");
    EXPECT_EQ(m_pBar->getChildren()[1]->getId().str(), "value");
    EXPECT_EQ(m_pBar->getChildren()[2]->getId().str(), "inc");
    EXPECT_EQ(slider().getParent(), m_pBar);
    EXPECT_EQ(m_pBar->getSlider()->getThumb()->getParent(), m_pBar->getSlider());
    EXPECT_TRUE(slider().isHorizontal());
    EXPECT_EQ(m_ptStyledMin.x, 18 + 18 + 18) << "both buttons and the thumb's minimum";
    EXPECT_EQ(slider().getSize().x, 200 - 2 * 18) << "the slider takes what the buttons leave";
    // The last value at which the scope still lies inside the range: 100 - 10 = 90.
    EXPECT_EQ(m_pBar->getMaxValue(), 90);
}

TEST_F(ScrollbarTest, ToScopeScrollsAsLittleAsMakesThePositionVisible)
{
    m_pBar->setValue(20, false);
    EXPECT_TRUE(m_vecValues.empty()) << "asked not to emit";
    // At value 20 the positions 20 to 29 are visible. Position 30 is the first one outside, and
    // value 21 shows 21 to 30.
    m_pBar->toScope(20 + 10);
    EXPECT_EQ(m_pBar->getValue(), 21) << "one past the scope scrolls by one";
    // A negative position is ignored and not clamped to 0, which would have scrolled to the start.
    m_pBar->toScope(-1);
    EXPECT_EQ(m_pBar->getValue(), 21);
    m_pBar->toScope(25);
    EXPECT_EQ(m_pBar->getValue(), 21) << "already visible";
    m_pBar->toScope(3);
    EXPECT_EQ(m_pBar->getValue(), 3);
    m_pBar->toScope(5000);
    EXPECT_EQ(m_pBar->getValue(), 90);
    // Only real changes are signalled: neither the ignored position nor the one already visible
    // adds an entry.
    EXPECT_EQ(m_vecValues, (std::vector<int>{21, 3, 90}));
}

TEST_F(ScrollbarTest, ButtonsStepAndRepeat)
{
    m_pBar->setStepSize(5);
    const Point inc = m_pBar->getIncButton()->getPanePos();
    sendButton(Point{inc.x + 5, inc.y + 5}, 1, 1);
    EXPECT_EQ(m_pBar->getValue(), 5);
    runTimers(5);
    EXPECT_EQ(m_pBar->getValue(), 10) << "held: the button repeats";
    // Releases the button before the other one is used, so no further repeat can change the value.
    sendButton(Point{inc.x + 5, inc.y + 5}, 1, 2);
    const Point dec = m_pBar->getDecButton()->getPanePos();
    sendClick(Point{dec.x + 5, dec.y + 5});
    sendClick(Point{dec.x + 5, dec.y + 5});
    sendClick(Point{dec.x + 5, dec.y + 5});
    EXPECT_EQ(m_pBar->getValue(), 0) << "clamped at 0";
    // One entry each for the press, the repeat and two of the three clicks. The third click finds
    // the value at 0 already and signals nothing.
    EXPECT_EQ(m_vecValues, (std::vector<int>{5, 10, 5, 0}));
}

TEST_F(ScrollbarTest, ThumbSignalsAreForwarded)
{
    int pressed = 0;
    int released = 0;
    m_pBar->connect<Scrollbar::eSignalThumbPressed>([&pressed](const VX::UIA::MouseEventData*)
                                                    { ++pressed; });
    m_pBar->connect<Scrollbar::eSignalThumbReleased>([&released](const VX::UIA::MouseEventData*)
                                                     { ++released; });
    const Grip& thumb = *slider().getThumb();
    // A point just inside the thumb, so that the press grabs it and does not hit the bare track.
    const Point p{thumb.getPanePos().x + 2, thumb.getPanePos().y + 2};
    sendButton(p, 1, 1);
    sendMouse(VX::UIA::eEventMouseDrag, Point{p.x + 41, p.y});
    sendButton(Point{p.x + 41, p.y}, 1, 2);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(released, 1);
    // Track 164, thumb 18: 41 pixels of 146 free are 41 * 90 / 146 = 25.
    EXPECT_EQ(m_pBar->getValue(), 25);
    // A single drag event gives a single value; press and release have signals of their own and
    // add none.
    EXPECT_EQ(m_vecValues, (std::vector<int>{25}));
}

TEST_F(ScrollbarTest, NothingToScroll)
{
    // Neither autohide nor dormant: unchanged, with a disabled slider.
    m_pBar->setRange(10, 10);
    settle();
    EXPECT_TRUE(m_pBar->isActive());
    EXPECT_TRUE(m_pBar->getDecButton()->isActive());
    EXPECT_FALSE(slider().isEnabled());
    EXPECT_FALSE(m_pBar->isDormant());

    // Dormant: an empty track, and the dormant rules apply.
    StyleSheet sheet(nullptr);
    ASSERT_TRUE(sheet.createDirect("Scrollbar:dormant { v: 1; }"));
    const Selector& dormant = StyleTestSupport::rulesOf(sheet, "v").front().first;
    // The bar is not dormant yet and the rule still matches: this call does not decide by the
    // state, which is tested separately through `m_aStates`.
    EXPECT_TRUE(dormant.doesWidgetApply(*m_pBar, true));
    m_pBar->setCanDormantState(true);
    EXPECT_TRUE(m_pBar->getDecButton()->isActive()) << "only at the next refresh";
    m_pBar->refresh();
    EXPECT_TRUE(m_pBar->isDormant());
    EXPECT_TRUE(dormant.m_aStates.doesApply(*m_pBar));
    EXPECT_FALSE(m_pBar->getDecButton()->isActive());
    EXPECT_FALSE(slider().isActive());
    // Dormant switches off the buttons and the slider but not the bar itself, so it keeps its
    // place in the row.
    EXPECT_TRUE(m_pBar->isActive());
    // Setting the range refreshes the bar by itself, so the parts are back without a call to
    // `refresh`.
    m_pBar->setRange(50, 10);
    EXPECT_FALSE(m_pBar->isDormant());
    EXPECT_FALSE(dormant.m_aStates.doesApply(*m_pBar));
    EXPECT_TRUE(slider().isActive());
    EXPECT_TRUE(m_pBar->getIncButton()->isActive());

    // Autohide: the bar leaves the row's layout.
    m_pBar->setAutohide(true);
    settle();
    EXPECT_EQ(m_pAfter->getPos().x, 200);
    // A range below the scope leaves nothing to scroll. Dormant is still allowed at this point,
    // but autohide goes further and makes the whole bar inactive, so the panel moves from x = 200
    // to 0.
    m_pBar->setRange(5, 10);
    settle();
    EXPECT_FALSE(m_pBar->isActive());
    EXPECT_EQ(m_pAfter->getPos().x, 0);
    m_pBar->setRange(50, 10);
    settle();
    EXPECT_TRUE(m_pBar->isActive());
    EXPECT_EQ(m_pAfter->getPos().x, 200);
}

TEST_F(ScrollbarTest, HidingTheButtonsWaitsForTheNextRefresh)
{
    m_pBar->setShowIncDecButtons(false);
    // Layout updates alone do not apply the setting, so the buttons are still there afterwards.
    settle();
    EXPECT_TRUE(m_pBar->getDecButton()->isActive());
    // Changing the value refreshes the bar, and this is what takes the buttons away.
    m_pBar->addValue(1);
    EXPECT_FALSE(m_pBar->getDecButton()->isActive());
    EXPECT_FALSE(m_pBar->getIncButton()->isActive());
    settle();
    // 200 pixels instead of 164, as the two buttons of 18 are no longer laid out.
    EXPECT_EQ(slider().getSize().x, 200) << "the slider takes the whole length";
    m_pBar->setShowIncDecButtons(true);
    m_pBar->setRange(60, 10);
    EXPECT_TRUE(m_pBar->getIncButton()->isActive());
}

TEST_F(ScrollbarTest, WheelOfItsOwnAxisOnly)
{
    m_pBar->setStepSize(3);
    // The distance per notch depends on the scope, so the expected value below holds only for a
    // scope of 10.
    ASSERT_EQ(m_pBar->getScope(), 10);
    VX::UIA::MouseWheelEventData wheel;
    wheel.delta = 2;
    // A horizontal bar answers to axis 0, so this event must leave the value alone.
    wheel.axis = 1;
    m_pBar->onWheel(&wheel);
    EXPECT_EQ(m_pBar->getValue(), 0);
    wheel.axis = 0;
    m_pBar->onWheel(&wheel);
    // A scope of 10: a notch moves 10^(2/3) = 4.64, more than the step of 3; two move 9.
    EXPECT_EQ(m_pBar->getValue(), 9);
    wheel.delta = 1000;
    m_pBar->onWheel(&wheel);
    // A thousand notches go far beyond the end, and the value stops at 100 - 10 = 90.
    EXPECT_EQ(m_pBar->getValue(), 90);
}

} // namespace ScrollbarTests
