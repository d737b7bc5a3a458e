// Round trip and one-way throughput of the message ports between two processes, each timed in
// alternation with a raw socketpair between two processes doing the same exchange, so the ratio of the
// two is the cost of the port layer. The goal of the round trip is at most 1.5 times the socketpair.
//
// The peers are forked children: one receive port answering through the ports' public interface, one
// reading the socketpair. Each tells it is ready through a pipe and ends when that pipe closes.
#include "PairedBench.h"

#include "vx/hwl2/IPCPort.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace VX::HWL2;
using VX::BENCH::runPaired;

namespace
{

constexpr std::size_t s_nRequestSize = 64;
constexpr std::size_t s_nReplySize = 4;
constexpr std::size_t s_nBulkSize = 32 * 1024;
constexpr int s_nBulkBatch = 64;
constexpr double s_fGoalRatio = 1.5;

bool readFully(int fd, void* data, std::size_t length)
{
    auto* cursor = static_cast<char*>(data);
    while (length > 0)
    {
        const ssize_t got = ::read(fd, cursor, length);
        if (got <= 0)
            return false;
        cursor += got;
        length -= std::size_t(got);
    }
    return true;
}

bool writeFully(int fd, const void* data, std::size_t length)
{
    const auto* cursor = static_cast<const char*>(data);
    while (length > 0)
    {
        const ssize_t put = ::write(fd, cursor, length);
        if (put <= 0)
            return false;
        cursor += put;
        length -= std::size_t(put);
    }
    return true;
}

/// A forked child running `body` with the write end of a readiness pipe; it is told to end by the close
/// of a second pipe, whose read end it gets as well. The parent waits for the child to be ready.
class PeerProcess
{
public:
    template <class tBody>
    explicit PeerProcess(tBody&& body)
    {
        int ready[2] = {-1, -1};
        int stop[2] = {-1, -1};
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(stop, O_CLOEXEC) != 0)
            return;
        m_nPid = ::fork();
        if (m_nPid == 0)
        {
            ::close(ready[0]);
            ::close(stop[1]);
            body(ready[1], stop[0]);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(stop[0]);
        m_nStop = stop[1];
        char byte = 0;
        m_bReady = m_nPid > 0 && readFully(ready[0], &byte, 1) && byte == 1;
        ::close(ready[0]);
    }
    ~PeerProcess()
    {
        if (m_nStop >= 0)
            ::close(m_nStop);
        if (m_nPid > 0)
        {
            int status = 0;
            ::waitpid(m_nPid, &status, 0);
        }
    }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    bool isReady() const { return m_bReady; }

    /// In the child: reports readiness, then blocks until the parent closes the stop pipe.
    static void readyThenWait(int readyFd, int stopFd)
    {
        const char byte = 1;
        writeFully(readyFd, &byte, 1);
        ::close(readyFd);
        char ignored = 0;
        while (::read(stopFd, &ignored, 1) > 0)
        {
        }
    }

private:
    pid_t m_nPid = -1;
    int m_nStop = -1;
    bool m_bReady = false;
};

/// A receive port that copies every record into its own buffer, as the message ports do, and answers it
/// with `s_nReplySize` bytes.
class AnsweringPort
{
public:
    AnsweringPort(std::string name, std::size_t capacity)
        : m_pState(std::make_shared<tState>(capacity)),
          m_aPort(std::move(name), capacity,
                  [state = m_pState](const std::uint8_t* data, std::size_t length, const std::uint8_t*& reply,
                                     std::size_t& replyLength)
                  {
                      std::memcpy(state->vecData.data(), data, length);
                      reply = state->aReply;
                      replyLength = s_nReplySize;
                      return true;
                  })
    {
    }

    bool create() { return m_aPort.create(); }
    void startReceiveLoop() { m_aPort.startReceiveLoop(); }

private:
    struct tState
    {
        explicit tState(std::size_t capacity) : vecData(capacity) {}
        std::vector<std::uint8_t> vecData;
        std::uint8_t aReply[s_nReplySize] = {1, 0, 0, 0};
    };

    std::shared_ptr<tState> m_pState;
    IPCReceivePort m_aPort;
};

std::string portName(const char* stem)
{
    ::setenv("VXHW_PORT_PREFIX", ("vxbench" + std::to_string(::getpid())).c_str(), 1);
    return stem;
}

/// The port peer: a receive port in a child process.
PeerProcess startPortPeer(const std::string& name, std::size_t capacity)
{
    return PeerProcess(
        [&](int readyFd, int stopFd)
        {
            AnsweringPort port(name, capacity);
            if (!port.create())
                ::_exit(1);
            port.startReceiveLoop();
            PeerProcess::readyThenWait(readyFd, stopFd);
        });
}

/// The raw peer: reads requests of `requestSize` bytes from its end `fd` of a socketpair and answers
/// `s_nReplySize` bytes to every `replyEvery`-th; `otherFd` is the parent's end, closed in the child.
PeerProcess startRawPeer(int fd, int otherFd, std::size_t requestSize, int replyEvery)
{
    return PeerProcess(
        [&](int readyFd, int stopFd)
        {
            ::close(otherFd);
            const char byte = 1;
            writeFully(readyFd, &byte, 1);
            ::close(readyFd);
            ::close(stopFd);
            std::vector<char> buffer(requestSize);
            const char reply[s_nReplySize] = {1, 0, 0, 0};
            for (int n = 1; readFully(fd, buffer.data(), buffer.size()); ++n)
                if (n % replyEvery == 0 && !writeFully(fd, reply, sizeof reply))
                    break;
        });
}

/// Both ends of a socketpair: the parent's end and the end handed to the raw peer.
struct SocketPair
{
    SocketPair() { ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, m_aFds); }
    ~SocketPair()
    {
        for (int fd : m_aFds)
            if (fd >= 0)
                ::close(fd);
    }
    /// The parent's copy of the peer's end goes, so the peer sees the end of the stream when the parent's
    /// end closes.
    void dropPeerEnd()
    {
        ::close(m_aFds[1]);
        m_aFds[1] = -1;
    }
    int m_aFds[2] = {-1, -1};
};

