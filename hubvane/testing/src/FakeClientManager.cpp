/*
 * Keeps an in-memory list of clients for one or more controllers, together with a byte copy of
 * every message published to each of them. Clients enter through `addClient`, which only records,
 * or `connectControllerClient`, which also has a connection; both get their key from `append`.
 * Messages flow from a controller through `publishMessageForController` to the records and
 * connections, and requests flow back by key to the controller's `onClientRequest`. One mutex
 * guards the list and the records, and it is released before a controller or connection is called.
 * The list order matters, because lookups return the first match.
 */
#include "vx/hbv1/testing/FakeClientManager.h"

#include "vx/hubvane/ControllerBase.h"
#include "vx/hubvane/InternalConnection.h"
#include "vx/hwl2/Message.h"

#include <algorithm>

namespace VX::HBV1::TESTING
{

using HWL2::Message;
using HWL2::SERVER::ClientProperties;
using HWL2::SERVER::ControllerBase;

namespace
{
// The size comes from the header and is capped at the buffer's capacity, so a message that
// declares 100 payload bytes in a buffer with room for 40 is copied as header plus 40 bytes.
FakeClientManager::tBytes copyOf(const Message& message)
{
    const std::size_t size =
        std::min<std::size_t>(Message::s_nHeaderSize + message.getPayloadSize(), message.getCapacity());
    return FakeClientManager::tBytes(message.data(), message.data() + size);
}
} // namespace

// Overwrites the client id in the properties with the next number and derives the key from it: id
// 5 gives key 0x1005. The offset leaves 0 free to mean "no client" in the lookups. Numbering and
// insertion share one lock, so clients are appended in id order.
std::uint64_t FakeClientManager::append(std::shared_ptr<tClient> client)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    client->aProperties.m_nClientId = m_nNextId++;
    client->nKey = 0x1000 + client->aProperties.m_nClientId;
    m_vecClients.push_back(client);
    return client->nKey;
}

// The client has no connection, so published messages are only recorded. `pController` is held
// weakly and must be locked before use, while `pOwner` is a plain pointer that serves to identify
// the controller and is not dereferenced here.
std::uint64_t FakeClientManager::addClient(const std::shared_ptr<ControllerBase>& controller,
                                           std::uint32_t type, const std::string& name, std::uint32_t flags)
{
    auto client = std::make_shared<tClient>();
    client->aProperties.m_nClientType = type;
    client->aProperties.m_strName = name;
    client->aProperties.m_nFlags = flags;
    client->pController = controller;
    client->pOwner = controller.get();
    return append(client);
}

void FakeClientManager::connectControllerClient(std::shared_ptr<ControllerBase> controller,
                                                const ClientProperties& properties,
                                                std::shared_ptr<HWL2::SERVER::Connection> connection)
{
    auto client = std::make_shared<tClient>();
    client->aProperties = properties;
    client->pController = controller;
    client->pOwner = controller.get();
    client->pConnection = connection;
    // The key has to exist before the callback below is made, since the callback captures it by
    // value.
    const std::uint64_t key = append(client);
    if (auto internal = std::dynamic_pointer_cast<HWL2::SERVER::InternalConnection>(connection))
    {
        // The connection keeps the callback, and the client record keeps the connection. A strong
        // pointer here would hold the controller alive for as long as the connection does.
        std::weak_ptr<ControllerBase> weak = controller;
        internal->setServerCallback(
            [weak, key](Message& request)
            {
                // Holds the controller for the duration of the request; once it is gone the
                // request returns false.
                auto held = weak.lock();
                return held != nullptr && held->onClientRequest(key, request);
            });
    }
}

// Unlike `removeControllerClient`, this also tells the controller. The record is fetched first
// because its owner and controller are still needed after it has left the list.
void FakeClientManager::removeClient(std::uint64_t key)
{
    std::shared_ptr<tClient> client = find(key);
    if (!client)
        return;
    // Removal comes before the notice, so lookups made from `onClientRemoved` no longer find this
    // client.
    removeControllerClient(client->pOwner, key);
    if (auto controller = client->pController.lock())
        controller->onClientRemoved(key);
}

void FakeClientManager::removeControllerClient(const ControllerBase*, std::uint64_t key)
{
    std::shared_ptr<tClient> removed;
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        auto it = std::find_if(m_vecClients.begin(), m_vecClients.end(),
                               [key](const auto& client) { return client->nKey == key; });
        if (it == m_vecClients.end())
            return;
        // This copy keeps the record alive past the erase, so its connection can be reset after
        // the lock ends. The mutex is not recursive: a call back into this class during a reset
        // under the lock would deadlock.
        removed = *it;
        m_vecClients.erase(it);
    }
    if (removed->pConnection)
        removed->pConnection->reset();
}

// False when the key is unknown, the controller no longer exists, or the controller itself returns
// false.
bool FakeClientManager::request(std::uint64_t key, Message& message)
{
    std::shared_ptr<tClient> client = find(key);
    auto controller = client ? client->pController.lock() : nullptr;
    return controller != nullptr && controller->onClientRequest(key, message);
}

std::shared_ptr<FakeClientManager::tClient> FakeClientManager::find(std::uint64_t key) const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    for (const auto& client : m_vecClients)
    {
        if (client->nKey == key)
            return client;
    }
    return nullptr;
}

