#include "vx/mapwright/MapwrightApp.h"

#include "linux/InstanceHandOffOSImpl.h"

#include "vx/gp/DebugTrace.h"
#include "vx/gp/FileName.h"
#include "vx/gp/Registry.h"
#include "vx/gp/VersionNumber.h"
#include "vx/hwl2/DisplayDataDefs.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/FileTypes.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/IdleCall.h"
#include "vx/mapwright/MainWidget.h"
#include "vx/mapwright/MapwrightMenus.h"
#include "vx/mapwright/MapwrightWindow.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/PictureBackfill.h"
#include "vx/mapwright/ServiceWatch.h"
#include "vx/mapwright/SplashScreen.h"
#include "vx/twl/Pane.h"
#include "vx/uia/ApplicationInstanceSingleton.h"
#include "vx/uia/AsyncEventTarget.h"
#include "vx/uia/CommandLineInfo.h"
#include "vx/uia/TimerJob.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

namespace VX
{

namespace
{

/// The lock name of the editor's single instance.
constexpr const char* s_strInstanceName = "mapwright";
/// The main window's content before its widgets size it.
constexpr int s_nWindowWidth = 1000;
constexpr int s_nWindowHeight = 700;
constexpr const char* s_strWindowTitle = "Mapwright";

void trace(const std::string& text)
{
    GP::DebugTrace::printLine("+Mapwright.Startup", GP::CharSequence<char>(text.c_str()));
}

/// The start-up job's wake-up: the start-up thread posts to it when it starts a controller and when it has
/// started the last, and the main thread then shows it at once instead of at the next 40 ms tick.
class StartupWakeUp : public UIA::AsyncEventTarget<UIA::EventTarget>
{
public:
    static constexpr unsigned s_nControllerStarting = 20001;
    static constexpr unsigned s_nControllersStarted = 20002;

    explicit StartupWakeUp(std::function<void()> step) : m_fnStep(std::move(step)) {}

    bool onEvent(unsigned id, UIA::EventData* data) override
    {
        if (id == s_nControllerStarting || id == s_nControllersStarted)
            m_fnStep();
        return UIA::EventTarget::onEvent(id, data);
    }

private:
    std::function<void()> m_fnStep;
};

/// Starts the controllers one after the other on one start-up thread while the splash screen shows which;
/// ends the splash screen after the last. The thread never waits for the main thread: it names each
/// controller as it starts it and posts a wake-up, and the splash screen shows the latest when the main
/// thread gets to it.
class ControllerStartupJob : public UIA::TimerJob
{
public:
    ControllerStartupJob(TWL::ProgressDialog& splash, ControllerManager& manager)
        : UIA::TimerJob(&splash), m_rSplash(splash), m_rManager(manager), m_aWakeUp([this] { advance(); })
    {
    }

    /// Starts the start-up thread; false when it could not start. The job outlives the thread: its owner
    /// joins the thread before the job goes.
    bool start(IAsynchronousEventListener* listener)
    {
        const unsigned handle = m_aWakeUp.getHandle();
        return m_rManager.startInitControllers(
            listener,
            [this, handle](unsigned index)
            {
                const IController* controller = m_rManager.getControllerAtIndex(int(index));
                trace("Starting " + controller->getDisplayName() + "...");
                m_nStarting.store(index + 1);
                UIA::AsyncEventTargetImpl::postEvent(handle, StartupWakeUp::s_nControllerStarting);
            },
            [handle] { UIA::AsyncEventTargetImpl::postEvent(handle, StartupWakeUp::s_nControllersStarted); });
    }

    bool doPartOfJob() override
    {
        if (!m_rManager.isInitControllerRunning())
        {
            m_rManager.joinInitController();
            return false;
        }
        const unsigned starting = m_nStarting.load();
        if (starting != 0 && starting != m_nShown)
        {
            m_nShown = starting;
            const IController* controller = m_rManager.getControllerAtIndex(int(starting - 1));
            m_rSplash.setText("Starting " + controller->getDisplayName() + "...");
        }
        return true;
    }
    void updateProgress() override
    {
        const unsigned count = m_rManager.getNumControllers();
        m_rSplash.setValue(count == 0 ? s_nProgressRange : s_nProgressRange * m_nShown / count);
    }

private:
    static constexpr unsigned s_nProgressRange = 1000;

    /// One part of the job now, as a tick does it (also only once the splash screen shows).
    void advance()
    {
        if (m_bBusy || !isRunning() || (m_pIndicator != nullptr && !m_pIndicator->isVisible()))
            return;
        m_bBusy = true;
        if (doPartOfJob())
            updateProgress();
        else
            stopTimerAndEnd();
        m_bBusy = false;
    }

