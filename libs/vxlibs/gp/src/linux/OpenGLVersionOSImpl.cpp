#include "linux/OpenGLVersionOSImpl.h"

#include "linux/ExecutablePrefix.h"
#include "vx/gp/UniqueFd.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace VX::GP::DETAIL
{
namespace
{

/// The helper prints a few bytes; more is not a version.
constexpr std::size_t s_nMaxOutput = 32;

struct tHelper
{
    std::mutex m_aMutex;
    std::string m_strPath;
    std::chrono::milliseconds m_tTimeout = OpenGLVersionOSImpl::s_tHelperTimeout;
};

tHelper& helper()
{
    static tHelper s_aHelper;
    return s_aHelper;
}

/// A started helper with its standard output on a pipe; killed and collected when it goes, if still
/// running.
class tChild
{
public:
    bool start(const std::string& path)
    {
        int fds[2] = {-1, -1};
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return false;
        m_aOutput.reset(fds[0]);
        const UniqueFd writeEnd(fds[1]);
        posix_spawn_file_actions_t actions;
        if (posix_spawn_file_actions_init(&actions) != 0)
            return false;
        // Nothing of this process but the pipe reaches the helper: no input, no error output (a driver's
        // complaints are not the program's) and no other descriptor.
        const bool prepared = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
                              posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), 1) == 0 &&
                              posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0) == 0 &&
                              posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;
        std::string argument0 = path;
        char* argv[] = {argument0.data(), nullptr};
        m_bRunning = prepared && ::posix_spawn(&m_nPid, path.c_str(), &actions, nullptr, argv, environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        return m_bRunning;
    }

    ~tChild()
    {
        if (!m_bRunning)
            return;
        ::kill(m_nPid, SIGKILL);
        int status = 0;
        collect(status);
    }
    tChild() = default;
    tChild(const tChild&) = delete;
    tChild& operator=(const tChild&) = delete;

    /// Everything the helper prints until it closes its output, at most `s_nMaxOutput` + 1 bytes; false
    /// when the deadline passes first.
    bool readOutput(std::chrono::steady_clock::time_point deadline, std::string& text)
    {
        char buffer[s_nMaxOutput + 1];
        for (;;)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd fd{m_aOutput.get(), POLLIN, 0};
            const int ready = ::poll(&fd, 1, int(left.count()));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                return false;
            const ssize_t got = ::read(m_aOutput.get(), buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return true;
            text.append(buffer, std::size_t(got));
            if (text.size() > s_nMaxOutput)
                return true;
        }
    }

    /// Collects the helper once it has ended, killing it at the deadline; its exit code, -1 when a signal
    /// ended it.
    int wait(std::chrono::steady_clock::time_point deadline)
    {
        int status = 0;
        for (;;)
        {
            const pid_t done = ::waitpid(m_nPid, &status, WNOHANG);
            if (done == m_nPid)
                break;
            if (done < 0 && errno != EINTR)
            {
                // Collected elsewhere (SIGCHLD ignored): the pid may name another process by now.
                m_bRunning = false;
                return -1;
            }
            if (std::chrono::steady_clock::now() >= deadline)
            {
                ::kill(m_nPid, SIGKILL);
                collect(status);
                break;
            }
            ::usleep(2000);
        }
        m_bRunning = false;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    void collect(int& status) const
    {
        while (::waitpid(m_nPid, &status, 0) < 0 && errno == EINTR)
        {
        }
    }

    UniqueFd m_aOutput;
    pid_t m_nPid = -1;
    bool m_bRunning = false;
};

/// Reads a decimal number of at most 9 digits from `at`; false when there is none.
bool parseNumber(const std::string& text, std::size_t& at, std::uint32_t& number)
{
    const std::size_t start = at;
    number = 0;
    while (at < text.size() && at - start < 9 && text[at] >= '0' && text[at] <= '9')
        number = number * 10 + std::uint32_t(text[at++] - '0');
    return at > start && (at == text.size() || text[at] < '0' || text[at] > '9');
}

} // namespace

bool OpenGLVersionOSImpl::parseVersion(const std::string& text, std::uint32_t& major, std::uint32_t& minor)
{
    std::size_t at = 0;
    std::uint32_t readMajor = 0;
    std::uint32_t readMinor = 0;
    if (!parseNumber(text, at, readMajor) || at >= text.size() || text[at++] != '.' ||
        !parseNumber(text, at, readMinor) || at + 1 != text.size() || text[at] != '\n' || readMajor < 1)
        return false;
    major = readMajor;
    minor = readMinor;
    return true;
}

bool OpenGLVersionOSImpl::readVersion(std::uint32_t& major, std::uint32_t& minor)
{
    std::string path;
    std::chrono::milliseconds timeout{};
    {
        std::lock_guard<std::mutex> lock(helper().m_aMutex);
        path = helper().m_strPath.empty() ? installedHelperPath() : helper().m_strPath;
        timeout = helper().m_tTimeout;
    }
    tChild child;
    if (path.empty() || !child.start(path))
        return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string output;
    if (!child.readOutput(deadline, output) || output.size() > s_nMaxOutput)
        return false;
    return child.wait(deadline) == 0 && parseVersion(output, major, minor);
}

std::string OpenGLVersionOSImpl::installedHelperPath()
{
    // The build tree has the same layout (`build/<dir>/mapwright/mapwright`, `build/<dir>/libexec/velmora/`).
    std::string prefix;
    std::string program;
    if (!executablePrefix(prefix, program))
        return std::string();
    return prefix + "/" + s_strHelperFolder + "/" + s_strHelperName;
}

void OpenGLVersionOSImpl::setHelper(const std::string& path, std::chrono::milliseconds timeout)
{
    std::lock_guard<std::mutex> lock(helper().m_aMutex);
    helper().m_strPath = path;
    helper().m_tTimeout = timeout;
}

} // namespace VX::GP::DETAIL
