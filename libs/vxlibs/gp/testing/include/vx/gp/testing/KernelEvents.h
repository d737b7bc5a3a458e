#pragma once

// Waiting for another process by what the kernel reports, not by looking again and again: a file that
// appears or grows in a folder (inotify), the end of a child process (a pidfd), a child's own timer.
#include "vx/gp/UniqueFd.h"
#include "vx/gp/testing/ReadFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

#include <csignal>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace VX::GP::Testing
{

/// A descriptor that becomes readable when the process `pid` (a child of this one) ends; not valid when
/// the kernel offers none.
inline UniqueFd openProcessFd(pid_t pid)
{
    return UniqueFd(int(::syscall(SYS_pidfd_open, pid, 0)));
}

/// Waits at most `timeout` for the child `pid` to end and reaps it; its wait status, or -1 when it did
/// not end in time (it is left running then).
inline int waitForChild(pid_t pid, std::chrono::milliseconds timeout)
{
    const UniqueFd exit = openProcessFd(pid);
    pollfd ended{exit.get(), POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Without a process descriptor (an old kernel) the wait blocks until the end.
    while (exit.valid())
    {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        const int got = ::poll(&ended, 1, int(std::max<long long>(left, 0)));
        if (got > 0)
            break;
        if (got == 0 || errno != EINTR)
            return -1;
    }
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid ? status : -1;
}

/// Ends the calling process abruptly after `delay` of its own run, as a kill would (SIGPROF, whose
/// default action runs no code of the process): a forked writer dies at a moment of its work that the
/// test chooses at random, while the test only waits for its end. The timer counts the processor time
/// the process used, not the clock, so on a loaded machine the writer still gets as far into its work
/// before it dies as on an idle one.
inline void endThisProcessAfter(std::chrono::microseconds delay)
{
    std::signal(SIGPROF, SIG_DFL);
    const long us = std::max<long>(long(delay.count()), 1);
    itimerval timer{};
    timer.it_value.tv_sec = us / 1000000;
    timer.it_value.tv_usec = us % 1000000;
    ::setitimer(ITIMER_PROF, &timer, nullptr);
}

/// The calling thread's id as the kernel knows it.
inline pid_t currentThreadId()
{
    return pid_t(::syscall(SYS_gettid));
}

/// Whether the thread `tid` of this process is blocked in the kernel (on a lock, a condition variable, a
/// read): what a test that expects a thread to wait can observe, instead of giving it a while to go on.
/// False once the thread has ended.
inline bool isThreadAsleep(pid_t tid)
{
    const std::string stat = readWholeFile("/proc/self/task/" + std::to_string(tid) + "/stat");
    // The state follows the command name, which is in parentheses and may hold any character.
    const std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() &&
           (stat[close + 2] == 'S' || stat[close + 2] == 'D');
}

/// Checks `ready` each time an entry of `folder` is created, moved in, written or closed, until it holds.
/// False when it still does not hold after `stopFd` (a descriptor, or -1) became readable, e.g. the process
/// that was to bring it about ended, or after `guard`, which only keeps a broken test from hanging.
template <class tReady>
bool waitForFolderEvent(const std::string& folder, tReady&& ready, int stopFd,
                        std::chrono::milliseconds guard)
{
    const UniqueFd notify(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    // The watch is in place before the first check, so nothing that happens after the check is missed.
    if (!notify.valid() || ::inotify_add_watch(notify.get(), folder.c_str(),
                                               IN_CREATE | IN_MOVED_TO | IN_MODIFY | IN_CLOSE_WRITE) < 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + guard;
    while (!ready())
    {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return ready();
        pollfd fds[2] = {{notify.get(), POLLIN, 0}, {stopFd, POLLIN, 0}};
        const int got = ::poll(fds, stopFd >= 0 ? 2 : 1, int(left));
        if (got < 0 && errno != EINTR)
            return false;
        if (stopFd >= 0 && (fds[1].revents & (POLLIN | POLLHUP)) != 0)
            return ready();
        char events[4096];
        while (::read(notify.get(), events, sizeof(events)) > 0)
        {
        }
    }
    return true;
}

/// The folder part of `path` ("." when it has none).
inline std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".")
           : slash == 0               ? std::string("/")
                                      : path.substr(0, slash);
}

/// Waits until a socket file is at `path` (see waitForFolderEvent for `stopFd` and `guard`).
inline bool waitForSocketFile(const std::string& path, int stopFd, std::chrono::milliseconds guard)
{
    return waitForFolderEvent(
        folderOf(path),
        [&]
        {
            struct stat status
            {
            };
            return ::stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
        },
        stopFd, guard);
}

/// Waits until the file at `path` holds `text` (see waitForFolderEvent for `stopFd` and `guard`).
inline bool waitForFileText(const std::string& path, const std::string& text, int stopFd,
                            std::chrono::milliseconds guard)
{
    return waitForFolderEvent(
        folderOf(path), [&] { return readWholeFile(path).find(text) != std::string::npos; }, stopFd, guard);
}

} // namespace VX::GP::Testing
