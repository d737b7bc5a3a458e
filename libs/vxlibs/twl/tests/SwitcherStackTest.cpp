/*
 * Checks the Switcher, which steps through a range of whole numbers, and the Stack, which shows
 * one child at a time. The Switcher tests send clicks and keys and compare a log of emitted
 * signals, emptied at each check so that only new signals count. In the Stack tests the top index
 * changes at once, while activation and layout are read after an update. One more test checks the
 * class names of the controls.
 */
#include "vx/twl/Label.h"
#include "vx/twl/Stack.h"
#include "vx/twl/Switcher.h"
#include "vx/twl/testing/PaneTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SwitcherStackTests
{

using namespace VX::TWL;
using namespace VX::TWL::TEST;
using VX::GP::Point;
namespace UIA = VX::UIA;

namespace
{

// Press states handed to sendClick: the first for a plain press, the second for the press that
// completes a double click.
constexpr std::uint32_t s_nDown = 1;
constexpr std::uint32_t s_nDouble = 3;

/// A switcher at (10, 10) 40 x 20; its signals write "v<value>", "dc" and "rc" into one log.
class SwitcherTest : public PaneTest
{
protected:
    std::shared_ptr<Switcher> m_pSwitcher = std::make_shared<Switcher>();
    std::vector<std::string> m_vecLog;

    // The base goes first because it provides the root. The signals are connected before any test
    // acts, so even one sent while a test sets its range would be logged.
    void SetUp() override
    {
        PaneTest::SetUp();
        m_pRoot->insertChild(m_pSwitcher, "switcher");
        m_pSwitcher->setPos(Point{10, 10});
        m_pSwitcher->setSize(Point{40, 20});
        m_pSwitcher->connect<0>([this](int v) { m_vecLog.push_back("v" + std::to_string(v)); });
        m_pSwitcher->connect<1>([this](const UIA::MouseEventData*) { m_vecLog.push_back("dc"); });
        m_pSwitcher->connect<2>([this](const UIA::MouseEventData*) { m_vecLog.push_back("rc"); });
        update();
    }

    void click(std::uint32_t code = 1, std::uint32_t pressState = s_nDown)
    {
        // The point lies inside the switcher, which covers 10 to 50 across and 10 to 30 down.
        sendClick(Point{20, 20}, code, pressState);
    }
    std::vector<std::string> take()
    {
        // Swapping with an empty list hands over the log and clears it in one step, so the next
        // check sees only what came after this one.
        std::vector<std::string> log;
        log.swap(m_vecLog);
        return log;
    }
    using tLog = std::vector<std::string>;
};

} // namespace

TEST_F(SwitcherTest, ClicksStepThroughTheRangeAndWrap)
{
    // The range starts at 0 and holds 3 values, so the last is 2 and the third click wraps to 0.
    // Setting it up sends no signal.
    m_pSwitcher->style("mode", 0, 3, nullptr);
    EXPECT_TRUE(take().empty());
    for (int i = 0; i < 4; ++i)
        click();
    EXPECT_EQ(take(), (tLog{"v1", "v2", "v0", "v1"}));
    EXPECT_EQ(m_pSwitcher->getValue(), 1);
}

TEST_F(SwitcherTest, DoubleClickStepsOnceThenSignals)
{
    m_pSwitcher->style("mode", 0, 3, nullptr);
    click();
    // The second press of a double click sends its own signal in place of a step, so the value
    // stays at 1.
    click(1, s_nDouble);
    EXPECT_EQ(take(), (tLog{"v1", "dc"}));
    // Button code 2 does nothing, and code 4 sends the right-click signal. Neither of them steps.
    click(2);
    click(4);
    EXPECT_EQ(take(), (tLog{"rc"}));
}

TEST_F(SwitcherTest, ReturnStepsAndIsTaken)
{
    // The range is 3 and 4, so the value is pulled up to 3, silently because notify is false. Two
    // presses then give 4 and wrap back to 3.
    m_pSwitcher->setRange(3, 2, false);
    EXPECT_EQ(m_pSwitcher->getValue(), 3);
    UIA::KeyDownEventData data;
    data.key = 5 | VX::UIA::s_nKeypadFlag;
    EXPECT_TRUE(m_pSwitcher->onKey(UIA::eEventKeyDown, &data));
    EXPECT_TRUE(m_pSwitcher->onKey(UIA::eEventKeyDown, &data));
    data.key = 'x';
    EXPECT_FALSE(m_pSwitcher->onKey(UIA::eEventKeyDown, &data));
    EXPECT_EQ(take(), (tLog{"v4", "v3"}));
}

TEST_F(SwitcherTest, SpaceStepsOncePerPressAndLeavesShortcuts)
{
    m_pSwitcher->style("mode", 0, 2, nullptr);
    // The rows share one switcher with the values 0 and 1, so their order matters: v0 in the third
    // row relies on the first row having stepped to 1. A held key is taken but does not step.
    // Shift is allowed, while Control, Command and Alt leave the key to others.
    const struct
    {
        std::uint32_t key;
        bool firstPress;
        bool taken;
        tLog expected;
    } cases[] = {
        {0x20, true, true, {"v1"}},
        {0x20, false, true, {}}, // held: no flip back
        {0x20 | UIA::eModShift, true, true, {"v0"}},
        {0x20 | UIA::eModControl, true, false, {}},
        {0x20 | UIA::eModCommand, true, false, {}},
        {0x20 | UIA::eModAlt, true, false, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.key) + (c.firstPress ? "" : " repeat"));
        UIA::KeyDownEventData data;
        data.key = c.key;
        data.firstPress = c.firstPress;
        EXPECT_EQ(m_pSwitcher->onKey(UIA::eEventKeyDown, &data), c.taken);
        EXPECT_EQ(take(), c.expected);
    }
}

