// Latency of a device report to a JACK client through the service: a virtual Deckora Trelkin M3 in
// `hubvane_virtual` gets an input report over the virtual bus's control socket (the crossfader at one end,
// then the other), and the time runs until the control change its template sends arrives in the process
// callback of a JACK client connected to the M3's port. In alternation, the same line goes over a socket
// of its own to a plain C JACK forwarder (`vx_jack_forwarder`), which answers it and sends the same
// message from its port in the next cycle, into the same client. Both on a private JACK server with the
// dummy driver at 48 kHz and 16 frames (a cycle every 333 µs: a message waits for the next cycle, so the
// medians are compared). The goal: the service's median within 50 µs of the forwarder's.
#include "PairedBench.h"

#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/hbv1/testing/M3Report.h"
#include "vx/hbv1/testing/ServiceProcess.h"
#include "vx/hwl2/Timestamp.h"
#include "vx/hwl2/USBDeviceDB.h"
#include "vx/hwl2/testing/JackMIDIClient.h"
#include "vx/hwl2/testing/JackServer.h"
#include "vx/hwl2/testing/VirtualUSBControlChannel.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace VX::HWL2;
using VX::GP::Testing::ScopedEnv;
using VX::HWL2::TESTING::JackMIDIClient;
using VX::HWL2::TESTING::JackServer;
using VX::HWL2::TESTING::VirtualUSBControlClient;

namespace
{

constexpr unsigned s_nPeriodFrames = 16;
constexpr double s_fGoalDifferenceUs = 50.0;
constexpr int s_nIterations = 300;
constexpr std::uint32_t s_nM3ProductId = 0x1210;
const std::string s_strM3Port = "Deckora Trelkin M3 Input";

/// The service with a virtual M3 and the forwarder, on a private JACK server, and the receiving client
/// connected to both.
class ReportRig
{
public:
    /// Empty when every part runs, else what did not.
    std::string start()
    {
        std::string whyNot;
        if (!m_aJack.start(whyNot))
            return "jackd cannot start: " + whyNot;
        m_pJackEnv = std::make_unique<ScopedEnv>("JACK_DEFAULT_SERVER", m_aJack.getName().c_str());
        for (const char* folder : {"/home", "/run"})
            ::mkdir((m_strFolder + folder).c_str(), 0700);
        ::mkdir(m_strPortFolder.c_str(), 0700);

        m_pService = std::make_unique<HubvaneTest::ServiceProcess>(VX_HUBVANE_VIRTUAL_EXECUTABLE,
                                                                   m_strFolder + "/service.err");
        if (!m_pService->start() || !m_pService->waitForSocket(m_strControlSocket) ||
            !m_aControl.connect(m_strControlSocket) ||
            !m_pService->waitForSocket(m_strPortFolder + "/VXHWMainHandler"))
            return "the virtual service did not start: " + m_pService->errorOutput();
        const std::string plugged =
            m_aControl.request("plug hid vendor=" + std::to_string(USBDeviceDB::getMakerVendorId()) +
                               " product=" + std::to_string(s_nM3ProductId) + " version=0x0100 serial=BENCH");
        if (plugged.rfind("ok ", 0) != 0)
            return "the virtual M3 was refused: " + plugged;
        m_strHandle = plugged.substr(3);

        m_pForwarder = std::make_unique<HubvaneTest::ServiceProcess>(VX_JACK_FORWARDER_EXECUTABLE,
                                                                     m_strFolder + "/forwarder.err");
        if (!m_pForwarder->start() || !m_pForwarder->waitForSocket(m_strForwarderSocket) ||
            !m_aForwarder.connect(m_strForwarderSocket))
            return "the forwarder did not start: " + m_pForwarder->errorOutput();

        m_pReceiver = std::make_unique<JackMIDIClient>("Receiver");
        if (!m_pReceiver->isOpen() || !m_pReceiver->waitForPorts(s_strM3Port, 1) ||
            !m_pReceiver->waitForPorts("Forwarder:out", 1) ||
            !m_pReceiver->connect(m_pReceiver->findPorts(s_strM3Port)[0], m_pReceiver->getInputName()) ||
            !m_pReceiver->connect("Forwarder:out", m_pReceiver->getInputName()))
            return "the receiving client could not be connected: " + m_pService->errorOutput();
        // The first report after the arrival tells where the controls stand; whatever it sends goes by
        // before the timing.
        if (m_aControl.request("input " + m_strHandle + " " + HubvaneTest::m3Report(0)) != "ok")
            return "the first report was refused";
        m_pReceiver->waitForEvents(1, std::chrono::milliseconds(500));
        m_nReceived = m_pReceiver->getEvents().size();
        for (int i = 0; i < 4; ++i)
            if (serviceLatencyNs() < 0.0 || forwarderLatencyNs() < 0.0)
                return "a message did not arrive: " + m_pService->errorOutput();
        return {};
    }

