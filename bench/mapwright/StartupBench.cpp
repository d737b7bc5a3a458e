// Start-up of the editor under a private X server: from starting the executable to the first paint of its
// main window (its "Main window painted (w x h)" start-up line), timed in alternation with a bare GTK
// window of the same content size from start to its first draw. Both are started the same way and report
// the same way (a line on a pipe), in the same environment, so both figures carry the same costs of
// process start and reading. Two cases: first launches, where each start of either program gets a
// profile of its own never used before (home, configuration, data and cache folders), and warm launches,
// where every start of both uses one profile that a launch of each has set up before the timing. The
// goal of both is at most 1.3 times the bare window. No service is running: the editor may start one in
// the background, but must not wait for it on the way to the first paint; whatever it started is ended
// after each run. The editor runs with default preferences (the splash screen on), both programs on a
// session bus of the benchmark's own, as on a desktop. Each case also prints the floor its libraries set
// ("libraries floor"; see `setLibrariesFloor`). A third case reports the editor's resident memory 3 s after
// its first paint, and how much of it graphics driver objects take (none belong there without tracking).
#include "PairedBench.h"

#include "vx/gp/testing/TempFolder.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using VX::BENCH::runPairedSelfTimed;
using VX::BENCH::tClock;

namespace
{

constexpr double s_fGoalRatio = 1.3;
constexpr int s_nAnswerBudgetMs = 30000;
constexpr const char* s_strPaintedLine = "Main window painted (";

double nanosecondsSince(tClock::time_point start)
{
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(tClock::now() - start).count());
}

