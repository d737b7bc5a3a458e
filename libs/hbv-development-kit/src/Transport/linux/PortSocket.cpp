#include "Transport/linux/PortSocket.h"

#include "vx/hwl2/IPCPort.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

namespace VX::HWL2::DETAIL
{

namespace
{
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
} // namespace

void setPeerUidHook(IPCPort::tPeerUidHook hook)
{
    s_pPeerUidHook.store(hook);
}

bool makePortAddress(const std::string& name, struct sockaddr_un& address, socklen_t& length)
{
    const char* prefix = std::getenv("VXHW_PORT_PREFIX");
    std::string full = (prefix != nullptr && *prefix != '\0') ? prefix : "vxhw";
    full += '.';
    full += std::to_string(::geteuid());
    full += '.';
    full += name;
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    // Abstract names start with a NUL byte and are not terminated; they must fit after that byte.
    if (full.size() + 1 > sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path + 1, full.data(), full.size());
    length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + full.size());
    return true;
}

bool isPeerOurUser(int fd, bool bSender)
{
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof(credentials))
        return false;
    unsigned uid = credentials.uid;
    if (IPCPort::tPeerUidHook hook = s_pPeerUidHook.load())
        uid = hook(bSender, uid);
    return uid == ::geteuid();
}

void setSocketTimeouts(int fd)
{
    timeval timeout{s_nPortTimeoutMs / 1000, (s_nPortTimeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
}

eIOResult readAll(int fd, void* data, std::size_t length)
{
    auto* cursor = static_cast<std::uint8_t*>(data);
    while (length > 0)
    {
        ssize_t got = ::recv(fd, cursor, length, 0);
        if (got > 0)
        {
            cursor += got;
            length -= std::size_t(got);
        }
        else if (got == 0)
            return eIOResult::ePeerGone;
        else if (errno != EINTR)
            return classify(errno);
    }
    return eIOResult::eOK;
}

eIOResult discard(int fd, std::size_t length)
{
    std::uint8_t chunk[4096];
    while (length > 0)
    {
        eIOResult result = readAll(fd, chunk, std::min(length, sizeof(chunk)));
        if (result != eIOResult::eOK)
            return result;
        length -= std::min(length, sizeof(chunk));
    }
    return eIOResult::eOK;
}

eIOResult writeAll(int fd, const void* head, std::size_t headLength, const void* body, std::size_t bodyLength)
{
    iovec pieces[2] = {{const_cast<void*>(head), headLength}, {const_cast<void*>(body), bodyLength}};
    iovec* cursor = pieces;
    int count = bodyLength > 0 ? 2 : 1;
    while (count > 0)
    {
        msghdr message{};
        message.msg_iov = cursor;
        message.msg_iovlen = std::size_t(count);
        ssize_t sent = ::sendmsg(fd, &message, MSG_NOSIGNAL);
        if (sent < 0)
        {
            if (errno == EINTR)
                continue;
            return classify(errno);
        }
        auto rest = std::size_t(sent);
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
