#pragma once

// A service executable started by a test, with its standard error in a file.
#include "vx/gp/testing/WaitUntil.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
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
        return result == 0;
    }

    /// Waits at most `seconds` for the process to end; its exit code, or -1 when it did not end (or was
    /// killed by a signal).
    int waitForExit(int seconds)
    {
        int status = 0;
        if (m_nPid <= 0 ||
            !VX::GP::Testing::waitUntil([&] { return ::waitpid(m_nPid, &status, WNOHANG) == m_nPid; },
                                        std::chrono::seconds(seconds)))
            return -1;
        m_nPid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    bool signal(int signo) { return m_nPid > 0 && ::kill(m_nPid, signo) == 0; }

    void kill()
    {
        if (m_nPid <= 0)
            return;
        ::kill(m_nPid, SIGKILL);
        ::waitpid(m_nPid, nullptr, 0);
        m_nPid = -1;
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
};

} // namespace HubvaneTest
