/*
 * Exercises HIDDevice on a virtual USB bus: connecting, reading and sending reports, subscribed
 * input reports and the cached identities. The bus plays the hardware, logging writes, answering
 * reads from preset reports and failing on demand. Input reports need a connected device and a
 * subscription made on a thread with an event loop; a report fed from outside the loop reaches the
 * callback once drain has run the loop. Throughout, a report's length counts its payload, while
 * the id is kept in a field of its own.
 */
#include "vx/hwl2/HIDDevice.h"
#include "VirtualUSBFixture.h"
#include "vx/hwl2/USBDeviceOSImpl.h"

#include <boost/asio/post.hpp>

#include <thread>

namespace HIDDeviceTests
{

namespace
{

using namespace VX::HWL2;
using namespace VirtualUSBTest;
using TESTING::tVirtualWrite;

using Bytes = std::vector<std::uint8_t>;

/// A connected HID device on the virtual bus and the reports its callback received.
class HIDDeviceTest : public VirtualUSBFixture
{
protected:
    void SetUp() override
    {
        m_nHandle = bus().plugHID(makerDevice(0x1140, "H1"));
        // The callback is in place before the device connects, so no report can arrive without
        // one.
        m_aDevice.setInputReportCallback(
            [this](const HIDReport& report, const Timestamp& time)
            {
                // The payload is copied because the report is just passed in for the call. The
                // copy stops at 200 bytes, whereas nLength keeps the full length.
                m_collReceived.push_back(
                    {report.getReportId(), report.getLength(),
                     Bytes(report.getPayload(), report.getPayload() + std::min(report.getLength(), 200u))});
                m_aLastTime = time;
            });
        ASSERT_TRUE(m_aDevice.connect(m_nHandle));
    }

    struct tReceived
    {
        std::uint8_t nId;
        std::uint32_t nLength;
        Bytes collPayload;
    };

