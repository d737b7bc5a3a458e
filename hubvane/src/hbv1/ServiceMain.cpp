#include "Trace.h"
#include "hbv1/ServiceReport.h"
#include "vx/gp/ResourceBundle.h"
#include "vx/hubvane/hbv1/DeviceManager.h"
#include "vx/hubvane/hbv1/Hubvane1AppModule.h"
#include "vx/hubvane/hbv1/MainRunLoop.h"
#include "vx/hubvane/hbv1/PowerMonitor.h"
#include "vx/hubvane/hbv1/SignalBridge.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <pthread.h>
#include <sched.h>
#include <string>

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
        signals->nStopSignal = info->si_signo;
        signals->pLoop->stop();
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

} // namespace

int serviceMain(Hubvane1AppModule& module, std::uint32_t signalMask)
{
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
    try
    {
        module.init();
        // Before the devices load: the units plugged in already get their lines after this one.
        report.printStart();
        if (!module.startService())
            endReason = "error: another Hubvane of this user runs";
        else
        {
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
    }
    catch (...)
    {
        DETAIL::trace("+HWL.Server.Startup", "Fatal error, shutting down.");
        endReason = "error: an unknown exception";
        exitCode = 1;
    }
    report.printEnd(endReason);
    module.deInit(true);
    removeSignalToSocket();
    return exitCode;
}

} // namespace VX::HBV1
