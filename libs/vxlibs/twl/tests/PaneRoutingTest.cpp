/*
 * Sends mouse, wheel, key and window events to a pane and checks which widget gets them, in what
 * order and at which local point. A press captures the widget under the pointer, and drags and
 * releases then go to it wherever the pointer is. The pane tracks the pressed, hover, entered,
 * focus and input widgets separately, and the tests follow how these change when the window loses
 * the keys or a widget is removed. The test widgets record event ids in m_vecMouse, so an expected
 * list fixes both the events and their order.
 */
#include "vx/twl/testing/PaneTest.h"

#include <gtest/gtest.h>

namespace PaneRoutingTests
{

using namespace VX::TWL;
using namespace VX::TWL::TEST;
using VX::GP::Point;
using VX::GP::Region;
namespace UIA = VX::UIA;

namespace
{

// The first three are the action and the last two the button; sendButton takes the button before
// the action.
constexpr std::uint32_t s_nDown = 1;
constexpr std::uint32_t s_nUp = 2;
constexpr std::uint32_t s_nDouble = 3;
constexpr std::uint32_t s_nLeft = 1;
constexpr std::uint32_t s_nRight = 2;

class PaneRoutingTest : public PaneTest
{
protected:
    std::shared_ptr<TestWidget> m_pA;
    std::shared_ptr<TestWidget> m_pB;

    void SetUp() override
    {
        PaneTest::SetUp();
        // "a" covers x 10 to 49 and "b" x 100 to 139, both y 10 to 49. So (20, 20) hits "a", (110,
        // 20) hits "b", and points such as (199, 99) hit the root alone.
        m_pA = addChild(*m_pRoot, "a", Point{10, 10}, Point{40, 40});
        m_pB = addChild(*m_pRoot, "b", Point{100, 10}, Point{40, 40});
        align();
    }

    // Lays the tree out after a change, before events are sent; the region to repaint is not
    // needed here.
    void align() { update(); }

