/*
 * Ties the program's lifetime together: windows, the quit decision, the menu bar, start-up
 * arguments and the usage properties. An event enters through sendEvent, which routes it with the
 * main window attached. Commands are offered to that window first, and what it leaves goes to
 * onEvent, where an accepted quit only sets a flag. sendEvent then sees the flag change and asks
 * the platform part to terminate. The window list and the start-up arguments are static, so they
 * are shared across the process rather than kept per application object.
 */
#include "vx/uia/Application.h"

#include "vx/uia/Menu.h"

#include "vx/gp/FileName.h"
#include "vx/gp/FourCC.h"
#include "vx/uia/CommandLineInfo.h"
#include "vx/uia/DisplayManager.h"
#include "vx/uia/EventData.h"
#include "vx/uia/PowerManager.h"
#include "vx/uia/Window.h"
#include "vx/uia/backend/Backend.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstring>

namespace VX::UIA
{

namespace
{
constexpr std::uint32_t s_nCommandQuit = GP::makeFourCC("quit");
constexpr rlim_t s_nOpenFileLimit = 10240;
} // namespace

bool Application::s_bProcessCommandLineArguments = false;
int Application::s_nArgc = 0;
char** Application::s_ppArgv = nullptr;
std::string Application::s_strOpenFileName;
std::vector<Window*> Application::s_listWindows;

Application::Application() : m_pAccelerators(std::make_unique<AcceleratorManagerImplMap>())
{
    // The backend has to be installed before the application is constructed, because it is looked
    // up only here. Without one the timers get no bridge and m_pImpl stays null, which is why
    // later uses of it are guarded.
    if (DETAIL::Backend* backend = DETAIL::Backend::getCurrent())
    {
        m_aTimers.setBridge(backend->createTimerBridge(m_aTimers));
        m_pImpl = backend->createApplicationImpl(*this);
    }
}

Application::~Application() = default;

Application* Application::getApplication()
{
    const AppModule* module = AppModule::getCurrentModule();
    return module ? dynamic_cast<Application*>(module->getModuleApplication()) : nullptr;
}

bool Application::init()
{
    DisplayManager::init();
    if (!m_pPowerManager)
        m_pPowerManager = std::make_unique<PowerManager>();
    return true;
}

void Application::deInit(bool /*initResult*/)
{
    m_pPowerManager.reset();
    DisplayManager::deInit();
}

bool Application::sendEvent(unsigned id, EventData* data)
{
    // The flag is compared before and after delivery so that termination is requested only on the
    // change from false to true. A second quit command finds it already set and asks for nothing
    // more.
    const bool wasQuitting = m_bQuit;
    const bool handled = sendWndEvent(id, data, WndEventExtra{m_pMainWindow});
    if (!wasQuitting && m_bQuit && m_pImpl)
        m_pImpl->terminateOnNextTurn();
    return handled;
}

bool Application::onWndEvent(unsigned id, EventData* data, const WndEventExtra& extra)
{
    // A window that takes a command ends its route here, so even a quit command reaches the
    // application only if the window declines it. Ids outside the command range skip the window.
    if (extra.window && id >= s_nFirstCommandEvent && id <= s_nLastCommandEvent &&
        extra.window->sendEvent(id, data))
        return true;
    return onEvent(id, data);
}

bool Application::onEvent(unsigned id, EventData* data)
{
    if (id != eEventCommand || !data || static_cast<CommandEventData*>(data)->command != s_nCommandQuit)
        return false;
    QueryEventData mayQuit;
    // The question goes straight to onEvent, so the window is not asked. The code above returns
    // false for this id and leaves the answer as QueryEventData initialised it.
    onEvent(eEventAppMayQuit, &mayQuit);
    if (mayQuit.allow)
    {
        m_pMainWindow = nullptr;
        m_bQuit = true;
    }
    // The command counts as handled even when quitting was refused.
    return true;
}

void Application::setGPTarget(unsigned type)
{
    m_nTargetType = type;
    // These are the plug-in types named in readUretProperties. The open-file limit belongs to the
    // whole process, so it is left alone for them.
    if (type == 2 || type == 5 || type == 8)
        return;
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    // The target never exceeds the hard limit: a hard limit of 4096 gives 4096, while 524288 gives
    // 10240. A soft limit already at or above the target is not lowered.
    const rlim_t wanted =
        limit.rlim_max == RLIM_INFINITY ? s_nOpenFileLimit : std::min(s_nOpenFileLimit, limit.rlim_max);
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted)
    {
        limit.rlim_cur = wanted;
        setrlimit(RLIMIT_NOFILE, &limit); // a refusal leaves the old limit, which is fine
    }
}

