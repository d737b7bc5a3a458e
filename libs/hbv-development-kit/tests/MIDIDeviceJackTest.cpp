#include "vx/hwl2/server/MIDIDevice.h"
#include "vx/hwl2/testing/JackMIDIClient.h"
#include "vx/hwl2/testing/JackServer.h"

#include "vx/gp/DebugTrace.h"
#include "vx/gp/testing/FreshProcess.h"
#include "vx/gp/testing/ScopedEnv.h"

#include "MIDITestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace MIDIDeviceJackTests
{

namespace
{

using VX::GP::Testing::ScopedEnv;
using VX::HWL2::eMidiPortTypeInternal;
using VX::HWL2::SERVER::MIDIDevice;
using VX::HWL2::TESTING::JackMIDIClient;
using VX::HWL2::TESTING::JackServer;
using VX::HWL2::TESTING::makeMidiBuffer;
using VX::HWL2::TESTING::MIDIInputLog;
using tBytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

/// Each test on a private JACK server, reached through JACK_DEFAULT_SERVER. The test is skipped only
/// when jackd cannot start at all, and fails then under CI.
class MIDIDeviceJackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string whyNot;
        if (!m_theServer.start(whyNot))
        {
            if (JackServer::isCI())
                GTEST_FAIL() << "jackd cannot start, and CI must run this test: " << whyNot;
            GTEST_SKIP() << "jackd cannot start here: " << whyNot;
        }
        m_pServerName = std::make_unique<ScopedEnv>("JACK_DEFAULT_SERVER", m_theServer.getName().c_str());
    }

    JackServer m_theServer;
    std::unique_ptr<ScopedEnv> m_pServerName;
};

TEST_F(MIDIDeviceJackTest, PortsAppearWhileStartedAndCarryMIDIBothWays)
{
    ScopedEnv api("VX_MIDI_API", "jack");

    JackMIDIClient client("vxtest-other-software");
    ASSERT_TRUE(client.isOpen());

    MIDIInputLog input;
    MIDIDevice device("Vx Test Pad", true);
    input.attach(device);
    EXPECT_TRUE(client.findPorts(":Vx Test Pad Input").empty());
    EXPECT_TRUE(client.findPorts(":Vx Test Pad Output").empty());

    ASSERT_TRUE(device.start());
    const auto sources = client.findPorts(":Vx Test Pad Input");
    const auto destinations = client.findPorts(":Vx Test Pad Output");
    ASSERT_EQ(sources.size(), 1u);
    ASSERT_EQ(destinations.size(), 1u);
    // One client holds both ports, as a USB MIDI device shows.
    EXPECT_EQ(sources[0], "Vx Test Pad Midi:Vx Test Pad Input");
    EXPECT_EQ(destinations[0], "Vx Test Pad Midi:Vx Test Pad Output");
    ASSERT_TRUE(client.connect(sources[0], client.getInputName()));
    ASSERT_TRUE(client.connect(client.getOutputName(), destinations[0]));

    // Device to other software: one JACK event per message, running status given its status byte back.
    device.sendEvents(eMidiPortTypeInternal, makeMidiBuffer({0x90, 0x3C, 0x64}));
    device.sendEvents(eMidiPortTypeInternal,
                      makeMidiBuffer({0x80, 0x3C, 0x00, 0xF0, 0x43, 0x01, 0x02, 0xF7, 0xF8}));
    device.sendEvents(eMidiPortTypeInternal, makeMidiBuffer({0xB0, 0x07, 0x7F, 0x0A, 0x40}));
    const std::vector<tBytes> expectedOut = {
        {0x90, 0x3C, 0x64}, {0x80, 0x3C, 0x00}, {0xF0, 0x43, 0x01, 0x02, 0xF7}, {0xF8},
        {0xB0, 0x07, 0x7F}, {0xB0, 0x0A, 0x40}};
    EXPECT_EQ(client.waitForEvents(expectedOut.size(), 10s), expectedOut);

    // Other software to the device.
    const std::vector<tBytes> expectedIn = {
        {0x90, 0x40, 0x7F}, {0xF0, 0x00, 0x20, 0x33, 0x10, 0xF7}, {0xC1, 0x05}};
    for (const auto& bytes : expectedIn)
        client.send(bytes);
    EXPECT_EQ(input.waitFor(expectedIn.size()), expectedIn);

    device.stop();
    EXPECT_TRUE(client.findPorts(":Vx Test Pad Input").empty());
    EXPECT_TRUE(client.findPorts(":Vx Test Pad Output").empty());

    // Started again: the ports come back under the same names.
    ASSERT_TRUE(device.start());
    EXPECT_EQ(client.findPorts(":Vx Test Pad Input").size(), 1u);
    EXPECT_EQ(client.findPorts(":Vx Test Pad Output").size(), 1u);
}

TEST_F(MIDIDeviceJackTest, DefaultIsTheALSASequencerAndJACKWhenItIsMissing)
{
    ScopedEnv api("VX_MIDI_API", nullptr);
    JackMIDIClient client("vxtest-other-software");
    ASSERT_TRUE(client.isOpen());

    MIDIDevice device("Vx Default Pad", false);
    ASSERT_TRUE(device.start());
    // Without split names the source and the destination carry the base name.
    const bool hasSequencer = ::access("/dev/snd/seq", R_OK | W_OK) == 0;
    EXPECT_EQ(client.findPorts(":Vx Default Pad").size(), hasSequencer ? 0u : 2u);
    device.stop();
    EXPECT_TRUE(client.findPorts(":Vx Default Pad").empty());
}

std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(MIDIDeviceNoSystemTest, WithoutAMIDISystemTheDeviceStaysStoppedDropsSendsAndTracesOnce)
{
    // A server name nobody serves. The default (ALSA sequencer, then JACK) is tried only where this kind
    // of machine has no sequencer. In a fresh process: the trace is once per process.
    VX_EXPECT_IN_FRESH_PROCESS({
        ScopedEnv serverName("JACK_DEFAULT_SERVER", "vxtest-nobody-serves-this");
        const bool hasSequencer = ::access("/dev/snd/seq", F_OK) == 0;
        // The reasons are trace: the start and arrival lines of the service tell the person running it.
        VX::GP::DebugTrace::setMode(VX::GP::DebugTrace::eModeAllGroups);
        testing::internal::CaptureStderr();
        for (const char* requested : {"jack", static_cast<const char*>(nullptr)})
        {
            if (requested == nullptr && hasSequencer)
                continue;
            ScopedEnv api("VX_MIDI_API", requested);
            for (int round = 0; round < 2; ++round)
            {
                MIDIDevice device("Vx Lonely Pad", true);
                EXPECT_FALSE(device.start());
                EXPECT_FALSE(device.isStarted());
                device.sendEvents(eMidiPortTypeInternal, makeMidiBuffer({0x90, 0x3C, 0x64}));
                device.stop();
            }
        }
        const std::string trace = testing::internal::GetCapturedStderr();
        EXPECT_EQ(
            countOf(trace, "HWL.Server.MIDI: Couldn't open the MIDI client \"Vx Lonely Pad Midi\" on JACK"),
            1u)
            << trace;
        EXPECT_EQ(countOf(trace, "HWL.Server.MIDI: No ALSA sequencer"), hasSequencer ? 0u : 1u) << trace;
    });
}

} // namespace

} // namespace MIDIDeviceJackTests
