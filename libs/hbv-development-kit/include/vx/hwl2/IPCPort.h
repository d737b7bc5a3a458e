#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace VX::HWL2
{

/// A named message port: the channel between a client and the service. Send ports deliver byte records
/// to the receive port of that name and may wait for its reply; receive ports own a thread with its own
/// event loop and hand every complete record to their callback, one at a time, whatever the pace of
/// their other senders. The platform work lives in `OSImpl`.
class IPCPort
{
public:
    class OSImpl;

    explicit IPCPort(std::string name);
    virtual ~IPCPort();

    IPCPort(const IPCPort&) = delete;
    IPCPort& operator=(const IPCPort&) = delete;

    const std::string& getName() const { return m_strName; }

    /// True on the receive thread of any receive port of this process. Higher layers refuse to wait for a
    /// reply there, because the reply might have to come through the very loop that is waiting.
    static bool isReceiveThread();

    /// Where this process's ports live, for people: the port folder ("/run/user/1000/vxhw"), or the
    /// pattern of the abstract socket names ("abstract sockets vxhw.1000.*") where there is no folder.
    static std::string describeLocation();

    /// Test hook: replaces the user id reported for a peer before it is compared with our own. `bSender`
    /// tells which end checks (true: a send port checking the receive port it connected to).
    using tPeerUidHook = unsigned (*)(bool bSender, unsigned uid);
    static void setPeerUidHookForTesting(tPeerUidHook hook);

    /// The bounds every port of the process keeps. Settable for tests, which would otherwise wait seconds.
    struct tLimits
    {
        /// How long a send port waits to write a request and to read its reply.
        std::chrono::milliseconds tReplyTimeout{2000};
        /// How long a receive port's peer may take to complete a frame (or read its reply) once begun;
        /// a connection that overruns it is closed.
        std::chrono::milliseconds tFrameTimeout{2000};
        /// Connections a receive port holds at once; further ones are closed as they come.
        std::size_t nMaxConnections = 256;
        /// Connections one peer process (by its credentials) holds at once on a receive port: a quarter of
        /// the slots, so that one greedy or broken client cannot lock the others out.
        std::size_t nMaxConnectionsPerProcess = 64;
    };
    static tLimits getLimits();
    static void setLimitsForTesting(const tLimits& limits);

protected:
    std::string m_strName;
    std::shared_ptr<OSImpl> m_pImpl;
};

/// The sending end of a port. Opening connects to the receive port of the name; a peer that goes away
/// marks the port invalidated, and every send made while the mark stays calls the dropped handler.
class IPCSendPort : public IPCPort
{
public:
    using tDroppedHandler = std::function<void(std::uint64_t)>;

    explicit IPCSendPort(std::string name);
    ~IPCSendPort() override;

    bool open();
    void close();
    bool isOpen() const;
    bool isInvalidated() const { return m_bInvalidated.load(); }

    void setDroppedHandler(tDroppedHandler handler) { m_fnDropped = std::move(handler); }
    /// Set before `open`: a receive port that goes away (its process ended) is noticed on the socket at
    /// once, without a send, and reported to the dropped handler from the process's watch thread.
    void setWatchPeer(bool bWatch) { m_bWatchPeer = bWatch; }
    bool getWatchPeer() const { return m_bWatchPeer; }

    /// Sends `length` bytes; their first 32-bit word is the message id. With `reply` and `replySize` both
    /// non-zero waits (at most 2 s) for a reply of 1 to `replySize` bytes and copies it to `reply`; the
    /// reply area is left alone when no valid reply arrives. Returns false on any failure.
    bool sendData(const std::uint8_t* data, std::size_t length, std::uint8_t* reply, std::size_t replySize);

    /// The same through a temporary port opened for this one send.
    static bool sendDataToPort(const std::string& name, const std::uint8_t* data, std::size_t length,
                               std::uint8_t* reply, std::size_t replySize);

private:
    friend class OSImpl;
    void markInvalidated() { m_bInvalidated.store(true); }
    /// From the watch thread: the peer went while the port was idle.
    void onPeerGone();

    tDroppedHandler m_fnDropped;
    bool m_bWatchPeer = false;
    std::atomic<bool> m_bInvalidated{false};
};

/// The answer to one received request that its handler gives later, from any thread. The sender keeps
/// waiting (within its own reply time-out) while the port goes on serving its other senders. Destroyed
/// unsent, it answers the request as refused, so that no sender waits for nothing.
class IPCDeferredReply
{
public:
    /// Delivers the reply (`delivered` false: refused) to the port's loop.
    using tPost = std::function<void(bool delivered, const std::uint8_t* data, std::size_t length)>;

    explicit IPCDeferredReply(tPost post) : m_fnPost(std::move(post)) {}
    ~IPCDeferredReply();
    IPCDeferredReply(const IPCDeferredReply&) = delete;
    IPCDeferredReply& operator=(const IPCDeferredReply&) = delete;

    /// The reply's bytes are copied; only the first call counts. Nothing arrives when the sender or the
    /// port has gone meanwhile.
    void send(const std::uint8_t* data, std::size_t length);

private:
    tPost m_fnPost;
    bool m_bSent = false;
};

/// The receiving end of a port: its callback, given at construction, runs on the port's receive thread
/// for every record shorter than the capacity. The class is final and its destructor stops and joins
/// that thread first, so no callback runs into a port that is going; what the callback reaches beyond the
/// port it holds itself (a port destroyed inside its own callback lets the running call finish).
class IPCReceivePort final : public IPCPort
{
public:
    /// The receive hook: the `length` received bytes at `data`, valid for the call; a reply is a pointer
    /// and length that stay valid until the hook is called again.
    using tCallback = std::function<bool(const std::uint8_t* data, std::size_t length,
                                         const std::uint8_t*& reply, std::size_t& replyLength)>;

    IPCReceivePort(std::string name, std::size_t capacity, tCallback callback);
    /// Stops the receive loop (joined, unless this runs on the loop's own thread) and closes the port.
    ~IPCReceivePort() override;

    /// Why the last `create` failed.
    enum eCreateFailure : std::uint32_t
    {
        eCreateFailureNone = 0,  ///< it did not fail, or was not tried
        eCreateFailureInUse,     ///< a living process of this user serves the name
        eCreateFailureOtherUser, ///< a process of another user holds the (abstract) name
        eCreateFailureFolder,    ///< the port folder is not this user's private folder, or cannot be made
        eCreateFailureNotAPort,  ///< something other than a port has the name
        eCreateFailureSystem,    ///< the system refused (the description names the error)
    };

    /// Binds the name; fails when it is in use (by this or another process of the same user).
    bool create();
    bool isCreated() const;
    /// After a failed `create`: a process of another user holds the name (only an abstract name, used
    /// where there is no runtime folder, is shared between users).
    bool isNameHeldByAnotherUser() const;
    eCreateFailure getCreateFailure() const;
    /// The reason of the last failed `create` in words ("the port folder /run/user/1000/vxhw belongs to
    /// user 1001"); empty when it did not fail.
    std::string describeCreateFailure() const;
    /// Set before `startReceiveLoop`, for ports whose senders connect only to send (the service's main
    /// port): every connection must deliver a whole frame within the frame time-out from its accept, and
    /// again from each reply, else it is closed, so that connections nobody uses cannot hold the slots.
    void setIdleConnectionsBounded(bool bBounded);
    void startReceiveLoop();
    void stopReceiveLoop();
    bool isReceiving() const;
    void close();

    /// Inside a receive callback, on the port's thread: the request being handled is answered later,
    /// through the returned object, and whatever the callback answers is dropped. Null anywhere else.
    static std::unique_ptr<IPCDeferredReply> deferReply();

    std::size_t getCapacity() const { return m_nCapacity; }

private:
    const std::size_t m_nCapacity;
};

} // namespace VX::HWL2
