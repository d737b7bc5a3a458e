/*
 * Drives a GTK menu bar as a user would, with clicks and key presses sent by xdotool to an X
 * server, and checks which events the application gets in answer. MenuGui owns the session, the
 * window and the bar; its application handler appends menu events to m_vecSeen, and the tests pump
 * the main loop until the expected entry is there. A test checks isOpen first, then calls
 * showWithMenu, which builds the menus, shows the window and waits for paint and key focus. Two
 * tests put their own handler in place of MenuGui's before that call, so that they can answer the
 * item-state question themselves.
 */
#include "AppFixture.h"
#include "GtkTestUtil.h"

#include "vx/gp/FourCC.h"
#include "vx/uia/EventData.h"
#include "vx/uia/Menu.h"
#include "vx/uia/Window.h"
#include "vx/uia/backend/Backend.h"
#include "vx/uia/backend/Keys.h"
#include "vx/uia/backend/NativeMenu.h"
#include "vx/uia/testing/GLibLogCatcher.h"
#include "vx/uia/testing/XvfbSession.h"

#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace GtkMenuTests
{
namespace
{

using namespace VX::UIA;
namespace GP = VX::GP;
using VX::UIA::Testing::pumpUntil;
using VX::UIA::Testing::TestApplication;
using VX::UIA::Testing::TestModule;

// The command "Do it" sends; the tests pick its entries out of the log by this number.
constexpr std::uint32_t s_nDoIt = 0x1234;

// One logged application event; m_vecSeen keeps them in order of arrival, which the first test
// compares.
struct tSeen
{
    unsigned id;
    std::uint32_t command;
};

/// A main window that counts its paints and key focus.
class MenuWindow : public StandaloneWindow
{
public:
    // Counts, then hands the event to the base class in every case, so counting changes nothing in
    // how the window behaves.
    bool onEvent(unsigned id, EventData* data) override
    {
        if (id == eEventWndPaint)
            ++m_nPaints;
        if (id == eEventWndBecameKey)
            ++m_nKeyFocus;
        return StandaloneWindow::onEvent(id, data);
    }
    // Both counters start at zero and only grow; showWithMenu waits for each to leave zero.
    int m_nPaints = 0;
    int m_nKeyFocus = 0;
};

/// The GTK backend, an application logging its menu events, and a shown main window with a menu bar:
/// the application menu, then "File" holding "Do it".
class MenuGui
{
public:
    // Puts the handler on the session's application before the menus are made, so the events of
    // their first opening are logged too. The handler captures this, so the object must stay where
    // it is: copying is deleted below.
    MenuGui()
    {
        m_pApplication = m_aSession.getApplication();
        m_pApplication->m_fnHandler = [this](unsigned id, EventData* data, bool& handled)
        {
            // Logged but left unhandled: the final false lets the event go on, which the quit
            // command relies on to lead to the quit question.
            if (id == eEventCommand)
                m_vecSeen.push_back({id, static_cast<CommandEventData*>(data)->command});
            // Both events carry the same record type, so one cast serves for the two ids.
            if (id == eEventCommandUpdate || id == eEventMenuOpening)
                m_vecSeen.push_back({id, static_cast<CommandUpdateEventData*>(data)->command});
            if (id == eEventAppMayQuit)
            {
                // The answer follows m_bAllowQuit, false at first; handled is set so that this
                // answer stands.
                static_cast<QueryEventData*>(data)->allow = m_bAllowQuit;
                handled = true;
                return true;
            }
            return false;
        };
    }

    /// The window's platform side goes first, while the session still runs.
    ~MenuGui() { Application::destroyAllWindows(); }
    MenuGui(const MenuGui&) = delete;
    MenuGui& operator=(const MenuGui&) = delete;

    bool isOpen() const { return m_aSession.isOpen(); }

    /// The window with its menu bar: the application menu, then the menus `addMenus` puts in (by default
    /// "File" holding "Do it" on Ctrl+L).
    bool showWithMenu(const std::function<void(HMenuBar&)>& addMenus = {})
    {
        // The window is created and made the main window before the application gets the bar, and
        // shown last, so its first paint already has the menu in place.
        m_aWindow.create(Window::CreateData{});
        m_pApplication->setMainWindow(&m_aWindow);
        m_aBar.create();
        if (addMenus)
            addMenus(m_aBar);
        else
        {
            HPopupMenu file;
            file.create();
            // 0x2000004C is the Ctrl+L named above: its low byte 0x4C is the letter L, and the
            // high bit is the modifier.
            file.insertCommandAt(-1, "&Do it", static_cast<int>(s_nDoIt), 0, 0x2000004C);
            m_aBar.insertSubMenuAt(-1, "&File", file);
        }
        m_pApplication->setMenu(m_aBar);
        m_aWindow.show(true);
        // Focus is asked for only after the first paint. Either wait running out gives false, so a
        // test stops here instead of sending keys to a window that does not hear them.
        if (!pumpUntil([this] { return m_aWindow.m_nPaints > 0; }))
            return false;
        m_aWindow.setKeyFocus();
        return pumpUntil([this] { return m_aWindow.m_nKeyFocus > 0; });
    }

    void xdotool(const std::vector<std::string>& arguments) { Testing::xdotool(arguments); }
    void click(const std::string& label) { Testing::clickMenuItem(label); }

    // The session is declared first and so destroyed last, after the bar and the window that live
    // in it.
    Testing::GtkAppSession m_aSession;
    TestApplication* m_pApplication = nullptr;
    MenuWindow m_aWindow;
    HMenuBar m_aBar;
    std::vector<tSeen> m_vecSeen;
    bool m_bAllowQuit = false;
};

/// The menu item widget titled `label` in any window; null when none.
GtkWidget* findItemWidget(GtkWidget* widget, const std::string& label)
{
    // An item's submenu is not among its container children, so it has to be followed separately.
    // This also reaches the items of menus that are closed, unlike findMenuItem, which wants them
    // mapped.
    if (GTK_IS_MENU_ITEM(widget))
    {
        // The label can be null, and comparing a std::string with a null pointer is undefined,
        // hence the check first.
        const char* text = gtk_menu_item_get_label(GTK_MENU_ITEM(widget));
        if (text != nullptr && label == text)
            return widget;
        if (GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget)))
            if (GtkWidget* found = findItemWidget(submenu, label))
                return found;
    }
    GtkWidget* found = nullptr;
    if (GTK_IS_CONTAINER(widget))
    {
        // The returned list belongs to the caller and the widgets in it do not: only the list is
        // freed, after the loop has stopped at the first hit.
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* child = children; child && !found; child = child->next)
            found = findItemWidget(GTK_WIDGET(child->data), label);
        g_list_free(children);
    }
    return found;
}

