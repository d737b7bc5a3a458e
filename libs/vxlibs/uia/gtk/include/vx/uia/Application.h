#pragma once

#include "vx/uia/Accelerators.h"
#include "vx/uia/AppModule.h"
#include "vx/uia/EventTarget.h"
#include "vx/uia/EventTimer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace VX::GP
{
class FileName;
} // namespace VX::GP

namespace VX::UIA
{

class CommandLineInfo;
class EventData;
class HMenuBar;
class PowerManager;
class Window;

namespace DETAIL
{
class ImplApplication;
class NativeMenu;
} // namespace DETAIL

/// Where a window event comes from; the window may be null.
struct WndEventExtra
{
    Window* window = nullptr;
};

/// The program's application object: title, host type, main window, quit state, shortcut table, the
/// shared event timers and the command-line hand-over. Each program derives its own. Main thread only.
class Application : public EventTarget, public DETAIL::ModuleApplication
{
public:
    using tUretValue = std::variant<std::int64_t, std::uint64_t, std::string>;

    Application();
    ~Application() override;

    /// The current module's main module's application; null without one.
    static Application* getApplication();

    bool sendEvent(unsigned id, EventData* data) override;
    bool onEvent(unsigned id, EventData* data) override;

    /// Starts the display manager and the sleep and wake notices; true.
    bool init() override;
    void deInit(bool initResult) override;

    virtual std::string getHostName() const { return "Standalone"; }
    virtual int getHostVersion() const { return 0; }
    virtual void preprocessURL(std::string& /*url*/) {}
    virtual void preprocessCommandLine(std::string& /*commandLine*/) {}
    /// Command events go to the extra's window first, then to `onEvent`.
    virtual bool onWndEvent(unsigned id, EventData* data, const WndEventExtra& extra);
    virtual void onSystemSleep() {}
    virtual void onSystemWake() {}

    bool sendWndEvent(unsigned id, EventData* data, const WndEventExtra& extra)
    {
        return onWndEvent(id, data, extra);
    }

    void setApplicationTitle(const char* title) { m_strTitle = title ? title : ""; }
    const std::string& getApplicationTitle() const { return m_strTitle; }
    Window* getMainWindow() const { return m_pMainWindow; }
    void setMainWindow(Window* window) { m_pMainWindow = window; }
    bool getQuitFlag() const { return m_bQuit; }

    /// 1 standalone, 2 VST, 5 AU, 8 AAX. Outside the plug-in hosts it raises the soft open-file limit to
    /// 10240 (at most the hard limit, which it never lowers).
    void setGPTarget(unsigned type);
    std::uint32_t getGPTarget() const { return m_nTargetType; }

    /// Sets the quit flag and asks the platform to terminate on the next turn of its loop.
    void postQuit();

    AcceleratorManagerImpl& getAccelerators() { return *m_pAccelerators; }
    /// Installs the menu bar as the program's main menu and adds the menus' shortcuts to the accelerators
    /// (existing entries stay).
    void setMenu(const HMenuBar& menuBar);
    const std::shared_ptr<DETAIL::NativeMenu>& getMenuBar() const { return m_pMenuBar; }
    EventTimerManager& getTimerManager() { return m_aTimers; }
    DETAIL::ImplApplication* getImpl() const { return m_pImpl.get(); }

    static void addWindow(Window* window);
    static void removeWindow(Window* window);
    static const std::vector<Window*>& getWindows() { return s_listWindows; }
    /// Clears the main window, then destroys every listed window that still has a platform window.
    static void destroyAllWindows();

    static void setCommandLineArguments(int argc, char** argv);
    static void setCommandLineFile(const GP::FileName& file);
    static void setCommandLineFile(const std::string& file) { s_strOpenFileName = file; }
    void parseCommandLine(CommandLineInfo& info) const;

    /// Screen size facts and the plug-in type for usage tracking, from the display manager's last scan.
    std::map<std::string, tUretValue> readUretProperties() const;

    /// Whether `parseCommandLine` reads the argument vector; off unless a program turns it on.
    static bool s_bProcessCommandLineArguments;

private:
    std::string m_strTitle;
    std::uint32_t m_nTargetType = 0;
    Window* m_pMainWindow = nullptr;
    bool m_bQuit = false;
    std::unique_ptr<AcceleratorManagerImpl> m_pAccelerators;
    std::shared_ptr<DETAIL::NativeMenu> m_pMenuBar;
    EventTimerManager m_aTimers;
    std::unique_ptr<DETAIL::ImplApplication> m_pImpl;
    std::unique_ptr<PowerManager> m_pPowerManager;

    static int s_nArgc;
    static char** s_ppArgv;
    static std::string s_strOpenFileName;
    static std::vector<Window*> s_listWindows;
};

} // namespace VX::UIA