/// A started process whose chosen output comes through a pipe; killed and collected when it goes.
class Child
{
public:
    Child() = default;
    ~Child() { stop(SIGKILL); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    /// Starts `argv` with the output stream `outputFd` (1 or 2) on a pipe and the other on /dev/null.
    bool spawn(std::vector<std::string> argv, int outputFd)
    {
        int pipeFds[2] = {-1, -1};
        if (::pipe2(pipeFds, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, outputFd == 1 ? 2 : 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], outputFd);
        std::vector<char*> args;
        for (std::string& arg : argv)
            args.push_back(arg.data());
        args.push_back(nullptr);
        const bool spawned = ::posix_spawn(&m_nPid, args[0], &actions, nullptr, args.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        m_nOutput = pipeFds[0];
        if (!spawned)
            m_nPid = -1;
        return spawned;
    }

    pid_t pid() const { return m_nPid; }

    /// Reads output lines until one contains `text` (that line, true) or the output ends or the budget
    /// passes (false).
    bool waitForLine(const std::string& text, std::string& line)
    {
        const auto deadline = tClock::now() + std::chrono::milliseconds(s_nAnswerBudgetMs);
        std::string pending;
        char buffer[4096];
        while (tClock::now() < deadline)
        {
            pollfd fd{m_nOutput, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - tClock::now());
            const int ready = ::poll(&fd, 1, int(left.count()) + 1);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                return false;
            const ssize_t got = ::read(m_nOutput, buffer, sizeof(buffer));
            if (got <= 0)
                return false;
            pending.append(buffer, std::size_t(got));
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
            {
                line = pending.substr(0, end);
                if (line.find(text) != std::string::npos)
                    return true;
            }
        }
        return false;
    }

    /// Sends `signo` and collects the process; true when it ended by that signal or with code 0.
    bool stop(int signo)
    {
        if (m_nOutput >= 0)
            ::close(m_nOutput);
        m_nOutput = -1;
        if (m_nPid <= 0)
            return false;
        ::kill(m_nPid, signo);
        int status = 0;
        ::waitpid(m_nPid, &status, 0);
        m_nPid = -1;
        return (WIFEXITED(status) && WEXITSTATUS(status) == 0) ||
               (WIFSIGNALED(status) && WTERMSIG(status) == signo);
    }

private:
    pid_t m_nPid = -1;
    int m_nOutput = -1;
};

/// The X server and the session bus: children of the benchmark that are no orphans.
pid_t s_nServerPid = -1;
pid_t s_nBusPid = -1;

/// Ends and collects every process left behind that was reparented to this one (a service the editor
/// started): the benchmark is their subreaper.
void endOrphans()
{
    const std::string self = std::to_string(::getpid());
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr)
        return;
    std::vector<pid_t> orphans;
    while (dirent* entry = ::readdir(proc))
    {
        const pid_t pid = pid_t(std::atoi(entry->d_name));
        if (pid <= 0 || pid == s_nServerPid || pid == s_nBusPid)
            continue;
        std::ifstream status(std::string("/proc/") + entry->d_name + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("PPid:", 0) == 0)
            {
                if (std::atoi(line.c_str() + 5) == std::atoi(self.c_str()))
                    orphans.push_back(pid);
                break;
            }
    }
    ::closedir(proc);
    for (pid_t pid : orphans)
    {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

/// A private X server (its display chosen by itself), runtime and system folders and port names of this
/// benchmark alone: what a desktop session gives every program, whatever its profile.
class Session
{
public:
    Session()
    {
        const std::string folder = m_aTemp.path();
        for (const char* sub : {"/home", "/runtime", "/system"})
            ::mkdir((folder + sub).c_str(), 0700);
        // The X server and the bus see no folder of the user running the benchmark; each start's profile
        // sets its own home later.
        ::setenv("HOME", (folder + "/home").c_str(), 1);
        ::setenv("VXHW_PORT_PREFIX", ("vxedstart" + std::to_string(::getpid())).c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (folder + "/runtime").c_str(), 1);
        ::setenv("VX_SYSTEM_CONFIG_DIR", (folder + "/system").c_str(), 1);
        ::setenv("NO_AT_BRIDGE", "1", 1);
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        m_bServer = m_aServer.spawn({"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "1600x1000x24",
                                     "-nolisten", "tcp"},
                                    1) &&
                    m_aServer.waitForLine("", m_strDisplay) && !m_strDisplay.empty();
        s_nServerPid = m_aServer.pid();
        if (m_bServer)
            ::setenv("DISPLAY", (":" + m_strDisplay).c_str(), 1);
        // A desktop session has a session bus, which GTK's application object joins at start; without one
        // GLib tries to launch a bus through every folder of PATH first, a cost no user sees.
        std::string address;
        if (m_aBus.spawn({"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address=1"}, 1) &&
            m_aBus.waitForLine("", address) && !address.empty())
        {
            s_nBusPid = m_aBus.pid();
            ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        }
    }
    ~Session()
    {
        endOrphans();
        s_nServerPid = -1;
        s_nBusPid = -1;
    }

    bool hasServer() const { return m_bServer; }

private:
    VX::GP::Testing::TempFolder m_aTemp;
    Child m_aServer;
    Child m_aBus;
    std::string m_strDisplay;
    bool m_bServer = false;
};

/// A user's profile: home, configuration, data and cache folders, made empty and set in the environment
/// the programs are started with; removed when it goes.
class Profile
{
public:
    Profile()
    {
        const std::string folder = m_aTemp.path();
        for (const char* sub : {"/home", "/config", "/data", "/cache"})
            ::mkdir((folder + sub).c_str(), 0700);
        ::setenv("HOME", (folder + "/home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (folder + "/cache").c_str(), 1);
    }

private:
    VX::GP::Testing::TempFolder m_aTemp;
};

/// Starts the editor and returns the nanoseconds to its main window's first paint (negative on
/// failure); `size` receives the window's content size from that line ("w x h").
double startEditor(std::string& size)
{
    Child editor;
    const auto start = tClock::now();
    std::string line;
    const bool painted =
        editor.spawn({VX_MAPWRIGHT_EXECUTABLE}, 2) && editor.waitForLine(s_strPaintedLine, line);
    const double elapsed = nanosecondsSince(start);
    const bool ended = editor.stop(SIGTERM);
    endOrphans();
    if (!painted || !ended)
        return -1.0;
    const std::size_t open = line.find(s_strPaintedLine) + std::string(s_strPaintedLine).size();
    size = line.substr(open, line.find(')', open) - open);
    return elapsed;
}

/// Starts the bare window of `size` ("w x h") and returns the nanoseconds to its first draw.
double startBareWindow(const std::string& size)
{
    int width = 1000;
    int height = 700;
    std::sscanf(size.c_str(), "%d x %d", &width, &height);
    Child window;
    const auto start = tClock::now();
    std::string line;
    const bool painted =
        window.spawn({VX_BARE_WINDOW_EXECUTABLE, std::to_string(width), std::to_string(height)}, 1) &&
        window.waitForLine("painted", line);
    const double elapsed = nanosecondsSince(start);
    return window.stop(SIGTERM) && painted ? elapsed : -1.0;
}

/// Starts an empty program that needs the shared libraries of one side (`path`) and returns the
/// nanoseconds to its ready line (negative on failure).
double startLibrariesProbe(const char* path)
{
    Child probe;
    const auto start = tClock::now();
    std::string line;
    const bool ready = probe.spawn({path}, 1) && probe.waitForLine("r", line);
    const double elapsed = nanosecondsSince(start);
    return probe.stop(SIGTERM) && ready ? elapsed : -1.0;
}

/// Sets "libraries ms": how much longer the editor's shared libraries alone take to load and initialise
/// than the bare window's (empty programs needing each one's, in alternation), and "libraries floor": the
/// ratio an editor that did nothing of its own beyond what the bare window does would reach, 1 plus that
/// time over the bare window's start. While the floor is above the goal, no work on the editor's own
/// start can meet it with these libraries.
void setLibrariesFloor(benchmark::State& state)
{
    constexpr int s_nPairs = 10;
    double editorNs = 0.0;
    double bareNs = 0.0;
    for (int pair = 0; pair < s_nPairs; ++pair)
    {
        const double editor = startLibrariesProbe(VX_LIBRARIES_PROBE_EXECUTABLE);
        const double bare = editor >= 0.0 ? startLibrariesProbe(VX_BARE_LIBRARIES_PROBE_EXECUTABLE) : -1.0;
        if (editor < 0.0 || bare < 0.0)
        {
            state.SkipWithError("an empty program needing one side's libraries failed");
            return;
        }
        editorNs += editor;
        bareNs += bare;
    }
    const double extraNs = (editorNs - bareNs) / s_nPairs;
    const double bareWindowNs = state.counters["base ns/op"];
    state.counters["libraries ms"] = extraNs / 1e6;
    state.counters["libraries floor"] = bareWindowNs > 0.0 ? 1.0 + extraNs / bareWindowNs : 0.0;
}

/// Times the editor against the bare window; with `firstLaunch` each start gets a profile of its own, else
/// all use one profile, set up by an untimed start of each program first.
void runEditorStart(benchmark::State& state, bool firstLaunch)
{
    Session session;
    if (!session.hasServer())
    {
        state.SkipWithError("Xvfb could not be started");
        return;
    }
    std::string size = "1000 x 700";
    std::unique_ptr<Profile> shared;
    if (!firstLaunch)
    {
        shared = std::make_unique<Profile>();
        if (startEditor(size) < 0.0 || startBareWindow(size) < 0.0)
        {
            state.SkipWithError("the profile's first launch failed");
            return;
        }
    }
    const auto inProfile = [firstLaunch](auto start)
    {
        std::unique_ptr<Profile> fresh = firstLaunch ? std::make_unique<Profile>() : nullptr;
        return start();
    };
    runPairedSelfTimed(
        state, s_fGoalRatio, [&] { return inProfile([&] { return startEditor(size); }); },
        [&] { return inProfile([&] { return startBareWindow(size); }); });
    if (!state.error_occurred())
        setLibrariesFloor(state);
    state.SetLabel(std::string(firstLaunch ? "first launches" : "warm launches") +
                   "; base: bare GTK window of " + size);
}

void BM_EditorFirstLaunchToFirstPaint(benchmark::State& state)
{
    runEditorStart(state, true);
}
BENCHMARK(BM_EditorFirstLaunchToFirstPaint)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(VX::BENCH::s_nRepetitions)
    ->DisplayAggregatesOnly(true);

void BM_EditorWarmLaunchToFirstPaint(benchmark::State& state)
{
    runEditorStart(state, false);
}
BENCHMARK(BM_EditorWarmLaunchToFirstPaint)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(VX::BENCH::s_nRepetitions)
    ->DisplayAggregatesOnly(true);

/// The sum of a field ("Rss:") over the mappings of `pid` whose path contains one of `objects` (all
/// mappings when `objects` is empty), in kB, from /proc/<pid>/smaps.
double sumMappings(pid_t pid, const char* field, const std::vector<std::string>& objects)
{
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    double kB = 0.0;
    bool counted = objects.empty();
    const std::size_t fieldLength = std::string(field).size();
    for (std::string line; std::getline(smaps, line);)
    {
        // A mapping's header starts with its address range ("7f..-7f.. r-xp ..."), a field with its name.
        if (!line.empty() && line.find(':') != std::string::npos && line.rfind(field, 0) == 0)
        {
            if (counted)
                kB += std::atof(line.c_str() + fieldLength);
            continue;
        }
        if (line.find('-') < line.find(' ') && line.find(':') > line.find(' '))
        {
            counted = objects.empty();
            for (const std::string& object : objects)
                counted = counted || line.find(object) != std::string::npos;
        }
    }
    return kB;
}

/// Starts the editor (no usage-tracking host) and sets the counters 3 s after its first paint: its resident
/// memory and the part of it that graphics driver objects (EGL, GL, the drivers, their compiler) take.
bool measureEditorResidentMemory(benchmark::State& state)
{
    Child editor;
    std::string line;
    if (!editor.spawn({VX_MAPWRIGHT_EXECUTABLE}, 2) || !editor.waitForLine(s_strPaintedLine, line))
        return false;
    // Usage tracking starts at the main loop's first idle turn after the paint; what it leaves stays.
    ::usleep(3000000);
    const double rss = sumMappings(editor.pid(), "Rss:", {});
    const double driver = sumMappings(
        editor.pid(), "Rss:", {"libEGL", "libGL", "libLLVM", "_dri.so", "libgallium", "libvulkan"});
    const bool ended = editor.stop(SIGTERM);
    endOrphans();
    state.counters["RSS MB"] = rss / 1024.0;
    state.counters["driver MB"] = driver / 1024.0;
    return ended && rss > 0.0;
}

void BM_EditorResidentMemoryAfterFirstPaint(benchmark::State& state)
{
    Session session;
    if (!session.hasServer())
    {
        state.SkipWithError("Xvfb could not be started");
        return;
    }
    // A default build's editor: no usage-tracking host, so no usage data is sent.
    ::unsetenv("VX_URET_CONFIG_HOST");
    for (auto _ : state)
    {
        const Profile profile;
        if (!measureEditorResidentMemory(state))
        {
            state.SkipWithError("the editor did not paint or did not end");
            return;
        }
    }
    state.SetLabel("3 s after the first paint of a first launch; no tracking host");
}
BENCHMARK(BM_EditorResidentMemoryAfterFirstPaint)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

} // namespace
