// The service's ports under load that clients should not be able to turn against it: throughput of
// 'SgV' with thousands of idle connections next to none, the latency of 'SgV' while another client
// trickles a frame and while another process holds a thousand idle connections, and what 2,000
// subscriptions of clients that vanish leave behind (also under a 256-descriptor limit). An in-process IPC
// server on its own main port, over a fake device manager.
#include "PairedBench.h"
#include "vx/hbv1/testing/FakeDeviceManager.h"
#include "vx/hubvane/hbv1/IPCServer.h"
#include "vx/hwl2/IPCPort.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessagePort.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/MsgDeviceConnect.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace VX::HWL2;
using Clock = std::chrono::steady_clock;

namespace
{

const std::string s_strMain = "VXHWMainHandler";

/// A private runtime folder and port prefix for the run, and a server on its main port.
class Service
{
public:
    /// `bIdleBounded`: the main port closes idle connections, as the service's does.
    explicit Service(bool bIdleBounded = false)
    {
        char folder[] = "/tmp/vxbench-XXXXXX";
        m_strRuntime = ::mkdtemp(folder) != nullptr ? folder : "/tmp";
        ::setenv("XDG_RUNTIME_DIR", m_strRuntime.c_str(), 1);
        ::setenv("VXHW_PORT_PREFIX", ("vxbench" + std::to_string(::getpid())).c_str(), 1);
        m_pServer = VX::HBV1::IPCServer::make(std::make_shared<VX::HBV1::TESTING::FakeDeviceManager>());
        m_pMain = std::make_unique<MessageReceivePort>(s_strMain);
        m_pMain->create();
        m_pMain->setIdleConnectionsBounded(bIdleBounded);
        auto server = m_pServer;
        m_pMain->receiveEvents([server](std::uint64_t id, Message& message)
                               { return server->handleRequest(id, message, "IPC"); });
    }
    ~Service()
    {
        m_pMain.reset();
        m_pServer.reset();
        std::error_code error;
        std::filesystem::remove_all(m_strRuntime, error);
    }

    std::string mainFile() const
    {
        return m_strRuntime + "/vxbench" + std::to_string(::getpid()) + "/" + s_strMain;
    }

    std::shared_ptr<VX::HBV1::IPCServer> m_pServer;
    std::unique_ptr<MessageReceivePort> m_pMain;
    std::string m_strRuntime;
};

int connectRaw(const std::string& file)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, file.c_str(), file.size() + 1);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