    TWL::ProgressDialog& m_rSplash;
    ControllerManager& m_rManager;
    /// The controller the start-up thread started last, counted from 1; 0 before the first.
    std::atomic<unsigned> m_nStarting{0};
    /// The one the splash screen names.
    unsigned m_nShown = 0;
    StartupWakeUp m_aWakeUp;
};

} // namespace

bool MapwrightApp::init()
{
    // The hand-over socket listens before the lock says that this start runs: a later start that finds
    // the lock taken always finds someone to hand its file to.
    auto handOff = std::make_unique<DETAIL::InstanceHandOffOSImpl>();
    const bool listening = handOff->prepare();
    if (UIA::ApplicationInstanceSingleton::hasConflictingInstance(s_strInstanceName))
    {
        handOff.reset();
        // The running editor opens the file and comes to the front; this start goes.
        const bool handed = DETAIL::InstanceHandOffOSImpl::handOver(
            DETAIL::InstanceHandOffOSImpl::absolutePath(m_strCommandLinePath));
        trace(handed ? "Mapwright is running already: handed the command line to it"
                     : "Mapwright is running already");
        return false;
    }
    if (!UIA::ApplicationInstanceSingleton::holdsLock())
        trace("Mapwright cannot guarantee a single instance: " +
              UIA::ApplicationInstanceSingleton::getLockProblem());
    if (listening && handOff->publish())
        m_pHandOff = std::move(handOff);
    else
        trace("Mapwright cannot take files from later starts");
    UIA::Application::init();
    recordStartTime();
    readPreferences();
    // The skin's style sheet is parsed beside the controllers' set-up and the window's creation (the
    // toolkit reads its theme then), which take about as long.
    TWL::Pane::prepareDefaultStyleSheet(m_strStyleSheet);
    FileTypes::registerTypes();
    // Every model's map handler makes its screen drawers, and most never meet their device: their fonts
    // and pictures wait for the first screen drawn.
    HWL2::Display::DataDefs::setResourcesOnFirstUse(true);
    ControllerManager* manager = ControllerManager::getInstance();
    // The service is looked for, and started when it does not run, beside the window's set-up: starting
    // it takes seconds and nothing on the way to the first paint needs it.
    const std::function<void()> checkService = watchService();
    m_aServiceStartCheck = std::thread(checkService);

    if (m_pControllerModels != nullptr)
        manager->addSupportedControllers(*m_pControllerModels);
    else
        manager->addSupportedControllers();

    m_pMainWindow = std::make_unique<MapwrightWindow>([this] { handleHWEvents(); });
    UIA::Window::CreateData data;
    data.flags = UIA::WindowBase::eFlagSize;
    data.style = UIA::WindowBase::eStyleCloseButton | UIA::WindowBase::eStyleResizable;
    data.rect = GP::Rect{0, 0, s_nWindowWidth, s_nWindowHeight};
    data.setTitle(s_strWindowTitle);
    // Made before its contents (it shows only later): its creation overlaps the style sheet's parse.
    m_pMainWindow->create(data);
    m_pMainWindow->loadDefaultStyleSheet(m_strStyleSheet);
    const std::shared_ptr<MainWidget> mainWidget = MainWidget::create();
    m_pMainWindow->setRoot(mainWidget, "MainWidget");
    // Only the picture shown first is made before the window shows; the others after its first paint.
    mainWidget->setupControllerWidgetsOnDemand();
    m_pPictureBackfill = std::make_unique<PictureBackfill>(mainWidget);
    // Usage tracking, when it can send, surveys the machine (the OpenGL version among it, read by a helper
    // process): after the first paint, at the main loop's first idle turn.
    m_pTrackingStart = std::make_unique<IdleCall>(
        [this] {
            m_aTracker.startTracking(*this, GP::VersionNumber{s_nVersionMajor, s_nVersionMinor, 0, 0, false});
        });
    m_pMainWindow->setFirstPaintHandler(
        [this]
        {
            if (m_pTrackingStart)
                m_pTrackingStart->post();
            if (m_pPictureBackfill)
                m_pPictureBackfill->start();
        });
    setMainWindow(m_pMainWindow.get());
    installMenus();

    initControllers();
    m_pMainWindow->UIA::WindowBase::show(true);
    // Showing a window does not give it the keys: the editor the user started takes them.
    m_pMainWindow->UIA::WindowBase::setKeyFocus();
    manager->startDeviceMonitor(checkService);
    if (manager->getNumControllers() > 0)
        manager->selectEnabledController(m_strSelectedController);
    // The command lines later starts handed over (some perhaps while this one started) are opened now.
    if (m_pHandOff)
        m_pHandOff->receive([this](const std::string& file) { openHandedOverFile(file); });
    openCommandLineFile();
    updateShellState();
    // The first paint shows the selected picture in the window of its size: the layout the selection asked
    // for is made now, not at the first tick, which may come after the window's first expose.
    m_pMainWindow->layOutNow();
    m_bStarted = true;
    return true;
}

std::function<void()> MapwrightApp::watchService()
{
    ControllerManager* manager = ControllerManager::getInstance();
    m_pServiceWatch = std::make_shared<ServiceWatch>();
    const std::shared_ptr<ServiceWatch> watch = m_pServiceWatch;
    // The start-up's check and the device monitor's may meet: one at a time.
    const auto checking = std::make_shared<std::mutex>();
    // The manager asked for the version word at its start (at once answered or refused); it asks again
    // once the service answers.
    return [watch, manager, checking]
    {
        const std::lock_guard<std::mutex> lock(*checking);
        if (watch->check() == ServiceWatch::eAnswering)
            manager->refreshServiceVersion();
    };
}

void MapwrightApp::installMenus()
{
    m_pMenus = std::make_unique<MapwrightMenus>(*this);
    setMenu(m_pMenus->build());
}

void MapwrightApp::initControllers()
{
    ControllerManager* manager = ControllerManager::getInstance();
    if (!m_bShowSplashScreen || manager->getNumControllers() == 0)
    {
        manager->initControllers(this);
        return;
    }
    initControllersBehindSplashScreen();
}

void MapwrightApp::initControllersBehindSplashScreen()
{
    ControllerManager* manager = ControllerManager::getInstance();
    SplashScreen splash(nullptr, s_nSplashContent);
    splash.loadDefaultStyleSheet(m_strStyleSheet);
    splash.setTitle("Mapwright");
    splash.setText("Starting the controllers...");
    ControllerStartupJob job(splash, *manager);
    // The controllers start at once, while the splash screen maps.
    if (!job.start(this))
    {
        manager->initControllers(this);
        return;
    }
    // Runs the splash screen modally until the job's end finishes it (once it has been painted).
    job.run();
    manager->joinInitController();
}

void MapwrightApp::deInit(bool initResult)
{
    if (m_aServiceStartCheck.joinable())
        m_aServiceStartCheck.join();
    setEventIntake(false);
    // A tracking start still waiting for its turn does not come after the tracking's end.
    m_pTrackingStart.reset();
    m_pHandOff.reset();
    m_pMenus.reset();
    m_collPendingProperties.clear();
    {
        // The settings saved from here on (the editor's, the tracker's, every controller's as it goes)
        // are written once per preferences file.
        std::optional<GP::Registry::tBatch> batch;
        if (m_bStarted)
        {
            batch.emplace();
            savePreferences();
            m_aTracker.quitTracking();
        }
        setMainWindow(nullptr);
        m_pPictureBackfill.reset();
        if (m_pMainWindow)
        {
            m_pMainWindow->setRoot(nullptr, "");
            m_pMainWindow.reset();
        }
        ControllerManager::releaseInstance();
    }
    if (m_bStarted)
        FileTypes::unregisterTypes();
    m_bStarted = false;
    UIA::Application::deInit(initResult);
}

void MapwrightApp::openCommandLineFile()
{
    UIA::CommandLineInfo info;
    parseCommandLine(info);
    if (info.m_strFileName.empty())
        return;
    const GP::FileName file(info.m_strFileName);
    ControllerManager* manager = ControllerManager::getExistingInstance();
    IController* selected = manager ? manager->getSelectedController() : nullptr;
    if (Model* model = selected ? selected->getModel() : nullptr)
        loadTemplateFile(*model, file, true);
}

void MapwrightApp::openHandedOverFile(const std::string& path)
{
    // The user started the editor again: the window comes to the front with the keys.
    if (m_pMainWindow && m_pMainWindow->hasImpl())
    {
        m_pMainWindow->activate();
        m_pMainWindow->UIA::WindowBase::setKeyFocus();
    }
    if (path.empty())
        return;
    trace("Opening " + path + ", handed over by another start");
    ControllerManager* manager = ControllerManager::getExistingInstance();
    IController* selected = manager ? manager->getSelectedController() : nullptr;
    Model* model = selected ? selected->getModel() : nullptr;
    if (model != nullptr && loadTemplateFile(*model, GP::FileName(GP::FileName::POSIX2HFSPath(path)), true))
        trace("Opened " + path + " as template \"" +
              model->getTemplateNameForGUI(model->getCurrentTemplateIndex()) + "\" of " +
              selected->getDisplayName());
}

} // namespace VX
