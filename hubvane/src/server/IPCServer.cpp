// The main port of the service: version, device-class queries, connect and subscribe requests, forwards
// to another service, and the requests on a subscriber's own port.
#include "vx/hubvane/IPCServer.h"

#include "IPCServerReply.h"
#include "ServerWorker.h"
#include "Trace.h"
#include "vx/gp/Assertion.h"
#include "vx/gp/Format.h"
#include "vx/gp/StringUtil.h"
#include "vx/hubvane/ControllerBase.h"
#include "vx/hubvane/DeviceManager.h"
#include "vx/hwl2/ControllerFamily.h"
#include "vx/hwl2/MessageCheck.h"
#include "vx/hwl2/MessagePort.h"
#include "vx/hwl2/MessageStrings.h"
#include "vx/hwl2/MsgDeviceConnect.h"
#include "vx/hwl2/server/IPCConnection.h"
#include "vx/uia/AppModule.h"

#include <algorithm>
#include <chrono>

namespace VX::HWL2::SERVER
{

using DETAIL::answerWord;
using DETAIL::s_szClientGroup;
using DETAIL::s_szDebugGroup;
using HBV1::DETAIL::trace;

// Shared by all servers in the process and atomic, since client IDs end up in port names and must
// not repeat.
std::atomic<std::uint32_t> IPCServer::s_uClientID{0};
std::uint32_t IPCServer::s_uUniqueID = 0;

namespace
{

constexpr eResult s_nResultOldAPI = makeFourCC("oapi");
constexpr eResult s_nResultNewAPI = makeFourCC("uapi");
constexpr eResult s_nResultRole = makeFourCC("erol");
constexpr eResult s_nResultNoClass = makeFourCC("ectl");
constexpr eResult s_nResultNoInstance = makeFourCC("ecid");
constexpr eResult s_nResultCommunication = makeFourCC("ecom");

/// Where a forward's answer lands in the request record, and how much of it there is.
constexpr std::uint32_t s_nForwardReplyOffset = 24;
// Together with the offset this makes 24 + 1032 = 1056 bytes, the smallest buffer forwardRequest()
// allocates for a forwarded record.
constexpr std::uint32_t s_nForwardReplySize = 1032;
/// Forwards waiting at once; more are answered with the communication error straight away, so that a
/// forward port that never answers cannot pile up requests.
constexpr std::uint32_t s_nMaxPendingForwards = 8;

/// Sends the record to the forward port; the communication error word when that fails. The client must
/// not read its own request bytes as the other service's answer.
void forwardAndAnswer(Message& message, const std::string& portName)
{
    // Whatever the other service answers goes back unchanged; the client then talks to it directly.
    message.setReply(s_nForwardReplyOffset, s_nForwardReplySize);
    if (MessageSendPort::sendMessageToConnectionPort(message, portName.c_str()))
        return;
    trace(s_szClientGroup, GP::format("Forward port %s did not answer", portName));
    answerWord(message, s_nForwardReplyOffset, s_nResultCommunication);
}

// Used for the device name and serial number that go into port names; the name a client gives
// itself keeps its spaces.
std::string withoutSpaces(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

/// Copies the reply slice that a record of our own wrote into the received record, so it goes back.
void copyReply(const Message& from, Message& to)
{
    // The slice keeps its offset, because the rebuilt request and the received record share one
    // layout. If there is no reply or it does not fit, the received record is left without one.
    const std::uint32_t offset = from.getReplyOffset();
    const std::uint32_t size = from.getReplySize();
    if (size == 0 || !to.writeBytes(offset, from.data() + offset, size))
        return;
    to.setReply(offset, size);
}

// The default stands for SUBSCRIBE because handleRequest() lets only the three connect codes get
// as far as the calls to this.
const char* requestName(std::uint32_t code)
{
    switch (code)
    {
    case eMsgDeviceConnect:
        return "CONNECT";
    case eMsgDeviceConnectInstance:
        return "CONNECTID";
    default:
        return "SUBSCRIBE";
    }
}

} // namespace

namespace
{
// Held as a plain count of milliseconds so that it can be atomic and changed while a server is
// running.
std::atomic<long long> s_nConfirmationTimeoutMs{5000};
}

// Two workers, so that a forward waiting for another service does not hold up the confirmation
// time-outs that run on m_pWorker.
IPCServer::IPCServer(std::shared_ptr<DeviceManager> deviceManager)
    : m_pDeviceManager(std::move(deviceManager)), m_pWorker(std::make_unique<DETAIL::ServerWorker>()),
      m_pForwarder(std::make_unique<DETAIL::ServerWorker>())
{
}

// Stopping comes before the delete so that client threads and workers end while the object is
// still whole.
void IPCServer::StopAndDelete::operator()(IPCServer* server) const
{
    if (server == nullptr)
        return;
    server->stop();
    delete server;
}

IPCServer::~IPCServer()
{
#ifndef NDEBUG
    // A client's thread still running here would be calling into parts already destroyed.
    VX_ASSERT_MSG(m_bStopped.load(), "An IPC server is deleted only through the pointer make gives");
#endif
}

void IPCServer::stop()
{
    // The exchange lets exactly one caller through, so repeated or simultaneous calls shut down
    // once.
    if (m_bStopped.exchange(true))
        return;
    shutdown();
}

void IPCServer::shutdown()
{
    // The connections go first: their ports stop and join their threads, and with them every handler that
    // could call back here. Handlers still running meanwhile may hand more work to the worker.
    std::deque<std::shared_ptr<ClientEntry>> entries;
    {
        // The list is swapped out under the lock and worked through outside it, so a handler that
        // looks at the clients meanwhile finds an empty list instead of waiting.
        std::lock_guard<std::recursive_mutex> lock(m_mtxClients);
        entries.swap(m_collClients);
    }
    for (const auto& entry : entries)
    {
        std::shared_ptr<Connection> connection;
        {
            std::lock_guard<std::recursive_mutex> lock(m_mtxClients);
            connection = std::move(entry->m_pConnection);
        }
        // The mutex must not be held here. Resetting waits for handler threads, and those handlers
        // take the same mutex, so holding it would deadlock.
        if (connection)
            connection->reset();
    }
    // Releases the entries before the workers stop, so a confirmation time-out that still fires
    // can find its entry gone and return.
    entries.clear();
    // A forward still waiting ends within the reply time-out; its deferred reply then finds its port gone.
    m_pForwarder->shutdown();
    m_pWorker->shutdown();
}

std::chrono::milliseconds IPCServer::getConfirmationTimeout()
{
    return std::chrono::milliseconds(s_nConfirmationTimeoutMs.load());
}

void IPCServer::setConfirmationTimeoutForTesting(std::chrono::milliseconds timeout)
{
    s_nConfirmationTimeoutMs.store(timeout.count());
}

// Gives a new client a limited time to confirm its connection. The job holds the entry weakly, so
// a client that leaves earlier is not kept alive until the time-out. The bare this is covered by
// shutdown(), which stops the worker before the server is deleted.
void IPCServer::expectConfirmation(const std::shared_ptr<ClientEntry>& entry)
{
    std::weak_ptr<ClientEntry> weak = entry;
    m_pWorker->postAt(DETAIL::ServerWorker::tClock::now() + getConfirmationTimeout(),
                      [this, weak]
                      {
                          auto held = weak.lock();
                          if (!held)
                              return;
                          std::shared_ptr<Connection> connection;
                          {
                              // The pointer is copied under the lock, since shutdown() can take it
                              // from the entry at the same time; the copy then keeps the
                              // connection alive for the checks below.
                              std::lock_guard<std::recursive_mutex> lock(m_mtxClients);
                              connection = held->m_pConnection;
                          }
                          if (!connection || connection->isConnected())
                              return;
                          trace(s_szClientGroup,
                                "No confirmation from " + connection->getName() + ": removed");
                          removeClient(held.get());
                      });
}

std::uint32_t IPCServer::getVersion() const
{
    const UIA::AppModule* module = UIA::AppModule::getCurrentModule();
    // Drops the lowest byte of the module's version: 0x01020304 becomes 0x00010203. Without a
    // module a fixed version is given.
    return module != nullptr ? module->getVersion() >> 8 : 0x00020000;
}

// The ID counts up from 1 within this process. The key puts the time in seconds in its upper half,
// so equal IDs from runs started at different times still give different keys: second 100 with ID
// 7 gives 0x0000006400000007.
void IPCServer::getUniqueClientIDs(std::uint32_t& clientId, std::uint64_t& key)
{
    clientId = ++s_uClientID;
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    key = (std::uint64_t(seconds.count()) << 32) | clientId;
}

// Returns a copy, so callers can walk through it without the lock. The shared pointers keep
// entries alive even if their clients are removed meanwhile.
std::deque<std::shared_ptr<IPCServer::ClientEntry>> IPCServer::getClientList() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mtxClients);
    return m_collClients;
}

