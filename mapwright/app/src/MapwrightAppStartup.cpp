#include "vx/mapwright/MapwrightApp.h"

#include "vx/gp/DebugTrace.h"
#include "vx/gp/FileName.h"
#include "vx/gp/Registry.h"
#include "vx/gp/VersionNumber.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/FileTypes.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/MainWidget.h"
#include "vx/mapwright/MapwrightWindow.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/ServiceCheck.h"
#include "vx/uia/ApplicationInstanceSingleton.h"
#include "vx/uia/CommandLineInfo.h"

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

} // namespace

bool MapwrightApp::init()
{
    if (UIA::ApplicationInstanceSingleton::hasConflictingInstance(s_strInstanceName))
    {
        trace("Mapwright is running already");
        return false;
    }
    UIA::Application::init();
    recordStartTime();
    readPreferences();
    FileTypes::registerTypes();
    // The service's version word, which the controller manager reads once, needs the service.
    ServiceCheck::startServiceWhenMissing();

    ControllerManager* manager = ControllerManager::getInstance();
    if (m_pControllerModels != nullptr)
        manager->addSupportedControllers(*m_pControllerModels);
    else
        manager->addSupportedControllers();

    m_pMainWindow = std::make_unique<MapwrightWindow>([this] { handleHWEvents(); });
    m_pMainWindow->loadDefaultStyleSheet(m_strStyleSheet);
    const std::shared_ptr<MainWidget> mainWidget = MainWidget::create();
    m_pMainWindow->setRoot(mainWidget, "MainWidget");
    mainWidget->setupControllerWidgets();
    UIA::Window::CreateData data;
    data.flags = UIA::WindowBase::eFlagSize;
    data.style = UIA::WindowBase::eStyleCloseButton | UIA::WindowBase::eStyleResizable;
    data.rect = GP::Rect{0, 0, s_nWindowWidth, s_nWindowHeight};
    data.setTitle(s_strWindowTitle);
    m_pMainWindow->create(data);
    m_pMainWindow->UIA::WindowBase::show(true);

    // No splash screen here: the controllers start in turn on the main thread.
    manager->initControllers(this);
    manager->startDeviceMonitor([] { ServiceCheck::startServiceWhenMissing(); });
    if (manager->getNumControllers() > 0)
        manager->selectEnabledController(m_strSelectedController);
    openCommandLineFile();
    m_aTracker.startTracking(*this, GP::VersionNumber{s_nVersionMajor, s_nVersionMinor, 0, 0, false});
    m_bStarted = true;
    return true;
}

void MapwrightApp::deInit(bool initResult)
{
    setEventIntake(false);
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
        model->loadTemplate(file, true, false);
}

} // namespace VX
