// The service on virtual USB devices in its own process, driven through its control channel: the way the
// end-to-end tests of device models run the real service code.
#include "PortClient.h"
#include "ServiceProcess.h"
#include "vx/gp/FourCC.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hwl2/USBDeviceDB.h"
#include "vx/hwl2/testing/VirtualUSBControlChannel.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace VirtualServiceTests
{

namespace
{

using namespace HubvaneTest;

// The word the service answers with for yes; the tests compare it with the subscription's result
// and with the device class query.
constexpr std::uint32_t kTrue = VX::GP::makeFourCC("true");

class VirtualServiceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no service is started
        // without a folder to keep its files in.
        ASSERT_FALSE(m_strFolder.empty());
        ::mkdir((m_strFolder + "/home").c_str(), 0755);
    }

    /// Starts the service and connects to its channel (waiting at most 5 s for both).
    bool start()
    {
        // This path adds no failure of its own; the caller's ASSERT_TRUE reports it.
        if (!m_aService.start())
            return false;
        // Each try connects first and asks for the version only if that worked, so success means
        // that both the control channel and the message port answer.
        if (VX::GP::Testing::waitUntil(
                [&]
                {
                    return m_aClient.connect(m_strSocket) &&
                           askWord("VXHWMainHandler", eMsgGetServiceVersion, 16) == 0x00020100u;
                }))
            return true;
        ADD_FAILURE() << "the service did not come up; its output:\n" << m_aService.errorOutput();
        return false;
    }

    // The declaration order matters: the paths come from the folder, the environment from the
    // paths, and the service object follows them all. Destruction runs backwards, so the client
    // and the service go before the environment and the folder.
    VX::GP::Testing::TempFolder m_aTemp;
    const std::string m_strFolder = m_aTemp.path();
    const std::string m_strSocket = m_strFolder + "/usb.sock";
    // The process id in the prefix keeps the port names of test processes running side by side
    // apart.
    VX::GP::Testing::ScopedEnv m_aPortPrefix{"VXHW_PORT_PREFIX",
                                             ("vxvirt" + std::to_string(::getpid())).c_str()};
    VX::GP::Testing::ScopedEnv m_aHome{"HOME", (m_strFolder + "/home").c_str()};
    VX::GP::Testing::ScopedEnv m_aConfigHome{"XDG_CONFIG_HOME", (m_strFolder + "/config").c_str()};
    VX::GP::Testing::ScopedEnv m_aSystemConfig{"VX_SYSTEM_CONFIG_DIR", (m_strFolder + "/system").c_str()};
    // The service gets the same socket path that start() connects to.
    VX::GP::Testing::ScopedEnv m_aControl{"VX_VIRTUAL_USB_CONTROL", m_strSocket.c_str()};
    ServiceProcess m_aService{VX_HUBVANE_VIRTUAL_EXECUTABLE, m_strFolder + "/stderr"};
    VX::HWL2::TESTING::VirtualUSBControlClient m_aClient;
};

TEST_F(VirtualServiceTest, DevicesArePluggedAndDrivenThroughTheChannelOfTheRunningService)
{
    ASSERT_TRUE(start());
    // A space separates the fields of a command, so spaces inside a value are written as %20.
    const std::string plug = "plug hid vendor=" + std::to_string(VX::HWL2::USBDeviceDB::getMakerVendorId()) +
                             " product=0x1140 version=0x0100 serial=E2E%201 name=Grovelle%20Controller%20MK2";
    const std::string answer = m_aClient.request(plug);
    // rfind with position 0 tests only the prefix. It has to hold before the next step cuts off
    // three characters: "ok 7" gives the handle "7".
    ASSERT_EQ(answer.rfind("ok ", 0), 0u) << answer;
    const std::string handle = answer.substr(3);
    EXPECT_EQ(m_aClient.request("list"), "ok " + handle);
    EXPECT_EQ(m_aClient.request("set-feature " + handle + " 3 0a0b"), "ok");
    EXPECT_EQ(m_aClient.request("feature " + handle + " 3"), "ok 0a0b");
    EXPECT_EQ(m_aClient.request("state " + handle).rfind("ok open=", 0), 0u);
    EXPECT_EQ(m_aClient.request("unplug " + handle), "ok");
    // The handle is dead after the first unplug, so repeating it must give an error and not a
    // second "ok".
    EXPECT_EQ(m_aClient.request("unplug " + handle), "error not plugged");
    EXPECT_EQ(m_aClient.request("list"), "ok");

    EXPECT_TRUE(m_aService.signal(SIGTERM));
    EXPECT_EQ(m_aService.waitForExit(10), 0) << m_aService.errorOutput();
    // The check comes after the exit, because the socket exists for as long as the service runs.
    struct stat info = {};
    EXPECT_NE(::stat(m_strSocket.c_str(), &info), 0) << "the channel's socket is removed at shutdown";
}

TEST_F(VirtualServiceTest, ZentroUnitsAreAnnouncedToSubscribersUpToFour)
{
    ASSERT_TRUE(start());
    // The subscription is complete, with its port open and confirmed, before the first device is
    // plugged, so no arrival can be missed.
    ConnectRequest subscribe(eMsgDeviceSubscribe, 0x1500, u"Monitor", eClientRolePrimary);
    ASSERT_TRUE(send("VXHWMainHandler", subscribe));
    ASSERT_EQ(subscribe.getResult(), kTrue);
    NotificationPort notifications(subscribe.getOutPortName());
    ASSERT_TRUE(notifications.open());
    ASSERT_TRUE(confirm(subscribe.getInPortName(), subscribe.getOutPortName()));

    const std::string vendor = std::to_string(VX::HWL2::USBDeviceDB::getMakerVendorId());
    // One unit more than the expected four is plugged, so that the limit itself is tested.
    for (int unit = 1; unit <= 5; ++unit)
    {
        const std::string answer =
            m_aClient.request("plug hid vendor=" + vendor + " product=0x1500 version=0x0100 serial=Z" +
                              std::to_string(unit) + " name=Grovelle%20Zentro");
        ASSERT_EQ(answer.rfind("ok ", 0), 0u) << answer;
    }
    // The fifth unit is not announced: the service asks nothing more after the fourth arrival.
    const auto received = notifications.waitFor(4);
    // Fatal, so that the loop does not pass over missing entries in silence.
    ASSERT_EQ(received.size(), 4u) << m_aService.errorOutput();
    for (std::size_t i = 0; i < received.size(); ++i)
    {
        EXPECT_EQ(received[i].nCode, eMsgDeviceArrived);
        EXPECT_EQ(received[i].nWord20, 0x1500u);
        // Arrivals must come in plugging order: entry 0 carries serial Z1, entry 3 carries Z4.
        EXPECT_EQ(received[i].strText, u"Z" + std::u16string(1, char16_t(u'1' + i)));
    }
    EXPECT_EQ(askWord("VXHWMainHandler", eMsgGetDeviceClassEnabled, 20, 8, 0x1500), kTrue);
    EXPECT_TRUE(m_aService.signal(SIGTERM));
    EXPECT_EQ(m_aService.waitForExit(10), 0) << m_aService.errorOutput();
    // Counted again once the service has ended, when a late fifth announcement would show.
    EXPECT_EQ(notifications.received().size(), 4u);
}

} // namespace

} // namespace VirtualServiceTests
