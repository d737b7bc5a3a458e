#pragma once

#include "Transport/linux/PortSocket.h"
#include "Transport/linux/ReceiveLoop.h"
#include "vx/hwl2/IPCPort.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace VX::HWL2
{

/// The Linux side of a port: a Unix-domain stream socket, a file in the user's private runtime folder
/// (or an abstract name where there is none). A receive port is a listening socket served by one thread
/// running a `DETAIL::ReceiveLoop`; a send port is one connected socket over which requests travel one
/// at a time (a request waiting for its reply holds the port), optionally watched for its peer's end.
class IPCPort::OSImpl : public std::enable_shared_from_this<IPCPort::OSImpl>, private DETAIL::IFrameSink
{
public:
    explicit OSImpl(std::string name) : m_strName(std::move(name)) {}
    ~OSImpl() override;

    OSImpl(const OSImpl&) = delete;
    OSImpl& operator=(const OSImpl&) = delete;

    // Send ports.
    bool open(IPCSendPort* owner);
    bool isOpen() const;
    bool sendMessage(const std::uint8_t* data, std::size_t length, std::uint8_t* reply,
                     std::size_t replySize);

    // Receive ports.
    /// Set once, before `create`: frames below `capacity` bytes go to `callback`.
    void setReceiver(std::size_t capacity, IPCReceivePort::tCallback callback);
    /// The port goes: no frame reaches its callback afterwards (one running now finishes on its own hold).
    void clearReceiver();
    bool create();
    bool isCreated() const;
    void setIdleConnectionsBounded(bool bBounded) { m_bIdleBounded.store(bBounded); }
    void startReceiveLoop();
    void stopReceiveLoop();
    bool isReceiving() const { return m_nRunning.load() == 1; }
    bool isNameHeldByAnotherUser() const
    {
        return getCreateFailure() == IPCReceivePort::eCreateFailureOtherUser;
    }
    IPCReceivePort::eCreateFailure getCreateFailure() const;
    std::string describeCreateFailure() const;

    /// Closes the port (a receive port only while its loop does not run; a loop that is still winding
    /// down after a stop from inside closes the listener itself when it ends).
    void close();
    /// Waits for the receive thread to end, unless called on that very thread.
    void joinUnlessSelf();
    /// The send port goes: no invalidation reaches it afterwards.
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
    /// Closes the send socket, after taking it out of the peer watch. Called with `m_mtxSend` held.
    void resetSendSocket();
    bool failSend(eSendError error, std::uint32_t messageId);
    void markInvalidated();
    void onPeerGone(std::uint64_t watchId);

    void runLoop(std::unique_ptr<DETAIL::ReceiveLoop> loop, std::shared_ptr<OSImpl> self);
    void releaseListener();
    void wake();

    // DETAIL::IFrameSink
    std::size_t getFrameCapacity() const override;
    tReply onFrame(const std::uint8_t* data, std::size_t length, const tOrigin& origin) override;

    std::shared_ptr<const IPCReceivePort::tCallback> getReceiver() const;

    const std::string m_strName;
    /// The send port this serves.
    std::atomic<IPCPort*> m_pOwner{nullptr};

    // Send side: one request at a time per port.
    mutable std::mutex m_mtxSend;
    DETAIL::UniqueFd m_fdSend;
    std::uint64_t m_nWatchId = 0;
    bool m_bOpen = false;
    /// The send socket has the wait of a blocking reply read.
    bool m_bBlockingReads = false;

    // Receive side.
    std::size_t m_nCapacity = 0;
    mutable std::mutex m_mtxReceiver;
    std::shared_ptr<const IPCReceivePort::tCallback> m_pReceiver;
    mutable std::mutex m_mtxState;
    DETAIL::tPortAddress m_aAddress;
    DETAIL::tBoundSocket m_aListen;
    DETAIL::UniqueFd m_fdWake;
    bool m_bLoopOwnsListener = false;
    std::mutex m_mtxThread;
    std::thread m_thread;
    std::atomic<std::uint32_t> m_nRunning{0};
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bIdleBounded{false};
    /// The last `create` failed because a process of another user holds the name.
    /// Why the last `create` failed, under the state lock.
    DETAIL::tBindFailure m_aCreateFailure;
};

} // namespace VX::HWL2
