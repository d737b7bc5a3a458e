// What the service adds between a device report and its MIDI event on JACK. A virtual Deckora Trelkin M3
// in `hubvane_virtual` gets an input report over the virtual bus's control socket (the crossfader at one
// end, then the other), and its template sends a control change from the M3's JACK port. In alternation,
// the same line goes over a socket of its own to a plain C JACK forwarder (`vx_jack_forwarder`), which
// sends the same message from its own port. Both on a private JACK server with the dummy driver at 48 kHz
// and 16 frames (a cycle every 333 µs), into one receiving client.
//
// A sample is the span from the moment the line is written to the socket to the event's place in JACK's
// buffer: both write their events at the start of the first cycle after they queued them, and the
// receiver, which runs after both in that cycle, stamps the moment the cycle reaches it plus the event's
// offset in frames. The sender reads the same clock (`jack_get_time`), so both ends of both paths are
// timed alike. (JACK's own times of frames are no use here: on a loaded machine they trail the clock by
// hundreds of milliseconds.)
// Each report goes at a random phase of the cycle, not in step with it: a report sent right after a cycle
// starts would wait for the next one however long the service took, and its cost would hide in the wait.
// The phases are spread evenly over the cycle in random order, the same phase for the service's sample
// and the forwarder's after it, so both spans carry the same share of waiting for a cycle and what the
// service adds shows as the difference of the two medians and of the two 99th percentiles. The goal:
// added at most 10 µs at the median and 50 µs at the 99th percentile.
// JACK runs clients that do not feed each other in the order they were activated, and a client takes what
// was queued before its own process callback runs: the one activated later has until then, 8-10 µs into
// the cycle on this machine, which a one-sided order would count against the other path. So half of the
// samples are taken with the forwarder started after the service, half with a new server, service and
// forwarder where it starts first, each half over the whole cycle's phases.
#include "JackServiceRig.h"
#include "PairedBench.h"

#include "vx/hbv1/testing/M3Report.h"
#include "vx/hwl2/testing/JackMIDIClient.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

using VX::GP::Testing::ScopedEnv;
using VX::HWL2::TESTING::JackMIDIClient;
using VX::HWL2::TESTING::VirtualUSBControlClient;

namespace
{

constexpr unsigned s_nPeriodFrames = 16;
constexpr double s_fGoalAddedMedianUs = 10.0;
constexpr double s_fGoalAddedP99Us = 50.0;
/// Samples of each path: one of each per iteration.
constexpr int s_nSamples = 5000;
constexpr std::uint32_t s_nM3ProductId = 0x1210;
const std::string s_strM3Port = "Deckora Trelkin M3 Input";

/// The service with a virtual M3 and the forwarder, on a private JACK server, and the receiving client
/// connected to both.
class ReportRig
{
public:
    /// Empty when every part runs, else what did not. `forwarderFirst`: the forwarder's client is activated
    /// before the service's, so it runs before it in each cycle.
    std::string start(bool forwarderFirst)
    {
        std::string whyNot = m_aRig.startJack();
        if (whyNot.empty() && forwarderFirst)
            whyNot = startForwarder();
        if (whyNot.empty())
            whyNot = m_aRig.startService();
        if (!whyNot.empty())
            return whyNot;
        m_strHandle = m_aRig.plugHID(s_nM3ProductId, "BENCH");
        if (m_strHandle.empty())
            return "the virtual M3 was refused";
        if (!forwarderFirst && !(whyNot = startForwarder()).empty())
            return whyNot;

        m_pReceiver = std::make_unique<JackMIDIClient>("Receiver");
        if (!m_pReceiver->isOpen() || !m_pReceiver->waitForPorts(s_strM3Port, 1) ||
            !m_pReceiver->waitForPorts("Forwarder:out", 1) ||
            !m_pReceiver->connect(m_pReceiver->findPorts(s_strM3Port)[0], m_pReceiver->getInputName()) ||
            !m_pReceiver->connect("Forwarder:out", m_pReceiver->getInputName()))
            return "the receiving client could not be connected: " + m_aRig.service().errorOutput();
        m_fPeriodUs = m_pReceiver->getPeriodUs();
        // The first report after the arrival tells where the controls stand; whatever it sends goes by
        // before the timing.
        if (m_aRig.channel().request("input " + m_strHandle + " " + HubvaneTest::m3Report(0)) != "ok")
            return "the first report was refused";
        m_pReceiver->waitForEvents(1, std::chrono::milliseconds(500));
        m_nReceived = m_pReceiver->getEvents().size();
        for (int i = 0; i < 8; ++i)
            if (serviceSpanUs(0.5) < -1e8 || forwarderSpanUs(0.5) < -1e8)
                return "a message did not arrive: " + m_aRig.service().errorOutput();
        return {};
    }

    /// One report through the service, sent at `phase` (0 to 1) of a cycle: its span in microseconds,
    /// or below -1e8 when its event did not arrive.
    double serviceSpanUs(double phase)
    {
        m_bUp = !m_bUp;
        return span(m_aRig.channel(),
                    "input " + m_strHandle + " " + HubvaneTest::m3Report(0, m_bUp ? 4095 : 0), phase);
    }
    /// The same through the forwarder.
    double forwarderSpanUs(double phase) { return span(m_aForwarder, "input forwarder", phase); }

private:
    std::string startForwarder()
    {
        HubvaneTest::ServiceProcess* forwarder =
            m_aRig.startProgram(VX_JACK_FORWARDER_EXECUTABLE, "forwarder");
        if (forwarder == nullptr || !forwarder->waitForSocket(m_strForwarderSocket) ||
            !m_aForwarder.connect(m_strForwarderSocket))
            return "the forwarder did not start: " + (forwarder ? forwarder->errorOutput() : std::string());
        return {};
    }

