// The client list as the controllers use it: finding, reading, reordering and sending to their clients.
#include "vx/hubvane/IPCServer.h"

#include "Trace.h"
#include "vx/hubvane/ControllerBase.h"
#include "vx/hubvane/InternalConnection.h"
#include "vx/hwl2/ControllerFamily.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageStrings.h"
#include "vx/hwl2/server/Connection.h"

#include <algorithm>
#include <vector>

namespace VX::HWL2::SERVER
{

// Returns a snapshot, in list order, of the clients of one controller. The shared pointers keep
// the entries alive after the lock is gone, but not their place in the list: an entry may be
// removed, and its connection emptied, while the caller still walks the copy.
std::deque<std::shared_ptr<IPCServer::ClientEntry>>
IPCServer::copyControllerClients(const ControllerBase* controller) const
{
    std::deque<std::shared_ptr<ClientEntry>> clients;
    std::lock_guard<std::recursive_mutex> lock(m_mtxClients);
    for (const auto& entry : m_collClients)
    {
        if (entry->m_nType == ClientEntry::eControllerClient && entry->m_pController.get() == controller)
            clients.push_back(entry);
    }
    return clients;
}

// Calls the function without holding the list lock, so it may change the list or send messages. In
// return it must lock m_mtxClients itself before touching an entry's properties or connection.
void IPCServer::foreachControllerClient(const ControllerBase* controller, const tEntryFunction& function)
{
    for (const auto& entry : copyControllerClients(controller))
        function(entry.get());
}

// Returns the key of the first match in list order, or 0 for none, so the order set by
// moveControllerClientTo decides between several matches. The predicate runs under the list lock
// and should be short.
std::uint64_t IPCServer::findClient(const ControllerBase* controller, const tPredicate& predicate,
                                    ClientEntry::eType type)
{
    std::lock_guard<std::recursive_mutex> lock(m_mtxClients);
    for (const auto& entry : m_collClients)
    {
        if (entry->m_nType == type && entry->m_pController.get() == controller &&
            predicate(entry->m_aProperties))
            return entry->m_nKey;
    }
    return 0;
}

std::uint64_t IPCServer::findControllerClient(const ControllerBase* controller, const tPredicate& predicate)
{
    return findClient(controller, predicate, ClientEntry::eControllerClient);
}

// Copies the properties under the lock, so the caller gets a consistent set. When the key is not
// found, out is left as it was.
bool IPCServer::getControllerClientProperties(const ControllerBase* controller, std::uint64_t key,
                                              ClientProperties& out)
{
    std::lock_guard<std::recursive_mutex> lock(m_mtxClients);
    for (const auto& entry : m_collClients)
    {
        if (entry->m_nType == ClientEntry::eControllerClient && entry->m_pController.get() == controller &&
            entry->m_nKey == key)
        {
            out = entry->m_aProperties;
            return true;
        }
    }
    return false;
}

// Changes which client a search in list order meets first. The entry moves to the end of the whole
// list, but the relative order of all other entries stays: with the keys 5, 7, 9, moving 9 to the
// front gives 9, 5, 7. An unknown key changes nothing.
void IPCServer::moveControllerClientTo(const ControllerBase* controller, std::uint64_t key, eMoveMode mode)
{
    std::lock_guard<std::recursive_mutex> lock(m_mtxClients);
    const auto found = std::find_if(
        m_collClients.begin(), m_collClients.end(),
        [&](const auto& entry) { return entry->m_pController.get() == controller && entry->m_nKey == key; });
    if (found == m_collClients.end())
        return;
    // The copy has to come before the erase, which invalidates the iterator and drops the list's
    // own reference.
    std::shared_ptr<ClientEntry> entry = *found;
    m_collClients.erase(found);
    if (mode == eMoveToFront)
        m_collClients.push_front(entry);
    else
        m_collClients.push_back(entry);
}

// Looks the key up under the lock but removes the client after releasing it, since removeClient
// calls into the controller. The shared pointer keeps the entry valid between the two steps, even
// if another thread removes it first.
void IPCServer::removeControllerClient(const ControllerBase* controller, std::uint64_t key)
{
    std::shared_ptr<ClientEntry> found;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mtxClients);
        for (const auto& entry : m_collClients)
        {
            if (entry->m_nType == ClientEntry::eControllerClient &&
                entry->m_pController.get() == controller && entry->m_nKey == key)
            {
                found = entry;
                break;
            }
        }
    }
    if (found)
        removeClient(found.get());
}

// Sends to one client if onlyKey is set, otherwise to all clients of the controller except
// exceptKey. Key 0 stands for no client, so 0, 0 reaches everyone, 0, 7 everyone but 7, and 7, 7
// nobody. The connections are copied under the lock and used after it, so a slow send does not
// block the list.
void IPCServer::publishMessageForController(const ControllerBase* controller, Message& message,
                                            std::uint64_t onlyKey, std::uint64_t exceptKey)
{
    if (onlyKey != 0)
    {
        // The focus client alone, the way of every control event: one connection is held, no list made.
        std::shared_ptr<Connection> connection;
        {
            std::lock_guard<std::recursive_mutex> lock(m_mtxClients);
            for (const auto& entry : m_collClients)
            {
                if (entry->m_nType == ClientEntry::eControllerClient &&
                    entry->m_pController.get() == controller && entry->m_nKey == onlyKey &&
                    entry->m_nKey != exceptKey)
                {
                    // May be null if the connection has been taken from the entry, hence the test
                    // before sending.
                    connection = entry->m_pConnection;
                    break;
                }
            }
        }
        if (connection)
            connection->sendMessage(message);
        return;
    }
    std::vector<std::shared_ptr<Connection>> connections;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mtxClients);
        for (const auto& entry : m_collClients)
        {
            if (entry->m_nType != ClientEntry::eControllerClient ||
                entry->m_pController.get() != controller || !entry->m_pConnection ||
                entry->m_nKey == exceptKey)
                continue;
            connections.push_back(entry->m_pConnection);
        }
    }
    for (const auto& connection : connections)
        connection->sendMessage(message);
}

