/*
 * Drives the slider, single-number and range edits through their inner widgets and checks what
 * they then show and emit. A value set by program without notification changes the display alone,
 * while a change at the slider or dragger passes the edit's rules and leaves by its signal. On a
 * refusal the previous value returns to the dragger; the range edit emits that value again, the
 * single edit stays silent. The fixture records the window's dragging flag through an installed
 * hook, so a test can compare its changes with the mouse events of a drag.
 */
#include "vx/mapwright/NumberValueEdits.h"
#include "vx/mapwright/ValueDragging.h"
#include "vx/twl/Dragger.h"
#include "vx/twl/DraggerableValueEdit.h"
#include "vx/twl/Label.h"
#include "vx/twl/Slider.h"
#include "vx/twl/testing/PaneTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace NumberValueEditTests
{
namespace
{

using VX::Multiple;
using VX::GP::Point;
using VX::TWL::Dragger;

// Wraps a plain number in the single-value state; the several-values state is built by hand where
// a test needs it.
Multiple<int> one(int value)
{
    return Multiple<int>(value, Multiple<int>::eStateOne);
}

/// A pane for number edits; the window's dragging flag as the edits set it, in order.
class NumberEditTest : public VX::TWL::TEST::PaneTest
{
protected:
    NumberEditTest() : PaneTest(Point{300, 200}) {}

    void SetUp() override
    {
        PaneTest::SetUp();
        VX::ValueDragging::install([this](bool active) { m_vecDragging.push_back(active); }, {});
    }
    // The installed hook captures the fixture's pointer, so it has to be replaced before the
    // fixture is destroyed.
    void TearDown() override { VX::ValueDragging::install({}, {}); }

    /// The user drags the number vertically by `pixels` (up is positive) and releases the mouse.
    void drag(Dragger& dragger, int pixels)
    {
        // Placed by hand so that the press at (10, 10) falls inside the dragger.
        dragger.setPos(Point{0, 0});
        dragger.setSize(Point{40, 20});
        update();
        VX::UIA::MouseEventData data;
        data.position = Point{10, 10};
        dragger.onMouse(VX::TWL::Widget::eMousePressed + 1, &data);
        // y grows downwards, so an upward drag subtracts: 20 pixels end at y = -10, and -400
        // pixels end at y = 410.
        data.position = Point{10, 10 - pixels};
        dragger.onMouse(VX::TWL::Widget::eMouseDragged + 1, &data);
        // Copied between the move and the release, so it lacks what the release adds. The
        // recording is not cleared between drags: a second drag's entries follow the first's.
        m_vecDraggingDuringDrag = m_vecDragging;
        dragger.onMouse(VX::TWL::Widget::eMouseReleased + 1, &data);
    }

    std::vector<bool> m_vecDragging;
    std::vector<bool> m_vecDraggingDuringDrag;
};

} // namespace

TEST_F(NumberEditTest, AReversedSliderCountsDownFromItsMaximum)
{
    // Reversed means value = 127 - position: position 127 emits 0, position 0 emits 127, and the
    // value 100 is shown at position 27.
    auto edit = std::make_shared<VX::SliderEdit>("Level", 127, VX::SliderEdit::eReversed);
    m_pRoot->insertChild(edit, "Slider");
    std::vector<unsigned> emitted;
    edit->valueChanged.connect([&emitted](unsigned v) { emitted.push_back(v); });
    edit->getSlider()->setValue(127, true);
    edit->getSlider()->setValue(0, true);
    EXPECT_EQ(emitted, (std::vector<unsigned>{0, 127}));
    edit->setValue(Multiple<unsigned>(100, Multiple<unsigned>::eStateOne));
    EXPECT_EQ(edit->getSlider()->getValue(), 27);
    EXPECT_EQ(emitted.size(), 2u) << "showing a value emits nothing";
    EXPECT_EQ(edit->getSlider()->getMaxValue(), 127);
    EXPECT_EQ(edit->getSlider()->getStyle().str(), "RightColumn");
    EXPECT_TRUE(m_vecDragging.empty()) << "a slider does not mark the window";
}

TEST_F(NumberEditTest, RangesAndTheirBigValuesAttribute)
{
    struct tCase
    {
        int m_nFirst;
        int m_nCount;
        // The two ends at which out-of-range values must stop. The upper one is first + count - 1:
        // 30 + 3571 - 1 = 3600.
        int m_nBelow, m_nAbove;
        const char* m_szBig;
    };
    // The last two rows pin the switch to big values: counting from 0, 999 values are not big and
    // 1000 are.
    for (const tCase& c : {tCase{1, 16, 1, 16, "false"}, tCase{30, 3571, 30, 3600, "true"},
                           tCase{0, 999, 0, 998, "false"}, tCase{0, 1000, 0, 999, "true"}})
    {
        VX::OneValueEdit edit("Range");
        edit.setRange(c.m_nFirst, c.m_nCount, false);
        const Dragger& dragger = *edit.getEdit()->getDragger();
        // -100 lies below and 100000 above the range in each row, so both calls have to be
        // clamped.
        edit.setValue(one(-100), false);
        EXPECT_EQ(dragger.getValue(), c.m_nBelow) << c.m_nCount;
        edit.setValue(one(100000), false);
        EXPECT_EQ(dragger.getValue(), c.m_nAbove) << c.m_nCount;
        EXPECT_EQ(*edit.getEdit()->getAttribute("hasBigValues"), c.m_szBig) << c.m_nCount;
    }
}

TEST_F(NumberEditTest, AOneValueEditStartsAtZeroTo127AndShowsSeveralValues)
{
    auto edit = std::make_shared<VX::OneValueEdit>("Number", "ms", true);
    m_pRoot->insertChild(edit, "Edit");
    std::vector<int> emitted;
    edit->valueChanged.connect([&emitted](int v) { emitted.push_back(v); });
    const Dragger& dragger = *edit->getEdit()->getDragger();
    // No range was set here, so this is what the constructor leaves: 128 values from 0, the last
    // being 127.
    EXPECT_EQ(dragger.getMinimum(), 0);
    EXPECT_EQ(dragger.getCount(), 128);
    EXPECT_TRUE(edit->getEdit()->isMidiNoteMode());
    EXPECT_EQ(static_cast<const VX::TWL::Label&>(*edit->getChildren()[2]).getText(), "ms");
    // The state decides the display, not the 40 that comes with it; the single value set
    // afterwards must clear the dots again.
    edit->setValue(Multiple<int>(40, Multiple<int>::eStateSeveral), false);
    EXPECT_EQ(dragger.getInvalidValueText(), "...");
    EXPECT_TRUE(emitted.empty());
    edit->setValue(one(41), true);
    EXPECT_EQ(dragger.getInvalidValueText(), "");
    EXPECT_EQ(emitted, std::vector<int>{41}) << "a notifying setter reports like the user";
}

TEST_F(NumberEditTest, ADragMarksTheWindowUntilTheReleaseAndZeroIsRefusedSilently)
{
    auto edit = std::make_shared<VX::OneValueEdit>("Steps");
    m_pRoot->insertChild(edit, "Edit");
    edit->m_zeroAllowed = false;
    std::vector<int> emitted;
    edit->valueChanged.connect([&emitted](int v) { emitted.push_back(v); });
    Dragger& dragger = *edit->getEdit()->getDragger();

    // 200 / 128 is 1.5625 pixels a step, so 20 pixels make 12.8 steps. The test asks only for a
    // value above 0 and so does not depend on the rounding.
    drag(dragger, 20); // 0 + 20 / (200 / 128) steps
    ASSERT_EQ(emitted.size(), 1u);
    EXPECT_GT(emitted[0], 0);
    EXPECT_EQ(m_vecDraggingDuringDrag, std::vector<bool>{true});
    EXPECT_EQ(m_vecDragging, (std::vector<bool>{true, false}));
    // The last value follows the accepted drag; it is what the refused 0 below falls back to.
    EXPECT_EQ(edit->m_lastValue, emitted[0]);

    // 400 pixels down are 256 steps, more than the whole range, so the dragger reaches 0 from
    // wherever it stands. The flag still goes on and off, though the value is refused.
    drag(dragger, -400);
    EXPECT_EQ(emitted.size(), 1u) << "0 is refused without a signal";
    EXPECT_EQ(dragger.getValue(), emitted[0]) << "the last value is back";
    EXPECT_EQ(m_vecDragging, (std::vector<bool>{true, false, true, false}));

    edit->m_zeroAllowed = true;
    // The same drag as before, so the changed flag alone accounts for the 0 now passing.
    drag(dragger, -400);
    EXPECT_EQ(emitted.back(), 0);
    EXPECT_EQ(dragger.getValue(), 0);
}

TEST_F(NumberEditTest, ARangeEditRefusingEqualValuesEmitsThePreviousMinimumAgain)
{
    auto edit = std::make_shared<VX::RangeEdit>("Range", "CCW", "CW", "", VX::RangeEdit::eMinDiffersFromMax);
    m_pRoot->insertChild(edit, "Range");
    std::vector<int> minima;
    std::vector<int> maxima;
    edit->minValueChanged.connect([&minima](int v) { minima.push_back(v); });
    edit->maxValueChanged.connect([&maxima](int v) { maxima.push_back(v); });
    // Emits nothing, yet sets the accepted pair that later changes are checked against and fall
    // back to.
    edit->setValues(one(10), one(100), false);
    EXPECT_EQ(edit->getAcceptedMinimum(), 10);
    EXPECT_EQ(edit->getAcceptedMaximum(), 100);

    edit->getMinEdit()->getDragger()->setValue(100, true);
    EXPECT_EQ(minima, std::vector<int>{10}) << "refused, the previous minimum comes back and is emitted";
    EXPECT_EQ(edit->getMinEdit()->getDragger()->getValue(), 10);
    // 101 lies above the maximum of 100 and still passes, which makes it the accepted minimum; the
    // maximum set to 101 next is therefore the equal one and is refused.
    edit->getMinEdit()->getDragger()->setValue(101, true);
    EXPECT_EQ(minima, (std::vector<int>{10, 101})) << "only equality is refused";
    edit->getMaxEdit()->getDragger()->setValue(101, true);
    EXPECT_EQ(maxima, std::vector<int>{100});
    EXPECT_EQ(edit->getMaxEdit()->getDragger()->getValue(), 100);

    // The rows and their pictures.
    ASSERT_EQ(edit->getChildren().size(), 2u);
    const auto& first = *edit->getChildren()[0];
    const auto& second = *edit->getChildren()[1];
    EXPECT_EQ(first.getId().str(), "FirstRow");
    EXPECT_EQ(second.getId().str(), "SecondRow");
    EXPECT_EQ(*first.getChildren()[1]->getAttribute("hasImage"), "CCW");
    EXPECT_EQ(*second.getChildren()[1]->getAttribute("hasImage"), "CW");
    EXPECT_EQ(static_cast<const VX::TWL::Label&>(*first.getChildren()[0]).getText(), "Range");
}

TEST_F(NumberEditTest, RangeOptionsDecideWhatPasses)
{
    struct tCase
    {
        VX::RangeEdit::eValidationOption m_eOption;
        int m_nMin; ///< tried as the minimum against a maximum of 50
        bool m_bAccepted;
    };
    using R = VX::RangeEdit;
    for (const tCase& c :
         {tCase{R::eNoRule, 80, true}, tCase{R::eNoRule, 50, true}, tCase{R::eMinNotAboveMax, 80, false},
          tCase{R::eMinNotAboveMax, 50, true}, tCase{R::eMinDiffersFromMax, 50, false},
          tCase{R::eMinDiffersFromMax, 80, true}, tCase{R::eValidationOption(3), 50, false}})
    {
        VX::RangeEdit edit("Range", "Min", "Max", "", c.m_eOption);
        // A fresh edit for each row, so no accepted value carries over from the row before.
        edit.setValues(one(20), one(50), false);
        std::vector<int> minima;
        edit.minValueChanged.connect([&minima](int v) { minima.push_back(v); });
        edit.getMinEdit()->getDragger()->setValue(c.m_nMin, true);
        // One signal comes either way: the tried value, or 20 again after a refusal. The tried
        // values 50 and 80 both differ from 20, so the two outcomes cannot be confused.
        EXPECT_EQ(minima, std::vector<int>{c.m_bAccepted ? c.m_nMin : 20}) << c.m_eOption << " " << c.m_nMin;
        EXPECT_EQ(edit.getAcceptedMinimum(), c.m_bAccepted ? c.m_nMin : 20);
        // Unlike "CCW" and "CW" above, the name "Min" leaves the image attribute unset.
        EXPECT_EQ(edit.getChildren()[0]->getChildren()[1]->getAttribute("hasImage"), nullptr);
    }
}

} // namespace NumberValueEditTests
