/*
 * Checks a container that puts a scroll bar next to the widget it hosts and moves that widget's
 * content by the bar's value. The test supplies the content length as a function; aligning the
 * scroller turns it into the bar's range, with the visible extent as scope. Keys and wheel events
 * change the bar's value, which comes back as a negative origin of the scrolled widget. Most steps
 * take effect only after `settle`, so the tests call it between an action and its check.
 */
#include "vx/twl/ScrollableWidget.h"
#include "ListTestSupport.h"
#include "vx/twl/Bar.h"
#include "vx/twl/Button.h"
#include "vx/twl/Scrollbar.h"
#include "vx/twl/Slider.h"
#include "vx/twl/Tree.h"
#include "vx/twl/Vector.h"
#include "vx/uia/EventData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace ScrollableWidgetTests
{

using namespace VX::TWL;
using VX::GP::Point;
namespace UIA = VX::UIA;

namespace
{

constexpr std::uint32_t s_nKeyUp = 14;
constexpr std::uint32_t s_nKeyDown = 15;
constexpr std::uint32_t s_nKeyLeft = 16;
constexpr std::uint32_t s_nKeyRight = 17;
constexpr int s_nStep = 10;

/// A scroller at (10, 10), 120 x 120, with a scroll bar of step 10 and the widget it hosts
/// taking the rest. The pane's root takes the wheel events that reach it.
class ScrollableWidgetTest : public ListTestSupport::ListPaneTest
{
protected:
    ScrollableWidgetTest() : ListPaneTest(Point{300, 300}) {}

    void SetUp() override
    {
        ListPaneTest::SetUp();
        // The root records the wheel events that reach it, so a test can tell an event passed on
        // from one that was swallowed.
        m_pRoot->m_bTakeWheel = true;
    }

    template <class T>
    ScrollableWidget<T>& place(const std::shared_ptr<ScrollableWidget<T>>& scroller, bool horizontal)
    {
        ScrollableWidget<T>& s = m_pRoot->insertChild(scroller, "scroller");
        // The layout runs across the scroll direction: a horizontal bar lies below the hosted
        // widget, a vertical one beside it.
        s.style(horizontal ? eAlignTopToBottom : eAlignLeftToRight, nullptr);
        s.setMinSize(Point{});
        s.setPos(Point{10, 10});
        s.setSize(Point{120, 120});
        Scrollbar& bar = *s.getScrollbar();
        // The range of 128 is only a starting value. It stays visible in the test without a
        // content length and is replaced wherever one is given.
        bar.style(horizontal, 128, 1, nullptr);
        // Styling a scroll bar gives it a minimum size of its own, so the reset has to come after
        // `style`.
        bar.setMinSize(Point{});
        bar.setStepSize(s_nStep);
        s.getScrolled()->setMinSize(Point{});
        return s;
    }

    /// A list of ten button rows in a scroller with a horizontal scroll bar.
    ScrollableWidget<Vector<Button>>& placeList()
    {
        // The rows are 300 pixels wide in a scroller of 120, so there is content to move sideways.
        // Each row shows its number, by which a test recognises the rows in view.
        auto list = std::make_shared<Vector<Button>>();
        list->style(false, nullptr);
        list->countFunction = [] { return 10ul; };
        list->initFunction = [](Button& b)
        {
            b.setMinSize(Point{});
            b.setSize(Point{300, 20});
        };
        list->loadFunction = [](Button& b, unsigned long row) { b.setText(std::to_string(row)); };
        m_pList = std::make_shared<ScrollableWidget<Vector<Button>>>(list);
        return place(m_pList, true);
    }

    // The inner widget that holds the rows, and not the list itself, since the list has a scroll
    // bar of its own.
    Widget& rows() const { return *m_pList->getScrolled()->getWidgets(); }
    /// Where `notches` of the wheel take a view that shows `visible` pixels from 0: the rule's
    /// visible^(2/3) pixels a notch, at least the bar's step, part pixels left over.
    static int afterNotches(int notches, int visible)
    {
        // The fraction is dropped after the multiplication. With 100 pixels visible a notch is
        // 21.54, so two give 43, where cutting each notch would give 42. With 27 visible the power
        // is only 9 and the step of 10 takes over.
        return int(notches * std::max<double>(s_nStep, std::pow(double(visible), 2.0 / 3.0)));
    }
    const Slider& slider() const { return *m_pList->getScrollbar()->getSlider(); }

    // Calls the handler directly, without pane or focus in between; the result tells whether the
    // widget took the key.
    static bool keyTo(Widget& widget, std::uint32_t code, unsigned id = UIA::eEventKeyDown)
    {
        UIA::KeyDownEventData data;
        data.key = code;
        return widget.onKey(id, &data);
    }
    static void wheelTo(Widget& widget, std::uint32_t axis, int delta)
    {
        UIA::MouseWheelEventData data;
        data.axis = axis;
        data.delta = delta;
        widget.onWheel(&data);
    }

    std::shared_ptr<ScrollableWidget<Vector<Button>>> m_pList;
};

} // namespace

TEST_F(ScrollableWidgetTest, HostsTheWidgetBeforeItsScrollbar)
{
    placeList();
    EXPECT_EQ(m_pList->getClass(), "ScrollableWidget<Vector<Button>>");
    const auto& children = m_pList->getChildren();
    ASSERT_EQ(children.size(), 2u);
    // The order of the children is also the layout order, so it puts the bar after the hosted
    // widget.
    EXPECT_EQ(children[0], m_pList->getScrolled());
    EXPECT_EQ(children[0]->getId().str(), "scrolledwidget");
    EXPECT_EQ(children[1], m_pList->getScrollbar());
    EXPECT_EQ(children[1]->getId().str(), "scrollbar");
    EXPECT_EQ(&m_pList->scrolledWidgetFunction(m_pList->getScrolled().get()), &rows())
        << "the list's rows move, its own scroll bar stays";
    settle();
    EXPECT_EQ(m_pList->getScrolled()->getSize(), (Point{120, 120 - m_pList->getScrollbar()->getSize().y}))
        << "the hosted widget takes what the scroll bar leaves";
}

TEST_F(ScrollableWidgetTest, AroundATreeItScrollsTheTreesRows)
{
    using tTree = Tree<Bar, std::weak_ptr<Widget>>;
    auto tree = std::make_shared<tTree>();
    // Needs no pane or layout, because only the class name and the choice of the widget to move
    // are checked.
    ScrollableWidget<tTree> scroller(tree);
    EXPECT_EQ(scroller.getClass(), "ScrollableWidget<tree<Bar>>");
    EXPECT_EQ(&scroller.scrolledWidgetFunction(tree.get()), tree->getWidgets().get());
}

TEST_F(ScrollableWidgetTest, WithoutAContentLengthNothingScrolls)
{
    placeList();
    settle();
    // The second argument asks for the signal, so the origin staying at 0 is not due to a silent
    // change of value.
    m_pList->getScrollbar()->setValue(50, true);
    settle();
    EXPECT_EQ(slider().getRange(), 128) << "the range the style gave";
    EXPECT_EQ(slider().getValue(), 50);
    EXPECT_EQ(rows().getOrigin(), (Point{0, 0}));
    m_pList->checkSize();
    settle();
    EXPECT_EQ(slider().getRange(), 128);
}

TEST_F(ScrollableWidgetTest, TheScrollValueMovesTheRowsSideways)
{
    placeList();
    m_pList->contentLength = [] { return 300; };
    settle();
    EXPECT_EQ(slider().getRange(), 300);
    // The scope is the width of the rows' widget and not that of the scroller, so it follows what
    // is really visible.
    EXPECT_EQ(slider().getScope(), rows().getSize().x);
    EXPECT_GT(rows().getSize().x, 0);

    m_pList->getScrollbar()->setValue(40, true);
    settle();
    // Scrolling to 40 shifts the content 40 pixels to the left, hence the negative origin.
    EXPECT_EQ(rows().getOrigin(), (Point{-40, 0}));
    EXPECT_EQ(activeButtonTexts(*m_pList->getScrolled()).front(), "0") << "the rows are still the same";

    // Wider content: the check after the children's alignment asks for the alignment that takes it.
    m_pList->contentLength = [] { return 500; };
    settle();
    EXPECT_EQ(slider().getRange(), 300) << "nothing aligned the scroller";
    // A changed content length is not noticed by itself: `checkSize` has to compare it and request
    // the alignment that sets the new range. The scroll position survives that.
    m_pList->checkSize();
    settle();
    EXPECT_EQ(slider().getRange(), 500);
    EXPECT_EQ(rows().getOrigin(), (Point{-40, 0}));
}

TEST_F(ScrollableWidgetTest, ContentShorterThanTheViewKeepsTheOriginAtZero)
{
    placeList();
    // With less content than visible width the largest scroll value is 0, so the step of the key
    // is cut back to nothing.
    m_pList->contentLength = [] { return 30; };
    settle();
    EXPECT_TRUE(keyTo(*m_pList, s_nKeyRight)) << "taken even when it cannot move";
    settle();
    EXPECT_EQ(slider().getValue(), 0);
    EXPECT_EQ(rows().getOrigin(), (Point{0, 0}));
}

TEST_F(ScrollableWidgetTest, ArrowKeysOfItsAxisStepTheScrollbar)
{
    placeList();
    m_pList->contentLength = [] { return 300; };
    settle();

    struct tCase
    {
        const char* what;
        std::uint32_t key;
        unsigned id;
        bool handled;
        int value;
    };
    // The cases build on each other, each starting at the value the last one left: 0, 10, 20, then
    // back to 10. The remaining keys are refused and must leave 10 in place, so reordering the
    // rows changes the expected values.
    const tCase cases[] = {
        {"Right", s_nKeyRight, UIA::eEventKeyDown, true, s_nStep},
        {"Right with Shift", s_nKeyRight | UIA::eModShift, UIA::eEventKeyDown, true, 2 * s_nStep},
        {"Left", s_nKeyLeft, UIA::eEventKeyDown, true, s_nStep},
        {"Down", s_nKeyDown, UIA::eEventKeyDown, false, s_nStep},
        {"Up", s_nKeyUp, UIA::eEventKeyDown, false, s_nStep},
        {"Right released", s_nKeyRight, UIA::eEventKeyUp, false, s_nStep},
        {"Home", 10, UIA::eEventKeyDown, false, s_nStep},
    };
    for (const tCase& c : cases)
    {
        EXPECT_EQ(keyTo(*m_pList, c.key, c.id), c.handled) << c.what;
        settle();
        EXPECT_EQ(slider().getValue(), c.value) << c.what;
        EXPECT_EQ(rows().getOrigin(), (Point{-c.value, 0})) << c.what;
    }
}

TEST_F(ScrollableWidgetTest, AWheelOfTheOtherAxisGoesToTheParent)
{
    placeList();
    m_pList->contentLength = [] { return 300; };
    settle();

    wheelTo(*m_pList, 0, 3);
    settle();
    // Computed from the actual scope, because the list's own scroll bar may take part of the
    // width.
    const int scrolled = afterNotches(3, slider().getScope());
    EXPECT_GT(scrolled, 3 * s_nStep) << "a notch moves more than a step of the arrows";
    EXPECT_EQ(slider().getValue(), scrolled);
    EXPECT_EQ(rows().getOrigin(), (Point{-scrolled, 0}));
    EXPECT_TRUE(m_pRoot->m_vecWheel.empty());

    // The vertical wheel leaves the horizontal value alone, and the root receives the delta
    // unchanged, sign included.
    wheelTo(*m_pList, 1, -2);
    settle();
    EXPECT_EQ(slider().getValue(), scrolled);
    EXPECT_EQ(m_pRoot->m_vecWheel, (std::vector<int>{-2}));
}

TEST_F(ScrollableWidgetTest, AVerticalInstanceMovesItsWidgetDownAndTakesUpAndDown)
{
    auto scroller = std::make_shared<ScrollableWidget<Bar>>(std::make_shared<Bar>());
    place(scroller, false);
    Bar& scrolled = *scroller->getScrolled();
    EXPECT_EQ(&scroller->scrolledWidgetFunction(&scrolled), &scrolled)
        << "a widget that is no list scrolls itself";
    scroller->contentLength = [] { return 400; };
    // An x that scrolling has no reason to touch, so that a vertical move which overwrites the
    // whole origin would be noticed.
    scrolled.setOrigin(Point{-7, 0});
    settle();
    EXPECT_EQ(scroller->getScrollbar()->getSlider()->getScope(), scrolled.getSize().y);

    EXPECT_FALSE(keyTo(*scroller, s_nKeyRight));
    EXPECT_TRUE(keyTo(*scroller, s_nKeyDown));
    settle();
    EXPECT_EQ(scrolled.getOrigin(), (Point{-7, -s_nStep})) << "the other coordinate stays";

    // Axis 0 is the foreign one for a vertical bar, so this event ends up at the root, while axis
    // 1 below is used by the scroller.
    wheelTo(*scroller, 0, 1);
    EXPECT_EQ(m_pRoot->m_vecWheel, (std::vector<int>{1}));
    wheelTo(*scroller, 1, 2);
    settle();
    // Both moves add up: one arrow step of 10 and then two notches, all in y.
    EXPECT_EQ(scrolled.getOrigin(),
              (Point{-7, -s_nStep - afterNotches(2, scroller->getScrollbar()->getSlider()->getScope())}));
}

} // namespace ScrollableWidgetTests
