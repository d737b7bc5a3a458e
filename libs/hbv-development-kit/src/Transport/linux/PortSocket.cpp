/*
 * Creates, checks and drives the Unix-domain sockets that carry port traffic. A port name first
 * becomes an address, either a socket file or an abstract name, which is then bound and later
 * unbound under a lock on the port folder. Once connected, the transfer functions try the socket
 * first as a rule and poll only when it is not ready, measuring each wait against one absolute
 * deadline. Failures come back as an `eIOResult`, or as a `tBindFailure` with a text when binding.
 */
#include "Transport/linux/PortSocket.h"

#include "Transport/Trace.h"
#include "vx/hwl2/IPCPort.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace VX::HWL2::DETAIL
{

namespace
{
// Atomic, so that the hook can be exchanged while other threads check their peers.
std::atomic<IPCPort::tPeerUidHook> s_pPeerUidHook{nullptr};

eIOResult classify(int error)
{
    switch (error)
    {
    case EAGAIN:
        return eIOResult::eTimeout;
    case EPIPE:
    case ECONNRESET:
    case ECONNREFUSED:
    case ENOTCONN:
        return eIOResult::ePeerGone;
    default:
        return eIOResult::eError;
    }
}

/// Waits until `fd` is ready for `events`; false when the deadline passed first (or poll failed).
eIOResult waitFor(int fd, short events, tClock::time_point deadline)
{
    for (;;)
    {
        pollfd polled{fd, events, 0};
        const int ready = ::poll(&polled, 1, millisecondsUntil(deadline));
        // Poll also returns a positive count for a hang-up or a socket error, so `eOK` means only
        // that the next call will not block; that call then reports the actual end or error.
        if (ready > 0)
            return eIOResult::eOK;
        if (ready == 0)
            return eIOResult::eTimeout;
        // After a signal the loop computes the remaining time afresh from the deadline, so
        // interruptions do not lengthen the wait.
        if (errno != EINTR)
            return eIOResult::eError;
    }
}

std::string portPrefix()
{
    // A variable that is set but empty counts as unset. Both sides of a port must see the same
    // prefix, since it is part of the address.
    const char* prefix = std::getenv("VXHW_PORT_PREFIX");
    return (prefix != nullptr && *prefix != '\0') ? prefix : "vxhw";
}

/// The user's runtime folder, when there is one to use.
std::string runtimeFolder()
{
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    if (folder == nullptr || folder[0] != '/')
        return {};
    struct stat status
    {
    };
    if (::stat(folder, &status) != 0 || !S_ISDIR(status.st_mode))
        return {};
    return folder;
}

/// Records why a bind failed and traces it; the caller tells the person.
bool fail(tBindFailure* failure, IPCReceivePort::eCreateFailure kind, std::string text)
{
    traceLine("IPC.Port", text);
    if (failure != nullptr)
    {
        failure->nKind = kind;
        failure->strText = std::move(text);
    }
    return false;
}

bool failWithErrno(tBindFailure* failure, const std::string& what, int error)
{
    return fail(failure, IPCReceivePort::eCreateFailureSystem, what + ": " + std::strerror(error));
}

/// Makes the port folder, or checks that the one found is the user's own private folder.
bool preparePortFolder(const std::string& folder, tBindFailure* failure)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return fail(failure, IPCReceivePort::eCreateFailureFolder,
                    "the port folder " + folder + " cannot be made: " + std::strerror(errno));
    struct stat status
    {
    };
    // `lstat` does not follow links, so a symbolic link in place of the folder fails the folder
    // test below instead of being judged by its target.
    if (::lstat(folder.c_str(), &status) != 0)
        return fail(failure, IPCReceivePort::eCreateFailureFolder,
                    "the port folder " + folder + " cannot be read: " + std::strerror(errno));
    if (!S_ISDIR(status.st_mode))
        return fail(failure, IPCReceivePort::eCreateFailureFolder,
                    "the port folder " + folder + " is not a folder");
    if (status.st_uid != ::geteuid())
        return fail(failure, IPCReceivePort::eCreateFailureFolder,
                    "the port folder " + folder + " belongs to user " + std::to_string(status.st_uid) +
                        ", not to this user (" + std::to_string(::geteuid()) + ")");
    // The mask picks the rights of group and others: mode 0755 gives 055 and is tightened to 0700,
    // while 0700 gives 0 and is left alone.
    if ((status.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return fail(failure, IPCReceivePort::eCreateFailureFolder,
                    "the port folder " + folder + " cannot be made private: " + std::strerror(errno));
    return true;
}

/// Whether a process still accepts on the socket file at `address` (a full backlog counts as alive).
bool isSocketAlive(const tPortAddress& address)
{
    UniqueFd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    // In doubt the answer is "alive", because the caller deletes the socket file when told
    // otherwise.
    if (!probe.valid())
        return true;
    if (::connect(probe.get(), reinterpret_cast<const sockaddr*>(&address.address), address.nLength) == 0)
        return true;
    // A refused connection means that the file exists but nobody listens on it. Other errors, such
    // as EAGAIN from a full backlog, do not prove that the owner has ended.
    return errno != ECONNREFUSED;
}

/// Whether the listener of a name in use runs as another user; `uid` receives its user id.
bool isHeldByOtherUser(const tPortAddress& address, unsigned& uid)
{
    // Non-blocking: a listener with a full backlog tells nothing and holds nobody up.
    UniqueFd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    // When the holder cannot be asked, the caller falls back to reporting the name as merely in
    // use.
    if (!probe.valid() ||
        ::connect(probe.get(), reinterpret_cast<const sockaddr*>(&address.address), address.nLength) != 0)
        return false;
    return !isPeerOurUser(probe.get(), true, &uid);
}

bool bindAndListen(int fd, const tPortAddress& address)
{
    return ::bind(fd, reinterpret_cast<const sockaddr*>(&address.address), address.nLength) == 0 &&
           ::listen(fd, SOMAXCONN) == 0;
}

/// The port folder opened and locked, so that two processes never replace each other's socket files.
UniqueFd lockFolder(const std::string& folder)
{
    // The lock belongs to this open descriptor and ends when the returned `UniqueFd` closes it, so
    // the caller must keep the result alive for as long as it works on the folder.
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.valid())
    {
        while (::flock(fd.get(), LOCK_EX) != 0 && errno == EINTR)
        {
        }
    }
    return fd;
}
} // namespace

int millisecondsUntil(tClock::time_point deadline)
{
    const auto now = tClock::now();
    if (deadline <= now)
        return 0;
    // Rounding up matters near the end: 0.4 ms left becomes 1, whereas 0 would make poll return at
    // once with time still remaining. The cap keeps the value within an int.
    const auto rest = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    return int(std::min<long long>(rest, 1 << 30));
}

void setPeerUidHook(IPCPort::tPeerUidHook hook)
{
    s_pPeerUidHook.store(hook);
}

bool makePortAddress(const std::string& name, tPortAddress& out)
{
    out = tPortAddress{};
    out.address.sun_family = AF_UNIX;
    const std::string prefix = portPrefix();
    const std::string runtime = runtimeFolder();
    if (!runtime.empty())
    {
        // A port name becomes one file name: it must not leave the folder.
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
            name.find('\0') != std::string::npos || prefix.find('/') != std::string::npos || prefix == "..")
            return false;
        out.strFolder = runtime + "/" + prefix;
        out.strPath = out.strFolder + "/" + name;
        // The extra byte is the terminating NUL. With Linux's 108-byte `sun_path` the path may
        // have 107 characters at most.
        if (out.strPath.size() + 1 > sizeof(out.address.sun_path))
            return false;
        std::memcpy(out.address.sun_path, out.strPath.c_str(), out.strPath.size() + 1);
        // The length covers the family field, the path and its NUL: "/run/user/1000/vxhw/a" has 21
        // characters, giving 2 + 21 + 1 = 24.
        out.nLength = socklen_t(offsetof(sockaddr_un, sun_path) + out.strPath.size() + 1);
        return true;
    }
    // Abstract names have no folder to separate users, so the user id is made part of the name.
    const std::string full = prefix + "." + std::to_string(::geteuid()) + "." + name;
    // Abstract names start with a NUL byte and are not terminated; they must fit after that byte.
    if (full.size() + 1 > sizeof(out.address.sun_path))
        return false;
    std::memcpy(out.address.sun_path + 1, full.data(), full.size());
    // The length alone marks where an abstract name ends, so it must be exact: "vxhw.1000.a" has
    // 11 characters, giving 2 + 1 + 11 = 14. A larger value would make trailing zero bytes part of
    // the name.
    out.nLength = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + full.size());
    return true;
}

