#pragma once

#include "Transport/linux/PortSocket.h"
#include "Transport/linux/ReplyMailbox.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace VX::HWL2::DETAIL
{

/// What a receive loop delivers complete frames to.
class IFrameSink
{
public:
    struct tReply
    {
        std::uint32_t nStatus = s_nReplyRefused;
        const std::uint8_t* pData = nullptr;
        std::size_t nLength = 0;
        /// The reply comes later, through the mailbox, for the connection named in the frame's origin.
        bool bDeferred = false;
    };
    /// Where a frame came from: what a handler needs to answer it later.
    struct tOrigin
    {
        std::shared_ptr<ReplyMailbox> pMailbox;
        std::uint64_t nConnection = 0;
    };

    virtual ~IFrameSink() = default;
    /// Frames of this length or more are skipped without being stored and answered as refused.
    virtual std::size_t getFrameCapacity() const = 0;
    /// One complete frame; the reply's bytes need stay valid only until the call returns.
    virtual tReply onFrame(const std::uint8_t* data, std::size_t length, const tOrigin& origin) = 0;
};

/// The event loop of one receive port, run on the port's thread: an epoll set over the listening
/// socket, the accepted connections and a wake-up descriptor. Every connection has its own buffers,
/// filled by non-blocking reads as bytes come, so a slow sender holds up nobody; a frame is handed to
/// the sink once complete. One read takes a frame's header with its body, and bytes that follow it are
/// kept for the next round, served without waiting for the socket again. A begun frame (or an unread reply)
/// must be finished within the frame time-out, else the connection is closed; with `bIdleBounded` that holds
/// from the accept and from each reply on, so no connection may sit idle. The number of connections is
/// capped, overall and per peer process (by its credentials), and the work per event does not grow with the
/// number of idle connections. When descriptors run out, accepting pauses for a moment instead of spinning,
/// and that is traced once. A frame whose reply the sink defers leaves its sender waiting, unread, while the
/// loop serves the others; the reply arrives through the loop's mailbox.
class ReceiveLoop
{
public:
    ReceiveLoop(std::string name, int listenFd, int wakeFd, IFrameSink& sink, bool bIdleBounded = false);
    ~ReceiveLoop();

    ReceiveLoop(const ReceiveLoop&) = delete;
    ReceiveLoop& operator=(const ReceiveLoop&) = delete;

    /// Makes the loop's descriptors. Done before the port counts as started, so a port that started
    /// serves even when the process runs out of descriptors right afterwards.
    bool setUp();
    /// Serves until `stop` is set (checked after each event and each frame) or the loop fails.
    void run(const std::atomic<bool>& stop);

private:
    /// Where the body of the frame being read goes.
    enum class eBody
    {
        eInInput,  // stays in the input buffer: it fits there
        eInVector, // into `body`, read there straight from the socket
        eSkipped,  // too long for the port: dropped as it comes
    };

    struct tConnection
    {
        UniqueFd fd;
        /// Bytes read and not yet taken, `[nInputStart, nInputEnd)`: one read takes the header and the
        /// body together, and whatever follows them waits there for its turn.
        std::unique_ptr<std::uint8_t[]> pInput;
        std::size_t nInputStart = 0;
        std::size_t nInputEnd = 0;
        tRequestHeader header{};
        std::size_t nHeaderGot = 0;
        eBody nBody = eBody::eSkipped;
        std::vector<std::uint8_t> body;
        std::size_t nBodyGot = 0;
        /// In `m_vecPending`: its input holds bytes to take without a read.
        bool bPending = false;
        std::vector<std::uint8_t> out;
        std::size_t nOutSent = 0;
        tClock::time_point tDeadline{};
        bool bTimed = false;
        /// Numbers the connection for replies posted later.
        std::uint64_t nId = 0;
        bool bAwaitingReply = false;
        /// The process that connected.
        int nPid = 0;
    };

    void acceptConnections();
    void traceRefusal(unsigned uid);
    /// Whether the connecting process may have another connection.
    bool admitProcess(int pid);
    /// On ports with bounded idle time: the next frame is due within the frame time-out.
    void expectNextFrame(tConnection& connection);
    void pauseAccepting();
    void resumeAcceptingWhenDue();
    /// False when the connection is to be closed. Without `bRead` only the bytes already read are taken.
    bool serve(tConnection& connection, std::uint32_t events, bool bRead = true);
    /// One read into the input buffer, or straight into a long body; false when the sender has gone.
    bool readSome(tConnection& connection);
    /// Takes the bytes of the input buffer into the frame; true once the frame is complete.
    bool takeInput(tConnection& connection);
    bool finishFrame(tConnection& connection);
    /// Reading resumes (after a frame or its reply): bytes already read are served next round.
    void resumeReading(tConnection& connection);
    /// Serves the connections whose input holds bytes, one frame each at most.
    void servePending(const std::atomic<bool>& stop);
    bool flush(tConnection& connection);
    void startDeadline(tConnection& connection);
    void clearDeadline(tConnection& connection);
    void closeConnection(int fd);
    void closeOverdue();
    int nextTimeout() const;
    /// Writes the replies other threads posted.
    void deliverPosted();
    bool watch(int fd, std::uint32_t events);

    const std::string m_strName;
    const int m_hListen;
    const int m_hWake;
    IFrameSink& m_aSink;
    const bool m_bIdleBounded;
    UniqueFd m_fdEpoll;
    std::unordered_map<int, std::unique_ptr<tConnection>> m_mapConnections;
    /// The connections waiting for a deferred reply, by their number.
    std::unordered_map<std::uint64_t, int> m_mapAwaiting;
    std::uint64_t m_nNextId = 1;
    std::shared_ptr<ReplyMailbox> m_pMailbox;
    /// Connections with bytes read ahead of their frames; the loop does not wait while there are any.
    std::vector<int> m_vecPending;
    /// Only connections inside a frame or with a reply to write have a deadline.
    std::set<std::pair<tClock::time_point, int>> m_setDeadlines;
    bool m_bAcceptPaused = false;
    tClock::time_point m_tResumeAccept{};
    bool m_bOutOfDescriptorsTraced = false;
    bool m_bCapTraced = false;
    /// Connections held per peer process.
    std::unordered_map<int, std::size_t> m_mapPerProcess;
    /// The process last traced for holding its share, so that a flood makes one line.
    int m_nShareTracedPid = 0;
    /// Refused senders of other users, by user id: when one was last traced, and how many were refused
    /// since, so that a flood of connects makes one line per user and interval.
    struct tRefusals
    {
        tClock::time_point tTraced{};
        unsigned nSince = 0;
    };
    std::unordered_map<unsigned, tRefusals> m_mapRefusals;
};

} // namespace VX::HWL2::DETAIL
