// The devices' MIDI ports on the ALSA sequencer, the default on a desktop, run against the fake sequencer
// of the test library: what other software sees of the ports, MIDI both ways, a sequencer that starts late,
// one that goes away and returns, a full output pool, and closing while the receive thread waits.
#include "vx/hwl2/server/MIDIDevice.h"
#include "vx/hwl2/testing/FakeAlsaSequencer.h"

#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/WaitUntil.h"

#include "MIDITestSupport.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace MIDIDeviceAlsaTests
{

namespace
{

using VX::GP::Testing::ScopedEnv;
using VX::GP::Testing::waitUntil;
using VX::HWL2::eMidiPortTypeInternal;
using VX::HWL2::SERVER::MIDIDevice;
using VX::HWL2::TESTING::FakeAlsaSequencer;
using VX::HWL2::TESTING::FakeSequencerHost;
using VX::HWL2::TESTING::makeMidiBuffer;
using VX::HWL2::TESTING::MIDIInputLog;
using VX::HWL2::TESTING::ScopedFakeAlsaSequencer;
using tBytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

constexpr unsigned kReadable = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
constexpr unsigned kWritable = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
constexpr unsigned kPortType = SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION;

/// A SysEx of `length` bytes, F0 and F7 included, with a body that shows any byte out of place.
tBytes makeSysEx(std::size_t length)
{
    tBytes bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = std::uint8_t((i * 7 + i / 128) & 0x7F);
    bytes.front() = 0xF0;
    bytes.back() = 0xF7;
    return bytes;
}

tBytes joined(const std::vector<tBytes>& chunks)
{
    tBytes all;
    for (const tBytes& chunk : chunks)
        all.insert(all.end(), chunk.begin(), chunk.end());
    return all;
}

/// The events after the first `count`.
std::vector<tBytes> after(const std::vector<tBytes>& events, std::size_t count)
{
    return std::vector<tBytes>(events.begin() + std::ptrdiff_t(std::min(count, events.size())), events.end());
}

/// Sends `bytes` in buffers of at most 61 bytes, as the controller base packs them.
void sendInBuffers(MIDIDevice& device, const tBytes& bytes)
{
    constexpr std::size_t buffered = 61;
    for (std::size_t at = 0; at < bytes.size(); at += buffered)
        device.sendEvents(
            eMidiPortTypeInternal,
            makeMidiBuffer(tBytes(bytes.begin() + std::ptrdiff_t(at),
                                  bytes.begin() + std::ptrdiff_t(std::min(bytes.size(), at + buffered)))));
}

/// Each test with the fake sequencer in libasound's place and the ALSA sequencer asked for; JACK, which a
/// device tries when there is no sequencer, under a server name nobody serves.
class MIDIDeviceAlsaTest : public ::testing::Test
{
protected:
    FakeAlsaSequencer m_aSequencer;
    ScopedFakeAlsaSequencer m_aInstalled{m_aSequencer};
    const std::string m_strJackName = "vxtest-alsa-nobody-" + std::to_string(::getpid());
    ScopedEnv m_aJackName{"JACK_DEFAULT_SERVER", m_strJackName.c_str()};
    ScopedEnv m_aApi{"VX_MIDI_API", nullptr};
};

TEST_F(MIDIDeviceAlsaTest, EachUnitIsOneClientWithAReadableSourceAndAWritableDestination)
{
    struct tCase
    {
        const char* szName;
        bool bSplit;
        const char* szClient;
        const char* szSource;
        const char* szDestination;
    };
    const tCase cases[] = {
        {"Deckora Trelkin M3", true, "Deckora Trelkin M3 Midi", "Deckora Trelkin M3 Input",
         "Deckora Trelkin M3 Output"},
        {"Sonavex Trelkin DAW - 1", false, "Sonavex Trelkin DAW - 1 Midi", "Sonavex Trelkin DAW - 1",
         "Sonavex Trelkin DAW - 1"},
    };
    EXPECT_EQ(MIDIDevice::describeSystem(), "the ALSA sequencer");
    for (const tCase& test : cases)
    {
        SCOPED_TRACE(test.szName);
        MIDIDevice device(test.szName, test.bSplit);
        EXPECT_TRUE(m_aSequencer.getPorts().empty());
        ASSERT_TRUE(device.start());
        EXPECT_EQ(m_aSequencer.getClients(), std::vector<std::string>{test.szClient});
        const auto ports = m_aSequencer.getPorts();
        ASSERT_EQ(ports.size(), 2u);
        // The source first, then the destination, in one client, as a USB MIDI device shows.
        EXPECT_EQ(ports[0].strClient, test.szClient);
        EXPECT_EQ(ports[0].strPort, test.szSource);
        EXPECT_EQ(ports[0].nCaps, kReadable);
        EXPECT_EQ(ports[0].nType, kPortType);
        EXPECT_EQ(ports[1].nClient, ports[0].nClient);
        EXPECT_EQ(ports[1].strPort, test.szDestination);
        EXPECT_EQ(ports[1].nCaps, kWritable);
        EXPECT_EQ(ports[1].nType, kPortType);

        // Other software reads the source and writes the destination, not the other way round.
        if (test.bSplit)
        {
            FakeSequencerHost host(m_aSequencer, "Host");
            ASSERT_TRUE(host.isOpen());
            EXPECT_FALSE(host.listenTo(test.szClient, test.szDestination));
            EXPECT_FALSE(host.playTo(test.szClient, test.szSource));
            EXPECT_TRUE(host.listenTo(test.szClient, test.szSource));
            EXPECT_TRUE(host.playTo(test.szClient, test.szDestination));
        }

        device.stop();
        EXPECT_TRUE(m_aSequencer.getPorts().empty());
        EXPECT_TRUE(m_aSequencer.getClients().empty());
    }
}

TEST_F(MIDIDeviceAlsaTest, MessagesGoOutAsTheSubscriberSeesThemAndComeInWhole)
{
    MIDIInputLog input;
    MIDIDevice device("Vx Alsa Pad", true);
    input.attach(device);
    ASSERT_TRUE(device.start());
    FakeSequencerHost host(m_aSequencer, "Host");
    ASSERT_TRUE(host.listenTo("Vx Alsa Pad Midi", "Vx Alsa Pad Input"));
    ASSERT_TRUE(host.playTo("Vx Alsa Pad Midi", "Vx Alsa Pad Output"));

    struct tCase
    {
        const char* szWhat;
        tBytes message;
    };
    const tCase cases[] = {
        {"note on", {0x91, 0x3C, 0x64}},
        {"note off", {0x81, 0x3C, 0x40}},
        {"control change", {0xB2, 0x07, 0x7F}},
        {"program change", {0xC3, 0x05}},
        {"pitch bend", {0xE4, 0x01, 0x40}},
        {"channel pressure", {0xD5, 0x33}},
        {"poly pressure", {0xA6, 0x3C, 0x22}},
        {"SysEx of 10 bytes", makeSysEx(10)},
        {"SysEx of 10,000 bytes", makeSysEx(10000)},
    };
    std::size_t out = 0;
    for (const tCase& test : cases)
    {
        SCOPED_TRACE(test.szWhat);
        // Out: one event for each message; a SysEx longer than the encoder holds reaches the subscriber in
        // chunks, every byte once.
        sendInBuffers(device, test.message);
        waitUntil([&] { return joined(after(host.received(), out)).size() >= test.message.size(); }, 10s);
        const std::vector<tBytes> events = after(host.received(), out);
        if (test.message.size() <= 10)
            EXPECT_EQ(events, std::vector<tBytes>{test.message});
        else
        {
            EXPECT_GT(events.size(), 1u);
            EXPECT_EQ(joined(events), test.message);
        }
        out += events.size();

        // In: as the library's encoder sends it (SysEx in chunks), and a SysEx as one event.
        input.clear();
        ASSERT_TRUE(host.send(test.message));
        EXPECT_EQ(input.waitForBytes(test.message.size()), test.message);
        if (test.message.front() == 0xF0)
        {
            input.clear();
            ASSERT_TRUE(host.sendSysExEvent(test.message));
            EXPECT_EQ(input.waitForBytes(test.message.size()), test.message);
        }
    }
}

TEST_F(MIDIDeviceAlsaTest, ASequencerMissingAtStartGetsThePortsWhenItAppears)
{
    m_aSequencer.setPresent(false);
    MIDIInputLog input;
    MIDIDevice device("Vx Late Pad", true);
    input.attach(device);
    EXPECT_FALSE(device.start());
    EXPECT_TRUE(m_aSequencer.getPorts().empty());

    // No new start: the device's watch opens the ports once the sequencer is there.
    m_aSequencer.setPresent(true);
    ASSERT_TRUE(waitUntil([&] { return device.isStarted(); }, 10s));
    ASSERT_TRUE(m_aSequencer.findPort("Vx Late Pad Midi", "Vx Late Pad Input").has_value());
    FakeSequencerHost host(m_aSequencer, "Host");
    ASSERT_TRUE(host.listenTo("Vx Late Pad Midi", "Vx Late Pad Input"));
    ASSERT_TRUE(host.playTo("Vx Late Pad Midi", "Vx Late Pad Output"));
    device.sendEvents(eMidiPortTypeInternal, makeMidiBuffer({0xB0, 0x05, 0x7F}));
    EXPECT_EQ(host.waitFor(1), (std::vector<tBytes>{{0xB0, 0x05, 0x7F}}));
    ASSERT_TRUE(host.send({0x90, 0x40, 0x7F}));
    EXPECT_EQ(input.waitForBytes(3), (tBytes{0x90, 0x40, 0x7F}));
}

struct tMissingSequencerCase
{
    const char* szName;
    /// `VX_MIDI_API`; null: unset.
    const char* szRequested;
    /// The system the start line names while the sequencer is missing.
    const char* szSystem;
    /// How the reason a unit has no ports starts.
    const char* szAbsence;
};

void PrintTo(const tMissingSequencerCase& c, std::ostream* os)
{
    *os << c.szName;
}

class MIDIDeviceMissingSequencerTest : public MIDIDeviceAlsaTest,
                                       public ::testing::WithParamInterface<tMissingSequencerCase>
{
};

TEST_P(MIDIDeviceMissingSequencerTest, TheLinesNameTheSystemInUseAndThePortsComeWithTheSequencer)
{
    const tMissingSequencerCase& c = GetParam();
    ScopedEnv api("VX_MIDI_API", c.szRequested);
    m_aSequencer.setPresent(false);
    EXPECT_EQ(MIDIDevice::describeSystem(), c.szSystem);
    MIDIDevice device("Vx Waiting Pad", true);
    EXPECT_FALSE(device.start());
    EXPECT_EQ(device.describeAbsence().rfind(c.szAbsence, 0), 0u) << device.describeAbsence();

    m_aSequencer.setPresent(true);
    ASSERT_TRUE(waitUntil([&] { return device.isStarted(); }, 10s));
    EXPECT_TRUE(m_aSequencer.findPort("Vx Waiting Pad Midi", "Vx Waiting Pad Input").has_value());
    EXPECT_EQ(MIDIDevice::describeSystem(), "the ALSA sequencer");
}

INSTANTIATE_TEST_SUITE_P(Requests, MIDIDeviceMissingSequencerTest,
                         ::testing::Values(
                             // Asked for, the sequencer is the only system: JACK is neither tried nor named.
                             tMissingSequencerCase{"AlsaAskedFor", "alsa", "the ALSA sequencer",
                                                   "no ALSA sequencer: "},
                             // By default JACK stands in for a missing sequencer, and is named.
                             tMissingSequencerCase{"Default", nullptr, "JACK", "no JACK server answers"}),
                         [](const ::testing::TestParamInfo<tMissingSequencerCase>& info)
                         { return std::string(info.param.szName); });

TEST_F(MIDIDeviceAlsaTest, ASequencerThatGoesAwayAndReturnsGivesEveryUnitItsPortsBack)
{
    for (const std::size_t units : {std::size_t(2), std::size_t(10)})
    {
        SCOPED_TRACE(std::to_string(units) + " units");
        std::vector<std::unique_ptr<MIDIDevice>> devices;
        std::vector<std::unique_ptr<MIDIInputLog>> inputs;
        for (std::size_t i = 0; i < units; ++i)
        {
            devices.push_back(
                std::make_unique<MIDIDevice>("Deckora Trelkin V3 - " + std::to_string(i + 1), true));
            inputs.push_back(std::make_unique<MIDIInputLog>());
            inputs.back()->attach(*devices.back());
            ASSERT_TRUE(devices.back()->start());
        }
        ASSERT_EQ(m_aSequencer.getPorts().size(), 2 * units);

        m_aSequencer.goAway();
        // Sending meanwhile is harmless.
        for (auto& device : devices)
            device->sendEvents(eMidiPortTypeInternal, makeMidiBuffer({0xB0, 0x01, 0x02}));
        EXPECT_TRUE(waitUntil(
            [&]
            {
                return std::none_of(devices.begin(), devices.end(),
                                    [](const auto& device) { return device->isStarted(); });
            },
            10s));

        m_aSequencer.setPresent(true);
        EXPECT_TRUE(waitUntil(
            [&]
            {
                return std::all_of(devices.begin(), devices.end(),
                                   [](const auto& device) { return device->isStarted(); });
            },
            10s));
        ASSERT_EQ(m_aSequencer.getPorts().size(), 2 * units);
        // Every unit's ports carry MIDI again, both ways.
        FakeSequencerHost host(m_aSequencer, "Host");
        for (std::size_t i = 0; i < units; ++i)
        {
            const std::string name = "Deckora Trelkin V3 - " + std::to_string(i + 1);
            ASSERT_TRUE(host.listenTo(name + " Midi", name + " Input"));
            ASSERT_TRUE(host.playTo(name + " Midi", name + " Output"));
            devices[i]->sendEvents(eMidiPortTypeInternal, makeMidiBuffer({0xB0, 0x05, std::uint8_t(i)}));
        }
        const auto seen = host.waitFor(units);
        ASSERT_EQ(seen.size(), units);
        for (std::size_t i = 0; i < units; ++i)
            EXPECT_EQ(seen[i], (tBytes{0xB0, 0x05, std::uint8_t(i)}));
        ASSERT_TRUE(host.send({0x90, 0x40, 0x7F}));
        for (std::size_t i = 0; i < units; ++i)
            EXPECT_EQ(inputs[i]->waitForBytes(3), (tBytes{0x90, 0x40, 0x7F})) << "unit " << i + 1;
        devices.clear();
        EXPECT_EQ(m_aSequencer.getClients(), std::vector<std::string>{"Host"});
    }
}

TEST_F(MIDIDeviceAlsaTest, ClosingWhileTheReceiveThreadWaitsEnds)
{
    MIDIDevice device("Vx Closing Pad", true);
    MIDIInputLog input;
    input.attach(device);
    ASSERT_TRUE(device.start());
    FakeSequencerHost host(m_aSequencer, "Host");
    ASSERT_TRUE(host.playTo("Vx Closing Pad Midi", "Vx Closing Pad Output"));
    ASSERT_TRUE(host.send({0x90, 0x40, 0x7F}));
    // The receive thread has read what came and waits for more now.
    ASSERT_EQ(input.waitForBytes(3), (tBytes{0x90, 0x40, 0x7F}));
    auto stopped = std::async(std::launch::async, [&] { device.stop(); });
    if (stopped.wait_for(10s) != std::future_status::ready)
    {
        // A receive thread that never wakes holds the stop for good: end here rather than hang the run.
        std::fprintf(stderr, "stopping the device did not end while its receive thread waited\n");
        std::_Exit(1);
    }
    EXPECT_EQ(m_aSequencer.getClients(), std::vector<std::string>{"Host"});
}

TEST_F(MIDIDeviceAlsaTest, AFullOutputPoolDropsNothingSilently)
{
    struct tCase
    {
        const char* szWhat;
        bool bCountedAtClose;
    };
    const tCase cases[] = {{"the pool has room again", false}, {"the ports close", true}};
    for (const tCase& test : cases)
    {
        SCOPED_TRACE(test.szWhat);
        MIDIDevice device("Vx Busy Pad", true);
        ASSERT_TRUE(device.start());
        FakeSequencerHost host(m_aSequencer, "Host");
        ASSERT_TRUE(host.listenTo("Vx Busy Pad Midi", "Vx Busy Pad Input"));
        // The host reads nothing while ten events go out through a pool of four cells.
        m_aSequencer.setOutputPool(4);
        testing::internal::CaptureStderr();
        for (std::uint8_t value = 0; value < 10; ++value)
            device.sendEvents(eMidiPortTypeInternal, makeMidiBuffer({0xB0, 0x05, value}));
        const std::string whileFull = testing::internal::GetCapturedStderr();
        EXPECT_EQ(whileFull.find("did not take"), std::string::npos) << whileFull;
        EXPECT_EQ(host.received().size(), 4u);

        testing::internal::CaptureStderr();
        if (test.bCountedAtClose)
            device.stop();
        else
        {
            device.sendEvents(eMidiPortTypeInternal, makeMidiBuffer({0xB0, 0x06, 0x01}));
            EXPECT_EQ(host.waitFor(5).back(), (tBytes{0xB0, 0x06, 0x01}));
        }
        const std::string trace = testing::internal::GetCapturedStderr();
        EXPECT_NE(
            trace.find("Hubvane: The ALSA sequencer did not take 6 MIDI events of \"Vx Busy Pad Midi\" (its "
                       "output pool was full); they were not sent."),
            std::string::npos)
            << trace;
        m_aSequencer.setOutputPool(std::size_t(-1));
    }
}

} // namespace

} // namespace MIDIDeviceAlsaTests