bool bindPortSocket(const tPortAddress& address, tBoundSocket& out, tBindFailure* failure)
{
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.valid())
        return failWithErrno(failure, "no socket", errno);
    if (address.strPath.empty())
    {
        // Reverses the length sum of `makePortAddress`: 14 - 2 - 1 gives back the 11 characters of
        // the name for the messages below.
        const std::string name(address.address.sun_path + 1,
                               address.nLength - offsetof(sockaddr_un, sun_path) - 1);
        if (!bindAndListen(fd.get(), address))
        {
            // Kept at once, because the probe in `isHeldByOtherUser` makes system calls that
            // overwrite errno.
            const int error = errno;
            unsigned uid = 0;
            if (error == EADDRINUSE && isHeldByOtherUser(address, uid))
                return fail(failure, IPCReceivePort::eCreateFailureOtherUser,
                            "A process of another user (" + std::to_string(uid) + ") holds the port name " +
                                name);
            if (error == EADDRINUSE)
                return fail(failure, IPCReceivePort::eCreateFailureInUse,
                            "a process of this user serves the port name " + name);
            return failWithErrno(failure, "the port name " + name + " cannot be taken", error);
        }
        out.fd = std::move(fd);
        return true;
    }
    if (!preparePortFolder(address.strFolder, failure))
        return false;
    // Held until the function returns, so that testing, deleting and binding again form one step.
    // Otherwise two processes could both find the same stale file, and the slower one would delete
    // the socket the faster one had just bound.
    UniqueFd folderLock = lockFolder(address.strFolder);
    if (!folderLock.valid())
        return fail(failure, IPCReceivePort::eCreateFailureFolder,
                    "the port folder " + address.strFolder + " cannot be opened: " + std::strerror(errno));
    if (!bindAndListen(fd.get(), address))
    {
        if (errno != EADDRINUSE)
            return failWithErrno(failure, "the port " + address.strPath + " cannot be made", errno);
        struct stat status
        {
        };
        // Only a socket may be replaced; an ordinary file or a link with this name is left
        // untouched.
        if (::lstat(address.strPath.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode))
            return fail(failure, IPCReceivePort::eCreateFailureNotAPort,
                        "Something else than a port holds the name " + address.strPath);
        if (isSocketAlive(address))
            return fail(failure, IPCReceivePort::eCreateFailureInUse,
                        "a process of this user serves the port " + address.strPath);
        // The socket of a process that has ended: its name is free again.
        traceLine("IPC.Port", "Replacing the stale port " + address.strPath);
        // The failed bind left `fd` without an address, so the same socket can be bound again once
        // the name is free.
        if (::unlink(address.strPath.c_str()) != 0 || !bindAndListen(fd.get(), address))
            return failWithErrno(failure, "the stale port " + address.strPath + " cannot be replaced", errno);
    }
    struct stat status
    {
    };
    // Device and inode identify the file just created, and `unbindPortSocket` compares them later.
    // If they cannot be read, a fresh `out` keeps inode 0 and the file is not removed at unbind.
    if (::lstat(address.strPath.c_str(), &status) == 0)
    {
        out.nDevice = status.st_dev;
        out.nInode = status.st_ino;
    }
    out.fd = std::move(fd);
    return true;
}

