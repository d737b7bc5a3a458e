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
/// The input buffer of a connection: one read takes a frame's header and a body up to this size (and
/// whatever follows them); a longer body is read into a buffer of its own, given back after its frame.
constexpr std::size_t s_nInputSize = 4096;
/// Refusals of one user are traced at most once in this time.
constexpr auto s_tRefusalTraceInterval = std::chrono::seconds(60);
/// Users remembered for that; beyond it the memory starts afresh.
constexpr std::size_t s_nMaxRefusedUsers = 256;

bool isOutOfDescriptors(int error)
{
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}
} // namespace

ReceiveLoop::ReceiveLoop(std::string name, int listenFd, int wakeFd, IFrameSink& sink, bool bIdleBounded)
    : m_strName(std::move(name)), m_hListen(listenFd), m_hWake(wakeFd), m_aSink(sink),
      m_bIdleBounded(bIdleBounded), m_pMailbox(std::make_shared<ReplyMailbox>(wakeFd))
{
}

ReceiveLoop::~ReceiveLoop()
{
    m_pMailbox->close();
}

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
                deliverPosted();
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
        servePending(stop);
        closeOverdue();
        resumeAcceptingWhenDue();
    }
    // Handlers still holding a deferred reply find the mailbox closed.
    m_pMailbox->close();
    m_mapConnections.clear();
    m_mapAwaiting.clear();
    m_vecPending.clear();
    m_setDeadlines.clear();
    m_mapPerProcess.clear();
}

bool ReceiveLoop::watch(int fd, std::uint32_t events)
{
    epoll_event event{};
    event.events = events;
    event.data.fd = fd;
    return ::epoll_ctl(m_fdEpoll.get(), EPOLL_CTL_MOD, fd, &event) == 0;
}

void ReceiveLoop::deliverPosted()
{
    for (ReplyMailbox::tPosted& posted : m_pMailbox->take())
    {
        const auto awaiting = m_mapAwaiting.find(posted.nConnection);
        if (awaiting == m_mapAwaiting.end())
            continue; // the sender went meanwhile
        const int fd = awaiting->second;
        m_mapAwaiting.erase(awaiting);
        const auto found = m_mapConnections.find(fd);
        if (found == m_mapConnections.end())
            continue;
        tConnection& connection = *found->second;
        connection.bAwaitingReply = false;
        const tReplyHeader answer{posted.nStatus, std::uint32_t(posted.vecBytes.size())};
        connection.out.resize(sizeof(answer) + answer.nLength);
        std::memcpy(connection.out.data(), &answer, sizeof(answer));
        if (answer.nLength != 0)
            std::memcpy(connection.out.data() + sizeof(answer), posted.vecBytes.data(), answer.nLength);
        connection.nOutSent = 0;
        // Reading resumes once the reply is out; `flush` restores the events when it waited for room.
        if (!watch(fd, EPOLLIN | EPOLLRDHUP) || !flush(connection))
            closeConnection(fd);
    }
}

int ReceiveLoop::nextTimeout() const
{
    // Frames already read are served without waiting.
    if (!m_vecPending.empty())
        return 0;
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
        unsigned uid = 0;
        int pid = 0;
        if (!isPeerOurUser(accepted.get(), false, &uid, &pid))
        {
            traceRefusal(uid);
            continue;
        }
        if (!admitProcess(pid))
            continue;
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
        connection->nId = m_nNextId++;
        connection->nPid = pid;
        ++m_mapPerProcess[pid];
        expectNextFrame(*connection);
        m_mapConnections.emplace(fd, std::move(connection));
    }
}

bool ReceiveLoop::admitProcess(int pid)
{
    const auto found = m_mapPerProcess.find(pid);
    if (found == m_mapPerProcess.end() || found->second < IPCPort::getLimits().nMaxConnectionsPerProcess)
        return true;
    if (m_nShareTracedPid != pid)
        traceLine("+IPC.Port", "Process " + std::to_string(pid) +
                                   " holds its share of the connections of port " + m_strName +
                                   ": refusing more of its connections");
    m_nShareTracedPid = pid;
    return false;
}

void ReceiveLoop::expectNextFrame(tConnection& connection)
{
    if (m_bIdleBounded)
        startDeadline(connection);
}