// Searches the toplevel windows one after the other and gives the first match; the title must be
// equal as a whole, not just contained.
GtkWidget* findItemWidget(const std::string& label)
{
    GList* toplevels = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* window = toplevels; window && !found; window = window->next)
        found = findItemWidget(GTK_WIDGET(window->data), label);
    g_list_free(toplevels);
    return found;
}

/// "Whether the item titled `label` shows sensitive": "absent" when it is not there.
std::string sensitivityOf(const std::string& label)
{
    // Reads the item's own sensitive flag, not whether its parents are sensitive as well, so a
    // closed menu does not change the answer.
    GtkWidget* item = findItemWidget(label);
    return item == nullptr ? "absent" : gtk_widget_get_sensitive(item) ? "on" : "off";
}

TEST(GtkMenu, ClickedItemAnnouncesItsMenuValidatesAndSendsItsCommand)
{
    VX_UIA_RUN_UNDER_XVFB();
    MenuGui gui;
    ASSERT_TRUE(gui.isOpen());
    ASSERT_TRUE(gui.showWithMenu());
    GP::Rect content;
    // The default window has a content of 400 x 300; a bar taking its room from the content would
    // leave less than 300 here.
    gui.m_aWindow.getRect(content, true);
    EXPECT_EQ(content.getHeight(), 300) << "the menu bar adds to the window, not to the content";

    gui.click("File");
    gui.click("Do it");
    // Waiting for the command as the last entry means the opening and the update before it are
    // already in the log.
    ASSERT_TRUE(
        pumpUntil([&] { return !gui.m_vecSeen.empty() && gui.m_vecSeen.back().id == eEventCommand; }));
    std::vector<unsigned> ids;
    // Keeps the entries for "Do it" and those with 0xFFFFFFFF instead of an item's command;
    // updates for items of other menus would otherwise mix into the order.
    for (const tSeen& seen : gui.m_vecSeen)
        if (seen.command == s_nDoIt || seen.command == 0xFFFFFFFF)
            ids.push_back(seen.id);
    // The whole list is compared, so a second update or a second opening fails as much as a
    // missing one.
    EXPECT_EQ(ids, (std::vector<unsigned>{eEventMenuOpening, eEventCommandUpdate, eEventCommand}));
    EXPECT_EQ(gui.m_vecSeen.back().command, s_nDoIt);
}

