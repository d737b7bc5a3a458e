#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace VX::HWL2
{
class MsgDeviceConnectBase;
}

namespace VX::HWL2::SERVER
{

class Connection;
class ControllerBase;

/// The service's registry of supported models, as the IPC server asks it. Product ids are those by which
/// clients name a model.
class DeviceManager
{
public:
    virtual ~DeviceManager() = default;

    /// Whether a device class of `productId` exists and is enabled here.
    virtual bool getDeviceEnabled(std::uint32_t productId) = 0;
    /// Sends 'DN+' on `connection` for every connected device of `productId`.
    virtual void onQueryConnected(std::uint32_t productId, Connection* connection) = 0;
    /// The main port of the service to which this installation hands the model over; false when none.
    virtual bool getForwardPortName(std::uint32_t productId, std::string& name) = 0;
    /// The controller a CONNECT or CONNECTID request names; empty when none.
    virtual std::shared_ptr<ControllerBase> findControllerFor(const MsgDeviceConnectBase& request) = 0;
    /// Registers the device classes and starts device discovery.
    virtual void loadDevices() = 0;
};

} // namespace VX::HWL2::SERVER
