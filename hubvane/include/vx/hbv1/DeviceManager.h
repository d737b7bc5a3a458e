#pragma once

#include "vx/hwl2/server/DeviceManager.h"

#include <atomic>

namespace VX::HWL2::SERVER
{
class ClientManager;
}

namespace VX::HBV1
{

/// The service's device manager. No device class is registered yet: every product counts as not
/// enabled, no controller is found and no device is reported; subscriptions to families still work.
class DeviceManager : public HWL2::SERVER::DeviceManager
{
public:
    DeviceManager() = default;
    ~DeviceManager() override;

    bool getDeviceEnabled(std::uint32_t productId) override;
    void onQueryConnected(std::uint32_t productId, HWL2::SERVER::Connection* connection) override;
    bool getForwardPortName(std::uint32_t productId, std::string& name) override;
    std::shared_ptr<HWL2::SERVER::ControllerBase>
    findControllerFor(const HWL2::MsgDeviceConnectBase& request) override;
    void loadDevices() override;
    void unloadDevices();

    /// Around system sleep; a resume that does not follow a suspend does nothing.
    void suspend();
    void resume();
    bool isSuspended() const { return m_bSuspended.load(); }

    /// The client manager that hears of arrivals and removals (not owned); null clears it.
    void setClientManager(HWL2::SERVER::ClientManager* clientManager) { m_pClientManager = clientManager; }
    HWL2::SERVER::ClientManager* getClientManager() const { return m_pClientManager; }

private:
    HWL2::SERVER::ClientManager* m_pClientManager = nullptr;
    std::atomic<bool> m_bSuspended{false};
};

} // namespace VX::HBV1
