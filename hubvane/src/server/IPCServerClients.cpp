// The requests on a controller client's own port, and the removal of clients.
#include "vx/hubvane/IPCServer.h"

#include "IPCServerReply.h"
#include "ServerWorker.h"
#include "Trace.h"
#include "vx/gp/Format.h"
#include "vx/gp/StringUtil.h"
#include "vx/gp/UtfConversion.h"
#include "vx/hubvane/ControllerBase.h"
#include "vx/hwl2/MessageCheck.h"
#include "vx/hwl2/MessageStrings.h"
#include "vx/hwl2/MsgDeviceConnect.h"
#include "vx/hwl2/server/Connection.h"

namespace VX::HWL2::SERVER
{

using DETAIL::answerWord;
using DETAIL::s_szClientGroup;
using DETAIL::s_szDebugGroup;
using HBV1::DETAIL::trace;

// Attaches the client's port once it reports that it is up, and writes the outcome into the
// request. The list lock covers only the copy of the connection pointer, so the handshake and the
// first message run without it. With bSendDeviceState the client also gets an initial device
// state; without it the success is only traced.
void IPCServer::handleConnectionEstablished(Message& message, const std::shared_ptr<ClientEntry>& entry,
                                            bool bSendDeviceState)
{
    std::shared_ptr<Connection> connection;
    {
        // removeClient moves the connection out of the entry under this lock. The local copy keeps
        // the object alive for the rest of the call even if the client is removed meanwhile.
        std::lock_guard<std::recursive_mutex> lock(m_mtxClients);
        connection = entry->m_pConnection;
    }
    if (!connection)
        return;
    MsgConnectionEstablished confirmation(StringField::readASCII(message, 24, StringField::s_nMaxUnits));
    // The entry owns the connection, so a strong pointer in a callback the connection keeps would
    // hold both alive for good. If the entry is already gone, the callback does nothing.
    std::weak_ptr<ClientEntry> weak = entry;
    const bool bEstablished = connection->establish(confirmation,
                                                    [this, weak](std::uint64_t)
                                                    {
                                                        if (auto held = weak.lock())
                                                            onConnectionDropped(held);
                                                    });
    // Written before bEstablished is looked at, so that a failed handshake leaves an answer in the
    // message too.
    answerWord(message, 16, confirmation.getResult() ? s_nResultTrue : 0);
    if (!bEstablished)
        return;
    if (!bSendDeviceState)
    {
        trace(s_szClientGroup, GP::format("Connection (MCS) to %1% established", connection->getName()));
        return;
    }
    trace(s_szClientGroup, "Connection to " + connection->getName() + " established");
    SimpleMessage<32> state(eMsgDeviceState, 8);
    // An entry without a controller is reported in the same way as a disconnected device, with 0.
    state.writeU32(16, entry->m_pController && entry->m_pController->isConnected() ? s_nResultTrue : 0);
    connection->sendMessage(state);
}

// Handles both directions of a ping: an answer is only timed and traced, a ping is answered. Any
// other code returns false. A missing connection still counts as handled; the answer is then
// simply not sent.
bool IPCServer::onPingMessage(const Message& message, const std::shared_ptr<ClientEntry>& entry,
                              const char* group)
{
    std::shared_ptr<Connection> connection;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mtxClients);
        connection = entry->m_pConnection;
    }
    if (message.getCode() == eMsgPingAnswer)
    {
        // The round trip is measured against the timestamp found in the answer, so it relies on
        // the peer returning the time that was put into the ping.
        const Timestamp elapsed = Timestamp::now() - message.getTimestamp();
        trace(group, GP::format("Ping on %1% took %2%", connection ? connection->getName() : std::string(),
                                elapsed.str(Timestamp::eFormatAuto, 2)));
        return true;
    }
    if (message.getCode() != eMsgPing)
        return false;
    // The two words at 16 and 20 go back exactly as they came in.
    SimpleMessage<32> answer(eMsgPingAnswer, 12);
    answer.writeU32(16, message.readU32(16));
    answer.writeU32(20, message.readU32(20));
    if (connection)
        connection->sendMessage(answer);
    return true;
}

