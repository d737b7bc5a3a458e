#pragma once

#include "vx/gp/UniqueFd.h"

#include <functional>
#include <optional>
#include <string>

namespace VX::DETAIL
{

/// The hand-over of a second start's command line to the running editor: the first start listens on a
/// Unix socket in the user's runtime folder ("mapwright.handoff"), a second start connects, writes the
/// file it was given (an absolute path, or nothing) and goes. The listener runs on the main loop.
class InstanceHandOffOSImpl
{
public:
    /// The longest text a second start may hand over; a longer one is dropped.
    static constexpr std::size_t s_nMaxMessage = 4096;

    using tReceiver = std::function<void(const std::string& file)>;

    InstanceHandOffOSImpl() = default;
    /// Stops listening and removes the socket.
    ~InstanceHandOffOSImpl();
    InstanceHandOffOSImpl(const InstanceHandOffOSImpl&) = delete;
    InstanceHandOffOSImpl& operator=(const InstanceHandOffOSImpl&) = delete;

    /// The first start: listens; each hand-over reaches `receiver` on the main loop. False when the socket
    /// cannot be made.
    bool listen(tReceiver receiver);
    /// A second start: hands `file` (may be empty) to the first. False when nobody listens.
    static bool handOver(const std::string& file);
    /// `file` as an absolute path against the working folder; empty stays empty.
    static std::string absolutePath(const std::string& file);
    /// What the second start on the connected socket `fd` handed over: all it wrote until it closed, at
    /// most `s_nMaxMessage` bytes without a NUL. None when it wrote more, a NUL, or nothing in time.
    static std::optional<std::string> readHandOver(int fd);

private:
    static std::string socketPath();
    void acceptOne();

    GP::UniqueFd m_aSocket;
    unsigned m_nSource = 0;
    std::string m_strPath;
    tReceiver m_fnReceiver;
};

} // namespace VX::DETAIL
