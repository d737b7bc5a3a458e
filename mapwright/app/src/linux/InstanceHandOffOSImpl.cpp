/*
 * Passes a second start's text to the running process over a Unix socket. The receiving side calls
 * prepare(), then publish(), which starts the reader thread, and receive() when it can take
 * requests. The reader gathers bytes until a sender closes, queues whole texts under m_mtxRequests
 * and writes the wake eventfd; the main loop then runs deliver(), which empties the queue into the
 * receiver. The sending side needs only the static handOver().
 */
#include "InstanceHandOffOSImpl.h"

#include "vx/uia/ApplicationInstanceSingleton.h"

#include <glib-unix.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include <limits.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace VX::DETAIL
{

namespace
{

using tClock = std::chrono::steady_clock;

bool makeHandOffAddress(const std::string& path, sockaddr_un& address)
{
    // The path must be shorter than sun_path, not equal to it, because the copy below includes the
    // ending NUL. An empty path, which socketPath() gives without a private folder, fails here
    // too.
    if (path.empty() || path.size() >= sizeof(address.sun_path))
        return false;
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

void signal(const GP::UniqueFd& fd)
{
    const std::uint64_t one = 1;
    // The write adds one to the eventfd's counter, which makes it readable for poll. Only an
    // interrupted write is repeated.
    while (::write(fd.get(), &one, sizeof(one)) < 0 && errno == EINTR)
    {
    }
}

/// A connection being read.
struct tConnection
{
    GP::UniqueFd m_aFd;
    std::string m_strText;
    tClock::time_point m_tDeadline;
};

/// Reads what `fd` has now into `text`. True when the connection is done with (ended, failed or too long);
/// `complete` then says whether `text` is a whole request.
bool readSome(int fd, std::string& text, bool& complete)
{
    char buffer[512];
    for (;;)
    {
        const ssize_t got = ::read(fd, buffer, sizeof(buffer));
        // The sender's close is the only end mark of a request, so a text without any bytes is a
        // whole, empty request.
        if (got == 0)
        {
            complete = text.find('\0') == std::string::npos;
            return true;
        }
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            complete = false;
            // Having nothing more to read for now is not an end: false keeps the connection, and
            // its text so far, for the next round.
            return errno != EAGAIN && errno != EWOULDBLOCK;
        }
        // Checked before appending, so the text never exceeds the limit: 4000 bytes held and 96
        // read make 4096 and pass, 97 read are refused.
        if (text.size() + std::size_t(got) > InstanceHandOffOSImpl::s_nMaxMessage)
        {
            complete = false;
            return true;
        }
        text.append(buffer, std::size_t(got));
    }
}

} // namespace

InstanceHandOffOSImpl::InstanceHandOffOSImpl()
    : m_aStop(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), m_aWake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

std::optional<std::string> InstanceHandOffOSImpl::readHandOver(int fd)
{
    std::string text;
    bool complete = false;
    // False from readSome() means that the sender has not closed yet. Unlike the reader thread,
    // this makes a single attempt, and `fd` must be non-blocking for it to return then.
    if (!readSome(fd, text, complete) || !complete)
        return std::nullopt;
    return text;
}

std::string InstanceHandOffOSImpl::socketPath()
{
    const std::string folder = UIA::ApplicationInstanceSingleton::getPrivateFolder();
    return folder.empty() ? std::string() : folder + "/mapwright.handoff";
}

std::string InstanceHandOffOSImpl::absolutePath(const std::string& file)
{
    if (file.empty() || file[0] == '/')
        return file;
    char folder[PATH_MAX];
    if (::getcwd(folder, sizeof(folder)) == nullptr)
        return file;
    return std::string(folder) + "/" + file;
}

InstanceHandOffOSImpl::~InstanceHandOffOSImpl()
{
    // The reader uses the sockets and the queue, so it is joined before any member goes. The GLib
    // source holds a bare pointer to this object and must be removed as well.
    if (m_aReader.joinable())
    {
        signal(m_aStop);
        m_aReader.join();
    }
    if (m_nSource != 0)
        g_source_remove(m_nSource);
    if (!m_strPath.empty())
        ::unlink(m_strPath.c_str());
    else if (!m_strPreparedPath.empty())
        ::unlink(m_strPreparedPath.c_str());
}

bool InstanceHandOffOSImpl::prepare()
{
    const std::string path = socketPath();
    if (path.empty() || !m_aStop.valid() || !m_aWake.valid())
        return false;
    const std::string prepared = path + "." + std::to_string(::getpid());
    sockaddr_un address{};
    if (!makeHandOffAddress(prepared, address))
        return false;
    GP::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.valid())
        return false;
    // A name of this process id is a dead process's.
    ::unlink(prepared.c_str());
    // The backlog holds a burst of second starts while the reader is busy (the system caps it).
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        return false;
    // Noted as soon as the name exists on disk, so that the destructor removes it even if listen()
    // fails.
    m_strPreparedPath = prepared;
    if (::listen(fd.get(), SOMAXCONN) != 0)
        return false;
    m_aSocket = std::move(fd);
    return true;
}

bool InstanceHandOffOSImpl::publish()
{
    // A running reader means that the socket is already published; a second call changes nothing.
    if (!m_aSocket.valid() || m_aReader.joinable())
        return false;
    const std::string path = socketPath();
    // Holding the lock, this process owns the name: a socket there is a crashed start's, replaced at once.
    if (path.empty() || ::rename(m_strPreparedPath.c_str(), path.c_str()) != 0)
        return false;
    // From here on the destructor unlinks the hand-over name, since the prepared one went with the
    // rename.
    m_strPath = path;
    m_nSource = g_unix_fd_add(
        m_aWake.get(), G_IO_IN,
        [](gint, GIOCondition, gpointer self) -> gboolean
        {
            static_cast<InstanceHandOffOSImpl*>(self)->deliver();
            return G_SOURCE_CONTINUE;
        },
        this);
    m_aReader = std::thread([this] { readConnections(); });
    return true;
}

