#include "Transport/linux/ReceiveLoop.h"

#include "Transport/Trace.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace VX::HWL2::DETAIL
{

namespace
{
constexpr int s_nEventsPerWait = 64;
/// Connections taken from the backlog per readiness of the listener, so that a flood of connects
/// cannot starve the connections already served.
constexpr int s_nAcceptsPerEvent = 32;
/// Pause of accepting after the process ran out of descriptors.
constexpr auto s_tAcceptPause = std::chrono::milliseconds(100);
/// A frame buffer larger than this is given back after its frame.
constexpr std::size_t s_nKeptBufferSize = 4096;

bool isOutOfDescriptors(int error)
{
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}
} // namespace

ReceiveLoop::ReceiveLoop(std::string name, int listenFd, int wakeFd, IFrameSink& sink)
    : m_strName(std::move(name)), m_hListen(listenFd), m_hWake(wakeFd), m_aSink(sink)
{
}

ReceiveLoop::~ReceiveLoop() = default;

bool ReceiveLoop::setUp()
{
    m_fdEpoll.reset(::epoll_create1(EPOLL_CLOEXEC));
    if (!m_fdEpoll.valid())
        return false;
    for (int fd : {m_hWake, m_hListen})
    {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = fd;
        if (::epoll_ctl(m_fdEpoll.get(), EPOLL_CTL_ADD, fd, &event) != 0)
            return false;
    }
    return true;
}

void ReceiveLoop::run(const std::atomic<bool>& stop)
{
    if (!m_fdEpoll.valid() && !setUp())
    {
        traceLine("+IPC.Port", "Receive loop of port " + m_strName + " failed: " + std::strerror(errno));
        return;
    }
    epoll_event events[s_nEventsPerWait];
    while (!stop.load())
    {
        const int count = ::epoll_wait(m_fdEpoll.get(), events, s_nEventsPerWait, nextTimeout());
        if (count < 0)
        {
            if (errno == EINTR)
                continue;
            traceLine("+IPC.Port", "Receive loop of port " + m_strName + " failed: " + std::strerror(errno));
            break;
        }
        for (int i = 0; i < count && !stop.load(); ++i)
        {
            const int fd = events[i].data.fd;
            if (fd == m_hWake)
            {
                std::uint64_t value = 0;
                [[maybe_unused]] ssize_t got = ::read(m_hWake, &value, sizeof(value));
            }
            else if (fd == m_hListen)
                acceptConnections();
            else
            {
                // A connection closed earlier in this batch may have left a stale event behind.
                const auto found = m_mapConnections.find(fd);
                if (found != m_mapConnections.end() && !serve(*found->second, events[i].events))
                    closeConnection(fd);
            }
        }
        closeOverdue();
        resumeAcceptingWhenDue();
    }
    m_mapConnections.clear();
    m_setDeadlines.clear();
}

int ReceiveLoop::nextTimeout() const
{
    tClock::time_point next = tClock::time_point::max();
    if (!m_setDeadlines.empty())
        next = m_setDeadlines.begin()->first;
    if (m_bAcceptPaused)
        next = std::min(next, m_tResumeAccept);
    return next == tClock::time_point::max() ? -1 : millisecondsUntil(next);
}

void ReceiveLoop::acceptConnections()
{
    const std::size_t cap = IPCPort::getLimits().nMaxConnections;
    for (int i = 0; i < s_nAcceptsPerEvent; ++i)
    {
        UniqueFd accepted(::accept4(m_hListen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!accepted.valid())
        {
            if (isOutOfDescriptors(errno))
                pauseAccepting();
            return; // EAGAIN: the backlog is empty; other errors concern that one connection
        }
        m_bOutOfDescriptorsTraced = false;
        if (!isPeerOurUser(accepted.get(), false))
        {
            traceLine("+IPC.Port", "Refused a sender of another user on port " + m_strName);
            continue;
        }
        if (m_mapConnections.size() >= cap)
        {
            if (!m_bCapTraced)
                traceLine("+IPC.Port", "Port " + m_strName + " holds its most connections: refusing more");
            m_bCapTraced = true;
            continue;
        }
        m_bCapTraced = false;
        epoll_event event{};
        event.events = EPOLLIN | EPOLLRDHUP;
        event.data.fd = accepted.get();
        if (::epoll_ctl(m_fdEpoll.get(), EPOLL_CTL_ADD, accepted.get(), &event) != 0)
        {
            if (isOutOfDescriptors(errno))
                pauseAccepting();
            continue;
        }
        auto connection = std::make_unique<tConnection>();
        const int fd = accepted.get();
        connection->fd = std::move(accepted);
        m_mapConnections.emplace(fd, std::move(connection));
    }
}

void ReceiveLoop::pauseAccepting()
{
    if (!m_bOutOfDescriptorsTraced)
        traceLine("+IPC.Port", "Port " + m_strName + " cannot accept: " + std::strerror(errno) +
                                   "; pausing new connections");
    m_bOutOfDescriptorsTraced = true;
    // The listener stays readable while the backlog holds connections: it leaves the set for a while.
    epoll_event event{};
    event.data.fd = m_hListen;
    ::epoll_ctl(m_fdEpoll.get(), EPOLL_CTL_MOD, m_hListen, &event);
    m_bAcceptPaused = true;
    m_tResumeAccept = tClock::now() + s_tAcceptPause;
}

void ReceiveLoop::resumeAcceptingWhenDue()
{
    if (!m_bAcceptPaused || tClock::now() < m_tResumeAccept)
        return;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = m_hListen;
    ::epoll_ctl(m_fdEpoll.get(), EPOLL_CTL_MOD, m_hListen, &event);
    m_bAcceptPaused = false;
}

void ReceiveLoop::startDeadline(tConnection& connection)
{
    if (connection.bTimed)
        return;
    connection.tDeadline = tClock::now() + IPCPort::getLimits().tFrameTimeout;
    connection.bTimed = true;
    m_setDeadlines.emplace(connection.tDeadline, connection.fd.get());
}

void ReceiveLoop::clearDeadline(tConnection& connection)
{
    if (!connection.bTimed)
        return;
    m_setDeadlines.erase({connection.tDeadline, connection.fd.get()});
    connection.bTimed = false;
}

void ReceiveLoop::closeConnection(int fd)
{
    const auto found = m_mapConnections.find(fd);
    if (found == m_mapConnections.end())
        return;
    clearDeadline(*found->second);
    // Closing the descriptor also takes it out of the epoll set.
    m_mapConnections.erase(found);
}

void ReceiveLoop::closeOverdue()
{
    const auto now = tClock::now();
    while (!m_setDeadlines.empty() && m_setDeadlines.begin()->first <= now)
    {
        const int fd = m_setDeadlines.begin()->second;
        traceLine("IPC.Port", "A sender on port " + m_strName + " did not finish its frame in time");
        closeConnection(fd);
    }
}

bool ReceiveLoop::serve(tConnection& connection, std::uint32_t events)
{
    if (!connection.out.empty())
    {
        // A reply still going out: nothing more is read from this sender until it has its answer.
        if ((events & (EPOLLERR | EPOLLHUP)) != 0)
            return false;
        return (events & EPOLLOUT) == 0 || flush(connection);
    }
    // Level-triggered: one frame per event at most, so that one busy sender cannot starve the others.
    bool bFrameDone = false;
    while (!bFrameDone)
    {
        if (!readSome(connection, bFrameDone))
            return false;
        if (!bFrameDone)
            return true; // nothing more to read for now
    }
    return finishFrame(connection);
}

bool ReceiveLoop::readSome(tConnection& connection, bool& bFrameDone)
{
    std::uint8_t scratch[4096];
    std::uint8_t* target = nullptr;
    std::size_t wanted = 0;
    const bool bInHeader = connection.nHeaderGot < sizeof(tRequestHeader);
    if (bInHeader)
    {
        target = reinterpret_cast<std::uint8_t*>(&connection.header) + connection.nHeaderGot;
        wanted = sizeof(tRequestHeader) - connection.nHeaderGot;
    }
    else
    {
        wanted = connection.header.nLength - connection.nBodyGot;
        target = connection.bStore ? connection.body.data() + connection.nBodyGot : scratch;
        if (!connection.bStore)
            wanted = std::min(wanted, sizeof(scratch));
    }
    ssize_t got = 0;
    if (wanted > 0)
    {
        got = ::recv(connection.fd.get(), target, wanted, MSG_DONTWAIT);
        if (got == 0)
            return false; // the sender has gone
        if (got < 0)
            return errno == EAGAIN || errno == EINTR;
    }
    startDeadline(connection);
    if (bInHeader)
    {
        connection.nHeaderGot += std::size_t(got);
        if (connection.nHeaderGot < sizeof(tRequestHeader))
            return true;
        const std::size_t length = connection.header.nLength;
        connection.bStore = length > 0 && length < m_aSink.getFrameCapacity();
        connection.nBodyGot = 0;
        if (connection.bStore)
            connection.body.resize(length);
    }
    else
        connection.nBodyGot += std::size_t(got);
    bFrameDone = connection.nBodyGot == connection.header.nLength;
    return true;
}

bool ReceiveLoop::finishFrame(tConnection& connection)
{
    const tRequestHeader header = connection.header;
    IFrameSink::tReply reply;
    if (connection.bStore)
        reply = m_aSink.onFrame(connection.body.data(), header.nLength);
    connection.nHeaderGot = 0;
    connection.nBodyGot = 0;
    if (connection.body.capacity() > s_nKeptBufferSize)
        std::vector<std::uint8_t>().swap(connection.body);
    clearDeadline(connection);
    if (header.nReplyWanted == 0)
        return true;
    const tReplyHeader answer{reply.nStatus, std::uint32_t(reply.pData != nullptr ? reply.nLength : 0)};
    connection.out.resize(sizeof(answer) + answer.nLength);
    std::memcpy(connection.out.data(), &answer, sizeof(answer));
    if (answer.nLength != 0)
        std::memcpy(connection.out.data() + sizeof(answer), reply.pData, answer.nLength);
    connection.nOutSent = 0;
    return flush(connection);
}

bool ReceiveLoop::flush(tConnection& connection)
{
    while (connection.nOutSent < connection.out.size())
    {
        const ssize_t sent = ::send(connection.fd.get(), connection.out.data() + connection.nOutSent,
                                    connection.out.size() - connection.nOutSent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0)
        {
            connection.nOutSent += std::size_t(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && errno == EAGAIN)
        {
            // The sender reads its reply slowly: wait for room, within the frame time-out.
            startDeadline(connection);
            epoll_event event{};
            event.events = EPOLLOUT | EPOLLRDHUP;
            event.data.fd = connection.fd.get();
            return ::epoll_ctl(m_fdEpoll.get(), EPOLL_CTL_MOD, connection.fd.get(), &event) == 0;
        }
        return false;
    }
    const bool bWaitedForRoom = connection.bTimed;
    connection.out.clear();
    connection.nOutSent = 0;
    clearDeadline(connection);
    if (!bWaitedForRoom)
        return true;
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP;
    event.data.fd = connection.fd.get();
    return ::epoll_ctl(m_fdEpoll.get(), EPOLL_CTL_MOD, connection.fd.get(), &event) == 0;
}

} // namespace VX::HWL2::DETAIL
