#include "Transport/linux/ServiceLauncher.h"

#include "Transport/Trace.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace VX::HWL2::DETAIL
{

namespace
{
std::string servicePath()
{
    if (const char* path = std::getenv("VX_HUBVANE_PATH"); path != nullptr && *path != '\0')
        return path;
    char self[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length <= 0)
        return {};
    std::string folder(self, std::size_t(length));
    folder.erase(folder.find_last_of('/') + 1);
    return folder + "hubvane";
}
/// A failure to start is said once: the editor retries every few seconds, and the same line each time
/// would bury every other. A different failure, or one after a start (empty text), is said again.
void traceLaunchFailure(const std::string& text)
{
    static std::mutex s_mtxLast;
    static std::string s_strLast;
    {
        std::lock_guard<std::mutex> lock(s_mtxLast);
        if (text == s_strLast)
            return;
        s_strLast = text;
    }
    if (!text.empty())
        traceLine("+IPC.Connection", text);
}

} // namespace

bool launchService()
{
    const std::string path = servicePath();
    if (path.empty())
    {
        traceLaunchFailure("Unable to find the service program");
        return false;
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigaddset(&signals, SIGPIPE);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::string argument0 = path;
    char* argv[] = {argument0.data(), nullptr};
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, path.c_str(), nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0)
    {
        traceLaunchFailure("Unable to start the service " + path + ": " + std::strerror(error));
        return false;
    }
    traceLaunchFailure({});
    // The service runs on its own; its exit status is collected so it leaves no zombie behind.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return true;
}

} // namespace VX::HWL2::DETAIL