void IPCServer::appendEntry(const std::shared_ptr<ClientEntry>& entry)
{
    std::lock_guard<std::recursive_mutex> lock(m_mtxClients);
    m_collClients.push_back(entry);
}

// Simple queries are answered in place. The three connect requests go to a local controller or
// subscription if one fits, then to a forward port, and are refused last. False is returned for
// malformed records and unknown codes only; a refusal is an answer and returns true.
bool IPCServer::handleRequest(std::uint64_t /*messageId*/, Message& message, std::string connectionKind)
{
    // Counts and lengths that the record claims are checked against its payload before anything reads it.
    if (!message.hasType() || !isRecordConsistent(message))
        return false;
    const std::uint32_t code = message.getCode();
    switch (code)
    {
    case eMsgTraceClients:
        // The product ID is optional in this message: it takes bytes 16 to 19, so the payload must
        // cover 20. When it is absent, 0 asks for all clients.
        traceClients(message.payloadCovers(20) ? message.readU32(16) : 0);
        return true;
    case eMsgGetDeviceClassEnabled:
        answerWord(message, 20, m_pDeviceManager->getDeviceEnabled(message.readU32(16)) ? s_nResultTrue : 0);
        return true;
    case eMsgGetServiceVersion:
        answerWord(message, 16, getVersion());
        return true;
    case eMsgDeviceConnect:
    case eMsgDeviceConnectInstance:
    case eMsgDeviceSubscribe:
        break;
    default:
        return false;
    }

    // The request rebuilt in a record of its own, which the connection answers; its reply goes back.
    const std::uint32_t version = message.getVersion();
    const std::uint32_t productId = message.readU32(16);
    // The name is read with an upper limit on its length. The request is a separate record, so the
    // received bytes stay as they came and can still be forwarded unchanged.
    MsgDeviceConnectBase request(eMessageType(code), productId, message.readU32(20),
                                 StringField::readUTF16(message, 28, MsgDeviceConnectBase::s_nMaxNameUnits),
                                 eClientRole(message.readU32(24)));

    bool bHandled = false;
    if (code == eMsgDeviceConnect)
    {
        // With no matching controller the request stays unhandled, which leads on to the forward
        // port below.
        if (auto controller = m_pDeviceManager->findControllerFor(request))
        {
            connectControllerClient(controller, request, version, connectionKind);
            bHandled = true;
        }
    }
    else if (code == eMsgDeviceConnectInstance)
    {
        // Unlike CONNECT, an enabled product settles the matter here: a missing instance is
        // answered as an error and is not forwarded.
        if (m_pDeviceManager->getDeviceEnabled(productId))
        {
            if (auto controller = m_pDeviceManager->findControllerFor(request))
                connectControllerClient(controller, request, version, connectionKind);
            else
                request.setResult(s_nResultNoInstance);
            bHandled = true;
        }
    }
    else if (ControllerFamily::findFamily(productId) != nullptr ||
             m_pDeviceManager->getDeviceEnabled(productId))
    {
        // A subscription needs no controller to be present, only a family ID or an enabled
        // product, so a client can subscribe before any device is plugged in.
        connectSubscriptionClient(request, version, connectionKind);
        bHandled = true;
    }
    if (bHandled)
    {
        // The outcome, including a refusal set by the connect methods, is in the rebuilt request
        // and must be copied back, or the client would not receive it.
        copyReply(request, message);
        return true;
    }

    std::string forwardPort;
    if (m_pDeviceManager->getForwardPortName(productId, forwardPort))
    {
        trace(s_szClientGroup,
              GP::format("Forwarded %s request for device 0x%08X", requestName(code), productId));
        // Passes on the received message and not the rebuilt one, so the other service sees what
        // the client sent.
        forwardRequest(message, forwardPort);
        return true;
    }
    trace(s_szClientGroup, GP::format("Invalid %s request for device 0x%08X", requestName(code), productId));
    request.setResult(s_nResultNoClass);
    copyReply(request, message);
    return true;
}

