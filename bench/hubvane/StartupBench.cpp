// Start-up of the service: from starting the executable to the first answer of its main port (the
// service version), timed in alternation with an empty program that needs the same shared libraries,
// from start to its first byte on standard output; both in the same environment (folders, port names).
// The loader's work on those libraries is common to both; the service's own code, its relocations and
// static initialisers are its cost. The goal is at most 1.2 times the empty program. The resident sizes
// and the shared objects mapped by both are reported too; a baseline that maps an object the service
// does not map ends the benchmark with an error, as it would not be the same libraries.
#include "PairedBench.h"

#include "vx/gp/testing/TempFolder.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessagePort.h"
#include "vx/hwl2/MessageTypes.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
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

constexpr double s_fGoalRatio = 1.2;
constexpr std::uint32_t s_nServiceVersion = 0x00020100u;
const auto s_tAnswerBudget = std::chrono::seconds(10);
/// The service's start line, printed once its main port is open.
constexpr const char* s_strStartLine = " running (pid ";

double nanosecondsSince(tClock::time_point start)
{
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(tClock::now() - start).count());
}

/// Resident size in KB ("VmRSS") and the number of shared objects a running process has mapped.
struct tFootprint
{
    double m_fResidentKB = 0.0;
    std::set<std::string> m_setSharedObjects;
};

tFootprint footprintOf(pid_t pid)
{
    tFootprint footprint;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            footprint.m_fResidentKB = std::strtod(line.c_str() + 6, nullptr);
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);)
    {
        const std::size_t path = line.find('/');
        if (path != std::string::npos && line.find(".so", path) != std::string::npos)
            footprint.m_setSharedObjects.insert(line.substr(path));
    }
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

/// Reads `fd` until a line holding `text` arrived (true) or the output ends or the budget passes (false),
/// blocked meanwhile: a waiting benchmark takes no processor from the program it starts.
bool waitForLine(int fd, const std::string& text)
{
    const auto deadline = tClock::now() + s_tAnswerBudget;
    std::string pending;
    char buffer[4096];
    while (tClock::now() < deadline)
    {
        pollfd ready{fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - tClock::now());
        const int got = ::poll(&ready, 1, int(left.count()) + 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        const ssize_t size = ::read(fd, buffer, sizeof(buffer));
        if (size <= 0)
            return false;
        pending.append(buffer, std::size_t(size));
        if (pending.find(text) != std::string::npos)
            return true;
        const std::size_t end = pending.rfind('\n');
        if (end != std::string::npos)
            pending.erase(0, end + 1);
    }
    return false;
}

/// Starts the service and returns the nanoseconds to its first answer (negative on failure); the
/// footprint is taken after the answer, then the service is stopped as a user would (SIGTERM). The
/// benchmark sleeps until the service's start line says its main port is open (a client connecting
/// then waits in the port's queue until the service serves it) and sends the request then, instead of
/// trying to connect over and over on a processor the service could use.
double startService(tFootprint& footprint)
{
    int err[2] = {-1, -1};
    if (::pipe2(err, O_CLOEXEC) != 0)
        return -1.0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    Child service;
    const auto start = tClock::now();
    const bool spawned = service.spawn(VX_HUBVANE_EXECUTABLE, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(err[1]);
    bool answered = spawned && waitForLine(err[0], s_strStartLine) && mainPortAnswers();
    while (spawned && !answered && tClock::now() - start < s_tAnswerBudget)
    {
        ::usleep(1000);
        answered = mainPortAnswers();
    }
    const double elapsed = nanosecondsSince(start);
    if (answered)
        footprint = footprintOf(service.pid());
    // The pipe stays open until the service ended: its end line must not meet a closed pipe. Its few
    // lines fit the pipe's buffer.
    const bool ended = service.stop(SIGTERM);
    ::close(err[0]);
    return answered && ended ? elapsed : -1.0;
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
    for (const std::string& object : probe.m_setSharedObjects)
        if (service.m_setSharedObjects.count(object) == 0)
        {
            state.SkipWithError(("the baseline maps " + object + ", the service does not").c_str());
            return;
        }
    state.counters["RSS KB"] = service.m_fResidentKB;
    state.counters["base RSS KB"] = probe.m_fResidentKB;
    state.counters["shared objects"] = double(service.m_setSharedObjects.size());
    state.counters["base shared objects"] = double(probe.m_setSharedObjects.size());
    state.SetLabel("base: empty program needing the service's shared libraries");
}
BENCHMARK(BM_ServiceStartToFirstAnswer)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(VX::BENCH::s_nRepetitions)
    ->DisplayAggregatesOnly(true);

} // namespace