void ReceiveLoop::traceRefusal(unsigned uid)
{
    const tClock::time_point now = tClock::now();
    auto found = m_mapRefusals.find(uid);
    if (found != m_mapRefusals.end() && now - found->second.tTraced < s_tRefusalTraceInterval)
    {
        ++found->second.nSince;
        return;
    }
    if (found == m_mapRefusals.end())
    {
        if (m_mapRefusals.size() >= s_nMaxRefusedUsers)
            m_mapRefusals.clear();
        found = m_mapRefusals.emplace(uid, tRefusals{}).first;
    }
    std::string line = "Refused a sender of another user (" + std::to_string(uid) + ") on port " + m_strName;
    if (found->second.nSince > 0)
        line += "; " + std::to_string(found->second.nSince) + " more refused since the last time";
    traceLine("+IPC.Port", line);
    found->second = tRefusals{now, 0};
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
    if (found->second->bAwaitingReply)
        m_mapAwaiting.erase(found->second->nId);
    const auto process = m_mapPerProcess.find(found->second->nPid);
    if (process != m_mapPerProcess.end() && --process->second == 0)
    {
        m_mapPerProcess.erase(process);
        if (m_nShareTracedPid == found->second->nPid)
            m_nShareTracedPid = 0;
    }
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

bool ReceiveLoop::serve(tConnection& connection, std::uint32_t events, bool bRead)
{
    // Waiting for a deferred reply, the connection is watched only for its end.
    if (connection.bAwaitingReply)
        return (events & (EPOLLERR | EPOLLHUP | EPOLLRDHUP)) == 0;
    if (!connection.out.empty())
    {
        // A reply still going out: nothing more is read from this sender until it has its answer.
        if ((events & (EPOLLERR | EPOLLHUP)) != 0)
            return false;
        return (events & EPOLLOUT) == 0 || flush(connection);
    }
    // Level-triggered: one read and one frame per round at most, so that one busy sender cannot starve
    // the others. A frame already read whole needs no read.
    if (!takeInput(connection))
    {
        if (!bRead)
            return true;
        if (!readSome(connection))
            return false;
        if (!takeInput(connection))
            return true; // nothing more to read for now
    }
    return finishFrame(connection);
}

bool ReceiveLoop::readSome(tConnection& connection)
{
    std::uint8_t* target = nullptr;
    std::size_t wanted = 0;
    const bool bIntoBody =
        connection.nHeaderGot == sizeof(tRequestHeader) && connection.nBody == eBody::eInVector;
    if (bIntoBody)
    {
        // A long body is read where it is delivered from, no further than its end.
        target = connection.body.data() + connection.nBodyGot;
        wanted = connection.header.nLength - connection.nBodyGot;
    }
    else
    {
        // The bytes not taken yet move to the front (a few, or a body that fits the buffer): the read
        // fills the rest. A connection that never sent has no buffer yet.
        if (!connection.pInput)
            connection.pInput.reset(new std::uint8_t[s_nInputSize]);
        std::uint8_t* input = connection.pInput.get();
        const std::size_t kept = connection.nInputEnd - connection.nInputStart;
        if (connection.nInputStart > 0 && kept > 0)
            std::memmove(input, input + connection.nInputStart, kept);
        connection.nInputStart = 0;
        connection.nInputEnd = kept;
        target = input + kept;
        wanted = s_nInputSize - kept;
    }
    const ssize_t got = ::recv(connection.fd.get(), target, wanted, MSG_DONTWAIT);
    if (got == 0)
        return false; // the sender has gone
    if (got < 0)
        return errno == EAGAIN || errno == EINTR;
    startDeadline(connection);
    if (bIntoBody)
        connection.nBodyGot += std::size_t(got);
    else
        connection.nInputEnd += std::size_t(got);
    return true;
}

bool ReceiveLoop::takeInput(tConnection& connection)
{
    const std::uint8_t* input = connection.pInput.get();
    std::size_t available = connection.nInputEnd - connection.nInputStart;
    if (available > 0)
        startDeadline(connection); // a frame has begun
    if (connection.nHeaderGot < sizeof(tRequestHeader))
    {
        const std::size_t taken = std::min(available, sizeof(tRequestHeader) - connection.nHeaderGot);
        if (taken > 0)
            std::memcpy(reinterpret_cast<std::uint8_t*>(&connection.header) + connection.nHeaderGot,
                        input + connection.nInputStart, taken);
        connection.nHeaderGot += taken;
        connection.nInputStart += taken;
        available -= taken;
        if (connection.nHeaderGot < sizeof(tRequestHeader))
            return false;
        const std::size_t length = connection.header.nLength;
        connection.nBodyGot = 0;
        if (length == 0 || length >= m_aSink.getFrameCapacity())
            connection.nBody = eBody::eSkipped;
        else if (length <= s_nInputSize)
            connection.nBody = eBody::eInInput;
        else
        {
            connection.nBody = eBody::eInVector;
            connection.body.resize(length);
        }
    }
    const std::size_t length = connection.header.nLength;
    if (connection.nBody == eBody::eInInput)
        return available >= length; // delivered where it lies
    const std::size_t taken = std::min(available, length - connection.nBodyGot);
    if (connection.nBody == eBody::eInVector && taken > 0)
        std::memcpy(connection.body.data() + connection.nBodyGot, input + connection.nInputStart, taken);
    connection.nBodyGot += taken;
    connection.nInputStart += taken;
    return connection.nBodyGot == length;
}

bool ReceiveLoop::finishFrame(tConnection& connection)
{
    const tRequestHeader header = connection.header;
    IFrameSink::tReply reply;
    if (connection.nBody == eBody::eInInput)
    {
        reply = m_aSink.onFrame(connection.pInput.get() + connection.nInputStart, header.nLength,
                                {m_pMailbox, connection.nId});
        connection.nInputStart += header.nLength;
    }
    else if (connection.nBody == eBody::eInVector)
        reply = m_aSink.onFrame(connection.body.data(), header.nLength, {m_pMailbox, connection.nId});
    if (connection.nInputStart == connection.nInputEnd)
        connection.nInputStart = connection.nInputEnd = 0;
    connection.nHeaderGot = 0;
    connection.nBodyGot = 0;
    if (connection.body.capacity() != 0)
        std::vector<std::uint8_t>().swap(connection.body);
    clearDeadline(connection);
    if (reply.bDeferred && header.nReplyWanted != 0)
    {
        // No time-out here: whoever took the reply answers within its own limit.
        connection.bAwaitingReply = true;
        m_mapAwaiting.emplace(connection.nId, connection.fd.get());
        return watch(connection.fd.get(), EPOLLRDHUP);
    }
    if (header.nReplyWanted == 0)
    {
        expectNextFrame(connection);
        resumeReading(connection);
        return true;
    }
    const tReplyHeader answer{reply.nStatus, std::uint32_t(reply.pData != nullptr ? reply.nLength : 0)};
    connection.out.resize(sizeof(answer) + answer.nLength);
    std::memcpy(connection.out.data(), &answer, sizeof(answer));
    if (answer.nLength != 0)
        std::memcpy(connection.out.data() + sizeof(answer), reply.pData, answer.nLength);
    connection.nOutSent = 0;
    return flush(connection);
}

void ReceiveLoop::resumeReading(tConnection& connection)
{
    if (connection.nInputStart == connection.nInputEnd || connection.bPending)
        return;
    connection.bPending = true;
    m_vecPending.push_back(connection.fd.get());
}

void ReceiveLoop::servePending(const std::atomic<bool>& stop)
{
    std::vector<int> pending;
    pending.swap(m_vecPending);
    for (int fd : pending)
    {
        if (stop.load())
            return;
        // A connection closed meanwhile, or one newer under its descriptor, is not pending.
        const auto found = m_mapConnections.find(fd);
        if (found == m_mapConnections.end() || !found->second->bPending)
            continue;
        found->second->bPending = false;
        if (!serve(*found->second, 0, false))
            closeConnection(fd);
    }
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
    expectNextFrame(connection);
    resumeReading(connection);
    if (!bWaitedForRoom)
        return true;
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP;
    event.data.fd = connection.fd.get();
    return ::epoll_ctl(m_fdEpoll.get(), EPOLL_CTL_MOD, connection.fd.get(), &event) == 0;
}

} // namespace VX::HWL2::DETAIL