// The first failing test decides the result, and the version comes before the role. A version 1
// request for the MIDI role is too old for a controller connection, where bMidiNeedsV2 is set, but
// this rule does not stop it for a subscription. On success no result is written.
bool IPCServer::acceptsProtocol(MsgDeviceConnectBase& request, std::uint32_t version, bool bMidiNeedsV2)
{
    const eClientRole role = request.getRole();
    if (version == 0 || (bMidiNeedsV2 && role == eClientRoleMidi && version < 2))
        request.setResult(s_nResultOldAPI);
    else if (version > s_nProtocolVersion)
        request.setResult(s_nResultNewAPI);
    else if (role != eClientRolePrimary && role != eClientRoleMidi)
        request.setResult(s_nResultRole);
    else
        return true;
    return false;
}

// Takes one of three ways: refusal when too many forwards wait, a direct send when the reply
// cannot be deferred, and otherwise a job for the forwarder, which leaves the port's thread free
// for the next request.
void IPCServer::forwardRequest(Message& message, const std::string& portName)
{
    if (m_nPendingForwards.load() >= s_nMaxPendingForwards)
    {
        trace(s_szClientGroup, GP::format("Too many forwards waiting: refused the one to %s", portName));
        answerWord(message, s_nForwardReplyOffset, s_nResultCommunication);
        return;
    }
    std::shared_ptr<IPCDeferredReply> reply = IPCReceivePort::deferReply();
    if (!reply)
    {
        // Without a deferred reply the answer has to be in the message on return, so this thread
        // waits for the other service itself.
        forwardAndAnswer(message, portName);
        return;
    }
    // The record is copied whole, with room for the reply, since the port's buffer takes the next request.
    auto record = std::make_shared<std::vector<std::uint8_t>>(
        std::max<std::size_t>(message.getPayloadEnd(), s_nForwardReplyOffset + s_nForwardReplySize), 0);
    // The zero-filled buffer is at least 1056 bytes long, so a 100-byte request still leaves room
    // for the full reply.
    std::copy(message.data(), message.data() + message.getPayloadEnd(), record->begin());
    // Counted before the job is posted; otherwise the job could finish and count down first.
    ++m_nPendingForwards;
    m_pForwarder->post(
        [this, record, reply, portName]
        {
            Message forwarded(record->data(), record->size());
            forwardAndAnswer(forwarded, portName);
            const std::uint32_t offset = forwarded.getReplyOffset();
            const std::uint32_t size = forwarded.getReplySize();
            // The limit is tested by subtraction, since adding offset and size could overflow.
            // With 1056 bytes and an offset of 24, the full 1032 bytes just fit.
            if (size != 0 && offset <= record->size() && size <= record->size() - offset)
                reply->send(record->data() + offset, size);
            --m_nPendingForwards;
        });
}

