#include "Trace.h"
#include "hbv1/CommandLine.h"
#include "hbv1/ServiceReport.h"
#include "vx/gp/DebugTrace.h"
#include "vx/gp/FileManager.h"
#include "vx/gp/FileName.h"
#include "vx/gp/ProgramOptions.h"
#include "vx/gp/ResourceBundle.h"
#include "vx/hubvane/hbv1/DeviceManager.h"
#include "vx/hubvane/hbv1/Hubvane1AppModule.h"
#include "vx/hubvane/hbv1/MainRunLoop.h"
#include "vx/hubvane/hbv1/PowerMonitor.h"
#include "vx/hubvane/hbv1/SignalBridge.h"
#include "vx/hwl2/MessagePort.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <pthread.h>
#include <sched.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace VX::HBV1
{

namespace
{

/// What the signal callback works on, all on the main loop's thread.
struct tSignalContext
{
    MainRunLoop* pLoop;
    DETAIL::ServiceReport* pReport;
    /// The signal that stopped the loop; 0 while none did.
    int nStopSignal = 0;
};

void SignalRunLoopCallback(const siginfo_t* info, void* context)
{
    auto* signals = static_cast<tSignalContext*>(context);
    switch (info->si_signo)
    {
    case SIGINT:
    case SIGTERM:
    case SIGHUP:
        signals->nStopSignal = info->si_signo;
        signals->pLoop->stop();
        // Ctrl-C in a terminal leaves "^C" on the line: the end line starts on a line of its own. Where
        // the lines go to a file or a pipe, or another signal came, no empty line is written.
        if (info->si_signo == SIGINT && ::isatty(STDERR_FILENO) == 1)
            std::fputs("\n", stderr);
        break;
    case SIGUSR1:
        DETAIL::trace("HWL.Server.Signal", "Got SIGINFO request.");
        signals->pReport->printStatus();
        break;
    default:
        DETAIL::trace("HWL.Server.Signal", "Unexpected signal!");
        break;
    }
}

/// The main thread at the highest ordinary priority; refusals are ignored.
void raisePriority()
{
    sched_param param = {};
    param.sched_priority = sched_get_priority_max(SCHED_OTHER);
    if (param.sched_priority > 0)
        --param.sched_priority;
    pthread_setschedparam(pthread_self(), SCHED_OTHER, &param);
}

/// Answers "--help" and "--version" on standard output; a code to end with, or nothing to run the service.
std::optional<int> answerCommandLine(Hubvane1AppModule& module, int argc, const char* const* argv)
{
    const GP::tProgramOptions command = GP::parseProgramOptions(argc, argv, false);
    switch (command.nAction)
    {
    case GP::tProgramOptions::eRun:
        return std::nullopt;
    case GP::tProgramOptions::eHelp:
    {
        GP::FileName shared;
        const bool named = GP::FileManager::getSharedProgramFilesDir(shared, true);
        std::fputs(DETAIL::describeUsage(named ? shared.getPosixPath() : std::string()).c_str(), stdout);
        break;
    }
    case GP::tProgramOptions::eVersion:
    {
        module.setOSInstance(GP::ResourceBundle::getMain());
        std::string version;
        module.getVersionInfo(version);
        std::printf("Hubvane %s\n", version.c_str());
        break;
    }
    case GP::tProgramOptions::eUnknown:
    case GP::tProgramOptions::eSecondFile:
        DETAIL::trace("+",
                      "unknown argument \"" + command.strUnknown + "\"; hubvane --help lists the options.");
        return 2;
    case GP::tProgramOptions::eExtraArgument:
        DETAIL::trace("+", "unexpected argument \"" + command.strUnknown + "\" after " + command.strOption +
                               "; hubvane --help lists the options.");
        return 2;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int serviceMain(Hubvane1AppModule& module, std::uint32_t signalMask, int argc, const char* const* argv)
{
    // Whatever the service always prints is told apart from the output of other programs in a terminal.
    GP::DebugTrace::setProgramName("Hubvane");
    if (const std::optional<int> code = answerCommandLine(module, argc, argv))
        return *code;

    MainRunLoop loop;
    DETAIL::ServiceReport report(module);
    tSignalContext signals{&loop, &report};
    if (installSignalToSocket(&signalMask, loop, &SignalRunLoopCallback, &signals) != 0)
    {
        // Without the bridge the service could not be stopped in order: it does not start.
        DETAIL::trace("+HWL.Server.Startup", "Couldn't setup signal handler, terminating.");
        return 1;
    }
    raisePriority();
    // The program's resource folder stands for its bundle: the module reads its version there.
    module.setOSInstance(GP::ResourceBundle::getMain());

    int exitCode = 0;
    std::string endReason;
    bool bStarted = false;
    try
    {
        module.init();
        // A refused start prints its refusal alone: nothing has started that would need an end line.
        if (!module.openMainPort())
        {
            // Another Hubvane of this user serves already (the editor started one, or the user's unit):
            // the service runs, so this start ends cleanly and whoever started it has nothing to retry.
            // Any other refusal leaves the user without a service.
            const bool bServed =
                module.getMainPort()->getCreateFailure() == HWL2::IPCReceivePort::eCreateFailureInUse;
            exitCode = bServed ? 0 : 1;
        }
        else
        {
            bStarted = true;
            // Before the devices load: the units plugged in already get their lines after this one.
            report.printStart();
            if (!module.startService())
                throw std::runtime_error("the main port cannot serve");
            const auto& devices = module.getDeviceManager();
            PowerMonitor power(
                loop,
                [devices, &report]
                {
                    devices->suspend();
                    report.printSleep(true);
                },
                [devices, &report]
                {
                    devices->resume();
                    report.printSleep(false);
                });
            const bool bPower = power.start();
            if (!bPower)
                DETAIL::trace("HWL.Server.Startup",
                              "No system bus for power notifications: running without sleep handling");
            loop.run();
            endReason = signals.nStopSignal != 0
                            ? std::string("signal SIG") + sigabbrev_np(signals.nStopSignal)
                            : std::string("the main loop ended");
            DETAIL::trace("HWL.Server.Shutdown", "Shutting down regulary.");
            if (bPower)
                power.stop();
            module.stopService();
        }
    }
    catch (const std::exception& e)
    {
        DETAIL::trace("+HWL.Server.Startup", "Fatal error, shutting down.");
        DETAIL::trace("HWL.Server.Startup", e.what());
        endReason = std::string("error: ") + e.what();
        exitCode = 1;
        bStarted = true;
    }
    catch (...)
    {
        DETAIL::trace("+HWL.Server.Startup", "Fatal error, shutting down.");
        endReason = "error: an unknown exception";
        exitCode = 1;
        bStarted = true;
    }
    if (bStarted)
        report.printEnd(endReason);
    module.deInit(true);
    removeSignalToSocket();
    return exitCode;
}

} // namespace VX::HBV1
