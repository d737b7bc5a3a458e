#pragma once

#include "USB/linux/SystemBackend.h"
#include "vx/hwl2/USBDeviceOSImpl.h"

struct libusb_context;
struct libusb_device;
struct libusb_device_handle;

namespace VX::HWL2::USB::DETAIL
{

/// The libusb context of the process, made when the first vendor-pipe device needs it and ended with the
/// last one (its event thread is joined by `libusb_exit`).
std::shared_ptr<libusb_context> getLibusbContext();

/// Vendor pipes through libusb: the device is looked up by bus and address when its pipes are opened;
/// only the vendor interface is claimed, never a kernel driver detached.
class LibusbDevice : public XMOSDevice::OSImpl
{
public:
    explicit LibusbDevice(std::shared_ptr<SystemBackend> backend);
    ~LibusbDevice() override;

protected:
    std::vector<tInterface> listVendorInterfaces(std::uint8_t subclass) override;
    std::int32_t claimInterface(const tInterface& interface) override;
    void releaseInterface(std::uint8_t number) override;
    std::int32_t transferOut(const tEndpoint& endpoint, const std::uint8_t* data, std::size_t length,
                             unsigned timeoutMs) override;
    void releaseDevice() override;

private:
    /// Finds the device and opens it; a status.
    std::int32_t ensureOpen();

    std::shared_ptr<SystemBackend> m_pBackend;
    std::shared_ptr<libusb_context> m_pContext;
    libusb_device* m_pDevice = nullptr;
    libusb_device_handle* m_pHandle = nullptr;
};

} // namespace VX::HWL2::USB::DETAIL
