/*
 * Checks where the commands of the status bar menu go, first by calling its callbacks directly and
 * then with a real icon and menu on an Xvfb display. CommandTarget logs what it receives and can
 * decline it, which sends the command on to the application. StatusBarMenu is one object for the
 * whole process, so its target and about-to-show command must be cleared before a test's local
 * target goes away.
 */
#include "AppFixture.h"
#include "GtkTestUtil.h"

#include "vx/uia/StatusBarMenu.h"
#include "vx/uia/testing/XvfbSession.h"

#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace StatusBarMenuTests
{
namespace
{

using namespace VX::UIA;

/// Logs the commands it gets and answers `m_bHandle`.
class CommandTarget : public EventTarget
{
public:
    bool onEvent(unsigned id, EventData* data) override
    {
        // The data is read as a command only for eEventCommand; other events are logged by their
        // id, so their data may be of another type.
        m_vecSeen.push_back(id == eEventCommand ? static_cast<CommandEventData*>(data)->command : id);
        return m_bHandle;
    }
    std::vector<std::uint32_t> m_vecSeen;
    bool m_bHandle = true;
};

TEST(PopupMenuEventTargetTest, RemembersTheCommandAndForwardsAsAsked)
{
    struct tCase
    {
        bool target;
        bool forward;
        unsigned id;
        bool result;
        std::size_t delivered;
    };
    // `forward` matters for commands only: an update reaches the target even when it is false.
    // Without a target nothing is delivered and the result is false.
    const tCase cases[] = {
        {true, false, eEventCommand, false, 0},      {true, true, eEventCommand, true, 1},
        {true, false, eEventCommandUpdate, true, 1}, {false, true, eEventCommand, false, 0},
        {false, false, eEventMenuOpening, false, 0},
    };
    for (const tCase& c : cases)
    {
        CommandTarget target;
        PopupMenuEventTarget popup;
        popup.setTarget(c.target ? &target : nullptr, c.forward);
        EXPECT_EQ(popup.getChosenCommand(), PopupMenuEventTarget::s_nNoCommand);
        CommandEventData data;
        data.command = 0x1234;
        EXPECT_EQ(popup.sendEvent(c.id, &data), c.result) << c.target << c.forward << c.id;
        EXPECT_EQ(target.m_vecSeen.size(), c.delivered) << c.target << c.forward << c.id;
        // The command is remembered even when it was not forwarded or there was no target; other
        // events leave the initial value.
        EXPECT_EQ(popup.getChosenCommand(),
                  c.id == eEventCommand ? 0x1234u : PopupMenuEventTarget::s_nNoCommand);
    }
}

class StatusBarMenuTest : public Testing::AppFixture
{
protected:
    void TearDown() override
    {
        StatusBarMenu::get().setTarget(nullptr);
        StatusBarMenu::get().setAboutToShowCommand(0);
        Testing::AppFixture::TearDown();
    }
};

TEST_F(StatusBarMenuTest, CommandsGoToTheTargetElseToTheApplication)
{
    StatusBarMenu& menu = StatusBarMenu::get();
    CommandTarget target;
    menu.setTarget(&target);
    VX_UIA_StatusBarMenuImpl_AboutToShowCallback();
    EXPECT_TRUE(target.m_vecSeen.empty()) << "no about-to-show command: nothing";

    menu.setAboutToShowCommand(0x55);
    VX_UIA_StatusBarMenuImpl_AboutToShowCallback();
    // Command 0 is not sent, so the log goes from 0x55 straight to 7.
    VX_UIA_StatusBarMenuImpl_CommandCallback(0);
    VX_UIA_StatusBarMenuImpl_CommandCallback(7);
    EXPECT_EQ(target.m_vecSeen, (std::vector<std::uint32_t>{0x55, 7}));
    EXPECT_EQ(m_pApplication->m_mapSeen[eEventCommand], 0);

    // A declined command still reaches the target, its third entry, and then the application. With
    // the target gone, the about-to-show command goes to the application directly, which makes two
    // there.
    target.m_bHandle = false;
    VX_UIA_StatusBarMenuImpl_CommandCallback(8);
    menu.setTarget(nullptr);
    menu.sendAboutToShowCommand();
    EXPECT_EQ(target.m_vecSeen.size(), 3u);
    EXPECT_EQ(m_pApplication->m_mapSeen[eEventCommand], 2);

    // The headless desktop has no tray.
    EXPECT_FALSE(menu.show("icon", "tip"));
    EXPECT_FALSE(menu.isShown());
}

TEST(GtkStatusBarMenu, TheIconShowsOnlyWhereATrayRuns)
{
    VX_UIA_RUN_UNDER_XVFB();
    Testing::GtkAppSession session;
    ASSERT_TRUE(session.isOpen());
    StatusBarMenu& menu = StatusBarMenu::get();
    EXPECT_FALSE(menu.show("application-x-executable", "Hubvane"));

    // A tray: the owner of the screen's tray selection.
    GtkWidget* tray = gtk_invisible_new();
    // Only a widget with a window can own a selection, so it is realized first. The suffix S0
    // stands for screen 0.
    gtk_widget_realize(tray);
    ASSERT_TRUE(
        gtk_selection_owner_set(tray, gdk_atom_intern("_NET_SYSTEM_TRAY_S0", FALSE), GDK_CURRENT_TIME));
    EXPECT_TRUE(menu.show("application-x-executable", "Hubvane"));
    EXPECT_TRUE(menu.isShown());
    menu.change(nullptr, "Hubvane: 2 devices");

    // Its menu is made from the items after the about-to-show command ran; a chosen item sends its command.
    CommandTarget target;
    menu.setTarget(&target);
    menu.setAboutToShowCommand(0x99);
    // The entry has command 0 and a list of its own; only "Deep" inside it carries a command, 12.
    StatusBarMenu::tMenuItem more{"More", 0, StatusBarMenu::eItemSubMenu, {{"Deep", 12, 0, {}}}};
    menu.getItems() = {{"Open", 11, 0, {}},
                       {"", 0, StatusBarMenu::eItemSeparator, {}},
                       {"Off", 13, StatusBarMenu::eItemDisabled, {}},
                       more};
    Testing::xdotool({"mousemove", "300", "300"});
    menu.openMenu();
    Testing::clickMenuItem("More");
    Testing::clickMenuItem("Deep");
    // The clicks take effect through the main loop. 0x99 comes first because opening the menu
    // sends it, before anything can be chosen.
    ASSERT_TRUE(Testing::pumpUntil([&] { return target.m_vecSeen.size() >= 2; }));
    EXPECT_EQ(target.m_vecSeen, (std::vector<std::uint32_t>{0x99, 12}));

    // Opening again sends 0x99 again. The click on "Off" leaves the menu open, so "Open" can still
    // be chosen and 11 is the fourth entry.
    menu.openMenu();
    Testing::clickMenuItem("Off");
    Testing::clickMenuItem("Open");
    ASSERT_TRUE(Testing::pumpUntil([&] { return target.m_vecSeen.size() >= 4; }));
    EXPECT_EQ(target.m_vecSeen, (std::vector<std::uint32_t>{0x99, 12, 0x99, 11}))
        << "a disabled item sends nothing";
    menu.setTarget(nullptr);
    menu.setAboutToShowCommand(0);
    menu.getItems().clear();
    menu.hide();
    EXPECT_FALSE(menu.isShown());
    gtk_widget_destroy(tray);
}

} // namespace
} // namespace StatusBarMenuTests
