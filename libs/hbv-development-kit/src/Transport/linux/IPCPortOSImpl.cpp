#include "Transport/linux/IPCPortOSImpl.h"

#include "Transport/Trace.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>

#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace VX::HWL2
{

namespace
{
thread_local bool s_bInIPCReceiveThread = false;

constexpr int s_nReceiveThreadPriority = 43;
constexpr auto s_tStartTimeout = std::chrono::milliseconds(5000);

const char* errorName(int error)
{
    switch (error)
    {
    case -1:
        return "PortSendTimeout";
    case -2:
        return "PortReceiveTimeout";
    case -3:
        return "PortIsInvalid";
    case -4:
        return "PortTransportError";
    default:
        return nullptr;
    }
}

std::string hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%X", value);
    return text;
}

void nameThisThread(const std::string& name)
{
    ::pthread_setname_np(::pthread_self(), name.substr(0, 15).c_str());
    // Ask for the priority in the current policy; Linux refuses it for normal threads, which is fine.
    int policy = 0;
    sched_param parameters{};
    if (::pthread_getschedparam(::pthread_self(), &policy, &parameters) == 0)
    {
        parameters.sched_priority = s_nReceiveThreadPriority;
        ::pthread_setschedparam(::pthread_self(), policy, &parameters);
    }
}
} // namespace

bool IPCPort::isReceiveThread()
{
    return s_bInIPCReceiveThread;
}

void IPCPort::setPeerUidHookForTesting(tPeerUidHook hook)
{
    DETAIL::setPeerUidHook(hook);
}

IPCPort::OSImpl::~OSImpl()
{
    m_bStop.store(true);
    wake();
    std::lock_guard<std::mutex> lock(m_mtxThread);
    if (m_thread.joinable())
    {
        // The last reference may be dropped by the receive thread itself as it ends.
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
}

// ---- send ports ------------------------------------------------------------------------------------

bool IPCPort::OSImpl::connectSocket(int& error)
{
    error = 0;
    sockaddr_un address{};
    socklen_t length = 0;
    if (!DETAIL::makePortAddress(m_strName, address, length))
    {
        error = ENAMETOOLONG;
        return false;
    }
    DETAIL::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.valid())
    {
        error = errno;
        return false;
    }
    DETAIL::setSocketTimeouts(fd.get());
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), length) != 0)
    {
        error = errno;
        return false;
    }
    // Abstract names carry no permissions: whoever holds the name must be our own user.
    if (!DETAIL::isPeerOurUser(fd.get(), true))
    {
        DETAIL::traceLine("+IPC.Port", "Refused port " + m_strName + ": it belongs to another user");
        error = EACCES;
        return false;
    }
    m_fdSend = std::move(fd);
    return true;
}

