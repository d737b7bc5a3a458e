// The service on virtual USB devices in its own process, driven through its control channel: the way the
// end-to-end tests of device models run the real service code.
#include "vx/hbv1/testing/VirtualServiceFixture.h"

namespace VirtualServiceTests
{

namespace
{

using namespace HubvaneTest;

// Yes answers come back as this four-character code, so results are compared with it and not with
// 1.
constexpr std::uint32_t kTrue = VX::GP::makeFourCC("true");

using VirtualServiceTest = VirtualServiceFixture;

// Follows one device from plug to unplug through text requests, each needing the state the one
// before it left.
TEST_F(VirtualServiceTest, DevicesArePluggedAndDrivenThroughTheChannelOfTheRunningService)
{
    ASSERT_TRUE(start());
    const std::string plug = "plug hid vendor=" + std::to_string(VX::HWL2::USBDeviceDB::getMakerVendorId()) +
                             " product=0x1140 version=0x0100 serial=E2E%201 name=Grovelle%20Controller%20MK2";
    const std::string answer = channel().request(plug);
    ASSERT_EQ(answer.rfind("ok ", 0), 0u) << answer;
    // Dropping the three characters of "ok " leaves the handle, which every later request about
    // this device must name.
    const std::string handle = answer.substr(3);
    EXPECT_EQ(channel().request("list"), "ok " + handle);
    EXPECT_EQ(channel().request("set-feature " + handle + " 3 0a0b"), "ok");
    EXPECT_EQ(channel().request("feature " + handle + " 3"), "ok 0a0b");
    EXPECT_EQ(channel().request("state " + handle).rfind("ok open=", 0), 0u);
    EXPECT_EQ(channel().request("unplug " + handle), "ok");
    // The handle is dead after the first unplug, so repeating the request is an error and not a
    // second success.
    EXPECT_EQ(channel().request("unplug " + handle), "error not plugged");
    // With nothing plugged, the answer is a bare "ok" with no trailing space.
    EXPECT_EQ(channel().request("list"), "ok");

    EXPECT_TRUE(service().signal(SIGTERM));
    EXPECT_EQ(service().waitForExit(10), 0) << service().errorOutput();
    struct stat info = {};
    // Checked only after the exit was waited for, since the removal belongs to the shutdown; a
    // failing stat means the path is gone.
    EXPECT_NE(::stat(m_strSocket.c_str(), &info), 0) << "the channel's socket is removed at shutdown";
}

TEST_F(VirtualServiceTest, ZentroUnitsAreAnnouncedToSubscribersUpToFour)
{
    ASSERT_TRUE(start());
    ConnectRequest subscribe(eMsgDeviceSubscribe, 0x1500, u"Monitor", eClientRolePrimary);
    ASSERT_TRUE(send("VXHWMainHandler", subscribe));
    ASSERT_EQ(subscribe.getResult(), kTrue);
    // The port's name comes from the subscribe answer, so it can be opened only now, and it is
    // opened before the connection is confirmed.
    NotificationPort notifications(subscribe.getOutPortName());
    ASSERT_TRUE(notifications.open());
    ASSERT_TRUE(confirm(subscribe.getInPortName(), subscribe.getOutPortName()));

    const std::string vendor = std::to_string(VX::HWL2::USBDeviceDB::getMakerVendorId());
    // All five plugs must be answered with "ok": the limit of four shows in the announcements, not
    // on the control channel.
    for (int unit = 1; unit <= 5; ++unit)
    {
        const std::string answer =
            channel().request("plug hid vendor=" + vendor + " product=0x1500 version=0x0100 serial=Z" +
                              std::to_string(unit) + " name=Grovelle%20Zentro");
        ASSERT_EQ(answer.rfind("ok ", 0), 0u) << answer;
    }
    // The fifth unit is not announced: the service asks nothing more after the fourth arrival.
    const auto received = notifications.waitFor(4);
    ASSERT_EQ(received.size(), 4u) << service().errorOutput();
    for (std::size_t i = 0; i < received.size(); ++i)
    {
        EXPECT_EQ(received[i].nCode, eMsgDeviceArrived);
        EXPECT_EQ(received[i].nWord20, 0x1500u);
        // Arrivals must come in plugging order: index 0 is "Z1" and index 3 is "Z4".
        EXPECT_EQ(received[i].strText, u"Z" + std::u16string(1, char16_t(u'1' + i)));
    }
    EXPECT_EQ(askWord("VXHWMainHandler", eMsgGetDeviceClassEnabled, 20, 8, 0x1500), kTrue);
    EXPECT_TRUE(service().signal(SIGTERM));
    EXPECT_EQ(service().waitForExit(10), 0) << service().errorOutput();
    // Counted again once the service has exited, so that a late announcement of the fifth unit
    // would still be noticed.
    EXPECT_EQ(notifications.received().size(), 4u);
}

} // namespace

} // namespace VirtualServiceTests