TEST_F(SwitcherTest, SingleValueRangeNeverSteps)
{
    // With one value the next step lands on 4 again, and an unchanged value sends no signal.
    m_pSwitcher->setRange(4, 1, false);
    click();
    click();
    EXPECT_EQ(m_pSwitcher->getValue(), 4);
    EXPECT_TRUE(take().empty());
}

TEST_F(SwitcherTest, RangeAndValueSetters)
{
    struct Case
    {
        int start;
        int first;
        int count;
        bool notify;
        int value;
        tLog log;
    };
    // A value outside the new range moves to the nearest end: 7 becomes 1, the last of two values
    // from 0, and -3 becomes 0. A signal needs both notify and a real change, so the third case is
    // silent.
    const Case cases[] = {
        {0, 5, 3, false, 5, {}},
        {7, 0, 2, true, 1, {"v1"}},
        {1, 0, 2, true, 1, {}},
        {-3, 0, 4, true, 0, {"v0"}},
    };
    for (const Case& c : cases)
    {
        // Each case starts from a wide range, so the limits of the case before cannot affect its
        // start value. The log is then emptied to leave only the signals of the call under test.
        m_pSwitcher->setRange(-100, 1000, false);
        m_pSwitcher->setValue(c.start, false);
        take();
        m_pSwitcher->setRange(c.first, c.count, c.notify);
        EXPECT_EQ(m_pSwitcher->getValue(), c.value) << c.start;
        EXPECT_EQ(take(), c.log) << c.start;
    }

    update();
    m_pSwitcher->setValue(3, false);
    EXPECT_TRUE(take().empty());
    EXPECT_NE(m_pSwitcher->getInvalidAspects(), 0u) << "repaints without emitting";
    update();
    m_pSwitcher->resetInvalidRegions();
    // Taken right before the call, so the comparison shows that setting the same value adds no
    // repaint, even with notify on.
    const std::uint32_t before = m_pSwitcher->getInvalidAspects();
    m_pSwitcher->setValue(3, true);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(m_pSwitcher->getInvalidAspects(), before) << "the same value does nothing at all";
    // The last case left the range 0 to 3, so v4 shows that setValue does not limit its argument
    // to the range.
    m_pSwitcher->setValue(4, true);
    EXPECT_EQ(take(), (tLog{"v4"}));
}

TEST(ControlClassTest, EachControlAnswersItsOwnName)
{
    // There is no pane fixture here, so the pool is a local one that outlives all the temporary
    // controls below.
    RegionPool pool;
    EXPECT_EQ(Switcher().getClass(), "Switcher");
    EXPECT_EQ(Label().getClass(), "Label");
    EXPECT_EQ(Stack().getClass(), "Stack");
    // Compares addresses, not text: the name must be the one shared object of the class and not a
    // copy.
    EXPECT_EQ(&Label().getClass(), &Label::getClassStatic());
}