// Dispatches one request of a controller client: what concerns the client list is handled here,
// the rest goes to the controller. True means handled, even where a value was ignored. The entry
// is taken by value on purpose: a disconnect request takes it off the list, and this copy keeps
// it, and the controller reference into it, valid until the call ends.
bool IPCServer::onClientRequest(std::uint64_t /*messageId*/, Message& message,
                                std::shared_ptr<ClientEntry> entry)
{
    if (!message.hasType() || !isRecordConsistent(message))
        return false;
    const std::shared_ptr<ControllerBase>& controller = entry->m_pController;
    const ControllerBase* owner = controller.get();

    // Changes a property of the entry under the list lock and tells the controller about the result.
    auto changeProperties = [&](const std::function<bool(ClientProperties&)>& change)
    {
        // The controller gets a copy taken under the lock and is called after its release, so its
        // handler neither runs inside the list lock nor reads properties another thread is
        // changing.
        ClientProperties changed;
        {
            std::lock_guard<std::recursive_mutex> lock(m_mtxClients);
            if (!change(entry->m_aProperties))
                return false;
            changed = entry->m_aProperties;
        }
        if (entry->m_nType == ClientEntry::eControllerClient && controller)
            controller->onClientPropertiesChanged(entry->m_nKey, changed);
        return true;
    };
    // The client of the controller that `pick` chooses, walking the list in order.
    auto findClientOf = [&](const std::function<bool(std::size_t, const ClientEntry&)>& pick)
    {
        // Positions count from 0 over a snapshot of this controller's clients only, so entries of
        // other controllers do not shift them.
        std::size_t index = 0;
        for (const auto& client : copyControllerClients(owner))
        {
            if (pick(index++, *client))
                return client;
        }
        return std::shared_ptr<ClientEntry>();
    };

    switch (message.getCode())
    {
    case eMsgConnectionEstablished:
        handleConnectionEstablished(message, entry, true);
        return true;
    case eMsgDisconnect:
        removeClient(entry.get());
        return true;
    case eMsgDisconnectWithReply:
        removeClient(entry.get());
        // The message can still be filled in after the removal, because removeClient leaves the
        // shutdown of the connection to the worker.
        answerWord(message, 16, s_nResultTrue);
        return true;
    case eMsgPing:
    case eMsgPingAnswer:
        return onPingMessage(message, entry, s_szDebugGroup);
    case eMsgPingAllClients:
    {
        SimpleMessage<32> ping(eMsgPing, 12);
        // Stamped once for all clients; onPingMessage subtracts this time when the answers come
        // back.
        ping.setTimestamp(Timestamp::now());
        std::vector<std::shared_ptr<Connection>> connections;
        foreachControllerClient(owner,
                                [&](ClientEntry* client)
                                {
                                    // The walk itself runs unlocked on a snapshot, so a client may
                                    // lose its connection in the middle of it. Each pointer is
                                    // therefore tested and copied under the lock, and the sending
                                    // waits until all are collected.
                                    std::lock_guard<std::recursive_mutex> lock(m_mtxClients);
                                    if (client->m_pConnection)
                                        connections.push_back(client->m_pConnection);
                                });
        for (const auto& connection : connections)
            connection->sendMessage(ping);
        return true;
    }
    case eMsgTraceClients:
        trace(s_szDebugGroup, GP::format("%1% client list:", controller ? controller->getDeviceName() : ""));
        foreachControllerClient(
            owner,
            [&](ClientEntry* client)
            {
                std::lock_guard<std::recursive_mutex> lock(m_mtxClients);
                trace(s_szDebugGroup,
                      GP::format("%s(0x%X) - %s", client->m_aProperties.m_strName,
                                 client->m_aProperties.m_nApplicationCode,
                                 client->m_pConnection ? client->m_pConnection->getName() : std::string()));
            });
        return true;
    case eMsgGetClientId:
    {
        std::lock_guard<std::recursive_mutex> lock(m_mtxClients);
        answerWord(message, 16, entry->m_aProperties.m_nClientId);
        return true;
    }
    case eMsgGetClientKind:
    {
        std::lock_guard<std::recursive_mutex> lock(m_mtxClients);
        answerWord(message, 16, entry->m_aProperties.m_nKindFlag);
        return true;
    }
    case eMsgSetInstanceName:
    {
        const std::u16string name =
            StringField::readUTF16(message, StringField::s_nLengthOffset, StringField::s_nMaxUnits);
        // An empty name keeps the old one and notifies nobody, yet the request counts as handled.
        if (name.empty())
            return true;
        const std::string utf8 = GP::StringUtil::fromUTF_filter(name);
        changeProperties(
            [&](ClientProperties& p)
            {
                p.m_strName = utf8;
                return true;
            });
        // Comes after the new name is stored, so a client that reacts by asking for the names gets
        // the new one.
        onControllerInstancesChanged(owner);
        return true;
    }
    case eMsgSetClientKind:
    {
        const std::uint32_t value = message.readU32(16);
        // Only 0 and 1 are accepted; a larger value changes nothing, and the client is not told.
        if (value <= 1)
            changeProperties(
                [&](ClientProperties& p)
                {
                    p.m_nKindFlag = value;
                    return true;
                });
        return true;
    }
    case eMsgSubscribeMidi:
    {
        // Bits outside the port mask are dropped here, so a request cannot alter the other flags
        // that share m_nFlags.
        const std::uint32_t mask = message.readU32(16) & ClientProperties::s_nMidiPortMask;
        changeProperties(
            [&](ClientProperties& p)
            {
                // Replaces the port bits as a whole instead of adding to them. If the mask were
                // 0x0F, flags 0x35 and a requested 0x12 would give 0x30 | 0x02 = 0x32.
                p.m_nFlags = (p.m_nFlags & ~ClientProperties::s_nMidiPortMask) | mask;
                return true;
            });
        return true;
    }
    case eMsgInstanceListUpdates:
    {
        // Only the exact value s_nResultTrue switches the updates on; any other value switches
        // them off.
        const bool bWanted = message.readU32(16) == s_nResultTrue;
        changeProperties(
            [&](ClientProperties& p)
            {
                p.m_nFlags = bWanted ? (p.m_nFlags | ClientProperties::s_nInstanceUpdates)
                                     : (p.m_nFlags & ~ClientProperties::s_nInstanceUpdates);
                return true;
            });
        return true;
    }
    case eMsgGetServiceVersion:
        answerWord(message, 16, getVersion());
        return true;
    case eMsgGetUIntProperty:
        // The client count is the one property known here. Other ids leave the switch and are
        // passed to the controller.
        if (message.readU32(16) == PropertyId::s_nClientCount)
        {
            std::uint32_t count = 0;
            foreachControllerClient(owner, [&](ClientEntry*) { ++count; });
            answerWord(message, 20, count);
            return true;
        }
        break;
    case eMsgGetClientIdAt:
    {
        const std::uint32_t wanted = message.readU32(16);
        // With three clients the positions 0 to 2 find one, while 3 finds none and is answered
        // with the id 0.
        const auto found =
            findClientOf([&](std::size_t index, const ClientEntry&) { return index == wanted; });
        std::lock_guard<std::recursive_mutex> lock(m_mtxClients);
        answerWord(message, 20, found ? found->m_aProperties.m_nClientId : 0);
        return true;
    }
    case eMsgGetClientName:
    case eMsgGetClientKindOf:
    {
        const std::uint32_t clientId = message.readU32(16);
        // Held across the search and the reading of the result, so the properties cannot change in
        // between. The search takes the same mutex again inside copyControllerClients, which works
        // only because the mutex is recursive.
        std::lock_guard<std::recursive_mutex> lock(m_mtxClients);
        const auto found = findClientOf([&](std::size_t, const ClientEntry& client)
                                        { return client.m_aProperties.m_nClientId == clientId; });
        if (message.getCode() == eMsgGetClientKindOf)
        {
            // An unknown id needs a value of its own, since 0 and 1 are both kinds a client can
            // set.
            answerWord(message, 20, found ? found->m_aProperties.m_nKindFlag : 0xFFFFFFFFu);
            return true;
        }
        // An unknown id is answered with an empty name, not with a refusal.
        const std::u16string name =
            found ? GP::utf_to_utf<char16_t>(found->m_aProperties.m_strName) : std::u16string();
        const std::uint32_t units =
            StringField::writeUTF16(message, StringField::s_nLengthOffset, name, StringField::s_nMaxUnits);
        // The reply covers the four bytes at the length offset plus two bytes per UTF-16 unit
        // written: 5 units make 4 + 10 = 14 bytes.
        message.setReply(StringField::s_nLengthOffset, 4 + 2 * units);
        return true;
    }
    default:
        break;
    }
    // Without a controller the request is reported as unhandled.
    return controller != nullptr && controller->onClientRequest(entry->m_nKey, message);
}

