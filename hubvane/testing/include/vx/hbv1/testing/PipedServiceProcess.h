#pragma once

// A service executable started by a test with its standard error on a pipe, read line by line as the
// service writes it: a test waits for the line it expects, woken by its arrival. Arguments may be given,
// and standard output may join the same pipe (for "--help").
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace HubvaneTest
{

class PipedServiceProcess
{
public:
    explicit PipedServiceProcess(std::string executable, std::vector<std::string> args = {},
                                 bool withStandardOutput = false)
        : m_strExecutable(std::move(executable)), m_collArgs(std::move(args)),
          m_bWithStandardOutput(withStandardOutput)
    {
    }
    ~PipedServiceProcess()
    {
        if (m_nPid > 0)
        {
            ::kill(m_nPid, SIGKILL);
            ::waitpid(m_nPid, nullptr, 0);
        }
        // The write end went with the process: the reader sees the end of the pipe.
        if (m_aReader.joinable())
            m_aReader.join();
        if (m_nReadFd >= 0)
            ::close(m_nReadFd);
    }
    PipedServiceProcess(const PipedServiceProcess&) = delete;
    PipedServiceProcess& operator=(const PipedServiceProcess&) = delete;

    bool start()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        if (m_bWithStandardOutput)
            posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        else
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        std::vector<char*> argv{const_cast<char*>(m_strExecutable.c_str())};
        for (std::string& arg : m_collArgs)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        const int result =
            posix_spawn(&m_nPid, m_strExecutable.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        m_nReadFd = fds[0];
        if (result != 0)
        {
            m_nPid = -1;
            return false;
        }
        m_aReader = std::thread([this] { readLines(); });
        return true;
    }

    /// The first line from `from` on that contains `text`, waiting at most `limit` for it to arrive;
    /// nothing when it did not (or the service ended without it). `from` counts lines from the start.
    std::optional<std::string> waitForLine(const std::string& text, std::size_t from = 0,
                                           std::chrono::milliseconds limit = std::chrono::seconds(10),
                                           std::size_t* index = nullptr)
    {
        std::unique_lock<std::mutex> lock(m_theLock);
        std::optional<std::string> found;
        m_theArrival.wait_for(lock, limit,
                              [&]
                              {
                                  for (std::size_t i = from; i < m_collLines.size(); ++i)
                                  {
                                      if (m_collLines[i].find(text) != std::string::npos)
                                      {
                                          found = m_collLines[i];
                                          if (index != nullptr)
                                              *index = i;
                                          return true;
                                      }
                                  }
                                  return m_bEnded;
                              });
        return found;
    }

    /// Waits until the service closed its end of the pipe (it ended), at most `limit`; false when it did
    /// not.
    bool waitForEnd(std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> lock(m_theLock);
        return m_theArrival.wait_for(lock, limit, [&] { return m_bEnded; });
    }

    std::vector<std::string> lines() const
    {
        std::lock_guard<std::mutex> lock(m_theLock);
        return m_collLines;
    }
    /// How many lines of the output so far contain `text`.
    std::size_t countLines(const std::string& text) const
    {
        std::size_t count = 0;
        for (const std::string& line : lines())
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
    std::string output() const
    {
        std::string text;
        for (const std::string& line : lines())
            text += line + "\n";
        return text;
    }

    pid_t pid() const { return m_nPid; }
    bool signal(int signo) { return m_nPid > 0 && ::kill(m_nPid, signo) == 0; }

    /// Waits for the process to end; its exit code, or -1 when a signal ended it.
    int waitForExit()
    {
        int status = 0;
        if (m_nPid <= 0 || ::waitpid(m_nPid, &status, 0) != m_nPid)
            return -1;
        m_nPid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    void readLines()
    {
        std::string pending;
        char buffer[4096];
        for (;;)
        {
            const ssize_t got = ::read(m_nReadFd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            pending.append(buffer, std::size_t(got));
            std::size_t end = 0;
            std::lock_guard<std::mutex> lock(m_theLock);
            while ((end = pending.find('\n')) != std::string::npos)
            {
                m_collLines.push_back(pending.substr(0, end));
                pending.erase(0, end + 1);
            }
            m_theArrival.notify_all();
        }
        std::lock_guard<std::mutex> lock(m_theLock);
        if (!pending.empty())
            m_collLines.push_back(pending);
        m_bEnded = true;
        m_theArrival.notify_all();
    }

    std::string m_strExecutable;
    std::vector<std::string> m_collArgs;
    bool m_bWithStandardOutput = false;
    pid_t m_nPid = -1;
    int m_nReadFd = -1;
    mutable std::mutex m_theLock;
    std::condition_variable m_theArrival;
    std::vector<std::string> m_collLines;
    bool m_bEnded = false;
    std::thread m_aReader;
};

} // namespace HubvaneTest
