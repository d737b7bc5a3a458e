#pragma once

#include "vx/hwl2/USBDevice.h"

namespace VX::HWL2
{

/// A device with vendor pipes beside its HID interface: opens a vendor-specific interface of a given
/// subclass that has the pipes asked for, and writes to its bulk-out or interrupt-out pipe. Only the
/// vendor interface is claimed; the HID interface stays with the kernel.
class XMOSDevice : public USBDevice
{
public:
    class OSImpl;

    /// Pipes, combinable when opening; a write names one of the two out pipes.
    enum fPipe : std::uint32_t
    {
        fPipeBulkIn = 1,
        fPipeBulkOut = 2,
        fPipeInterruptIn = 4,
        fPipeInterruptOut = 8,
    };

    XMOSDevice();
    ~XMOSDevice() override;

    /// Finds and opens a vendor interface (class 0xFF) of `subclass` that has every pipe of `pipes`.
    bool openVendorInterface(std::uint8_t subclass, std::uint32_t pipes);
    /// Writes synchronously, under the device lock, to the out pipe of the bulk pair (`fPipeBulkOut`) or of
    /// the interrupt pair (`fPipeInterruptOut`). A transfer that does not finish within
    /// `s_nWriteTimeoutMs` fails.
    bool writeToPipe(fPipe pipe, const void* data, unsigned long length);

    static constexpr unsigned s_nWriteTimeoutMs = 2000;

    /// The identity of a device handle, read without connecting.
    static bool getDeviceInfoForOSHandle(const USBDeviceOSHandle& handle, USBDeviceInfo& info,
                                         bool withStrings);

private:
    OSImpl& getXMOSImpl() const;
};

} // namespace VX::HWL2
