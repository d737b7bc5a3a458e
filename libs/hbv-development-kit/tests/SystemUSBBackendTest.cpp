// The system's backend (udev, hidraw, libusb) on the machine the tests run on. Build machines have no
// devices of the maker, so discovery must start, find none and report nothing.
#include "USB/linux/SystemBackend.h"
#include "vx/hwl2/HIDDevice.h"
#include "vx/hwl2/RunLoop.h"
#include "vx/hwl2/USBBackend.h"
#include "vx/hwl2/USBDeviceDB.h"
#include "vx/hwl2/USBDeviceFactory.h"
#include "vx/hwl2/XMOSDevice.h"

#include <array>
#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace SystemUSBBackendTests
{

namespace
{

using namespace VX::HWL2;

TEST(SystemUSBBackendTest, DiscoveryOfTheMakersDevicesStartsAndFindsNone)
{
    boost::asio::io_context loop;
    RunLoop::tCurrentScope scope(loop);
    int callbacks = 0;
    for (const USBDeviceFilter* filter :
         {&USBDeviceDB::VXHIDDevices, &USBDeviceDB::VXUSBDevices, &USBDeviceDB::GrovelleControllerMK2DFU})
    {
        for (bool keepWatching : {false, true})
        {
            USBDeviceFactory factory;
            factory.setCallbacks([&](const USBDeviceOSHandle&, const USBDeviceFilter&) { ++callbacks; },
                                 [&](const USBDeviceOSHandle&, const USBDeviceFilter&) { ++callbacks; });
            EXPECT_TRUE(factory.initWithDeviceFilter(*filter, keepWatching))
                << filter->getClassName() << " watching " << keepWatching;
            EXPECT_EQ(factory.isActive(), keepWatching);
            loop.restart();
            loop.poll();
            factory.deInit();
        }
    }
    EXPECT_EQ(callbacks, 0);
}

// The watches of both node kinds on one loop share the system's monitor: each starts and keeps watching while
// others of either kind come and go, and a watch started after all ended gets a monitor again.
TEST(SystemUSBBackendTest, WatchesOfOneKindRunSideBySideAndEndApart)
{
    boost::asio::io_context loop;
    RunLoop::tCurrentScope scope(loop);
    int callbacks = 0;
    auto makeFactory = [&]
    {
        auto factory = std::make_unique<USBDeviceFactory>();
        factory->setCallbacks([&](const USBDeviceOSHandle&, const USBDeviceFilter&) { ++callbacks; },
                              [&](const USBDeviceOSHandle&, const USBDeviceFilter&) { ++callbacks; });
        return factory;
    };
    std::vector<std::unique_ptr<USBDeviceFactory>> factories;
    for (const USBDeviceFilter* filter : {&USBDeviceDB::VXUSBDevices, &USBDeviceDB::VXUSBDevices,
                                          &USBDeviceDB::VXHIDDevices, &USBDeviceDB::VXHIDDevices})
    {
        factories.push_back(makeFactory());
        ASSERT_TRUE(factories.back()->initWithDeviceFilter(*filter, true)) << filter->getClassName();
    }
    loop.restart();
    loop.poll();
    factories[0]->deInit();
    factories[2].reset();
    loop.restart();
    loop.poll();
    EXPECT_FALSE(factories[0]->isActive());
    EXPECT_TRUE(factories[1]->isActive());
    EXPECT_TRUE(factories[3]->isActive());
    factories.clear();
    loop.restart();
    loop.poll();
    auto again = makeFactory();
    EXPECT_TRUE(again->initWithDeviceFilter(USBDeviceDB::VXUSBDevices, true));
    EXPECT_TRUE(again->isActive());
    loop.restart();
    loop.poll();
    again->deInit();
    EXPECT_EQ(callbacks, 0);
}

// One monitor hears both kinds: each event must reach the watches of its node's kind only, and a USB
// interface (same subsystem as its device) none.
TEST(SystemUSBBackendTest, EventsGoToTheWatchesOfTheirNodesKind)
{
    struct tCase
    {
        const char* subsystem;
        const char* devtype;
        bool bWatched;
        USB::eNodeKind nKind;
    };
    const tCase cases[] = {
        {"hidraw", nullptr, true, USB::eNodeHID},        {"hidraw", "usb_device", true, USB::eNodeHID},
        {"usb", "usb_device", true, USB::eNodeUSB},      {"usb", "usb_interface", false, USB::eNodeHID},
        {"usb", nullptr, false, USB::eNodeHID},          {"hid", nullptr, false, USB::eNodeHID},
        {"usbmisc", "usb_device", false, USB::eNodeHID}, {"input", nullptr, false, USB::eNodeHID},
        {nullptr, "usb_device", false, USB::eNodeHID},
    };
    for (const tCase& entry : cases)
    {
        const std::string name = std::string(entry.subsystem ? entry.subsystem : "(none)") + "/" +
                                 (entry.devtype ? entry.devtype : "(none)");
        // Starts on the kind an event would not be of, so a match must set it.
        USB::eNodeKind kind = entry.nKind == USB::eNodeHID ? USB::eNodeUSB : USB::eNodeHID;
        const bool watched = USB::DETAIL::nodeKindOf(entry.subsystem, entry.devtype, kind);
        EXPECT_EQ(watched, entry.bWatched) << name;
        if (entry.bWatched)
        {
            EXPECT_EQ(kind, entry.nKind) << name;
        }
    }
}

// The feed lists both kinds in one scan of sysfs and tells them apart per node: on the machine the tests run
// on it must find the nodes a listing of each kind finds, USB interfaces left out.
TEST(SystemUSBBackendTest, OneScanFindsTheNodesOfEachKindsListing)
{
    USB::DETAIL::UdevContext context;
    ASSERT_NE(context.get(), nullptr);
    std::array<std::set<std::string>, 2> byKind, byScan;
    for (const USB::eNodeKind kind : {USB::eNodeHID, USB::eNodeUSB})
        ASSERT_TRUE(USB::DETAIL::enumerateNodes(context.get(), kind,
                                                [&](const char* path) { byKind[kind].insert(path); }));
    ASSERT_TRUE(USB::DETAIL::enumerateAllNodes(context.get(), [&](USB::eNodeKind kind, const char* path)
                                               { EXPECT_TRUE(byScan[kind].insert(path).second) << path; }));
    EXPECT_EQ(byScan[USB::eNodeHID], byKind[USB::eNodeHID]);
    EXPECT_EQ(byScan[USB::eNodeUSB], byKind[USB::eNodeUSB]);
}

TEST(SystemUSBBackendTest, UnknownHandlesAreNotOpened)
{
    HIDDevice hid;
    EXPECT_FALSE(hid.connect(0x7FFFFFF0u));
    EXPECT_FALSE(hid.connect(0));
    XMOSDevice pipes;
    EXPECT_FALSE(pipes.connect(0x7FFFFFF0u));
    USBDeviceInfo info;
    EXPECT_FALSE(USB::getBackend()->readDeviceInfo(0x7FFFFFF0u, info, true));
    EXPECT_FALSE(XMOSDevice::getDeviceInfoForOSHandle(0x7FFFFFF0u, info, true));
}

} // namespace

namespace
{

TEST(SystemUSBBackendTest, ADeviceWithoutPermissionIsTracedOnceNamingItsNodeAndTheRules)
{
    ::testing::internal::CaptureStderr();
    VX::HWL2::USB::DETAIL::tracePermissionDenied("/dev/hidraw-test-77");
    VX::HWL2::USB::DETAIL::tracePermissionDenied("/dev/hidraw-test-77");
    VX::HWL2::USB::DETAIL::tracePermissionDenied("/dev/hidraw-test-78");
    const std::string output = ::testing::internal::GetCapturedStderr();
    const std::string first = "No permission to open /dev/hidraw-test-77";
    ASSERT_NE(output.find(first), std::string::npos) << output;
    EXPECT_EQ(output.find(first, output.find(first) + 1), std::string::npos) << output;
    EXPECT_NE(output.find("No permission to open /dev/hidraw-test-78"), std::string::npos) << output;
    EXPECT_NE(output.find("70-velmora-controllers.rules"), std::string::npos) << output;
    // Discovery opens the node once udev applied the rules: the line asks for no replug.
    EXPECT_NE(output.find("it is opened as soon as udev applies them, without plugging it in again"),
              std::string::npos)
        << output;
}

} // namespace

} // namespace SystemUSBBackendTests