    // 0 stands for no device, which is also what getOSHandle gives after a disconnect.
    USBDeviceOSHandle m_nHandle = 0;
    HIDDevice m_aDevice;
    std::vector<tReceived> m_collReceived;
    Timestamp m_aLastTime;
};

TEST_F(HIDDeviceTest, ConnectReadsTheIdentityAndOpensTheDevice)
{
    EXPECT_TRUE(m_aDevice.isConnected());
    EXPECT_EQ(m_aDevice.getOSHandle(), m_nHandle);
    EXPECT_EQ(m_aDevice.getDeviceKind(), eUSBDeviceTypeHID);
    // makerDevice called again with the same arguments gives an equal identity, so it serves as
    // the expected value.
    EXPECT_EQ(m_aDevice.getDeviceInfo(), makerDevice(0x1140, "H1").aInfo);
    EXPECT_TRUE(bus().isOpen(m_nHandle));
    std::string version;
    // This kind of device has no driver version to give, even while connected.
    EXPECT_FALSE(m_aDevice.getDriverVersion(version));
    m_aDevice.disconnect();
    EXPECT_FALSE(m_aDevice.isConnected());
    EXPECT_EQ(m_aDevice.getOSHandle(), 0u);
    EXPECT_FALSE(bus().isOpen(m_nHandle));
    // Disconnecting again only clears the fields.
    m_aDevice.disconnect();
}

TEST_F(HIDDeviceTest, FeatureReportsRoundTripAndEveryWriteIsLogged)
{
    HIDReport feature(4, 3);
    const Bytes data = {0x10, 0x20, 0x30, 0x40};
    std::copy(data.begin(), data.end(), feature.getPayload());
    ASSERT_TRUE(m_aDevice.sendFeatureReport(feature));

    // The report asks for up to 16 bytes and has its length cut to the 4 that the device holds.
    HIDReport readBack(16, 3);
    ASSERT_TRUE(m_aDevice.getFeatureReport(readBack));
    EXPECT_EQ(readBack.getLength(), 4u);
    EXPECT_EQ(Bytes(readBack.getPayload(), readBack.getPayload() + 4), data);

    HIDReport numbered(3, 0x80);
    // One of three bytes is set; the log below shows 0x7F, 0, 0, so a new report starts out zeroed
    // and goes out in full length.
    numbered.getPayload()[0] = 0x7F;
    HIDReport unnumbered(2, 0);
    unnumbered.getPayload()[0] = 0xAA;
    unnumbered.getPayload()[1] = 0xBB;
    ASSERT_TRUE(m_aDevice.sendOutputReport(numbered));
    ASSERT_TRUE(m_aDevice.sendOutputReport(unnumbered));
    // The log keeps the order of the writes and holds the id apart from the data, for id 0 as
    // well.
    EXPECT_EQ(bus().getWrites(m_nHandle),
              (std::vector<tVirtualWrite>{{tVirtualWrite::eFeatureReport, 3, data},
                                          {tVirtualWrite::eOutputReport, 0x80, {0x7F, 0, 0}},
                                          {tVirtualWrite::eOutputReport, 0, {0xAA, 0xBB}}}));
}

TEST_F(HIDDeviceTest, ReadLengthsFollowTheReportIdHandling)
{
    Bytes sixtyFour(64);
    // Byte i holds i + 1, so a payload shifted by the id byte would show: index 62 has to read 63.
    for (std::size_t i = 0; i < sixtyFour.size(); ++i)
        sixtyFour[i] = std::uint8_t(i + 1);
    // A numbered report asked with 63 bytes receives the id and 63 bytes: length 63.
    bus().setInputReport(m_nHandle, 1, sixtyFour);
    HIDReport numbered(63, 1);
    ASSERT_TRUE(m_aDevice.getInputReport(numbered));
    EXPECT_EQ(numbered.getLength(), 63u);
    EXPECT_EQ(numbered.getReportId(), 1);
    EXPECT_EQ(numbered.getPayload()[62], 63);
    // An unnumbered one asked with 64 bytes gets 64.
    bus().setInputReport(m_nHandle, 0, sixtyFour);
    HIDReport unnumbered(64, 0);
    ASSERT_TRUE(m_aDevice.getInputReport(unnumbered));
    EXPECT_EQ(unnumbered.getLength(), 64u);
    EXPECT_EQ(unnumbered.getPayload()[0], 1);
    // A feature report with id 0 still travels with the id byte in front.
    bus().setFeatureReport(m_nHandle, 0, {9, 8, 7});
    HIDReport feature(10, 0);
    ASSERT_TRUE(m_aDevice.getFeatureReport(feature));
    EXPECT_EQ(feature.getLength(), 3u);
    EXPECT_EQ(Bytes(feature.getPayload(), feature.getPayload() + 3), (Bytes{9, 8, 7}));
    // A report the device does not have fails and keeps the length.
    HIDReport missing(5, 9);
    EXPECT_FALSE(m_aDevice.getFeatureReport(missing));
    EXPECT_EQ(missing.getLength(), 5u);
}

TEST_F(HIDDeviceTest, FailuresOnDemandFailTheOperation)
{
    bus().setFeatureReport(m_nHandle, 2, {1});
    // The feature report exists, so its failing read comes from the flag, and the read after the
    // flags are cleared has to succeed.
    bus().setFailures(m_nHandle, TESTING::fFailRead | TESTING::fFailWrite);
    HIDReport report(1, 2);
    EXPECT_FALSE(m_aDevice.getFeatureReport(report));
    EXPECT_FALSE(m_aDevice.getInputReport(report));
    EXPECT_FALSE(m_aDevice.sendFeatureReport(report));
    EXPECT_FALSE(m_aDevice.sendOutputReport(report));
    // A failed write leaves no entry in the log.
    EXPECT_TRUE(bus().getWrites(m_nHandle).empty());
    bus().setFailures(m_nHandle, 0);
    EXPECT_TRUE(m_aDevice.getFeatureReport(report));

    HIDDevice second;
    const USBDeviceOSHandle locked = bus().plugHID(makerDevice(0x1140, "H2"));
    bus().setFailures(locked, TESTING::fFailOpen);
    // The device is on the bus but cannot be opened. The object has to stay unconnected, and a
    // later send then fails instead of using a half-open handle.
    EXPECT_FALSE(second.connect(locked));
    EXPECT_FALSE(second.isConnected());
    EXPECT_FALSE(second.sendOutputReport(report));
}

TEST_F(HIDDeviceTest, InputReportsArriveOnTheLoopWithTheIdInItsField)
{
    m_aDevice.subscribeToInputReports();
    ASSERT_TRUE(bus().isSubscribed(m_nHandle));
    Bytes report(65);
    report[0] = 0x01;
    // 65 bytes are the id and 64 of payload. As byte i holds i, the payload starts with 1 and ends
    // with 64 once the id is split off.
    for (std::size_t i = 1; i < report.size(); ++i)
        report[i] = std::uint8_t(i);
    const Timestamp before = Timestamp::now();
    ASSERT_TRUE(bus().feedInputReport(m_nHandle, report));
    // Fed from the test's thread, the report waits for the loop; nothing arrives before drain runs
    // it.
    EXPECT_TRUE(m_collReceived.empty());
    drain();
    ASSERT_EQ(m_collReceived.size(), 1u);
    EXPECT_EQ(m_collReceived[0].nId, 0x01);
    EXPECT_EQ(m_collReceived[0].nLength, 64u);
    EXPECT_EQ(m_collReceived[0].collPayload[0], 1);
    EXPECT_EQ(m_collReceived[0].collPayload[63], 64);
    // The time must not lie before the feed, although the callback itself ran later.
    EXPECT_GE(m_aLastTime.getTicks(), before.getTicks());
}

TEST_F(HIDDeviceTest, AReportFedOnTheLoopArrivesBeforeTheFeedReturns)
{
    // The control channel feeds on the loop and answers after: the report must not wait behind it. Its
    // handling may use the bus as a model does (a read of a feature report), on the same thread.
    bus().setFeatureReport(m_nHandle, 3, {0x42});
    std::vector<std::uint8_t> featureRead;
    m_aDevice.setInputReportCallback(
        [&](const HIDReport& report, const Timestamp&)
        {
            m_collReceived.push_back({report.getReportId(), report.getLength(),
                                      Bytes(report.getPayload(), report.getPayload() + report.getLength())});
            HIDReport feature(1, 3);
            // The read happens inside the callback, on the thread that is delivering the report. A
            // non-recursive lock held across the callback and needed by the read would deadlock
            // here.
            if (m_aDevice.getFeatureReport(feature))
                featureRead.push_back(feature.getPayload()[0]);
        });
    m_aDevice.subscribeToInputReports();
    std::vector<std::size_t> seenAtReturn;
    // The posted code captures locals by reference, which holds because drain runs it before the
    // test returns.
    boost::asio::post(m_aLoop,
                      [&]
                      {
                          EXPECT_TRUE(bus().feedInputReport(m_nHandle, Bytes{0x01, 7}));
                          // The count is taken on the loop, right after the feed: 1 shows that the
                          // callback ran within the call and was not posted behind this handler.
                          seenAtReturn.push_back(m_collReceived.size());
                          m_aDevice.unsubscribeFromInputReports();
                          // After unsubscribing, the feed finds no receiver and returns false, so
                          // the second count stays at 1.
                          EXPECT_FALSE(bus().feedInputReport(m_nHandle, Bytes{0x01, 8}));
                          seenAtReturn.push_back(m_collReceived.size());
                      });
    drain();
    EXPECT_EQ(seenAtReturn, (std::vector<std::size_t>{1, 1}));
    ASSERT_EQ(m_collReceived.size(), 1u);
    EXPECT_EQ(m_collReceived[0].collPayload, Bytes{7});
    EXPECT_EQ(featureRead, Bytes{0x42});
}

TEST_F(HIDDeviceTest, AReportLongerThanTheBufferIsCut)
{
    auto device = makerDevice(0x1140, "S1");
    // This size is the room for a whole report with its id, not for the payload alone.
    device.nMaxInputReportSize = 16;
    const USBDeviceOSHandle handle = bus().plugHID(device);
    HIDDevice small;
    std::vector<std::uint32_t> lengths;
    small.setInputReportCallback([&](const HIDReport& report, const Timestamp&)
                                 { lengths.push_back(report.getLength()); });
    ASSERT_TRUE(small.connect(handle));
    small.subscribeToInputReports();
    ASSERT_TRUE(bus().feedInputReport(handle, Bytes(4000, 0x55)));
    // A short report after a cut one shows that the length belongs to the report and does not stay
    // at the buffer's limit.
    ASSERT_TRUE(bus().feedInputReport(handle, Bytes(5, 0x02)));
    drain();
    // 16 bytes fit, the id byte among them.
    EXPECT_EQ(lengths, (std::vector<std::uint32_t>{15, 4}));
}

TEST_F(HIDDeviceTest, AReceivedReportCountsItsPayloadOnlyAsAReadOneDoes)
{
    // One way of feeding a report and the id and payload expected from it. aReceived holds the
    // bytes as they come from the device, so its first byte is the id when bNumbered is set.
    struct tCase
    {
        const char* szName;
        bool bNumbered;
        std::uint32_t nBufferSize;
        Bytes aReceived;
        std::uint8_t nId;
        Bytes aPayload;
    };
    // The same buffer of 4 holds less payload for a numbered report: the id takes one byte and 3
    // remain, while an unnumbered report uses all 4. The id alone is a valid report with an empty
    // payload.
    const tCase cases[] = {
        {"numbered", true, 65, {0x05, 10, 20, 30}, 0x05, {10, 20, 30}},
        {"unnumbered", false, 65, {10, 20, 30}, 0, {10, 20, 30}},
        {"numbered, the id alone", true, 65, {0x05}, 0x05, {}},
        {"numbered, cut to the buffer", true, 4, {0x05, 1, 2, 3, 4, 5}, 0x05, {1, 2, 3}},
        {"unnumbered, cut to the buffer", false, 4, {1, 2, 3, 4, 5, 6}, 0, {1, 2, 3, 4}},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        auto device = makerDevice(0x1140, "N1");
        device.bNumberedReports = c.bNumbered;
        device.nMaxInputReportSize = c.nBufferSize;
        const USBDeviceOSHandle handle = bus().plugHID(device);
        HIDDevice hid;
        std::vector<tReceived> received;
        hid.setInputReportCallback(
            [&](const HIDReport& report, const Timestamp&)
            {
                received.push_back({report.getReportId(), report.getLength(),
                                    Bytes(report.getPayload(), report.getPayload() + report.getLength())});
            });
        ASSERT_TRUE(hid.connect(handle));
        hid.subscribeToInputReports();
        ASSERT_TRUE(bus().feedInputReport(handle, c.aReceived));
        drain();
        // The count is asserted before the first entry is used, since indexing an empty vector
        // would be undefined.
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].nId, c.nId);
        EXPECT_EQ(received[0].nLength, c.aPayload.size());
        EXPECT_EQ(received[0].collPayload, c.aPayload);