// With duplicate names the first in list order wins, so `moveControllerClientTo` can change the
// answer. 0 means no such client.
std::uint64_t FakeClientManager::keyOf(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    for (const auto& client : m_vecClients)
    {
        if (client->aProperties.m_strName == name)
            return client->nKey;
    }
    return 0;
}

std::size_t FakeClientManager::countOf(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    return std::size_t(std::count_if(m_vecClients.begin(), m_vecClients.end(),
                                     [&](const auto& client)
                                     { return client->aProperties.m_strName == name; }));
}

std::string FakeClientManager::focusName(const ControllerBase& controller) const
{
    // A key of 0 means no focus. A key whose client has already left the list gives an empty name
    // as well.
    const std::uint64_t key = controller.getFocusClientKey();
    std::shared_ptr<tClient> client = key != 0 ? find(key) : nullptr;
    return client ? client->aProperties.m_strName : std::string();
}

std::vector<FakeClientManager::tBytes> FakeClientManager::getMessages(std::uint64_t key) const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    for (const auto& client : m_vecClients)
    {
        if (client->nKey == key)
            return client->collMessages;
    }
    return {};
}

std::vector<FakeClientManager::tBytes> FakeClientManager::getMessagesOf(std::uint64_t key,
                                                                        std::uint32_t code) const
{
    std::vector<tBytes> result;
    for (tBytes& bytes : getMessages(key))
    {
        // The view reads the code out of `bytes` in place, so the move must come after the
        // comparison. Moving is fine because `getMessages` returned copies, not the stored
        // records.
        Message view(bytes.data(), bytes.size());
        if (view.getCode() == code)
            result.push_back(std::move(bytes));
    }
    return result;
}

void FakeClientManager::clearMessages()
{
    std::lock_guard<std::mutex> lock(m_mtx);
    for (const auto& client : m_vecClients)
        client->collMessages.clear();
    m_vecSubscriberMessages.clear();
}

// The predicate runs with the mutex held, so it must not call back into this object.
std::uint64_t FakeClientManager::findControllerClient(const ControllerBase* controller,
                                                      const tPredicate& predicate)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    for (const auto& client : m_vecClients)
    {
        if (client->pOwner == controller && predicate(client->aProperties))
            return client->nKey;
    }
    return 0;
}

// `out` is left untouched when the result is false.
bool FakeClientManager::getControllerClientProperties(const ControllerBase* controller, std::uint64_t key,
                                                      ClientProperties& out)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    for (const auto& client : m_vecClients)
    {
        if (client->pOwner == controller && client->nKey == key)
        {
            out = client->aProperties;
            return true;
        }
    }
    return false;
}

void FakeClientManager::moveControllerClientTo(const ControllerBase*, std::uint64_t key, eMoveMode mode)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    auto it = std::find_if(m_vecClients.begin(), m_vecClients.end(),
                           [key](const auto& client) { return client->nKey == key; });
    if (it == m_vecClients.end())
        return;
    std::shared_ptr<tClient> client = *it;
    m_vecClients.erase(it);
    // With clients A, B, C, moving C to the front gives C, A, B; moving A in the other mode gives
    // B, C, A. The list is shared by all controllers, so the front is ahead of other controllers'
    // clients too.
    if (mode == eMoveToFront)
        m_vecClients.insert(m_vecClients.begin(), client);
    else
        m_vecClients.push_back(client);
}

void FakeClientManager::publishMessageForController(const ControllerBase* controller, Message& message,
                                                    std::uint64_t onlyKey, std::uint64_t exceptKey)
{
    std::vector<std::shared_ptr<HWL2::SERVER::Connection>> recipients;
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        for (const auto& client : m_vecClients)
        {
            // A zero `onlyKey` addresses every client of the controller, and `exceptKey` is left
            // out even when `onlyKey` names it.
            if (client->pOwner != controller || client->nKey == exceptKey ||
                (onlyKey != 0 && client->nKey != onlyKey))
                continue;
            client->collMessages.push_back(copyOf(message));
            if (client->pConnection)
                recipients.push_back(client->pConnection);
        }
    }
    for (const auto& connection : recipients)
        connection->sendMessage(message);
}

void FakeClientManager::onControllerInstancesChanged(const ControllerBase*) {}

void FakeClientManager::onControllerRemoved(const ControllerBase* controller)
{
    std::vector<std::shared_ptr<tClient>> removed;
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        // The stable partition preserves the order of the clients that stay: A1, B1, A2 without
        // controller A's clients leaves B1, with A1 and A2 moved out for the reset below.
        auto it =
            std::stable_partition(m_vecClients.begin(), m_vecClients.end(),
                                  [controller](const auto& client) { return client->pOwner != controller; });
        removed.assign(it, m_vecClients.end());
        m_vecClients.erase(it, m_vecClients.end());
    }
    for (const auto& client : removed)
    {
        if (client->pConnection)
            client->pConnection->reset();
    }
}

void FakeClientManager::notifySubscribers(Message& message)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    m_vecSubscriberMessages.push_back(copyOf(message));
}

std::vector<FakeClientManager::tBytes> FakeClientManager::getSubscriberMessages() const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_vecSubscriberMessages;
}

// Empties the client list without notifying controllers. The subscriber messages and the id
// counter stay, so later clients get fresh keys.
void FakeClientManager::clear()
{
    std::vector<std::shared_ptr<tClient>> removed;
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        removed.swap(m_vecClients);
    }
    for (const auto& client : removed)
    {
        if (client->pConnection)
            client->pConnection->reset();
    }
}

} // namespace VX::HBV1::TESTING