void raiseDescriptorLimit()
{
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

std::size_t countEntries(const char* folder)
{
    std::size_t count = 0;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(folder, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
        ++count;
    return count;
}

double processCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

bool askVersion(MessageSendPort& port)
{
    SimpleMessage<32> version(eMsgGetServiceVersion, 4, 16, 4);
    return port.sendMessage(version) && version.readU32(16) != 0;
}

/// 'SgV' round trips on one open send port while `state.range(0)` other connections sit idle.
void MainPortVersion_IdleConnections(benchmark::State& state)
{
    raiseDescriptorLimit();
    IPCPort::tLimits limits;
    limits.nMaxConnections = 8192;
    limits.nMaxConnectionsPerProcess = 8192; // the idle connections are this process's own
    IPCPort::setLimitsForTesting(limits);
    Service service;
    std::vector<int> idle;
    for (int i = 0; i < state.range(0); ++i)
    {
        const int fd = connectRaw(service.mainFile());
        if (fd < 0)
        {
            state.SkipWithError("could not open the idle connections");
            break;
        }
        idle.push_back(fd);
    }
    MessageSendPort port(s_strMain);
    if (!port.open() || !askVersion(port))
        state.SkipWithError("the main port does not answer");
    for (auto _ : state)
        benchmark::DoNotOptimize(askVersion(port));
    state.SetItemsProcessed(state.iterations());
    for (int fd : idle)
        ::close(fd);
    IPCPort::setLimitsForTesting(IPCPort::tLimits{});
}
BENCHMARK(MainPortVersion_IdleConnections)->Arg(0)->Arg(5000)->UseRealTime();

/// 'SgV' answered on the main port while another client sends a frame one byte every 100 ms. The
/// counter "worst_ms" is the slowest answer seen.
void MainPortVersion_WhileAnotherTrickles(benchmark::State& state)
{
    IPCPort::tLimits limits;
    limits.tFrameTimeout = std::chrono::seconds(60);
    IPCPort::setLimitsForTesting(limits);
    Service service;
    std::atomic<bool> bStop{false};
    std::thread trickler(
        [&]
        {
            const int fd = connectRaw(service.mainFile());
            const std::uint32_t frame[7] = {16, eMsgGetServiceVersion, 4, 0, 0, 0, 0};
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(frame);
            for (std::size_t i = 0; i < sizeof(frame) && !bStop.load(); ++i)
            {
                ::send(fd, bytes + i, 1, MSG_NOSIGNAL);
                for (int k = 0; k < 10 && !bStop.load(); ++k)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            ::close(fd);
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(150)); // the trickle has begun
    double worst = 0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        SimpleMessage<32> version(eMsgGetServiceVersion, 4, 16, 4);
        if (!MessageSendPort::sendMessageToConnectionPort(version, s_strMain.c_str()))
            state.SkipWithError("no answer while another client trickles");
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        worst = std::max(worst, seconds);
        state.SetIterationTime(seconds);
    }
    bStop = true;
    trickler.join();
    state.counters["worst_ms"] = worst * 1000;
    IPCPort::setLimitsForTesting(IPCPort::tLimits{});
}
BENCHMARK(MainPortVersion_WhileAnotherTrickles)->UseManualTime()->Iterations(200);

/// 'SgV' answered on the main port (idle connections bounded, as the service's is) while another process
/// of this user holds 1,000 connections to it, never written to. The goal is every answer within 100 ms;
/// the counter "worst_ms" is the slowest answer seen, "held" the connections the other process made.
constexpr double s_fGoalWorstMs = 100.0;

void MainPortVersion_WhileAnotherProcessHoldsIdleConnections(benchmark::State& state)
{
    raiseDescriptorLimit();
    Service service(true);
    const std::string file = service.mainFile();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, file.c_str(), std::min(file.size() + 1, sizeof(address.sun_path) - 1));
    int ready[2] = {-1, -1}, release[2] = {-1, -1};
    if (::pipe(ready) != 0 || ::pipe(release) != 0)
    {
        state.SkipWithError("no pipes");
        return;
    }
    const pid_t child = ::fork();
    if (child == 0)
    {
        // Only calls that are safe after a fork.
        ::close(ready[0]);
        ::close(release[1]);
        int held = 0;
        for (int i = 0; i < 1000; ++i)
        {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
                ++held;
        }
        [[maybe_unused]] ssize_t written = ::write(ready[1], &held, sizeof(held));
        char byte = 0;
        [[maybe_unused]] ssize_t got = ::read(release[0], &byte, 1);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    int held = 0;
    if (child < 0 || ::read(ready[0], &held, sizeof(held)) != sizeof(held))
        state.SkipWithError("the other process did not connect");
    ::close(ready[0]);
    double worst = 0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        SimpleMessage<32> version(eMsgGetServiceVersion, 4, 16, 4);
        if (!MessageSendPort::sendMessageToConnectionPort(version, s_strMain.c_str()))
            state.SkipWithError("no answer while another process holds idle connections");
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        worst = std::max(worst, seconds);
        state.SetIterationTime(seconds);
    }
    ::close(release[1]);
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    state.counters["worst_ms"] = worst * 1000;
    state.counters["goal_worst_ms"] = s_fGoalWorstMs;
    state.counters["held"] = held;
    VX::BENCH::setGoalMet(state, worst * 1000 <= s_fGoalWorstMs);
}
BENCHMARK(MainPortVersion_WhileAnotherProcessHoldsIdleConnections)->UseManualTime()->Iterations(200);

/// 2,000 'Du' whose clients never confirm and vanish (range 1: under a 256-descriptor limit). Counters:
/// threads and descriptors above the start right after the flood and once reclaimed, the seconds until
/// reclaimed, 'ecom' answers, and the CPU seconds of one idle second afterwards.
void VanishedSubscribers(benchmark::State& state)
{
    const bool bLimited = state.range(0) != 0;
    for (auto _ : state)
    {
        rlimit original{};
        ::getrlimit(RLIMIT_NOFILE, &original);
        Service service;
        const std::size_t threads0 = countEntries("/proc/self/task");
        const std::size_t fds0 = countEntries("/proc/self/fd");
        if (bLimited)
        {
            rlimit limited = original;
            limited.rlim_cur = 256;
            ::setrlimit(RLIMIT_NOFILE, &limited);
        }
        int refused = 0, failed = 0;
        for (int i = 0; i < 2000; ++i)
        {
            MsgDeviceConnectBase request(eMsgDeviceSubscribe, 0xF004, 0x12345678, u"Vanishing",
                                         eClientRolePrimary);
            if (!MessageSendPort::sendMessageToConnectionPort(request, s_strMain.c_str()))
                ++failed;
            else if (request.getResult() == makeFourCC("ecom"))
                ++refused;
        }
        const std::size_t threads1 = countEntries("/proc/self/task");
        const std::size_t fds1 = countEntries("/proc/self/fd");
        const auto start = Clock::now();
        while (!service.m_pServer->getClientList().empty() && Clock::now() - start < std::chrono::seconds(15))
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const double reclaimSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the worker releases the last ports
        const std::size_t threads2 = countEntries("/proc/self/task");
        const std::size_t fds2 = countEntries("/proc/self/fd");
        const double cpu0 = processCpuSeconds();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double idleCpu = processCpuSeconds() - cpu0;
        SimpleMessage<32> version(eMsgGetServiceVersion, 4, 16, 4);
        const bool bAnswers = MessageSendPort::sendMessageToConnectionPort(version, s_strMain.c_str());
        ::setrlimit(RLIMIT_NOFILE, &original);
        state.counters["threads_after_flood"] = double(threads1) - double(threads0);
        state.counters["fds_after_flood"] = double(fds1) - double(fds0);
        state.counters["threads_after_reclaim"] = double(threads2) - double(threads0);
        state.counters["fds_after_reclaim"] = double(fds2) - double(fds0);
        state.counters["reclaim_s"] = reclaimSeconds;
        state.counters["ecom"] = refused;
        state.counters["unanswered"] = failed;
        state.counters["idle_cpu_s"] = idleCpu;
        state.counters["answers_after"] = bAnswers ? 1 : 0;
    }
}
BENCHMARK(VanishedSubscribers)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
