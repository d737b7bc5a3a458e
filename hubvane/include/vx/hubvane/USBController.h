#pragma once

#include "vx/hubvane/ControllerBase.h"

#include <memory>
#include <string>

namespace VX::HWL2
{
class USBDevice;
}

namespace VX::HWL2::SERVER
{

/// A service controller bound to one opened USB device: connecting and disconnecting it, and the device's
/// identity (firmware version, driver version, serial number) for the base's queries.
class USBController : public ControllerBase
{
public:
protected:
    ~USBController() override;
    /// `shutdown`, then the base's stop.
    void stopTraffic() override;

public:
    /// Closes the device; no callbacks of it run afterwards.
    virtual void shutdown();

    USBDeviceOSHandle getUSBDeviceOSHandle() const override;

    /// 0.
    bool getDeviceRevision(std::uint32_t& revision) const override;
    /// The device's release number; false while not connected.
    bool getFirmwareVersion(std::uint32_t& version) const override;
    /// Only bulk-driver devices have one; false while not connected.
    bool getDriverVersion(std::string& text) const override;
    bool getSerialNumber(std::string& text) const override;

protected:
    /// `device` is the device object of the derived kind, not connected yet.
    USBController(std::string deviceName, const ControllerUIConfig& config,
                  std::unique_ptr<USBDevice> device);

    /// Opens the device; its serial number becomes the controller's.
    bool connectDevice(const USBDeviceOSHandle& handle) override;
    void disconnectDevice() override;

    USBDevice& getUSBDevice() const { return *m_pDevice; }

private:
    std::unique_ptr<USBDevice> m_pDevice;
};

} // namespace VX::HWL2::SERVER