TEST(GtkMenu, CtrlQQuitsThroughTheQuitItemWhenTheApplicationAllows)
{
    VX_UIA_RUN_UNDER_XVFB();
    MenuGui gui;
    ASSERT_TRUE(gui.isOpen());
    ASSERT_TRUE(gui.showWithMenu());
    const std::uint32_t quit = GP::makeFourCC("quit");
    // Counts the quit commands logged so far; a bool adds 0 or 1 to the sum.
    auto quitCommands = [&]
    {
        int count = 0;
        for (const tSeen& seen : gui.m_vecSeen)
            count += seen.id == eEventCommand && seen.command == quit;
        return count;
    };
    // First round: m_bAllowQuit is still false, so the command arrives and the question is asked
    // once, but the quit flag stays down.
    gui.xdotool({"key", "ctrl+q"});
    ASSERT_TRUE(pumpUntil([&] { return quitCommands() == 1; }));
    EXPECT_EQ(gui.m_pApplication->m_mapSeen[eEventAppMayQuit], 1);
    EXPECT_FALSE(gui.m_pApplication->getQuitFlag()) << "the application refused";

    // Second round with the same key; the wait is for a total of two, as the first command is
    // still in the log.
    gui.m_bAllowQuit = true;
    gui.xdotool({"key", "ctrl+q"});
    ASSERT_TRUE(pumpUntil([&] { return quitCommands() == 2; }));
    EXPECT_TRUE(gui.m_pApplication->getQuitFlag());
}

// The application makes a menu anew as it opens and decides its items' states as they show (the editor's
// Edit and View menus do both): the items the toolkit shows stay valid through it, nothing is logged as a
// failed assertion, each item shows the state its command answered, and the shown items act.
TEST(GtkMenu, AMenuMadeAnewAsItOpensShowsTheStatesItsCommandsAnswer)
{
    VX_UIA_RUN_UNDER_XVFB();
    MenuGui gui;
    ASSERT_TRUE(gui.isOpen());
    HPopupMenu made;
    struct tEntry
    {
        const char* m_szTitle;
        std::uint32_t m_nCommand;
        std::uint32_t m_nFlags;
        bool m_bAnswer; ///< what the command answers when the item shows
    };
    // Recorded enabled and answering so, recorded disabled and answering enabled, and the reverse.
    const std::vector<tEntry> entries = {{"Stays on", 0x101, 0, true},
                                         {"Comes on", 0x102, HMenu::eItemDisabled, true},
                                         {"Goes off", 0x103, 0, false}};
    // Replaces the handler MenuGui installed, so m_vecSeen holds nothing but commands in this
    // test.
    gui.m_pApplication->m_fnHandler = [&](unsigned id, EventData* data, bool& handled)
    {
        if (id == eEventCommand)
            gui.m_vecSeen.push_back({id, static_cast<CommandEventData*>(data)->command});
        // The event holds its own menu object, so the menus are compared by the native menu behind
        // them; the opening of another menu falls through.
        if (id == eEventMenuOpening &&
            static_cast<CommandUpdateEventData*>(data)->menu->getNativeMenu() == made.getNativeMenu())
        {
            // Removes from the end, so the index of the last item is right at each turn and no
            // remaining item shifts.
            while (made.getItemCount() > 0)
                made.destroyItemAt(made.getItemCount() - 1);
            for (const tEntry& entry : entries)
                made.insertCommandAt(-1, entry.m_szTitle, int(entry.m_nCommand), entry.m_nFlags, 0);
            handled = true;
            return true;
        }
        if (id == eEventCommandUpdate)
        {
            auto* update = static_cast<CommandUpdateEventData*>(data);
            // The command number finds the entry. An update for a command outside the table, such
            // as the placeholder's 0x1FF, finds none and is left unhandled.
            for (const tEntry& entry : entries)
                if (entry.m_nCommand == update->command)
                {
                    // The answer overrides the recorded flag: "Comes on" is inserted with
                    // eItemDisabled, yet m_bAnswer is true, so it is expected to show "on".
                    update->enableItem(entry.m_bAnswer);
                    handled = true;
                    return true;
                }
        }
        return false;
    };
    ASSERT_TRUE(gui.showWithMenu(
        [&](HMenuBar& bar)
        {
            // The menu starts with one disabled item that the first opening throws away; finding
            // it later would mean the old items were still shown.
            made.create();
            made.insertCommandAt(-1, "(placeholder)", 0x1FF, HMenu::eItemDisabled, 0);
            bar.insertSubMenuAt(-1, "Made", made);
        }));

    // Created before the click, so that messages logged while the menu is remade under the toolkit
    // are caught.
    const Testing::GLibLogCatcher criticals;
    gui.click("Made");
    // An item not yet there reads "absent", which matches neither state, so the wait goes on until
    // all three exist.
    const auto shownAsAnswered = [&]
    {
        for (const tEntry& entry : entries)
            if (sensitivityOf(entry.m_szTitle) != (entry.m_bAnswer ? "on" : "off"))
                return false;
        return true;
    };
    EXPECT_TRUE(pumpUntil(shownAsAnswered)) << "the menu opened with the answered states";
    // Checks item by item once more, so that a failure names the item and the state it had.
    for (const tEntry& entry : entries)
        EXPECT_EQ(sensitivityOf(entry.m_szTitle), entry.m_bAnswer ? "on" : "off") << entry.m_szTitle;
    EXPECT_EQ(sensitivityOf("(placeholder)"), "absent");
    EXPECT_EQ(criticals.getMessages(), std::vector<std::string>{}) << criticals.describe();

    gui.click("Comes on");
    EXPECT_TRUE(pumpUntil([&] { return !gui.m_vecSeen.empty() && gui.m_vecSeen.back().command == 0x102; }))
        << "the item that came on acts";
    EXPECT_EQ(criticals.getMessages(), std::vector<std::string>{}) << criticals.describe();
}

