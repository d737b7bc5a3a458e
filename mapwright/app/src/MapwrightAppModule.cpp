/*
 * Takes the editor from its command line to a running application and back down. A command line
 * that asks for help or the version, or that is malformed, ends in an exit code before any library
 * starts. Otherwise the file path is kept in the module, signal handlers are installed and the
 * application main takes over. Start-up then brings the libraries up in order and hands the stored
 * models, path and style sheet to a new application object. Shutdown destroys that object first
 * and then takes the libraries down in reverse.
 */
#include "vx/mapwright/MapwrightAppModule.h"

#include "EditorCommandLine.h"
#include "vx/gp/DebugTrace.h"
#include "vx/gp/Lib.h"
#include "vx/gp/ProgramOptions.h"
#include "vx/gp/Registry.h"
#include "vx/gp/ResourceBundle.h"
#include "vx/mapwright/MapwrightApp.h"
#include "vx/twl/Lib.h"
#include "vx/uia/ApplicationMain.h"
#include "vx/uia/Lib.h"
#include "vx/xml/Lib.h"

#include <gio/gio.h>
#include <glib-unix.h>

#include <csignal>
#include <cstdio>
#include <memory>

namespace VX
{

namespace
{

// GLib calls this from the main loop, not in signal context, so ordinary GApplication calls are
// allowed here. Without a default application the signal has no effect.
gboolean quitOnSignal(gpointer)
{
    if (GApplication* application = g_application_get_default())
        g_application_quit(application);
    // Keeps the source installed, so a later signal is handled too; G_SOURCE_REMOVE would drop it
    // after the first.
    return G_SOURCE_CONTINUE;
}

} // namespace

// Returns no value when the editor is to run, otherwise the exit code: 0 for an answer written, 1
// when writing it failed, 2 for a rejected command line. For example, an unknown option prints a
// trace line and gives 2.
std::optional<int> MapwrightAppModule::answerCommandLine(int argc, const char* const* argv)
{
    // Arguments that are not options name files to open.
    const GP::tProgramOptions command = GP::parseProgramOptions(argc, argv, true);
    switch (command.nAction)
    {
    case GP::tProgramOptions::eRun:
        return std::nullopt;
    case GP::tProgramOptions::eHelp:
        std::fputs(DETAIL::describeEditorUsage().c_str(), stdout);
        break;
    case GP::tProgramOptions::eVersion:
    {
        // The program's resource folder stands for its bundle: its version is read there.
        setOSInstance(GP::ResourceBundle::getMain());
        std::string version;
        getVersionInfo(version);
        std::printf("Mapwright %s\n", version.c_str());
        break;
    }
    case GP::tProgramOptions::eUnknown:
        GP::DebugTrace::printLine("+Mapwright", "unknown option \"" + command.strUnknown +
                                                    "\"; mapwright --help lists the options.");
        return 2;
    case GP::tProgramOptions::eExtraArgument:
        GP::DebugTrace::printLine("+Mapwright", "unexpected argument \"" + command.strUnknown + "\" after " +
                                                    command.strOption +
                                                    "; mapwright --help lists the options.");
        return 2;
    case GP::tProgramOptions::eSecondFile:
        GP::DebugTrace::printLine("+Mapwright", "a second template file \"" + command.strUnknown +
                                                    "\" after \"" + command.strFile +
                                                    "\"; mapwright opens one template file at a time.");
        return 2;
    }
    // Output to stdout may still be buffered; flushing here lets a failed write, such as to a full
    // disk, show in the exit code.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// `models` is passed on as a pointer and read when the application starts, so it must still be
// valid then. Null makes the application add its controllers without a list.
int MapwrightAppModule::runProgram(int argc, char** argv, const std::vector<tControllerModelBinding>* models,
                                   const std::string& styleSheet)
{
    MapwrightAppModule module(models, styleSheet);
    // "--help" and "--version" answer without a display and start nothing.
    if (const std::optional<int> code = module.answerCommandLine(argc, argv))
        return *code;
    // Reached only when the parse above chose to run, so this second parse just fetches the file
    // name.
    module.m_strCommandLinePath = GP::parseProgramOptions(argc, argv, true).strFile;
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

bool MapwrightAppModule::startLibraries()
{
    // With device notifications: the volume list follows mounts and unmounts while the editor runs.
    if (!GP::Lib::init(s_nSignature, s_strApplicationName, GP::Lib::s_nVersion, GP::Lib::s_nFlavour))
        return false;
    // Set before the later steps, so that deInit() still cleans up when the UIA library fails to
    // start.
    m_bLibrariesUp = true;
    GP::Registry::init(s_strProductName, s_strProductName);
    // Reads a registry setting, so it must come after the registry's init.
    applyIPCTraceSetting();
    if (!UIA::Lib::init(UIA::Lib::s_nVersion, UIA::Lib::s_nFlavour))
        return false;
    TWL::Lib::init(0x10000, 69);
    XML::Lib::init(XML::Lib::s_nVersion, XML::Lib::s_nFlavour);
    return true;
}

bool MapwrightAppModule::init()
{
    if (!startLibraries())
        return false;
    auto application = std::make_unique<MapwrightApp>();
    application->setControllerModels(m_pControllerModels);
    application->setCommandLinePath(m_strCommandLinePath);
    if (!m_strStyleSheet.empty())
        application->setStyleSheetName(m_strStyleSheet);
    return attachApplication(std::move(application));
}

// The result of init() is ignored: the flag and each library's own state tell what is up, which
// also covers a start that stopped halfway.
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
