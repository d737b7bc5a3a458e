/*
 * Plays a user at a button menu: mouse, key and timer events go into a pane, and the tests look at
 * the popups, the focus and a log of chosen actions. The helpers that send events let the layout
 * settle afterwards, so a popup has its rows and positions by the time a test measures them. Items
 * live in a MenuBar, which the popup turns into a list of buttons with one row per item.
 * References into a popup are used only while that popup is open. The last test works on a bare
 * MenuBar without any pane.
 */
#include "StyledPaneSupport.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/MenuBar.h"
#include "vx/twl/PopupMenu.h"
#include "vx/twl/Vector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace MenuTests
{

using namespace VX::TWL;
using VX::GP::Point;
namespace UIA = VX::UIA;

namespace
{

/// A button menu at (10, 10), 80 x 20, in a 300 x 200 pane with the default font, whose menu holds
/// "Open", a disabled "Close", a separator and a sub menu "More" of "Alpha" and "Beta"; chosen actions are
/// logged.
class MenuTest : public StyleTestSupport::StyledPane
{
protected:
    // The base class has to build the pane first. The menu is filled before settle(), so the tests
    // start from a finished layout with the menu closed.
    void SetUp() override
    {
        StyledPane::SetUp();
        m_pPane->setSize(Point{300, 200});
        m_pRoot->insertChild(m_pMenu, "menu").style("Choose", nullptr);
        // The minimum size is cleared first so that it cannot hold the button larger than the 80 x
        // 20 set below. The tests count on its lower edge at y = 30.
        m_pMenu->setMinSize(Point{});
        m_pMenu->setPos(Point{10, 10});
        m_pMenu->setSize(Point{80, 20});
        MenuBar& bar = *m_pMenu->getMenuBar();
        bar.addItem("Open", [this] { m_vecLog.push_back("Open"); });
        // addItem() returns a reference to the stored item, which is how the item gets disabled
        // after it was added.
        bar.addItem("Close", [this] { m_vecLog.push_back("Close"); }).enabled = false;
        bar.addSeparator();
        // The returned bar is kept for tests that add to the sub menu or open it directly.
        m_pMore = bar.addSubMenu("More");
        m_pMore->addItem("Alpha", [this] { m_vecLog.push_back("Alpha"); });
        m_pMore->addItem("Beta", [this] { m_vecLog.push_back("Beta"); });
        settle();
    }

    // Runs four layout passes, since what one pass builds may be placed by a later one. The dirty
    // region is not looked at. No timer runs here, so settling does not shorten a menu delay.
    void settle()
    {
        for (int i = 0; i < 4; ++i)
        {
            VX::GP::Region dirty;
            m_pPane->update(dirty);
        }
    }
    // Fires the pane's timers by hand, so delays are counted in exact ticks and do not depend on
    // the clock.
    void ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            m_pPane->executeTimers();
        settle();
    }
    // Sends a mouse event that carries a position in pane coordinates. Presses and releases go
    // through button() instead.
    void mouse(unsigned id, Point p)
    {
        UIA::MouseEventData data;
        data.position = p;
        m_pPane->onEvent(id, &data);
        settle();
    }
    void button(Point p, bool down)
    {
        press(p, down);
        settle();
    }
    // Key code 1 is Escape. The result tells whether the pane found a taker for the key.
    bool escape()
    {
        UIA::KeyDownEventData data;
        data.key = 1;
        const bool handled = m_pPane->onKey(UIA::eEventKeyDown, &data);
        settle();
        return handled;
    }

    // The index counts disabled items and separators too, as those also have a row. The rows must
    // be buttons for the cast to hold, and at() throws when the index is past the last row.
    static Button& item(const PopupMenu& menu, std::size_t index)
    {
        return static_cast<Button&>(*menu.getItemList()->getWidgets()->getChildren().at(index));
    }
    // Popups lie in overlays of the pane, so the point is worked out from the pane position and
    // can be passed straight to mouse() or button(). The layout must have settled before.
    static Point centreInPane(const Widget& widget)
    {
        return Point{widget.getPanePos().x + widget.getSize().x / 2,
                     widget.getPanePos().y + widget.getSize().y / 2};
    }

    std::shared_ptr<ButtonMenu> m_pMenu = std::make_shared<ButtonMenu>();
    std::shared_ptr<MenuBar> m_pMore;
    std::vector<std::string> m_vecLog;
    // Inside the button, which covers 10 to 90 across and 10 to 30 down.
    Point m_ptButton{40, 20};
};

} // namespace

