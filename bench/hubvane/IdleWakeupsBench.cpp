// Whether the service sleeps while nothing happens: the release service on the virtual bus
// (`hubvane_virtual`) with an M3 and a Halvar plugged and no MIDI server, settled after start-up, and the
// wake-ups of all its threads (context switches, voluntary and involuntary) counted over 30 seconds. The
// goal is none: every thread blocks on its devices, queues and the timers that are due.
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hbv1/testing/ServiceProcess.h"
#include "vx/hbv1/testing/ThreadWakeups.h"
#include "vx/hwl2/USBDeviceDB.h"
#include "vx/hwl2/testing/VirtualUSBControlChannel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>

using VX::GP::Testing::ScopedEnv;
using VX::HWL2::TESTING::VirtualUSBControlClient;

namespace
{

constexpr std::chrono::seconds s_tWindow{30};
/// Start-up is over once the service stayed asleep this long ...
constexpr std::chrono::seconds s_tQuiet{2};
/// ... or, for a service that never does, after this long.
constexpr std::chrono::seconds s_tSettleLimit{20};
constexpr std::uint32_t s_nM3ProductId = 0x1210;
constexpr std::uint32_t s_nHalvarProductId = 0x1300;

std::size_t countLines(const std::string& output, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = output.find(part); at != std::string::npos; at = output.find(part, at + 1))
        ++count;
    return count;
}

class IdleRig
{
public:
    /// Empty when the service runs with both devices arrived, else what did not.
    std::string start()
    {
        for (const char* folder : {"/home", "/run"})
            ::mkdir((m_strFolder + folder).c_str(), 0700);
        ::mkdir(m_strPortFolder.c_str(), 0700);
        m_pService = std::make_unique<HubvaneTest::ServiceProcess>(VX_HUBVANE_VIRTUAL_EXECUTABLE,
                                                                   m_strFolder + "/service.err");
        if (!m_pService->start() || !m_pService->waitForSocket(m_strControlSocket) ||
            !m_aControl.connect(m_strControlSocket) ||
            !m_pService->waitForSocket(m_strPortFolder + "/VXHWMainHandler"))
            return "the virtual service did not start: " + m_pService->errorOutput();
        for (const std::uint32_t product : {s_nM3ProductId, s_nHalvarProductId})
        {
            const std::string plugged = m_aControl.request(
                "plug hid vendor=" + std::to_string(VX::HWL2::USBDeviceDB::getMakerVendorId()) + " product=" +
                std::to_string(product) + " version=0x0100 serial=IDLE" + std::to_string(product));
            if (plugged.rfind("ok ", 0) != 0)
                return "a device was refused: " + plugged;
        }
        if (!VX::GP::Testing::waitUntil(
                [&] { return countLines(m_pService->errorOutput(), "Hubvane: Arrived: ") == 2; },
                std::chrono::seconds(60)))
            return "the devices did not arrive: " + m_pService->errorOutput();
        return {};
    }

    /// Waits until start-up is over: no wake-up for `s_tQuiet`, or `s_tSettleLimit` passed.
    void settle() const
    {
        const auto giveUp = std::chrono::steady_clock::now() + s_tSettleLimit;
        auto before = HubvaneTest::readThreadSwitches(pid());
        auto quietSince = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() < giveUp &&
               std::chrono::steady_clock::now() - quietSince < s_tQuiet)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const auto now = HubvaneTest::readThreadSwitches(pid());
            if (HubvaneTest::countWakeups(before, now).nTotal != 0)
                quietSince = std::chrono::steady_clock::now();
            before = now;
        }
    }

    pid_t pid() const { return m_pService->pid(); }
    bool isRunning() const { return !HubvaneTest::readThreadSwitches(pid()).empty(); }

    ~IdleRig()
    {
        if (m_pService)
            m_pService->signal(SIGTERM), m_pService->waitForExit(10);
    }

private:
    VX::GP::Testing::TempFolder m_aTemp;
    const std::string m_strFolder = m_aTemp.path();
    const std::string m_strControlSocket = m_strFolder + "/usb.sock";
    const std::string m_strPortPrefix = "vxwake" + std::to_string(::getpid());
    const std::string m_strPortFolder = m_strFolder + "/run/" + m_strPortPrefix;
    /// JACK, on a server that no one starts: no MIDI server runs, whatever else runs on the machine.
    ScopedEnv m_aMidiApi{"VX_MIDI_API", "jack"};
    ScopedEnv m_aJackServer{"JACK_DEFAULT_SERVER", ("vxwake-none-" + std::to_string(::getpid())).c_str()};
    ScopedEnv m_aPortPrefix{"VXHW_PORT_PREFIX", m_strPortPrefix.c_str()};
    ScopedEnv m_aRuntime{"XDG_RUNTIME_DIR", (m_strFolder + "/run").c_str()};
    ScopedEnv m_aHome{"HOME", (m_strFolder + "/home").c_str()};
    ScopedEnv m_aConfigHome{"XDG_CONFIG_HOME", (m_strFolder + "/config").c_str()};
    ScopedEnv m_aDataHome{"XDG_DATA_HOME", (m_strFolder + "/data").c_str()};
    ScopedEnv m_aSystemConfig{"VX_SYSTEM_CONFIG_DIR", (m_strFolder + "/system").c_str()};
    ScopedEnv m_aShared{"VX_SHARED_DIR", (m_strFolder + "/shared").c_str()};
    ScopedEnv m_aControlEnv{"VX_VIRTUAL_USB_CONTROL", m_strControlSocket.c_str()};
    ScopedEnv m_aResources{"VX_RESOURCE_DIR", VX_HUBVANE_VIRTUAL_RESOURCES};
    std::unique_ptr<HubvaneTest::ServiceProcess> m_pService;
    VirtualUSBControlClient m_aControl;
};

void BM_IdleWakeups(benchmark::State& state)
{
    IdleRig rig;
    const std::string whyNot = rig.start();
    if (!whyNot.empty())
    {
        state.SkipWithError(whyNot.c_str());
        return;
    }
    rig.settle();
    HubvaneTest::tWakeups wakeups;
    for (auto _ : state)
    {
        const auto before = HubvaneTest::readThreadSwitches(rig.pid());
        std::this_thread::sleep_for(s_tWindow);
        const auto after = HubvaneTest::readThreadSwitches(rig.pid());
        if (before.empty() || after.empty() || !rig.isRunning())
        {
            state.SkipWithError("the service ended");
            return;
        }
        const HubvaneTest::tWakeups window = HubvaneTest::countWakeups(before, after);
        wakeups.nTotal += window.nTotal;
        for (const auto& entry : window.mapByThread)
            wakeups.mapByThread[entry.first] += entry.second;
        state.SetIterationTime(std::chrono::duration<double>(s_tWindow).count());
    }
    const double perWindow = double(wakeups.nTotal) / double(state.iterations());
    state.counters["wakeups"] = perWindow;
    state.counters["goal_wakeups"] = 0.0;
    // 1 when no thread woke in the window, 0 when one did: the figure `make bench` lists goals by.
    state.counters["goal_met"] = wakeups.nTotal == 0 ? 1.0 : 0.0;
    state.SetLabel("wake-ups in " + std::to_string(s_tWindow.count()) + " s idle: " + wakeups.describe());
}

} // namespace

BENCHMARK(BM_IdleWakeups)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
