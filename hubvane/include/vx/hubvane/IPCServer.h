#pragma once

#include "vx/hubvane/ClientManager.h"
#include "vx/hubvane/ClientProperties.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace VX::HWL2
{
class Message;
class MsgDeviceConnectBase;
} // namespace VX::HWL2

namespace VX::HWL2::SERVER
{

class Connection;
class ControllerBase;
class IPCConnection;
class DeviceManager;

namespace DETAIL
{
class ServerWorker;
}

/// The service's half of the connection protocol: answers the requests of the main port, creates a
/// private connection for every client that asks for a controller or subscribes to a product, answers
/// the requests on those connections, and keeps the list of clients that the controllers work with.
///
/// The list is guarded by one recursive mutex that is held only to read or change it: every send to a
/// client, and every call into a controller, happens after it is released, on references copied under it.
///
/// The server hands its handlers to the threads of its clients' ports and of its own worker, and those
/// call its virtual functions (`getVersion` among them): all of them must end while the whole object is
/// intact. Owners hold a server through the shared pointer that `make` gives, whose deleter calls `stop()`
/// on the complete object before deleting it; the destructors are protected so that nothing deletes a
/// server otherwise, and the base destructor checks that `stop()` ran. An owner may call `shutdown` earlier.
/// A client that has not confirmed its connection within the confirmation time, and one whose notification
/// port has gone, is removed with its ports.
class IPCServer : public ClientManager
{
public:
    struct ClientEntry
    {
        enum eType : std::uint32_t
        {
            eControllerClient = 0,
            eSubscriber = 1,
        };

        eType m_nType = eControllerClient;
        std::uint64_t m_nKey = 0;
        ClientProperties m_aProperties;
        std::shared_ptr<Connection> m_pConnection;
        /// Empty for subscribers.
        std::shared_ptr<ControllerBase> m_pController;
        /// Product id or family code of a subscriber; 0 for controller clients.
        std::uint32_t m_nSubscribedId = 0;
    };

    using tEntryFunction = std::function<void(ClientEntry*)>;

    /// The deleter of the owners' pointers: stops, then deletes.
    struct StopAndDelete
    {
        void operator()(IPCServer* server) const;
    };

    /// A new server of class T, held by a shared pointer whose deleter stops it.
    template <class T, class... Args>
    static std::shared_ptr<T> make(Args&&... args)
    {
        return std::shared_ptr<T>(new T(std::forward<Args>(args)...), StopAndDelete{});
    }

    explicit IPCServer(std::shared_ptr<DeviceManager> deviceManager);

    /// The end of the server's life, on the complete object: `shutdown`; later calls do nothing. The
    /// deleter calls it; not to be called from a handler of the server.
    void stop();

    /// Stops every client connection (joining their receive threads) and the server's worker; no handler
    /// of this server runs afterwards. Idempotent; not to be called from a handler of the server.
    void shutdown();

    /// How long a new client has to confirm its connection before it is removed (default 5 s).
    static std::chrono::milliseconds getConfirmationTimeout();
    static void setConfirmationTimeoutForTesting(std::chrono::milliseconds timeout);

    IPCServer(const IPCServer&) = delete;
    IPCServer& operator=(const IPCServer&) = delete;

    /// The main port's handler. Returns false for a code it does not handle or a record it refuses.
    bool handleRequest(std::uint64_t messageId, Message& message, std::string connectionKind);

    /// Answers a CONNECT or CONNECTID request for a found controller (`version` is the protocol version of
    /// the request's type word).
    void connectControllerClient(std::shared_ptr<ControllerBase> controller, MsgDeviceConnectBase& request,
                                 std::uint32_t version, const std::string& connectionKind);
    /// Answers a SUBSCRIBE request.
    void connectSubscriptionClient(MsgDeviceConnectBase& request, std::uint32_t version,
                                   const std::string& connectionKind);

    /// Handler of a subscriber's request port.
    bool onSubscriberMessage(std::uint64_t messageId, Message& message, std::shared_ptr<ClientEntry> entry);
    /// Handler of a controller client's request port(s) and of a built-in client's in-process connection.
    bool onClientRequest(std::uint64_t messageId, Message& message, std::shared_ptr<ClientEntry> entry);

    void foreachControllerClient(const ControllerBase* controller, const tEntryFunction& function);
    std::uint64_t findClient(const ControllerBase* controller, const tPredicate& predicate,
                             ClientEntry::eType type);
    void removeClient(ClientEntry* entry);
    void onConnectionDropped(std::shared_ptr<ClientEntry> entry);