TEST_F(MenuTest, ClickOpensTheMenuBelowAndASecondPressClosesIt)
{
    // Connected before the first press, so the count covers the whole test and shows at the end
    // that the menu was opened once.
    int opening = 0;
    m_pMenu->connect<ButtonMenu::eSignalOpening>([&] { ++opening; });
    button(m_ptButton, true);
    button(m_ptButton, false);
    ASSERT_TRUE(m_pMenu->getPopup());
    const PopupMenu& popup = *m_pMenu->getPopup();
    EXPECT_EQ(opening, 1);
    EXPECT_TRUE(m_pMenu->isSelected());
    EXPECT_EQ(popup.getMenuBarItemsCount(), 4u);
    // "Open", "Close", the separator and "More" have a row each.
    EXPECT_EQ(popup.getItemList()->getWidgets()->getChildren().size(), 4u);
    // The button starts at y = 10 and is 20 high, so its lower edge is at 30.
    EXPECT_GE(popup.getPanePos().y, 30) << "below the button";
    EXPECT_GE(popup.getSize().x, 80) << "at least as wide as the button";
    EXPECT_GT(item(popup, 3).getPanePos().y, item(popup, 0).getPanePos().y);
    EXPECT_GT(item(popup, 0).getSize().y, 0);

    // The press alone closes the menu. The release that follows must not count as a new click.
    button(m_ptButton, true);
    EXPECT_FALSE(m_pMenu->getPopup());
    EXPECT_FALSE(m_pMenu->isSelected());
    button(m_ptButton, false);
    EXPECT_FALSE(m_pMenu->getPopup()) << "the press that closed it does not open it again";
    EXPECT_EQ(opening, 1);
}

TEST_F(MenuTest, PressDragOntoAnItemAndReleaseChoosesIt)
{
    m_pMenu->setAutoTextFromMenu(true);
    // There is no release here: the menu opens on the press, so the held button can be dragged
    // straight into it.
    button(m_ptButton, true);
    ASSERT_TRUE(m_pMenu->getPopup());
    const Point open = centreInPane(item(*m_pMenu->getPopup(), 0));
    // The hover has to follow the pointer into the popup although the press began on the button,
    // or the release would not reach the item.
    mouse(UIA::eEventMouseDrag, open);
    EXPECT_EQ(m_pPane->getHoverWidget(), &item(*m_pMenu->getPopup(), 0)) << "the item under the held button";
    button(open, false);
    EXPECT_EQ(m_vecLog, (std::vector<std::string>{"Open"}));
    EXPECT_FALSE(m_pMenu->getPopup()) << "the whole menu closed";
    EXPECT_TRUE(m_pPane->getOverlays().empty());
    // With the automatic text on, the chosen item replaces "Choose" on the button.
    EXPECT_EQ(m_pMenu->getText(), "Open");
}

TEST_F(MenuTest, DisabledItemsAndSeparatorsCannotTakeTheFocus)
{
    button(m_ptButton, true);
    button(m_ptButton, false);
    ASSERT_TRUE(m_pMenu->getPopup());
    const PopupMenu& popup = *m_pMenu->getPopup();
    EXPECT_TRUE(item(popup, 0).canFocus());
    EXPECT_FALSE(item(popup, 1).canFocus());
    EXPECT_FALSE(item(popup, 1).isEnabled());
    const Button& separator = item(popup, 2);
    EXPECT_EQ(separator.getText(), "--------");
    ASSERT_NE(separator.getAttribute("isSeparator"), nullptr);
    EXPECT_EQ(*separator.getAttribute("isSeparator"), "true");
    EXPECT_FALSE(separator.canFocus());
    EXPECT_EQ(*item(popup, 3).getAttribute("isSubMenu"), "true");

    // The shown menu gave its list the focus: Down goes to the first item, Down again skips the disabled
    // item and the separator.
    UIA::KeyDownEventData down;
    // Key code 15 is Down.
    down.key = 15;
    m_pPane->onKey(UIA::eEventKeyDown, &down);
    settle();
    EXPECT_EQ(m_pPane->getFocusWidget(), &item(popup, 0));
    m_pPane->onKey(UIA::eEventKeyDown, &down);
    settle();
    EXPECT_EQ(m_pPane->getFocusWidget(), &item(popup, 3));
}