void InstanceHandOffOSImpl::receive(tReceiver receiver)
{
    m_fnReceiver = std::move(receiver);
    std::lock_guard<std::mutex> lock(m_mtxRequests);
    // Requests may have come before there was a receiver, and deliver() then used up their wake-up
    // without handing them on. A fresh signal brings it back for them.
    if (!m_queRequests.empty())
        signal(m_aWake);
}

void InstanceHandOffOSImpl::deliver()
{
    std::uint64_t count = 0;
    // Reading sets the counter back to zero; left unread, the eventfd would stay readable and the
    // main loop would call this again and again.
    while (::read(m_aWake.get(), &count, sizeof(count)) < 0 && errno == EINTR)
    {
    }
    if (!m_fnReceiver)
        return;
    std::deque<std::string> requests;
    {
        std::lock_guard<std::mutex> lock(m_mtxRequests);
        // Swapping keeps the lock short: the receiver runs without it, and the reader can go on
        // queueing meanwhile.
        requests.swap(m_queRequests);
    }
    // The receiver may run a loop of its own, which may deliver again: each request is taken out first.
    const tReceiver receiver = m_fnReceiver;
    for (const std::string& file : requests)
        receiver(file);
}

void InstanceHandOffOSImpl::readConnections()
{
    std::vector<tConnection> connections;
    std::vector<pollfd> fds;
    for (;;)
    {
        const bool room = connections.size() < s_nMaxClients;
        fds.clear();
        fds.push_back(pollfd{m_aStop.get(), POLLIN, 0});
        // poll() skips a negative descriptor, so at the client limit new connections do not wake
        // the thread. The entry stays in place to keep the indices: 0 is stop, 1 the listening
        // socket, i + 2 connection i.
        fds.push_back(pollfd{room ? m_aSocket.get() : -1, POLLIN, 0});
        for (const tConnection& connection : connections)
            fds.push_back(pollfd{connection.m_aFd.get(), POLLIN, 0});
        int timeout = -1;
        if (!connections.empty())
        {
            tClock::time_point first = connections.front().m_tDeadline;
            for (const tConnection& connection : connections)
                first = std::min(first, connection.m_tDeadline);
            // Rounded up so that poll() does not return just before the deadline: 0.4 ms left
            // waits 1 ms, where rounding down would give 0 and spin. A deadline already past gives
            // 0.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(first - tClock::now()).count();
            timeout = int(std::max<long long>(0, left));
        }
        // After an interruption the revents are still zero as filled in above, so the round reads
        // nothing and only drops late connections.
        if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR)
            return;
        if (fds[0].revents != 0)
            return;

        std::vector<std::string> complete;
        // Read before taking new ones: the indices of `fds` follow `connections` as they were.
        std::vector<bool> done(connections.size(), false);
        for (std::size_t i = 0; i < connections.size(); ++i)
        {
            if (fds[i + 2].revents == 0)
                continue;
            bool whole = false;
            done[i] = readSome(connections[i].m_aFd.get(), connections[i].m_strText, whole);
            if (done[i] && whole)
                complete.push_back(std::move(connections[i].m_strText));
        }
        const tClock::time_point now = tClock::now();
        std::vector<tConnection> kept;
        // Leaves out finished connections and those past their deadline; closing comes with the
        // old vector's end. A text completed in this round is already in `complete` and is not
        // lost.
        for (std::size_t i = 0; i < connections.size(); ++i)
            if (!done[i] && connections[i].m_tDeadline > now)
                kept.push_back(std::move(connections[i]));
        connections.swap(kept);

        if (fds[1].revents != 0)
            while (connections.size() < s_nMaxClients)
            {
                GP::UniqueFd client(
                    ::accept4(m_aSocket.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
                if (!client.valid())
                    break;
                connections.push_back(tConnection{std::move(client), {}, now + s_tMessageDeadline});
            }

        if (!complete.empty())
        {
            std::lock_guard<std::mutex> lock(m_mtxRequests);
            for (std::string& file : complete)
                m_queRequests.push_back(std::move(file));
            signal(m_aWake);
        }
    }
}

bool InstanceHandOffOSImpl::handOver(const std::string& file, std::chrono::milliseconds patience)
{
    sockaddr_un address{};
    if (file.size() > s_nMaxMessage || !makeHandOffAddress(socketPath(), address))
        return false;
    // A first start that holds the lock but has not named its socket yet, or whose backlog is full, is
    // tried again for a while.
    const tClock::time_point giveUp = tClock::now() + patience;
    GP::UniqueFd fd;
    for (;;)
    {
        // Each attempt gets a new socket, as one whose connect() failed is not portably reusable.
        fd = GP::UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!fd.valid())
            return false;
        if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
            break;
        // ENOENT means that the name is not there yet, ECONNREFUSED that nobody listens behind it.
        // Other errors end the attempt at once; these are retried every 20 ms until the patience
        // is over.
        if ((errno != ENOENT && errno != ECONNREFUSED && errno != EAGAIN) || tClock::now() >= giveUp)
            return false;
        ::usleep(20000);
    }
    std::size_t written = 0;
    while (written < file.size())
    {
        // MSG_NOSIGNAL turns a reader that has gone into an error here instead of a SIGPIPE that
        // would end the process. A send may take only part, hence the offset.
        const ssize_t n = ::send(fd.get(), file.data() + written, file.size() - written, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        written += std::size_t(n);
    }
    // Returning closes `fd`, which tells the reader that the text is complete.
    return true;
}

} // namespace VX::DETAIL
