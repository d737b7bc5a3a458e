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

class MidiServerEndToEndTest : public PipedServiceFixture
{
protected:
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
    ASSERT_TRUE(host.isOpen()) << piped().output();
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

    ASSERT_TRUE(host.connect(sources[0], host.getInputName())) << piped().output();
    ASSERT_TRUE(inputM3(0x00));
    ASSERT_TRUE(inputM3(1u << s_nM3ButtonFx1));
    EXPECT_EQ(host.waitForEvents(1, 10s), std::vector<std::vector<std::uint8_t>>{m3ButtonFx1Message(true)})
        << piped().output();

    // The server ends: the service says so once and runs on; the status tells the unit has no ports.
    hostClient.reset();
    m_aJack.stop();
    ASSERT_TRUE(
        piped()
            .waitForLine("The MIDI server ended: \"Deckora Trelkin M3 Midi\" has no MIDI ports", 0, 10s)
            .has_value())
        << piped().output();
    expectInStatus("Deckora Trelkin M3, serial LATE1; no MIDI ports open");

    stopExpectingLines("The MIDI server ended", 1u);
}

TEST_F(MidiServerEndToEndTest, WithoutAnyServerTheStopClosesNothingAndSaysNoServerHeldIt)
{
    ASSERT_TRUE(startPiped()) << (m_pPiped ? piped().output() : std::string());
    m_strHandle = plugHID(0x1210, "NOJACK1");
    ASSERT_FALSE(m_strHandle.empty());
    ASSERT_TRUE(
        piped()
            .waitForLine("Arrived: Deckora Trelkin M3, serial NOJACK1; no MIDI ports open (no JACK server "
                         "answers")
            .has_value())
        << piped().output();
    ASSERT_TRUE(piped().signal(SIGTERM));
    EXPECT_EQ(piped().waitForExit(), 0) << piped().output();
    ASSERT_TRUE(piped().waitForEnd(10s));
    // No server held the stop and no client was open: the last line is the end line, and no line speaks of
    // a server that does not answer or of clients left open.
    const std::vector<std::string> lines = piped().lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Hubvane: Stopped: signal SIGTERM.") << piped().output();
    EXPECT_EQ(piped().countLines("does not answer"), 0u) << piped().output();
    EXPECT_EQ(piped().countLines("MIDI clients"), 0u) << piped().output();
}

} // namespace

} // namespace MidiServerEndToEndTests