// Creates the client's ports and registers the client. The entry joins the list and its time-out
// starts only after the setup succeeds, so a failure leaves nothing to remove: the error result is
// set, and the entry goes when the caller drops it.
std::shared_ptr<IPCConnection> IPCServer::openClientConnection(const std::shared_ptr<ClientEntry>& entry,
                                                               MsgDeviceConnectBase& request,
                                                               const std::string& baseName,
                                                               tEntryRequestHandler onRequest, bool bMidiPort,
                                                               std::uint32_t maxRequestSize)
{
    auto connection = std::make_shared<IPCConnection>(baseName);
    entry->m_pConnection = connection;
    // The handlers hold the entry weakly: the entry owns the connection that owns them.
    std::weak_ptr<ClientEntry> weak = entry;
    Connection::tRequestHandler handler = [this, weak, onRequest](std::uint64_t id, Message& received)
    {
        // The locked pointer keeps the entry alive while the handler runs. If the entry is already
        // gone, the message counts as unhandled.
        auto held = weak.lock();
        return held != nullptr && (this->*onRequest)(id, received, held);
    };
    // A MIDI client gets the same handler for a second port; for others an empty handler is
    // passed.
    if (!connection->setup(request, handler, bMidiPort ? handler : Connection::tRequestHandler(),
                           maxRequestSize))
    {
        trace(s_szClientGroup, "Couldn't create the ports of " + baseName);
        request.setResult(s_nResultCommunication);
        return nullptr;
    }
    appendEntry(entry);
    expectConfirmation(entry);
    return connection;
}