    // ClientManager
    void connectControllerClient(std::shared_ptr<ControllerBase> controller,
                                 const ClientProperties& properties,
                                 std::shared_ptr<Connection> connection) override;
    void removeControllerClient(const ControllerBase* controller, std::uint64_t key) override;
    std::uint64_t findControllerClient(const ControllerBase* controller,
                                       const tPredicate& predicate) override;
    bool getControllerClientProperties(const ControllerBase* controller, std::uint64_t key,
                                       ClientProperties& out) override;
    void moveControllerClientTo(const ControllerBase* controller, std::uint64_t key, eMoveMode mode) override;
    void publishMessageForController(const ControllerBase* controller, Message& message,
                                     std::uint64_t onlyKey, std::uint64_t exceptKey) override;
    void onControllerInstancesChanged(const ControllerBase* controller) override;
    void onControllerRemoved(const ControllerBase* controller) override;
    void notifySubscribers(Message& message) override;
    /// The running program's version shifted right by 8 bits, 0x00020000 when it cannot be read.
    std::uint32_t getVersion() const override;

    /// A new client id (1 for the first of the process) and its key: seconds since 1970 in the high word.
    static void getUniqueClientIDs(std::uint32_t& clientId, std::uint64_t& key);

    /// Copies of the list for tests and debug output, in list order.
    std::deque<std::shared_ptr<ClientEntry>> getClientList() const;

protected:
    /// Only the deleter of `make`'s pointer deletes a server, after `stop()`.
    ~IPCServer() override;

    /// The main port's '##': one line per client of the product's single-unit controller, or of all
    /// clients for product id 0.
    void traceClients(std::uint32_t productId);
    /// Forwards a main-port request to the port named `portName` and answers with its reply, or with the
    /// communication error when it could not be sent or no reply came within the port's reply time-out.
    /// On a receive thread the reply is deferred and the forward runs on the server's forwarding thread,
    /// so that the main port answers other clients meanwhile; elsewhere it runs on the calling thread.
    void forwardRequest(Message& message, const std::string& portName);
    /// Sets the refusal word for a protocol version or role the service does not take; true when accepted.
    /// MIDI clients of a controller need version 2 or later.
    static bool acceptsProtocol(MsgDeviceConnectBase& request, std::uint32_t version, bool bMidiNeedsV2);

private:
    using tEntryRequestHandler = bool (IPCServer::*)(std::uint64_t, Message&, std::shared_ptr<ClientEntry>);

    /// Gives a new entry its connection on the ports named after `baseName` (a MIDI port too with
    /// `bMidiPort`), whose requests go to `onRequest`, then lists it and awaits its confirmation. Null, with
    /// the request answered by the communication error, when the ports could not be made.
    std::shared_ptr<IPCConnection> openClientConnection(const std::shared_ptr<ClientEntry>& entry,
                                                        MsgDeviceConnectBase& request,
                                                        const std::string& baseName,
                                                        tEntryRequestHandler onRequest, bool bMidiPort,
                                                        std::uint32_t maxRequestSize);
    /// Appends a new entry under the lock.
    void appendEntry(const std::shared_ptr<ClientEntry>& entry);
    /// Removes the entry at the end of the confirmation time unless its connection is confirmed by then.
    void expectConfirmation(const std::shared_ptr<ClientEntry>& entry);
    /// The controller-client entries of `controller`, in list order, copied under the lock.
    std::deque<std::shared_ptr<ClientEntry>> copyControllerClients(const ControllerBase* controller) const;
    void handleConnectionEstablished(Message& message, const std::shared_ptr<ClientEntry>& entry,
                                     bool bSendDeviceState);
    /// A ping is answered with its two words; a ping answer's round trip is traced to `group`. False for
    /// other codes.
    bool onPingMessage(const Message& message, const std::shared_ptr<ClientEntry>& entry, const char* group);

    std::shared_ptr<DeviceManager> m_pDeviceManager;
    std::deque<std::shared_ptr<ClientEntry>> m_collClients;
    mutable std::recursive_mutex m_mtxClients;
    std::unique_ptr<DETAIL::ServerWorker> m_pWorker;
    /// Runs the forwards, one at a time, each within the port's reply time-out.
    std::unique_ptr<DETAIL::ServerWorker> m_pForwarder;
    /// Forwards handed to the forwarding thread and not yet answered.
    std::atomic<std::uint32_t> m_nPendingForwards{0};
    std::atomic<bool> m_bStopped{false};

    static std::atomic<std::uint32_t> s_uClientID;
    /// Numbers the placeholder serials of CONNECTID requests without one; main-port thread only.
    static std::uint32_t s_uUniqueID;
};

} // namespace VX::HWL2::SERVER
