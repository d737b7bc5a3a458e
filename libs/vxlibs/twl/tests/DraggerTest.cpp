/*
 * Drives a Dragger through a test pane and checks its value, its signals and its cursor grabs. The
 * fixture places the widget, connects its signals and the pane's cursor calls to one log, and so
 * can check the order of events as well as their content. Mouse input goes through the pane as
 * press, drag and release, while keys and the wheel are handed straight to the widget. Tests empty
 * the log with take() between steps, so each comparison covers only what happened since the last
 * one. The last test uses a styled pane instead, because its frame count comes from a style sheet.
 */
#include "vx/twl/Dragger.h"
#include "StyledPaneSupport.h"
#include "vx/twl/testing/PaneTest.h"
#include "vx/uia/backend/Keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace DraggerTests
{

using namespace VX::TWL;
using namespace VX::TWL::TEST;
using VX::GP::Point;
namespace UIA = VX::UIA;
using tKeys = UIA::DETAIL::Keys;
using tLog = std::vector<std::string>;

namespace
{

// The same bit is used in two places: as the modifiers of a mouse event, and or'ed into the key
// code of a key event.
constexpr std::uint32_t s_nShift = UIA::eModShift;

/// A Dragger at (10, 10) 40 x 20 in a pane; its signals write "v<int>/<float>", "start",
/// "released", "dc" and "rc" into one log, the pane's cursor calls "cursor" and "reset".
class ValueDraggerTest : public PaneTest
{
protected:
    // GoogleTest builds a new fixture for each test, so value, range and grab mode start from
    // their defaults every time.
    std::shared_ptr<Dragger> m_pDragger = std::make_shared<Dragger>();
    tLog m_vecLog;

    void SetUp() override
    {
        PaneTest::SetUp();
        m_aPane.setupCursor([this](void*) { m_vecLog.push_back("cursor"); },
                            [this] { m_vecLog.push_back("reset"); });
        m_pRoot->insertChild(m_pDragger, "dragger");
        m_pDragger->setPos(Point{10, 10});
        m_pDragger->setSize(Point{40, 20});
        m_pDragger->connect<0>([this] { m_vecLog.push_back("start"); });
        m_pDragger->connect<1>(
            [this](int v, float f)
            {
                // Even the longest int and float fit: "v-2147483648/" takes 13 characters and the
                // lowest float with two decimals 43, so nothing is cut.
                char text[64];
                std::snprintf(text, sizeof text, "v%d/%.2f", v, f);
                m_vecLog.push_back(text);
            });
        m_pDragger->connect<2>([this](const UIA::MouseEventData*) { m_vecLog.push_back("released"); });
        m_pDragger->connect<3>([this](const UIA::MouseEventData*) { m_vecLog.push_back("dc"); });
        m_pDragger->connect<4>([this](const UIA::MouseEventData*) { m_vecLog.push_back("rc"); });
        update();
    }

    // Hands out the log and leaves it empty by swapping with a fresh one. A test that skips a call
    // sees the older entries in its next comparison.
    tLog take()
    {
        tLog log;
        log.swap(m_vecLog);
        return log;
    }
    // Sends only the movement. Without a press before it there is no anchor to measure the
    // distance from, so callers send the button first.
    void drag(Point p, std::uint32_t modifiers = 0)
    {
        UIA::MouseEventData data;
        data.position = p;
        data.modifiers = modifiers;
        m_aPane.onEvent(UIA::eEventMouseDrag, &data);
    }
    /// Press at y 20, drag to y 20 - pixels (upwards: the value grows), release.
    int dragUp(int pixels, std::uint32_t modifiers = 0)
    {
        // All three events carry the same modifiers: a Shift that changed between press and drag
        // would only re-anchor the drag and leave the value as it was.
        sendButton(Point{20, 20}, 1, 1, modifiers);
        drag(Point{20, 20 - pixels}, modifiers);
        sendButton(Point{20, 20 - pixels}, 1, 2, modifiers);
        return m_pDragger->getValue();
    }
    // Returns whether the Dragger took the key. It bypasses the pane, so the widget needs no
    // focus; modifiers are or'ed into the value.
    bool key(std::uint32_t value)
    {
        UIA::KeyDownEventData data;
        data.key = value;
        return m_pDragger->onKey(UIA::eEventKeyDown, &data);
    }
    void wheel(int delta)
    {
        UIA::MouseWheelEventData data;
        data.delta = delta;
        m_pDragger->onWheel(&data);
    }
};

} // namespace

TEST_F(ValueDraggerTest, AFreshDraggerCoversMidiValuesGrowingUpwards)
{
    EXPECT_EQ(m_pDragger->getClass(), "Dragger");
    EXPECT_EQ(m_pDragger->getValue(), 0);
    EXPECT_EQ(m_pDragger->getMinimum(), 0);
    // A range is a minimum and a count, not a maximum: 128 values from 0 end at 127.
    EXPECT_EQ(m_pDragger->getCount(), 128);
    EXPECT_EQ(m_pDragger->getOrientation(), eAlignBottomToTop);
    EXPECT_FALSE(m_pDragger->isFloatMode());
    EXPECT_EQ(m_pDragger->getValueText(), "0");
}

TEST_F(ValueDraggerTest, SetValueClampsAndEmitsOnlyChanges)
{
    m_pDragger->setValue(200, true);
    EXPECT_EQ(m_pDragger->getValue(), 127);
    EXPECT_EQ(take(), (tLog{"v127/0.00"})) << "the default float range gives 0.0";
    update();
    m_pDragger->resetInvalidRegions();
    // Pending repaints are cleared first, so that a repaint asked for by the repeated value would
    // show up as a difference.
    const std::uint32_t before = m_pDragger->getInvalidAspects();
    m_pDragger->setValue(127, true);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(m_pDragger->getInvalidAspects(), before) << "the same value does nothing at all";
    m_pDragger->setValue(-5, false);
    EXPECT_EQ(m_pDragger->getValue(), 0);
    EXPECT_TRUE(take().empty()) << "not notifying";

    // An invalid-value text: the same value clears it, emits and repaints.
    m_pDragger->setInvalidValue("--");
    update();
    // The value is already 0 after the clamped -5, so it is the invalid text alone that makes this
    // call count as a change.
    m_pDragger->setValue(0, true);
    EXPECT_EQ(m_pDragger->getInvalidValueText(), "");
    EXPECT_EQ(take(), (tLog{"v0/0.00"}));
}

TEST_F(ValueDraggerTest, FloatRangesStepTheIntegerValue)
{
    // The ends are given in reverse and get sorted. The count includes both ends: (1.0 - 0.0) /
    // 0.25 + 1 = 5 steps, numbered 0 to 4.
    m_pDragger->setRangeFloat(1.0f, 0.0f, 0.25f, false);
    EXPECT_FLOAT_EQ(m_pDragger->getFloatMinimum(), 0.0f);
    EXPECT_FLOAT_EQ(m_pDragger->getFloatMaximum(), 1.0f);
    EXPECT_EQ(m_pDragger->getCount(), 5);
    EXPECT_EQ(m_pDragger->getMinimum(), 0);
    EXPECT_TRUE(m_pDragger->isFloatMode());
    m_pDragger->setValue(2, true);
    EXPECT_EQ(m_pDragger->getValueText(), "0.50");
    EXPECT_EQ(take(), (tLog{"v2/0.50"}));
    // A text between two steps is accepted and lands on a step: 0.3 / 0.25 = 1.2 gives step 1,
    // which is 0.25.
    EXPECT_TRUE(m_pDragger->setValueFromText("0.3", true));
    EXPECT_EQ(m_pDragger->getValue(), 1);
    m_pDragger->setValue(99, false);
    EXPECT_EQ(m_pDragger->getValueText(), "1.00") << "the float value stays within the maximum";

    m_pDragger->setRangeFloat(-8192.0f, 8191.0f, 1.0f, false);
    EXPECT_EQ(m_pDragger->getCount(), 16384);
    m_pDragger->valueFormat = "%.0f";
    // In float mode setValue takes the step number, not the float: step 0 is the minimum, -8192.
    m_pDragger->setValue(0, false);
    EXPECT_EQ(m_pDragger->getValueText(), "-8192");

    // A zero step makes no endless range, and a text cannot divide by it into an undefined value.
    m_pDragger->setRangeFloat(0.0f, 1.0f, 0.0f, false);
    // Only the lower bounds are checked here, so the exact count for a zero step is left open.
    EXPECT_GE(m_pDragger->getCount(), 1);
    m_pDragger->setValueFromText("0.5", false);
    EXPECT_GE(m_pDragger->getValue(), 0);

    // Back to integers; an owner's format that does not parse shows the default.
    m_pDragger->setRange(10, 0, false);
    // A count of 0 is raised to 1, which leaves 10 as the only value, and the current value is
    // moved up to it.
    EXPECT_EQ(m_pDragger->getCount(), 1);
    EXPECT_EQ(m_pDragger->getValue(), 10);
    m_pDragger->valueFormat = "%1% %2%";
    EXPECT_EQ(m_pDragger->getValueText(), "10");
    m_pDragger->valueFormat = "%03d dB";
    EXPECT_EQ(m_pDragger->getValueText(), "010 dB");
}

TEST_F(ValueDraggerTest, TypedTextsMustBeOneAsciiNumber)
{
    struct tCase
    {
        const char* text;
        bool accepted;
        int value;
    };
    // Accepted and in range are separate matters: "-3" and "99999999999" are numbers, so they are
    // taken and then clamped to 0 and 127. "1.5" is refused because the range is an integer one.
    const tCase cases[] = {
        {" 12 ", true, 12},  {"12x", false, 50},         {"abc", false, 50},
        {"", false, 50},     {"1 2", false, 50},         {"\xEF\xBC\x91\xEF\xBC\x92", false, 50},
        {"-3", true, 0},     {"99999999999", true, 127}, {"+7", true, 7},
        {"0x10", false, 50}, {"1.5", false, 50},
    };
    for (const tCase& c : cases)
    {
        // Starting from 50, which no accepted case yields, shows that a refused text leaves the
        // value alone.
        m_pDragger->setValue(50, false);
        EXPECT_EQ(m_pDragger->setValueFromText(c.text, false), c.accepted) << c.text;
        EXPECT_EQ(m_pDragger->getValue(), c.value) << c.text;
    }
    m_pDragger->setRangeFloat(0.0f, 10.0f, 0.5f, false);
    for (const char* refused : {"nan", "inf", "1e", "2,5", "0x1p3"})
    {
        m_pDragger->setValue(3, false);
        EXPECT_FALSE(m_pDragger->setValueFromText(refused, false)) << refused;
        EXPECT_EQ(m_pDragger->getValue(), 3) << refused;
    }
    // Blanks around the number are allowed, tabs included; 2.5 / 0.5 gives step 5.
    EXPECT_TRUE(m_pDragger->setValueFromText(" 2.5\t", false));
    EXPECT_EQ(m_pDragger->getValue(), 5);
}

TEST_F(ValueDraggerTest, PixelRangeSetsDragSpeedAndShiftIsFiner)
{
    m_pDragger->setPixelRange(200, 10);
    // The reported figure is the fine one used with Shift: 200 * 10 / 128 = 15.625 pixels. A plain
    // drag needs a tenth of it, 1.5625 pixels a step, so 100 pixels make 64 steps, and with Shift
    // 6.4, cut to 6.
    EXPECT_FLOAT_EQ(m_pDragger->getPixelsPerStep(), 15.625f);
    EXPECT_EQ(dragUp(100), 64);
    m_pDragger->setValue(0, false);
    EXPECT_EQ(dragUp(100, s_nShift), 6);

    // Dragging downwards goes back, limited at the minimum.
    m_pDragger->setValue(10, false);
    // 64 steps down from 10 would be -54, so the value stops at 0.
    EXPECT_EQ(dragUp(-100), 0);
    // A pixel range of 0 would give 0 pixels a step; the lower limit of 0.001 keeps the divisor
    // above zero.
    m_pDragger->setPixelRange(0, 1);
    EXPECT_FLOAT_EQ(m_pDragger->getPixelsPerStep(), 0.001f);
}

TEST_F(ValueDraggerTest, ShiftInMidDragReanchorsWithoutMovingTheValue)
{
    m_pDragger->setPixelRange(200, 10);
    sendButton(Point{20, 20}, 1, 1);
    drag(Point{20, -80});
    EXPECT_EQ(m_pDragger->getValue(), 64);
    // From here distances count from y -90 and value 64. Without the new anchor, the whole 110
    // pixels since the press would be measured at the fine rate and the value would jump back to
    // 7.
    drag(Point{20, -90}, s_nShift);
    EXPECT_EQ(m_pDragger->getValue(), 64) << "the Shift change only re-anchors";
    drag(Point{20, -190}, s_nShift);
    EXPECT_EQ(m_pDragger->getValue(), 70) << "then continues finely from there";
    // Letting go of Shift anchors again, at y -200 and 70. The next 10 pixels at 1.5625 a step are
    // 6.4 steps, hence 76.
    drag(Point{20, -200});
    EXPECT_EQ(m_pDragger->getValue(), 70);
    drag(Point{20, -210});
    EXPECT_EQ(m_pDragger->getValue(), 76);
    sendButton(Point{20, -210}, 1, 2);
}

TEST_F(ValueDraggerTest, DragDirectionsFollowTheOrientation)
{
    struct tCase
    {
        eWidgetAlignment orientation;
        Point to;
        int value;
    };
    // At the default speed one pixel is one step, so 10 pixels along the axis change 50 by 10. The
    // last case moves 20 pixels across the axis, which counts for nothing.
    const tCase cases[] = {
        {eAlignLeftToRight, Point{30, 20}, 60}, {eAlignRightToLeft, Point{10, 20}, 60},
        {eAlignTopToBottom, Point{20, 30}, 60}, {eAlignBottomToTop, Point{20, 10}, 60},
        {eAlignLeftToRight, Point{10, 20}, 40}, {eAlignBottomToTop, Point{40, 20}, 50},
    };
    for (const tCase& c : cases)
    {
        m_pDragger->style("", 0, 128, c.orientation, nullptr, false);
        m_pDragger->setValue(50, false);
        sendButton(Point{20, 20}, 1, 1);
        drag(c.to);
        sendButton(c.to, 1, 2);
        EXPECT_EQ(m_pDragger->getValue(), c.value) << c.orientation << " to " << c.to.x << "," << c.to.y;
    }
}

TEST_F(ValueDraggerTest, APressGrabsTheCursorAndTheReleaseEndsTheDrag)
{
    sendButton(Point{20, 20}, 1, 1);
    EXPECT_TRUE(m_pDragger->isDragging());
    EXPECT_EQ(take(), (tLog{"cursor", "start"}));
    drag(Point{20, 15});
    EXPECT_EQ(take(), (tLog{"v5/0.00"})) << "no second grab";
    sendButton(Point{20, 15}, 1, 2);
    EXPECT_FALSE(m_pDragger->isDragging());
    // The cursor is given back before the release is signalled, so a listener of "released" runs
    // with the grab already over.
    EXPECT_EQ(take(), (tLog{"reset", "released"}));

    // Grabbing on drag only: the press leaves the cursor, the first movement takes it; a release without
    // a drag still reports.
    m_pDragger->grabOnDragOnly = true;
    sendButton(Point{20, 20}, 1, 1);
    EXPECT_FALSE(m_pDragger->isDragging());
    sendButton(Point{20, 20}, 1, 2);
    EXPECT_EQ(take(), (tLog{"released"}));
    sendButton(Point{20, 20}, 1, 1);
    // One pixel up from the 5 left by the first drag gives 6. The movement that starts the grab
    // also counts towards the value.
    drag(Point{20, 19});
    EXPECT_EQ(take(), (tLog{"cursor", "start", "v6/0.00"}));

    // Hiding the Dragger ends the drag.
    m_pDragger->setActive(false);
    // The cursor is given back, but "released" is not signalled, as no button was let go.
    // Listeners that wait for "released" get nothing here.
    update();
    EXPECT_FALSE(m_pDragger->isDragging());
    EXPECT_EQ(take(), (tLog{"reset"}));
}

TEST_F(ValueDraggerTest, ClicksOfOtherKindsSignal)
{
    // With the grab put off until a movement, the presses add no "cursor" or "start" entries to
    // the log.
    m_pDragger->grabOnDragOnly = true;
    sendClick(Point{20, 20}, 1, 3);
    sendClick(Point{20, 20}, 2);
    sendClick(Point{20, 20}, 4);
    EXPECT_EQ(take(), (tLog{"dc", "released", "rc"}));
}

TEST_F(ValueDraggerTest, ArrowKeysOfTheAxisStepShiftByTheFineFactor)
{
    m_pDragger->setPixelRange(100, 10);
    m_pDragger->setValue(50, false);
    EXPECT_TRUE(key(tKeys::eKeyUp));
    // The second argument of setPixelRange, 10, is also the key step with Shift: 50 goes to 51,
    // then down to 41.
    EXPECT_TRUE(key(tKeys::eKeyDown | s_nShift));
    EXPECT_FALSE(key(tKeys::eKeyRight));
    EXPECT_EQ(m_pDragger->getValue(), 41);

    m_pDragger->style("", 0, 128, eAlignRightToLeft, nullptr, false);
    EXPECT_FALSE(key(tKeys::eKeyUp));
    EXPECT_FALSE(key(tKeys::eKeyDown));
    // Right raises the value even when the orientation runs from right to left: 41 + 10 = 51, then
    // Left takes it to 50. The orientation only picks which pair of arrows is taken.
    EXPECT_TRUE(key(tKeys::eKeyRight | s_nShift));
    EXPECT_TRUE(key(tKeys::eKeyLeft));
    EXPECT_EQ(m_pDragger->getValue(), 50);
    UIA::KeyEventData up;
    up.key = tKeys::eKeyRight;
    EXPECT_FALSE(m_pDragger->onKey(UIA::eEventKeyUp, &up));
    EXPECT_EQ(take(), (tLog{"v51/0.00", "v41/0.00", "v51/0.00", "v50/0.00"}));
}

TEST_F(ValueDraggerTest, PageKeysStepTenAndHomeAndEndGoToTheRangesEnds)
{
    // Whatever the axis: Page Up is ten steps up, Page Down ten down, both held in the range.
    const struct
    {
        eWidgetAlignment orientation;
        int minimum;
        int count;
        int start;
        std::uint32_t key;
        int expected;
    } table[] = {
        {eAlignBottomToTop, 0, 128, 50, tKeys::eKeyPageUp, 60},
        {eAlignBottomToTop, 0, 128, 50, tKeys::eKeyPageDown, 40},
        {eAlignBottomToTop, 0, 128, 123, tKeys::eKeyPageUp, 127},
        {eAlignBottomToTop, 0, 128, 4, tKeys::eKeyPageDown, 0},
        {eAlignBottomToTop, 0, 128, 50, tKeys::eKeyHome, 0},
        {eAlignBottomToTop, 0, 128, 50, tKeys::eKeyEnd, 127},
        {eAlignLeftToRight, 1, 16, 5, tKeys::eKeyPageUp, 15},
        {eAlignLeftToRight, 1, 16, 5, tKeys::eKeyHome, 1},
        {eAlignLeftToRight, 1, 16, 5, tKeys::eKeyEnd, 16},
        {eAlignRightToLeft, -8192, 16384, 0, tKeys::eKeyPageDown | s_nShift, -10},
        {eAlignRightToLeft, -8192, 16384, 0, tKeys::eKeyHome, -8192},
        {eAlignRightToLeft, -8192, 16384, 0, tKeys::eKeyEnd, 8191},
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE(std::to_string(row.minimum) + "+" + std::to_string(row.count) + " from " +
                     std::to_string(row.start) + " key " + std::to_string(row.key));
        // The range has to be set before the start value, which would otherwise be clamped to the
        // range of the previous row.
        m_pDragger->style("", row.minimum, row.count, row.orientation, nullptr, false);
        m_pDragger->setValue(row.start, false);
        take();
        EXPECT_TRUE(key(row.key));
        EXPECT_EQ(m_pDragger->getValue(), row.expected);
        EXPECT_EQ(take().size(), 1u) << "the change is signalled";
    }

    // At the end already: taken, nothing changes, nothing is signalled.
    m_pDragger->style("", 0, 128, eAlignBottomToTop, nullptr, false);
    m_pDragger->setValue(127, false);
    take();
    // The key is still reported as taken, so it is not passed on just because the value cannot
    // move.
    EXPECT_TRUE(key(tKeys::eKeyEnd));
    EXPECT_TRUE(key(tKeys::eKeyPageUp));
    EXPECT_EQ(m_pDragger->getValue(), 127);
    EXPECT_TRUE(take().empty());
    UIA::KeyEventData up;
    up.key = tKeys::eKeyHome;
    EXPECT_FALSE(m_pDragger->onKey(UIA::eEventKeyUp, &up)) << "only presses";
}

TEST_F(ValueDraggerTest, TheWheelDeltaDependsOnTheOrientation)
{
    struct tCase
    {
        eWidgetAlignment orientation;
        int value;
    };
    // A positive delta of 3 raises the value for two orientations and lowers it for the other two,
    // so 50 becomes 53 or 47.
    for (const tCase& c : {tCase{eAlignTopToBottom, 53}, tCase{eAlignRightToLeft, 53},
                           tCase{eAlignLeftToRight, 47}, tCase{eAlignBottomToTop, 47}})
    {
        m_pDragger->style("", 0, 128, c.orientation, nullptr, false);
        m_pDragger->setValue(50, false);
        wheel(3);
        EXPECT_EQ(m_pDragger->getValue(), c.value) << c.orientation;
    }
}

namespace
{

using DraggerStyles = StyleTestSupport::StyledPane;

} // namespace

TEST_F(DraggerStyles, AnimationFramesSpreadOverTheRange)
{
    useSheet("Dragger { animations_for_range: 5; }\n");
    auto dragger = std::make_shared<Dragger>();
    m_pRoot->insertChild(dragger, "d").style("", 0, 128, eAlignBottomToTop, nullptr, false);
    paint();
    EXPECT_EQ(dragger->getAnimationsForRange(), 5);
    dragger->setValue(127, false);
    // Starting at 1 shows that the offset is added to the frame passed in: 1 + 4 = 5. With 5
    // frames the offsets run from 0 to 4.
    int frame = 1;
    dragger->recalcAnimationIndex(frame);
    EXPECT_EQ(frame, 5) << "the last value advances by 4";
    // 64 lies just past the middle of 0 to 127, which gives offset 2 of 4.
    dragger->setValue(64, false);
    frame = 0;
    dragger->recalcAnimationIndex(frame);
    EXPECT_EQ(frame, 2);
    dragger->setRange(0, 1, false);
    frame = 0;
    dragger->recalcAnimationIndex(frame);
    EXPECT_EQ(frame, 0) << "one value adds nothing";
}

} // namespace DraggerTests
