// Model servers in the service's own process on virtual devices: announcement, the virtual MIDI ports on a
// private JACK server, and the device class that only its device file enables.
#include "VirtualServiceFixture.h"
#include "vx/hwl2/testing/JackMIDIClient.h"
#include "vx/hwl2/testing/JackServer.h"

#include <fstream>
#include <sstream>

namespace ModelEndToEndTests
{

namespace
{

using namespace HubvaneTest;
using VX::GP::Testing::ScopedEnv;
using VX::HWL2::TESTING::JackMIDIClient;
using VX::HWL2::TESTING::JackServer;

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kTrue = VX::GP::makeFourCC("true");
const std::string kMain = "VXHWMainHandler";
/// The M3's "ButtonFx1": its switch, its LED and what its template sends for a press (control change 5 on
/// MIDI channel 1, toggled on).
constexpr unsigned kButton = 2;
constexpr std::size_t kButtonLED = 17;
const Bytes kButtonPress{0xB0, 0x05, 0x7F};

std::string hex(const Bytes& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t b : bytes)
    {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

/// Input report 1 of the M3: the potentiometers at 2048 unless given, the switch bits in data byte 28.
std::string m3Report(std::uint8_t switches, std::uint16_t crossfader = 2048)
{
    Bytes report(30, 0);
    report[0] = 1;
    for (std::size_t p = 0; p < 14; ++p)
        report[2 + 2 * p] = 0x08;
    report[27] = std::uint8_t(crossfader);
    report[28] = std::uint8_t(crossfader >> 8);
    report[29] = switches;
    return hex(report);
}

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

/// The service with its virtual MIDI ports on a private JACK server. A test is skipped only when jackd
/// cannot start at all, and fails then under CI.
class ModelEndToEndTest : public VirtualServiceFixture
{
protected:
    void SetUp() override
    {
        VirtualServiceFixture::SetUp();
        std::string whyNot;
        if (!m_aJack.start(whyNot))
        {
            if (JackServer::isCI())
                GTEST_FAIL() << "jackd cannot start, and CI must run this test: " << whyNot;
            GTEST_SKIP() << "jackd cannot start: " << whyNot;
        }
        m_pJackEnv = std::make_unique<ScopedEnv>("JACK_DEFAULT_SERVER", m_aJack.getName().c_str());
    }

    /// Starts the service, plugs an M3 and waits for its arrival; connects a JACK client "Host" to both of
    /// the M3's ports.
    bool startM3WithHost()
    {
        if (!start())
            return false;
        Subscriber subscriber(0x1210);
        if (!subscriber.open())
            return false;
        m_strHandle = plugHID(0x1210, "M3E2E");
        if (m_strHandle.empty() || subscriber.port().waitFor(1).size() != 1)
            return false;
        m_pHost = std::make_unique<JackMIDIClient>("Host");
        if (!m_pHost->isOpen() ||
            !VX::GP::Testing::waitUntil(
                [&] { return m_pHost->findPorts("Deckora Trelkin M3 Input").size() == 1; }))
            return false;
        return m_pHost->connect(m_pHost->findPorts("Deckora Trelkin M3 Input")[0], m_pHost->getInputName()) &&
               m_pHost->connect(m_pHost->getOutputName(), m_pHost->findPorts("Deckora Trelkin M3 Output")[0]);
    }
    bool input(std::uint8_t switches, std::uint16_t crossfader = 2048)
    {
        return channel().request("input " + m_strHandle + " " + m3Report(switches, crossfader)) == "ok";
    }
    /// Whether the host received `event`, waiting at most `limit`.
    bool hostReceived(const Bytes& event, std::chrono::milliseconds limit)
    {
        return VX::GP::Testing::waitUntil(
            [&]
            {
                for (const Bytes& received : m_pHost->getEvents())
                {
                    if (received == event)
                        return true;
                }
                return false;
            },
            limit);
    }
    /// The data of every LED report written to the M3, oldest first.
    std::vector<Bytes> ledReports()
    {
        std::vector<Bytes> reports;
        std::istringstream words(channel().request("writes " + m_strHandle));
        std::string word;
        while (words >> word)
        {
            if (word.rfind("output:80:", 0) != 0)
                continue;
            Bytes bytes;
            for (std::size_t i = 10; i + 1 < word.size(); i += 2)
                bytes.push_back(std::uint8_t(std::stoul(word.substr(i, 2), nullptr, 16)));
            reports.push_back(bytes);
        }
        return reports;
    }
    int lastButtonLED()
    {
        const auto reports = ledReports();
        return reports.empty() || reports.back().size() <= kButtonLED ? -1 : reports.back()[kButtonLED];
    }

    JackServer m_aJack;
    std::unique_ptr<JackMIDIClient> m_pHost;
    std::string m_strHandle;
    std::unique_ptr<ScopedEnv> m_pJackEnv;
    ScopedEnv m_aMidiApi{"VX_MIDI_API", "jack"};
};

using ModelDeviceFileTest = VirtualServiceFixture;

TEST_F(ModelEndToEndTest, AVirtualM3IsAnnouncedWithItsSerialAndItsMidiPortsAppear)
{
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

TEST_F(ModelEndToEndTest, TheCrossfaderAtItsEndReachesTheHostAsItsTemplateMidi)
{
    ASSERT_TRUE(startM3WithHost()) << (m_pService ? service().errorOutput() : std::string());
    ASSERT_TRUE(input(0x00));
    // Crossfader word 4095 in data bytes 26 and 27: control change 5 on MIDI channel 3, at its top.
    ASSERT_TRUE(input(0x00, 4095));
    EXPECT_TRUE(hostReceived({0xB2, 0x05, 0x7F}, 10s)) << service().errorOutput();
    EXPECT_TRUE(stop()) << service().errorOutput();
}

TEST_F(ModelEndToEndTest, InMidiModeAPressReachesTheHostAsTemplateMidiAndHostMidiLightsTheLED)
{
    ASSERT_TRUE(startM3WithHost()) << (m_pService ? service().errorOutput() : std::string());
    const Bytes& press = kButtonPress;

    ASSERT_TRUE(input(0x00));
    ASSERT_TRUE(input(1u << kButton));
    EXPECT_TRUE(hostReceived(press, 10s)) << service().errorOutput();
    ASSERT_TRUE(input(0x00));

    // The host switches the button's LED off, then on: the feedback reaches the device's LED report.
    m_pHost->send({press[0], press[1], 0});
    EXPECT_TRUE(VX::GP::Testing::waitUntil([&] { return lastButtonLED() <= 0; }, 10s));
    m_pHost->send(press);
    EXPECT_TRUE(VX::GP::Testing::waitUntil([&] { return lastButtonLED() == 127; }, 10s))
        << "last LED byte " << lastButtonLED() << "\n"
        << service().errorOutput();
    EXPECT_TRUE(stop()) << service().errorOutput();
}

TEST_F(ModelEndToEndTest, WithAnApplicationConnectedThePressGoesToTheApplicationInstead)
{
    ASSERT_TRUE(startM3WithHost()) << (m_pService ? service().errorOutput() : std::string());
    const Bytes& press = kButtonPress;

    ConnectRequest connect(eMsgDeviceConnect, 0x1210, u"App", eClientRolePrimary);
    ASSERT_TRUE(send(kMain, connect));
    ASSERT_EQ(connect.getResult(), kTrue);
    NotificationPort notifications(connect.getOutPortName());
    ASSERT_TRUE(notifications.open());
    ASSERT_TRUE(confirm(connect.getInPortName(), connect.getOutPortName()));
    SimpleMessage<64> acquire(eMsgRequestController, 8);
    acquire.writeU32(16, eControllerRequestUser);
    ASSERT_TRUE(send(connect.getInPortName(), acquire));
    // The request is one-way: the device is the application's once its focus message arrives.
    ASSERT_TRUE(VX::GP::Testing::waitUntil(
        [&]
        {
            for (const tNotification& n : notifications.received())
            {
                if (n.nCode == eMsgFocusState && n.nWord16 == kTrue)
                    return true;
            }
            return false;
        },
        10s));

    ASSERT_TRUE(input(0x00));
    ASSERT_TRUE(input(1u << kButton));
    EXPECT_TRUE(VX::GP::Testing::waitUntil(
        [&]
        {
            for (const tNotification& n : notifications.received())
            {
                if (n.nCode == MsgSwitchesChanged::s_nCode)
                    return true;
            }
            return false;
        },
        10s))
        << service().errorOutput();
    EXPECT_FALSE(hostReceived(press, 500ms)) << "the mapping client has no focus";
    EXPECT_TRUE(stop()) << service().errorOutput();
}

TEST_F(ModelDeviceFileTest, TheEvaluationBoardIsServedOnlyWithItsDeviceFile)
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
