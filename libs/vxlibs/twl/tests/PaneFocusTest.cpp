#include "StyledPaneSupport.h"
#include "vx/twl/testing/TestWidget.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace PaneFocusTests
{

using namespace VX::TWL;
using namespace VX::TWL::TEST;
using VX::GP::Point;
namespace UIA = VX::UIA;

namespace
{

constexpr std::uint32_t s_nTab = 3;
constexpr std::uint32_t s_nFocusColour = 0xFFFF0000u;

/// In a 120 x 60 pane: "a"; a group that cannot take the focus holding "b" and the list-like "c" with its
/// row "row"; a disabled "d"; an inactive "e"; then "f". Every named widget can take the focus.
class PaneFocusTest : public StyleTestSupport::StyledPane
{
protected:
    void SetUp() override
    {
        StyledPane::SetUp();
        useSheet("*:focus { foreground-border-color: #ffff0000; }");
        m_pA = focusable(*m_pRoot, "a", Point{0, 0});
        auto group = addChild(*m_pRoot, "group", Point{0, 20}, Point{120, 20});
        m_pB = focusable(*group, "b", Point{0, 0});
        m_pC = focusable(*group, "c", Point{30, 0});
        m_pRow = focusable(*m_pC, "row", Point{0, 0});
        m_pRow->setSize(Point{10, 10});
        m_pD = focusable(*m_pRoot, "d", Point{30, 0});
        m_pD->setEnabled(false);
        m_pE = focusable(*m_pRoot, "e", Point{60, 0});
        m_pE->setActive(false);
        m_pF = focusable(*m_pRoot, "f", Point{90, 40});
        paint();
    }

    static std::shared_ptr<TestWidget> focusable(Widget& parent, const std::string& name, Point pos)
    {
        auto widget = addChild(parent, name, pos, Point{30, 20});
        widget->setCanFocus(true);
        return widget;
    }

    bool key(std::uint32_t value)
    {
        UIA::KeyDownEventData data;
        data.key = value;
        return m_pPane->onKey(UIA::eEventKeyDown, &data);
    }

    /// The focus on the widget of that id; on none for "none".
    void focusOn(const std::string& name)
    {
        m_pPane->clearFocus();
        for (const auto& widget : {m_pA, m_pB, m_pC, m_pRow, m_pD, m_pE, m_pF})
            if (widget->getId().str() == name)
                widget->setFocus();
    }

    std::string focusName() const
    {
        const Widget* focus = m_pPane->getFocusWidget();
        return focus != nullptr ? focus->getId().str() : "none";
    }

    std::shared_ptr<TestWidget> m_pA, m_pB, m_pC, m_pRow, m_pD, m_pE, m_pF;
};

} // namespace

TEST_F(PaneFocusTest, TheStopsAreTheShownEnabledFocusableWidgetsOutsideOtherStops)
{
    std::vector<std::string> names;
    for (const Widget* stop : m_pPane->getFocusStops())
        names.push_back(stop->getId().str());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "f"}));
}

TEST_F(PaneFocusTest, AWidgetInReverseFocusOrderOffersItsChildrenFromTheLast)
{
    const auto names = [this]
    {
        std::vector<std::string> stops;
        for (const Widget* stop : m_pPane->getFocusStops())
            stops.push_back(stop->getId().str());
        return stops;
    };
    m_pB->getParent()->setReverseFocusOrder(true);
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "c", "b", "f"})) << "the group's, from its last";
    m_pRoot->setReverseFocusOrder(true);
    EXPECT_EQ(names(), (std::vector<std::string>{"f", "c", "b", "a"}));
    m_pB->getParent()->setReverseFocusOrder(false);
    EXPECT_EQ(names(), (std::vector<std::string>{"f", "b", "c", "a"})) << "each widget its own order";
}