// A key equivalent whose item was recorded disabled, and whose command is able when the key comes: the
// first press carries it out.
TEST(GtkMenu, AKeyWhoseCommandBecameAbleActsOnTheFirstPress)
{
    VX_UIA_RUN_UNDER_XVFB();
    MenuGui gui;
    ASSERT_TRUE(gui.isOpen());
    bool able = true;
    // Answers for "Do it" from the local able, which the test flips between presses; here too the
    // log holds only commands.
    gui.m_pApplication->m_fnHandler = [&](unsigned id, EventData* data, bool& handled)
    {
        if (id == eEventCommand)
            gui.m_vecSeen.push_back({id, static_cast<CommandEventData*>(data)->command});
        if (id == eEventCommandUpdate && static_cast<CommandUpdateEventData*>(data)->command == s_nDoIt)
        {
            static_cast<CommandUpdateEventData*>(data)->enableItem(able);
            handled = true;
            return true;
        }
        return false;
    };
    ASSERT_TRUE(gui.showWithMenu(
        [](HMenuBar& bar)
        {
            HPopupMenu file;
            file.create();
            file.insertCommandAt(-1, "&Do it", static_cast<int>(s_nDoIt), HMenu::eItemDisabled, 0x2000004C);
            bar.insertSubMenuAt(-1, "&File", file);
        }));
    const Testing::GLibLogCatcher criticals;
    auto doneCount = [&]
    {
        int count = 0;
        for (const tSeen& seen : gui.m_vecSeen)
            count += seen.id == eEventCommand && seen.command == s_nDoIt;
        return count;
    };
    // The item was inserted with eItemDisabled and has not been shown by a click, so the press can
    // act only if the command is asked about at that moment.
    gui.xdotool({"key", "ctrl+l"});
    EXPECT_TRUE(pumpUntil([&] { return doneCount() == 1; })) << "the first press acts";
    // Unable again: the key is asked about and does nothing; able once more, it acts.
    able = false;
    // The count is taken before the press and the wait sees it grow: the question was put while
    // able was still false. Turning able on without that wait could let the second press act as
    // well.
    const int asked = gui.m_pApplication->m_mapSeen[eEventCommandUpdate];
    gui.xdotool({"key", "ctrl+l"});
    EXPECT_TRUE(pumpUntil([&] { return gui.m_pApplication->m_mapSeen[eEventCommandUpdate] > asked; }));
    able = true;
    gui.xdotool({"key", "ctrl+l"});
    EXPECT_TRUE(pumpUntil([&] { return doneCount() == 2; }));
    EXPECT_EQ(doneCount(), 2) << "the press while unable did nothing";
    EXPECT_EQ(criticals.getMessages(), std::vector<std::string>{}) << criticals.describe();
}

} // namespace
} // namespace GtkMenuTests
