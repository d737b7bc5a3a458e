// The service on the ALSA sequencer, the default on a desktop, with the fake sequencer of the test library
// in libasound's place inside the virtual service: a unit's client and ports as other software sees them, a
// press in MIDI mode at a subscriber, and the ports of two units following a sequencer that goes away and
// returns while the service runs on.
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hbv1/testing/M3Report.h"
#include "vx/hbv1/testing/PipedServiceFixture.h"

#include <alsa/asoundlib.h>

#include <sstream>

namespace AlsaSequencerEndToEndTests
{

namespace
{

using namespace HubvaneTest;
using namespace std::chrono_literals;
using VX::GP::Testing::ScopedEnv;

std::string capsAnswer(unsigned caps)
{
    std::ostringstream answer;
    answer << "ok caps=0x" << std::hex << caps << " type=0x"
           << (SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    return answer.str();
}

/// The virtual service with the fake sequencer; the ALSA sequencer asked for, alone (JACK, which the
/// service would try without a sequencer by default, under a server name that no server has).
class AlsaSequencerEndToEndTest : public PipedServiceFixture
{
protected:
    /// Whether the host's client on the sequencer got `event`, waiting 10 s.
    bool hostGot(const std::vector<std::uint8_t>& event)
    {
        return VX::GP::Testing::waitUntil(
            [&] { return channel().request("seq-received").find(hex(event)) != std::string::npos; }, 10s);
    }

    ScopedEnv m_aAlsaApi{"VX_MIDI_API", "alsa"};
    ScopedEnv m_aFakeSequencer{"VX_FAKE_ALSA_SEQUENCER", "1"};
};

TEST_F(AlsaSequencerEndToEndTest, APressReachesASubscriberAndThePortsOfTwoUnitsFollowTheSequencer)
{
    ASSERT_TRUE(startPiped()) << (m_pPiped ? piped().output() : std::string());
    EXPECT_NE(m_strStartLine.find("MIDI ports on the ALSA sequencer"), std::string::npos) << m_strStartLine;
    m_strHandle = plugHID(0x1210, "SEQ1");
    ASSERT_FALSE(m_strHandle.empty());
    const std::string ports = "MIDI client \"Deckora Trelkin M3 Midi\" with the ports \"Deckora Trelkin M3 "
                              "Input\" and \"Deckora Trelkin M3 Output\"";
    ASSERT_TRUE(piped().waitForLine("Arrived: Deckora Trelkin M3, serial SEQ1; " + ports + ".").has_value())
        << piped().output();

    // A second unit of another model.
    ASSERT_FALSE(plugHID(0x1310, "SEQ2").empty());
    const std::string otherPorts =
        "MIDI client \"Deckora Trelkin R5 MK2 Midi\" with the ports \"Deckora Trelkin "
        "R5 MK2 Input\" and \"Deckora Trelkin R5 MK2 Output\"";
    ASSERT_TRUE(piped()
                    .waitForLine("Arrived: Deckora Trelkin R5 MK2, serial SEQ2; " + otherPorts + ".", 0, 10s)
                    .has_value())
        << piped().output();

    // Other software reads the source and writes the destination.
    EXPECT_EQ(channel().request("seq-port Deckora%20Trelkin%20M3%20Midi Deckora%20Trelkin%20M3%20Input"),
              capsAnswer(SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ));
    EXPECT_EQ(channel().request("seq-port Deckora%20Trelkin%20M3%20Midi Deckora%20Trelkin%20M3%20Output"),
              capsAnswer(SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE));
    ASSERT_EQ(channel().request("seq-listen Deckora%20Trelkin%20M3%20Midi Deckora%20Trelkin%20M3%20Input"),
              "ok");
    ASSERT_TRUE(inputM3(0x00));
    ASSERT_TRUE(inputM3(1u << s_nM3ButtonFx1));
    EXPECT_TRUE(hostGot(m3ButtonFx1Message(true))) << channel().request("seq-received") << "\n"
                                                   << piped().output();

    // The sequencer goes away: the service says so once for each unit and runs on without ports.
    ASSERT_EQ(channel().request("seq-away"), "ok");
    for (const char* client : {"Deckora Trelkin M3 Midi", "Deckora Trelkin R5 MK2 Midi"})
        ASSERT_TRUE(
            piped()
                .waitForLine(std::string("The MIDI server ended: \"") + client + "\" has no MIDI ports", 0,
                             10s)
                .has_value())
            << piped().output();
    // Retried while it is away, the unit's reason names the system asked for, not JACK.
    const std::string absent = "Deckora Trelkin M3, serial SEQ1; no MIDI ports open (no ALSA sequencer: ";
    EXPECT_TRUE(VX::GP::Testing::waitUntil(
        [&]
        {
            std::size_t statusAt = 0;
            return piped().signal(SIGUSR1) &&
                   piped().waitForLine("Hubvane: Status: up ", 0, 10s, &statusAt).has_value() &&
                   piped().waitForLine(absent, statusAt, 1s).has_value();
        },
        10s))
        << piped().output();
    EXPECT_EQ(piped().countLines("JACK"), 0u) << piped().output();

    // It returns: the ports come back without a replug and carry the next press.
    ASSERT_EQ(channel().request("seq-back"), "ok");
    for (const std::string& opened : {ports, otherPorts})
        ASSERT_TRUE(piped().waitForLine(opened + " is open now.", 0, 10s).has_value()) << piped().output();
    ASSERT_EQ(channel().request("seq-listen Deckora%20Trelkin%20M3%20Midi Deckora%20Trelkin%20M3%20Input"),
              "ok");
    ASSERT_TRUE(inputM3(0x00));
    ASSERT_TRUE(inputM3(1u << s_nM3ButtonFx1));
    EXPECT_TRUE(hostGot(m3ButtonFx1Message(false))) << channel().request("seq-received") << "\n"
                                                    << piped().output();

    stopExpectingLines("The MIDI server ended", 2u);
}

} // namespace

} // namespace AlsaSequencerEndToEndTests
