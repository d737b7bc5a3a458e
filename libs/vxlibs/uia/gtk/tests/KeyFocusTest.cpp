// The keyboard focus of the layer's windows as the X server has it (XGetInputFocus), without a window
// manager and under openbox: a window shown is not focused by that alone; `setKeyFocus` gives it the X
// focus, also away from another window of the application; a dialog takes the focus when it opens, keeps
// it from the window behind it while its loop runs and gives it back to that window when it closes.
#include "AppFixture.h"

#include "vx/uia/Dialog.h"
#include "vx/uia/EventData.h"
#include "vx/uia/Window.h"
#include "vx/uia/backend/StartupTime.h"
#include "vx/uia/testing/XvfbSession.h"

#include <glib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace KeyFocusTests
{
namespace
{

using namespace VX::UIA;
using namespace std::chrono_literals;
namespace GP = VX::GP;
using Testing::eWindowManager;
using Testing::findVisibleWindow;
using Testing::holdsInputFocus;
using Testing::pumpUntil;

TEST(StartupNotificationTime, IsTheNumberAfterTheLastTimeMark)
{
    const struct
    {
        const char* m_szId;
        std::uint32_t m_nTime;
    } cases[] = {
        {"openbox-2291-host-mapwright-0_TIME123456", 123456u},
        {"_TIME_TIME42", 42u}, // the unique part may hold the mark too
        {"launcher_TIMEOUT-7_TIME4294967295", 4294967295u},
        {"launcher-7_TIME4294967296", 0u}, // beyond the X server's 32 bits
        {"launcher-7_TIME12a", 0u},        // not a number
        {"launcher-7_TIME", 0u},           // no digits
        {"launcher-7", 0u},                // no time
        {"", 0u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DETAIL::startupNotificationTime(c.m_szId), c.m_nTime) << c.m_szId;
    EXPECT_EQ(DETAIL::startupNotificationTime(nullptr), 0u);
}

/// A window that paints itself plain and counts the times it became the key window and lost the keys.
template <class W>
class Counted : public W
{
public:
    bool onEvent(unsigned id, EventData* data) override
    {
        if (id == eEventWndPaint)
            return true;
        if (id == eEventWndLostFocus)
            ++m_nLostKey;
        if (id == eEventWndBecameKey)
        {
            ++m_nBecameKey;
            if (m_fnOnKey)
            {
                // Once, on the next turn of the loop (a dialog's: its own loop runs by then).
                std::function<void()>* pending = new std::function<void()>(std::move(m_fnOnKey));
                m_fnOnKey = nullptr;
                g_idle_add_once(
                    [](gpointer call)
                    {
                        auto* run = static_cast<std::function<void()>*>(call);
                        (*run)();
                        delete run;
                    },
                    pending);
            }
        }
        return W::onEvent(id, data);
    }

    int m_nBecameKey = 0;
    int m_nLostKey = 0;
    std::function<void()> m_fnOnKey;
};

StandaloneWindow::CreateData windowData(const char* title, int x)
{
    StandaloneWindow::CreateData data;
    data.flags = WindowBase::eFlagSize | WindowBase::eFlagPosition;
    data.rect = GP::Rect{x, 40, x + 300, 240};
    data.setTitle(title);
    return data;
}

/// The X window of the mapped window titled exactly `title`; empty when none shows within the time.
std::string shownWindow(const std::string& title)
{
    std::string id;
    pumpUntil([&] { return !(id = findVisibleWindow("^" + title + "$")).empty(); }, 20s);
    return id;
}

/// Turns the loop for a while: what the X server and a window manager do with a request has happened.
void settle()
{
    pumpUntil([] { return false; }, 500ms);
}

class KeyFocus : public ::testing::TestWithParam<eWindowManager>
{
};

TEST_P(KeyFocus, ShownWindowsTakeTheFocusWhenAskedAndDialogsGiveItBack)
{
    VX_UIA_RUN_UNDER_XVFB_WITH(1000, 700, GetParam());
    Testing::GtkAppSession gui;
    ASSERT_TRUE(gui.isOpen());

    Counted<StandaloneWindow> main;
    main.create(windowData("Focus main", 20));
    main.show(true);
    const std::string mainId = shownWindow("Focus main");
    ASSERT_FALSE(mainId.empty());
    settle();
    EXPECT_FALSE(holdsInputFocus(mainId)) << "showing alone gives no focus: " << Testing::getInputFocus();

    main.setKeyFocus();
    EXPECT_TRUE(pumpUntil([&] { return holdsInputFocus(mainId); }, 10s))
        << "the focus is on " << Testing::getInputFocus();
    EXPECT_TRUE(pumpUntil([&] { return main.m_nBecameKey > 0; })) << "the window heard it became key";

    // Another window of the application takes it, and the first takes it back.
    Counted<StandaloneWindow> other;
    other.create(windowData("Focus other", 400));
    other.show(true);
    const std::string otherId = shownWindow("Focus other");
    ASSERT_FALSE(otherId.empty());
    // Each window hears of the change before the next request: a window that holds the keys only gives
    // them to its view.
    other.setKeyFocus();
    EXPECT_TRUE(pumpUntil([&] { return holdsInputFocus(otherId); }, 10s)) << Testing::getInputFocus();
    EXPECT_TRUE(pumpUntil([&] { return other.m_nBecameKey > 0 && main.m_nLostKey > 0; }));
    main.setKeyFocus();
    EXPECT_TRUE(pumpUntil([&] { return holdsInputFocus(mainId); }, 10s)) << Testing::getInputFocus();
    EXPECT_TRUE(pumpUntil([&] { return main.m_nBecameKey > 1 && other.m_nLostKey > 0; }));

    // A window asked for the keys before it shows takes them once the desktop shows it.
    Counted<StandaloneWindow> later;
    later.create(windowData("Focus later", 200));
    later.setKeyFocus();
    settle();
    EXPECT_TRUE(holdsInputFocus(mainId)) << "a hidden window takes no focus: " << Testing::getInputFocus();
    later.show(true);
    const std::string laterId = shownWindow("Focus later");
    ASSERT_FALSE(laterId.empty());
    EXPECT_TRUE(pumpUntil([&] { return holdsInputFocus(laterId); }, 10s)) << Testing::getInputFocus();
    EXPECT_TRUE(pumpUntil([&] { return later.m_nBecameKey > 0 && main.m_nLostKey > 1; }));
    later.show(false);
    main.setKeyFocus();
    EXPECT_TRUE(pumpUntil([&] { return holdsInputFocus(mainId); }, 10s)) << Testing::getInputFocus();
    EXPECT_TRUE(pumpUntil([&] { return main.m_nBecameKey > 2; }));

    // A dialog over the main window takes the focus as it opens and keeps it while the window behind it
    // asks for it; closed, it gives the focus back.
    Counted<Dialog> dialog;
    bool visited = false;
    dialog.m_fnOnKey = [&]
    {
        visited = true;
        const std::string dialogId = findVisibleWindow("^Focus dialog$");
        EXPECT_TRUE(holdsInputFocus(dialogId))
            << "the dialog's window holds the focus: " << Testing::getInputFocus();
        main.setKeyFocus();
        settle();
        EXPECT_TRUE(holdsInputFocus(dialogId))
            << "the window behind the dialog took the focus: " << Testing::getInputFocus();
        dialog.endDialog();
    };
    // A dialog that never gets the focus would never end: ended after a while, failing below.
    struct tGuard
    {
        Dialog* m_pDialog;
        bool m_bFired = false;
    } guarded{&dialog};
    const guint guard = g_timeout_add_seconds(
        30,
        [](gpointer g) -> gboolean
        {
            auto* guarding = static_cast<tGuard*>(g);
            guarding->m_bFired = true;
            guarding->m_pDialog->postEndDialog();
            return G_SOURCE_REMOVE;
        },
        &guarded);
    Dialog::CreateData data;
    data.flags = WindowBase::eFlagSize;
    data.rect = GP::Rect{0, 0, 200, 120};
    data.parent = &main;
    data.setTitle("Focus dialog");
    EXPECT_TRUE(dialog.doDialog(data)) << "the dialog took the keys and was ended";
    if (!guarded.m_bFired)
        g_source_remove(guard);
    EXPECT_TRUE(visited) << "the dialog became the key window";
    EXPECT_TRUE(pumpUntil([&] { return holdsInputFocus(mainId); }, 10s))
        << "the focus went back to the window: " << Testing::getInputFocus();
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, KeyFocus,
                         ::testing::Values(eWindowManager::eNone, eWindowManager::eOpenbox),
                         [](const ::testing::TestParamInfo<eWindowManager>& info) {
                             return info.param == eWindowManager::eNone ? std::string("NoWindowManager")
                                                                        : std::string("Openbox");
                         });

} // namespace
} // namespace KeyFocusTests