// Checks the protocol, builds the port name and entry, and opens the connection. A refusal at any
// stage is left in the request's result, which handleRequest() copies back.
void IPCServer::connectControllerClient(std::shared_ptr<ControllerBase> controller,
                                        MsgDeviceConnectBase& request, std::uint32_t version,
                                        const std::string& /*connectionKind*/)
{
    if (!acceptsProtocol(request, version, true))
        return;
    const eClientRole role = request.getRole();

    const std::string deviceName = withoutSpaces(controller->getDeviceName());
    std::uint32_t clientId = 0;
    std::uint64_t key = 0;
    getUniqueClientIDs(clientId, key);

    // In an instance request the name field carries a serial number, otherwise the client's own
    // name. The entry of an instance client therefore has an empty name.
    const bool bWithId = request.getCode() == eMsgDeviceConnectInstance;
    std::string clientName, serial, baseName;
    if (bWithId)
    {
        serial = withoutSpaces(GP::StringUtil::fromUTF_filter(request.getName()));
        // An empty serial gets a numbered placeholder, such as Undefined0001 for the first.
        if (serial.empty())
            serial = GP::format("Undefined%04d", ++s_uUniqueID);
        // Device "Deck Two", serial "AB 12" and client 7 give "VXHWDeckTwo-AB120007". The client
        // ID at the end keeps the names of two clients of one device apart.
        baseName = GP::format("VXHW%s-%s%04d", deviceName, serial, clientId);
    }
    else
    {
        clientName = GP::StringUtil::fromUTF_filter(request.getName());
        baseName = GP::format("VXHW%s%04d", deviceName, clientId);
    }

    // The entry holds the controller and a subscribed ID of 0; a subscriber's entry is the other
    // way round, with no controller and the product ID.
    const auto entry = std::make_shared<ClientEntry>(
        ClientEntry{ClientEntry::eControllerClient, key,
                    ClientProperties{request.getApplicationCode(), clientId, role, 0, 0, clientName}, nullptr,
                    controller, 0});
    const std::shared_ptr<IPCConnection> connection =
        openClientConnection(entry, request, baseName, &IPCServer::onClientRequest, role == eClientRoleMidi,
                             controller->getMaxRequestSize());
    if (!connection)
        return;

    if (bWithId)
        trace(s_szClientGroup,
              GP::format("connectClientWithID: %s (0x%X) - %s %s", serial,
                         entry->m_aProperties.m_nApplicationCode, connection->getRequestPortName(),
                         connection->getNotificationPortName()));
    else
        trace(s_szClientGroup,
              GP::format("connectClient: %s(0x%X) - %s %s", clientName,
                         entry->m_aProperties.m_nApplicationCode, connection->getRequestPortName(),
                         connection->getNotificationPortName()));
    // Called only once the client is in the list, so whatever looks at the controller's clients
    // from here can find the new one.
    onControllerInstancesChanged(controller.get());
}