namespace
{

class StackTest : public PaneTest
{
protected:
    std::shared_ptr<Stack> m_pStack = std::make_shared<Stack>();
    std::shared_ptr<TestWidget> m_pA;
    std::shared_ptr<TestWidget> m_pB;
    std::shared_ptr<TestWidget> m_pC;

    // The children get the indices 0, 1 and 2, with the no-align child in the middle so that it
    // would shift the others if it were not counted. The minimum size is zero, as one test shrinks
    // the stack to 16 x 18.
    void SetUp() override
    {
        PaneTest::SetUp();
        m_pRoot->insertChild(m_pStack, "stack").style(nullptr);
        m_pStack->setPos(Point{5, 5});
        m_pStack->setMinSize(Point{});
        m_pStack->setSize(Point{100, 60});
        m_pStack->setMargin(Margin{2, 3, 4, 5});
        m_pA = addChild(*m_pStack, "a", Point{}, Point{10, 10});
        m_pB = addChild(*m_pStack, "b", Point{7, 7}, Point{10, 10});
        m_pC = addChild(*m_pStack, "c", Point{}, Point{10, 10});
        m_pB->setNoAlign(true);
        update();
    }
};

} // namespace

TEST_F(StackTest, NoTopDeactivatesEveryAlignedChild)
{
    EXPECT_EQ(m_pStack->getTopIndex(), -1);
    EXPECT_FALSE(m_pA->isActive());
    EXPECT_TRUE(m_pB->isActive()) << "a no-align child is left alone";
    EXPECT_FALSE(m_pC->isActive());
}

TEST_F(StackTest, TopChildFillsTheStackNoAlignChildKeepsItsIndex)
{
    m_pStack->setTop(m_pC);
    // The no-align child counts, so c has index 2 and not 1.
    EXPECT_EQ(m_pStack->getTopIndex(), 2);
    update();
    EXPECT_FALSE(m_pA->isActive());
    EXPECT_TRUE(m_pB->isActive());
    EXPECT_EQ(m_pB->getPos(), (Point{7, 7}));
    EXPECT_EQ(m_pB->getSize(), (Point{10, 10}));
    EXPECT_TRUE(m_pC->isActive());
    // The position is relative to the area inside the stack's margins, so a child that fills it
    // sits at 0, 0 and measures 94 x 52.
    EXPECT_EQ(m_pC->getPos(), (Point{0, 0}));
    EXPECT_EQ(m_pC->getSize(), (Point{100 - 2 - 4, 60 - 3 - 5}));

    m_pC->setMargin(Margin{});
    m_pStack->setTop(0);
    update();
    EXPECT_TRUE(m_pA->isActive());
    EXPECT_FALSE(m_pC->isActive());
}

TEST_F(StackTest, SetTopOfANonChildIsMinusOne)
{
    // A valid top is set first, so the -1 below is a real reset and not the value the stack
    // started with.
    m_pStack->setTop(1);
    auto stranger = std::make_shared<TestWidget>();
    m_pStack->setTop(stranger);
    EXPECT_EQ(m_pStack->getTopIndex(), -1);
    // An empty pointer is handled like a widget that is not a child.
    m_pStack->setTop(std::shared_ptr<Widget>());
    EXPECT_EQ(m_pStack->getTopIndex(), -1);
}

TEST_F(StackTest, SizeToTop)
{
    m_pStack->setSizeToTop();
    EXPECT_EQ(m_pStack->getSize(), (Point{100, 60})) << "no top: nothing";
    m_pStack->setTop(7);
    m_pStack->setSizeToTop();
    EXPECT_EQ(m_pStack->getSize(), (Point{100, 60})) << "beyond the last child: nothing";
    // A no-align child can give the size too. Its 10 x 10 plus the margins of the stack makes 16 x
    // 18, without an update in between.
    m_pStack->setTop(1);
    m_pStack->setSizeToTop();
    EXPECT_EQ(m_pStack->getSize(), (Point{10 + 2 + 4, 10 + 3 + 5}));
}

} // namespace SwitcherStackTests