// Tells the clients of one controller that its instance list has changed. Receivers are those with
// the instance role and those that asked for updates through eMsgInstanceListUpdates. The message
// carries no list, only the notice, so a client has to ask for the details itself.
void IPCServer::onControllerInstancesChanged(const ControllerBase* controller)
{
    std::vector<std::shared_ptr<Connection>> connections;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mtxClients);
        for (const auto& entry : m_collClients)
        {
            if (entry->m_nType == ClientEntry::eControllerClient &&
                entry->m_pController.get() == controller && entry->m_pConnection &&
                (entry->m_aProperties.m_nClientType == eClientRoleInstance ||
                 (entry->m_aProperties.m_nFlags & ClientProperties::s_nInstanceUpdates) != 0))
                connections.push_back(entry->m_pConnection);
        }
    }
    if (connections.empty())
        return;
    SimpleMessage<32> update(eMsgUIntPropertyChanged, 12);
    update.writeU32(16, PropertyId::s_nInstanceList);
    update.writeU32(20, PropertyId::s_nInstanceListUpdated);
    for (const auto& connection : connections)
        connection->sendMessage(update);
}

// Drops all clients of a controller in one pass. Unlike removeClient it neither calls the
// controller nor notifies other clients, and the connections are released on the calling thread
// instead of the worker.
void IPCServer::onControllerRemoved(const ControllerBase* controller)
{
    std::vector<std::shared_ptr<Connection>> connections;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mtxClients);
        for (auto it = m_collClients.begin(); it != m_collClients.end();)
        {
            if ((*it)->m_nType == ClientEntry::eControllerClient && (*it)->m_pController.get() == controller)
            {
                // Moved out so that the erase below cannot destroy the connection while the lock
                // is held.
                connections.push_back(std::move((*it)->m_pConnection));
                it = m_collClients.erase(it);
            }
            else
                ++it;
        }
    }
    // Released after the lock: a connection's ports join their threads, whose handlers may wait for it.
}

// Forwards the arrival or removal of a device to the subscribers whose id fits the product. Other
// message codes are ignored.
void IPCServer::notifySubscribers(Message& message)
{
    const std::uint32_t code = message.getCode();
    // The product id occupies the bytes 20 to 23, so a payload that does not reach 24 is refused
    // before the read.
    if ((code != eMsgDeviceArrived && code != eMsgDeviceRemoved) || !message.payloadCovers(24))
        return;
    const std::uint32_t productId = message.readU32(20);
    std::vector<std::shared_ptr<Connection>> connections;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mtxClients);
        for (const auto& entry : m_collClients)
        {
            if (entry->m_nType != ClientEntry::eSubscriber || !entry->m_pConnection)
                continue;
            // A subscription may name a single product or a family. If the id belongs to no family
            // the result is null, and only an exact match counts.
            const auto* family = ControllerFamily::findFamily(entry->m_nSubscribedId);
            if (entry->m_nSubscribedId == productId || (family != nullptr && family->count(productId) != 0))
                connections.push_back(entry->m_pConnection);
        }
    }
    for (const auto& connection : connections)
        connection->sendMessage(message);
}

// Builds the entry for a new client and puts it on the list. The append comes last, so other
// threads never find an entry without its key, controller or request callback.
void IPCServer::connectControllerClient(std::shared_ptr<ControllerBase> controller,
                                        const ClientProperties& properties,
                                        std::shared_ptr<Connection> connection)
{
    auto entry = std::make_shared<ClientEntry>();
    entry->m_nType = ClientEntry::eControllerClient;
    entry->m_aProperties = properties;
    // Replaces the client id that came with the properties, and sets the key by which the
    // controller addresses this client.
    getUniqueClientIDs(entry->m_aProperties.m_nClientId, entry->m_nKey);
    entry->m_pController = std::move(controller);
    // Copied, not moved, because the cast below still needs the connection.
    entry->m_pConnection = connection;
    if (auto internal = std::dynamic_pointer_cast<InternalConnection>(connection))
    {
        // The client's requests take the path of every client's requests. The entry is held weakly: it owns
        // the connection that owns the client.
        std::weak_ptr<ClientEntry> weak = entry;
        internal->setServerCallback(
            [this, weak](Message& request)
            {
                // Once the entry is gone, a late request is reported as unhandled. Otherwise held
                // keeps the entry alive while the request runs, even if that request removes the
                // client.
                auto held = weak.lock();
                return held != nullptr && onClientRequest(0, request, held);
            });
    }
    appendEntry(entry);
}

} // namespace VX::HWL2::SERVER
