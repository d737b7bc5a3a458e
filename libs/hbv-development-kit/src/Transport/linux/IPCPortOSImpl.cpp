#include "Transport/linux/IPCPortOSImpl.h"

#include "Transport/Trace.h"
#include "Transport/linux/EndedThreads.h"
#include "Transport/linux/PeerWatch.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstring>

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

/// The frame a receive callback on this thread handles, and whether its reply was deferred.
struct tCurrentFrame
{
    const DETAIL::IFrameSink::tOrigin* pOrigin = nullptr;
    bool bDeferred = false;
};
thread_local tCurrentFrame* s_pCurrentFrame = nullptr;

constexpr int s_nReceiveThreadPriority = 43;
constexpr auto s_tStartTimeout = std::chrono::milliseconds(5000);
/// Reply bytes read together with the reply's header; a longer reply's rest goes straight to the caller.
constexpr std::size_t s_nEarlyReplySize = 256;

std::atomic<long long> s_nReplyTimeoutMs{2000};
std::atomic<long long> s_nFrameTimeoutMs{2000};
std::atomic<std::size_t> s_nMaxConnections{256};
std::atomic<std::size_t> s_nMaxConnectionsPerProcess{64};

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
    // Ask for the priority in the current policy. Normal threads have no priority to raise (Linux refuses
    // any but 0), so they are not asked: the refused call sat between the main port's start and its
    // first answer.
    int policy = 0;
    sched_param parameters{};
    if (::pthread_getschedparam(::pthread_self(), &policy, &parameters) == 0 &&
        (policy == SCHED_FIFO || policy == SCHED_RR))
    {
        parameters.sched_priority = s_nReceiveThreadPriority;
        ::pthread_setschedparam(::pthread_self(), policy, &parameters);
    }
}

/// Hands a receive thread that cannot join itself over, or joins it.
void endThread(std::thread& thread)
{
    if (!thread.joinable())
        return;
    if (thread.get_id() == std::this_thread::get_id())
        DETAIL::EndedThreads::get().add(std::move(thread));
    else
        thread.join();
}
} // namespace

std::unique_ptr<IPCDeferredReply> IPCReceivePort::deferReply()
{
    tCurrentFrame* frame = s_pCurrentFrame;
    if (frame == nullptr || frame->pOrigin == nullptr || frame->bDeferred)
        return nullptr;
    frame->bDeferred = true;
    std::weak_ptr<DETAIL::ReplyMailbox> mailbox = frame->pOrigin->pMailbox;
    const std::uint64_t connection = frame->pOrigin->nConnection;
    return std::make_unique<IPCDeferredReply>(
        [mailbox, connection](bool delivered, const std::uint8_t* data, std::size_t length)
        {
            if (auto held = mailbox.lock())
                held->post(connection, delivered ? DETAIL::s_nReplyDelivered : DETAIL::s_nReplyRefused, data,
                           length);
        });
}

bool IPCReceivePort::isNameHeldByAnotherUser() const
{
    return m_pImpl->isNameHeldByAnotherUser();
}

IPCReceivePort::eCreateFailure IPCReceivePort::getCreateFailure() const
{
    return m_pImpl->getCreateFailure();
}

std::string IPCReceivePort::describeCreateFailure() const
{
    return m_pImpl->describeCreateFailure();
}

bool IPCPort::isReceiveThread()
{
    return s_bInIPCReceiveThread;
}

std::string IPCPort::describeLocation()
{
    DETAIL::tPortAddress address;
    // Any valid name shows the place; the main port's is the one a person looks for.
    if (!DETAIL::makePortAddress("VXHWMainHandler", address))
        return "(no port location)";
    if (!address.strFolder.empty())
        return address.strFolder;
    const std::string abstract(address.address.sun_path + 1,
                               address.nLength - offsetof(sockaddr_un, sun_path) - 1);
    return "abstract sockets " + abstract.substr(0, abstract.size() - std::strlen("VXHWMainHandler")) + "*";
}

