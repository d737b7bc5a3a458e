#include "AppFixture.h"
#include "GtkTestUtil.h"

#include "vx/gp/FourCC.h"
#include "vx/uia/EventData.h"
#include "vx/uia/Menu.h"
#include "vx/uia/Window.h"
#include "vx/uia/backend/Backend.h"
#include "vx/uia/backend/Keys.h"
#include "vx/uia/testing/XvfbSession.h"

#include <gtk/gtk.h>

#include <gtest/gtest.h>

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

constexpr std::uint32_t s_nDoIt = 0x1234;

struct tSeen
{
    unsigned id;
    std::uint32_t command;
};

/// A main window that counts its paints and key focus.
class MenuWindow : public StandaloneWindow
{
public:
    bool onEvent(unsigned id, EventData* data) override
    {
        if (id == eEventWndPaint)
            ++m_nPaints;
        if (id == eEventWndBecameKey)
            ++m_nKeyFocus;
        return StandaloneWindow::onEvent(id, data);
    }
    int m_nPaints = 0;
    int m_nKeyFocus = 0;
};

/// The GTK backend, an application logging its menu events, and a shown main window with a menu bar:
/// the application menu, then "File" holding "Do it".
class MenuGui
{
public:
    MenuGui()
    {
        m_pApplication = m_aSession.getApplication();
        m_pApplication->m_fnHandler = [this](unsigned id, EventData* data, bool& handled)
        {
            if (id == eEventCommand)
                m_vecSeen.push_back({id, static_cast<CommandEventData*>(data)->command});
            if (id == eEventCommandUpdate || id == eEventMenuOpening)
                m_vecSeen.push_back({id, static_cast<CommandUpdateEventData*>(data)->command});
            if (id == eEventAppMayQuit)
            {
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

    bool showWithMenu()
    {
        m_aWindow.create(Window::CreateData{});
        m_pApplication->setMainWindow(&m_aWindow);
        m_aBar.create();
        HPopupMenu file;
        file.create();
        file.insertCommandAt(-1, "&Do it", static_cast<int>(s_nDoIt), 0, 0x2000004C);
        m_aBar.insertSubMenuAt(-1, "&File", file);
        m_pApplication->setMenu(m_aBar);
        m_aWindow.show(true);
        if (!pumpUntil([this] { return m_aWindow.m_nPaints > 0; }))
            return false;
        m_aWindow.setKeyFocus();
        return pumpUntil([this] { return m_aWindow.m_nKeyFocus > 0; });
    }

    void xdotool(const std::vector<std::string>& arguments) { Testing::xdotool(arguments); }
    void click(const std::string& label) { Testing::clickMenuItem(label); }

    Testing::GtkAppSession m_aSession;
    TestApplication* m_pApplication = nullptr;
    MenuWindow m_aWindow;
    HMenuBar m_aBar;
    std::vector<tSeen> m_vecSeen;
    bool m_bAllowQuit = false;
};

TEST(GtkMenu, ClickedItemAnnouncesItsMenuValidatesAndSendsItsCommand)
{
    VX_UIA_RUN_UNDER_XVFB();
    MenuGui gui;
    ASSERT_TRUE(gui.isOpen());
    ASSERT_TRUE(gui.showWithMenu());
    GP::Rect content;
    gui.m_aWindow.getRect(content, true);
    EXPECT_EQ(content.getHeight(), 300) << "the menu bar adds to the window, not to the content";

    gui.click("File");
    gui.click("Do it");
    ASSERT_TRUE(
        pumpUntil([&] { return !gui.m_vecSeen.empty() && gui.m_vecSeen.back().id == eEventCommand; }));
    std::vector<unsigned> ids;
    for (const tSeen& seen : gui.m_vecSeen)
        if (seen.command == s_nDoIt || seen.command == 0xFFFFFFFF)
            ids.push_back(seen.id);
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
    auto quitCommands = [&]
    {
        int count = 0;
        for (const tSeen& seen : gui.m_vecSeen)
            count += seen.id == eEventCommand && seen.command == quit;
        return count;
    };
    gui.xdotool({"key", "ctrl+q"});
    ASSERT_TRUE(pumpUntil([&] { return quitCommands() == 1; }));
    EXPECT_EQ(gui.m_pApplication->m_mapSeen[eEventAppMayQuit], 1);
    EXPECT_FALSE(gui.m_pApplication->getQuitFlag()) << "the application refused";

    gui.m_bAllowQuit = true;
    gui.xdotool({"key", "ctrl+q"});
    ASSERT_TRUE(pumpUntil([&] { return quitCommands() == 2; }));
    EXPECT_TRUE(gui.m_pApplication->getQuitFlag());
}

} // namespace
} // namespace GtkMenuTests