TEST_F(PaneFocusTest, TabAndShiftTabStepThroughTheStopsAroundTheEnds)
{
    const struct
    {
        std::string from;
        std::uint32_t key;
        std::string expected;
        bool handled;
    } table[] = {
        {"none", s_nTab, "a", true},
        {"none", UIA::eModShift | s_nTab, "f", true},
        {"a", s_nTab, "b", true},
        {"b", s_nTab, "c", true},
        {"c", s_nTab, "f", true}, // past the disabled and the inactive one
        {"f", s_nTab, "a", true}, // around the end
        {"a", UIA::eModShift | s_nTab, "f", true},
        {"f", UIA::eModShift | s_nTab, "c", true},
        {"row", s_nTab, "f", true}, // a focus inside a stop counts as the stop's
        {"row", UIA::eModShift | s_nTab, "b", true},
        {"a", UIA::eModCommand | s_nTab, "a", false}, // Ctrl+Tab is a shortcut
        {"a", UIA::eModAlt | s_nTab, "a", false},
        {"a", 15, "a", false}, // Down: not the pane's
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE(row.from + " key " + std::to_string(row.key));
        focusOn(row.from);
        ASSERT_EQ(focusName(), row.from);
        EXPECT_EQ(key(row.key), row.handled);
        EXPECT_EQ(focusName(), row.expected);
    }
}

// A stop whose children hold stops of their own (a picture area with its section strip): they come right
// after it, and a focus on one of them counts as that one's, not the outer stop's.
TEST_F(PaneFocusTest, AStopWithStopsInsideIsFollowedByThem)
{
    m_pC->setFocusStopsInside(true);
    std::vector<std::string> names;
    for (const Widget* stop : m_pPane->getFocusStops())
        names.push_back(stop->getId().str());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "row", "f"}));

    const struct
    {
        std::string from;
        std::uint32_t key;
        std::string expected;
    } table[] = {
        {"c", s_nTab, "row"},
        {"row", s_nTab, "f"},
        {"f", UIA::eModShift | s_nTab, "row"},
        {"row", UIA::eModShift | s_nTab, "c"},
        {"c", UIA::eModShift | s_nTab, "b"},
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE(row.from + " key " + std::to_string(row.key));
        focusOn(row.from);
        ASSERT_EQ(focusName(), row.from);
        EXPECT_TRUE(key(row.key));
        EXPECT_EQ(focusName(), row.expected);
    }

    // An inner stop that cannot be used is passed over, the outer one stays a stop.
    m_pRow->setEnabled(false);
    m_pC->setFocus();
    EXPECT_TRUE(key(s_nTab));
    EXPECT_EQ(focusName(), "f");
}

namespace
{

/// A stop holding stops that it may scroll out of sight: it notes each one Tab gives the focus to.
class ScrollingHolder : public TestWidget
{
public:
    void onFocusStopInside(Widget& stop) override { m_vecShown.push_back(stop.getId().str()); }
    std::vector<std::string> m_vecShown;
};

} // namespace

TEST_F(PaneFocusTest, AStopScrolledOutOfItsHoldersSightIsStillAStopAndTheHolderShowsIt)
{
    auto holder = std::make_shared<ScrollingHolder>();
    m_pRoot->insertChild(holder, "holder");
    holder->setPos(Point{0, 40});
    holder->setSize(Point{30, 20});
    holder->setCanFocus(true);
    holder->setFocusStopsInside(true);
    // Beyond the holder's right edge: clipped away, as a scrolled picture's strip above its view.
    auto inner = focusable(*holder, "inner", Point{40, 0});
    // Without a size it shows nothing, in sight or not.
    auto empty = focusable(*holder, "empty", Point{0, 0});
    empty->setSize(Point{0, 0});
    paint();
    ASSERT_TRUE(inner->getClipRect().isEmpty());

    std::vector<std::string> names;
    for (const Widget* stop : m_pPane->getFocusStops())
        names.push_back(stop->getId().str());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "f", "holder", "inner"}));

    m_pF->setFocus();
    ASSERT_TRUE(key(s_nTab));
    EXPECT_EQ(focusName(), "holder");
    EXPECT_TRUE(holder->m_vecShown.empty()) << "the holder itself is no stop inside it";
    ASSERT_TRUE(key(s_nTab));
    EXPECT_EQ(focusName(), "inner");
    EXPECT_EQ(holder->m_vecShown, std::vector<std::string>{"inner"}) << "told to show it";
    ASSERT_TRUE(key(s_nTab));
    EXPECT_EQ(focusName(), "a");
    ASSERT_TRUE(key(UIA::eModShift | s_nTab));
    EXPECT_EQ(focusName(), "inner");
    EXPECT_EQ(holder->m_vecShown, (std::vector<std::string>{"inner", "inner"}));
}

