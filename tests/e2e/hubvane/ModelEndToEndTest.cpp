// Model servers in the service's own process on virtual devices: announcement, the virtual MIDI ports on a
// private JACK server, and the device class that only its device file enables.
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hbv1/testing/JackServiceFixture.h"
#include "vx/hbv1/testing/ModelReports.h"
#include "vx/hwl2/DisplayGenericHID.h"
#include "vx/hwl2/testing/DisplayDecoding.h"
#include "vx/hwl2/testing/JackMIDIClient.h"
#include "vx/uia/Picture.h"

#include <fstream>
#include <set>
#include <sstream>

namespace ModelEndToEndTests
{

namespace
{

using namespace HubvaneTest;
using VX::GP::Testing::ScopedEnv;
using VX::HWL2::TESTING::JackMIDIClient;

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kTrue = VX::GP::makeFourCC("true");
const std::string kMain = "VXHWMainHandler";
/// The M3's "ButtonFx1": its switch, its LED and what its template sends for a press (control change 5 on
/// MIDI channel 1, toggled on).
constexpr unsigned kButton = 2;
constexpr std::size_t kButtonLED = 17;
const Bytes kButtonPress{0xB0, 0x05, 0x7F};

/// The bytes of a "writes" answer of this kind and target ("bulk:2:"), oldest first.
std::vector<Bytes> writesOf(const std::string& answer, const std::string& prefix)
{
    std::vector<Bytes> all;
    std::istringstream words(answer);
    std::string word;
    while (words >> word)
    {
        if (word.rfind(prefix, 0) != 0)
            continue;
        Bytes bytes;
        for (std::size_t i = prefix.size(); i + 1 < word.size(); i += 2)
            bytes.push_back(std::uint8_t(std::stoul(word.substr(i, 2), nullptr, 16)));
        all.push_back(std::move(bytes));
    }
    return all;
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

/// The service with its virtual MIDI ports on a private JACK server.
class ModelEndToEndTest : public JackServiceFixture
{
protected:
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
        return connectHost("Deckora Trelkin M3");
    }
    /// Plugs a device of the simulated legacy driver with these capabilities and waits until a subscriber
    /// gets its arrival ('DN+' with the product id; display models take two seconds to power up first).
    /// Its handle; empty, with a failure added, when it was refused or not announced.
    std::string plugLegacyAnnounced(const std::string& caps, std::uint16_t productId,
                                    const std::string& serial)
    {
        Subscriber subscriber(productId);
        if (!subscriber.open())
        {
            ADD_FAILURE() << "no subscription";
            return {};
        }
        const std::string answer =
            channel().request("plug fx2 caps=" + caps + " midi-ports=1 vendor=" +
                              std::to_string(VX::HWL2::USBDeviceDB::getMakerVendorId()) +
                              " product=" + std::to_string(productId) + " serial=" + serial);
        if (answer.rfind("ok ", 0) != 0)
        {
            ADD_FAILURE() << answer;
            return {};
        }
        VX::GP::Testing::waitUntil([&] { return !subscriber.port().received().empty(); }, 10s);
        const auto received = subscriber.port().received();
        if (received.size() != 1 || received[0].nCode != eMsgDeviceArrived ||
            received[0].nWord20 != productId)
        {
            ADD_FAILURE() << "not announced\n" << service().errorOutput();
            return {};
        }
        return answer.substr(3);
    }
    /// Whether the simulated-driver device `handle` wrote `event` to its own MIDI output 1, waiting 10 s.
    ::testing::AssertionResult deviceMidiOutReceived(const std::string& handle, const Bytes& event)
    {
        const std::string command = "fx2-midi-out " + handle + " 1";
        if (VX::GP::Testing::waitUntil(
                [&] { return channel().request(command).find(hex(event)) != std::string::npos; }, 10s))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << channel().request(command) << "\n" << service().errorOutput();
    }
    /// The data of every LED report written to the M3, oldest first.
    std::vector<Bytes> ledReports()
    {
        return writesOf(channel().request("writes " + m_strHandle), "output:80:");
    }
    int lastButtonLED()
    {
        const auto reports = ledReports();
        return reports.empty() || reports.back().size() <= kButtonLED ? -1 : reports.back()[kButtonLED];
    }
};

using ModelDeviceFileTest = VirtualServiceFixture;

/// One unit of a model that runs up to four at once: how it is plugged, its announcement, where its
/// template's MIDI for one press goes.
struct tUnitCase
{
    const char* szModel;
    std::uint16_t nProductId;
    /// The rest of the "plug" command: the kind, and for the P4 the user data block in report 208.
    std::string strPlug;
    /// The unit's start-up mode key.
    std::string strMidiModeKey;
    /// The virtual port "<name> Input"/"Output" the MIDI arrives on; empty: the device's own MIDI output.
    std::string strPort;
    /// The input with nothing pressed, then with the switch pressed: an input report, or a block of the
    /// digital stream.
    Bytes aReleased;
    Bytes aPressed;
    Bytes aMidi;
};

const tUnitCase s_arrUnitCases[] = {
    // Unit 2 (its device ID read at connection) gets the third port; "PadA1" is switch 7, the top bit of
    // the first switch byte.
    {"P4",
     0x1120,
     "hid feature=208:" + hex(p4UserData(2)),
     "Deckora Trelkin P4-2 StartInMidiMode",
     "Deckora Trelkin P4 - 3",
     inputReport(22, 1, 0),
     inputReport(22, 1, 0x80),
     {0xBE, 0x0A, 0x7F}},
    // "ButtonPlayLeft" is switch 24, the first bit of the fourth switch byte (data byte 21).
    {"K2 MK2",
     0x1220,
     "hid",
     "Deckora Trelkin K2 MK2-0 StartInMidiMode",
     "Deckora Trelkin K2 MK2 - 1",
     inputReport(31, 22, 0),
     inputReport(31, 22, 0x01),
     {0x90, 0x2C, 0x7F}},
    // The K2 of the legacy driver: 8 analog and 40 digital inputs, 32 outputs, MIDI port 1. "Left Play" is
    // switch 0, the first bit of the digital block.
    {"K2",
     0x2305,
     "fx2 caps=0008282000000000 midi-ports=1",
     "Deckora Trelkin K2-0 StartInMidiMode",
     "",
     Bytes(8, 0),
     {0x01, 0, 0, 0, 0, 0, 0, 0},
     {0xB0, 0x28, 0x7F}},
};

TEST_F(ModelEndToEndTest, EachUnitOfTheMultiUnitModelsIsAnnouncedAndPlaysItsTemplate)
{
    std::vector<std::pair<std::string, unsigned>> keys;
    for (const tUnitCase& c : s_arrUnitCases)
        keys.emplace_back(c.strMidiModeKey, 1u);
    writePreferences(keys);
    ASSERT_TRUE(start());
    for (const tUnitCase& c : s_arrUnitCases)
    {
        SCOPED_TRACE(c.szModel);
        Subscriber subscriber(c.nProductId);
        ASSERT_TRUE(subscriber.open());
        const std::string serial = std::string("MU") + std::to_string(c.nProductId);
        const std::string answer = channel().request(
            "plug " + c.strPlug + " vendor=" + std::to_string(VX::HWL2::USBDeviceDB::getMakerVendorId()) +
            " product=" + std::to_string(c.nProductId) + " serial=" + serial);
        ASSERT_EQ(answer.rfind("ok ", 0), 0u) << answer;
        m_strHandle = answer.substr(3);
        const auto received = subscriber.port().waitFor(1);
        ASSERT_EQ(received.size(), 1u) << service().errorOutput();
        EXPECT_EQ(received[0].nCode, eMsgDeviceArrived);
        EXPECT_EQ(received[0].nWord20, c.nProductId);

        const bool fx2 = c.strPort.empty();
        auto feed = [&](const Bytes& bytes)
        {
            const std::string command =
                fx2 ? "fx2-input " + m_strHandle + " digital " : "input " + m_strHandle + " ";
            return channel().request(command + hex(bytes)) == "ok";
        };
        if (!fx2)
        {
            ASSERT_TRUE(connectHost(c.strPort)) << service().errorOutput();
            const std::string model = std::string("Deckora Trelkin ") + c.szModel;
            // The port of unit 0 made at construction went when the unit's own ID was read.
            for (const char* other : {" - 1", " - 2", " - 3", " - 4"})
            {
                if (model + other != c.strPort)
                {
                    EXPECT_TRUE(m_pHost->findPorts(model + other + " Input").empty()) << other;
                }
            }
        }
        // The device's first input is taken as its state; the press after it changes one switch.
        ASSERT_TRUE(VX::GP::Testing::waitUntil([&] { return feed(c.aReleased); }, 10s))
            << service().errorOutput();
        ASSERT_TRUE(feed(c.aPressed));
        if (fx2)
        {
            EXPECT_TRUE(deviceMidiOutReceived(m_strHandle, c.aMidi));
        }
        else
        {
            EXPECT_TRUE(hostReceived(c.aMidi, 10s)) << service().errorOutput();
        }
        m_pHost.reset();
    }
    EXPECT_TRUE(stop()) << service().errorOutput();
}

/// A legacy-driver model of the simulated driver: its capabilities, a released and a pressed digital
/// block, and the MIDI the press sends to the device's port 1 (none: only announced).
struct tLegacyCase
{
    const char* szModel;
    std::uint16_t nProductId;
    const char* szCaps;
    Bytes aPressed;
    Bytes aMidi;
    /// Pressed and released before: the Brannik's switch 4, which takes a device without application to
    /// MIDI mode (none when empty).
    Bytes aFirst;
};

const tLegacyCase s_arrLegacyCases[] = {
    // "Right" is switch 0 of the Audio Trelkin 1, which always starts in MIDI mode.
    {"Audio Trelkin 1", 0x0815, "0100040400000000", {0x01, 0, 0, 0, 0, 0, 0, 0}, {0xB0, 0x50, 0x7F}, {}},
    // "Fsw5" is switch 0 of the Pedalwyn 3 (started in MIDI mode by its key).
    {"Pedalwyn 3", 0x1940, "0003103000000000", {0x01, 0, 0, 0, 0, 0, 0, 0}, {0xB0, 0x4C, 0x7F}, {}},
    {"Pedalwyn 2", 0x1969, "0003080800000000", {}, {}, {}},
    // "Control" is switch 2 of the Brannik, a navigation switch that plays its template MIDI on the mapping
    // screen.
    {"Brannik 1",
     0x4711,
     "0803202000000000",
     {0x04, 0, 0, 0, 0, 0, 0, 0},
     {0xB0, 0x55, 0x7F},
     {0x10, 0, 0, 0, 0, 0, 0, 0}},
    {"Brannik 2", 0x4712, "0804202000000000", {}, {}, {}},
};

TEST_F(ModelEndToEndTest, TheLegacyDriverModelsAreAnnouncedAndPlayTheirTemplates)
{
    writePreferences({{"Pedalwyn 3 StartInMidiMode", 1u}});
    ASSERT_TRUE(start());
    for (const tLegacyCase& c : s_arrLegacyCases)
    {
        SCOPED_TRACE(c.szModel);
        const std::string handle =
            plugLegacyAnnounced(c.szCaps, c.nProductId, "LD" + std::to_string(c.nProductId));
        ASSERT_FALSE(handle.empty());
        if (c.aMidi.empty())
            continue;
        if (c.nProductId == 0x1940)
        {
            EXPECT_TRUE(VX::GP::Testing::waitUntil(
                [&] {
                    return channel().request("fx2-outputs " + handle + " digital").find("00585c54") !=
                           std::string::npos;
                },
                10s))
                << "\" con\": " << channel().request("fx2-outputs " + handle + " digital");
        }
        auto feed = [&](const Bytes& bytes)
        { return channel().request("fx2-input " + handle + " digital " + hex(bytes)) == "ok"; };
        ASSERT_TRUE(VX::GP::Testing::waitUntil([&] { return feed(Bytes(8, 0)); }, 10s))
            << service().errorOutput();
        if (!c.aFirst.empty())
        {
            ASSERT_TRUE(feed(c.aFirst));
            // The Brannik's map handler has the device once it lights switch 4's LED (27).
            const std::string command = "fx2-outputs " + handle + " analog";
            EXPECT_TRUE(VX::GP::Testing::waitUntil(
                [&]
                {
                    const std::string answer = channel().request(command);
                    const std::string last = answer.substr(answer.rfind(' ') + 1);
                    return last.size() == 64 && last.substr(2 * 27, 2) == "3f";
                },
                10s))
                << channel().request(command) << "\n"
                << service().errorOutput();
            ASSERT_TRUE(feed(Bytes(8, 0)));
        }
        ASSERT_TRUE(feed(c.aPressed));
        EXPECT_TRUE(deviceMidiOutReceived(handle, c.aMidi));
    }
    EXPECT_TRUE(stop()) << service().errorOutput();
}

/// The digital block of the Grovelle MK1 with these switches held.
std::string grovelleSwitches(std::initializer_list<unsigned> held)
{
    Bytes block(8, 0);
    for (unsigned s : held)
        block[s / 8] = std::uint8_t(block[s / 8] | (1u << (s % 8)));
    return hex(block);
}

/// Whether the gray levels of the MK1's two panels show the instance list without applications: the
/// title box on the left and nothing else there, the navigation bar and the message on the right.
bool showsGrovelleInstanceList(const Bytes& left, const Bytes& right)
{
    if (left.size() != 255 * 64 || right.size() != 255 * 64)
        return false;
    auto at = [](const Bytes& panel, int x, int y) { return panel[std::size_t(y * 255 + x)]; };
    for (int x = 2; x < 58; ++x)
        if (at(left, x, 1) >= 0x80)
            return false;
    std::size_t message = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 255; ++x)
        {
            if (x >= 60 && at(left, x, y) < 0x80)
                return false;
            if (y >= 14 && y < 41 && at(right, x, y) < 0x80)
                return false;
            message += y >= 41 && y < 52 && at(right, x, y) < 0x80 ? 1 : 0;
        }
    return at(right, 10, 2) < 0x80 && message > 30;
}

TEST_F(ModelEndToEndTest, AGrovelleMK1GoesToMidiModePlaysItsTemplateAndShowsTheInstanceList)
{
    ASSERT_TRUE(start());
    const std::string handle = plugLegacyAnnounced("0b002a3a00000000", 0x0808, "GVE2E");
    ASSERT_FALSE(handle.empty());
    ASSERT_TRUE(connectHost("Grovelle Controller Virtual")) << service().errorOutput();

    auto feed = [&](std::initializer_list<unsigned> held)
    { return channel().request("fx2-input " + handle + " digital " + grovelleSwitches(held)) == "ok"; };
    ASSERT_TRUE(VX::GP::Testing::waitUntil([&] { return feed({}); }, 10s)) << service().errorOutput();
    // Shift and "Control": MIDI mode; then "Mute" plays its template's control change.
    ASSERT_TRUE(feed({11, 24}));
    ASSERT_TRUE(feed({}));
    ASSERT_TRUE(feed({0}));
    EXPECT_TRUE(hostReceived({0xB0, 0x77, 0x7F}, 10s)) << service().errorOutput();
    ASSERT_TRUE(feed({}));

    // Shift and "Step": the instance list on the displays.
    ASSERT_TRUE(feed({11, 31}));
    auto panel = [&](unsigned display)
    {
        const std::string text = channel().request("fx2-display " + handle + " " + std::to_string(display));
        Bytes levels;
        for (std::size_t i = 3; i + 1 < text.size(); i += 2)
            levels.push_back(std::uint8_t(std::stoul(text.substr(i, 2), nullptr, 16)));
        return levels;
    };
    EXPECT_TRUE(
        VX::GP::Testing::waitUntil([&] { return showsGrovelleInstanceList(panel(0), panel(1)); }, 10s))
        << service().errorOutput();
    EXPECT_TRUE(stop()) << service().errorOutput();
}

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
    ASSERT_TRUE(inputM3(0x00));
    // Crossfader word 4095 in data bytes 26 and 27: control change 5 on MIDI channel 3, at its top.
    ASSERT_TRUE(inputM3(0x00, 4095));
    EXPECT_TRUE(hostReceived({0xB2, 0x05, 0x7F}, 10s)) << service().errorOutput();
    EXPECT_TRUE(stop()) << service().errorOutput();
}

