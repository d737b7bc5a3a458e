/*
 * Keeps a connection on which the server reports devices that arrive or go. subscribeToDevice
 * stores the two callbacks and establishes the connection; its messages then come in through
 * onServerMessage, which picks the callback by message code. m_pConnection is shared between
 * callers and connection events, so it is read and swapped under m_mtxConnection, and users work
 * on their own reference. A drop or unsubscribe releases it, after which subscribeToDevice may be
 * called again.
 */
#include "vx/hwl2/Subscription.h"

#include "Transport/Trace.h"
#include "vx/gp/UtfConversion.h"
#include "vx/hwl2/CallbackGuard.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/MsgDeviceConnect.h"

namespace VX::HWL2
{

Subscription::~Subscription()
{
    // The connection's handlers capture this object, so they have to be stopped before its members
    // go.
    shutdown();
}

void Subscription::shutdown()
{
    DETAIL::stopGuardedConnection(*m_pGuard, m_mtxConnection, m_pConnection);
}

std::shared_ptr<Connection> Subscription::getConnection() const
{
    // The copy keeps the connection alive for the caller after the lock is released.
    std::lock_guard<std::mutex> lock(m_mtxConnection);
    return m_pConnection;
}

bool Subscription::subscribeToDevice(std::uint32_t productId, std::uint32_t applicationCode,
                                     const std::string& name, std::uint32_t role, tDeviceCallback arrival,
                                     tDeviceCallback removal, std::shared_ptr<Connection> connection)
{
    if (auto current = getConnection(); current && current->isConnected())
        return false;
    // Set before the connection is established, because onServerMessage reads them without a lock
    // and may run as soon as messages arrive.
    m_fnArrival = std::move(arrival);
    m_fnRemoval = std::move(removal);

    MsgDeviceConnectBase request(eMsgDeviceSubscribe, productId, applicationCode,
                                 VX::GP::utf_to_utf<char16_t>(name), eClientRole(role));
    return DETAIL::establishGuardedConnection(
        m_pGuard, m_mtxConnection, m_pConnection, std::move(connection), request,
        [this](std::uint64_t id, Message& message) { return onServerMessage(id, message); },
        [this](std::uint64_t id) { onConnectionDropped(id); }, false);
}

void Subscription::queryConnectedDevices()
{
    SimpleMessage<16> query(eMsgQueryConnectedDevices, 4);
    sendServerMessage(query);
}

void Subscription::unsubscribe()
{
    SimpleMessage<16> disconnect(eMsgDisconnect, 4);
    // Has to come before the swap, since sending takes the connection from m_pConnection. The
    // result is ignored: the reference is released even if nothing could be sent.
    sendServerMessage(disconnect);
    // Declared outside the locked block, so that a last reference is destroyed after the mutex is
    // free.
    std::shared_ptr<Connection> released;
    {
        std::lock_guard<std::mutex> lock(m_mtxConnection);
        released.swap(m_pConnection);
    }
}

bool Subscription::isSubscribed() const
{
    auto connection = getConnection();
    return connection && connection->isConnected();
}

// Returns 0 also when there is no connection, so 0 alone does not prove success.
std::uint32_t Subscription::getLastConnectionError() const
{
    auto connection = getConnection();
    return connection ? connection->getLastConnectionError() : 0;
}

bool Subscription::sendServerMessage(Message& message) const
{
    // Held for the send: a drop found during it releases the subscription's own reference.
    auto connection = getConnection();
    return connection && connection->isConnected() && connection->sendMessage(message);
}

// Returns true only if a callback ran; a known code whose callback is empty counts as unhandled.
// The callback runs on the calling thread with no lock held here, so it may call back into the
// subscription.
bool Subscription::onServerMessage(std::uint64_t, Message& message)
{
    if (!message.hasType())
        return false;
    const std::uint32_t code = message.getCode();
    const tDeviceCallback* callback = nullptr;
    if (code == eMsgDeviceRemoved && m_fnRemoval)
        callback = &m_fnRemoval;
    else if (code == eMsgDeviceArrived && m_fnArrival)
        callback = &m_fnArrival;
    if (callback == nullptr)
        return false;
    // The serial number runs from +28 to its terminator, and never past the received payload.
    std::u16string serial;
    // Both bytes of a unit must be covered before it is read. A payload ending at byte 34 without
    // a terminator yields the three units at 28, 30 and 32.
    for (std::size_t offset = 28; message.payloadCovers(offset + 2); offset += 2)
    {
        const char16_t unit = message.readU16(offset);
        if (unit == 0)
            break;
        serial.push_back(unit);
    }
    (*callback)(message.readU32(20), VX::GP::utf_to_utf<char>(serial));
    return true;
}

// Calls neither device callback; the loss shows only through isSubscribed and failing sends.
void Subscription::onConnectionDropped(std::uint64_t)
{
    DETAIL::traceLine("+HWL.Subscription", "Connection dropped");
    std::shared_ptr<Connection> released;
    {
        std::lock_guard<std::mutex> lock(m_mtxConnection);
        released.swap(m_pConnection);
    }
    // `released` may be the last reference; the connection then goes here, on this thread.
}

} // namespace VX::HWL2
