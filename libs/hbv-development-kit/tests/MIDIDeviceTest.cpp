/*
 * Runs MIDI devices against the fixture's loopback MIDI system, which stands in for the real one
 * and reaches a device through its factory argument or through a scope object. What a device sends
 * with sendEvents is read back with getSent under the name of its source port, and packets handed
 * to deliver under the name of its destination port come back through the input callback into
 * m_vecInput. Ports exist between start and stop, so the tests move devices through that cycle and
 * compare visible ports, names and traffic. The later tests hold port openings back, race stop
 * against sends, and count threads in a process of their own.
 */
#include "vx/hwl2/server/MIDIDevice.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hwl2/testing/LoopbackMIDI.h"

#include "MIDITestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace MIDIDeviceTests
{

namespace
{

using VX::HWL2::eMidiPortType;
using VX::HWL2::eMidiPortTypeExternal;
using VX::HWL2::eMidiPortTypeInternal;
using VX::HWL2::Timestamp;
using VX::HWL2::USBMidiBuffer;
using VX::HWL2::SERVER::MIDIDevice;
using VX::HWL2::SERVER::MIDIPacket;
using VX::HWL2::TESTING::LoopbackMIDI;
using VX::HWL2::TESTING::makeMidiBuffer;
using VX::HWL2::TESTING::ScopedLoopbackMIDI;
using tBytes = std::vector<std::uint8_t>;

MIDIPacket makePacket(std::int64_t ticks, const tBytes& bytes)
{
    return MIDIPacket{Timestamp(ticks), bytes};
}

// One call of the input callback, with the bytes copied and the time stamp reduced to its ticks,
// so that a whole sequence of calls can be compared with a written-out list.
struct tInput
{
    eMidiPortType portType;
    std::uint8_t portIndex;
    tBytes bytes;
    std::int64_t ticks;

    bool operator==(const tInput& o) const
    {
        return portType == o.portType && portIndex == o.portIndex && bytes == o.bytes && ticks == o.ticks;
    }
};

// The loopback is a member while devices are locals of the test bodies, so a device is destroyed
// before the MIDI system its ports live in.
class MIDIDeviceTest : public ::testing::Test
{
protected:
    // Appends without a lock and captures the fixture. Tests using it read m_vecInput right after
    // deliver returns, so they rely on the callback having run by then.
    void record(MIDIDevice& device)
    {
        device.setInputCallback(
            [this](eMidiPortType type, std::uint8_t index, const std::uint8_t* data, std::uint32_t length,
                   const Timestamp& t) {
                m_vecInput.push_back({type, index, tBytes(data, data + length), t.getTicks()});
            });
    }

    LoopbackMIDI m_theMIDI;
    std::vector<tInput> m_vecInput;
};

TEST_F(MIDIDeviceTest, NamesFollowTheSplitSetting)
{
    MIDIDevice split("Grovelle MK2 Virtual", true, m_theMIDI.factory());
    MIDIDevice single("Pipsa", false, m_theMIDI.factory());
    ASSERT_TRUE(split.start());
    ASSERT_TRUE(single.start());
    // The split device names its ports apart, with " Input" for the source that sendEvents feeds
    // and " Output" for the destination that deliver addresses. The single one gives both ports
    // its plain name, which is why "Pipsa" appears twice.
    EXPECT_EQ(m_theMIDI.getVisiblePorts(),
              (std::vector<std::string>{"Grovelle MK2 Virtual Input", "Grovelle MK2 Virtual Output", "Pipsa",
                                        "Pipsa"}));
    EXPECT_EQ(m_theMIDI.getClients(), (std::vector<std::string>{"Grovelle MK2 Virtual Midi", "Pipsa Midi"}));
}

TEST_F(MIDIDeviceTest, PortsAreVisibleAndInternalBuffersEmittedOnlyWhileStarted)
{
    MIDIDevice device("Dev", true, m_theMIDI.factory());
    const USBMidiBuffer note = makeMidiBuffer({0x90, 0x3C, 0x64});

    EXPECT_FALSE(device.isStarted());
    EXPECT_TRUE(m_theMIDI.getVisiblePorts().empty());
    device.sendEvents(eMidiPortTypeInternal, note); // constructed: hidden, nothing emitted

    ASSERT_TRUE(device.start());
    EXPECT_TRUE(device.isStarted());
    EXPECT_TRUE(m_theMIDI.isVisible("Dev Input"));
    EXPECT_TRUE(m_theMIDI.isVisible("Dev Output"));
    device.sendEvents(eMidiPortTypeInternal, note);
    device.sendEvents(eMidiPortTypeExternal, makeMidiBuffer({0x80, 0x3C, 0x00})); // the device's own jacks

    device.stop();
    EXPECT_FALSE(device.isStarted());
    EXPECT_TRUE(m_theMIDI.getVisiblePorts().empty());
    // Sent while stopped, with bytes used nowhere else in this test, so that it would show up in
    // the final comparison if it were emitted or kept for the next start.
    device.sendEvents(eMidiPortTypeInternal, makeMidiBuffer({0xB0, 0x07, 0x00}));

    ASSERT_TRUE(device.start()); // start and stop alternate any number of times
    device.sendEvents(eMidiPortTypeInternal, makeMidiBuffer({0xC0, 0x05}));

    // Of the five sends above, two count: the internal ones made while started. The loopback still
    // has the packet from before the stop, so one list covers both started periods.
    EXPECT_EQ(m_theMIDI.getSent("Dev Input"), (std::vector<tBytes>{{0x90, 0x3C, 0x64}, {0xC0, 0x05}}));
}

TEST_F(MIDIDeviceTest, WholeBufferIsOnePacketAndBadCountsAreNotEmitted)
{
    MIDIDevice device("Dev", true, m_theMIDI.factory());
    ASSERT_TRUE(device.start());
    // A buffer filled to its capacity must arrive as a single packet. The alternating 0x90 and
    // 0x3C make no complete messages, so an equal entry also shows that the bytes pass through
    // without being parsed or split.
    tBytes full(USBMidiBuffer::s_nCapacity);
    for (std::size_t i = 0; i < full.size(); ++i)
        full[i] = std::uint8_t(i % 2 == 0 ? 0x90 : 0x3C);
    device.sendEvents(eMidiPortTypeInternal, makeMidiBuffer(full));
    USBMidiBuffer lying = makeMidiBuffer({0x90, 0x3C, 0x64});
    // One more than the array holds: a device that trusted this count would read past the end of
    // the data, so the whole buffer has to be dropped instead of being cut to size.
    lying.byteCount = USBMidiBuffer::s_nCapacity + 1;
    device.sendEvents(eMidiPortTypeInternal, lying);
    EXPECT_EQ(m_theMIDI.getSent("Dev Input"), (std::vector<tBytes>{full}));
}

TEST_F(MIDIDeviceTest, FailedOpeningLeavesTheDeviceStoppedAndHidden)
{
    MIDIDevice device("Dev", true, m_theMIDI.factory());
    // Refusing destinations lets the source be made first, so this covers the half-open case.
    // Refusing sources further down covers a failure at the other port.
    m_theMIDI.setRefuseDestinations(true);
    EXPECT_FALSE(device.start());
    EXPECT_FALSE(device.isStarted());
    EXPECT_TRUE(m_theMIDI.getVisiblePorts().empty()); // the source made before is hidden again
    device.sendEvents(eMidiPortTypeInternal, makeMidiBuffer({0x90, 0x3C, 0x64}));
    EXPECT_TRUE(m_theMIDI.getSent("Dev Input").empty());

    m_theMIDI.setRefuseDestinations(false);
    m_theMIDI.setRefuseSources(true);
    EXPECT_FALSE(device.start());
    EXPECT_TRUE(m_theMIDI.getVisiblePorts().empty());

    m_theMIDI.setRefuseSources(false);
    EXPECT_TRUE(device.start());
}

TEST_F(MIDIDeviceTest, PortsRefusedAtStartOpenWhenTheSystemTakesThemAndNotAfterStop)
{
    MIDIDevice device("Dev", true, m_theMIDI.factory());
    m_theMIDI.setRefuseSources(true);
    // A false result does not end the attempt: the device still wants its ports and goes on trying
    // until stop is called.
    EXPECT_FALSE(device.start());
    EXPECT_TRUE(m_theMIDI.getVisiblePorts().empty());
    // The MIDI system takes ports now (a server started): the started device opens them by itself.
    m_theMIDI.setRefuseSources(false);
    // No second start is called here. Four watch periods leave room for the device's own retry to
    // come round even on a slow machine.
    EXPECT_TRUE(
        VX::GP::Testing::waitUntil([&] { return device.isStarted(); }, 4 * MIDIDevice::s_tWatchPeriod));
    EXPECT_TRUE(m_theMIDI.isVisible("Dev Input"));
    EXPECT_TRUE(m_theMIDI.isVisible("Dev Output"));

    // A stopped device stays closed whatever the system allows.
    device.stop();
    MIDIDevice other("Other", true, m_theMIDI.factory());
    m_theMIDI.setRefuseDestinations(true);
    EXPECT_FALSE(other.start());
    // This withdraws the pending wish for ports. Without it the device would open like the one
    // above as soon as destinations are taken again.
    other.stop();
    m_theMIDI.setRefuseDestinations(false);
    // Here the expected result is that the wait runs out: two watch periods pass, enough for a
    // retry to happen, and neither device may come up.
    EXPECT_FALSE(VX::GP::Testing::waitUntil([&] { return other.isStarted() || device.isStarted(); },
                                            2 * MIDIDevice::s_tWatchPeriod));
    EXPECT_TRUE(m_theMIDI.getVisiblePorts().empty());
}

TEST_F(MIDIDeviceTest, PacketsReachTheCallbackSortedByTimeStampEqualOnesInArrivalOrder)
{
    MIDIDevice device("Dev", true, m_theMIDI.factory());
    record(device);
    ASSERT_TRUE(device.start());
    // The packets arrive with ticks 300, 200, 100, 200, 100. Sorting has to be stable: 0xF8
    // arrived after the other packet of tick 100 and stays behind it, and the 0x02 note stays
    // before the 0x04 note at tick 200.
    ASSERT_TRUE(m_theMIDI.deliver("Dev Output",
                                  {makePacket(300, {0x90, 0x01, 0x01}), makePacket(200, {0x90, 0x02, 0x02}),
                                   makePacket(100, {0x90, 0x03, 0x03}), makePacket(200, {0x90, 0x04, 0x04}),
                                   makePacket(100, {0xF8})}));
    EXPECT_EQ(m_vecInput, (std::vector<tInput>{{eMidiPortTypeExternal, 0, {0x90, 0x03, 0x03}, 100},
                                               {eMidiPortTypeExternal, 0, {0xF8}, 100},
                                               {eMidiPortTypeExternal, 0, {0x90, 0x02, 0x02}, 200},
                                               {eMidiPortTypeExternal, 0, {0x90, 0x04, 0x04}, 200},
                                               {eMidiPortTypeExternal, 0, {0x90, 0x01, 0x01}, 300}}));
}

TEST_F(MIDIDeviceTest, NothingIsDeliveredWithoutCallbackOrWhileStopped)
{
    MIDIDevice device("Dev", true, m_theMIDI.factory());
    ASSERT_TRUE(device.start());
    // The result of deliver tells whether the port was there, not whether anybody listened, so it
    // is true here and false once the device is stopped.
    EXPECT_TRUE(m_theMIDI.deliver("Dev Output", {makePacket(1, {0x90, 0x3C, 0x64})})); // dropped: no callback

    record(device);
    device.stop();
    EXPECT_FALSE(m_theMIDI.deliver("Dev Output", {makePacket(2, {0x90, 0x3C, 0x64})}));
    EXPECT_TRUE(m_vecInput.empty());

    ASSERT_TRUE(device.start());
    // The callback was set before the stop and is not set again, so this also shows that it
    // outlasts a stop and a start. The packet with tick 1 must not turn up late.
    EXPECT_TRUE(m_theMIDI.deliver("Dev Output", {makePacket(3, {0x90, 0x3C, 0x65})}));
    EXPECT_EQ(m_vecInput, (std::vector<tInput>{{eMidiPortTypeExternal, 0, {0x90, 0x3C, 0x65}, 3}}));
}

TEST_F(MIDIDeviceTest, DestroyingAStartedDeviceHidesItsPorts)
{
    {
        MIDIDevice device("Dev", true, m_theMIDI.factory());
        ASSERT_TRUE(device.start());
    }
    EXPECT_TRUE(m_theMIDI.getVisiblePorts().empty());
    EXPECT_FALSE(m_theMIDI.deliver("Dev Output", {makePacket(1, {0xF8})}));
}

TEST_F(MIDIDeviceTest, DevicesWithoutFactoryUseTheScopedLoopback)
{
    {
        // Declared before the device so that it is destroyed after it: the device still has the
        // loopback in place while its ports are closed.
        ScopedLoopbackMIDI scoped(m_theMIDI);
        MIDIDevice device("Scoped", true);
        ASSERT_TRUE(device.start());
        EXPECT_TRUE(m_theMIDI.isVisible("Scoped Input"));
    }
    EXPECT_TRUE(m_theMIDI.getVisiblePorts().empty());
}

TEST_F(MIDIDeviceTest, StartedDevicesWhoseNamesMeetGetTheNextUnitNumberUntilStopped)
{
    struct tCase
    {
        const char* szBase;
        bool bSplit;
        /// The clients of three devices started in turn, then of the second one started again after a
        /// fourth device took the name it gave back.
        std::vector<std::string> vecClients;
    };
    // Counting goes up from the number in the device's own name: a base ending in 2 yields 2, 3, 4
    // and 5 and does not fall back to 1, although that is free.
    const tCase cases[] = {
        // Units of one device id: the next free number, as the editor numbers units.
        {"Grovelle Zentro - 1",
         true,
         {"Grovelle Zentro - 1 Midi", "Grovelle Zentro - 2 Midi", "Grovelle Zentro - 3 Midi",
          "Grovelle Zentro - 4 Midi"}},
        {"Sonavex Trelkin DAW - 2",
         false,
         {"Sonavex Trelkin DAW - 2 Midi", "Sonavex Trelkin DAW - 3 Midi", "Sonavex Trelkin DAW - 4 Midi",
          "Sonavex Trelkin DAW - 5 Midi"}},
        // A name without a number gets one from 2 on.
        {"Deckora Trelkin M3",
         true,
         {"Deckora Trelkin M3 Midi", "Deckora Trelkin M3 - 2 Midi", "Deckora Trelkin M3 - 3 Midi",
          "Deckora Trelkin M3 - 4 Midi"}},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.szBase);
        std::vector<std::unique_ptr<MIDIDevice>> devices;
        for (std::size_t i = 0; i < 3; ++i)
        {
            devices.push_back(std::make_unique<MIDIDevice>(c.szBase, c.bSplit, m_theMIDI.factory()));
            ASSERT_TRUE(devices.back()->start());
            // The names are read after start, since the number depends on which names other
            // started devices hold at that moment.
            EXPECT_EQ(devices.back()->getNames().client, c.vecClients[i]);
        }
        EXPECT_TRUE(m_theMIDI.isVisible(devices[1]->getNames().source));
        // A stopped device gives its name back: the next one started takes it.
        devices[1]->stop();
        MIDIDevice fourth(c.szBase, c.bSplit, m_theMIDI.factory());
        ASSERT_TRUE(fourth.start());
        EXPECT_EQ(fourth.getNames().client, c.vecClients[1]);
        // For the base "Grovelle Zentro - 1" the three devices held 1, 2 and 3, and the fourth has
        // just taken 2. The second device does not get its old number back but the next free one,
        // 4.
        ASSERT_TRUE(devices[1]->start());
        EXPECT_EQ(devices[1]->getNames().client, c.vecClients[3]);
    }
}

/// A MIDI system that stopped answering holds the thread that opens and closes ports, and nothing else.
class HungMIDITest : public MIDIDeviceTest
{
protected:
    // Lets the held thread go even when a failed assertion ended the test early; later tests in
    // this process need it to open their ports.
    void TearDown() override { m_theMIDI.setHoldOpenings(false); }
};

TEST_F(HungMIDITest, SendsGoOnAndStartAndStopReturnAndThePortsFollowOnceItAnswers)
{
    MIDIDevice open("Open", true, m_theMIDI.factory());
    // This one must be open before openings are held, as the test compares a device that has its
    // ports with one that is still waiting for them.
    ASSERT_TRUE(open.start());
    m_theMIDI.setHoldOpenings(true);
    MIDIDevice held("Held", true, m_theMIDI.factory());
    EXPECT_FALSE(held.start()); // after its patience
    EXPECT_EQ(held.describeAbsence(), "the MIDI server does not answer");
    // With a limit of zero, settle reports the state at once. So far just the opening of the
    // second device is stuck; after the stop below, a client also waits to be closed and the
    // answer changes to eServerHoldsClients.
    EXPECT_EQ(MIDIDevice::settle(std::chrono::milliseconds(0)), MIDIDevice::eSettle::eServerHoldsOpening)
        << "no stopped device's client waits to be closed";

    // The open device sends while the opening hangs, and its stop returns.
    open.sendEvents(eMidiPortTypeInternal, makeMidiBuffer({0x90, 0x3C, 0x64}));
    EXPECT_EQ(m_theMIDI.getSent("Open Input"), (std::vector<tBytes>{{0x90, 0x3C, 0x64}}));
    open.stop();
    EXPECT_FALSE(open.isStarted());
    open.sendEvents(eMidiPortTypeInternal, makeMidiBuffer({0x80, 0x3C, 0x00}));
    // Stopping takes effect for sends at once, although the port itself can disappear only after
    // the MIDI system answers again.
    EXPECT_EQ(m_theMIDI.getSent("Open Input").size(), 1u);
    EXPECT_EQ(MIDIDevice::settle(std::chrono::milliseconds(0)), MIDIDevice::eSettle::eServerHoldsClients);

    // Answering again: the held device gets its ports, the stopped one loses them.
    m_theMIDI.setHoldOpenings(false);
    EXPECT_TRUE(VX::GP::Testing::waitUntil(
        [&] { return held.isStarted() && !m_theMIDI.isVisible("Open Input"); }, std::chrono::seconds(10)));
    EXPECT_TRUE(m_theMIDI.isVisible("Held Input"));
    EXPECT_EQ(MIDIDevice::settle(std::chrono::seconds(10)), MIDIDevice::eSettle::eSettled);
}

TEST_F(MIDIDeviceTest, StopOnOneThreadDoesNotRaceSendsOnAnother)
{
    MIDIDevice device("Dev", true, m_theMIDI.factory());
    ASSERT_TRUE(device.start());
    std::atomic<bool> done{false};
    std::atomic<unsigned> calls{0};
    std::thread sender(
        [&]
        {
            const USBMidiBuffer note = makeMidiBuffer({0x90, 0x3C, 0x64});
            while (!done)
            {
                device.sendEvents(eMidiPortTypeInternal, note);
                ++calls;
            }
        });
    for (int i = 0; i < 200; ++i)
    {
        // Each round overlaps with sends: the sender has been through at least one call meanwhile.
        const unsigned seen = calls;
        device.stop();
        ASSERT_TRUE(device.start());
        while (calls == seen)
            std::this_thread::yield();
    }
    done = true;
    sender.join();
    // The loopback counts sends that reach a closed port, which is what a race between stop and
    // sendEvents would cause. The next check makes sure that packets did get through, as zero
    // would otherwise prove nothing.
    EXPECT_EQ(m_theMIDI.getSendsWhileClosed(), 0u);
    EXPECT_FALSE(m_theMIDI.getSent("Dev Input").empty());
}

/// Threads of this process, from its task list.
int countThreads()
{
    DIR* tasks = ::opendir("/proc/self/task");
    // The -1 is told apart from a real count by the caller, which requires more than 0 threads
    // before it compares.
    if (tasks == nullptr)
        return -1;
    int count = 0;
    // The task folder has one entry per thread, named by its number. Skipping names that begin
    // with a dot leaves out "." and "..".
    while (const dirent* entry = ::readdir(tasks))
        count += entry->d_name[0] != '.' ? 1 : 0;
    ::closedir(tasks);
    return count;
}

// A service that never started ports (no device plugged in) stops without starting the keeper's thread and
// watch: in a process of its own, as earlier tests of this one made the keeper.
TEST(MIDIDeviceSettleTest, WithoutStartedPortsSettlesAtOnceAndStartsNoThread)
{
    // In this style the child runs the test program afresh up to this statement instead of
    // continuing from a fork, so a keeper thread made by earlier tests does not exist there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const int before = countThreads();
            const bool settled =
                MIDIDevice::settle(std::chrono::milliseconds(0)) == MIDIDevice::eSettle::eSettled;
            std::exit(settled && before > 0 && countThreads() == before ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace

} // namespace MIDIDeviceTests
