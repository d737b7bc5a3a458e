// Start-up of the service: from starting the executable to the first answer of its main port (the
// service version), timed in alternation with an empty program linked like the service (its entry
// referenced, never called) from start to its first byte on standard output. The goal is at most 2
// times the empty program. The resident sizes and the shared objects mapped by both are reported too.
#include "PairedBench.h"

#include "vx/gp/testing/TempFolder.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessagePort.h"
#include "vx/hwl2/MessageTypes.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace VX::HWL2;
using VX::BENCH::runPairedSelfTimed;
using VX::BENCH::tClock;

namespace
{

constexpr double s_fGoalRatio = 2.0;
constexpr std::uint32_t s_nServiceVersion = 0x00020100u;
const auto s_tAnswerBudget = std::chrono::seconds(10);

double nanosecondsSince(tClock::time_point start)
{
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(tClock::now() - start).count());
}

/// Resident size in KB ("VmRSS") and the number of shared objects a running process has mapped.
struct tFootprint
{
    double m_fResidentKB = 0.0;
    double m_fSharedObjects = 0.0;
};

tFootprint footprintOf(pid_t pid)
{
    tFootprint footprint;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            footprint.m_fResidentKB = std::strtod(line.c_str() + 6, nullptr);
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> objects;
    for (std::string line; std::getline(maps, line);)
    {
        const std::size_t path = line.find('/');
        if (path != std::string::npos && line.find(".so", path) != std::string::npos)
            objects.insert(line.substr(path));
    }
    footprint.m_fSharedObjects = double(objects.size());
    return footprint;
}

/// A started process, killed and collected when it goes.
class Child
{
public:
    Child() = default;
    ~Child() { stop(SIGKILL); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool spawn(const char* path, posix_spawn_file_actions_t* actions)
    {
        char* argv[] = {const_cast<char*>(path), nullptr};
        return ::posix_spawn(&m_nPid, path, actions, nullptr, argv, environ) == 0;
    }
    pid_t pid() const { return m_nPid; }
    /// Sends `signo` and waits for the end; true when the process ended with exit code 0.
    bool stop(int signo)
    {
        if (m_nPid <= 0)
            return false;
        if (signo != 0)
            ::kill(m_nPid, signo);
        int status = 0;
        ::waitpid(m_nPid, &status, 0);
        m_nPid = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t m_nPid = -1;
};

/// The service's folders and port names of this benchmark alone.
class ServiceEnvironment
{
public:
    ServiceEnvironment()
    {
        const std::string folder = m_aTemp.path();
        ::mkdir((folder + "/home").c_str(), 0755);
        ::setenv("VXHW_PORT_PREFIX", ("vxstartup" + std::to_string(::getpid())).c_str(), 1);
        ::setenv("HOME", (folder + "/home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
        ::setenv("VX_SYSTEM_CONFIG_DIR", (folder + "/system").c_str(), 1);
    }

private:
    VX::GP::Testing::TempFolder m_aTemp;
};

/// True when the main port answers the version request.
bool mainPortAnswers()
{
    SimpleMessage<64> request(eMsgGetServiceVersion, 4, 16, 4);
    request.writeU32(16, 0);
    return MessageSendPort::sendMessageToConnectionPort(request, "VXHWMainHandler") &&
           request.readU32(16) == s_nServiceVersion;
}

/// Starts the service and returns the nanoseconds to its first answer (negative on failure); the
/// footprint is taken after the answer, then the service is stopped as a user would (SIGTERM).
double startService(tFootprint& footprint)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Child service;
    const auto start = tClock::now();
    const bool spawned = service.spawn(VX_HUBVANE_EXECUTABLE, &actions);
    posix_spawn_file_actions_destroy(&actions);
    if (!spawned)
        return -1.0;
    bool answered = false;
    while (!(answered = mainPortAnswers()) && tClock::now() - start < s_tAnswerBudget)
        ::sched_yield();
    const double elapsed = nanosecondsSince(start);
    if (!answered)
        return -1.0;
    footprint = footprintOf(service.pid());
    return service.stop(SIGTERM) ? elapsed : -1.0;
}

/// Starts the empty program and returns the nanoseconds to its first byte (negative on failure).
double startProbe(tFootprint& footprint)
{
    int out[2] = {-1, -1};
    int in[2] = {-1, -1};
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0)
        return -1.0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    Child probe;
    const auto start = tClock::now();
    const bool spawned = probe.spawn(VX_STARTUP_PROBE_EXECUTABLE, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(in[0]);
    char ready = 0;
    const bool answered = spawned && ::read(out[0], &ready, 1) == 1 && ready == 'r';
    const double elapsed = nanosecondsSince(start);
    if (answered)
        footprint = footprintOf(probe.pid());
    ::close(in[1]);
    ::close(out[0]);
    return answered && probe.stop(0) ? elapsed : -1.0;
}

void BM_ServiceStartToFirstAnswer(benchmark::State& state)
{
    ServiceEnvironment environment;
    tFootprint service;
    tFootprint probe;
    runPairedSelfTimed(
        state, s_fGoalRatio, [&] { return startService(service); }, [&] { return startProbe(probe); });
    state.counters["RSS KB"] = service.m_fResidentKB;
    state.counters["base RSS KB"] = probe.m_fResidentKB;
    state.counters["shared objects"] = service.m_fSharedObjects;
    state.counters["base shared objects"] = probe.m_fSharedObjects;
    state.SetLabel("base: empty program linked like the service");
}
BENCHMARK(BM_ServiceStartToFirstAnswer)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(VX::BENCH::s_nRepetitions)
    ->DisplayAggregatesOnly(true);

} // namespace
