#include "vx/twl/WheelStep.h"

#include "vx/twl/Scrollbar.h"
#include "vx/twl/Slider.h"
#include "vx/twl/testing/PaneTest.h"
#include "vx/uia/EventData.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace WheelStepTests
{

using namespace VX::TWL;
using namespace VX::TWL::TEST;
using VX::GP::Point;
namespace UIA = VX::UIA;

TEST(WheelStep, ANotchMovesTheVisibleLengthToTheTwoThirds)
{
    const struct
    {
        int visible;
        double pixels;
    } cases[] = {
        {-5, 1.0},   {0, 1.0},    {1, 1.0},     {8, 4.0},     {27, 9.0},
        {125, 25.0}, {343, 49.0}, {482, 61.47}, {700, 78.84}, {1000, 100.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(WheelStep::pixelsPerNotch(c.visible), c.pixels, 0.01) << c.visible;
}

TEST(WheelStep, AnEventMovesItsExactNotchesWhereItHasThem)
{
    UIA::MouseWheelEventData notch;
    notch.delta = -2;
    EXPECT_EQ(WheelStep::notchesOf(notch), -2.0) << "whole notches only";
    UIA::MouseWheelEventData smooth;
    smooth.delta = 0;
    smooth.exactDelta = 0.25;
    EXPECT_EQ(WheelStep::notchesOf(smooth), 0.25) << "a touchpad's part of a notch";
}

TEST(WheelAccumulator, PartsAddUpToWholeUnitsTowardsZero)
{
    WheelAccumulator wheel;
    const struct
    {
        double units;
        int whole;
    } steps[] = {
        {0.4, 0},
        {0.4, 0},
        {0.4, 1},   // 1.2: one, 0.2 kept
        {2.9, 3},   // 3.1
        {-0.3, 0},  // -0.2
        {-1.0, -1}, // -1.2
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 0},
        {0.2, 0}, // 0.0: the rest survived the nonsense
    };
    for (const auto& step : steps)
        EXPECT_EQ(wheel.add(step.units), step.whole) << step.units;
    EXPECT_NEAR(wheel.getRest(), 0.0, 1e-9);
}

namespace
{

/// A vertical scroll bar of 1000 pixels showing 343 (a notch: 343^(2/3) = 49 pixels).
class ScrollbarWheelTest : public PaneTest
{
protected:
    ScrollbarWheelTest() : PaneTest(Point{100, 400}) {}

    void SetUp() override
    {
        PaneTest::SetUp();
        m_pRoot->insertChild(m_pBar, "bar").style(false, 1000, 343, nullptr);
        m_pBar->setMinSize(Point{});
        m_pBar->setSize(Point{18, 343});
        m_pBar->connect<Scrollbar::eSignalValue>([this](int value) { m_vecValues.push_back(value); });
        update();
    }

    void wheel(int delta, double exact = 0.0, Widget* over = nullptr)
    {
        UIA::MouseWheelEventData data;
        data.axis = 1;
        data.delta = delta;
        data.exactDelta = exact;
        (over != nullptr ? *over : static_cast<Widget&>(*m_pBar)).onWheel(&data);
    }

    std::shared_ptr<Scrollbar> m_pBar = std::make_shared<Scrollbar>();
    std::vector<int> m_vecValues;
};

} // namespace

TEST_F(ScrollbarWheelTest, NotchesMoveByTheRuleAndSmoothScrollingAddsUp)
{
    // The pane hands widgets positive deltas for down: three notches move 3 x 49 pixels.
    wheel(3);
    EXPECT_EQ(m_pBar->getValue(), 147);
    EXPECT_EQ(m_vecValues, (std::vector<int>{147})) << "notified";
    wheel(-1, -1.0);
    EXPECT_EQ(m_pBar->getValue(), 98);

    // A touchpad's tenths of a notch: 4.9 pixels each, which add up instead of being cut to 4.
    for (int i = 0; i < 10; ++i)
        wheel(0, 0.1);
    EXPECT_EQ(m_pBar->getValue(), 147);

    // A rest is dropped when the value moved otherwise, and at an end.
    wheel(0, 0.5); // 24.5: 24 now, 0.5 kept
    EXPECT_EQ(m_pBar->getValue(), 171);
    m_pBar->setValue(200, false);
    wheel(0, 0.5);
    EXPECT_EQ(m_pBar->getValue(), 224) << "the kept half went with the other move";
    wheel(20);
    EXPECT_EQ(m_pBar->getValue(), m_pBar->getMaxValue());
    wheel(-1);
    EXPECT_EQ(m_pBar->getValue(), m_pBar->getMaxValue() - 49) << "no rest from beyond the end";
}

TEST_F(ScrollbarWheelTest, ABarOfRowsMovesThePixelsOfItsRowsAndNeverLessThanItsStep)
{
    // Rows of 20 pixels, ten of them in view: a notch moves 200^(2/3) = 34.2 pixels, 1.71 rows.
    m_pBar->setRange(100, 10);
    m_pBar->setWheelUnitLength(20);
    EXPECT_NEAR(m_pBar->getWheelStep(), 1.71, 0.01);
    wheel(3);
    EXPECT_EQ(m_pBar->getValue(), 5);
    wheel(3);
    EXPECT_EQ(m_pBar->getValue(), 10) << "5.13 and 5.13 rows";
    // A step larger than the rule's wins: the bar's own arrows never move farther than a notch.
    m_pBar->setStepSize(4);
    EXPECT_EQ(m_pBar->getWheelStep(), 4.0);
}

TEST_F(ScrollbarWheelTest, TheWheelOverTheBarsOwnSliderScrollsByTheRule)
{
    wheel(2, 0.0, m_pBar->getSlider().get());
    EXPECT_EQ(m_pBar->getValue(), 98) << "not the slider's step of 1";
    UIA::MouseWheelEventData sideways;
    sideways.axis = 0;
    sideways.delta = 2;
    m_pBar->getSlider()->onWheel(&sideways);
    EXPECT_EQ(m_pBar->getValue(), 98) << "a vertical bar ignores the sideways wheel";
}

} // namespace WheelStepTests
