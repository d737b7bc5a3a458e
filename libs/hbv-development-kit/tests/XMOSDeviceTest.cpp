/*
 * Tests how XMOSDevice connects to a device on the virtual bus, opens vendor interfaces and writes
 * to their pipes. Each test plugs a device with chosen interfaces and uses the returned handle to
 * connect, to read back the recorded writes and to unplug. The order under test is connect, then
 * openVendorInterface with a subclass and a mask of wanted pipes, then writeToPipe. No test drains
 * the loop, so these calls give their results without any posted event having run.
 */
#include "vx/hwl2/XMOSDevice.h"
#include "VirtualUSBFixture.h"

namespace XMOSDeviceTests
{

namespace
{

using namespace VX::HWL2;
using namespace VirtualUSBTest;
using TESTING::tVirtualInterface;
using TESTING::tVirtualWrite;
using tEndpoint = XMOSDevice::OSImpl::tEndpoint;

// Interfaces are selected by subclass, so the tests use this one for those meant to be opened and
// other values, 0x10 and 0x11, for a mismatch.
constexpr std::uint8_t kDisplaySubclass = 0xBD;

tVirtualInterface vendorInterface(std::uint8_t number, std::uint8_t subclass,
                                  std::vector<tEndpoint> endpoints)
{
    tVirtualInterface result;
    result.nSubclass = subclass;
    result.aInterface.nNumber = number;
    result.aInterface.collEndpoints = std::move(endpoints);
    return result;
}

// The first value is the USB endpoint address, whose top bit marks the direction: 0x81 is endpoint
// 1 in, 0x02 is endpoint 2 out. The second is the USB transfer type, 2 for bulk and 3 for
// interrupt. The flag has to agree with the address's top bit.
const tEndpoint kBulkIn{0x81, 2, true, 512};
const tEndpoint kBulkOut{0x02, 2, false, 512};
const tEndpoint kInterruptOut{0x03, 3, false, 64};

class XMOSDeviceTest : public VirtualUSBFixture
{
protected:
    // The device is described completely before it is plugged. The serial "X1" is what the
    // identity checks look for.
    USBDeviceOSHandle plugWith(std::vector<tVirtualInterface> interfaces)
    {
        auto device = makerDevice(0x1140, "X1");
        device.collInterfaces = std::move(interfaces);
        return bus().plugUSB(device);
    }
};

TEST_F(XMOSDeviceTest, WritesGoToTheOutPipeOfTheOpenedInterface)
{
    const USBDeviceOSHandle handle = plugWith({vendorInterface(1, 0x10, {kInterruptOut}),
                                               vendorInterface(2, kDisplaySubclass, {kBulkIn, kBulkOut})});
    XMOSDevice device;
    ASSERT_TRUE(device.connect(handle));
    EXPECT_EQ(device.getDeviceKind(), eUSBDeviceTypeGUID);
    EXPECT_EQ(device.getDeviceInfo().strSerialNumber, "X1");
    ASSERT_TRUE(device.openVendorInterface(kDisplaySubclass, XMOSDevice::fPipeBulkOut));
    const std::uint8_t data[] = {1, 2, 3, 4, 5};
    EXPECT_TRUE(device.writeToPipe(XMOSDevice::fPipeBulkOut, data, sizeof(data)));
    // The interrupt pipe belongs to an interface that was not opened.
    EXPECT_FALSE(device.writeToPipe(XMOSDevice::fPipeInterruptOut, data, sizeof(data)));
    // Exactly one entry is expected, so this also shows that the refused interrupt write never
    // reached the bus.
    EXPECT_EQ(bus().getWrites(handle),
              (std::vector<tVirtualWrite>{{tVirtualWrite::eBulkTransfer, 0x02, {1, 2, 3, 4, 5}}}));
    device.disconnect();
    EXPECT_FALSE(device.writeToPipe(XMOSDevice::fPipeBulkOut, data, sizeof(data)));
}

TEST_F(XMOSDeviceTest, OpeningFailsWithoutThePipesAskedFor)
{
    const USBDeviceOSHandle handle = plugWith({vendorInterface(0, kDisplaySubclass, {kBulkIn})});
    XMOSDevice device;
    ASSERT_TRUE(device.connect(handle));
    // The subclass matches here but the interface has only an in pipe. The next two calls fail for
    // an empty pipe mask and for a subclass the device lacks.
    EXPECT_FALSE(device.openVendorInterface(kDisplaySubclass, XMOSDevice::fPipeBulkOut));
    EXPECT_FALSE(device.openVendorInterface(kDisplaySubclass, 0));
    EXPECT_FALSE(device.openVendorInterface(0x11, XMOSDevice::fPipeBulkIn));
    // Succeeds on the same connection, so the failed attempts before it must leave the device
    // usable.
    EXPECT_TRUE(device.openVendorInterface(kDisplaySubclass, XMOSDevice::fPipeBulkIn));
}

TEST_F(XMOSDeviceTest, PipesMayComeFromSeveralInterfaces)
{
    const USBDeviceOSHandle handle = plugWith({vendorInterface(0, kDisplaySubclass, {kBulkOut}),
                                               vendorInterface(1, kDisplaySubclass, {kInterruptOut})});
    XMOSDevice device;
    ASSERT_TRUE(device.connect(handle));
    // Neither interface has both pipes, so opening must gather them across all interfaces of the
    // subclass.
    ASSERT_TRUE(device.openVendorInterface(kDisplaySubclass,
                                           XMOSDevice::fPipeBulkOut | XMOSDevice::fPipeInterruptOut));
    const std::uint8_t data[] = {7};
    // Writes in the reverse order of the interfaces; the recorded transfer type and address must
    // follow the pipe asked for, not the order of opening.
    EXPECT_TRUE(device.writeToPipe(XMOSDevice::fPipeInterruptOut, data, 1));
    EXPECT_TRUE(device.writeToPipe(XMOSDevice::fPipeBulkOut, data, 1));
    EXPECT_EQ(bus().getWrites(handle),
              (std::vector<tVirtualWrite>{{tVirtualWrite::eInterruptTransfer, 0x03, {7}},
                                          {tVirtualWrite::eBulkTransfer, 0x02, {7}}}));
}

TEST_F(XMOSDeviceTest, WritesWithoutDataOrToAnInPipeFail)
{
    const USBDeviceOSHandle handle = plugWith({vendorInterface(0, kDisplaySubclass, {kBulkIn, kBulkOut})});
    XMOSDevice device;
    ASSERT_TRUE(device.connect(handle));
    ASSERT_TRUE(device.openVendorInterface(kDisplaySubclass, XMOSDevice::fPipeBulkOut));
    const std::uint8_t data[10] = {};
    EXPECT_FALSE(device.writeToPipe(XMOSDevice::fPipeBulkOut, data, 0));
    EXPECT_FALSE(device.writeToPipe(XMOSDevice::fPipeBulkIn, data, 10));
    EXPECT_FALSE(device.writeToPipe(XMOSDevice::fPipeBulkOut, nullptr, 10));
    bus().setFailures(handle, TESTING::fFailWrite);
    EXPECT_FALSE(device.writeToPipe(XMOSDevice::fPipeBulkOut, data, 10));
    // Clears the injected failure first, so that the next write can fail only because the device
    // is unplugged.
    bus().setFailures(handle, 0);
    bus().unplug(handle);
    EXPECT_FALSE(device.writeToPipe(XMOSDevice::fPipeBulkOut, data, 10));
    // None of the five refused writes may leave a record, and the bus still answers for the handle
    // after unplugging.
    EXPECT_TRUE(bus().getWrites(handle).empty());
}

TEST_F(XMOSDeviceTest, IdentityWithoutConnectingAndFailedConnects)
{
    // A device without interfaces is enough here, as its identity belongs to the device itself.
    const USBDeviceOSHandle handle = plugWith({});
    USBDeviceInfo info;
    ASSERT_TRUE(XMOSDevice::getDeviceInfoForOSHandle(handle, info, true));
    EXPECT_EQ(info.strSerialNumber, "X1");
    XMOSDevice device;
    EXPECT_FALSE(device.openVendorInterface(kDisplaySubclass, XMOSDevice::fPipeBulkOut));
    // Only one device is plugged, so the shifted handle matches nothing on the bus.
    EXPECT_FALSE(device.connect(handle + 1000));
    bus().unplug(handle);
    EXPECT_FALSE(XMOSDevice::getDeviceInfoForOSHandle(handle, info, true));
    EXPECT_FALSE(device.connect(handle));
}

} // namespace

} // namespace XMOSDeviceTests
