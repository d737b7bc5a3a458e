#pragma once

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

/// Send and receive time-outs of every port socket, in milliseconds.
constexpr int s_nPortTimeoutMs = 2000;

using GP::UniqueFd;

/// The socket address of a port name: "<prefix>.<uid>.<name>" in the abstract namespace, the prefix
/// "vxhw" unless VXHW_PORT_PREFIX says otherwise. False when the name does not fit.
bool makePortAddress(const std::string& name, struct sockaddr_un& address, socklen_t& length);

/// Installs the test hook of `IPCPort::setPeerUidHookForTesting`.
void setPeerUidHook(IPCPort::tPeerUidHook hook);

/// Whether the peer of a connected socket runs as our own user (through SO_PEERCRED).
bool isPeerOurUser(int fd, bool bSender);

/// Sets the 2 s send and receive time-outs on a blocking socket.
void setSocketTimeouts(int fd);

/// Results of the whole-buffer reads and writes below.
enum class eIOResult
{
    eOK,
    eTimeout,
    ePeerGone, // end of file, EPIPE, ECONNRESET
    eError,
};

/// Reads exactly `length` bytes (blocking, with the socket's time-out per call).
eIOResult readAll(int fd, void* data, std::size_t length);
/// Reads and throws away `length` bytes, never holding more than a small chunk.
eIOResult discard(int fd, std::size_t length);
/// Writes the two pieces as one message (MSG_NOSIGNAL; a partial write goes on with the rest).
eIOResult writeAll(int fd, const void* head, std::size_t headLength, const void* body,
                   std::size_t bodyLength);

} // namespace VX::HWL2::DETAIL
