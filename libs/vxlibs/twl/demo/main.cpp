// twl_demo: one standalone toolkit window styled by the project's skin, for manual tries, screenshots and
// the window tests under Xvfb. SIGTERM or closing the window ends it with exit code 0. With "--design" the
// design window opens over it.

#include "DemoLayout.h"
#include "DemoPanel.h"
#include "DemoSections.h"

#include "vx/gp/FourCC.h"
#include "vx/gp/Lib.h"
#include "vx/twl/Lib.h"
#include "vx/twl/Window.h"
#include "vx/uia/Application.h"
#include "vx/uia/ApplicationMain.h"
#include "vx/uia/Lib.h"

#include <gio/gio.h>
#include <glib-unix.h>

#include <csignal>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

using namespace VX;

/// The demo's style sheet in the skin's "stylesheets" folder.
constexpr const char* s_strDemoSheet = "twl_demo.css";
/// The option that opens the design window.
constexpr const char* s_strDesignOption = "--design";
bool s_bDesign = false;

class DemoModule : public UIA::AppModule
{
public:
    bool init() override
    {
        GP::Lib::doNotInitializeDeviceNotifications();
        if (!GP::Lib::init(GP::makeFourCC("TWLD"), "twl_demo", GP::Lib::s_nVersion, GP::Lib::s_nFlavour))
            return false;
        if (!UIA::Lib::init(UIA::Lib::s_nVersion, UIA::Lib::s_nFlavour))
            return false;
        TWL::Lib::init(0x10000, 69);
        if (!attachApplication(std::make_unique<UIA::Application>()))
            return false;

        m_pWindow = std::make_unique<TWL::Window<UIA::StandaloneWindow>>();
        m_pWindow->loadDefaultStyleSheet(s_strDemoSheet);
        const GP::Rect whole{0, 0, TWL::Demo::s_rectWindow.getWidth(), TWL::Demo::s_rectWindow.getHeight()};
        auto root = std::make_shared<TWL::Demo::DemoPanel>("DemoRoot");
        m_pWindow->setRoot(root, "root");
        TWL::Demo::buildDemoTree(*root, whole);

        UIA::Window::CreateData data;
        data.flags = UIA::WindowBase::eFlagSize | UIA::WindowBase::eFlagPosition;
        data.style = UIA::WindowBase::eStyleCloseButton;
        data.rect = TWL::Demo::s_rectWindow;
        data.setTitle("Toolkit demo");
        m_pWindow->create(data);
        m_pWindow->UIA::WindowBase::show(true);
        if (s_bDesign)
            m_pWindow->createDesignWindow(s_strDemoSheet);
        return true;
    }

    void deInit(bool /*initResult*/) override
    {
        m_pWindow.reset();
        destroyApplication();
        if (TWL::Lib::s_bInitialized)
            TWL::Lib::deInit();
        if (UIA::Lib::isInitialized())
            UIA::Lib::deInit();
        if (GP::Lib::isInitialized())
            GP::Lib::deInit();
    }

private:
    std::unique_ptr<TWL::Window<UIA::StandaloneWindow>> m_pWindow;
};

gboolean quitOnSignal(gpointer)
{
    if (GApplication* application = g_application_get_default())
        g_application_quit(application);
    return G_SOURCE_CONTINUE;
}

} // namespace

int main(int argc, char** argv)
{
    // The demo's own option does not reach GTK, which would refuse it.
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i)
    {
        if (i > 0 && std::strcmp(argv[i], s_strDesignOption) == 0)
            s_bDesign = true;
        else
            arguments.push_back(argv[i]);
    }
    arguments.push_back(nullptr);
    DemoModule module;
    g_unix_signal_add(SIGTERM, &quitOnSignal, nullptr);
    g_unix_signal_add(SIGINT, &quitOnSignal, nullptr);
    return UIA::runApplicationMain(int(arguments.size()) - 1, arguments.data());
}
