#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>

#include "vx/gp/UniqueFd.h"
#include "vx/hwl2/IPCPort.h"

namespace VX::HWL2::DETAIL
{

/// Wire framing of the port sockets (all words little-endian, as the records themselves):
/// a request is {u32 length, u32 message id, u32 largest reply wanted} followed by `length` bytes;
/// a reply (only to requests that want one) is {u32 status, u32 length} followed by `length` bytes.
struct tRequestHeader
{
    std::uint32_t nLength;
    std::uint32_t nMessageId;
    std::uint32_t nReplyWanted;
};

struct tReplyHeader
{
    std::uint32_t nStatus;
    std::uint32_t nLength;
};

/// Reply status: the handler ran (its reply may be empty), or the request was not delivered.
constexpr std::uint32_t s_nReplyDelivered = 0;
constexpr std::uint32_t s_nReplyRefused = 1;

using GP::UniqueFd;
using tClock = std::chrono::steady_clock;

/// Where a port lives. With a user runtime folder (`$XDG_RUNTIME_DIR`, absolute and an existing folder)
/// it is the socket file "<folder>/<prefix>/<name>", the folder only the user may enter; without one it
/// is the abstract name "<prefix>.<uid>.<name>". The prefix is "vxhw" unless VXHW_PORT_PREFIX says
/// otherwise.
struct tPortAddress
{
    sockaddr_un address{};
    socklen_t nLength = 0;
    /// The socket file and its folder; both empty for an abstract name.
    std::string strPath;
    std::string strFolder;
};

/// False when the name does not fit a socket address or cannot be a file name.
bool makePortAddress(const std::string& name, tPortAddress& out);

/// A bound, listening socket of a receive port, and what `unbindPortSocket` needs to remove its file.
struct tBoundSocket
{
    UniqueFd fd;
    dev_t nDevice = 0;
    ino_t nInode = 0;
};

/// Why a bind failed, for the caller to tell.
struct tBindFailure
{
    IPCReceivePort::eCreateFailure nKind = IPCReceivePort::eCreateFailureNone;
    std::string strText;
};

/// Binds and listens. In a runtime folder (made with mode 0700 when missing, refused when it is not the
/// user's own private folder) a socket file left by a process that has ended is replaced; a living
/// one keeps its name and the bind fails. An abstract name is shared by every user of the system: a
/// process of another user may hold it. On failure `failure` (when given) says why.
bool bindPortSocket(const tPortAddress& address, tBoundSocket& out, tBindFailure* failure = nullptr);
/// Removes the socket file, unless it no longer is the one `bound` created.
void unbindPortSocket(const tPortAddress& address, const tBoundSocket& bound);

/// Installs the test hook of `IPCPort::setPeerUidHookForTesting`.
void setPeerUidHook(IPCPort::tPeerUidHook hook);

/// Whether the peer of a connected socket runs as our own user (through SO_PEERCRED); `uid` receives the
/// peer's user id, `pid` the id of the process that connected.
bool isPeerOurUser(int fd, bool bSender, unsigned* uid = nullptr, int* pid = nullptr);

/// Results of the whole-buffer reads and writes below.
enum class eIOResult
{
    eOK,
    eTimeout,
    ePeerGone, // end of file, EPIPE, ECONNRESET
    eError,
};

/// Reads exactly `length` bytes before `deadline`, however the peer spreads them out.
eIOResult readAll(int fd, void* data, std::size_t length, tClock::time_point deadline);
/// The longest a blocking read of a reply waits (the send socket's `SO_RCVTIMEO`): far below the reply
/// deadline, so that such a read never outlasts it; a reply that takes longer is waited for with poll.
constexpr std::chrono::milliseconds s_tBlockingReadWait{100};
/// Sets that wait on a send socket; false when the system refuses it.
bool setBlockingReadWait(int fd);

/// Reads the start of the reply to a request just sent, which cannot have come yet: with `bBlockingRead`
/// (the socket has the wait above) a read that blocks, while the deadline is well beyond its wait, else a
/// wait for the socket first. One read takes the reply's header and up to `length` bytes of its body into
/// `data`; `got` receives how many body bytes came; a header that comes in parts is read whole.
eIOResult readReplyStart(int fd, tReplyHeader& header, void* data, std::size_t length, std::size_t& got,
                         bool bBlockingRead, tClock::time_point deadline);
/// Reads and throws away `length` bytes, never holding more than a small chunk.
eIOResult discard(int fd, std::size_t length, tClock::time_point deadline);
/// Writes the two pieces as one message (MSG_NOSIGNAL; a partial write goes on with the rest).
eIOResult writeAll(int fd, const void* head, std::size_t headLength, const void* body, std::size_t bodyLength,
                   tClock::time_point deadline);

/// Milliseconds until `deadline` for poll and epoll_wait: 0 when it has passed, rounded up otherwise.
int millisecondsUntil(tClock::time_point deadline);

} // namespace VX::HWL2::DETAIL
