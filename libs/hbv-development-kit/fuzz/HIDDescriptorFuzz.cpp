// Reads outside bytes as a device's HID report descriptor and then as an input report of that device, the
// way a report travels from a hidraw node: bytes 0-1 the descriptor's length (at most the 4096 bytes the
// kernel hands out), then the descriptor, then the report. The descriptor decides whether reports are
// numbered and how large the input buffer is; the device is subscribed with that buffer and the report
// delivered through it. The buffer stays within what one read can bring, and no delivered report is longer
// than the buffer or than what came.
#include "USB/HIDReportDescriptor.h"
#include "vx/hwl2/HIDDevice.h"
#include "vx/hwl2/HIDReport.h"
#include "vx/hwl2/RunLoop.h"
#include "vx/hwl2/USBDeviceDB.h"
#include "vx/hwl2/testing/VirtualUSBBus.h"

#include <boost/asio/io_context.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{

/// The kernel's largest report descriptor.
constexpr std::size_t s_nMaxDescriptorSize = 4096;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t descriptorSize = std::min<std::size_t>(
        std::min<std::size_t>(data[0] | (std::size_t(data[1]) << 8), s_nMaxDescriptorSize), size - 2);
    const std::uint8_t* descriptor = data + 2;
    const std::vector<std::uint8_t> report(descriptor + descriptorSize, data + size);

    const VX::HWL2::DETAIL::tHIDReportLayout layout =
        VX::HWL2::DETAIL::parseHIDReportDescriptor(descriptor, descriptorSize);
    if (layout.nMaxInputReportSize > VX::HWL2::DETAIL::s_nMaxHIDInputReportSize)
        __builtin_trap();

    boost::asio::io_context loop;
    VX::HWL2::RunLoop::tCurrentScope scope(loop);
    VX::HWL2::TESTING::ScopedVirtualUSBBackend backend;
    VX::HWL2::TESTING::tVirtualDevice device;
    device.aInfo.nVendorId = VX::HWL2::USBDeviceDB::getMakerVendorId();
    device.aInfo.nProductId = 0x1140;
    device.aInfo.strSerialNumber = "FUZZ";
    device.nMaxInputReportSize = layout.nMaxInputReportSize;
    device.bNumberedReports = layout.bNumbered;
    const VX::HWL2::USBDeviceOSHandle handle = backend.getBus().plugHID(device);

    VX::HWL2::HIDDevice hid;
    std::size_t delivered = 0;
    hid.setInputReportCallback(
        [&](const VX::HWL2::HIDReport& received, const VX::HWL2::Timestamp&)
        {
            ++delivered;
            if (received.getLength() > layout.nMaxInputReportSize || received.getLength() > report.size())
                __builtin_trap();
        });
    if (!hid.connect(handle))
        __builtin_trap();
    hid.subscribeToInputReports();
    if (backend.getBus().isSubscribed(handle) != (layout.nMaxInputReportSize != 0))
        __builtin_trap();
    if (backend.getBus().feedInputReport(handle, report))
    {
        loop.restart();
        loop.poll();
        if (delivered != 1)
            __builtin_trap();
    }
    hid.disconnect();
    return 0;
}