    double span(VirtualUSBControlClient& socket, const std::string& line, double phase)
    {
        // The first moment at that phase of a cycle that has not passed yet, counted from the latest
        // cycle's start; waited for on the clock itself, as a sleep would end tens of microseconds late.
        const std::int64_t now = JackMIDIClient::getJackTimeUs();
        double target = double(m_pReceiver->getCycleStartUs()) + phase * m_fPeriodUs;
        while (target < double(now))
            target += m_fPeriodUs;
        std::int64_t sent = now;
        while (double(sent) < target)
            sent = JackMIDIClient::getJackTimeUs();
        if (socket.request(line).rfind("ok", 0) != 0 ||
            m_pReceiver->waitForEvents(m_nReceived + 1, std::chrono::seconds(5)).size() < m_nReceived + 1)
            return -1e9;
        const std::int64_t placed = m_pReceiver->getEventTimesUs()[m_nReceived];
        m_nReceived = m_pReceiver->getEvents().size();
        return double(placed - sent);
    }

    VX::BENCH::JackServiceRig m_aRig{"vxlat", s_nPeriodFrames};
    const std::string m_strForwarderSocket = m_aRig.m_strFolder + "/forwarder.sock";
    ScopedEnv m_aForwarderEnv{"VX_FORWARDER_SOCKET", m_strForwarderSocket.c_str()};
    VirtualUSBControlClient m_aForwarder;
    std::unique_ptr<JackMIDIClient> m_pReceiver;
    double m_fPeriodUs = 0.0;
    std::string m_strHandle;
    std::size_t m_nReceived = 0;
    bool m_bUp = false;
};

/// `count` phases spread evenly over a cycle (one in each of `count` equal slices, at a random place in
/// it), in random order.
std::vector<double> spreadPhases(int count)
{
    std::mt19937_64 random(std::random_device{}());
    std::uniform_real_distribution<double> within(0.0, 1.0);
    std::vector<double> phases;
    for (int i = 0; i < count; ++i)
        phases.push_back((double(i) + within(random)) / double(count));
    std::shuffle(phases.begin(), phases.end(), random);
    return phases;
}

void BM_ReportToJackClient(benchmark::State& state)
{
    // The first half with the forwarder started after the service, the second with it started first.
    const std::size_t half = std::size_t(state.max_iterations + 1) / 2;
    auto rig = std::make_unique<ReportRig>();
    std::string whyNot = rig->start(false);
    if (!whyNot.empty())
    {
        state.SkipWithError(whyNot.c_str());
        return;
    }
    const std::vector<double> phases = spreadPhases(int(half));
    std::vector<double> service;
    std::vector<double> forwarder;
    for (auto _ : state)
    {
        if (service.size() == half)
        {
            rig.reset();
            rig = std::make_unique<ReportRig>();
            if (!(whyNot = rig->start(true)).empty())
            {
                state.SkipWithError(whyNot.c_str());
                return;
            }
        }
        const double phase = phases[service.size() % phases.size()];
        const double s = rig->serviceSpanUs(phase);
        const double f = s > -1e8 ? rig->forwarderSpanUs(phase) : -1e9;
        if (s < -1e8 || f < -1e8)
        {
            state.SkipWithError(s < -1e8 ? "the service's message did not arrive"
                                         : "the forwarder's message did not arrive");
            return;
        }
        service.push_back(s);
        forwarder.push_back(f);
        state.SetIterationTime((s + f) / 1e6);
    }
    std::sort(service.begin(), service.end());
    std::sort(forwarder.begin(), forwarder.end());
    const double median = VX::BENCH::sortedQuantile(service, 0.5);
    const double baseMedian = VX::BENCH::sortedQuantile(forwarder, 0.5);
    const double p99 = VX::BENCH::sortedQuantile(service, 0.99);
    const double baseP99 = VX::BENCH::sortedQuantile(forwarder, 0.99);
    state.counters["samples"] = double(service.size());
    state.counters["median us"] = median;
    state.counters["base median us"] = baseMedian;
    state.counters["added median us"] = median - baseMedian;
    state.counters["goal_added_median_us"] = s_fGoalAddedMedianUs;
    state.counters["p99 us"] = p99;
    state.counters["base p99 us"] = baseP99;
    state.counters["added p99 us"] = p99 - baseP99;
    state.counters["goal_added_p99_us"] = s_fGoalAddedP99Us;
    VX::BENCH::setGoalMet(state,
                          median - baseMedian <= s_fGoalAddedMedianUs && p99 - baseP99 <= s_fGoalAddedP99Us);
    state.SetLabel(
        "report sent -> event placed in JACK's buffer, 16-frame cycles, random phase; base: a plain "
        "C JACK forwarder, started after the service for half the samples and before it for the rest");
}

} // namespace

BENCHMARK(BM_ReportToJackClient)->Iterations(s_nSamples)->UseManualTime()->Unit(benchmark::kMicrosecond);
