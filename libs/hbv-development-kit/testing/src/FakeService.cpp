/*
 * Plays the service's side of the messaging for tests and records what clients ask of it. Once
 * start() has opened the main port, onMainRequest answers version queries and turns an accepted
 * connect or subscribe request into a connection with its own handlers. Those handlers lead to
 * onClientRequest, which records the request, wakes waitForCodes and then answers it or returns
 * false. The records, the client list and the device ids are shared between the receiving and the
 * test threads under m_mtx, and the getters hand out copies.
 */
#include "vx/hwl2/testing/FakeService.h"

#include "vx/gp/UtfConversion.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageStrings.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/MsgDeviceConnect.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace VX::HWL2::TESTING
{

namespace
{
/// Copies the reply slice a record wrote into the receive record, so it goes back to the requester.
void copyReply(const Message& from, Message& to)
{
    // The slice keeps its place: a reply of 4 bytes at offset 16 lands in bytes 16 to 19 of the
    // receive record.
    const std::uint32_t offset = from.getReplyOffset();
    const std::uint32_t size = from.getReplySize();
    // The reply range is set only after the bytes are in, so a refused write does not announce
    // bytes that were not copied.
    if (size == 0 || !to.writeBytes(offset, from.data() + offset, size))
        return;
    to.setReply(offset, size);
}
} // namespace

FakeService::FakeService(std::string mainPortName)
    : m_nConnectResult(s_nResultTrue), m_aMainPort(std::move(mainPortName))
{
}

// The main port stops first, so that no further connect request adds to the client list while it
// is being emptied.
FakeService::~FakeService()
{
    m_aMainPort.stopReceiveLoop();
    m_aMainPort.close();
    std::vector<std::shared_ptr<SERVER::IPCConnection>> clients;
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        // The clients are reset outside the lock: their handlers take m_mtx too, and a reset that
        // waited for a running handler would otherwise deadlock.
        clients.swap(m_vecClients);
    }
    for (auto& client : clients)
        client->reset();
}

bool FakeService::start()
{
    if (!m_aMainPort.create())
        return false;
    // The handler holds a plain `this`, which is why the destructor has to end the loop before the
    // members go.
    m_aMainPort.receiveEvents([this](std::uint64_t, Message& message) { return onMainRequest(message); });
    return true;
}

// Null until a connect request has been accepted; refused ones add no client.
std::shared_ptr<SERVER::IPCConnection> FakeService::getLastClient() const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_vecClients.empty() ? nullptr : m_vecClients.back();
}

// Holds codes from client connections only, not from the main port. Entry i here, in
// getReceivingPorts and in getClientRequests describes the same request, but separate calls may
// see lists of different lengths.
std::vector<std::uint32_t> FakeService::getReceivedCodes() const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_vecCodes;
}

std::vector<std::uint32_t> FakeService::getConnectProductIds() const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_vecProductIds;
}

std::vector<std::string> FakeService::getReceivingPorts() const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_vecPorts;
}

std::vector<FakeService::tConnectRequest> FakeService::getConnectRequests() const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_vecConnects;
}

std::vector<FakeService::tClientRequest> FakeService::getClientRequests() const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_vecRequests;
}

// The key is the name given in the connect request. The id is looked up per request, so a change
// also reaches clients that are already connected.
void FakeService::setDeviceId(const std::string& client, std::uint8_t id)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    m_mapDeviceIds[client] = id;
}

// `count` is a total since construction, not a number of new codes: after three requests, waiting
// for the next one takes waitForCodes(4). False after two seconds without reaching it.
bool FakeService::waitForCodes(std::size_t count) const
{
    std::unique_lock<std::mutex> lock(m_mtx);
    return m_cvCodes.wait_for(lock, std::chrono::seconds(2), [&] { return m_vecCodes.size() >= count; });
}