void IPCServer::connectSubscriptionClient(MsgDeviceConnectBase& request, std::uint32_t version,
                                          const std::string& /*connectionKind*/)
{
    if (!acceptsProtocol(request, version, false))
        return;
    const eClientRole role = request.getRole();

    const std::string name = GP::StringUtil::fromUTF_filter(request.getName());
    std::uint32_t clientId = 0;
    std::uint64_t key = 0;
    getUniqueClientIDs(clientId, key);
    const std::uint32_t productId = request.getProductId();
    // The product ID is put in as hexadecimal: product 0x1234 and client 7 give "VXHWS12340007".
    const std::string baseName = GP::format("VXHWS%04X%04d", productId, clientId);

    const auto entry = std::make_shared<ClientEntry>(
        ClientEntry{ClientEntry::eSubscriber, key,
                    ClientProperties{request.getApplicationCode(), clientId, role, 0, 0, name}, nullptr,
                    nullptr, productId});
    const std::shared_ptr<IPCConnection> connection =
        openClientConnection(entry, request, baseName, &IPCServer::onSubscriberMessage, false, 0);
    if (!connection)
        return;
    trace(s_szClientGroup,
          GP::format("subscribeClient: %s(0x%X) - %s %s", name, entry->m_aProperties.m_nApplicationCode,
                     connection->getRequestPortName(), connection->getNotificationPortName()));
}

// Handles what a subscriber sends on its own port. The entry is passed by value, so it stays valid
// until the return even when a disconnect removes it from the list.
bool IPCServer::onSubscriberMessage(std::uint64_t /*messageId*/, Message& message,
                                    std::shared_ptr<ClientEntry> entry)
{
    if (!message.hasType() || !isRecordConsistent(message))
        return false;
    switch (message.getCode())
    {
    case eMsgConnectionEstablished:
        handleConnectionEstablished(message, entry, false);
        return true;
    case eMsgQueryConnectedDevices:
    {
        std::shared_ptr<Connection> connection;
        {
            std::lock_guard<std::recursive_mutex> lock(m_mtxClients);
            connection = entry->m_pConnection;
        }
        // A connection taken away by a shutdown leaves nobody to answer, and the message still
        // counts as handled.
        if (!connection)
            return true;
        // A subscribed ID can stand for a family of products, and then each member is queried in
        // turn; otherwise the ID is itself the product.
        if (const auto* family = ControllerFamily::findFamily(entry->m_nSubscribedId))
        {
            for (std::uint32_t productId : *family)
                m_pDeviceManager->onQueryConnected(productId, connection.get());
        }
        else
            m_pDeviceManager->onQueryConnected(entry->m_nSubscribedId, connection.get());
        return true;
    }
    case eMsgDisconnect:
        removeClient(entry.get());
        return true;
    case eMsgPing:
    case eMsgPingAnswer:
        // A subscriber's round trips are traced only when the debug group is enabled.
        return onPingMessage(message, entry, "HWL.Server.Debug");
    case eMsgGetServiceVersion:
        answerWord(message, 16, getVersion());
        return true;
    default:
        return false;
    }
}

void IPCServer::traceClients(std::uint32_t productId)
{
    auto line = [](const ClientEntry& entry)
    {
        // An entry's connection can be null, in which case an empty name is traced.
        trace(s_szDebugGroup,
              GP::format("%s(0x%X) - %s", entry.m_aProperties.m_strName,
                         entry.m_aProperties.m_nApplicationCode,
                         entry.m_pConnection ? entry.m_pConnection->getName() : std::string()));
    };
    // The lock is held for the whole loop, since it walks the live list and not a copy.
    if (productId == 0)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mtxClients);
        for (const auto& entry : m_collClients)
            line(*entry);
        return;
    }
    // A product that is not enabled ends the request without tracing anything.
    if (!m_pDeviceManager->getDeviceEnabled(productId))
        return;
    // Looked up as a CONNECT would be, so only single-unit models are found.
    MsgDeviceConnectBase lookup(eMsgDeviceConnect, productId, 0, u"x", eClientRolePrimary);
    if (auto controller = m_pDeviceManager->findControllerFor(lookup))
        foreachControllerClient(controller.get(), [&](ClientEntry* entry) { line(*entry); });
}

} // namespace VX::HWL2::SERVER
