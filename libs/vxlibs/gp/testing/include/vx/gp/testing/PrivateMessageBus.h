#pragma once

#include "vx/gp/UniqueFd.h"
#include "vx/gp/testing/KernelEvents.h"

#include <csignal>
#include <string>

#include <fcntl.h>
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

    /// Starts the bus and waits for its socket; false when it cannot run or does not come up.
    bool start(const std::string& folder)
    {
        const std::string socket = folder + "/bus";
        m_strAddress = "unix:path=" + socket;
        const std::string addressArg = "--address=" + m_strAddress;
        char* argv[] = {const_cast<char*>("dbus-daemon"),      const_cast<char*>("--session"),
                        const_cast<char*>("--nofork"),         const_cast<char*>("--nopidfile"),
                        const_cast<char*>(addressArg.c_str()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = ::posix_spawnp(&m_nDaemon, "dbus-daemon", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
        {
            m_nDaemon = -1;
            return false;
        }
        const UniqueFd ended = openProcessFd(m_nDaemon);
        return waitForSocketFile(socket, ended.get(), std::chrono::seconds(60));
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
    std::string m_strAddress;
    pid_t m_nDaemon = -1;
};

} // namespace VX::GP::Testing
