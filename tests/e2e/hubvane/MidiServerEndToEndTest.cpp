// The controllers' MIDI ports follow the MIDI server: a JACK server that starts after a unit arrived gets
// the unit's ports without a replug, as one client with both ports; a server that ends leaves the service
// running.
#include "vx/hbv1/testing/JackServiceFixture.h"
#include "vx/hbv1/testing/PipedServiceFixture.h"
#include "vx/hwl2/testing/JackMIDIClient.h"

namespace MidiServerEndToEndTests
{

namespace
{

using namespace HubvaneTest;
using namespace std::chrono_literals;
using VX::HWL2::TESTING::JackMIDIClient;

/// The M3's "ButtonFx1" (switch 2) and what its template sends in MIDI mode for a press.
constexpr unsigned kButton = 2;
const std::vector<std::uint8_t> kButtonPress{0xB0, 0x05, 0x7F};

class MidiServerEndToEndTest : public PipedServiceFixture
{
protected:
    bool inputM3(std::uint8_t switches)
    {
        return channel().request("input " + m_strHandle + " " + m3Report(switches)) == "ok";
    }
    /// Starts the JACK server of the fixture's name; skipped (failed under CI) when jackd cannot start.
    void startJack()
    {
        std::string whyNot;
        if (m_aJack.start(whyNot))
            return;
        if (VX::HWL2::TESTING::JackServer::isCI())
            GTEST_FAIL() << "jackd cannot start, and CI must run this test: " << whyNot;
        GTEST_SKIP() << "jackd cannot start: " << whyNot;
    }

    std::string m_strHandle;
};

TEST_F(MidiServerEndToEndTest, PortsAppearWhenJackStartsAfterTheUnitAndAPressReachesTheHost)
{
    ASSERT_TRUE(startPiped()) << (m_pPiped ? piped().output() : std::string());
    m_strHandle = plugHID(0x1210, "LATE1");
    ASSERT_FALSE(m_strHandle.empty());
    ASSERT_TRUE(
        piped().waitForLine("Arrived: Deckora Trelkin M3, serial LATE1; no MIDI ports open").has_value())
        << piped().output();

    startJack();
    if (IsSkipped() || HasFailure())
        return;
    // No replug: the service opens the ports by itself and says so.
    ASSERT_TRUE(
        piped()
            .waitForLine("MIDI client \"Deckora Trelkin M3 Midi\" with the ports \"Deckora Trelkin M3 "
                         "Input\" and \"Deckora Trelkin M3 Output\" is open now.",
                         0, 10s)
            .has_value())
        << piped().output();

    // One client holds both ports, as a USB MIDI device shows.
    auto hostClient = std::make_unique<JackMIDIClient>("Host");
    JackMIDIClient& host = *hostClient;
    ASSERT_TRUE(host.isOpen());
    const auto sources = host.findPorts("Deckora Trelkin M3 Input");
    const auto destinations = host.findPorts("Deckora Trelkin M3 Output");
    ASSERT_EQ(sources.size(), 1u);
    ASSERT_EQ(destinations.size(), 1u);
    EXPECT_EQ(sources[0], "Deckora Trelkin M3 Midi:Deckora Trelkin M3 Input");
    EXPECT_EQ(destinations[0], "Deckora Trelkin M3 Midi:Deckora Trelkin M3 Output");
    std::size_t unitPorts = 0;
    for (const std::string& port : host.findPorts(""))
        unitPorts += port.find("Deckora Trelkin M3") != std::string::npos ? 1 : 0;
    EXPECT_EQ(unitPorts, 2u);

    ASSERT_TRUE(host.connect(sources[0], host.getInputName()));
    ASSERT_TRUE(inputM3(0x00));
    ASSERT_TRUE(inputM3(1u << kButton));
    EXPECT_EQ(host.waitForEvents(1, 10s), std::vector<std::vector<std::uint8_t>>{kButtonPress})
        << piped().output();

    // The server ends: the service says so once and runs on; the status tells the unit has no ports.
    hostClient.reset();
    m_aJack.stop();
    ASSERT_TRUE(
        piped()
            .waitForLine("The MIDI server ended: \"Deckora Trelkin M3 Midi\" has no MIDI ports", 0, 10s)
            .has_value())
        << piped().output();
    std::size_t statusAt = 0;
    ASSERT_TRUE(piped().signal(SIGUSR1));
    ASSERT_TRUE(piped().waitForLine("Hubvane: Status: up ", 0, 10s, &statusAt).has_value())
        << piped().output();
    EXPECT_TRUE(
        piped().waitForLine("Deckora Trelkin M3, serial LATE1; no MIDI ports open", statusAt).has_value())
        << piped().output();

    ASSERT_TRUE(piped().signal(SIGTERM));
    EXPECT_EQ(piped().waitForExit(), 0) << piped().output();
    std::size_t ended = 0;
    for (const std::string& line : piped().lines())
        ended += line.find("The MIDI server ended") != std::string::npos ? 1 : 0;
    EXPECT_EQ(ended, 1u) << piped().output();
}

} // namespace

} // namespace MidiServerEndToEndTests
