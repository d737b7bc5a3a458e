#pragma once

#include "Transport/linux/PortSocket.h"
#include "vx/hwl2/IPCPort.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace VX::HWL2
{

/// The Linux side of a port: a Unix-domain stream socket in the abstract namespace. A receive port is a
/// listening socket served by one thread running a poll loop over the listener, its accepted
/// connections and a wake-up eventfd; a send port is one connected socket over which requests travel
/// one at a time (a request waiting for its reply holds the port).
class IPCPort::OSImpl : public std::enable_shared_from_this<IPCPort::OSImpl>
{
public:
    explicit OSImpl(std::string name) : m_strName(std::move(name)) {}
    ~OSImpl();

    OSImpl(const OSImpl&) = delete;
    OSImpl& operator=(const OSImpl&) = delete;

    // Send ports.
    bool open(IPCSendPort* owner);
    bool isOpen() const;
    bool sendMessage(const std::uint8_t* data, std::size_t length, std::uint8_t* reply,
                     std::size_t replySize);

    // Receive ports.
    bool create(IPCReceivePort* owner);
    bool isCreated() const;
    void startReceiveLoop();
    void stopReceiveLoop();
    bool isReceiving() const { return m_nRunning.load() == 1; }

    /// Closes the port (a receive port only while its loop does not run; a loop that is still winding
    /// down after a stop from inside closes the listener itself when it ends).
    void close();
    /// Waits for the receive thread to end, unless called on that very thread.
    void joinUnlessSelf();
    /// The owner goes: no callback or invalidation reaches it afterwards.
    void clearOwner() { m_pOwner.store(nullptr); }

private:
    enum class eSendError
    {
        eSendTimeout = -1,
        eReceiveTimeout = -2,
        eInvalid = -3,
        eTransport = -4,
    };

    bool connectSocket(int& error);
    bool failSend(eSendError error, std::uint32_t messageId);
    void markInvalidated();

    void runLoop(std::shared_ptr<OSImpl> self);
    bool serveRequest(int fd);
    void wake();

    const std::string m_strName;
    std::atomic<IPCPort*> m_pOwner{nullptr};

    // Send side: one request at a time per port.
    mutable std::mutex m_mtxSend;
    DETAIL::UniqueFd m_fdSend;
    bool m_bOpen = false;

    // Receive side.
    mutable std::mutex m_mtxState;
    DETAIL::UniqueFd m_fdListen;
    DETAIL::UniqueFd m_fdWake;
    bool m_bLoopOwnsListener = false;
    std::mutex m_mtxThread;
    std::thread m_thread;
    std::atomic<std::uint32_t> m_nRunning{0};
    std::atomic<bool> m_bStop{false};
};

} // namespace VX::HWL2