TEST_F(MenuTest, HoverOpensASubMenuToTheRightAndAnotherItemClosesIt)
{
    // Switched on so that the last check means something: even then an item of a sub menu does not
    // change the button's text.
    m_pMenu->setAutoTextFromMenu(true);
    button(m_ptButton, true);
    button(m_ptButton, false);
    ASSERT_TRUE(m_pMenu->getPopup());
    PopupMenu& popup = *m_pMenu->getPopup();
    Button& more = item(popup, 3);
    mouse(UIA::eEventMouseMove, centreInPane(more));
    // Six ticks are one short of the delay. The count carries on into the next call, whose single
    // tick is the seventh.
    ticks(6);
    EXPECT_FALSE(popup.getActiveSubMenu());
    ticks(1);
    ASSERT_TRUE(popup.getActiveSubMenu()) << "after the submenu delay of 7 ticks";
    const PopupMenu& sub = *popup.getActiveSubMenu();
    EXPECT_GE(sub.getPanePos().x, more.getPanePos().x + more.getSize().x) << "to the right of its item";
    EXPECT_TRUE(more.isSelected());
    ASSERT_NE(sub.getAttribute("isSubMenu"), nullptr);

    // Moving to another item also waits before the sub menu closes. The reference to the sub menu
    // must not be used from here on.
    mouse(UIA::eEventMouseMove, centreInPane(item(popup, 0)));
    ticks(7);
    EXPECT_FALSE(popup.getActiveSubMenu());
    EXPECT_FALSE(more.isSelected());

    // Clicked, the sub menu opens at once; an item chosen there leaves the button's text alone.
    mouse(UIA::eEventMouseMove, centreInPane(more));
    // No ticks run between the move and the click, so the sub menu below was opened by the click
    // and not by the hover delay.
    button(centreInPane(more), true);
    button(centreInPane(more), false);
    ASSERT_TRUE(popup.getActiveSubMenu());
    const Point beta = centreInPane(item(*popup.getActiveSubMenu(), 1));
    mouse(UIA::eEventMouseMove, beta);
    button(beta, true);
    button(beta, false);
    EXPECT_EQ(m_vecLog, (std::vector<std::string>{"Beta"}));
    // Choosing in the sub menu closes the whole chain up to the button.
    EXPECT_FALSE(m_pMenu->getPopup());
    EXPECT_EQ(m_pMenu->getText(), "Choose");
}

TEST_F(MenuTest, ASubMenuWhoseStyleGivesNoDelayWaitsTheDefaultSevenTicks)
{
    // "Deeper" comes after "Alpha" and "Beta", so it is item 2 of the sub menu.
    m_pMore->addSubMenu("Deeper")->addItem("Gamma", [this] { m_vecLog.push_back("Gamma"); });
    // A delay for the root menu alone: the sub menus are no children of the button menu.
    useSheet("ButtonMenu :: PopupMenu { submenu-delay: 3; }\n");
    settle();
    button(m_ptButton, true);
    button(m_ptButton, false);
    ASSERT_TRUE(m_pMenu->getPopup());
    PopupMenu& popup = *m_pMenu->getPopup();
    EXPECT_EQ(popup.getSubmenuDelay(), 3);
    mouse(UIA::eEventMouseMove, centreInPane(item(popup, 3)));
    // Two ticks and then one more make up the 3 ticks of the sheet.
    ticks(2);
    EXPECT_FALSE(popup.getActiveSubMenu());
    ticks(1);
    ASSERT_TRUE(popup.getActiveSubMenu()) << "after the root's own delay of 3 ticks";

    PopupMenu& sub = *popup.getActiveSubMenu();
    EXPECT_EQ(sub.getSubmenuDelay(), 7) << "the default, not its parent's 3";
    mouse(UIA::eEventMouseMove, centreInPane(item(sub, 2)));
    // Had the sub menu taken over its parent's 3 ticks, it would already be open after these six.
    ticks(6);
    EXPECT_FALSE(sub.getActiveSubMenu());
    ticks(1);
    EXPECT_TRUE(sub.getActiveSubMenu()) << "after the default delay of 7 ticks";
}