void IPCPort::setPeerUidHookForTesting(tPeerUidHook hook)
{
    DETAIL::setPeerUidHook(hook);
}

IPCPort::tLimits IPCPort::getLimits()
{
    tLimits limits;
    limits.tReplyTimeout = std::chrono::milliseconds(s_nReplyTimeoutMs.load());
    limits.tFrameTimeout = std::chrono::milliseconds(s_nFrameTimeoutMs.load());
    limits.nMaxConnections = s_nMaxConnections.load();
    limits.nMaxConnectionsPerProcess = s_nMaxConnectionsPerProcess.load();
    return limits;
}

void IPCPort::setLimitsForTesting(const tLimits& limits)
{
    s_nReplyTimeoutMs.store(limits.tReplyTimeout.count());
    s_nFrameTimeoutMs.store(limits.tFrameTimeout.count());
    s_nMaxConnections.store(limits.nMaxConnections);
    s_nMaxConnectionsPerProcess.store(limits.nMaxConnectionsPerProcess);
}

IPCPort::OSImpl::~OSImpl()
{
    m_bStop.store(true);
    wake();
    {
        std::lock_guard<std::mutex> lock(m_mtxSend);
        resetSendSocket();
    }
    // The last reference may be dropped by the receive thread itself as it ends.
    std::lock_guard<std::mutex> lock(m_mtxThread);
    endThread(m_thread);
}

// ---- send ports ------------------------------------------------------------------------------------

bool IPCPort::OSImpl::connectSocket(int& error)
{
    error = 0;
    DETAIL::tPortAddress address;
    if (!DETAIL::makePortAddress(m_strName, address))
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
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address.address), address.nLength) != 0)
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
    m_bBlockingReads = DETAIL::setBlockingReadWait(fd.get());
    m_fdSend = std::move(fd);
    auto* owner = static_cast<IPCSendPort*>(m_pOwner.load());
    if (owner != nullptr && owner->getWatchPeer())
    {
        std::weak_ptr<OSImpl> weak = weak_from_this();
        m_nWatchId = 0;
        const std::uint64_t id = DETAIL::PeerWatch::get().add(m_fdSend.get(),
                                                              [weak]
                                                              {
                                                                  if (auto self = weak.lock())
                                                                      self->onPeerGone(0);
                                                              });
        m_nWatchId = id;
    }
    return true;
}

void IPCPort::OSImpl::resetSendSocket()
{
    if (m_fdSend.valid())
        DETAIL::PeerWatch::get().remove(m_fdSend.get(), m_nWatchId);
    m_nWatchId = 0;
    m_fdSend.reset();
}