    void wheel(Point p, int delta)
    {
        UIA::MouseWheelEventData data;
        data.position = p;
        data.delta = delta;
        data.axis = 1;
        m_aPane.onEvent(UIA::eEventMouseWheel, &data);
    }
};

} // namespace

TEST_F(PaneRoutingTest, PressAndReleaseOnOneWidgetClicks)
{
    sendButton(Point{20, 20}, s_nLeft, s_nDown);
    EXPECT_EQ(m_aPane.getPressedWidget(), m_pA.get());
    EXPECT_TRUE(m_pA->isDown());
    sendButton(Point{25, 30}, s_nLeft, s_nUp);
    // Left press, release and click, in that order; the release over another widget below lacks
    // the third.
    EXPECT_EQ(m_pA->m_vecMouse, (std::vector<unsigned>{100002, 100008, 100014}));
    EXPECT_EQ(m_pA->m_vecMousePoints[0], (Point{10, 10})) << "local to the widget";
    EXPECT_EQ(m_pA->m_vecMousePoints[1], (Point{15, 20}));
    EXPECT_EQ(m_aPane.getPressedWidget(), nullptr);

    // Released over another widget: only the release, local to the pressed widget.
    m_pA->m_vecMouse.clear();
    sendButton(Point{20, 20}, s_nLeft, s_nDown);
    sendButton(Point{110, 20}, s_nLeft, s_nUp);
    EXPECT_EQ(m_pA->m_vecMouse, (std::vector<unsigned>{100002, 100008}));
    // (110, 20) less the widget's position (10, 10). A captured widget can thus be given points
    // outside its own area.
    EXPECT_EQ(m_pA->m_vecMousePoints.back(), (Point{100, 10}));
    EXPECT_TRUE(m_pB->m_vecMouse.empty());
}

TEST_F(PaneRoutingTest, DoubleClickSequence)
{
    sendButton(Point{20, 20}, s_nLeft, s_nDown);
    sendButton(Point{20, 20}, s_nLeft, s_nUp);
    // The second press of a double click arrives as this action in place of a plain press. The
    // widget gets its press, then 100020, and the release that follows adds no second click.
    sendButton(Point{20, 20}, s_nLeft, s_nDouble);
    sendButton(Point{20, 20}, s_nLeft, s_nUp);
    EXPECT_EQ(m_pA->m_vecMouse, (std::vector<unsigned>{100002, 100008, 100014, 100002, 100020, 100008}));
    m_pA->m_vecMouse.clear();
    sendButton(Point{20, 20}, s_nLeft, s_nDown);
    sendButton(Point{20, 20}, s_nLeft, s_nUp);
    EXPECT_EQ(m_pA->m_vecMouse, (std::vector<unsigned>{100002, 100008, 100014}))
        << "a later click clicks again";
}

TEST_F(PaneRoutingTest, ReleasingOneButtonReleasesAllHeld)
{
    sendButton(Point{20, 20}, s_nLeft, s_nDown);
    // The pointer is over "b", but "a" holds the capture and gets the right press as well.
    sendButton(Point{110, 20}, s_nRight, s_nDown);
    sendButton(Point{110, 20}, s_nRight, s_nUp);
    // Left and right press, then left and right release, though only the right button was let go.
    // No click follows.
    EXPECT_EQ(m_pA->m_vecMouse, (std::vector<unsigned>{100002, 100003, 100008, 100009}));
    EXPECT_TRUE(m_pB->m_vecMouse.empty());
    EXPECT_EQ(m_aPane.getPressedWidget(), nullptr);
    EXPECT_FALSE(m_aPane.isButtonHeld(s_nLeft));
}

TEST_F(PaneRoutingTest, PressOnADisabledWidgetCapturesNothing)
{
    // A container that lets the pointer through to its children, as panels do.
    m_pRoot->setHitTestFunction([](const Point&) { return false; });
    m_pB->setCanFocus(true);
    // Gives the focus to "b" beforehand, so the test can see that a press on the disabled widget
    // does not take it away.
    m_pB->setFocus();
    m_pA->setEnabled(false);
    align();
    sendButton(Point{20, 20}, s_nLeft, s_nDown);
    EXPECT_EQ(m_aPane.getPressedWidget(), nullptr);
    EXPECT_FALSE(m_aPane.isButtonHeld(s_nLeft));
    EXPECT_EQ(m_aPane.getFocusWidget(), m_pB.get());
    // With no capture in place the drag has no receiver, neither the disabled widget nor the root
    // behind it.
    sendMouse(UIA::eEventMouseDrag, Point{22, 22});
    EXPECT_TRUE(m_pA->m_vecMouse.empty());
    EXPECT_TRUE(m_pRoot->m_vecMouse.empty());
}

TEST_F(PaneRoutingTest, WheelGoesToTheWidgetUnderThePointer)
{
    m_pA->m_bTakeWheel = true;
    m_pRoot->m_bTakeWheel = true;
    auto leaf = addChild(*m_pA, "leaf", Point{0, 0}, Point{10, 10});
    align();
    wheel(Point{30, 30}, 3);
    // The widget is given the delta with its sign reversed: 3 arrives as -3.
    EXPECT_EQ(m_pA->m_vecWheel, (std::vector<int>{-3}));
    // The leaf covers (10, 10) to (19, 19), so this point hits it. It does not take the wheel, and
    // its parent "a" gets it.
    wheel(Point{12, 12}, -2);
    EXPECT_EQ(m_pA->m_vecWheel, (std::vector<int>{-3, 2})) << "a leaf's default bubbles up";
    wheel(Point{199, 99}, 1);
    EXPECT_EQ(m_pRoot->m_vecWheel, (std::vector<int>{-1}));

    sendButton(Point{20, 20}, s_nLeft, s_nDown);
    wheel(Point{30, 30}, 3);
    EXPECT_EQ(m_pA->m_vecWheel.size(), 2u) << "never during a capture";
}

TEST_F(PaneRoutingTest, HoverEnterAndLeave)
{
    m_pA->setCanOver(true);
    sendMouse(UIA::eEventMouseMove, Point{20, 20});
    EXPECT_TRUE(m_pA->isOver());
    // Enter, then the move itself. 1005 below is the leave, sent to "a" before "b" is entered.
    EXPECT_EQ(m_pA->m_vecMouse, (std::vector<unsigned>{1004, 1002}));
    sendMouse(UIA::eEventMouseMove, Point{110, 20});
    EXPECT_EQ(m_pA->m_vecMouse, (std::vector<unsigned>{1004, 1002, 1005}));
    // "b" did not call setCanOver and still gets enter and move, so these events do not depend on
    // that setting.
    EXPECT_EQ(m_pB->m_vecMouse, (std::vector<unsigned>{1004, 1002}));
    sendMouse(UIA::eEventMouseLeave, Point{110, 20});
    EXPECT_EQ(m_pB->m_vecMouse.back(), 1005u);
    EXPECT_EQ(m_aPane.getHoverWidget(), nullptr);

    // While a widget holds the capture the hover stays, and it is told when the pointer is not over it.
    sendButton(Point{20, 20}, s_nLeft, s_nDown);
    m_pA->m_vecMouse.clear();
    // Settles what the press marked for repainting, so that the aspects checked below come from
    // the drag.
    align();
    sendMouse(UIA::eEventMouseDrag, Point{110, 20});
    EXPECT_EQ(m_aPane.getHoverWidget(), m_pA.get());
    EXPECT_NE(m_pA->getInvalidAspects(), 0u);
    // The drag is the only event: no leave for "a" and no enter for "b" while the capture lasts.
    EXPECT_EQ(m_pA->m_vecMouse, (std::vector<unsigned>{100026}));
    EXPECT_EQ(m_pA->m_vecMousePoints.back(), (Point{100, 10}));
}

TEST_F(PaneRoutingTest, WindowLosingKeyOrFocusDropsHoverCaptureAndFocus)
{
    m_pA->setCanOver(true);
    m_pA->setCanFocus(true);
    sendMouse(UIA::eEventMouseMove, Point{20, 20});
    sendButton(Point{20, 20}, s_nLeft, s_nDown);
    // The press moved the focus here because the widget can take it.
    ASSERT_EQ(m_aPane.getFocusWidget(), m_pA.get());
    UIA::EventData none;
    // Deactivation ends the hover and the capture but keeps the focus; the focus goes with the
    // separate lost-focus event below.
    EXPECT_TRUE(m_aPane.onEvent(UIA::eEventWndDeactivated, &none));
    EXPECT_EQ(m_aPane.getHoverWidget(), nullptr);
    EXPECT_EQ(m_aPane.getPressedWidget(), nullptr);
    EXPECT_EQ(m_aPane.getFocusWidget(), m_pA.get());
    EXPECT_TRUE(m_aPane.onEvent(UIA::eEventWndLostFocus, &none));
    EXPECT_EQ(m_aPane.getFocusWidget(), nullptr);
    // Unlike the two events above, this one is reported as not handled.
    EXPECT_FALSE(m_aPane.onEvent(UIA::eEventWndBecameKey, &none));
}

TEST_F(PaneRoutingTest, DestroyingWidgetsMidInteractionLeavesNothingDangling)
{
    auto panel = addChild(*m_pRoot, "panel", Point{0, 60}, Point{200, 40});
    panel->setCanFocus(true);
    auto edit = addChild(*panel, "edit", Point{10, 0}, Point{40, 40});
    edit->setCanFocus(true);
    edit->setCanInput(true);
    edit->setCanOver(true);
    edit->setTimer(3);
    align();
    // The panel starts at (0, 60) and the edit at (10, 0) inside it, so (20, 70) is over the edit.
    // The move and the press make it the hover, entered, pressed, focus and input widget together.
    sendMouse(UIA::eEventMouseMove, Point{20, 70});
    sendButton(Point{20, 70}, s_nLeft, s_nDown);
    ASSERT_EQ(m_aPane.getPressedWidget(), edit.get());
    ASSERT_EQ(m_aPane.getFocusWidget(), edit.get());
    ASSERT_EQ(m_aPane.getInputWidget(), edit.get());
    ASSERT_EQ(m_aPane.getHoverWidget(), edit.get());
    ASSERT_EQ(m_aPane.getEnteredWidget(), edit.get());

    // The widget removes itself while it handles a drag.
    TestWidget* raw = edit.get();
    // Captures the raw pointer: a shared one stored in the widget's own callback would keep the
    // widget alive.
    edit->m_fnOnMouse = [&panel, raw](unsigned id)
    {
        if (id == 100026)
            panel->eraseChild(*raw);
    };
    // Gives up the test's own reference, so that eraseChild, called from inside the widget's
    // handler, can release the last one outside the pane.
    edit.reset();
    sendMouse(UIA::eEventMouseDrag, Point{25, 75});
    EXPECT_EQ(m_aPane.getPressedWidget(), nullptr);
    EXPECT_EQ(m_aPane.getHoverWidget(), nullptr);
    EXPECT_EQ(m_aPane.getEnteredWidget(), nullptr);
    EXPECT_EQ(m_aPane.getInputWidget(), nullptr);
    EXPECT_EQ(m_aPane.getFocusWidget(), panel.get()) << "the nearest focusable ancestor";
    EXPECT_EQ(m_aPane.getPreviousFocusWidget(), nullptr);
    // The address serves as a key here, as the widget may be gone. The entry reads 0 after the
    // removal and -1 once executeTimers has run, so it is first cleared and dropped later.
    EXPECT_EQ(m_aPane.getWidgetTimer(raw), 0);

    // Everything after it runs on what is left (AddressSanitizer watches).
    sendButton(Point{25, 75}, s_nLeft, s_nUp);
    sendMouse(UIA::eEventMouseMove, Point{30, 70});
    m_aPane.executeTimers();
    m_aPane.resetInput();
    EXPECT_EQ(m_aPane.getWidgetTimer(raw), -1);
    UIA::KeyEventData key;
    // The focus is now on the panel, which does not take the key, so it ends up unhandled.
    EXPECT_FALSE(m_aPane.onEvent(UIA::eEventKeyDown, &key));
}

TEST_F(PaneRoutingTest, ResetInputNeverReturnsToARemovedWidget)
{
    auto first = addChild(*m_pRoot, "first", Point{0, 60}, Point{20, 20});
    first->setCanFocus(true);
    auto second = addChild(*m_pRoot, "second", Point{30, 60}, Point{20, 20});
    second->setCanFocus(true);
    first->setFocus();
    second->setFocus();
    ASSERT_EQ(m_aPane.getPreviousFocusWidget(), first.get());
    // "first" is the previous focus widget, the one a reset could go back to. With it removed the
    // focus has to stay on "second".
    m_pRoot->eraseChild(first);
    first.reset();
    m_aPane.resetInput();
    EXPECT_EQ(m_aPane.getFocusWidget(), second.get());
}

TEST_F(PaneRoutingTest, KeysGoToTheInputChainThenTheFocusChain)
{
    auto edit = addChild(*m_pA, "edit", Point{0, 0}, Point{10, 10});
    edit->setCanInput(true);
    m_pA->setCanInput(true);
    m_pB->setCanFocus(true);
    align();
    m_pB->setFocus();
    // Sets the input widget without moving the focus, so the two chains start at different
    // widgets: the edit inside "a", and "b".
    m_aPane.setInput(edit.get());
    ASSERT_EQ(m_aPane.getInputWidget(), edit.get());
    ASSERT_EQ(m_aPane.getFocusWidget(), m_pB.get());
    EXPECT_EQ(edit->m_nInputs, 1);

    UIA::KeyEventData key;
    // Nobody takes this key, so it passes through the edit, "a" and "b", and the pane reports it
    // as unhandled.
    EXPECT_FALSE(m_aPane.onEvent(UIA::eEventKeyDown, &key));
    EXPECT_EQ(edit->m_vecKeys.size(), 1u);
    EXPECT_EQ(m_pA->m_vecKeys.size(), 1u) << "up the input chain";
    EXPECT_EQ(m_pB->m_vecKeys.size(), 1u) << "then the focus chain";

    m_pA->m_bTakeKeys = true;
    EXPECT_TRUE(m_aPane.onEvent(UIA::eEventKeyDown, &key));
    // "a" takes the key on the input chain, so the focus chain is not asked and the count of "b"
    // stays at 1.
    EXPECT_EQ(m_pB->m_vecKeys.size(), 1u);

    m_pA->m_bTakeKeys = false;
    // With this off even a key that the input chain leaves unhandled is not offered to "b".
    m_aPane.setFocusChainKeys(false);
    EXPECT_FALSE(m_aPane.onEvent(UIA::eEventKeyDown, &key));
    EXPECT_EQ(m_pB->m_vecKeys.size(), 1u);
}

TEST_F(PaneRoutingTest, FilterTakingAClickOutsideActsAsLeaving)
{
    class Popup : public TestWidget
    {
    public:
        bool filterMouseEvent(bool inside, unsigned id, UIA::MouseEventData*) override
        {
            ++m_nFiltered;
            // Returning true takes the event away from the widget it was meant for. Only button
            // events outside the popup are taken; moves pass, which is why "a" can be entered
            // first.
            return !inside && id == UIA::eEventMouseButton;
        }
        int m_nFiltered = 0;
    };
    auto popup = std::make_shared<Popup>();
    m_pRoot->insertChild(popup, "popup");
    popup->setPos(Point{60, 60});
    popup->setSize(Point{20, 20});
    m_pA->setCanOver(true);
    align();
    sendMouse(UIA::eEventMouseMove, Point{20, 20});
    ASSERT_EQ(m_aPane.getEnteredWidget(), m_pA.get());
    // The press is over "a", but the popup takes it first. "a" gets 1005, the leave, and no
    // 100002, and nothing is captured.
    sendButton(Point{20, 20}, s_nLeft, s_nDown);
    EXPECT_EQ(m_aPane.getPressedWidget(), nullptr);
    EXPECT_EQ(m_aPane.getHoverWidget(), nullptr);
    EXPECT_EQ(m_aPane.getEnteredWidget(), nullptr);
    EXPECT_EQ(m_pA->m_vecMouse, (std::vector<unsigned>{1004, 1002, 1005})) << "no press, a leave";
    EXPECT_GT(popup->m_nFiltered, 0);
}

} // namespace PaneRoutingTests