TEST_F(MenuTest, EscapeClosesOnlyTheInnermostMenu)
{
    button(m_ptButton, true);
    button(m_ptButton, false);
    ASSERT_TRUE(m_pMenu->getPopup());
    PopupMenu& popup = *m_pMenu->getPopup();
    // Opened directly, without hover or delay, since this test is about closing.
    popup.openSubMenu(m_pMore, &item(popup, 3));
    settle();
    ASSERT_TRUE(popup.getActiveSubMenu());
    // Either the sub menu's list or something inside the sub menu may hold the focus.
    EXPECT_TRUE(m_pPane->getFocusWidget()->isChildOf(*popup.getActiveSubMenu()) ||
                m_pPane->getFocusWidget() == popup.getActiveSubMenu()->getItemList().get());

    EXPECT_TRUE(escape());
    ASSERT_TRUE(m_pMenu->getPopup()) << "the root menu stays";
    EXPECT_FALSE(popup.getActiveSubMenu());
    // The focus goes back to the parent's list, so the next Escape reaches that menu.
    EXPECT_EQ(m_pPane->getFocusWidget(), popup.getItemList().get());
    EXPECT_TRUE(escape());
    EXPECT_FALSE(m_pMenu->getPopup());
}

// By keys alone: a focusable button menu opens on Return, Space or Down; the list's keys move the lit item
// (the focus) over the items that can take it; Return chooses; the focus comes back to the button.
TEST_F(MenuTest, TheKeysOpenTheMenuMoveItsItemAndChoose)
{
    // Keys go to the focused widget, so the button has to be able to take the focus before it can
    // be opened by key.
    m_pMenu->setCanFocus(true);
    const auto key = [this](std::uint32_t value)
    {
        UIA::KeyDownEventData data;
        data.key = value;
        const bool handled = m_pPane->onKey(UIA::eEventKeyDown, &data);
        settle();
        return handled;
    };
    constexpr std::uint32_t s_nReturn = 5, s_nSpace = 32, s_nHome = 10, s_nEnd = 11, s_nUp = 14, s_nDown = 15;
    // Each round ends with the menu closed and the focus on the button, so the next key starts
    // from the same state.
    for (const std::uint32_t opener : {s_nReturn, s_nSpace, s_nDown})
    {
        SCOPED_TRACE(opener);
        m_pMenu->setFocus();
        EXPECT_TRUE(key(opener));
        ASSERT_TRUE(m_pMenu->getPopup());
        EXPECT_EQ(m_pPane->getFocusWidget(), m_pMenu->getPopup()->getItemList().get())
            << "the list has the keys";
        EXPECT_TRUE(escape());
        EXPECT_FALSE(m_pMenu->getPopup());
        EXPECT_EQ(m_pPane->getFocusWidget(), m_pMenu.get()) << "back on the button";
    }

    ASSERT_TRUE(key(s_nReturn));
    ASSERT_TRUE(m_pMenu->getPopup());
    const PopupMenu& popup = *m_pMenu->getPopup();
    // Items: 0 "Open", 1 disabled "Close", 2 separator, 3 "More".
    const struct
    {
        std::uint32_t key;
        std::size_t lit;
    } steps[] = {{s_nDown, 0}, {s_nDown, 3}, {s_nUp, 0}, {s_nEnd, 3}, {s_nHome, 0}, {s_nUp, 0}};
    // From the list itself, Down lights item 0. The next Down passes over 1 and 2 to 3, and Up
    // passes back over them to 0. End and Home go to 3 and 0. The last Up is on the first item
    // already: it stays there without wrapping round, yet the key still counts as taken.
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.key);
        EXPECT_TRUE(key(step.key));
        EXPECT_EQ(m_pPane->getFocusWidget(), &item(popup, step.lit));
        EXPECT_TRUE(item(popup, step.lit).isFocus());
    }
    EXPECT_TRUE(key(s_nReturn));
    EXPECT_EQ(m_vecLog, (std::vector<std::string>{"Open"}));
    EXPECT_FALSE(m_pMenu->getPopup());
    EXPECT_TRUE(m_pPane->getOverlays().empty());
    EXPECT_EQ(m_pPane->getFocusWidget(), m_pMenu.get()) << "the keys carry on from the button";

    // Tab leaves an open menu closed, choosing nothing; the button is the only stop.
    ASSERT_TRUE(key(s_nDown));
    ASSERT_TRUE(m_pMenu->getPopup());
    // Lights "Open" first, so a Tab that chose the lit item would show up as a second entry in the
    // log.
    ASSERT_TRUE(key(s_nDown));
    // Key code 3 is Tab.
    EXPECT_TRUE(key(3));
    EXPECT_FALSE(m_pMenu->getPopup());
    EXPECT_TRUE(m_pPane->getOverlays().empty());
    EXPECT_EQ(m_pPane->getFocusWidget(), m_pMenu.get());
    EXPECT_EQ(m_vecLog, (std::vector<std::string>{"Open"}));
}

