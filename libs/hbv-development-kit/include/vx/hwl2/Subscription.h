#pragma once

#include "vx/hwl2/CallbackGuard.h"
#include "vx/hwl2/Connection.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace VX::HWL2
{

/// Tells a client which devices of a product (or family, or of every family) the service has, and when
/// one arrives or goes: a light connection that carries only 'DN+' and 'DN-'.
class Subscription
{
public:
    /// Product id and serial number of a device that arrived or went.
    using tDeviceCallback = std::function<void(std::uint32_t productId, const std::string& serialNumber)>;

    Subscription() = default;
    virtual ~Subscription();

    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    /// Subscribes over `connection`, or over a new connection to the default port when it is empty.
    /// False while subscribed, or when the handshake fails (the connection then keeps its last error).
    bool subscribeToDevice(std::uint32_t productId, std::uint32_t applicationCode, const std::string& name,
                           std::uint32_t role, tDeviceCallback arrival, tDeviceCallback removal,
                           std::shared_ptr<Connection> connection = {});

    /// Asks the service for one arrival notice per device connected now.
    void queryConnectedDevices();
    /// Ends the subscription and releases the connection.
    void unsubscribe();
    /// Stops the connection's notification thread, whose handlers call this object, without a word to
    /// the service; idempotent. The destructor calls it first: the handlers reach only this class, whose
    /// calls are not virtual, so no derived class has anything to stop.
    void shutdown();

    bool isSubscribed() const;
    /// The connection's last error word, 0 without a connection.
    std::uint32_t getLastConnectionError() const;

    bool sendServerMessage(Message& message) const;
    bool onServerMessage(std::uint64_t connectionId, Message& message);

protected:
    void onConnectionDropped(std::uint64_t connectionId);

private:
    std::shared_ptr<Connection> getConnection() const;

    std::shared_ptr<Connection> m_pConnection;
    tDeviceCallback m_fnArrival;
    tDeviceCallback m_fnRemoval;
    mutable std::mutex m_mtxConnection;
    /// Held by the handlers given to the connection; closed by `shutdown`.
    std::shared_ptr<CallbackGuard> m_pGuard = std::make_shared<CallbackGuard>();
};

/// A subscription to one product id or family code fixed at compile time.
template <std::uint32_t ProductId>
class SubscriptionImpl : public Subscription
{
public:
    bool subscribe(std::uint32_t applicationCode, const std::string& name, std::uint32_t role,
                   tDeviceCallback arrival, tDeviceCallback removal,
                   std::shared_ptr<Connection> connection = {})
    {
        return subscribeToDevice(ProductId, applicationCode, name, role, std::move(arrival),
                                 std::move(removal), std::move(connection));
    }
};

/// Arrivals and removals of every product family (product id 0xFFFF).
class AllFamiliesSubscription final : public SubscriptionImpl<65535u>
{
};

} // namespace VX::HWL2
