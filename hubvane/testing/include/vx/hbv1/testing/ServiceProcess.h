#pragma once

// A service executable started by a test, with its standard error in a file. Waits follow what the
// process does (its socket appears, its output grows, it ends); their limits only guard against a hang.
#include "vx/gp/UniqueFd.h"
#include "vx/gp/testing/KernelEvents.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace HubvaneTest
{

/// One run of the service: its process and the file its standard error goes to.
class ServiceProcess
{
public:
    ServiceProcess(std::string executable, std::string errorFile)
        : m_strExecutable(std::move(executable)), m_strErrorFile(std::move(errorFile))
    {
    }
    ~ServiceProcess() { kill(); }

    bool start()
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, m_strErrorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        char* argv[] = {const_cast<char*>(m_strExecutable.c_str()), nullptr};
        const int result = posix_spawn(&m_nPid, m_strExecutable.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (result != 0)
            return false;
        m_aExit = VX::GP::Testing::openProcessFd(m_nPid);
        return true;
    }

    /// Waits for the process to end (its process descriptor becomes readable), at most `seconds`, a guard
    /// only: a loaded machine may take long; its exit code, or -1 when it did not end (or was killed by a
    /// signal).
    int waitForExit(int seconds)
    {
        if (m_nPid <= 0)
            return -1;
        pollfd exit{m_aExit.get(), POLLIN, 0};
        // Without a process descriptor (an old kernel) the wait blocks until the end.
        if (m_aExit.valid() && ::poll(&exit, 1, seconds * 1000) <= 0)
            return -1;
        int status = 0;
        if (::waitpid(m_nPid, &status, 0) != m_nPid)
            return -1;
        m_nPid = -1;
        m_aExit.reset();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    /// Waits until the process listens on the socket file `path`: the name appears in its folder, and the
    /// folder's lock, which a message port's owner holds from binding to listening, is free again (sockets
    /// bound without that lock must appear only once they listen). False when the process ends first.
    bool waitForSocket(const std::string& path, std::chrono::seconds guard = std::chrono::seconds(120))
    {
        if (m_nPid <= 0 || !VX::GP::Testing::waitForSocketFile(path, m_aExit.get(), guard))
            return false;
        const VX::GP::UniqueFd folder(
            ::open(VX::GP::Testing::folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        while (folder.valid() && ::flock(folder.get(), LOCK_SH) != 0 && errno == EINTR)
        {
        }
        return true;
    }

    /// Waits until the process has written `text` to its standard error; false when it ends first.
    bool waitForOutput(const std::string& text, std::chrono::seconds guard = std::chrono::seconds(120))
    {
        return VX::GP::Testing::waitForFileText(m_strErrorFile, text, m_aExit.get(), guard);
    }

    bool signal(int signo) { return m_nPid > 0 && ::kill(m_nPid, signo) == 0; }
    /// The process id while it runs; -1 once it was waited for.
    pid_t pid() const { return m_nPid; }

    void kill()
    {
        if (m_nPid <= 0)
            return;
        ::kill(m_nPid, SIGKILL);
        ::waitpid(m_nPid, nullptr, 0);
        m_nPid = -1;
        m_aExit.reset();
    }

    std::string errorOutput() const
    {
        std::ifstream file(m_strErrorFile);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    std::string m_strExecutable;
    std::string m_strErrorFile;
    pid_t m_nPid = -1;
    /// Readable once the process has ended.
    VX::GP::UniqueFd m_aExit;
};

} // namespace HubvaneTest
