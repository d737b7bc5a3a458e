// The service on a JACK server that a musician stops, kills, restarts or that hangs: with any number of
// units the service lives on, every unit's ports come back with the server and play again; a server that
// does not answer does not keep the service from stopping. Units whose port names would meet get names of
// their own.
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hbv1/testing/JackServiceFixture.h"
#include "vx/hbv1/testing/M3Report.h"
#include "vx/hbv1/testing/ModelReports.h"
#include "vx/hwl2/testing/JackMIDIClient.h"

#include <csignal>

namespace JackLossEndToEndTests
{

namespace
{

using namespace HubvaneTest;
using namespace std::chrono_literals;
using VX::HWL2::TESTING::JackMIDIClient;
using Bytes = std::vector<std::uint8_t>;

/// One unit: how it is plugged, its start-up mode key, and the input that plays its template's MIDI.
struct tUnit
{
    std::uint16_t nProductId;
    /// The rest of the "plug" command after the kind: stored data blocks.
    std::string strFeatures;
    std::string strMidiModeKey;
    Bytes aReleased;
    Bytes aPressed;
    Bytes aMidi;
};

/// "PadA1" of a P4 (switch 7) plays a note-on control change on the unit's channel.
tUnit p4Unit(std::uint8_t id, std::uint8_t status)
{
    return {0x1120,
            " feature=208:" + hex(p4UserData(id)),
            "Deckora Trelkin P4-" + std::to_string(id) + " StartInMidiMode",
            inputReport(22, 1, 0),
            inputReport(22, 1, 0x80),
            {status, 0x0A, 0x7F}};
}

/// "ButtonPlayLeft" of a K2 MK2 (switch 24); every unit of device id 0.
tUnit k2mk2Unit()
{
    return {0x1220,
            "",
            "Deckora Trelkin K2 MK2-0 StartInMidiMode",
            inputReport(31, 22, 0),
            inputReport(31, 22, 0x01),
            {0x90, 0x2C, 0x7F}};
}

/// The units plugged, the first ones for the smaller counts: units of one model with one device id among
/// them, whose names would meet.
const std::vector<tUnit>& units()
{
    static const std::vector<tUnit> s_vecUnits = {
        k2mk2Unit(),
        p4Unit(2, 0xBE),
        k2mk2Unit(),
        {0x1210, "", "Deckora Trelkin M3 StartInMidiMode", {}, {}, {0xB0, 0x05, 0x7F}},
        p4Unit(0, 0xBC),
        k2mk2Unit(),
        p4Unit(1, 0xBD),
        {0x1320,
         "",
         "Deckora Trelkin R3 MK2 StartInMidiMode",
         r3mk2Switches(false),
         r3mk2Switches(true),
         {0xB0, 0x0A, 0x7F}},
        p4Unit(3, 0xBF),
        k2mk2Unit(),
    };
    return s_vecUnits;
}

std::size_t countLines(const std::string& output, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = output.find(part); at != std::string::npos; at = output.find(part, at + 1))
        ++count;
    return count;
}

class JackLossTest : public JackServiceFixture
{
protected:
    /// Starts the service with every unit's MIDI mode stored, plugs the first `count` units and feeds each
    /// its released input (the first input is taken as the state). Their handles.
    std::vector<std::string> startWithUnits(std::size_t count)
    {
        std::vector<std::pair<std::string, unsigned>> keys;
        for (const tUnit& unit : units())
            keys.emplace_back(unit.strMidiModeKey, 1u);
        writePreferences(keys);
        if (!start())
            return {};
        std::vector<std::string> handles;
        for (std::size_t i = 0; i < count; ++i)
        {
            const tUnit& unit = units()[i];
            const std::string answer = channel().request(
                "plug hid vendor=" + std::to_string(VX::HWL2::USBDeviceDB::getMakerVendorId()) +
                " product=" + std::to_string(unit.nProductId) + " version=0x0100 serial=LOSS" +
                std::to_string(i) + unit.strFeatures);
            if (answer.rfind("ok ", 0) != 0)
            {
                ADD_FAILURE() << "unit " << i << ": " << answer;
                return {};
            }
            handles.push_back(answer.substr(3));
            if (!VX::GP::Testing::waitUntil([&] { return feed(handles.back(), i, false); }, 10s))
            {
                ADD_FAILURE() << "unit " << i << " takes no input\n" << service().errorOutput();
                return {};
            }
        }
        return handles;
    }
    bool feed(const std::string& handle, std::size_t unit, bool pressed)
    {
        const tUnit& u = units()[unit];
        const std::string report = u.nProductId == 0x1210 ? m3Report(pressed ? 0x04 : 0x00)
                                                          : hex(pressed ? u.aPressed : u.aReleased);
        return channel().request("input " + handle + " " + report) == "ok";
    }
    /// A new JACK client "Host" that sees `count` unit sources ("... Input"), connected to each.
    ::testing::AssertionResult connectHostToAll(std::size_t count)
    {
        m_pHost = std::make_unique<JackMIDIClient>("Host");
        if (!m_pHost->isOpen() || !m_pHost->waitForPorts(" Input", count))
            return ::testing::AssertionFailure() << "the units' sources are not all there\n"
                                                 << service().errorOutput();
        for (const std::string& source : m_pHost->findPorts(" Input"))
        {
            if (!m_pHost->connect(source, m_pHost->getInputName()))
                return ::testing::AssertionFailure() << "cannot connect " << source;
        }
        return ::testing::AssertionSuccess();
    }
};

struct tLossCase
{
    std::size_t nUnits;
    int nSignal;
};

class JackLossAndReturnTest : public JackLossTest, public ::testing::WithParamInterface<tLossCase>
{
};

TEST_P(JackLossAndReturnTest, TheServiceLivesAndEveryUnitsPortsComeBackAndPlay)
{
    const tLossCase c = GetParam();
    const std::vector<std::string> handles = startWithUnits(c.nUnits);
    ASSERT_EQ(handles.size(), c.nUnits);
    ASSERT_TRUE(connectHostToAll(c.nUnits));
    m_pHost.reset();

    ASSERT_TRUE(m_aJack.signal(c.nSignal));
    // Each unit says once that it lost its ports.
    EXPECT_TRUE(VX::GP::Testing::waitUntil(
        [&] { return countLines(service().errorOutput(), "The MIDI server ended") == c.nUnits; }, 20s))
        << service().errorOutput();

    std::string whyNot;
    ASSERT_TRUE(m_aJack.start(whyNot)) << whyNot;
    ASSERT_TRUE(connectHostToAll(c.nUnits));
    for (std::size_t i = 0; i < c.nUnits; ++i)
    {
        SCOPED_TRACE("unit " + std::to_string(i));
        ASSERT_TRUE(feed(handles[i], i, true));
        const auto events = m_pHost->waitForEvents(i + 1, 10s);
        ASSERT_EQ(events.size(), i + 1) << service().errorOutput();
        EXPECT_EQ(events.back(), units()[i].aMidi);
    }
    EXPECT_EQ(countLines(service().errorOutput(), " is open now."), c.nUnits) << service().errorOutput();
    EXPECT_TRUE(stop()) << service().errorOutput();
}

INSTANTIATE_TEST_SUITE_P(Units, JackLossAndReturnTest,
                         ::testing::Values(tLossCase{2, SIGTERM}, tLossCase{2, SIGKILL},
                                           tLossCase{4, SIGTERM}, tLossCase{4, SIGKILL},
                                           tLossCase{10, SIGTERM}, tLossCase{10, SIGKILL}),
                         [](const ::testing::TestParamInfo<tLossCase>& info)
                         {
                             return std::to_string(info.param.nUnits) + "UnitsJackEndedBy" +
                                    (info.param.nSignal == SIGKILL ? "SIGKILL" : "SIGTERM");
                         });

/// A JACK server that stops answering: with the units' clients open on it, or while the service opens
/// clients on it after the server before it was killed.
struct tHangCase
{
    const char* szName;
    bool bReplaced;
    /// The stop line, or its start where the units' clients may or may not be open again before the
    /// replacing server stopped answering.
    const char* szStopLine;
};

class JackHangTest : public JackLossTest, public ::testing::WithParamInterface<tHangCase>
{
};

TEST_P(JackHangTest, SIGTERMStopsTheServiceWithinThreeSecondsAndSaysSo)
{
    const std::vector<std::string> handles = startWithUnits(2);
    ASSERT_EQ(handles.size(), 2u);
    ASSERT_TRUE(connectHostToAll(2));
    m_pHost.reset();
    if (GetParam().bReplaced)
    {
        ASSERT_TRUE(m_aJack.signal(SIGKILL));
        ASSERT_TRUE(VX::GP::Testing::waitUntil(
            [&] { return countLines(service().errorOutput(), "The MIDI server ended") == 2; }, 20s))
            << service().errorOutput();
        std::string whyNot;
        ASSERT_TRUE(m_aJack.start(whyNot)) << whyNot;
    }
    ASSERT_TRUE(m_aJack.signal(SIGSTOP));
    if (GetParam().bReplaced)
    {
        // A unit that arrives now waits for the hung server only so long, and its line says why it has no
        // ports: from then on the service is inside the JACK library.
        const tUnit& m3 = units()[3];
        ASSERT_EQ(
            channel()
                .request("plug hid vendor=" + std::to_string(VX::HWL2::USBDeviceDB::getMakerVendorId()) +
                         " product=" + std::to_string(m3.nProductId) + " version=0x0100 serial=HUNG")
                .rfind("ok ", 0),
            0u);
        EXPECT_TRUE(VX::GP::Testing::waitUntil(
            [&]
            {
                return service().errorOutput().find("Arrived: Deckora Trelkin M3, serial HUNG; no MIDI ports "
                                                    "open (the MIDI server does not answer") !=
                       std::string::npos;
            },
            20s))
            << service().errorOutput();
    }
    ASSERT_TRUE(service().signal(SIGTERM));
    EXPECT_EQ(service().waitForExit(3), 0) << service().errorOutput();
    const std::string output = service().errorOutput();
    EXPECT_NE(output.find(GetParam().szStopLine), std::string::npos) << output;
    EXPECT_NE(output.find("Hubvane: Stopped: signal SIGTERM."), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Server, JackHangTest,
                         ::testing::Values(tHangCase{"StoppedWithTheClientsOpen", false,
                                                     "The MIDI server does not answer: stopping without "
                                                     "closing the MIDI clients."},
                                           tHangCase{"StoppedWhileTheServiceOpensClients", true,
                                                     "The MIDI server does not answer"}),
                         [](const ::testing::TestParamInfo<tHangCase>& info) { return info.param.szName; });

/// Units whose port names would meet, and a unit without virtual ports, with JACK running.
TEST_F(JackLossTest, UnitsOfOneDeviceIDGetPortsOfTheirOwnAndEachLineTellsWhereItsMIDIGoes)
{
    ASSERT_TRUE(start());
    const std::string vendor = std::to_string(VX::HWL2::USBDeviceDB::getMakerVendorId());
    // The Zentros' flash block: header 0x15000001 (little-endian), then device id 0; the keyboards' holds
    // their header and device id 0.
    Bytes zentro(32, 0xFF);
    zentro[0] = 0x01;
    zentro[1] = zentro[2] = 0x00;
    zentro[3] = 0x15;
    zentro[4] = 0;
    Bytes keyboard(32, 0xFF);
    keyboard[0] = 1;
    keyboard[1] = 0x00;
    keyboard[2] = 0x50;
    keyboard[3] = 0x13;
    keyboard[4] = 0;
    keyboard[5] = 127;
    keyboard[6] = 10;
    const std::string plugs[] = {
        "hid product=" + std::to_string(0x1500) + " serial=ZEN1 feature=0xD0:" + hex(zentro),
        "hid product=" + std::to_string(0x1500) + " serial=ZEN2 feature=0xD0:" + hex(zentro),
        "hid product=" + std::to_string(0x1350) + " version=60 serial=KEY1 feature=0xD0:" + hex(keyboard),
        "hid product=" + std::to_string(0x1360) + " version=60 serial=KEY2 feature=0xD0:" + hex(keyboard),
        "fx2 caps=0008282000000000 midi-ports=1 product=" + std::to_string(0x2305) + " serial=K2LEGACY",
    };
    for (const std::string& plug : plugs)
    {
        const std::string kind = plug.substr(0, plug.find(' '));
        const std::string answer =
            channel().request("plug " + kind + " vendor=" + vendor + plug.substr(kind.size()));
        ASSERT_EQ(answer.rfind("ok ", 0), 0u) << answer;
    }
    JackMIDIClient probe("Probe");
    ASSERT_TRUE(probe.isOpen());
    EXPECT_TRUE(VX::GP::Testing::waitUntil(
        [&]
        {
            return probe.findPorts(":Grovelle Zentro - 1 Input").size() == 1 &&
                   probe.findPorts(":Grovelle Zentro - 2 Input").size() == 1 &&
                   probe.findPorts(":Sonavex Trelkin DAW - 1").size() == 2 &&
                   probe.findPorts(":Sonavex Trelkin DAW - 2").size() == 2;
        },
        20s))
        << service().errorOutput();
    ASSERT_TRUE(VX::GP::Testing::waitUntil(
        [&] { return countLines(service().errorOutput(), "Hubvane: Arrived: ") == 5; }, 20s))
        << service().errorOutput();
    const std::string output = service().errorOutput();
    EXPECT_EQ(countLines(output, "no MIDI ports open"), 0u) << output;
    for (const char* line :
         {"serial ZEN1; MIDI client \"Grovelle Zentro - 1 Midi\"",
          "serial ZEN2; MIDI client \"Grovelle Zentro - 2 Midi\"",
          "serial KEY1; MIDI client \"Sonavex Trelkin DAW - 1 Midi\"",
          "serial KEY2; MIDI client \"Sonavex Trelkin DAW - 2 Midi\"",
          "serial K2LEGACY; no virtual MIDI ports (its MIDI goes to the unit's own MIDI port)."})
        EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
    EXPECT_TRUE(stop()) << service().errorOutput();
}

} // namespace

} // namespace JackLossEndToEndTests