    /// One report through the service to the receiver: the nanoseconds, or -1 when it did not arrive.
    double serviceLatencyNs()
    {
        m_bUp = !m_bUp;
        return timed(m_aControl, "input " + m_strHandle + " " + HubvaneTest::m3Report(0, m_bUp ? 4095 : 0));
    }
    /// The same line through the forwarder.
    double forwarderLatencyNs() { return timed(m_aForwarder, "input forwarder"); }

private:
    double timed(VirtualUSBControlClient& socket, const std::string& line)
    {
        const std::int64_t start = Timestamp::now().getTicks();
        if (socket.request(line).rfind("ok", 0) != 0 ||
            m_pReceiver->waitForEvents(m_nReceived + 1, std::chrono::seconds(5)).size() < m_nReceived + 1)
            return -1.0;
        const std::int64_t end = m_pReceiver->getArrivalTicks()[m_nReceived];
        m_nReceived = m_pReceiver->getEvents().size();
        return double(end - start);
    }

    JackServer m_aJack{s_nPeriodFrames};
    std::unique_ptr<ScopedEnv> m_pJackEnv;
    ScopedEnv m_aMidiApi{"VX_MIDI_API", "jack"};
    VX::GP::Testing::TempFolder m_aTemp;
    const std::string m_strFolder = m_aTemp.path();
    const std::string m_strControlSocket = m_strFolder + "/usb.sock";
    const std::string m_strForwarderSocket = m_strFolder + "/forwarder.sock";
    const std::string m_strPortPrefix = "vxlat" + std::to_string(::getpid());
    const std::string m_strPortFolder = m_strFolder + "/run/" + m_strPortPrefix;
    ScopedEnv m_aPortPrefix{"VXHW_PORT_PREFIX", m_strPortPrefix.c_str()};
    ScopedEnv m_aRuntime{"XDG_RUNTIME_DIR", (m_strFolder + "/run").c_str()};
    ScopedEnv m_aHome{"HOME", (m_strFolder + "/home").c_str()};
    ScopedEnv m_aConfigHome{"XDG_CONFIG_HOME", (m_strFolder + "/config").c_str()};
    ScopedEnv m_aDataHome{"XDG_DATA_HOME", (m_strFolder + "/data").c_str()};
    ScopedEnv m_aSystemConfig{"VX_SYSTEM_CONFIG_DIR", (m_strFolder + "/system").c_str()};
    ScopedEnv m_aShared{"VX_SHARED_DIR", (m_strFolder + "/shared").c_str()};
    ScopedEnv m_aControlEnv{"VX_VIRTUAL_USB_CONTROL", m_strControlSocket.c_str()};
    ScopedEnv m_aForwarderEnv{"VX_FORWARDER_SOCKET", m_strForwarderSocket.c_str()};
    ScopedEnv m_aResources{"VX_RESOURCE_DIR", VX_HUBVANE_VIRTUAL_RESOURCES};
    std::unique_ptr<HubvaneTest::ServiceProcess> m_pService;
    std::unique_ptr<HubvaneTest::ServiceProcess> m_pForwarder;
    VirtualUSBControlClient m_aControl;
    VirtualUSBControlClient m_aForwarder;
    std::unique_ptr<JackMIDIClient> m_pReceiver;
    std::string m_strHandle;
    std::size_t m_nReceived = 0;
    bool m_bUp = false;
};

void BM_ReportToJackClient(benchmark::State& state)
{
    ReportRig rig;
    const std::string whyNot = rig.start();
    if (!whyNot.empty())
    {
        state.SkipWithError(whyNot.c_str());
        return;
    }
    std::vector<double> service;
    std::vector<double> forwarder;
    for (auto _ : state)
    {
        const double s = rig.serviceLatencyNs();
        const double f = s >= 0.0 ? rig.forwarderLatencyNs() : -1.0;
        if (s < 0.0 || f < 0.0)
        {
            state.SkipWithError(s < 0.0 ? "the service's message did not arrive"
                                        : "the forwarder's message did not arrive");
            return;
        }
        service.push_back(s);
        forwarder.push_back(f);
        state.SetIterationTime(s / 1e9);
    }
    std::sort(service.begin(), service.end());
    std::sort(forwarder.begin(), forwarder.end());
    VX::BENCH::PairedTimes times;
    times.m_nOperations = std::int64_t(service.size());
    times.m_fMeasuredNs = service[service.size() / 2];
    times.m_fBaselineNs = forwarder[forwarder.size() / 2];
    VX::BENCH::setPairedCounters(state, times, 0.0, 0.0);
    state.counters["difference us"] = (times.m_fMeasuredNs - times.m_fBaselineNs) / 1e3;
    state.counters["goal_difference_us"] = s_fGoalDifferenceUs;
    state.counters["p99 us"] = service[std::min(service.size() - 1, service.size() * 99 / 100)] / 1e3;
    state.counters["base p99 us"] =
        forwarder[std::min(forwarder.size() - 1, forwarder.size() * 99 / 100)] / 1e3;
    state.SetLabel("16-frame period; base: plain C JACK forwarder, same socket hop");
}

} // namespace

BENCHMARK(BM_ReportToJackClient)->Iterations(s_nIterations)->UseManualTime()->Unit(benchmark::kMicrosecond);