bool IPCPort::OSImpl::open(IPCSendPort* owner)
{
    if (owner == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(m_mtxSend);
    if (m_bOpen)
        return false;
    m_pOwner.store(owner);
    int error = 0;
    if (!connectSocket(error))
    {
        DETAIL::traceLine("IPC.Port", "Could not open port " + m_strName);
        return false;
    }
    m_bOpen = true;
    return true;
}

bool IPCPort::OSImpl::isOpen() const
{
    std::lock_guard<std::mutex> lock(m_mtxSend);
    return m_bOpen;
}

void IPCPort::OSImpl::markInvalidated()
{
    if (auto* owner = static_cast<IPCSendPort*>(m_pOwner.load()))
        owner->markInvalidated();
}

bool IPCPort::OSImpl::failSend(eSendError error, std::uint32_t messageId)
{
    // After a failure the stream may hold half a frame or a late reply: it is not used again. A peer
    // that has gone marks the port; otherwise the next send connects afresh.
    m_fdSend.reset();
    if (error == eSendError::eInvalid)
        markInvalidated();
    DETAIL::traceLine("+IPC.Port", "Error sending message " + hex(messageId) + " to port " + m_strName +
                                       " (OSErr == " + errorName(int(error)) + ")");
    return false;
}

bool IPCPort::OSImpl::sendMessage(const std::uint8_t* data, std::size_t length, std::uint8_t* reply,
                                  std::size_t replySize)
{
    if (data == nullptr || length == 0 || length > UINT32_MAX)
        return false;
    std::lock_guard<std::mutex> lock(m_mtxSend);
    if (!m_bOpen)
        return false;
    const bool bWantReply = reply != nullptr && replySize != 0;
    std::uint32_t messageId = 0;
    std::memcpy(&messageId, data, std::min<std::size_t>(length, sizeof(messageId)));

    if (!m_fdSend.valid())
    {
        int error = 0;
        if (!connectSocket(error))
            return failSend(error == EAGAIN ? eSendError::eSendTimeout : eSendError::eInvalid, messageId);
    }
    const int fd = m_fdSend.get();

    DETAIL::tRequestHeader header{std::uint32_t(length), messageId,
                                  bWantReply ? std::uint32_t(std::min<std::size_t>(replySize, UINT32_MAX))
                                             : 0u};
    switch (DETAIL::writeAll(fd, &header, sizeof(header), data, length))
    {
    case DETAIL::eIOResult::eOK:
        break;
    case DETAIL::eIOResult::eTimeout:
        return failSend(eSendError::eSendTimeout, messageId);
    case DETAIL::eIOResult::ePeerGone:
        return failSend(eSendError::eInvalid, messageId);
    case DETAIL::eIOResult::eError:
        return failSend(eSendError::eTransport, messageId);
    }
    if (!bWantReply)
        return true;

    DETAIL::tReplyHeader replyHeader{};
    switch (DETAIL::readAll(fd, &replyHeader, sizeof(replyHeader)))
    {
    case DETAIL::eIOResult::eOK:
        break;
    case DETAIL::eIOResult::eTimeout:
        return failSend(eSendError::eReceiveTimeout, messageId);
    case DETAIL::eIOResult::ePeerGone:
        return failSend(eSendError::eInvalid, messageId);
    case DETAIL::eIOResult::eError:
        return failSend(eSendError::eTransport, messageId);
    }
    if (replyHeader.nStatus != DETAIL::s_nReplyDelivered || replyHeader.nLength > replySize ||
        replyHeader.nLength == 0)
    {
        // The reply's bytes are skipped, never stored: the caller's reply area stays as it was.
        if (DETAIL::discard(fd, replyHeader.nLength) != DETAIL::eIOResult::eOK)
            m_fdSend.reset();
        if (replyHeader.nStatus != DETAIL::s_nReplyDelivered)
            DETAIL::traceLine("IPC.Port", "expected reply from port " + m_strName);
        else
            DETAIL::traceLine("IPC.Port", "invalid reply from port " + m_strName);
        return false;
    }
    switch (DETAIL::readAll(fd, reply, replyHeader.nLength))
    {
    case DETAIL::eIOResult::eOK:
        return true;
    case DETAIL::eIOResult::eTimeout:
        return failSend(eSendError::eReceiveTimeout, messageId);
    case DETAIL::eIOResult::ePeerGone:
        return failSend(eSendError::eInvalid, messageId);
    case DETAIL::eIOResult::eError:
        break;
    }
    return failSend(eSendError::eTransport, messageId);
}

// ---- receive ports ---------------------------------------------------------------------------------

bool IPCPort::OSImpl::create(IPCReceivePort* owner)
{
    if (owner == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(m_mtxState);
    if (m_fdListen.valid() || m_bLoopOwnsListener)
        return false;
    m_pOwner.store(owner);
    sockaddr_un address{};
    socklen_t length = 0;
    DETAIL::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!DETAIL::makePortAddress(m_strName, address, length) || !fd.valid() ||
        ::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(fd.get(), SOMAXCONN) != 0)
    {
        DETAIL::traceLine("IPC.Port", "Could not create port " + m_strName);
        return false;
    }
    if (!m_fdWake.valid())
        m_fdWake.reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!m_fdWake.valid())
    {
        DETAIL::traceLine("IPC.Port", "Could not create port " + m_strName);
        return false;
    }
    m_fdListen = std::move(fd);
    return true;
}

bool IPCPort::OSImpl::isCreated() const
{
    std::lock_guard<std::mutex> lock(m_mtxState);
    return m_fdListen.valid();
}

void IPCPort::OSImpl::wake()
{
    if (m_fdWake.valid())
    {
        std::uint64_t one = 1;
        [[maybe_unused]] ssize_t written = ::write(m_fdWake.get(), &one, sizeof(one));
    }
}

void IPCPort::OSImpl::startReceiveLoop()
{
    if (m_nRunning.exchange(1) == 1)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mtxState);
        if (!m_fdListen.valid())
        {
            m_nRunning.store(0);
            return;
        }
        m_bLoopOwnsListener = true;
    }
    m_bStop.store(false);

    struct tStart
    {
        std::mutex mtx;
        std::condition_variable cv;
        bool bStarted = false;
    };
    auto start = std::make_shared<tStart>();
    {
        std::lock_guard<std::mutex> lock(m_mtxThread);
        if (m_thread.joinable())
        {
            // A loop stopped from a receive thread was not joined; it has ended or is about to.
            if (m_thread.get_id() == std::this_thread::get_id())
                m_thread.detach();
            else
                m_thread.join();
        }
        m_thread = std::thread(
            [this, start](std::shared_ptr<OSImpl> self)
            {
                nameThisThread(m_strName);
                s_bInIPCReceiveThread = true;
                {
                    std::lock_guard<std::mutex> lock(start->mtx);
                    start->bStarted = true;
                }
                start->cv.notify_all();
                runLoop(std::move(self));
            },
            shared_from_this());
    }
    std::unique_lock<std::mutex> lock(start->mtx);
    if (!start->cv.wait_for(lock, s_tStartTimeout, [&] { return start->bStarted; }))
        DETAIL::traceLine("IPC.Port", "Could not start receive thread for port " + m_strName);
}