// Escape closes an open menu also when its list no longer holds the focus: the window lost the key focus
// a moment, or the focus went elsewhere.
TEST_F(MenuTest, EscapeClosesTheMenuWhereverTheFocusWent)
{
    auto other = std::make_shared<VX::TWL::TEST::TestWidget>();
    m_pRoot->insertChild(other, "other");
    other->setCanFocus(true);
    // Way 0 takes the key focus from the window, way 1 moves it to another widget in the same
    // pane.
    for (int way = 0; way < 2; ++way)
    {
        SCOPED_TRACE(way);
        button(m_ptButton, true);
        button(m_ptButton, false);
        ASSERT_TRUE(m_pMenu->getPopup());
        if (way == 0)
            m_pPane->onEvent(1000009, nullptr); // the window lost the key focus
        else
            other->setFocus();
        EXPECT_TRUE(escape());
        EXPECT_FALSE(m_pMenu->getPopup());
        EXPECT_TRUE(m_pPane->getOverlays().empty());
    }
    EXPECT_FALSE(escape()) << "with no menu open Escape is nobody's";
}

TEST_F(MenuTest, AButtonRuleDoesNotStyleAButtonMenu)
{
    // The offset appears in the Button rule alone, and both rules set the colour, so the test can
    // tell whether the Button rule reached the menu.
    useSheet("Button { menu-offset-x: 5; background-color: rgb(255, 0, 0); }\n"
             "ButtonMenu { background-color: rgb(0, 0, 255); }\n");
    settle();
    EXPECT_EQ(m_pMenu->getClass(), "ButtonMenu");
    // rgb() gives an opaque colour, so blue reads 0xFF0000FF. The 0 passed in would come back if
    // no rule matched.
    EXPECT_EQ(m_pMenu->getStyleProperty<unsigned int>("background-color", 0u), 0xFF0000FFu);
    EXPECT_FALSE(m_pMenu->findProperty(*m_pMenu, "menu-offset-x"));
}

TEST(MenuBarTest, AddSubMenuGivesAnEmptyBarAndItemsStayPut)
{
    MenuBar bar;
    MenuBar::tMenuItem& first = bar.addItem("a", &PopupMenu::doNothing);
    const auto sub = bar.addSubMenu("sub");
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->getItems().empty());
    // Adding many items would move the first one if the container relocated its elements. The
    // reference from addItem() has to stay valid through this, and the write after the loop proves
    // that it does.
    for (int i = 0; i < 100; ++i)
        bar.addItem("more", nullptr);
    first.enabled = false;
    EXPECT_FALSE(bar.getItems().front().enabled) << "the reference still names the first item";
    EXPECT_EQ(bar.getItems()[1].type, MenuBar::eSubMenu);
    // A plain item has no sub menu bar.
    EXPECT_EQ(bar.getItems()[0].subMenu, nullptr);
    bar.clear();
    EXPECT_TRUE(bar.getItems().empty());
}

} // namespace MenuTests
