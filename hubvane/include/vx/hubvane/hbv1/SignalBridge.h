#pragma once

#include <csignal>
#include <cstdint>

namespace VX::HBV1
{

class MainRunLoop;

/// Turns POSIX signals into calls on the main loop: the signal handler only writes the signal's record
/// to one end of a socket pair, whose other end the loop reads.
using tSignalCallback = void (*)(const siginfo_t* info, void* context);

/// Installs the bridge for every signal n whose bit (n - 1) is set in `*mask` (1 to 31). SIGHUP, SIGINT and
/// SIGTERM interrupt a waiting system call (EINTR) instead of restarting it. Returns 0, or a POSIX error
/// number after undoing everything.
int installSignalToSocket(const std::uint32_t* mask, MainRunLoop& loop, tSignalCallback callback,
                          void* context);
/// Restores the default actions of the bridged signals and closes the socket pair.
void removeSignalToSocket();

/// The write end of the socket pair, -1 without a bridge.
int getSignalSinkFD();

} // namespace VX::HBV1