TEST_F(PaneFocusTest, AWidgetThatTakesTabKeepsItAndATreeWithoutStopsLeavesItUnhandled)
{
    m_pA->setFocus();
    m_pA->m_bTakeKeys = true;
    EXPECT_TRUE(key(s_nTab));
    EXPECT_EQ(focusName(), "a");

    for (const auto& widget : {m_pA, m_pB, m_pC, m_pRow, m_pF})
        widget->setCanFocus(false);
    m_pPane->clearFocus();
    EXPECT_FALSE(key(s_nTab));
    EXPECT_EQ(focusName(), "none");
}

TEST_F(PaneFocusTest, TheMarkFramesTheFocusAfterAKeyUntilAMousePress)
{
    const auto pixel = [this](Point p) { return paint().getPixels()[std::size_t(p.y) * s_ptSize.x + p.x]; };
    // "f" lies at (90, 40), 30 x 20: its frame is two pixels wide along its edge.
    m_pF->setFocus();
    EXPECT_NE(pixel(Point{90, 40}), s_nFocusColour) << "a focus given without a key shows no mark";

    ASSERT_TRUE(key(UIA::eModShift | s_nTab));
    EXPECT_EQ(focusName(), "c");
    ASSERT_TRUE(key(s_nTab));
    EXPECT_EQ(focusName(), "f");
    EXPECT_TRUE(m_pPane->isFocusMarkShown());
    for (const Point p : {Point{90, 40}, Point{91, 41}, Point{119, 59}, Point{118, 50}, Point{105, 58}})
        EXPECT_EQ(pixel(p), s_nFocusColour) << p.x << "," << p.y;
    for (const Point p : {Point{92, 42}, Point{105, 50}, Point{89, 40}})
        EXPECT_NE(pixel(p), s_nFocusColour) << p.x << "," << p.y;
    EXPECT_NE(pixel(Point{30, 20}), s_nFocusColour) << "only the focus widget is framed";

    press(Point{5, 5}, true);
    press(Point{5, 5}, false);
    EXPECT_FALSE(m_pPane->isFocusMarkShown());
    EXPECT_NE(pixel(Point{0, 0}), s_nFocusColour) << "a click shows no mark";
    EXPECT_NE(pixel(Point{90, 40}), s_nFocusColour);
}

/// A window that loses the keys (a dialog over it, another window) clears its focus widget; when it takes
/// them again the widget that had the focus gets it back, unless it can no longer take it or another widget
/// took the focus meanwhile.
TEST_F(PaneFocusTest, TheFocusComesBackWhenTheWindowTakesTheKeysAgain)
{
    struct tCase
    {
        const char* name;
        std::function<void()> meanwhile;
        std::string expected;
        std::function<void()> undo;
    };
    // The last case takes "b" out of the tree for good.
    const tCase cases[] = {
        {"nothing changed", [] {}, "b", [] {}},
        {"the widget was disabled", [this] { m_pB->setEnabled(false); }, "none",
         [this] { m_pB->setEnabled(true); }},
        {"the widget was hidden", [this] { m_pB->setActive(false); }, "none",
         [this] { m_pB->setActive(true); }},
        {"another widget took the focus", [this] { m_pF->setFocus(); }, "f", [] {}},
        {"the widget left the tree", [this] { m_pB->getParent()->eraseChild(*m_pB); }, "none", [] {}},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_pPane->clearFocus();
        paint();
        ASSERT_TRUE(key(s_nTab));
        ASSERT_TRUE(key(s_nTab));
        ASSERT_EQ(focusName(), "b");
        UIA::EventData none;
        EXPECT_TRUE(m_pPane->onEvent(UIA::eEventWndLostFocus, &none));
        EXPECT_EQ(focusName(), "none") << "a window without the keys has no focus widget";
        c.meanwhile();
        paint();
        m_pPane->onEvent(UIA::eEventWndBecameKey, &none);
        EXPECT_EQ(focusName(), c.expected);
        EXPECT_EQ(m_pPane->getFocusToRestore(), nullptr) << "nothing more to give back";
        c.undo();
    }
}

} // namespace PaneFocusTests
