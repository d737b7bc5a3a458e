#pragma once

#include "vx/gp/UniqueFd.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace VX::DETAIL
{

/// The hand-over of a second start's command line to the running editor: the first start listens on a
/// Unix socket in the user's private folder ("mapwright.handoff"), a second start connects, writes the
/// file it was given (an absolute path, or nothing) and goes.
///
/// The first start makes its socket and listens before it asks for the single-instance lock (`prepare`),
/// under a name of its own; once the lock is its own the socket takes the hand-over name (`publish`). A
/// second start that finds the lock taken retries its connection for a while (`handOver`), so that it
/// never meets the moment between the two. A thread of its own reads the connections, each one bounded
/// in size and in the time its whole message may take; the main loop receives complete requests only,
/// in the order they ended, and none before `receive`.
class InstanceHandOffOSImpl
{
public:
    /// The longest text a second start may hand over; a longer one is dropped.
    static constexpr std::size_t s_nMaxMessage = 4096;
    /// How long a connected second start may take for its whole text; a slower one is dropped.
    static constexpr std::chrono::milliseconds s_tMessageDeadline{2000};
    /// Connections read at once; further ones wait in the listen backlog.
    static constexpr std::size_t s_nMaxClients = 32;
    /// How long a second start tries to reach a first one that holds the lock. The moment between the lock
    /// and the socket's name is short, but a first start on a loaded machine (a session's start, a
    /// sanitizer build) can be held up for seconds in it; waiting longer costs only the second start's
    /// own time, giving up loses the user's file.
    static constexpr std::chrono::milliseconds s_tHandOverPatience{30000};

    using tReceiver = std::function<void(const std::string& file)>;

    InstanceHandOffOSImpl();
    /// Stops the reader (joined), stops listening and removes the socket.
    ~InstanceHandOffOSImpl();
    InstanceHandOffOSImpl(const InstanceHandOffOSImpl&) = delete;
    InstanceHandOffOSImpl& operator=(const InstanceHandOffOSImpl&) = delete;

    /// Listens under a name of this process beside the hand-over name; false when the socket cannot be
    /// made (no private folder, a path too long).
    bool prepare();
    /// The single-instance lock is ours: the prepared socket takes the hand-over name and the reader
    /// starts. Main thread, which must run a GLib main loop for `receive`. False when not prepared.
    bool publish();
    /// Requests reach `receiver` on the main loop from now on, those that came before first.
    void receive(tReceiver receiver);
    /// A second start: hands `file` (may be empty) to the first, trying for at most `patience` while
    /// nobody listens. False when nobody took it.
    static bool handOver(const std::string& file, std::chrono::milliseconds patience = s_tHandOverPatience);
    /// `file` as an absolute path against the working folder; empty stays empty.
    static std::string absolutePath(const std::string& file);
    /// The hand-over socket's path; empty without a private folder.
    static std::string socketPath();
    /// What a second start wrote on the connected socket `fd` until it closed (read as the reader does):
    /// at most `s_nMaxMessage` bytes without a NUL. None when it wrote more, a NUL, or `fd` has nothing now.
    static std::optional<std::string> readHandOver(int fd);

private:
    void readConnections();
    /// Main thread: hands the complete requests to the receiver.
    void deliver();

    GP::UniqueFd m_aSocket;
    /// Written to stop the reader.
    GP::UniqueFd m_aStop;
    /// Written by the reader when a request is complete; the main loop watches it.
    GP::UniqueFd m_aWake;
    unsigned m_nSource = 0;
    std::string m_strPreparedPath;
    std::string m_strPath;
    std::thread m_aReader;
    std::mutex m_mtxRequests;
    std::deque<std::string> m_queRequests;
    tReceiver m_fnReceiver;
};

} // namespace VX::DETAIL