void IPCPort::OSImpl::onPeerGone(std::uint64_t)
{
    // The send socket is left to the next send or the close, which hold the send lock.
    if (auto* owner = static_cast<IPCSendPort*>(m_pOwner.load()))
        owner->onPeerGone();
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
    resetSendSocket();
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
    // One deadline for the whole exchange, however the peer spreads its bytes out.
    const auto deadline = DETAIL::tClock::now() + IPCPort::getLimits().tReplyTimeout;

    DETAIL::tRequestHeader header{std::uint32_t(length), messageId,
                                  bWantReply ? std::uint32_t(std::min<std::size_t>(replySize, UINT32_MAX))
                                             : 0u};
    switch (DETAIL::writeAll(fd, &header, sizeof(header), data, length, deadline))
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

    // The reply comes with one read; its first bytes land in a buffer of ours, so the caller's area stays
    // as it was until the reply is checked.
    DETAIL::tReplyHeader replyHeader{};
    std::uint8_t early[s_nEarlyReplySize];
    std::size_t nEarly = 0;
    switch (DETAIL::readReplyStart(fd, replyHeader, early, std::min(replySize, sizeof(early)), nEarly,
                                   m_bBlockingReads, deadline))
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
    // Bytes beyond the reply belong to no request: the stream is out of step and is not used again.
    const bool bBeyondReply = nEarly > replyHeader.nLength;
    nEarly = std::min<std::size_t>(nEarly, replyHeader.nLength);
    if (replyHeader.nStatus != DETAIL::s_nReplyDelivered || replyHeader.nLength > replySize ||
        replyHeader.nLength == 0)
    {
        // The reply's bytes are skipped, never stored: the caller's reply area stays as it was.
        if (bBeyondReply ||
            DETAIL::discard(fd, replyHeader.nLength - nEarly, deadline) != DETAIL::eIOResult::eOK)
            resetSendSocket();
        if (replyHeader.nStatus != DETAIL::s_nReplyDelivered)
            DETAIL::traceLine("IPC.Port", "expected reply from port " + m_strName);
        else
            DETAIL::traceLine("IPC.Port", "invalid reply from port " + m_strName);
        return false;
    }
    std::memcpy(reply, early, nEarly);
    if (bBeyondReply)
    {
        resetSendSocket();
        return true;
    }
    switch (DETAIL::readAll(fd, reply + nEarly, replyHeader.nLength - nEarly, deadline))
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

void IPCPort::OSImpl::setReceiver(std::size_t capacity, IPCReceivePort::tCallback callback)
{
    m_nCapacity = capacity;
    std::lock_guard<std::mutex> lock(m_mtxReceiver);
    m_pReceiver = std::make_shared<const IPCReceivePort::tCallback>(std::move(callback));
}

void IPCPort::OSImpl::clearReceiver()
{
    std::shared_ptr<const IPCReceivePort::tCallback> released;
    {
        std::lock_guard<std::mutex> lock(m_mtxReceiver);
        released.swap(m_pReceiver);
    }
}

IPCReceivePort::eCreateFailure IPCPort::OSImpl::getCreateFailure() const
{
    std::lock_guard<std::mutex> lock(m_mtxState);
    return m_aCreateFailure.nKind;
}

std::string IPCPort::OSImpl::describeCreateFailure() const
{
    std::lock_guard<std::mutex> lock(m_mtxState);
    return m_aCreateFailure.strText;
}

std::shared_ptr<const IPCReceivePort::tCallback> IPCPort::OSImpl::getReceiver() const
{
    std::lock_guard<std::mutex> lock(m_mtxReceiver);
    return m_pReceiver;
}

bool IPCPort::OSImpl::create()
{
    if (!getReceiver())
        return false;
    std::lock_guard<std::mutex> lock(m_mtxState);
    if (m_aListen.fd.valid() || m_bLoopOwnsListener)
        return false;
    DETAIL::tPortAddress address;
    DETAIL::tBoundSocket bound;
    m_aCreateFailure = DETAIL::tBindFailure();
    if (!DETAIL::makePortAddress(m_strName, address))
    {
        m_aCreateFailure.nKind = IPCReceivePort::eCreateFailureSystem;
        m_aCreateFailure.strText = "the port name " + m_strName + " cannot name a socket";
    }
    if (m_aCreateFailure.nKind != IPCReceivePort::eCreateFailureNone ||
        !DETAIL::bindPortSocket(address, bound, &m_aCreateFailure))
    {
        DETAIL::traceLine("IPC.Port", "Could not create port " + m_strName);
        return false;
    }
    if (!m_fdWake.valid())
        m_fdWake.reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!m_fdWake.valid())
    {
        m_aCreateFailure.nKind = IPCReceivePort::eCreateFailureSystem;
        m_aCreateFailure.strText = std::string("no wake-up event: ") + std::strerror(errno);
        DETAIL::unbindPortSocket(address, bound);
        DETAIL::traceLine("IPC.Port", "Could not create port " + m_strName);
        return false;
    }
    m_aAddress = address;
    m_aListen = std::move(bound);
    return true;
}