void unbindPortSocket(const tPortAddress& address, const tBoundSocket& bound)
{
    // An abstract name has no file to delete; the kernel frees it when the socket closes.
    if (address.strPath.empty() || bound.nInode == 0)
        return;
    UniqueFd folderLock = lockFolder(address.strFolder);
    struct stat status
    {
    };
    // The path may by now lead to a socket that another process bound after finding this one dead,
    // and that file must stay.
    if (::lstat(address.strPath.c_str(), &status) == 0 && status.st_dev == bound.nDevice &&
        status.st_ino == bound.nInode)
        ::unlink(address.strPath.c_str());
}

bool isPeerOurUser(int fd, bool bSender, unsigned* peerUid, int* peerPid)
{
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    // On failure the function returns before writing `peerUid` or `peerPid`, so callers must not
    // rely on them then.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof(credentials))
        return false;
    unsigned uid = credentials.uid;
    // The hook's answer replaces the real user id both in the comparison and in `peerUid`; the
    // process id stays the real one.
    if (IPCPort::tPeerUidHook hook = s_pPeerUidHook.load())
        uid = hook(bSender, uid);
    if (peerUid != nullptr)
        *peerUid = uid;
    if (peerPid != nullptr)
        *peerPid = credentials.pid;
    return uid == ::geteuid();
}

eIOResult readAll(int fd, void* data, std::size_t length, tClock::time_point deadline)
{
    auto* cursor = static_cast<std::uint8_t*>(data);
    while (length > 0)
    {
        // MSG_DONTWAIT keeps the call from blocking even on a socket with a receive wait, which
        // leaves `waitFor` as the only place where time passes. Bytes already queued are taken
        // even after the deadline, and a length of 0 succeeds without touching the socket.
        ssize_t got = ::recv(fd, cursor, length, MSG_DONTWAIT);
        if (got > 0)
        {
            cursor += got;
            length -= std::size_t(got);
        }
        else if (got == 0)
            return eIOResult::ePeerGone;
        else if (errno == EAGAIN)
        {
            // One deadline for the whole read: a peer trickling bytes does not extend it.
            const eIOResult ready = waitFor(fd, POLLIN, deadline);
            if (ready != eIOResult::eOK)
                return ready;
        }
        else if (errno != EINTR)
            return classify(errno);
    }
    return eIOResult::eOK;
}

