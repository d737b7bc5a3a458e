/*
 * Drives a slider that carries a value label, on a clock moved by hand. A user's move changes the
 * label at once, but the value reaches the callback only on a timer tick at least 200 ms after the
 * last move, so the tests advance the clock and then run the timers. Values set by the program
 * change slider and label without a report. The last test builds its own pane, because the
 * fixture's widget has a callback.
 */
#include "vx/gp/testing/ScopedTestClock.h"
#include "vx/mapwright/SliderWithLabel.h"
#include "vx/twl/Label.h"
#include "vx/twl/Slider.h"
#include "vx/twl/testing/PaneTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace SliderWithLabelTests
{
namespace
{

using namespace std::chrono_literals;
using VX::SliderWithLabel;

/// A slider-with-label of first 0 and 8 positions in a pane, on the test clock; its reports.
class SliderWithLabelTest : public VX::TWL::TEST::PaneTest
{
protected:
    void SetUp() override
    {
        VX::TWL::TEST::PaneTest::SetUp();
        m_pRoot->insertChild(m_pWidget, "Slider");
        update();
    }

    /// The user moves the slider (it notifies as a drag does).
    void move(int position) { m_pWidget->getSlider()->setValue(position, true); }
    /// Time passes, then one tick of the pane's widget timers.
    void tickAfter(std::chrono::milliseconds elapsed)
    {
        m_aClock.advance(elapsed);
        runTimers(1);
    }
    std::string label() const { return m_pWidget->getValueLabel()->getText(); }

    VX::GP::Testing::ScopedTestClock m_aClock;
    std::vector<std::uint32_t> m_vecReports;
    // The callback writes to m_vecReports, so the vector is declared, and thus built, before the
    // widget.
    std::shared_ptr<SliderWithLabel> m_pWidget = std::make_shared<SliderWithLabel>(
        0, 8, [this](std::uint32_t value) { m_vecReports.push_back(value); });
};

TEST_F(SliderWithLabelTest, ALabelBesideAHorizontalSlider)
{
    EXPECT_EQ(m_pWidget->getClass(), "Bar");
    EXPECT_EQ(m_pWidget->getAlignment(), VX::TWL::eAlignLeftToRight);
    ASSERT_EQ(m_pWidget->getChildren().size(), 2u);
    EXPECT_EQ(m_pWidget->getChildren()[0], m_pWidget->getValueLabel());
    EXPECT_EQ(m_pWidget->getChildren()[1], m_pWidget->getSlider());
    for (const auto& child : m_pWidget->getChildren())
        EXPECT_EQ(child->getId().str(), "SliderWithLabel");
    EXPECT_EQ(m_pWidget->getFlex(), 0);
    EXPECT_NE(dynamic_cast<VX::TWL::BrightSlider*>(m_pWidget->getSlider().get()), nullptr);
    EXPECT_TRUE(m_pWidget->getSlider()->isHorizontal());
    EXPECT_EQ(*m_pWidget->getValueLabel()->getAttribute("ShowActive"), "false");

    m_pWidget->setLabelActive(true);
    EXPECT_EQ(*m_pWidget->getValueLabel()->getAttribute("ShowActive"), "true");
    m_pWidget->setLabelActive(false);
    EXPECT_EQ(*m_pWidget->getValueLabel()->getAttribute("ShowActive"), "false");
    m_pWidget->setLabelVisible(false);
    EXPECT_FALSE(m_pWidget->getValueLabel()->isVisible());
    m_pWidget->setLabelVisible(true);
    EXPECT_TRUE(m_pWidget->getValueLabel()->isVisible());
}

TEST_F(SliderWithLabelTest, EightPositionsShowOneToEight)
{
    EXPECT_EQ(label(), "1");
    // The second constructor argument counts positions, so 8 gives a highest value of 7.
    EXPECT_EQ(m_pWidget->getSlider()->getMaxValue(), 7);
    for (int position = 0; position < 8; ++position)
    {
        move(position);
        EXPECT_EQ(label(), std::to_string(position + 1));
    }
    move(8);
    EXPECT_EQ(label(), "8") << "there is no ninth";
    tickAfter(200ms);
    // Nine moves without a tick between them end in one report, and it carries the position 7, not
    // the label's 8.
    EXPECT_EQ(m_vecReports, std::vector<std::uint32_t>{7});
}

TEST_F(SliderWithLabelTest, ADragReportsOnceWhereItRests)
{
    // Move 3 comes at 0 ms and move 1 at 100 ms, so the checks fall at 250, 299 and 300 ms. If the
    // second move did not restart the wait, a report would be due at 200 ms and the check at 250
    // ms would find it.
    move(3);
    tickAfter(100ms);
    move(1);
    tickAfter(150ms);
    EXPECT_TRUE(m_vecReports.empty()) << "150 ms after the last move";
    tickAfter(49ms);
    EXPECT_TRUE(m_vecReports.empty()) << "199 ms after the last move";
    tickAfter(1ms);
    EXPECT_EQ(m_vecReports, std::vector<std::uint32_t>{1});
    tickAfter(500ms);
    runTimers(5);
    EXPECT_EQ(m_vecReports, std::vector<std::uint32_t>{1});
    EXPECT_EQ(m_aPane.getWidgetTimer(m_pWidget.get()), -1) << "idle again";
}

TEST_F(SliderWithLabelTest, ValuesFromElsewhereAreShownNotReported)
{
    m_pWidget->setCurrentValue(4);
    EXPECT_EQ(label(), "5");
    EXPECT_EQ(m_pWidget->getSlider()->getValue(), 4);
    // The slider already stands at 4, so a user's move to 4 leaves nothing new to report.
    move(4);
    tickAfter(300ms);
    runTimers(3);
    EXPECT_TRUE(m_vecReports.empty());

    // The user moves from there: reported as usual.
    move(6);
    tickAfter(200ms);
    EXPECT_EQ(m_vecReports, std::vector<std::uint32_t>{6});
}

TEST(SliderWithLabelMend, WithoutACallbackTheReportIsSkipped)
{
    VX::TWL::TEST::RegionPool pool;
    VX::GP::Testing::ScopedTestClock clock;
    VX::TWL::Pane pane;
    pane.setSize(VX::GP::Point{200, 40});
    auto widget = std::make_shared<SliderWithLabel>(0, 8, SliderWithLabel::tCallback());
    pane.setRoot(widget, "root");
    widget->getSlider()->setValue(5, true);
    clock.advance(200ms);
    EXPECT_NO_THROW(pane.executeTimers());
    // The timer has to be gone after the ticks, or the widget would go on trying a value it cannot
    // deliver.
    pane.executeTimers();
    EXPECT_EQ(pane.getWidgetTimer(widget.get()), -1) << "the value counts as delivered";
    EXPECT_EQ(widget->getValueLabel()->getText(), "6");
}

} // namespace
} // namespace SliderWithLabelTests
