#include "Trace.h"
#include "vx/gp/ResourceBundle.h"
#include "vx/hbv1/DeviceManager.h"
#include "vx/hbv1/Hubvane1AppModule.h"
#include "vx/hbv1/MainRunLoop.h"
#include "vx/hbv1/PowerMonitor.h"
#include "vx/hbv1/SignalBridge.h"

#include <cstdio>
#include <exception>
#include <pthread.h>
#include <sched.h>

namespace VX::HBV1
{

namespace
{

void SignalRunLoopCallback(const siginfo_t* info, void* context)
{
    auto* loop = static_cast<MainRunLoop*>(context);
    switch (info->si_signo)
    {
    case SIGINT:
    case SIGTERM:
        loop->stop();
        std::fputs("\n", stderr);
        break;
    case SIGUSR1:
        DETAIL::trace("HWL.Server.Signal", "Got SIGINFO request.");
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
    if (installSignalToSocket(&signalMask, loop, &SignalRunLoopCallback, &loop) != 0)
    {
        // Without the bridge the service could not be stopped in order: it does not start.
        DETAIL::trace("+HWL.Server.Startup", "Couldn't setup signal handler, terminating.");
        return 1;
    }
    raisePriority();
    // The program's resource folder stands for its bundle: the module reads its version there.
    module.setOSInstance(GP::ResourceBundle::getMain());

    int exitCode = 0;
    try
    {
        module.init();
        if (module.startService())
        {
            const auto& devices = module.getDeviceManager();
            PowerMonitor power(
                loop, [devices] { devices->suspend(); }, [devices] { devices->resume(); });
            const bool bPower = power.start();
            if (!bPower)
                DETAIL::trace("HWL.Server.Startup",
                              "No system bus for power notifications: running without sleep handling");
            loop.run();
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
        exitCode = 1;
    }
    catch (...)
    {
        DETAIL::trace("+HWL.Server.Startup", "Fatal error, shutting down.");
        exitCode = 1;
    }
    module.deInit(true);
    removeSignalToSocket();
    return exitCode;
}

} // namespace VX::HBV1
