/*
 * Checks that commands put into an HPopupMenu or HMenuBar come out right as native menu items:
 * title, key, flags, position and the events they send. The plain tests look at the conversions
 * and at insertion. The MenuEvents fixture then hangs a submenu in a bar, works the native menu
 * directly and logs what reaches the application. HMenu::s_mapCommandShortcuts and the application
 * menu are shared by the whole process, so entries left there are seen by later tests, and some
 * tests erase or remove them for that reason.
 */
#include "AppFixture.h"

#include "vx/gp/FourCC.h"
#include "vx/uia/EventData.h"
#include "vx/uia/Menu.h"
#include "vx/uia/backend/NativeMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace MenuTests
{
namespace
{

using namespace VX::UIA;
namespace GP = VX::GP;
using DETAIL::tKeyEquivalent;
using DETAIL::tNativeMenuItem;

// Command ids go into HMenu as int, while a native item holds the same value as an unsigned tag,
// hence the casts in the comparisons below.
const int s_nQuit = static_cast<int>(GP::makeFourCC("quit"));
const int s_nAbout = static_cast<int>(GP::makeFourCC("abou"));
const int s_nPref = static_cast<int>(GP::makeFourCC("pref"));

TEST(Menu, TitlesLoseTheirMnemonicMarks)
{
    // A single & is dropped and a doubled one leaves one &: in "&&&x" the first two give "&" and
    // the third goes, leaving "&x". A byte that is not valid UTF-8 is dropped too. That literal is
    // split because b is a hex digit and would otherwise be read as part of the \xff escape.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"E&xit", "Exit"},
        {"&Open Template...", "Open Template..."},
        {"a&&b", "a&b"},
        {"&&&x", "&x"},
        {"end&", "end"},
        {"a\xff"
         "b\xc3\xa9",
         "ab\xc3\xa9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DETAIL::makeTitleString(c.first), c.second) << c.first;
}

struct tKeyCase
{
    std::uint32_t key;
    std::uint32_t keyval;
    std::uint32_t mask;
};

TEST(Menu, ShortcutKeysBecomeKeySymbolsWithModifiers)
{
    constexpr std::uint32_t ctrl = tKeyEquivalent::s_nMaskCtrl;
    constexpr std::uint32_t shift = tKeyEquivalent::s_nMaskShift;
    // The top four bits hold the modifiers and the rest names the key: 0x2000004C is 0x20000000,
    // giving ctrl, plus 0x4C, 'L', which becomes 'l'. With 0x00010000 set the low part counts
    // function keys from 1, so 0x2001000C gives 0xffbe + 11 = 0xffc9. With 0x00800000 set the key
    // is on the keypad.
    const tKeyCase cases[] = {
        {0, 0, 0},
        {0x2000004C, 'l', ctrl},                         // Command+L
        {0x2000003F, '?', ctrl},                         // Command+?
        {0x10000005, 0xff0d, shift},                     // Shift+Return
        {0x20000051, 'q', ctrl},                         // Command+Q
        {0x10000041, 'a', shift},                        // Shift+A: GDK matches lower case with Shift
        {0x40000061, 'a', tKeyEquivalent::s_nMaskSuper}, // Control is Super here
        {0x80000061, 'a', tKeyEquivalent::s_nMaskAlt},
        {0x00000001, 0xff1b, 0},     // Escape
        {0x00000009, 0xffff, 0},     // forward Delete
        {0x00000011, 0xff53, 0},     // Right
        {0x00000004, 4, 0},          // no special key: stays a character
        {0x00010001, 0xffbe, 0},     // F1
        {0x2001000C, 0xffc9, ctrl},  // Command+F12
        {0x00800035, 0xffb5, 0},     // keypad 5
        {0x00800005, 0xff8d, 0},     // keypad Enter
        {0x000000E9, 0xe9, 0},       // Latin-1 by its code
        {0x000020AC, 0x010020AC, 0}, // the rest as Unicode key symbols
    };
    for (const tKeyCase& c : cases)
    {
        const tKeyEquivalent key = DETAIL::mapShortcutKey(c.key);
        EXPECT_EQ(key.keyval, c.keyval) << std::hex << c.key;
        EXPECT_EQ(key.mask, c.mask) << std::hex << c.key;
    }
}

TEST(Menu, AboutAndQuitInsertNothingButMapCommandQ)
{
    HPopupMenu menu;
    menu.create();
    EXPECT_EQ(menu.insertCommandAt(-1, "One", 1, 0, 0), 0);
    // Erased first, so that the entry found below must come from this insertion and not from an
    // earlier test.
    HMenu::s_mapCommandShortcuts.erase(0x20000051);
    // The result is the position the item would have had: -1 means the end, which is 1 with one
    // item present, although the count stays 1.
    EXPECT_EQ(menu.insertCommandAt(-1, "&About", s_nAbout, 0, 0), 1);
    EXPECT_EQ(menu.getItemCount(), 1);
    EXPECT_EQ(HMenu::s_mapCommandShortcuts[0x20000051], s_nQuit);
    HMenu::s_mapCommandShortcuts.erase(0x20000051);
    EXPECT_EQ(menu.insertCommandAt(0, "&Quit", s_nQuit, 0, 0), 0);
    EXPECT_EQ(menu.getItemCount(), 1);
    EXPECT_EQ(HMenu::s_mapCommandShortcuts[0x20000051], s_nQuit);
}

TEST(Menu, PreferencesGoIntoTheApplicationMenu)
{
    HPopupMenu menu;
    menu.create();
    const std::shared_ptr<DETAIL::NativeMenu> app = HMenuBar::getApplicationMenu().getNativeMenu();
    // The application menu is shared, so the test counts from what it already holds.
    const std::size_t before = app->getItemCount();
    // The disabled flag and the given key are not used: the item comes out enabled and with
    // Command+comma. The result 0 is the position in the popup, which stays empty.
    EXPECT_EQ(menu.insertCommandAt(-1, "Pre&ferences...", s_nPref, HMenu::eItemDisabled, 0x2000004C), 0);
    EXPECT_EQ(menu.getItemCount(), 0);
    // The item brings a separator with it, hence two more entries. A wrong count stops the test
    // before the indexed reads.
    ASSERT_EQ(app->getItemCount(), before + 2);
    EXPECT_EQ(app->getItem(0).tag, static_cast<std::uint32_t>(s_nAbout));
    EXPECT_EQ(app->getItem(1).kind, tNativeMenuItem::eKind::eSeparator);
    EXPECT_EQ(app->getItem(2).title, "Preferences...");
    EXPECT_EQ(app->getItem(2).tag, static_cast<std::uint32_t>(s_nPref));
    EXPECT_TRUE(app->getItem(2).enabled) << "the flags are ignored";
    EXPECT_EQ(app->getItem(2).key.keyval, static_cast<std::uint32_t>(','));
    EXPECT_EQ(app->getItem(3).kind, tNativeMenuItem::eKind::eSeparator);
    EXPECT_EQ(app->getItem(app->getItemCount() - 1).tag, static_cast<std::uint32_t>(s_nQuit));
    EXPECT_EQ(HMenu::s_mapCommandShortcuts[0x2000002C], s_nPref);
    // Removing index 2 twice takes the Preferences item and then the separator that moved into its
    // place, which gives the shared menu its earlier items back.
    app->removeItem(2);
    app->removeItem(2);
}

TEST(Menu, ItemsKeepFlagsKeysAndTheLaterKeyWins)
{
    HPopupMenu menu;
    menu.create();
    // This command and the next use the same key. The shared map holds one command for a key, so
    // 12 replaces 11 there.
    menu.insertCommandAt(-1, "&First", 11, HMenu::eItemDisabled | HMenu::eItemChecked, 0x20000046);
    menu.insertCommandAt(-1, "Second", 12, 0, 0x20000046);
    // Goes between the two commands and moves "Second" from index 1 to 2.
    menu.insertSeparatorAt(1);
    menu.insertCommandAt(-1, "Keyless", 13, 0, 0);
    const auto& native = *menu.getNativeMenu();
    ASSERT_EQ(native.getItemCount(), 4u);
    EXPECT_EQ(native.getItem(0).title, "First");
    EXPECT_FALSE(native.getItem(0).enabled);
    EXPECT_TRUE(native.getItem(0).checked);
    EXPECT_EQ(native.getItem(1).kind, tNativeMenuItem::eKind::eSeparator);
    EXPECT_EQ(native.getItem(2).key.keyval, static_cast<std::uint32_t>('f'));
    EXPECT_EQ(native.getItem(3).key.keyval, 0u);
    EXPECT_EQ(HMenu::s_mapCommandShortcuts[0x20000046], 12);
    EXPECT_FALSE(menu.getItemEnabledId(11));
    menu.enableItemId(11, true);
    EXPECT_TRUE(menu.getItemEnabledId(11));
    // No item has id 99: it reads as disabled, and enabling it must pass quietly.
    EXPECT_FALSE(menu.getItemEnabledId(99));
    menu.enableItemId(99, true);
    menu.destroyItemAt(1);
    EXPECT_EQ(menu.getItemCount(), 3);

    HPopupMenu empty;
    empty.create();
    // A submenu without items is refused with -1 and nothing is added. Once it holds "Inner", the
    // same call returns the new index, 3, and gives the native submenu its title and its link to
    // the parent.
    EXPECT_EQ(menu.insertSubMenuAt(-1, "Sub", empty), -1);
    EXPECT_EQ(menu.getItemCount(), 3);
    empty.insertCommandAt(-1, "Inner", 21, 0, 0);
    EXPECT_EQ(menu.insertSubMenuAt(-1, "&Sub", empty), 3);
    EXPECT_EQ(empty.getNativeMenu()->getTitle(), "Sub");
    EXPECT_EQ(empty.getNativeMenu()->getSupermenu(), menu.getNativeMenu().get());
}

/// A menu bar on a test application, with a submenu whose events go up to the application.
class MenuEvents : public Testing::AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        m_aBar.create();
        m_aSub.create();
        m_aSub.insertCommandAt(-1, "Do", 7, 0, 0);
        m_aSub.insertCommandAt(-1, "Nothing", 0, 0, 0);
        m_aBar.insertSubMenuAt(-1, "Edit", m_aSub);
        // Commands are logged and answered with false. For updates and menu openings the return is
        // true and `handled` carries the choice made in m_iAnswer; an update with an answer of 0
        // or 1 also sets the item's state.
        m_pApplication->m_fnHandler = [this](unsigned id, EventData* data, bool& handled)
        {
            if (id == eEventCommand)
                m_vecSeen.push_back({id, static_cast<CommandEventData*>(data)->command, nullptr});
            else if (id == eEventCommandUpdate || id == eEventMenuOpening)
            {
                auto* update = static_cast<CommandUpdateEventData*>(data);
                m_vecSeen.push_back(
                    {id, update->command, update->menu ? update->menu->getNativeMenu().get() : nullptr});
                if (id == eEventCommandUpdate && m_iAnswer >= 0)
                    update->enableItem(m_iAnswer != 0);
                handled = m_iAnswer >= 0;
                return true;
            }
            return false;
        };
    }

    struct tSeen
    {
        unsigned id;
        std::uint32_t command;
        // Kept to compare addresses; null for a command and for an update that names no menu.
        DETAIL::NativeMenu* menu;
    };

    HMenuBar m_aBar;
    HPopupMenu m_aSub;
    std::vector<tSeen> m_vecSeen;
    int m_iAnswer = -1; ///< -1: 1201 unhandled; 0 or 1: handled, disabling or enabling
};

TEST_F(MenuEvents, EventsClimbToTheMenuBarsApplication)
{
    DETAIL::NativeMenu& sub = *m_aSub.getNativeMenu();
    ASSERT_EQ(m_aBar.getItemCount(), 2) << "the application menu, then Edit";
    EXPECT_EQ(m_aBar.getNativeMenu()->getItem(0).submenu, HMenuBar::getApplicationMenu().getNativeMenu());

    // Opening sends one event with 0xFFFFFFFF in place of a command, and clicking item 0 sends its
    // tag, 7. With the silent click on item 1 that makes two entries.
    sub.willOpen();
    sub.itemClicked(0);
    sub.itemClicked(1); // tag 0 sends nothing
    ASSERT_EQ(m_vecSeen.size(), 2u);
    EXPECT_EQ(m_vecSeen[0].id, static_cast<unsigned>(eEventMenuOpening));
    EXPECT_EQ(m_vecSeen[0].command, 0xFFFFFFFFu);
    EXPECT_EQ(m_vecSeen[0].menu, &sub);
    EXPECT_EQ(m_vecSeen[1].id, static_cast<unsigned>(eEventCommand));
    EXPECT_EQ(m_vecSeen[1].command, 7u);

    // Validation: unhandled stays enabled, a handler's answer counts, tag 0 asks nobody.
    m_vecSeen.clear();
    // m_iAnswer is still -1 here, so the update goes unhandled. The answer 0 then disables the
    // item, and the menu keeps that state, as getItemEnabledId shows. Item 1 is validated while
    // the answer is still 0 and yet counts as enabled. The three logged updates are thus the three
    // validations of item 0.
    EXPECT_TRUE(sub.validateItem(0));
    m_iAnswer = 0;
    EXPECT_FALSE(sub.validateItem(0));
    EXPECT_FALSE(m_aSub.getItemEnabledId(7));
    EXPECT_TRUE(sub.validateItem(1));
    m_iAnswer = 1;
    EXPECT_TRUE(sub.validateItem(0));
    ASSERT_EQ(m_vecSeen.size(), 3u);
    EXPECT_EQ(m_vecSeen[0].id, static_cast<unsigned>(eEventCommandUpdate));
    EXPECT_EQ(m_vecSeen[0].command, 7u);
    EXPECT_EQ(m_vecSeen[0].menu, &sub);
}

TEST_F(MenuEvents, QuitItemAsksTheApplicationAndSetMenuCopiesShortcuts)
{
    // Inserted before setMenu, so that its key is in the shared map when the application's
    // accelerators are filled from it.
    m_aSub.insertCommandAt(-1, "Find", 8, 0, 0x20000046);
    m_pApplication->setMenu(m_aBar);
    EXPECT_EQ(m_pApplication->getMenuBar(), m_aBar.getNativeMenu());
    EXPECT_EQ(m_pApplication->getAccelerators().getCommand(0x20000046), 8);
    EXPECT_EQ(m_pApplication->getAccelerators().getCommand(0x20000051), s_nQuit);

    DETAIL::NativeMenu& app = *HMenuBar::getApplicationMenu().getNativeMenu();
    // The place of Quit depends on what else the shared menu holds, so it is looked up by tag; a
    // negative result means it is absent.
    const int quit = app.findTag(static_cast<std::uint32_t>(s_nQuit));
    ASSERT_GE(quit, 0);
    app.itemClicked(static_cast<std::size_t>(quit));
    EXPECT_EQ(m_pApplication->m_mapSeen[eEventAppMayQuit], 1);
    EXPECT_TRUE(m_pApplication->getQuitFlag());
}

} // namespace
} // namespace MenuTests
