// What a unit costs while it idles with its ports on JACK: the service (`hubvane_virtual`) with units
// plugged, their ports open on a private JACK server (dummy driver, 48 kHz, 256 frames: 187.5 cycles a
// second), next to a plain C program (`vx_jack_idle_clients`) holding as many JACK clients with two MIDI
// ports and an empty process callback, on the same server at the same time. Both processes' CPU time is
// read over the same second, several times; the ratio of the per-unit costs is held to 1.5. Memory: the
// service's resident size with the units' ports open less its size with the units plugged before the server
// ran, per unit, next to the clients program's size per client.
#include "JackServiceRig.h"
#include "PairedBench.h"

#include "vx/hwl2/testing/JackMIDIClient.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>

using VX::GP::Testing::ScopedEnv;
using VX::HWL2::TESTING::JackMIDIClient;

namespace
{

constexpr double s_fGoalRatio = 1.5;
constexpr std::chrono::seconds s_tWindow{1};
/// Deckora Trelkin K2 MK2: units of one model, whose ports the service names apart.
constexpr std::uint32_t s_nUnitProductId = 0x1220;

/// The process's CPU time so far in nanoseconds; -1 when it cannot be read.
double processCpuNs(pid_t pid)
{
    clockid_t clock{};
    timespec now{};
    if (::clock_getcpuclockid(pid, &clock) != 0 || ::clock_gettime(clock, &now) != 0)
        return -1.0;
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

/// The process's resident size in bytes; 0 when it cannot be read.
double residentBytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string word;
    while (status >> word)
    {
        if (word == "VmRSS:")
        {
            double kb = 0;
            status >> kb;
            return kb * 1024.0;
        }
    }
    return 0.0;
}

class IdleRig
{
public:
    explicit IdleRig(int units) : m_nUnits(units) {}

    /// Empty when every part runs, else what did not.
    std::string start()
    {
        const std::string whyNot = m_aRig.startService();
        if (!whyNot.empty())
            return whyNot;
        for (int i = 0; i < m_nUnits; ++i)
            if (m_aRig.plugHID(s_nUnitProductId, "IDLE" + std::to_string(i)).empty())
                return "a unit was refused";
        // The units' own memory, before any port is open.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        m_fServiceBytesWithoutPorts = residentBytes(m_aRig.service().pid());

        const std::string noJack = m_aRig.startJack();
        if (!noJack.empty())
            return noJack;
        m_pClients = m_aRig.startProgram(VX_JACK_IDLE_CLIENTS_EXECUTABLE, "clients");
        if (m_pClients == nullptr)
            return "the idle clients did not start";
        JackMIDIClient probe("Probe");
        if (!probe.isOpen() || !probe.waitForPorts(" Input", std::size_t(m_nUnits)) ||
            !probe.waitForPorts(":in", std::size_t(m_nUnits) + 1))
            return "not every port appeared: " + m_aRig.service().errorOutput() + m_pClients->errorOutput();
        return {};
    }

    /// Both processes' CPU nanoseconds over one window, per unit; false when one ended.
    bool measure(double& service, double& clients)
    {
        const double s0 = processCpuNs(m_aRig.service().pid());
        const double c0 = processCpuNs(m_pClients->pid());
        std::this_thread::sleep_for(s_tWindow);
        const double s1 = processCpuNs(m_aRig.service().pid());
        const double c1 = processCpuNs(m_pClients->pid());
        if (s0 < 0 || c0 < 0 || s1 < 0 || c1 < 0)
            return false;
        service = (s1 - s0) / m_nUnits;
        clients = (c1 - c0) / m_nUnits;
        return true;
    }

    double serviceBytesPerUnit()
    {
        return (residentBytes(m_aRig.service().pid()) - m_fServiceBytesWithoutPorts) / m_nUnits;
    }
    double clientBytesPerClient() const { return residentBytes(m_pClients->pid()) / m_nUnits; }

private:
    const int m_nUnits;
    ScopedEnv m_aClientCount{"VX_IDLE_CLIENTS", std::to_string(m_nUnits).c_str()};
    VX::BENCH::JackServiceRig m_aRig{"vxidle", 256};
    HubvaneTest::ServiceProcess* m_pClients = nullptr;
    double m_fServiceBytesWithoutPorts = 0.0;
};

void BM_IdleUnitOnJack(benchmark::State& state)
{
    const int units = int(state.range(0));
    IdleRig rig(units);
    const std::string whyNot = rig.start();
    if (!whyNot.empty())
    {
        state.SkipWithError(whyNot.c_str());
        return;
    }
    // A settled graph: the ports' first cycles and the service's start-up work are over.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    VX::BENCH::PairedTimes times;
    double serviceNs = 0.0;
    double clientsNs = 0.0;
    for (auto _ : state)
    {
        double service = 0.0;
        double clients = 0.0;
        if (!rig.measure(service, clients))
        {
            state.SkipWithError("a process ended");
            return;
        }
        serviceNs += service;
        clientsNs += clients;
        ++times.m_nOperations;
        state.SetIterationTime(std::chrono::duration<double>(s_tWindow).count());
    }
    // Per unit and second of idling: the nanoseconds of CPU time.
    times.m_fMeasuredNs = serviceNs / double(times.m_nOperations);
    times.m_fBaselineNs = clientsNs / double(times.m_nOperations);
    VX::BENCH::setPairedCounters(state, times, s_fGoalRatio, 0.0);
    state.counters["unit cpu %"] = times.m_fMeasuredNs / 1e7;
    state.counters["base cpu %"] = times.m_fBaselineNs / 1e7;
    state.counters["unit MB"] = rig.serviceBytesPerUnit() / 1e6;
    state.counters["base MB"] = rig.clientBytesPerClient() / 1e6;
    state.SetLabel("ns/op: CPU ns per unit per idle second; base: a plain client with an empty callback");
}

} // namespace

BENCHMARK(BM_IdleUnitOnJack)->Arg(4)->Iterations(5)->UseManualTime()->Unit(benchmark::kSecond);