/// Ends the raw peer's stream on every way out of a benchmark, before the peer is waited for (forked
/// peers hold copies of each other's descriptors, so a close alone would not reach it).
struct StreamEnd
{
    explicit StreamEnd(int fd) : m_nFd(fd) {}
    ~StreamEnd() { ::shutdown(m_nFd, SHUT_RDWR); }
    StreamEnd(const StreamEnd&) = delete;
    StreamEnd& operator=(const StreamEnd&) = delete;
    int m_nFd;
};

/// A port peer and a raw peer, each in a child process, and the sending port opened to the first.
/// Members go in reverse order: the raw stream ends before its peer is waited for.
struct Peers
{
    Peers(const char* stem, std::size_t capacity, std::size_t requestSize, int replyEvery)
        : name(portName(stem)), portPeer(startPortPeer(name, capacity)),
          rawPeer(startRawPeer(pair.m_aFds[1], pair.m_aFds[0], requestSize, replyEvery)),
          rawEnd(pair.m_aFds[0]), sender(name)
    {
        pair.dropPeerEnd();
        ready = portPeer.isReady() && rawPeer.isReady() && sender.open();
    }
    int rawFd() const { return pair.m_aFds[0]; }

    std::string name;
    PeerProcess portPeer;
    SocketPair pair;
    PeerProcess rawPeer;
    StreamEnd rawEnd;
    IPCSendPort sender;
    bool ready = false;
};

void BM_RoundTripBetweenProcesses(benchmark::State& state)
{
    Peers peers("bench.rt", 4096, s_nRequestSize, 1);
    IPCSendPort& sender = peers.sender;
    const int rawFd = peers.rawFd();
    if (!peers.ready)
    {
        state.SkipWithError("peer setup failed");
        return;
    }
    // 64 bytes travel, the first word the message id; 4 bytes come back.
    std::uint8_t request[s_nRequestSize] = {};
    std::uint8_t reply[s_nReplySize] = {};
    char rawRequest[s_nRequestSize] = {1};
    char rawReply[s_nReplySize] = {};
    std::uint32_t id = 0;
    runPaired(
        state, 256, s_fGoalRatio, 0.0,
        [&]
        {
            ++id;
            std::memcpy(request, &id, sizeof id);
            return sender.sendData(request, sizeof request, reply, sizeof reply);
        },
        [&] {
            return writeFully(rawFd, rawRequest, sizeof rawRequest) &&
                   readFully(rawFd, rawReply, sizeof rawReply);
        });
    state.SetLabel("64 B there, 4 B back; base: socketpair between processes");
}
BENCHMARK(BM_RoundTripBetweenProcesses)->Repetitions(VX::BENCH::s_nRepetitions)->DisplayAggregatesOnly(true);

void BM_OneWay32KBetweenProcesses(benchmark::State& state)
{
    Peers peers("bench.bulk", 2 * s_nBulkSize, s_nBulkSize, s_nBulkBatch);
    IPCSendPort& sender = peers.sender;
    const int rawFd = peers.rawFd();
    if (!peers.ready)
    {
        state.SkipWithError("peer setup failed");
        return;
    }
    // One operation is a batch of 64 records of 32 KB; the last of a batch waits for its answer, so a
    // batch counts only once it has been taken in.
    std::vector<std::uint8_t> data(s_nBulkSize, 7);
    std::uint8_t reply[s_nReplySize] = {};
    runPaired(
        state, 1, 0.0, 0.0,
        [&]
        {
            for (int i = 0; i < s_nBulkBatch - 1; ++i)
                if (!sender.sendData(data.data(), data.size(), nullptr, 0))
                    return false;
            return sender.sendData(data.data(), data.size(), reply, sizeof reply);
        },
        [&]
        {
            for (int i = 0; i < s_nBulkBatch; ++i)
                if (!writeFully(rawFd, data.data(), data.size()))
                    return false;
            return readFully(rawFd, reply, sizeof reply);
        });
    state.SetLabel("op: 64 x 32 KB; base: socketpair between processes");
}
BENCHMARK(BM_OneWay32KBetweenProcesses)->Repetitions(VX::BENCH::s_nRepetitions)->DisplayAggregatesOnly(true);

} // namespace
