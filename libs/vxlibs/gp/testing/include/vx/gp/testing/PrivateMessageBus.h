#pragma once

#include "vx/gp/UniqueFd.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace VX::GP::Testing
{

/// A message bus of the test's own (`dbus-daemon --session`) on a socket in `folder`, stopped with the
/// object. Tests name it as the system bus (`DBUS_SYSTEM_BUS_ADDRESS`) to stand in for it.
class PrivateMessageBus
{
public:
    PrivateMessageBus() = default;
    ~PrivateMessageBus() { stop(); }
    PrivateMessageBus(const PrivateMessageBus&) = delete;
    PrivateMessageBus& operator=(const PrivateMessageBus&) = delete;

    /// Starts the bus and waits until it accepts connections; false when it cannot run or does not come
    /// up. The socket file appears when the daemon binds it, before it listens, so a client that connects
    /// on seeing the file can be refused: the daemon prints its address (`--print-address`) to a pipe once
    /// it listens, and that line is what the start waits for.
    bool start(const std::string& folder)
    {
        const std::string socket = folder + "/bus";
        m_strAddress = "unix:path=" + socket;
        const std::string addressArg = "--address=" + m_strAddress;
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0)
            return false;
        const UniqueFd readEnd(ready[0]);
        UniqueFd writeEnd(ready[1]);
        constexpr int s_nReadyFd = 3;
        const std::string printArg = "--print-address=" + std::to_string(s_nReadyFd);
        char* argv[] = {const_cast<char*>("dbus-daemon"),
                        const_cast<char*>("--session"),
                        const_cast<char*>("--nofork"),
                        const_cast<char*>("--nopidfile"),
                        const_cast<char*>(addressArg.c_str()),
                        const_cast<char*>(printArg.c_str()),
                        nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), s_nReadyFd);
        const int spawned = ::posix_spawnp(&m_nDaemon, "dbus-daemon", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
        {
            m_nDaemon = -1;
            return false;
        }
        // Only the daemon holds the write end now: a daemon that ends shows the end of the pipe.
        ::close(writeEnd.release());
        return readsLine(readEnd.get(), std::chrono::seconds(60));
    }

    void stop()
    {
        if (m_nDaemon <= 0)
            return;
        ::kill(m_nDaemon, SIGTERM);
        ::waitpid(m_nDaemon, nullptr, 0);
        m_nDaemon = -1;
    }

    const std::string& getAddress() const { return m_strAddress; }

private:
    /// Whether a whole line arrives on `fd` within `timeout`.
    static bool readsLine(int fd, std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd entry{fd, POLLIN, 0};
            const int ready = ::poll(&entry, 1, int(left.count()));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                return false;
            char text[256];
            const ssize_t got = ::read(fd, text, sizeof text);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            for (ssize_t i = 0; i < got; ++i)
                if (text[i] == '\n')
                    return true;
        }
    }

    std::string m_strAddress;
    pid_t m_nDaemon = -1;
};

} // namespace VX::GP::Testing
