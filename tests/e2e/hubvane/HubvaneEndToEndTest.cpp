// The real service executable, started with port names and preferences of its own, talked to over the
// real ports.
#include "vx/gp/Registry.h"
#include "vx/gp/Registry2.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/hbv1/testing/PortClient.h"
#include "vx/hbv1/testing/ServiceProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace HubvaneEndToEndTests
{

namespace
{

using namespace HubvaneTest;

constexpr std::uint32_t kTrue = makeFourCC("true");
const std::string kMain = "VXHWMainHandler";

class HubvaneEndToEndTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_aTemp.path().empty());
        ::mkdir((m_strFolder + "/home").c_str(), 0755);
        // The ports are socket files in a folder of this test, so that their appearing can be waited on.
        ::mkdir((m_strFolder + "/run").c_str(), 0700);
        ::mkdir(m_strPortFolder.c_str(), 0700);
    }

    // The services end before their folder goes.
    void TearDown() override { m_vecProcesses.clear(); }

    /// Writes the service's trace preferences before it starts.
    void enableTrace(const std::string& groups)
    {
        VX::GP::Registry2::init();
        ASSERT_TRUE(VX::GP::Registry::init("Controller Settings", "Controller Settings"));
        ASSERT_TRUE(VX::GP::Registry::set("EnableTrace", 1, VX::GP::Registry::eSetUser));
        ASSERT_TRUE(VX::GP::Registry::set("TraceGroups", groups, VX::GP::Registry::eSetUser));
        VX::GP::Registry::deInit();
        VX::GP::Registry2::deInit();
    }

    ServiceProcess& spawn()
    {
        const std::string file = m_strFolder + "/stderr" + std::to_string(m_vecProcesses.size());
        m_vecProcesses.push_back(std::make_unique<ServiceProcess>(VX_HUBVANE_EXECUTABLE, file));
        EXPECT_TRUE(m_vecProcesses.back()->start());
        return *m_vecProcesses.back();
    }

    /// Starts the service and waits until its main port listens and answers.
    ServiceProcess& startService()
    {
        ServiceProcess& service = spawn();
        if (service.waitForSocket(m_strPortFolder + "/" + kMain) && answersServiceVersion(kMain))
            return service;
        ADD_FAILURE() << "the service did not answer; its output:\n" << service.errorOutput();
        return service;
    }

    VX::GP::Testing::TempFolder m_aTemp;
    const std::string m_strFolder = m_aTemp.path();
    // The service and this test share these: port names and preferences of this test alone.
    const std::string m_strPortPrefix = "vxe2e" + std::to_string(::getpid());
    const std::string m_strPortFolder = m_strFolder + "/run/" + m_strPortPrefix;
    VX::GP::Testing::ScopedEnv m_aPortPrefix{"VXHW_PORT_PREFIX", m_strPortPrefix.c_str()};
    VX::GP::Testing::ScopedEnv m_aRuntime{"XDG_RUNTIME_DIR", (m_strFolder + "/run").c_str()};
    VX::GP::Testing::ScopedEnv m_aHome{"HOME", (m_strFolder + "/home").c_str()};
    VX::GP::Testing::ScopedEnv m_aConfigHome{"XDG_CONFIG_HOME", (m_strFolder + "/config").c_str()};
    VX::GP::Testing::ScopedEnv m_aSystemConfig{"VX_SYSTEM_CONFIG_DIR", (m_strFolder + "/system").c_str()};
    std::vector<std::unique_ptr<ServiceProcess>> m_vecProcesses;
};

/// The values of a key of the user unit's template, each line's words in order.
std::vector<std::string> unitValues(const std::string& key)
{
    std::ifstream unit(VX_HUBVANE_UNIT_TEMPLATE);
    std::vector<std::string> values;
    std::string line;
    while (std::getline(unit, line))
    {
        if (line.rfind(key + "=", 0) != 0)
            continue;
        std::istringstream words(line.substr(key.size() + 1));
        for (std::string word; words >> word;)
            values.push_back(word);
    }
    return values;
}

TEST_F(HubvaneEndToEndTest, ASecondServiceLeavesTheMainPortAndEndsWithAStatusTheUserUnitDoesNotRestartOn)
{
    // The unit starts the program without arguments in the user's environment, as the second one here.
    const std::vector<std::string> command = unitValues("ExecStart");
    ASSERT_EQ(command.size(), 1u) << "the unit passes arguments";
    ASSERT_EQ(unitValues("Restart"), std::vector<std::string>{"on-failure"});

    ServiceProcess& first = startService();
    ServiceProcess& second = spawn();
    const int status = second.waitForExit(120);
    EXPECT_EQ(status, 0);
    EXPECT_NE(second.errorOutput().find("Couldn't create connection port. Is the service already running?"),
              std::string::npos)
        << second.errorOutput();
    const std::vector<std::string> prevented = unitValues("RestartPreventExitStatus");
    EXPECT_NE(std::find(prevented.begin(), prevented.end(), std::to_string(status)), prevented.end())
        << "the unit would start the second service again and again";

    EXPECT_EQ(askWord(kMain, eMsgGetServiceVersion, 16), 0x00020100u);
    EXPECT_TRUE(first.signal(SIGTERM));
    EXPECT_EQ(first.waitForExit(120), 0);
}