        // The same report read on request has the same length.
        const std::uint8_t id = c.bNumbered ? c.aReceived[0] : 0;
        bus().setInputReport(handle, id, c.aPayload);
        // The request is as long as the expected payload, without the id, so both ways of getting
        // a report must count alike.
        HIDReport read(std::uint32_t(c.aPayload.size()), id);
        ASSERT_TRUE(hid.getInputReport(read));
        EXPECT_EQ(read.getLength(), received[0].nLength);
        // Disconnecting and unplugging end the round, so the next case can plug in a device of the
        // same identity with other settings.
        hid.disconnect();
        bus().unplug(handle);
    }
}

TEST_F(HIDDeviceTest, AReportOnItsWayIsDroppedWhenTheDeviceIsDisconnectedFirst)
{
    m_aDevice.subscribeToInputReports();
    // The loop has not run yet, so the report is still queued when the device goes away.
    // Delivering it after the disconnect would call back for a device that is no longer connected.
    ASSERT_TRUE(bus().feedInputReport(m_nHandle, Bytes{1, 2, 3}));
    bus().unplug(m_nHandle);
    m_aDevice.disconnect();
    drain();
    EXPECT_TRUE(m_collReceived.empty());
    EXPECT_FALSE(bus().isSubscribed(m_nHandle));
}