bool IPCPort::OSImpl::isCreated() const
{
    std::lock_guard<std::mutex> lock(m_mtxState);
    return m_aListen.fd.valid();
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
        if (!m_aListen.fd.valid())
        {
            m_nRunning.store(0);
            return;
        }
        m_bLoopOwnsListener = true;
    }
    m_bStop.store(false);
    // Threads of ports that went inside their own handlers are joined here, off their own threads.
    DETAIL::EndedThreads::get().collect();

    struct tStart
    {
        std::mutex mtx;
        std::condition_variable cv;
        bool bStarted = false;
    };
    auto start = std::make_shared<tStart>();
    {
        std::lock_guard<std::mutex> lock(m_mtxThread);
        // A loop stopped from a receive thread was not joined; it has ended or is about to.
        endThread(m_thread);
        m_thread = std::thread(
            [this, start](std::shared_ptr<OSImpl> self)
            {
                nameThisThread(m_strName);
                s_bInIPCReceiveThread = true;
                auto loop = std::make_unique<DETAIL::ReceiveLoop>(
                    m_strName, m_aListen.fd.get(), m_fdWake.get(), static_cast<DETAIL::IFrameSink&>(*this),
                    m_bIdleBounded.load());
                loop->setUp();
                {
                    std::lock_guard<std::mutex> lock(start->mtx);
                    start->bStarted = true;
                }
                start->cv.notify_all();
                runLoop(std::move(loop), std::move(self));
            },
            shared_from_this());
    }
    std::unique_lock<std::mutex> lock(start->mtx);
    if (!start->cv.wait_for(lock, s_tStartTimeout, [&] { return start->bStarted; }))
        DETAIL::traceLine("IPC.Port", "Could not start receive thread for port " + m_strName);
}

void IPCPort::OSImpl::stopReceiveLoop()
{
    if (m_nRunning.exchange(0) == 1)
    {
        m_bStop.store(true);
        wake();
    }
    // On a receive thread (a handler stopping its own or another port) the loop is not joined: it ends
    // by itself once the handler returns, and holds its own reference to this object until then. Any
    // other thread waits for it, also for a loop that was stopped from inside before.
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
        resetSendSocket();
        m_bOpen = false;
    }
    if (m_nRunning.load() == 1)
        return;
    std::lock_guard<std::mutex> lock(m_mtxState);
    if (!m_bLoopOwnsListener)
        releaseListener();
}

void IPCPort::OSImpl::releaseListener()
{
    if (!m_aListen.fd.valid())
        return;
    DETAIL::unbindPortSocket(m_aAddress, m_aListen);
    m_aListen = DETAIL::tBoundSocket{};
}

void IPCPort::OSImpl::runLoop(std::unique_ptr<DETAIL::ReceiveLoop> loop, std::shared_ptr<OSImpl> self)
{
    {
        loop->run(m_bStop);
        loop.reset();
        // The name is free again before the senders see their connections end.
        std::lock_guard<std::mutex> lock(m_mtxState);
        releaseListener();
        m_bLoopOwnsListener = false;
    }
    self.reset(); // may destroy this object; nothing touches it afterwards
}

std::size_t IPCPort::OSImpl::getFrameCapacity() const
{
    return m_nCapacity;
}

DETAIL::IFrameSink::tReply IPCPort::OSImpl::onFrame(const std::uint8_t* data, std::size_t length,
                                                    const tOrigin& origin)
{
    tReply result;
    // Held for the call: the port may go inside its own callback.
    const std::shared_ptr<const IPCReceivePort::tCallback> receiver = getReceiver();
    if (!receiver || length == 0 || length >= m_nCapacity)
        return result;
    const std::uint8_t* reply = nullptr;
    std::size_t replyLength = 0;
    tCurrentFrame frame{&origin, false};
    s_pCurrentFrame = &frame;
    if (*receiver)
        (*receiver)(data, length, reply, replyLength);
    s_pCurrentFrame = nullptr;
    if (frame.bDeferred)
    {
        result.bDeferred = true;
        return result;
    }
    result.nStatus = DETAIL::s_nReplyDelivered;
    // The port went during its own callback: its reply went with it.
    if (getReceiver() == receiver && reply != nullptr)
    {
        result.pData = reply;
        result.nLength = replyLength;
    }
    return result;
}

} // namespace VX::HWL2
