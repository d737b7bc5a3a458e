/*
 * Runs the current gtest test again in a child process under xvfb-run, so that it gets an X server
 * of its own, and brings the outcome back. runUnderXvfb is called in both processes: the parent
 * spawns its own executable with a filter for this one test and judges exit code and output, while
 * the child finds its test name in the environment, starts the window manager if one is wanted and
 * lets the test go on. Both this and runProgram go through spawnAndWait. For waits inside a test,
 * pumpUntil turns GLib's default main context.
 */
#include "vx/uia/testing/XvfbSession.h"

#include "XWindowManager.h"

#include <glib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace VX::UIA::Testing
{

namespace
{

// Holds the full name of the test the child is to run. The value is compared with the current
// test, so the variable alone does not make a process the child.
constexpr const char* s_pChildVariable = "VX_UIA_XVFB_TEST";
/// Set for a child that runs under a window manager: the manager's program name.
constexpr const char* s_pManagerVariable = "VX_UIA_XVFB_WINDOW_MANAGER";
constexpr const char* s_pOpenbox = "openbox";

std::string currentTestName()
{
    // Null while no test runs, which gives an empty name; otherwise the result is Suite.Name, the
    // form that --gtest_filter takes.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? std::string(info->test_suite_name()) + "." + info->name() : std::string();
}

bool isOnPath(const char* program)
{
    gchar* found = g_find_program_in_path(program);
    const bool there = found != nullptr;
    g_free(found);
    return there;
}

/// Runs `arguments` with `environment` added to ours; the exit code (-1 when it could not run), the
/// output (standard output and error together) in `output`.
int spawnAndWait(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                 std::string* output)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
    {
        const std::string entry(*e);
        // The child runs exactly one test: the parent's shard is not its own.
        bool replaced = entry.rfind("GTEST_TOTAL_SHARDS=", 0) == 0 ||
                        entry.rfind("GTEST_SHARD_INDEX=", 0) == 0 ||
                        entry.rfind("GTEST_SHARD_STATUS_FILE=", 0) == 0;
        // Names are compared up to and including the '=': an added CI=true drops CI=false but
        // keeps CI_JOB=7. Each added string therefore needs an '='; without one the compared
        // length is npos + 1 = 0, which matches every entry.
        for (const std::string& added : environment)
            replaced = replaced || entry.compare(0, added.find('=') + 1, added, 0, added.find('=') + 1) == 0;
        if (!replaced)
            env.push_back(entry);
    }
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    // The pointers lead into the strings of env, so env must not change from here until the spawn.
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = arguments;
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    // Close-on-exec keeps the pipe's own descriptors out of the child; the copies that dup2 makes
    // as 1 and 2 do not inherit the flag and stay open.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0)
    {
        ::close(pipeFds[0]);
        return -1;
    }
    std::string text;
    char buffer[4096];
    // Read to the end before waiting: a child that writes more than the pipe holds would block and
    // never exit. The end is seen only when no write end is open, which is why ours is closed
    // first.
    for (;;)
    {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof(buffer));
        if (n > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    if (output)
        *output = std::move(text);
    // A child ended by a signal has no exit code and gives -1, like one that could not be started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

bool isCI()
{
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

int runProgram(const std::vector<std::string>& arguments, std::string* output)
{
    return spawnAndWait(arguments, {}, output);
}

std::string findVisibleWindow(const std::string& titlePattern)
{
    std::string output;
    runProgram({"xdotool", "search", "--onlyvisible", "--name", titlePattern}, &output);
    // Standard error is mixed into the output, so only a line made up of digits counts as a window
    // id. The exit code is not looked at: without a match, or without xdotool, the result is
    // empty.
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() &&
            std::all_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return line;
    return {};
}

// Returns eChild in the process that has the X server, eDone once the outcome is settled, with a
// failure already added to the current test, and eUnavailable with the reason in whyNot.
eXvfbRun runUnderXvfb(std::string& whyNot, int width, int height, eWindowManager manager)
{
    const std::string test = currentTestName();
    const char* child = std::getenv(s_pChildVariable);
    if (child && test == child)
    {
        const char* wanted = std::getenv(s_pManagerVariable);
        std::string managerProblem;
        if (wanted && std::strcmp(wanted, s_pOpenbox) == 0 && !DETAIL::runWindowManager(managerProblem))
        {
            // The parent found the manager installed: one that does not come up is a fault of the run.
            ADD_FAILURE() << "the window manager did not start: " << managerProblem;
            // The failure recorded here makes the child exit with an error, and the parent then
            // reports it together with this output.
            return eXvfbRun::eDone;
        }
        return eXvfbRun::eChild;
    }
    if (!isOnPath("xvfb-run") || !isOnPath("Xvfb"))
    {
        whyNot = "xvfb-run or Xvfb is not installed (scripts/setup installs them)";
        return eXvfbRun::eUnavailable;
    }
    const bool managed = manager == eWindowManager::eOpenbox;
    if (managed && !isOnPath(s_pOpenbox))
    {
        whyNot = "openbox is not installed (scripts/setup installs it)";
        return eXvfbRun::eUnavailable;
    }
    char self[4096];
    // readlink writes no terminating null, so the path is later built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length <= 0)
    {
        whyNot = "the test program cannot be found";
        return eXvfbRun::eUnavailable;
    }
    std::string output;
    // For 800 by 600 the server gets "-screen 0 800x600x24"; -a picks a free display number. The
    // manager variable is set in either case, so that an inherited value cannot reach the child,
    // and GDK_BACKEND keeps GTK on this X server in a Wayland session.
    const int status = spawnAndWait(
        {"xvfb-run", "-a", "-s",
         "-screen 0 " + std::to_string(width) + "x" + std::to_string(height) + "x24 -nolisten tcp",
         std::string(self, std::size_t(length)), "--gtest_filter=" + test},
        {std::string(s_pChildVariable) + "=" + test,
         std::string(s_pManagerVariable) + "=" + (managed ? s_pOpenbox : ""), "GDK_BACKEND=x11",
         "NO_AT_BRIDGE=1", "GTK_IM_MODULE=gtk-im-context-simple", "GTK_A11Y=none",
         "LSAN_OPTIONS=suppressions=" VX_UIA_LSAN_SUPPRESSIONS ":print_suppressions=0"},
        &output);
    // Exit code 0 is not enough: gtest also gives it when the filter matches nothing or the test
    // is skipped, so the summary must name one passed test.
    if (status == 0 && output.find("[  PASSED  ] 1 test") != std::string::npos)
        return eXvfbRun::eDone;
    if (output.find("Xvfb failed to start") != std::string::npos || status == -1)
    {
        whyNot = "Xvfb did not start: " + output.substr(0, 500);
        return eXvfbRun::eUnavailable;
    }
    ADD_FAILURE() << "the test under its X server failed (exit code " << status << "):\n" << output;
    return eXvfbRun::eDone;
}

bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // timeout of zero.
    while (!condition())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // A short timer bounds each turn, so the deadline is seen while nothing arrives.
        bool fired = false;
        const guint tick = g_timeout_add(
            10,
            [](gpointer data) -> gboolean
            {
                *static_cast<bool*>(data) = true;
                return G_SOURCE_REMOVE;
            },
            &fired);
        g_main_context_iteration(nullptr, TRUE);
        // Another source may have ended the turn. The timer must then go, as it would later write
        // to a variable that no longer exists; one that fired has already removed itself.
        if (!fired)
            g_source_remove(tick);
    }
    return true;
}

} // namespace VX::UIA::Testing