TEST_F(HIDDeviceTest, DevicesWithoutInputReportsOrLoopAreNotSubscribed)
{
    auto device = makerDevice(0x1140, "N1");
    // With an input report size of 0 there is nothing to receive, so the subscription is skipped;
    // connecting still works.
    device.nMaxInputReportSize = 0;
    const USBDeviceOSHandle handle = bus().plugHID(device);
    HIDDevice silent;
    ASSERT_TRUE(silent.connect(handle));
    silent.subscribeToInputReports();
    EXPECT_FALSE(bus().isSubscribed(handle));

    m_aDevice.unsubscribeFromInputReports(); // never subscribed: nothing to undo
    // The new thread has no event loop on which reports could arrive, so subscribing there does
    // nothing. The join makes sure the attempt is over before the check.
    std::thread([this] { m_aDevice.subscribeToInputReports(); }).join();
    EXPECT_FALSE(bus().isSubscribed(m_nHandle));
    HIDDevice closed;
    // An unconnected device has no handle to subscribe with; the call has to return without
    // effect.
    closed.subscribeToInputReports();
    EXPECT_FALSE(bus().feedInputReport(m_nHandle, Bytes{1}));
}

TEST_F(HIDDeviceTest, IdentitiesAreCachedUntilTheDeviceIsForgotten)
{
    const auto device = makerDevice(0x1140, "C1");
    const USBDeviceOSHandle handle = bus().plugHID(device);
    USBDeviceInfo info;
    // This first query reads the identity from the bus and fills the cache. No HIDDevice object is
    // needed, as the cache goes by the handle.
    ASSERT_TRUE(HIDDevice::OSImpl::getHIDDeviceInfo(handle, info));
    ASSERT_TRUE(bus().unplug(handle));
    // The registry entry is gone, the cached identity still answers...
    USBDeviceInfo cached;
    ASSERT_TRUE(HIDDevice::OSImpl::getHIDDeviceInfo(handle, cached));
    EXPECT_EQ(cached, device.aInfo);
    // ...until the removal drops it; then the read fails.
    HIDDevice::OSImpl::forgetHIDDeviceInfo(handle);
    // `cached` still holds the earlier identity, so the return value is what tells that the read
    // failed.
    EXPECT_FALSE(HIDDevice::OSImpl::getHIDDeviceInfo(handle, cached));
}

TEST_F(HIDDeviceTest, TheFactorysRemovalDropsTheCachedIdentity)
{
    USBDeviceFactory factory;
    std::vector<tFactoryEvent> events;
    recordInto(factory, events);
    ASSERT_TRUE(factory.initWithDeviceFilter(USBDeviceDB::VXHIDDevices, true));
    // The device plugged in by SetUp is reported when the factory starts, which makes the removal
    // below the second event.
    ASSERT_EQ(events.size(), 1u);
    bus().unplug(m_nHandle);
    // The removal is handled on the loop; before drain the factory has neither reported it nor
    // dropped the identity.
    drain();
    ASSERT_EQ(events.size(), 2u);
    USBDeviceInfo info;
    // Nothing here calls forgetHIDDeviceInfo, so the factory must have done it. Otherwise a later
    // device with the same handle could be given the old identity.
    EXPECT_FALSE(HIDDevice::OSImpl::getHIDDeviceInfo(m_nHandle, info));
}

} // namespace

} // namespace HIDDeviceTests