void IPCPort::OSImpl::stopReceiveLoop()
{
    if (m_nRunning.exchange(0) != 1)
        return;
    m_bStop.store(true);
    wake();
    // On a receive thread (a handler stopping its own or another port) the loop is not joined: it ends
    // by itself once the handler returns, and holds its own reference to this object until then.
    if (!IPCPort::isReceiveThread())
    {
        std::lock_guard<std::mutex> lock(m_mtxThread);
        if (m_thread.joinable())
            m_thread.join();
    }
}

void IPCPort::OSImpl::joinUnlessSelf()
{
    std::lock_guard<std::mutex> lock(m_mtxThread);
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

void IPCPort::OSImpl::close()
{
    {
        std::lock_guard<std::mutex> lock(m_mtxSend);
        m_fdSend.reset();
        m_bOpen = false;
    }
    if (m_nRunning.load() == 1)
        return;
    std::lock_guard<std::mutex> lock(m_mtxState);
    if (!m_bLoopOwnsListener)
        m_fdListen.reset();
}

void IPCPort::OSImpl::runLoop(std::shared_ptr<OSImpl> self)
{
    std::vector<DETAIL::UniqueFd> connections;
    std::vector<pollfd> polled;
    const int listenFd = m_fdListen.get();
    while (!m_bStop.load())
    {
        polled.clear();
        polled.push_back({m_fdWake.get(), POLLIN, 0});
        polled.push_back({listenFd, POLLIN, 0});
        for (const auto& connection : connections)
            polled.push_back({connection.get(), POLLIN, 0});
        if (::poll(polled.data(), nfds_t(polled.size()), -1) < 0)
        {
            if (errno == EINTR)
                continue;
            DETAIL::traceLine("+IPC.Port",
                              "Receive loop of port " + m_strName + " failed: " + std::strerror(errno));
            break;
        }
        if (polled[0].revents != 0)
        {
            std::uint64_t count = 0;
            [[maybe_unused]] ssize_t got = ::read(m_fdWake.get(), &count, sizeof(count));
            continue;
        }
        const std::size_t known = connections.size();
        for (std::size_t i = 0; i < known && !m_bStop.load(); ++i)
        {
            if (polled[i + 2].revents == 0)
                continue;
            if (!serveRequest(connections[i].get()))
                connections[i].reset();
        }
        connections.erase(std::remove_if(connections.begin(), connections.end(),
                                         [](const DETAIL::UniqueFd& fd) { return !fd.valid(); }),
                          connections.end());
        if (!m_bStop.load() && (polled[1].revents & POLLIN) != 0)
        {
            DETAIL::UniqueFd accepted(::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC));
            if (accepted.valid())
            {
                if (DETAIL::isPeerOurUser(accepted.get(), false))
                {
                    DETAIL::setSocketTimeouts(accepted.get());
                    connections.push_back(std::move(accepted));
                }
                else
                    DETAIL::traceLine("+IPC.Port", "Refused a sender of another user on port " + m_strName);
            }
        }
    }
    // The name is free again before the senders see their connections end.
    {
        std::lock_guard<std::mutex> lock(m_mtxState);
        m_fdListen.reset();
        m_bLoopOwnsListener = false;
    }
    connections.clear();
    self.reset(); // may destroy this object; nothing touches it afterwards
}

bool IPCPort::OSImpl::serveRequest(int fd)
{
    DETAIL::tRequestHeader header{};
    if (DETAIL::readAll(fd, &header, sizeof(header)) != DETAIL::eIOResult::eOK)
        return false;
    auto* owner = static_cast<IPCReceivePort*>(m_pOwner.load());
    std::uint8_t* area = owner != nullptr ? owner->getDataArea() : nullptr;
    const std::size_t capacity = owner != nullptr ? owner->getCapacity() : 0;
    if (area == nullptr || header.nLength == 0 || header.nLength >= capacity)
    {
        // Not delivered: the bytes are skipped without being stored, and a waiting sender gets an
        // empty reply.
        if (DETAIL::discard(fd, header.nLength) != DETAIL::eIOResult::eOK)
            return false;
        if (header.nReplyWanted == 0)
            return true;
        DETAIL::tReplyHeader refused{DETAIL::s_nReplyRefused, 0};
        return DETAIL::writeAll(fd, &refused, sizeof(refused), nullptr, 0) == DETAIL::eIOResult::eOK;
    }
    if (DETAIL::readAll(fd, area, header.nLength) != DETAIL::eIOResult::eOK)
        return false;

    const std::uint8_t* reply = nullptr;
    std::size_t replyLength = 0;
    owner->callback(header.nLength, reply, replyLength);
    if (m_pOwner.load() != owner || reply == nullptr)
    {
        // The port went during its own handler: its reply went with it.
        reply = nullptr;
        replyLength = 0;
    }
    if (header.nReplyWanted == 0)
        return true;
    DETAIL::tReplyHeader answer{DETAIL::s_nReplyDelivered, std::uint32_t(replyLength)};
    return DETAIL::writeAll(fd, &answer, sizeof(answer), reply, replyLength) == DETAIL::eIOResult::eOK;
}

} // namespace VX::HWL2
