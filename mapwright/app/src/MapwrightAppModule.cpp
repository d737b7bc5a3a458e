#include "vx/mapwright/MapwrightAppModule.h"

#include "vx/gp/DebugTrace.h"
#include "vx/gp/FourCC.h"
#include "vx/gp/Lib.h"
#include "vx/gp/Registry.h"
#include "vx/mapwright/MapwrightApp.h"
#include "vx/twl/Lib.h"
#include "vx/uia/ApplicationMain.h"
#include "vx/uia/Lib.h"
#include "vx/xml/Lib.h"

#include <gio/gio.h>
#include <glib-unix.h>

#include <csignal>
#include <memory>

namespace VX
{

namespace
{

gboolean quitOnSignal(gpointer)
{
    if (GApplication* application = g_application_get_default())
        g_application_quit(application);
    return G_SOURCE_CONTINUE;
}

} // namespace

int MapwrightAppModule::runProgram(int argc, char** argv, const std::vector<tControllerModelBinding>* models,
                                   const std::string& styleSheet)
{
    MapwrightAppModule module(models, styleSheet);
    for (int i = 1; i < argc; ++i)
        if (argv[i] != nullptr && argv[i][0] != '-')
            module.m_strCommandLinePath = argv[i];
    g_unix_signal_add(SIGTERM, &quitOnSignal, nullptr);
    g_unix_signal_add(SIGINT, &quitOnSignal, nullptr);
    return UIA::runApplicationMain(argc, argv);
}

void MapwrightAppModule::applyIPCTraceSetting()
{
    bool trace = false;
    GP::Registry::get("EnableIPCTrace", false, trace, GP::Registry::eGetUserThenSystem);
    if (!trace)
        return;
    GP::DebugTrace::setMode(GP::DebugTrace::eModeEnabledGroups);
    GP::DebugTrace::enableGroup("IPC");
    GP::DebugTrace::enableGroup("HWL.Controller");
}

bool MapwrightAppModule::init()
{
    GP::Lib::doNotInitializeDeviceNotifications();
    if (!GP::Lib::init(GP::makeFourCC("MPWR"), s_strProductName, GP::Lib::s_nVersion, GP::Lib::s_nFlavour))
        return false;
    m_bLibrariesUp = true;
    GP::Registry::init(s_strProductName, s_strProductName);
    applyIPCTraceSetting();
    if (!UIA::Lib::init(UIA::Lib::s_nVersion, UIA::Lib::s_nFlavour))
        return false;
    TWL::Lib::init(0x10000, 69);
    XML::Lib::init(XML::Lib::s_nVersion, XML::Lib::s_nFlavour);
    auto application = std::make_unique<MapwrightApp>();
    application->setControllerModels(m_pControllerModels);
    application->setCommandLinePath(m_strCommandLinePath);
    if (!m_strStyleSheet.empty())
        application->setStyleSheetName(m_strStyleSheet);
    return attachApplication(std::move(application));
}

void MapwrightAppModule::deInit(bool /*initResult*/)
{
    destroyApplication();
    if (!m_bLibrariesUp)
        return;
    if (XML::Lib::isInitialized())
        XML::Lib::deInit();
    if (TWL::Lib::s_bInitialized)
        TWL::Lib::deInit();
    if (UIA::Lib::isInitialized())
        UIA::Lib::deInit();
    if (GP::Registry::isInitialized())
        GP::Registry::deInit();
    if (GP::Lib::isInitialized())
        GP::Lib::deInit();
    m_bLibrariesUp = false;
}

} // namespace VX
