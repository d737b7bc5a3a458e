/*
 * Turns the module's current state into the lines a person reads about the running service. Each
 * call fetches version, devices and clients afresh through the module reference; the start time is
 * the only state kept between calls. serviceMain calls printStart once the main port is open and
 * before the devices load, printStatus from the signal callback on the main loop's thread, and
 * printEnd last.
 */
#include "hbv1/ServiceReport.h"

#include "Trace.h"
#include "server/DeviceLines.h"
#include "vx/gp/Format.h"
#include "vx/hubvane/ControllerBase.h"
#include "vx/hubvane/InternalConnection.h"
#include "vx/hubvane/USBDeviceClass.h"
#include "vx/hubvane/hbv1/DeviceManager.h"
#include "vx/hubvane/hbv1/Hubvane1AppModule.h"
#include "vx/hubvane/hbv1/IPCServer.h"
#include "vx/hwl2/IPCPort.h"
#include "vx/hwl2/server/MIDIDevice.h"

#include <unistd.h>

namespace VX::HBV1::DETAIL
{

namespace
{

using HWL2::SERVER::DETAIL::s_szServiceLineGroup;

// Any mode other than the two named ones is reported as application mode.
const char* describeMode(HWL2::SERVER::ControllerBase::eMode mode)
{
    switch (mode)
    {
    case HWL2::SERVER::ControllerBase::eModeMidi:
        return "MIDI mode";
    case HWL2::SERVER::ControllerBase::eModeInstance:
        return "instance selection";
    default:
        return "application mode";
    }
}

} // namespace

void ServiceReport::printStart()
{
    // Uptime counts from this line, replacing the time set at construction.
    m_tStart = std::chrono::steady_clock::now();
    const long pid = long(::getpid());
    std::string version;
    m_rModule.getVersionInfo(version);
    trace(
        s_szServiceLineGroup,
        GP::format("Hubvane %s running (pid %ld); message ports in %s; MIDI ports on %s; stop with Ctrl-C or "
                   "kill -TERM %ld, status with kill -USR1 %ld.",
                   version, pid, HWL2::IPCPort::describeLocation(),
                   HWL2::SERVER::MIDIDevice::describeSystem(), pid, pid));
}

void ServiceReport::printStatus() const
{
    // The steady clock keeps uptime right when the wall clock is changed. Fractions of a second
    // are cut off.
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - m_tStart).count();
    // Collected before printing because the headline needs their number. The shared pointers also
    // keep each controller alive until its own line is written.
    std::vector<std::shared_ptr<HWL2::SERVER::ControllerBase>> controllers;
    // The module has no device manager before init and after deInit; the status then reports 0
    // devices.
    if (const auto& devices = m_rModule.getDeviceManager())
    {
        for (const auto& deviceClass : devices->getClasses())
        {
            for (auto& controller : deviceClass->getConnectedControllers())
                controllers.push_back(std::move(controller));
        }
    }
    std::size_t clients = 0;
    if (const auto& server = m_rModule.getIPCServer())
    {
        // The service's own built-in clients are not counted: they are part of every served unit.
        for (const auto& entry : server->getClientList())
        {
            if (!std::dynamic_pointer_cast<HWL2::SERVER::InternalConnection>(entry->m_pConnection))
                ++clients;
        }
    }
    // Hours are not wrapped into days. 3725 seconds give 1:02:05 (3725 / 3600 = 1, 62 % 60 = 2,
    // 3725 % 60 = 5), and 90000 seconds give 25:00:00.
    trace(s_szServiceLineGroup,
          GP::format("Status: up %lld:%02lld:%02lld; %u device(s); %u client(s).",
                     (long long)(seconds / 3600), (long long)(seconds / 60 % 60), (long long)(seconds % 60),
                     unsigned(controllers.size()), unsigned(clients)));
    for (const auto& controller : controllers)
    {
        // Read once, so that the test for an empty name and the printed name agree.
        const std::string focus = controller->getFocusClientName();
        trace(s_szServiceLineGroup, "  " + HWL2::SERVER::DETAIL::describeUnit(*controller) + "; " +
                                        HWL2::SERVER::DETAIL::describeMidiPorts(*controller) + "; " +
                                        describeMode(controller->getDeviceMode()) +
                                        "; focus: " + (focus.empty() ? "none" : focus) + ".");
    }
}

// The full stop is added here, so the reason comes without one: "signal SIGTERM" prints "Stopped:
// signal SIGTERM."
void ServiceReport::printEnd(const std::string& reason) const
{
    trace(s_szServiceLineGroup, "Stopped: " + reason + ".");
}

// Called after suspend() or resume() has returned, hence the wording. The sleep line is written
// before PowerMonitor releases its inhibitor.
void ServiceReport::printSleep(bool sleeping) const
{
    trace(s_szServiceLineGroup, sleeping ? "The system goes to sleep: the devices are suspended."
                                         : "The system woke up: the devices are resumed.");
}

} // namespace VX::HBV1::DETAIL
