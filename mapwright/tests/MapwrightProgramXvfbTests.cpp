#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessagePort.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/uia/testing/XvfbSession.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// Built where the build makes the editor program for the tests (not in the ThreadSanitizer run).
#ifdef VX_MAPWRIGHT_EXECUTABLE

namespace MapwrightProgramXvfbTests
{
namespace
{

using namespace std::chrono_literals;
using VX::GP::Testing::waitUntil;

/// The programs are sanitized builds: their start takes a while.
constexpr auto s_tStartTime = 90s;

/// A program the test started; ended by SIGTERM to its own process id.
class Program
{
public:
    explicit Program(const std::string& path)
    {
        std::string argument0 = path;
        char* argv[] = {argument0.data(), nullptr};
        m_bRunning = ::posix_spawn(&m_nPid, path.c_str(), nullptr, nullptr, argv, environ) == 0;
    }
    ~Program() { stop(); }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    pid_t pid() const { return m_nPid; }
    bool isRunning() const { return m_bRunning; }

    /// Its exit code once it ended by itself within the time; nothing while it runs.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout)
    {
        int status = 0;
        const bool ended = waitUntil(
            [&]
            {
                const pid_t done = ::waitpid(m_nPid, &status, WNOHANG);
                return done == m_nPid;
            },
            timeout);
        if (!ended)
            return std::nullopt;
        m_bRunning = false;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    /// SIGTERM and wait; its exit code, -1 when a signal ended it.
    int stop()
    {
        if (!m_bRunning)
            return -1;
        m_bRunning = false;
        ::kill(m_nPid, SIGTERM);
        int status = 0;
        while (::waitpid(m_nPid, &status, 0) < 0 && errno == EINTR)
        {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_nPid = 0;
    bool m_bRunning = false;
};

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

/// The process named "hubvane" whose environment carries this port prefix; 0 when none runs.
pid_t findService(const std::string& prefixSetting)
{
    std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), &::closedir);
    while (const dirent* entry = proc ? ::readdir(proc.get()) : nullptr)
    {
        const std::string folder = std::string("/proc/") + entry->d_name;
        if (readFile(folder + "/comm") != "hubvane\n")
            continue;
        const std::string environment = readFile(folder + "/environ");
        if (environment.find(prefixSetting + '\0') != std::string::npos)
            return pid_t(std::stol(entry->d_name));
    }
    return 0;
}

/// Gone, or a zombie nobody collects yet.
bool hasEnded(pid_t pid)
{
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    return stat.empty() || (close != std::string::npos && stat.size() > close + 2 && stat[close + 2] == 'Z');
}

/// The service's version word from its main port; nothing when it does not answer.
std::optional<std::uint32_t> serviceVersion()
{
    VX::HWL2::SimpleMessage<32> request(VX::ControllerManager::s_nGetServiceVersion, 4, 16, 4);
    if (!VX::HWL2::MessageSendPort::sendMessageToConnectionPort(request, nullptr))
        return std::nullopt;
    return request.readU32(16);
}

bool hasWindowNamed(const std::string& title)
{
    std::string output;
    VX::UIA::Testing::runProgram({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"},
                                 &output);
    return !output.empty();
}

} // namespace

TEST(MapwrightProgram, StartsTheServiceShowsItsWindowAndASecondStartEndsAtOnce)
{
    VX_UIA_RUN_UNDER_XVFB();
    VX::GP::Testing::TempFolder temp;
    for (const char* folder : {"config", "data", "runtime"})
        ASSERT_EQ(::mkdir(temp.file(folder).c_str(), 0700), 0);
    const std::string prefix = "mwprog" + std::to_string(::getpid());
    VX::GP::Testing::ScopedEnv config("XDG_CONFIG_HOME", temp.file("config").c_str());
    VX::GP::Testing::ScopedEnv data("XDG_DATA_HOME", temp.file("data").c_str());
    VX::GP::Testing::ScopedEnv runtime("XDG_RUNTIME_DIR", temp.file("runtime").c_str());
    VX::GP::Testing::ScopedEnv ports("VXHW_PORT_PREFIX", prefix.c_str());
    // As `make run` starts it: the service is the one beside the editor.
    ::unsetenv("VX_HUBVANE_PATH");
    ASSERT_FALSE(serviceVersion()) << "no service of this test runs yet";

    Program editor(VX_MAPWRIGHT_EXECUTABLE);
    ASSERT_TRUE(editor.isRunning());
    pid_t service = 0;
    EXPECT_TRUE(
        waitUntil([&] { return (service = findService("VXHW_PORT_PREFIX=" + prefix)) != 0; }, s_tStartTime))
        << "the editor starts the service";
    EXPECT_TRUE(waitUntil([&] { return serviceVersion() == 0x00020100u; }, s_tStartTime));
    EXPECT_TRUE(waitUntil([&] { return hasWindowNamed("Mapwright"); }, s_tStartTime))
        << "the main window shows";

    Program second(VX_MAPWRIGHT_EXECUTABLE);
    ASSERT_TRUE(second.isRunning());
    EXPECT_EQ(second.waitForExit(s_tStartTime), 0) << "a second editor of the user ends at once";
    EXPECT_FALSE(editor.waitForExit(0ms)) << "the first runs on";

    EXPECT_EQ(editor.stop(), 0);
    if (service != 0)
    {
        ::kill(service, SIGTERM);
        EXPECT_TRUE(waitUntil([&] { return hasEnded(service); }, 30s));
    }
}

} // namespace MapwrightProgramXvfbTests

#endif // VX_MAPWRIGHT_EXECUTABLE