bool setBlockingReadWait(int fd)
{
    // 100 ms becomes 100000 microseconds. The seconds field is fixed at 0, so the wait has to stay
    // below one second to be a valid `timeval`.
    const timeval wait{0, suseconds_t(std::chrono::microseconds(s_tBlockingReadWait).count())};
    return ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait)) == 0;
}

eIOResult readReplyStart(int fd, tReplyHeader& header, void* data, std::size_t length, std::size_t& got,
                         bool bBlockingRead, tClock::time_point deadline)
{
    got = 0;
    // The kernel fills the pieces in order, so body bytes arrive only after a complete header. One
    // call can therefore fetch a whole short reply.
    iovec pieces[2] = {{&header, sizeof(header)}, {data, length}};
    msghdr message{};
    message.msg_iov = pieces;
    message.msg_iovlen = length > 0 ? 2 : 1;
    // The kernel rounds the socket's wait up to its clock tick: twice the wait leaves room for that.
    bool bBlock = bBlockingRead && deadline - tClock::now() >= 2 * s_tBlockingReadWait;
    for (;;)
    {
        if (!bBlock)
        {
            const eIOResult ready = waitFor(fd, POLLIN, deadline);
            if (ready != eIOResult::eOK)
                return ready;
        }
        const ssize_t received = ::recvmsg(fd, &message, bBlock ? 0 : MSG_DONTWAIT);
        // Only the first read may block. If it ends with EAGAIN or EINTR, later rounds poll
        // against the deadline instead.
        bBlock = false;
        if (received == 0)
            return eIOResult::ePeerGone;
        if (received > 0)
        {
            const auto count = std::size_t(received);
            // The header takes 8 bytes. Receiving 20 means that 12 body bytes are already in
            // `data`; receiving 5 means that the other 3 are read below and `got` stays 0.
            if (count >= sizeof(header))
            {
                got = count - sizeof(header);
                return eIOResult::eOK;
            }
            return readAll(fd, reinterpret_cast<std::uint8_t*>(&header) + count, sizeof(header) - count,
                           deadline);
        }
        if (errno != EAGAIN && errno != EINTR)
            return classify(errno);
    }
}

eIOResult discard(int fd, std::size_t length, tClock::time_point deadline)
{
    std::uint8_t chunk[4096];
    while (length > 0)
    {
        // 10000 bytes go in rounds of 4096, 4096 and 1808. Discarding the unwanted bytes keeps the
        // stream aligned, so that the next read starts at a header.
        eIOResult result = readAll(fd, chunk, std::min(length, sizeof(chunk)), deadline);
        if (result != eIOResult::eOK)
            return result;
        length -= std::min(length, sizeof(chunk));
    }
    return eIOResult::eOK;
}

eIOResult writeAll(int fd, const void* head, std::size_t headLength, const void* body, std::size_t bodyLength,
                   tClock::time_point deadline)
{
    // `iovec` has no const form; sendmsg only reads from these buffers, so the casts do not lead
    // to a write.
    iovec pieces[2] = {{const_cast<void*>(head), headLength}, {const_cast<void*>(body), bodyLength}};
    iovec* cursor = pieces;
    int count = bodyLength > 0 ? 2 : 1;
    while (count > 0)
    {
        msghdr message{};
        message.msg_iov = cursor;
        message.msg_iovlen = std::size_t(count);
        // MSG_NOSIGNAL turns a vanished peer into EPIPE, which `classify` maps to `ePeerGone`;
        // otherwise SIGPIPE could end the process.
        ssize_t sent = ::sendmsg(fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0)
        {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN)
                return classify(errno);
            const eIOResult ready = waitFor(fd, POLLOUT, deadline);
            if (ready != eIOResult::eOK)
                return ready;
            continue;
        }
        auto rest = std::size_t(sent);
        // Skips the pieces that went out whole, then moves into the one sent in part. With a head
        // of 12, a body of 100 and 50 bytes sent, the head is dropped, 38 remain in `rest`, and
        // the next round sends the last 62 bytes of the body.
        while (count > 0 && rest >= cursor->iov_len)
        {
            rest -= cursor->iov_len;
            ++cursor;
            --count;
        }
        if (count > 0)
        {
            cursor->iov_base = static_cast<std::uint8_t*>(cursor->iov_base) + rest;
            cursor->iov_len -= rest;
        }
    }
    return eIOResult::eOK;
}

} // namespace VX::HWL2::DETAIL