TEST_F(HubvaneEndToEndTest, SpecialPreferenceFilesNeitherHoldStartUpNorStopSignals)
{
    // A FIFO as the user's preferences file once held the start-up for ever, deaf to SIGTERM; a link to
    // /dev/zero as the system-wide one would grow without end.
    const std::string user = m_strFolder + "/config/Velmora";
    ::mkdir((m_strFolder + "/config").c_str(), 0755);
    ::mkdir(user.c_str(), 0700);
    ::mkdir((m_strFolder + "/system").c_str(), 0755);
    ASSERT_EQ(::mkfifo((user + "/com.velmora.Controller Settings.xml").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", (m_strFolder + "/system/com.velmora.Controller Settings.xml").c_str()),
              0);
    ServiceProcess& service = startService();
    EXPECT_TRUE(service.signal(SIGTERM));
    EXPECT_EQ(service.waitForExit(120), 0) << service.errorOutput();
}

TEST_F(HubvaneEndToEndTest, SubscriberOfAFamilyGetsItsPortsAndNoDevices)
{
    ServiceProcess& service = startService();
    ConnectRequest request(eMsgDeviceSubscribe, 0xF004, u"Monitor", eClientRolePrimary);
    ASSERT_TRUE(send(kMain, request));
    ASSERT_EQ(request.getResult(), kTrue);
    const std::string in = request.getInPortName();
    const std::string out = request.getOutPortName();
    ASSERT_EQ(in.size(), std::string("VXHWSF004").size() + 4 + std::string("Request").size()) << in;
    EXPECT_EQ(in.rfind("VXHWSF004", 0), 0u) << in;
    EXPECT_EQ(out, in.substr(0, in.size() - 7) + "Notification");

    NotificationPort notifications(out);
    ASSERT_TRUE(notifications.open());
    ASSERT_TRUE(confirm(in, out));
    EXPECT_EQ(askWord(in, eMsgGetServiceVersion, 16), 0x00020100u);
    SimpleMessage<32> query(eMsgQueryConnectedDevices, 4);
    ASSERT_TRUE(send(in, query));
    // The ping goes through the same port after the query: once it is answered, the query is done.
    SimpleMessage<32> ping(eMsgPing, 12);
    ping.writeU32(16, 0x12345678);
    ASSERT_TRUE(send(in, ping));
    const auto events = notifications.waitFor(1);
    ASSERT_EQ(events.size(), 1u) << "no device is connected, so only the ping answer arrives";
    EXPECT_EQ(events[0].nCode, eMsgPingAnswer);
    EXPECT_EQ(events[0].nWord16, 0x12345678u);

    EXPECT_TRUE(service.signal(SIGTERM));
    EXPECT_EQ(service.waitForExit(120), 0);
}

TEST_F(HubvaneEndToEndTest, RefusesOldNewAndUnknownClients)
{
    startService();
    struct
    {
        eMessageType code;
        std::uint32_t productId;
        std::uint32_t role;
        std::uint32_t version;
        std::uint32_t expected;
    } cases[] = {
        {eMsgDeviceSubscribe, 0xF002, eClientRolePrimary, 0, makeFourCC("oapi")},
        {eMsgDeviceSubscribe, 0xF002, eClientRolePrimary, 3, makeFourCC("uapi")},
        {eMsgDeviceSubscribe, 0xFFFF, makeFourCC("abcd"), 2, makeFourCC("erol")},
        {eMsgDeviceSubscribe, 0xF001, eClientRoleMidi, 2, kTrue},
        // The evaluation board's class is off without its forwarding file.
        {eMsgDeviceConnect, 0xBABE, eClientRolePrimary, 2, makeFourCC("ectl")},
        {eMsgDeviceSubscribe, 0xBABE, eClientRolePrimary, 2, makeFourCC("ectl")},
        // A multi-unit class that has never seen a unit finds no controller.
        {eMsgDeviceConnectInstance, 0x1500, eClientRolePrimary, 2, makeFourCC("ecid")},
        {eMsgDeviceSubscribe, 0x1140, eClientRolePrimary, 2, kTrue},
    };
    for (const auto& c : cases)
    {
        ConnectRequest request(c.code, c.productId, u"Client", c.role, c.version);
        ASSERT_TRUE(send(kMain, request));
        EXPECT_EQ(request.getResult(), c.expected)
            << std::hex << c.code << " " << c.productId << " " << c.version;
    }
    EXPECT_EQ(askWord(kMain, eMsgGetDeviceClassEnabled, 20, 8, 0xBABE), 0u);
    EXPECT_EQ(askWord(kMain, eMsgGetDeviceClassEnabled, 20, 8, 0x1140), kTrue);
}

TEST_F(HubvaneEndToEndTest, StatusSignalAndOrderlyShutdown)
{
    enableTrace("HWL.Server.Signal;HWL.Server.Shutdown");
    ServiceProcess& service = startService();
    EXPECT_TRUE(service.signal(SIGUSR1));
    EXPECT_TRUE(service.waitForOutput("Got SIGINFO"));
    EXPECT_EQ(askWord(kMain, eMsgGetServiceVersion, 16), 0x00020100u) << "the service keeps running";
    EXPECT_TRUE(service.signal(SIGTERM));
    EXPECT_EQ(service.waitForExit(120), 0);
    const std::string output = service.errorOutput();
    EXPECT_NE(output.find("HWL.Server.Signal: Got SIGINFO request.\n"), std::string::npos) << output;
    EXPECT_NE(output.find("\nHWL.Server.Shutdown: Shutting down regulary.\n"), std::string::npos) << output;
    // The main port is gone with the service.
    EXPECT_EQ(askWord(kMain, eMsgGetServiceVersion, 16), 0xDEADBEEFu);
}

} // namespace

} // namespace HubvaneEndToEndTests