bool FakeService::onMainRequest(Message& message)
{
    if (!message.hasType())
        return false;
    const std::uint32_t code = message.getCode();
    if (code == eMsgGetServiceVersion)
    {
        message.writeU32(16, m_nServiceVersion.load());
        message.setReply(16, 4);
        return true;
    }
    if (code != eMsgDeviceConnect && code != eMsgDeviceConnectInstance && code != eMsgDeviceSubscribe)
        return false;

    // The request as the client built it, rebuilt in a record of its own for the connection to answer.
    MsgDeviceConnectBase request(eMessageType(code), message.readU32(16), message.readU32(20),
                                 StringField::readUTF16(message, 28, MsgDeviceConnectBase::s_nMaxNameUnits),
                                 eClientRole(message.readU32(24)));
    {
        // Recorded before the result is decided, so refused attempts are listed as well.
        std::lock_guard<std::mutex> lock(m_mtx);
        m_vecProductIds.push_back(request.getProductId());
        m_vecConnects.push_back({code, request.getProductId(), request.getApplicationCode(),
                                 GP::utf_to_utf<char>(request.getName()), request.getRole()});
    }
    // A refusal carries the configured result back and creates no connection.
    if (m_nConnectResult.load() != s_nResultTrue)
    {
        request.setResult(m_nConnectResult.load());
        copyReply(request, message);
        return true;
    }
    const bool bSubscriber = code == eMsgDeviceSubscribe;
    std::shared_ptr<SERVER::IPCConnection> client;
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        // The counter advances under the lock, so two connections cannot get the same name.
        client = std::make_shared<SERVER::IPCConnection>("VXHWFake" + std::to_string(m_nNextClient++));
        m_vecClients.push_back(client);
    }
    // The connection holds its handlers; a shared pointer inside them would form a cycle that
    // keeps it alive for good.
    std::weak_ptr<SERVER::IPCConnection> weak = client;
    const std::string name = GP::utf_to_utf<char>(request.getName());
    auto handler = [this, weak, name, bSubscriber](const char* port)
    {
        // `port` points to a string literal, so keeping the bare pointer in the handler is enough.
        return [this, weak, name, bSubscriber, port](std::uint64_t, Message& received)
        {
            auto owner = weak.lock();
            return owner && onClientRequest(owner, port, name, bSubscriber, received);
        };
    };
    // Only the MIDI role gets a second handler; the other roles pass an empty function for it.
    client->setup(request, handler("Request"),
                  request.getRole() == eClientRoleMidi ? handler("RequestMidi")
                                                       : SERVER::Connection::tRequestHandler(),
                  0);
    // The answer was written into the rebuilt record, so it has to be carried over to the one that
    // goes back to the client.
    copyReply(request, message);
    return true;
}

bool FakeService::onClientRequest(const std::shared_ptr<SERVER::IPCConnection>& client,
                                  const std::string& port, const std::string& name, bool bSubscriber,
                                  Message& message)
{
    if (!message.hasType())
        return false;
    const std::uint32_t code = message.getCode();
    tClientRequest request;
    request.m_strClient = name;
    request.m_nCode = code;
    // Shorter requests leave m_nWord at its initial value instead of reading a word they do not
    // carry.
    if (message.getPayloadSize() >= 8)
        request.m_nWord = message.readU32(16);
    if (code == eMsgSetInstanceName)
        request.m_strText = GP::utf_to_utf<char>(
            StringField::readUTF16(message, StringField::s_nLengthOffset, StringField::s_nMaxUnits));
    std::uint8_t deviceId = 0;
    bool bHasDeviceId = false;
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        // The three lists grow under one lock, which keeps their indexes matching.
        m_vecCodes.push_back(code);
        m_vecPorts.push_back(port);
        m_vecRequests.push_back(std::move(request));
        auto known = m_mapDeviceIds.find(name);
        if (known != m_mapDeviceIds.end())
        {
            bHasDeviceId = true;
            deviceId = known->second;
        }
    }
    // Waiters wake before the answer is made, so a test returning from waitForCodes cannot assume
    // that the reply has gone out.
    m_cvCodes.notify_all();
    switch (code)
    {
    case eMsgConnectionEstablished:
    {
        MsgConnectionEstablished confirmation(StringField::readASCII(message, 24, StringField::s_nMaxUnits));
        const bool bOk = client->establish(confirmation, [](std::uint64_t) {});
        copyReply(confirmation, message);
        // Only device clients are told that their device is present, and only after the connection
        // was established; subscribers learn of devices by querying them below.
        if (bOk && !bSubscriber)
        {
            SimpleMessage<32> present(eMsgDeviceState, 8);
            present.writeU32(16, s_nResultTrue);
            client->sendMessage(present);
        }
        return bOk;
    }
    case eMsgQueryConnectedDevices:
        for (const auto& [productId, serial] : m_vecDevices)
        {
            // Each char is widened to one UTF-16 unit, which fits ASCII serial numbers.
            MessageSetUTF16String arrival(eMsgDeviceArrived, std::u16string(serial.begin(), serial.end()));
            arrival.writeU32(20, productId);
            client->sendMessage(arrival);
        }
        return true;
    case eMsgGetServiceVersion:
        message.writeU32(16, m_nServiceVersion.load());
        message.setReply(16, 4);
        return true;
    default:
        break;
    }
    // The test's function sees only codes that the switch has not answered; when it returns false,
    // the defaults below still apply.
    if (m_fnClientRequest && m_fnClientRequest(message))
        return true;
    // A device client's own serial number and device id, when the test did not answer them itself.
    if (bSubscriber)
        return false;
    if (code == eMsgGetSerialNumber)
    {
        const std::uint32_t length =
            StringField::writeASCII(message, StringField::s_nLengthOffset, name, StringField::s_nMaxUnits);
        // The reply starts at the length field, so its 4 bytes are added to the length of the
        // text.
        message.setReply(StringField::s_nLengthOffset, length + 4);
        return true;
    }
    // Without an id from setDeviceId the request stays unanswered.
    if (code == eMsgGetDeviceId && bHasDeviceId)
    {
        message.writeU32(16, deviceId);
        message.setReply(16, 4);
        return true;
    }
    return false;
}

} // namespace VX::HWL2::TESTING