TEST_F(ModelEndToEndTest, InMidiModeAPressReachesTheHostAsTemplateMidiAndHostMidiLightsTheLED)
{
    ASSERT_TRUE(startM3WithHost()) << (m_pService ? service().errorOutput() : std::string());
    const Bytes& press = kButtonPress;

    ASSERT_TRUE(inputM3(0x00));
    ASSERT_TRUE(inputM3(1u << kButton));
    EXPECT_TRUE(hostReceived(press, 10s)) << service().errorOutput();
    ASSERT_TRUE(inputM3(0x00));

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

    ASSERT_TRUE(inputM3(0x00));
    ASSERT_TRUE(inputM3(1u << kButton));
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

/// A deck model served end to end: its arrival and, in MIDI mode, one control's template MIDI.
struct tDeckCase
{
    const char* szName;
    /// The rest of the "plug" command: the kind ("hid", or "fx2" with the driver's capabilities).
    std::string strPlug;
    /// The product id the device shows on the bus, and the one it is announced as.
    std::uint32_t nPluggedId;
    std::uint32_t nAnnouncedId;
    /// The model's name: its preference keys and its virtual MIDI ports; empty: only the arrival is checked.
    std::string strModel;
    /// The inputs in order, the first giving every control its first value: HID input reports, or for a
    /// device of the legacy driver blocks of its analog stream, whose MIDI leaves through the device's own
    /// output (port 1) instead of a virtual port.
    std::vector<Bytes> aInputs;
    Bytes aMidi;
};

/// Input report 2 of the M4: the 26 potentiometers little-endian from data byte 0, the crossfader (24) as
/// given.
Bytes m4Potis(std::uint16_t crossfader)
{
    Bytes report(53, 0);
    report[0] = 2;
    for (std::size_t p = 0; p < 26; ++p)
    {
        const std::uint16_t value = p == 24 ? crossfader : 2048;
        report[1 + 2 * p] = std::uint8_t(value);
        report[2 + 2 * p] = std::uint8_t(value >> 8);
    }
    return report;
}

/// A block of the R5's analog stream: 40 big-endian words, word i at byte 2 × (i + i / 7 + 1), all at
/// 2048 but the crossfader (6) as given.
Bytes r5Analog(std::uint16_t crossfader)
{
    Bytes block(128, 0);
    for (std::size_t i = 0; i < 40; ++i)
    {
        const std::uint16_t value = i == 6 ? crossfader : 2048;
        block[2 * (i + i / 7 + 1)] = std::uint8_t(value >> 8);
        block[2 * (i + i / 7 + 1) + 1] = std::uint8_t(value);
    }
    return block;
}

using DeckEndToEndTest = ModelEndToEndTest;

TEST_F(DeckEndToEndTest, DecksAreAnnouncedAndPlayTheirTemplatesInMidiMode)
{
    const tDeckCase cases[] = {
        {"R3 MK2 ButtonPlayA",
         "hid",
         0x1320,
         0x1320,
         "Deckora Trelkin R3 MK2",
         {r3mk2Switches(false), r3mk2Switches(true)},
         {0xB0, 0x0A, 0x7F}},
        {"M4 crossfader",
         "hid",
         0x1130,
         0x1130,
         "Deckora Trelkin M4",
         {m4Potis(2048), m4Potis(4095)},
         {0xB3, 0x1F, 0x7F}},
        {"R3 by its HID interface", "hid", 0x1101, 0x1100, "", {}, {}},
        // The R5 of the legacy driver: 40 analog and 96 digital inputs, 192 outputs, both MIDI ports. Its
        // crossfader sends control change 10 on MIDI channel 5.
        {"R5 crossfader",
         "fx2 caps=002860C000000000 midi-ports=257",
         0xBAFF,
         0xBAFF,
         "Deckora Trelkin R5",
         {r5Analog(2048), r5Analog(4095)},
         {0xB4, 0x0A, 0x7F}},
    };
    std::vector<std::pair<std::string, unsigned>> keys;
    for (const tDeckCase& c : cases)
    {
        if (!c.strModel.empty())
            keys.emplace_back(c.strModel + " StartInMidiMode", 1u);
    }
    writePreferences(keys);
    ASSERT_TRUE(start());
    for (const tDeckCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        Subscriber subscriber(c.nAnnouncedId);
        ASSERT_TRUE(subscriber.open());
        const std::string answer = channel().request(
            "plug " + c.strPlug + " vendor=" + std::to_string(VX::HWL2::USBDeviceDB::getMakerVendorId()) +
            " product=" + std::to_string(c.nPluggedId) + " serial=DECK" + std::to_string(c.nPluggedId));
        ASSERT_EQ(answer.rfind("ok ", 0), 0u) << answer;
        const std::string handle = answer.substr(3);
        const auto received = subscriber.port().waitFor(1);
        ASSERT_EQ(received.size(), 1u) << service().errorOutput();
        EXPECT_EQ(received[0].nCode, eMsgDeviceArrived);
        EXPECT_EQ(received[0].nWord20, c.nAnnouncedId);
        if (c.strModel.empty())
            continue;
        const bool fx2 = c.strPlug.rfind("fx2", 0) == 0;
        if (!fx2)
        {
            ASSERT_TRUE(connectHost(c.strModel)) << service().errorOutput();
        }
        for (const Bytes& input : c.aInputs)
        {
            const std::string command = fx2 ? "fx2-input " + handle + " analog " : "input " + handle + " ";
            ASSERT_TRUE(VX::GP::Testing::waitUntil(
                [&] { return channel().request(command + hex(input)) == "ok"; }, 10s))
                << service().errorOutput();
        }
        if (fx2)
        {
            EXPECT_TRUE(deviceMidiOutReceived(handle, c.aMidi));
        }
        else
        {
            EXPECT_TRUE(hostReceived(c.aMidi, 10s)) << service().errorOutput();
        }
        m_pHost.reset();
    }
    EXPECT_TRUE(stop()) << service().errorOutput();
}

/// A groove box served end to end: its arrival, its virtual MIDI ports, the Shift combination into MIDI
/// mode, and "Mute" playing its template's MIDI while the template lights the device's LEDs.
struct tGrooveBoxCase
{
    const char* szName;
    std::uint16_t nProductId;
    const char* szPort;
    /// Input report 1 with the id byte; the switches from data byte 0.
    std::size_t nReportSize;
    unsigned nShift;
    unsigned nToggle;
    unsigned nMute;
    Bytes aMidi;
};

Bytes grooveBoxSwitches(const tGrooveBoxCase& c, std::initializer_list<unsigned> switches)
{
    Bytes report(c.nReportSize, 0);
    report[0] = 1;
    for (unsigned s : switches)
        report[1 + s / 8] |= std::uint8_t(1u << (s % 8));
    return report;
}

using GrooveBoxEndToEndTest = ModelEndToEndTest;

TEST_F(GrooveBoxEndToEndTest, GrooveBoxesAreAnnouncedAndPlayTheirTemplatesAfterTheShiftCombination)
{
    const tGrooveBoxCase cases[] = {
        {"Grovelle Controller MK2", 0x1140, "Grovelle MK2 Virtual", 25, 39, 8, 47, {0xB0, 0x77, 0x7F}},
        {"Grovelle Pipsa", 0x1110, "Grovelle Pipsa", 6, 0, 23, 24, {0xB0, 0x77, 0x7F}},
        {"Grovelle Pipsa MK2", 0x1200, "Grovelle Pipsa MK2", 6, 0, 23, 24, {0xB0, 0x77, 0x7F}},
        {"Grovelle Halvar", 0x1300, "Grovelle Halvar Virtual", 33, 26, 7, 36, {0xB0, 0x7A, 0x7F}},
    };
    ASSERT_TRUE(start());
    for (const tGrooveBoxCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        Subscriber subscriber(c.nProductId);
        ASSERT_TRUE(subscriber.open());
        const std::string serial = "GB" + std::to_string(c.nProductId);
        const std::string handle = plugHID(c.nProductId, serial);
        ASSERT_FALSE(handle.empty());
        const auto received = subscriber.port().waitFor(1);
        ASSERT_EQ(received.size(), 1u) << service().errorOutput();
        EXPECT_EQ(received[0].nCode, eMsgDeviceArrived);
        EXPECT_EQ(received[0].nWord20, c.nProductId);
        EXPECT_EQ(received[0].strText, std::u16string(serial.begin(), serial.end()));
        ASSERT_TRUE(connectHost(c.szPort)) << service().errorOutput();

        auto feed = [&](std::initializer_list<unsigned> switches)
        { return channel().request("input " + handle + " " + hex(grooveBoxSwitches(c, switches))) == "ok"; };
        ASSERT_TRUE(VX::GP::Testing::waitUntil([&] { return feed({}); }, 10s)) << service().errorOutput();
        // Shift first: the Halvar decodes its switches in order, and its toggle switch comes before Shift.
        ASSERT_TRUE(feed({c.nShift}));
        ASSERT_TRUE(feed({c.nShift, c.nToggle}));
        ASSERT_TRUE(feed({}));
        ASSERT_EQ(channel().request("clear-writes " + handle), "ok");
        ASSERT_TRUE(feed({c.nMute}));
        EXPECT_TRUE(hostReceived(c.aMidi, 10s)) << service().errorOutput();

        // The template lights the held button: an LED report with a lit LED reaches the device.
        EXPECT_TRUE(VX::GP::Testing::waitUntil(
            [&]
            {
                std::istringstream words(channel().request("writes " + handle));
                std::string word;
                while (words >> word)
                {
                    if (word.rfind("output:8", 0) != 0 || word.size() < 10)
                        continue;
                    if (word.find_first_not_of('0', 10) != std::string::npos)
                        return true;
                }
                return false;
            },
            10s))
            << channel().request("writes " + handle) << "\n"
            << service().errorOutput();
        m_pHost.reset();
    }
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

/// The events a client received, in hexadecimal, for a failure's message.
std::string describe(const std::vector<Bytes>& events)
{
    std::string text;
    for (const Bytes& event : events)
        text += " " + hex(event);
    return text.empty() ? " nothing" : text;
}

/// Input report 1 of a Zentro with these switches down.
std::string zentroReport(std::initializer_list<unsigned> switches)
{
    Bytes report(17, 0);
    report[0] = 1;
    for (unsigned s : switches)
        report[2 + s / 8] |= std::uint8_t(1u << (s % 8));
    return hex(report);
}

TEST_F(ModelEndToEndTest, TwoZentrosGetThePortsOfTheirIDsAndUnitTwoPlaysOnItsChannel)
{
    ASSERT_TRUE(start());
    Subscriber subscriber(0x1500);
    ASSERT_TRUE(subscriber.open());
    std::string handles[2];
    const std::uint8_t ids[2] = {0, 2};
    for (int u = 0; u < 2; ++u)
    {
        // The flash block: header 0x15000001 (little-endian), then the unit's device ID.
        Bytes flash(32, 0xFF);
        flash[0] = 0x01;
        flash[1] = flash[2] = 0x00;
        flash[3] = 0x15;
        flash[4] = ids[u];
        const std::string answer =
            channel().request("plug hid vendor=" + std::to_string(VX::HWL2::USBDeviceDB::getMakerVendorId()) +
                              " product=" + std::to_string(0x1500) + " serial=ZEN" + std::to_string(ids[u]) +
                              " feature=0xD0:" + hex(flash));
        ASSERT_EQ(answer.rfind("ok ", 0), 0u) << answer;
        handles[u] = answer.substr(3);
    }
    const auto received = subscriber.port().waitFor(2);
    ASSERT_EQ(received.size(), 2u) << service().errorOutput();
    std::set<std::u16string> serials;
    for (const auto& arrival : received)
    {
        EXPECT_EQ(arrival.nCode, eMsgDeviceArrived);
        EXPECT_EQ(arrival.nWord20, 0x1500u);
        serials.insert(arrival.strText);
    }
    EXPECT_EQ(serials, (std::set<std::u16string>{u"ZEN0", u"ZEN2"}));

    JackMIDIClient probe("Probe");
    ASSERT_TRUE(probe.isOpen());
    EXPECT_TRUE(VX::GP::Testing::waitUntil(
        [&]
        {
            return probe.findPorts(":Grovelle Zentro - 1 Input").size() == 1 &&
                   probe.findPorts(":Grovelle Zentro - 1 Output").size() == 1 &&
                   probe.findPorts(":Grovelle Zentro - 3").size() == 2;
        }))
        << service().errorOutput();
    EXPECT_TRUE(probe.findPorts(":Grovelle Zentro - 3 Input").empty()) << "unit 2's port has no suffixes";

    ASSERT_TRUE(connectHostToBarePort("Grovelle Zentro - 3")) << service().errorOutput();
    auto feed = [&](std::initializer_list<unsigned> switches)
    { return channel().request("input " + handles[1] + " " + zentroReport(switches)) == "ok"; };
    // The first input is taken as the state; "BtnScene1" (switch 1) selects a matrix page and sends nothing,
    // "BtnArrange" (switch 0) sends its controller on the unit's channel 3.
    ASSERT_TRUE(VX::GP::Testing::waitUntil([&] { return feed({}); }, 10s)) << service().errorOutput();
    for (const auto& step : {std::initializer_list<unsigned>{1}, {}, {0}, {}})
        ASSERT_TRUE(feed(step));
    ASSERT_TRUE(hostReceived({0xB2, 0x10, 0x00}, 10s))
        << "received:" << describe(m_pHost->getEvents()) << "\n"
        << service().errorOutput();
    EXPECT_EQ(m_pHost->getEvents(), (std::vector<Bytes>{{0xB2, 0x10, 0x7F}, {0xB2, 0x10, 0x00}}));
    EXPECT_TRUE(stop()) << service().errorOutput();
}

/// Sonavex Trelkin keyboards: the service configures them from their template and names each keyboard's
/// DAW port after the device ID in its flash.
class KeyboardEndToEndTest : public ModelEndToEndTest
{
protected:
    static std::string flashWithID(std::uint8_t id)
    {
        Bytes block(32, 0xFF);
        block[0] = 1;
        block[1] = 0x00;
        block[2] = 0x50;
        block[3] = 0x13;
        block[4] = id;
        block[5] = 127;
        block[6] = 10;
        return hex(block);
    }
    /// Plugs a keyboard with firmware 60 whose flash holds `id`; its handle.
    std::string plugKeyboard(std::uint16_t productId, const std::string& serial, std::uint8_t id)
    {
        const std::string answer =
            channel().request("plug hid vendor=" + std::to_string(VX::HWL2::USBDeviceDB::getMakerVendorId()) +
                              " product=" + std::to_string(productId) + " version=60 serial=" + serial +
                              " feature=0xD0:" + flashWithID(id));
        return answer.rfind("ok ", 0) == 0 ? answer.substr(3) : std::string();
    }
    /// The configuration and mode reports written to the keyboard, oldest first, as "id:bytes".
    std::vector<std::string> configurationReports(const std::string& handle)
    {
        std::vector<std::string> reports;
        std::istringstream words(channel().request("writes " + handle));
        std::string word;
        while (words >> word)
        {
            if (word.rfind("output:a", 0) == 0)
                reports.push_back(word.substr(7));
        }
        return reports;
    }
    /// Connects the JACK client "Host" to the keyboard's DAW port `name`, both ways.
    bool connectHost(const std::string& name) { return connectHostToBarePort(name); }
    /// Input report 1 of a keyboard: the switches held, root key 48.
    static std::string keyboardReport(std::initializer_list<unsigned> switches)
    {
        Bytes report(38, 0);
        report[0] = 1;
        for (unsigned s : switches)
            report[1 + s / 8] |= std::uint8_t(1u << (s % 8));
        report[37] = 48;
        return hex(report);
    }
};

TEST_F(KeyboardEndToEndTest, AnL49IsConfiguredForMidiModeAndItsTransportSwitchReachesTheHost)
{
    ASSERT_TRUE(start());
    Subscriber subscriber(0x1350);
    ASSERT_TRUE(subscriber.open());
    const std::string handle = plugKeyboard(0x1350, "L49E2E", 0);
    ASSERT_FALSE(handle.empty());
    const auto received = subscriber.port().waitFor(1);
    ASSERT_EQ(received.size(), 1u) << service().errorOutput();
    EXPECT_EQ(received[0].nCode, eMsgDeviceArrived);
    EXPECT_EQ(received[0].nWord20, 0x1350u);

    // The template's reports in the order firmware 60 takes them, then MIDI mode.
    std::vector<std::string> ids;
    ASSERT_TRUE(VX::GP::Testing::waitUntil(
        [&]
        {
            ids.clear();
            for (const std::string& report : configurationReports(handle))
                ids.push_back(report.substr(0, 2) == "a0" ? report : report.substr(0, 2));
            return !ids.empty() && ids.back().rfind("a0", 0) == 0;
        }))
        << service().errorOutput();
    EXPECT_EQ(ids, (std::vector<std::string>{"af", "a5", "a5", "a6", "a4", "a0:d900"}));

    ASSERT_TRUE(connectHost("Sonavex Trelkin DAW - 1")) << service().errorOutput();
    EXPECT_TRUE(m_pHost->findPorts("Sonavex Trelkin DAW - 1 Input").empty()) << "no suffixes";
    EXPECT_TRUE(m_pHost->findPorts("Sonavex Trelkin DAW - 1 Output").empty());
    ASSERT_EQ(channel().request("input " + handle + " " + keyboardReport({})), "ok");
    ASSERT_EQ(channel().request("input " + handle + " " + keyboardReport({10})), "ok");
    EXPECT_TRUE(hostReceived({0x90, 0x5E, 0x7F}, 10s)) << service().errorOutput();
    EXPECT_TRUE(stop()) << service().errorOutput();
}

TEST_F(KeyboardEndToEndTest, AnL61IsAnnouncedAsAKeyboardAndASecondKeyboardGetsThePortOfItsID)
{
    ASSERT_TRUE(start());
    Subscriber subscriber(0x1350);
    ASSERT_TRUE(subscriber.open());
    ASSERT_FALSE(plugKeyboard(0x1360, "L61E2E", 0).empty());
    auto received = subscriber.port().waitFor(1);
    ASSERT_EQ(received.size(), 1u) << service().errorOutput();
    EXPECT_EQ(received[0].nWord20, 0x1350u);
    EXPECT_EQ(received[0].strText, u"L61E2E");

    ASSERT_FALSE(plugKeyboard(0x1350, "L49ID1", 1).empty());
    received = subscriber.port().waitFor(2);
    ASSERT_EQ(received.size(), 2u) << service().errorOutput();
    EXPECT_EQ(received[1].strText, u"L49ID1");
    JackMIDIClient probe("Probe");
    ASSERT_TRUE(probe.isOpen());
    EXPECT_TRUE(VX::GP::Testing::waitUntil(
        [&]
        {
            return probe.findPorts(":Sonavex Trelkin DAW - 1").size() == 2 &&
                   probe.findPorts(":Sonavex Trelkin DAW - 2").size() == 2;
        }))
        << service().errorOutput();
    EXPECT_TRUE(stop()) << service().errorOutput();
}

/// A Trelkin model with colour displays served end to end: the rest of its "plug" command, the port its
/// MIDI arrives on, and its switches report released and with one switch pressed.
struct tDisplayDeckCase
{
    const char* szModel;
    std::uint32_t nProductId;
    std::string strPlug;
    std::string strPort;
    Bytes aReleased;
    Bytes aPressed;
    Bytes aMidi;
};

/// The settings report of a 480 x 272 display of format 96, as "feature=" of the plug command.
std::string displayFeature(unsigned display)
{
    return " feature=" + std::to_string(0xF8 + display) + ":e0011001006000503c00";
}

/// Each colour channel of `pixel` within `tolerance` of `expected`'s.
bool nearColour(std::uint32_t pixel, std::uint32_t expected, int tolerance)
{
    for (int shift : {0, 8, 16, 24})
    {
        const int a = int((pixel >> shift) & 0xFF), b = int((expected >> shift) & 0xFF);
        if (a - b > tolerance || b - a > tolerance)
            return false;
    }
    return true;
}

TEST_F(DeckEndToEndTest, DisplayDecksPlayTheirTemplatesAndTheR9ShowsItsMappingScreen)
{
    // The V3's flash: version 2, unit 1, LED bytes 127 and 32, no calibration.
    Bytes v3Flash(64, 0xFF);
    const Bytes header{0x02, 0x00, 0x00, 0x14, 0x01, 0x7F, 0x20};
    std::copy(header.begin(), header.end(), v3Flash.begin());
    auto report = [](std::size_t size, std::size_t at, std::uint8_t bits)
    {
        Bytes bytes(size + 1, 0);
        bytes[0] = 1;
        bytes[1 + at] = bits;
        return bytes;
    };
    const tDisplayDeckCase cases[] = {
        // "ButtonPlay" is switch 52: data byte 1 + 6, bit 4.
        {"Deckora Trelkin V3",
         0x1400,
         displayFeature(0) + " feature=208:" + hex(Bytes(v3Flash.begin(), v3Flash.begin() + 32)) +
             " feature=209:" + hex(Bytes(v3Flash.begin() + 32, v3Flash.end())),
         "Deckora Trelkin V3 - 2",
         report(16, 7, 0),
         report(16, 7, 0x10),
         {0xB5, 0x0A, 0x7F}},
        // "BtnPlayLeft" is switch 42: data byte 3 + 5, bit 2.
        {"Deckora Trelkin R6",
         0x1420,
         displayFeature(0) + displayFeature(1),
         "Deckora Trelkin R6",
         report(29, 8, 0),
         report(29, 8, 0x04),
         {0x90, 0x23, 0x7F}},
        // "BtnPlayButtonLeft" is switch 44: data byte 3 + 5, bit 4.
        {"Deckora Trelkin R9",
         0x1370,
         displayFeature(0) + displayFeature(1),
         "Deckora Trelkin R9",
         report(40, 8, 0),
         report(40, 8, 0x10),
         {0xB0, 0x0A, 0x7F}},
    };
    std::vector<std::pair<std::string, unsigned>> keys;
    for (const tDisplayDeckCase& c : cases)
        keys.emplace_back(std::string(c.szModel) + " StartInMidiMode", 1u);
    writePreferences(keys);
    // The screens draw with the service's fonts and pictures.
    std::string resources = VX_HUBVANE_EXECUTABLE;
    resources = resources.substr(0, resources.rfind('/'));
    resources = resources.substr(0, resources.rfind('/')) + "/share/hubvane";
    ScopedEnv resourceDir("VX_RESOURCE_DIR", resources.c_str());
    ASSERT_TRUE(start());
    const std::string vendor = std::to_string(VX::HWL2::USBDeviceDB::getMakerVendorId());
    std::string bulkHandle;
    for (const tDisplayDeckCase& c : cases)
    {
        SCOPED_TRACE(c.szModel);
        const std::string serial = "DD" + std::to_string(c.nProductId);
        // The displays' vendor interface, found by product id and serial when the displays start.
        std::string answer = channel().request(
            "plug usb vendor=" + vendor + " product=" + std::to_string(c.nProductId) + " serial=" + serial +
            " interface=" + std::to_string(VX::HWL2::Display::GenericHID::s_nBulkSubclass) + ":3:0x02b");
        ASSERT_EQ(answer.rfind("ok ", 0), 0u) << answer;
        bulkHandle = answer.substr(3);
        Subscriber subscriber(c.nProductId);
        ASSERT_TRUE(subscriber.open());
        answer = channel().request("plug hid vendor=" + vendor + " product=" + std::to_string(c.nProductId) +
                                   " version=0x0100 serial=" + serial + c.strPlug);
        ASSERT_EQ(answer.rfind("ok ", 0), 0u) << answer;
        const std::string handle = answer.substr(3);
        const auto received = subscriber.port().waitFor(1);
        ASSERT_EQ(received.size(), 1u) << service().errorOutput();
        EXPECT_EQ(received[0].nCode, eMsgDeviceArrived);
        EXPECT_EQ(received[0].nWord20, c.nProductId);
        ASSERT_TRUE(connectHost(c.strPort)) << service().errorOutput();
        for (const Bytes& input : {c.aReleased, c.aPressed})
        {
            ASSERT_TRUE(VX::GP::Testing::waitUntil(
                [&] { return channel().request("input " + handle + " " + hex(input)) == "ok"; }, 10s))
                << service().errorOutput();
        }
        EXPECT_TRUE(hostReceived(c.aMidi, 10s)) << service().errorOutput();
        m_pHost.reset();
    }

    // The R9's mapping screen: its navigation bar on display 0.
    VX::UIA::Picture left, right;
    left.setSize(480, 272);
    right.setSize(480, 272);
    VX::UIA::Picture* pictures[] = {&left, &right};
    std::uint32_t seen = 0;
    EXPECT_TRUE(VX::GP::Testing::waitUntil(
        [&]
        {
            left.clear(0);
            right.clear(0);
            for (const Bytes& transfer : writesOf(channel().request("writes " + bulkHandle), "bulk:2:"))
                VX::HWL2::TESTING::applyBulkTransfer(pictures, 2, transfer.data(), transfer.size());
            seen = left.getPixelUC(30, 205);
            return nearColour(seen, 0xFF404040u, 8);
        },
        10s))
        << std::hex << seen << "\n"
        << service().errorOutput();
    EXPECT_TRUE(stop()) << service().errorOutput();
}

} // namespace

} // namespace ModelEndToEndTests