// Takes a client off the list, has the worker shut its connection down, and then informs the
// controller and the remaining instances. The caller must keep the entry alive, because it is read
// before it is looked up. Calling it twice is harmless: the second call finds nothing in the list,
// so held stays empty, key stays 0 and nobody is notified again.
void IPCServer::removeClient(ClientEntry* entry)
{
    if (entry == nullptr)
        return;
    std::shared_ptr<ControllerBase> controller;
    std::uint64_t key = 0;
    std::shared_ptr<ClientEntry> held;
    std::shared_ptr<Connection> connection;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mtxClients);
        if (entry->m_pConnection)
            trace(s_szClientGroup, "removeClient: " + entry->m_pConnection->getName());
        controller = entry->m_pController;
        const auto found = std::find_if(m_collClients.begin(), m_collClients.end(),
                                        [entry](const auto& listed) { return listed.get() == entry; });
        if (found != m_collClients.end())
        {
            held = *found;
            // The key stays 0 for other entry types, which keeps the controller from being told
            // about a client that was never its own.
            if (held->m_nType == ClientEntry::eControllerClient)
                key = held->m_nKey;
            // Empties the entry's pointer under the lock. Whoever still holds the entry sees null
            // from now on, which is why the other methods test the connection before using it.
            connection = std::move(held->m_pConnection);
            m_collClients.erase(found);
        }
    }
    if (held)
    {
        // The ports may belong to the very thread that asked for the removal: the worker stops them.
        m_pWorker->post(
            [connection = std::move(connection), held = std::move(held)]
            {
                if (connection)
                    connection->reset();
            });
    }
    // Runs after the lock is released, so the controller's handler may use the list. The entry is
    // already erased, so the update goes only to the clients that remain.
    if (key != 0 && controller)
    {
        controller->onClientRemoved(key);
        onControllerInstancesChanged(controller.get());
    }
}

// Called through the callback given to establish. It only traces and queues the removal, so the
// connection is not taken down from within its own callback. The job owns the entry, which keeps
// the raw pointer passed to removeClient valid.
void IPCServer::onConnectionDropped(std::shared_ptr<ClientEntry> entry)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mtxClients);
        trace(s_szClientGroup, "onConnectionDropped: " +
                                   (entry->m_pConnection ? entry->m_pConnection->getName() : std::string()));
    }
    m_pWorker->post([this, entry = std::move(entry)] { removeClient(entry.get()); });
}

} // namespace VX::HWL2::SERVER
