// Model servers in the service's own process on virtual devices: announcement, the virtual MIDI ports on a
// private JACK server, and the device class that only its device file enables.
#include "VirtualServiceFixture.h"
#include "vx/hwl2/testing/JackMIDIClient.h"
#include "vx/hwl2/testing/JackServer.h"

#include <fstream>

namespace ModelEndToEndTests
{

namespace
{

using namespace HubvaneTest;
using VX::GP::Testing::ScopedEnv;
using VX::HWL2::TESTING::JackMIDIClient;
using VX::HWL2::TESTING::JackServer;

constexpr std::uint32_t kTrue = VX::GP::makeFourCC("true");
const std::string kMain = "VXHWMainHandler";

/// A subscriber of a model's arrivals and removals.
class Subscriber
{
public:
    explicit Subscriber(std::uint32_t productId)
        : m_aRequest(eMsgDeviceSubscribe, productId, u"Monitor", eClientRolePrimary)
    {
    }
    bool open()
    {
        if (!send(kMain, m_aRequest) || m_aRequest.getResult() != kTrue)
            return false;
        m_pPort = std::make_unique<NotificationPort>(m_aRequest.getOutPortName());
        return m_pPort->open() && confirm(m_aRequest.getInPortName(), m_aRequest.getOutPortName());
    }
    NotificationPort& port() { return *m_pPort; }

private:
    ConnectRequest m_aRequest;
    std::unique_ptr<NotificationPort> m_pPort;
};

class ModelEndToEndTest : public VirtualServiceFixture
{
protected:
    /// A private JACK server that the service's virtual MIDI ports use.
    bool startJack()
    {
        std::string whyNot;
        if (!m_aJack.start(whyNot))
        {
            if (JackServer::isCI())
                ADD_FAILURE() << "jackd cannot start, and CI must run this test: " << whyNot;
            else
                m_strSkip = "jackd cannot start: " + whyNot;
            return false;
        }
        m_pJackEnv = std::make_unique<ScopedEnv>("JACK_DEFAULT_SERVER", m_aJack.getName().c_str());
        return true;
    }

    JackServer m_aJack;
    std::unique_ptr<ScopedEnv> m_pJackEnv;
    ScopedEnv m_aMidiApi{"VX_MIDI_API", "jack"};
    std::string m_strSkip;
};

TEST_F(ModelEndToEndTest, AVirtualM3IsAnnouncedWithItsSerialAndItsMidiPortsAppear)
{
    if (!startJack())
    {
        if (!m_strSkip.empty())
            GTEST_SKIP() << m_strSkip;
        return;
    }
    ASSERT_TRUE(start());
    Subscriber subscriber(0x1210);
    ASSERT_TRUE(subscriber.open());
    ASSERT_FALSE(plugHID(0x1210, "M3E2E").empty());
    const auto received = subscriber.port().waitFor(1);
    ASSERT_EQ(received.size(), 1u) << service().errorOutput();
    EXPECT_EQ(received[0].nCode, eMsgDeviceArrived);
    EXPECT_EQ(received[0].nWord20, 0x1210u);
    EXPECT_EQ(received[0].strText, u"M3E2E");

    JackMIDIClient probe("Probe");
    ASSERT_TRUE(probe.isOpen());
    EXPECT_TRUE(VX::GP::Testing::waitUntil(
        [&]
        {
            return probe.findPorts("Deckora Trelkin M3 Input").size() == 1 &&
                   probe.findPorts("Deckora Trelkin M3 Output").size() == 1;
        }))
        << service().errorOutput();
    EXPECT_TRUE(stop()) << service().errorOutput();
}

TEST_F(ModelEndToEndTest, TheEvaluationBoardIsServedOnlyWithItsDeviceFile)
{
    ASSERT_TRUE(start());
    EXPECT_EQ(askWord(kMain, eMsgGetDeviceClassEnabled, 20, 8, 0xBABE), 0u);
    const std::string unserved = plugHID(0xBABE, "EVAL1");
    ASSERT_FALSE(unserved.empty());
    // The answer to the channel comes after the arrival ran on the same loop.
    EXPECT_EQ(channel().request("state " + unserved), "ok open=0 subscribed=0");
    ASSERT_TRUE(stop()) << service().errorOutput();

    // The shared program files are the maker's folder inside $VX_SHARED_DIR.
    const std::string folder = m_strFolder + "/shared/Velmora/Hardware/Devices";
    for (const char* part :
         {"/shared", "/shared/Velmora", "/shared/Velmora/Hardware", "/shared/Velmora/Hardware/Devices"})
        ASSERT_EQ(::mkdir((m_strFolder + part).c_str(), 0755), 0) << part;
    std::ofstream(folder + "/Display Eval Board.vdd").close();

    ASSERT_TRUE(start());
    EXPECT_EQ(askWord(kMain, eMsgGetDeviceClassEnabled, 20, 8, 0xBABE), kTrue);
    Subscriber subscriber(0xBABE);
    ASSERT_TRUE(subscriber.open());
    const std::string served = plugHID(0xBABE, "EVAL2");
    ASSERT_FALSE(served.empty());
    const auto received = subscriber.port().waitFor(1);
    ASSERT_EQ(received.size(), 1u) << service().errorOutput();
    EXPECT_EQ(received[0].nCode, eMsgDeviceArrived);
    EXPECT_EQ(received[0].nWord20, 0xBABEu);
    EXPECT_EQ(received[0].strText, u"EVAL2");
    EXPECT_EQ(channel().request("state " + served), "ok open=1 subscribed=1");
    EXPECT_TRUE(stop()) << service().errorOutput();
}

} // namespace

} // namespace ModelEndToEndTests