void Application::setMenu(const HMenuBar& menuBar)
{
    m_pMenuBar = menuBar.getNativeMenu();
    if (m_pMenuBar && m_pImpl)
        m_pImpl->setMainMenu(m_pMenuBar);
    // Shortcuts are registered even when the menu bar has no native menu or there is no platform
    // part to show it.
    for (const auto& shortcut : HMenu::s_mapCommandShortcuts)
        m_pAccelerators->add(shortcut.first, shortcut.second);
}

void Application::postQuit()
{
    // Quits without asking whether that is allowed. Since the flag is set outside sendEvent, no
    // change would be noticed there, so the platform part is told directly.
    m_bQuit = true;
    if (m_pImpl)
        m_pImpl->executeCommand(s_nCommandQuit);
}

void Application::addWindow(Window* window)
{
    if (std::find(s_listWindows.begin(), s_listWindows.end(), window) == s_listWindows.end())
        s_listWindows.push_back(window);
}

void Application::removeWindow(Window* window)
{
    s_listWindows.erase(std::remove(s_listWindows.begin(), s_listWindows.end(), window), s_listWindows.end());
}

void Application::destroyAllWindows()
{
    if (Application* application = getApplication())
        application->m_pMainWindow = nullptr;
    while (!s_listWindows.empty())
    {
        Window* window = s_listWindows.front();
        // The entry is removed before destroy runs, so the loop advances whether or not
        // destruction unregisters the window. Reading the front anew each time also tolerates
        // other windows leaving the list meanwhile.
        s_listWindows.erase(s_listWindows.begin());
        if (window->hasImpl())
            window->destroy();
    }
}

void Application::setCommandLineArguments(int argc, char** argv)
{
    s_nArgc = argc;
    // Only the pointer is kept, so the array must stay valid until parseCommandLine has run.
    s_ppArgv = argv;
}

void Application::setCommandLineFile(const GP::FileName& file)
{
    s_strOpenFileName = file.getFull();
}

void Application::parseCommandLine(CommandLineInfo& info) const
{
    if (s_bProcessCommandLineArguments && s_nArgc > 1 && s_ppArgv)
    {
        for (int i = 1; i < s_nArgc; ++i)
        {
            const char* argument = s_ppArgv[i];
            if (!argument || std::strncmp(argument, "-psn_0_", 7) == 0)
                continue;
            const bool isSwitch = argument[0] == '-';
            // One leading dash is stripped: "-x" is passed as switch "x", and "--x" as switch
            // "-x".
            info.parseParam(isSwitch ? argument + 1 : argument, isSwitch, i == s_nArgc - 1);
        }
        return;
    }
    // The stored file is used only when the argument list was not processed, and is then passed as
    // the sole, last parameter.
    if (!s_strOpenFileName.empty())
        info.parseParam(s_strOpenFileName.c_str(), false, true);
}

std::map<std::string, Application::tUretValue> Application::readUretProperties() const
{
    const GP::Rect bounds = DisplayManager::getDisplayBounds();
    const std::int32_t width = bounds.x2 - bounds.x1;
    const std::int32_t height = bounds.y2 - bounds.y1;
    const char* plugInType = "undefined";
    switch (m_nTargetType)
    {
    case 1:
        plugInType = "Standalone";
        break;
    case 2:
        plugInType = "VST";
        break;
    case 5:
        plugInType = "AU";
        break;
    case 8:
        plugInType = "AAX";
        break;
    default:
        break;
    }
    std::map<std::string, tUretValue> properties;
    properties["Screen resolution x"] = std::int64_t{width};
    properties["Screen resolution y"] = std::int64_t{height};
    // The product is taken in 32 bits, as the usage records always were.
    properties["Screen area (square pixels)"] = static_cast<std::uint64_t>(static_cast<std::int64_t>(
        static_cast<std::int32_t>(static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height))));
    properties["PlugIn Type"] = std::string(plugInType);
    return properties;
}

} // namespace VX::UIA
