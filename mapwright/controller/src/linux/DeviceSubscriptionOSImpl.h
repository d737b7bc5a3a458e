#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace VX::HWL2
{
class AllFamiliesSubscription;
}

namespace VX::DETAIL
{

/// The device notifications of the editor on Linux: one subscription to every product family at the
/// service (no host-integration agent exists here), followed by a query for the devices connected now.
class DeviceSubscriptionOSImpl
{
public:
    using tChange =
        std::function<void(std::uint32_t productId, const std::string& serialNumber, bool arrival)>;

    explicit DeviceSubscriptionOSImpl(tChange change);
    /// The owner has called `drop`: the subscription's callbacks reach the owner's queue.
    ~DeviceSubscriptionOSImpl();
    DeviceSubscriptionOSImpl(const DeviceSubscriptionOSImpl&) = delete;
    DeviceSubscriptionOSImpl& operator=(const DeviceSubscriptionOSImpl&) = delete;

    /// Subscribes anew when not subscribed; whether the subscription stands.
    bool subscribe();
    bool isSubscribed() const;
    /// Ends the subscription; no change is reported after it returns.
    void drop();

private:
    tChange m_fnChange;
    std::unique_ptr<HWL2::AllFamiliesSubscription> m_pSubscription;
};

} // namespace VX::DETAIL
