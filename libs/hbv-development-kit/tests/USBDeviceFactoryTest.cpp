/*
 * Runs USBDeviceFactory against a simulated bus and compares the events it gives with an expected
 * list. The tests plug, change or unplug devices on the fixture's bus, and drain() then lets the
 * loop carry the waiting events to the callbacks. The second argument of initWithDeviceFilter
 * chooses between watching (true) and one enumeration inside the call (false). Lists are compared
 * whole and in order, so a missing, extra or misplaced event fails. The last tests need no running
 * factory: they read a device's identity by its handle and look up a filter by its ids.
 */
#include "VirtualUSBFixture.h"
#include "vx/hwl2/HIDDevice.h"

#include <thread>

namespace USBDeviceFactoryTests
{

namespace
{

using namespace VX::HWL2;
using namespace VirtualUSBTest;

// This product id also matches the GrovelleControllerMK2DFU filter, so one id serves the HID, USB
// and GUID cases. The id 0x1500, used beside it, does not match that filter.
constexpr std::uint16_t kMK2 = 0x1140;

using USBDeviceFactoryTest = VirtualUSBFixture;

TEST_F(USBDeviceFactoryTest, PlugAndUnplugOfAMakerHIDDeviceGiveOneCallbackEach)
{
    USBDeviceFactory factory;
    std::vector<tFactoryEvent> events;
    recordInto(factory, events);
    ASSERT_TRUE(factory.initWithDeviceFilter(USBDeviceDB::VXHIDDevices, true));
    EXPECT_TRUE(factory.isActive());
    // The bus is still empty, so the enumeration made by the start has nothing to report.
    EXPECT_TRUE(events.empty());

    const USBDeviceOSHandle handle = bus().plugHID(makerDevice(kMK2, "A1"));
    // Arrivals after the start come through the loop, not on the plugging thread.
    EXPECT_TRUE(events.empty());
    drain();
    ASSERT_EQ(events, (std::vector<tFactoryEvent>{{true, handle, eUSBDeviceTypeHID}}));

    ASSERT_TRUE(bus().unplug(handle));
    drain();
    EXPECT_EQ(events, (std::vector<tFactoryEvent>{{true, handle, eUSBDeviceTypeHID},
                                                  {false, handle, eUSBDeviceTypeHID}}));
    // The handle is gone after the first unplug. The bus refuses the second one, and the drain
    // after it shows that no further removal was queued.
    EXPECT_FALSE(bus().unplug(handle));
    drain();
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(USBDeviceFactoryTest, AChangeOfAReportedDeviceReachesTheChangedCallbackAndNothingElse)
{
    USBDeviceFactory factory;
    // 'a' added, 'r' removed, 'c' changed.
    std::vector<std::pair<char, USBDeviceOSHandle>> events;
    // Makes one callback per kind, all writing to the same list, so the order between additions,
    // changes and removals is checked too. The kind is captured by value because the parameter
    // ends with this call, long before the callback runs.
    const auto record = [&events](char kind)
    {
        return [&events, kind](const USBDeviceOSHandle& handle, const USBDeviceFilter&) {
            events.push_back({kind, handle});
        };
    };
    factory.setCallbacks(record('a'), record('r'), record('c'));
    ASSERT_TRUE(factory.initWithDeviceFilter(USBDeviceDB::VXHIDDevices, true));
    const USBDeviceOSHandle mk2 = bus().plugHID(makerDevice(kMK2, "A1"));
    auto foreign = makerDevice(kMK2, "F1");
    // Flipping two bits gives an id that differs from the maker's whatever that is: 0x1234 would
    // become 0x1335. The product id stays the same, so the vendor alone decides.
    foreign.aInfo.nVendorId = std::uint16_t(USBDeviceDB::getMakerVendorId() ^ 0x0101);
    const USBDeviceOSHandle other = bus().plugHID(foreign);
    drain();
    ASSERT_EQ(events, (std::vector<std::pair<char, USBDeviceOSHandle>>{{'a', mk2}}));

    // The reported device is changed, not added again; the other vendor's device stays screened out.
    EXPECT_TRUE(bus().change(mk2));
    // The bus accepts this change because the device is plugged in. That no event follows is
    // therefore the work of the filter, not of the bus.
    EXPECT_TRUE(bus().change(other));
    drain();
    EXPECT_EQ(events, (std::vector<std::pair<char, USBDeviceOSHandle>>{{'a', mk2}, {'c', mk2}}));

    EXPECT_TRUE(bus().unplug(mk2));
    // The bus forgets the device within unplug(), while the removal event still waits for drain().
    // A change asked for in between is refused and adds no event.
    EXPECT_FALSE(bus().change(mk2));
    drain();
    EXPECT_EQ(events, (std::vector<std::pair<char, USBDeviceOSHandle>>{{'a', mk2}, {'c', mk2}, {'r', mk2}}));
}

TEST_F(USBDeviceFactoryTest, DevicesOfAnotherVendorAreNeverReported)
{
    USBDeviceFactory factory;
    std::vector<tFactoryEvent> events;
    recordInto(factory, events);
    auto foreign = makerDevice(kMK2, "F1");
    foreign.aInfo.nVendorId = std::uint16_t(USBDeviceDB::getMakerVendorId() ^ 0x0101);
    // One foreign device is present before the start and a second comes after it, so the
    // enumeration and the arrival path are both screened. Unplugging both covers the removal path.
    const USBDeviceOSHandle present = bus().plugHID(foreign);
    ASSERT_TRUE(factory.initWithDeviceFilter(USBDeviceDB::VXHIDDevices, true));
    const USBDeviceOSHandle later = bus().plugHID(foreign);
    drain();
    bus().unplug(present);
    bus().unplug(later);
    drain();
    EXPECT_TRUE(events.empty());
}

TEST_F(USBDeviceFactoryTest, OneShotEnumerationReportsThePresentDevicesInsideTheCallAndNothingMore)
{
    const USBDeviceOSHandle first = bus().plugHID(makerDevice(kMK2, "A1"));
    const USBDeviceOSHandle second = bus().plugHID(makerDevice(0x1500, "Z1"));
    USBDeviceFactory factory;
    std::vector<tFactoryEvent> events;
    recordInto(factory, events);
    ASSERT_TRUE(factory.initWithDeviceFilter(USBDeviceDB::VXHIDDevices, false));
    EXPECT_FALSE(factory.isActive());
    // No drain() comes before this check: the events were given before initWithDeviceFilter
    // returned, in the order of plugging.
    EXPECT_EQ(events, (std::vector<tFactoryEvent>{{true, first, eUSBDeviceTypeHID},
                                                  {true, second, eUSBDeviceTypeHID}}));
    // An arrival that matches and the removal of a device already reported would both show up here
    // if the factory were still listening.
    bus().plugHID(makerDevice(kMK2, "A2"));
    bus().unplug(first);
    drain();
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(USBDeviceFactoryTest, OneShotEnumerationWithoutMatchesSucceedsSilentlyAndNeedsNoLoop)
{
    USBDeviceFactory factory;
    std::vector<tFactoryEvent> events;
    recordInto(factory, events);
    // Finding no device is a success. A false result is kept for a start that could not be made,
    // as with an unknown class.
    EXPECT_TRUE(factory.initWithDeviceFilter(USBDeviceDB::GrovelleControllerMK2DFU, false));
    EXPECT_TRUE(events.empty());
}

TEST_F(USBDeviceFactoryTest, FiltersPickTheirNodesAndIds)
{
    auto mk2 = makerDevice(kMK2, "A1");
    auto foreign = mk2;
    foreign.aInfo.nVendorId = std::uint16_t(USBDeviceDB::getMakerVendorId() ^ 0x0101);
    const USBDeviceOSHandle hidMK2 = bus().plugHID(mk2);
    const USBDeviceOSHandle hidForeign = bus().plugHID(foreign);
    // The same identity is plugged as a HID and as a USB node, and each gets its own handle. The
    // rows below can thus tell which node a filter reads. The type in an event follows the filter:
    // this node is eUSBDeviceTypeUSB under VXUSBDevices and eUSBDeviceTypeGUID under the DFU
    // filter.
    const USBDeviceOSHandle usbMK2 = bus().plugUSB(mk2);
    const USBDeviceOSHandle usbZentro = bus().plugUSB(makerDevice(0x1500, "Z"));

    struct tCase
    {
        const char* strName;
        USBDeviceFilter aFilter;
        std::vector<tFactoryEvent> collExpected;
    };
    const std::vector<tCase> cases = {
        // The generic rows report every device of their class without screening.
        {"all HID",
         USBDeviceDB::HIDDevices,
         {{true, hidMK2, eUSBDeviceTypeHID}, {true, hidForeign, eUSBDeviceTypeHID}}},
        {"maker HID", USBDeviceDB::VXHIDDevices, {{true, hidMK2, eUSBDeviceTypeHID}}},
        {"maker USB",
         USBDeviceDB::VXUSBDevices,
         {{true, usbMK2, eUSBDeviceTypeUSB}, {true, usbZentro, eUSBDeviceTypeUSB}}},
        {"DFU personality", USBDeviceDB::GrovelleControllerMK2DFU, {{true, usbMK2, eUSBDeviceTypeGUID}}},
        // A HID class name makes the filter a HID filter, whatever type the row said.
        {"HID class with type 0",
         USBDeviceFilter(eUSBDeviceTypeUSB, "", "IOHIDDevice", USBDeviceDB::getMakerVendorId(), 0),
         {{true, hidMK2, eUSBDeviceTypeHID}}},
    };
    for (const tCase& c : cases)
    {
        // A new factory and list for each row keep one filter's events out of the next. The checks
        // do not abort, so the rows after a failed one still run.
        USBDeviceFactory factory;
        std::vector<tFactoryEvent> events;
        recordInto(factory, events);
        EXPECT_TRUE(factory.initWithDeviceFilter(c.aFilter, false)) << c.strName;
        EXPECT_EQ(events, c.collExpected) << c.strName;
    }
}

TEST_F(USBDeviceFactoryTest, FiltersWithoutAClassOrOfAnUnknownClassDoNotStart)
{
    USBDeviceFactory factory;
    // Such a filter can be built; it is the start that refuses it, even for one enumeration.
    EXPECT_FALSE(factory.initWithDeviceFilter(USBDeviceFilter(eUSBDeviceTypeHID, "", "", 1, 2), false));
    EXPECT_FALSE(
        factory.initWithDeviceFilter(USBDeviceFilter(eUSBDeviceTypeUSB, "", "IOSomething", 1, 2), false));
    EXPECT_FALSE(factory.isActive());
}

TEST_F(USBDeviceFactoryTest, WatchingNeedsAnEventLoopOnTheStartingThread)
{
    USBDeviceFactory factory;
    // Starts as true, so the check passes only if the call on the other thread really returned
    // false.
    bool result = true;
    // The new thread has no event loop of its own. Joining it before the result is read keeps the
    // two threads from touching the factory or the result at the same time.
    std::thread([&] { result = factory.initWithDeviceFilter(USBDeviceDB::VXHIDDevices, true); }).join();
    EXPECT_FALSE(result);
    EXPECT_FALSE(factory.isActive());
}

TEST_F(USBDeviceFactoryTest, AStoppedFactoryReportsNothingMoreNotEvenRemovals)
{
    const USBDeviceOSHandle handle = bus().plugHID(makerDevice(kMK2, "A1"));
    USBDeviceFactory factory;
    std::vector<tFactoryEvent> events;
    recordInto(factory, events);
    ASSERT_TRUE(factory.initWithDeviceFilter(USBDeviceDB::VXHIDDevices, true));
    ASSERT_EQ(events.size(), 1u);
    // A change already on its way to the loop is dropped as well.
    bus().plugHID(makerDevice(kMK2, "A2"));
    factory.deInit();
    bus().unplug(handle);
    // Gives the arrival queued before deInit() and the removal made after it their chance to run.
    // The count must stay at the one device reported by the start.
    drain();
    EXPECT_EQ(events.size(), 1u);
    EXPECT_FALSE(factory.isActive());
}

TEST_F(USBDeviceFactoryTest, ACallbackMayStopTheFactoryDuringTheFirstEnumeration)
{
    bus().plugHID(makerDevice(kMK2, "A1"));
    bus().plugHID(makerDevice(kMK2, "A2"));
    USBDeviceFactory factory;
    int added = 0;
    factory.setCallbacks(
        [&](const USBDeviceOSHandle&, const USBDeviceFilter&)
        {
            ++added;
            // Stops the factory from inside its own enumeration, with the second device not yet
            // reported. The final count of 1 shows that the enumeration ends there.
            factory.deInit();
        },
        nullptr);
    // The start counts as successful although the callback ended it, so a caller must ask
    // isActive() to learn whether the factory still watches.
    EXPECT_TRUE(factory.initWithDeviceFilter(USBDeviceDB::VXHIDDevices, true));
    EXPECT_FALSE(factory.isActive());
    bus().plugHID(makerDevice(kMK2, "A3"));
    drain();
    EXPECT_EQ(added, 1);
}

TEST_F(USBDeviceFactoryTest, RestartingWithAnotherFilterReportsItsDevicesOnly)
{
    const USBDeviceOSHandle hid = bus().plugHID(makerDevice(kMK2, "A1"));
    const USBDeviceOSHandle usb = bus().plugUSB(makerDevice(kMK2, "A1"));
    USBDeviceFactory factory;
    std::vector<tFactoryEvent> events;
    recordInto(factory, events);
    ASSERT_TRUE(factory.initWithDeviceFilter(USBDeviceDB::VXHIDDevices, true));
    // Starting again needs no deInit() first; the new filter replaces the old one.
    ASSERT_TRUE(factory.initWithDeviceFilter(USBDeviceDB::GrovelleControllerMK2DFU, true));
    bus().unplug(hid);
    bus().unplug(usb);
    drain();
    // The removal of the HID device is missing because its filter was no longer in force when it
    // was unplugged.
    EXPECT_EQ(events, (std::vector<tFactoryEvent>{{true, hid, eUSBDeviceTypeHID},
                                                  {true, usb, eUSBDeviceTypeGUID},
                                                  {false, usb, eUSBDeviceTypeGUID}}));
}

TEST_F(USBDeviceFactoryTest, HandlesAreNeverGivenTwice)
{
    const USBDeviceOSHandle first = bus().plugHID(makerDevice(kMK2, "A1"));
    // Unplugged before the next device comes, so that its handle would be free if handles were
    // used again.
    bus().unplug(first);
    const USBDeviceOSHandle second = bus().plugHID(makerDevice(kMK2, "A1"));
    EXPECT_NE(first, second);
    EXPECT_NE(first, 0u);
}

TEST_F(USBDeviceFactoryTest, IdentityIsReadByTheFilterType)
{
    auto device = makerDevice(kMK2, "SN-7");
    const USBDeviceOSHandle hid = bus().plugHID(device);
    const USBDeviceOSHandle usb = bus().plugUSB(device);
    USBDeviceInfo info;
    ASSERT_TRUE(
        USBDeviceFactory::getDeviceInfoForOSHandleWithFilter(hid, USBDeviceDB::VXHIDDevices, info, true));
    EXPECT_EQ(info, device.aInfo);
    // The vendor id fills the low 16 bits and the product id the high 16: vendor 0x1234 with
    // product 0x1140 would give 0x11401234.
    EXPECT_EQ(info.getVendorProductWord(),
              std::uint32_t(device.aInfo.nVendorId) | (std::uint32_t(kMK2) << 16));

    USBDeviceInfo bare;
    // With false as the last argument the numeric fields are still filled, but the serial number
    // stays empty although the device has one.
    ASSERT_TRUE(USBDeviceFactory::getDeviceInfoForOSHandleWithFilter(
        usb, USBDeviceDB::GrovelleControllerMK2DFU, bare, false));
    EXPECT_EQ(bare.nProductId, kMK2);
    EXPECT_EQ(bare.nVersion, 0x0102);
    EXPECT_TRUE(bare.strSerialNumber.empty());
    EXPECT_FALSE(USBDeviceFactory::getDeviceInfoForOSHandleWithFilter(
        usb, USBDeviceFilter(eUSBDeviceType(7), "", "IOUSBDevice", 0, 0), info, true));
    // Zero is not a handle of any device, so the lookup fails.
    EXPECT_FALSE(
        USBDeviceFactory::getDeviceInfoForOSHandleWithFilter(0, USBDeviceDB::VXHIDDevices, info, true));
}

TEST(USBDeviceDBLookupTest, DFUPersonalityOfTheGrovelleControllerMK2)
{
    const USBDeviceFilter* filter =
        USBDeviceDB::getDeviceFilterForIDs(USBDeviceDB::getMakerVendorId(), kMK2, eUSBDeviceTypeGUID);
    ASSERT_NE(filter, nullptr);
    // Compares addresses: the lookup must return the table's own entry, not an equal copy.
    EXPECT_EQ(filter, &USBDeviceDB::GrovelleControllerMK2DFU);
    EXPECT_EQ(filter->getClassName(), "IOUSBDevice");
}

} // namespace

} // namespace USBDeviceFactoryTests
