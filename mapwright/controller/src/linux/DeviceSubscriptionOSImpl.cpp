/*
 * Keeps one subscription for device arrivals and removals and forwards both to a single change
 * function, with a flag telling them apart. The owner may call subscribe repeatedly, and must call
 * drop before destruction, even after a failed subscribe, because the failed object is kept until
 * then.
 */
#include "DeviceSubscriptionOSImpl.h"

#include "vx/hwl2/IPCConnection.h"
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/hwl2/Subscription.h"

#include <cassert>

namespace VX::DETAIL
{

DeviceSubscriptionOSImpl::DeviceSubscriptionOSImpl(tChange change) : m_fnChange(std::move(change)) {}

DeviceSubscriptionOSImpl::~DeviceSubscriptionOSImpl()
{
    assert(!m_pSubscription && "the owner drops the subscription while its callbacks can still reach it");
}

bool DeviceSubscriptionOSImpl::subscribe()
{
    if (isSubscribed())
        return true;
    // A subscription that failed or dropped has closed its callbacks for good: a new one takes its place.
    drop();
    auto subscription = std::make_unique<HWL2::AllFamiliesSubscription>();
    // The callbacks refer to the member, which is valid because this object cannot be copied or
    // moved and drop ends them first.
    const tChange& change = m_fnChange;
    const bool subscribed = subscription->subscribe(
        HWL2::s_nApplicationCode, "Mapwright", HWL2::eClientRolePrimary,
        [&change](std::uint32_t productId, const std::string& serial) { change(productId, serial, true); },
        [&change](std::uint32_t productId, const std::string& serial) { change(productId, serial, false); },
        std::make_shared<HWL2::IPCConnection>());
    m_pSubscription = std::move(subscription);
    // The member is set before the query, so isSubscribed and drop already act on the new
    // subscription.
    if (subscribed)
        m_pSubscription->queryConnectedDevices();
    return subscribed;
}

bool DeviceSubscriptionOSImpl::isSubscribed() const
{
    return m_pSubscription && m_pSubscription->isSubscribed();
}

void DeviceSubscriptionOSImpl::drop()
{
    if (!m_pSubscription)
        return;
    if (m_pSubscription->isSubscribed())
        m_pSubscription->unsubscribe();
    m_pSubscription->shutdown();
    m_pSubscription.reset();
}

} // namespace VX::DETAIL
