#include "vx/hbv1/DeviceManager.h"

#include "Trace.h"
#include "vx/hwl2/server/ControllerBase.h"

namespace VX::HBV1
{

DeviceManager::~DeviceManager()
{
    unloadDevices();
}

bool DeviceManager::getDeviceEnabled(std::uint32_t /*productId*/)
{
    return false;
}

void DeviceManager::onQueryConnected(std::uint32_t /*productId*/, HWL2::SERVER::Connection* /*connection*/) {}

bool DeviceManager::getForwardPortName(std::uint32_t /*productId*/, std::string& /*name*/)
{
    return false;
}

std::shared_ptr<HWL2::SERVER::ControllerBase>
DeviceManager::findControllerFor(const HWL2::MsgDeviceConnectBase& /*request*/)
{
    return nullptr;
}

void DeviceManager::loadDevices()
{
    DETAIL::trace("HWL.Server.Startup", "No device classes are registered in this build");
}

void DeviceManager::unloadDevices() {}

void DeviceManager::suspend()
{
    if (m_bSuspended.exchange(true))
        return;
    DETAIL::trace("HWL.Server.Device", "Suspending all device classes");
}

void DeviceManager::resume()
{
    if (!m_bSuspended.exchange(false))
        return;
    DETAIL::trace("HWL.Server.Device", "Resuming all device classes");
}

} // namespace VX::HBV1
