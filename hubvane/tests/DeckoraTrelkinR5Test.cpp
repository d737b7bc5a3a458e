// The Deckora Trelkin R5 server on the simulated bulk driver: the analog word layout and the push sensors,
// LED pairs and their dimming on DC-in power, debouncing by firmware revision, the foot switch, the shared
// shift flag of the mode toggle, the potentiometer query and the flash header check.
#include "vx/hubvane/DeckoraTrelkinR5.h"
#include "ModelServerFixture.h"
#include "vx/gp/DebugTrace.h"
#include "vx/gp/testing/ScopedTestClock.h"
#include "vx/gp/testing/ScopedTraceReset.h"
#include "vx/hubvane/ControllerHandle.h"
#include "vx/hwl2/testing/SimulatedFX2Driver.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <set>

namespace DeckoraTrelkinR5Tests
{

namespace
{

using namespace ModelServerFixtureHelpers;
using namespace std::chrono_literals;
using VX::HWL2::SERVER::ControllerBase;
using VX::HWL2::SERVER::DeckoraTrelkinR5;
using VX::HWL2::TESTING::tFX2Call;
using Entries = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

constexpr std::uint32_t kApp = ControllerBase::eModeApplication;
constexpr std::uint32_t kMidi = ControllerBase::eModeMidi;
// The four flags are bits of the status byte, byte 3 of a digital block.
constexpr std::uint8_t kDCIn = 0x01;
constexpr std::uint8_t kContact1 = 0x02;
constexpr std::uint8_t kContact2 = 0x04;
constexpr std::uint8_t kFootSwitchPlugged = 0x08;

/// The potentiometer indices of a 'pN' record.
std::vector<std::uint32_t> potisOf(Bytes bytes)
{
    // The bytes are taken by value because Message needs a writable buffer, which must live as
    // long as the record read from it.
    VX::HWL2::Message view(bytes.data(), bytes.size());
    const VX::HWL2::MsgPotisChanged record(view);
    std::vector<std::uint32_t> indices;
    // An inconsistent record gives an empty list, so it fails the caller's comparison instead of
    // being read.
    for (std::uint32_t i = 0; record.isConsistent() && i < record.getEntryCount(); ++i)
        indices.push_back(record.getEntry(i).m_nIndex);
    return indices;
}

/// A user data block with a valid header, blank elsewhere; both wheels' push calibrated as given.
Bytes userData(std::uint16_t off = 0xFFFF, std::uint16_t on = 0xFFFF)
{
    // 0xFF is the blank value, so by default both wheels count as having no push calibration.
    Bytes block(192, 0xFF);
    block[0] = 1;
    block[1] = block[2] = block[3] = 0;
    for (std::size_t wheel = 0; wheel < 2; ++wheel)
    {
        // Each wheel has four bytes, the off level and then the on level, high byte first: the
        // left at 182, the right at 186. With 0x0100 and 0x0300 the left wheel's bytes are 01 00
        // 03 00. The one-byte markers follow at 190 and 191.
        block[182 + 4 * wheel] = std::uint8_t(off >> 8);
        block[183 + 4 * wheel] = std::uint8_t(off);
        block[184 + 4 * wheel] = std::uint8_t(on >> 8);
        block[185 + 4 * wheel] = std::uint8_t(on);
        block[190 + wheel] = 0;
    }
    return block;
}

// The usual order is build(), then flash contents if the test needs them, then connect(), which
// reads them. Blocks pushed by digital() and analog() go in through the rig, and the results are
// read back as client messages or as the driver calls the rig recorded.
class DeckoraTrelkinR5Test : public ModelServerFixtureOn<VX::HBV1::TESTING::FX2ModelRig>
{
protected:
    void TearDown() override
    {
        m_pDeck.reset();
        ModelServerFixtureOn::TearDown();
    }
    void restart()
    {
        // Lets a loop start each case on a fresh device. The server goes before the rig it is
        // attached to; the test clock is kept and runs on.
        m_pDeck.reset();
        m_pRig.reset();
        m_pRig = std::make_unique<VX::HBV1::TESTING::FX2ModelRig>();
    }
    /// Plugs an R5 of this firmware revision and builds its server, with one application client.
    void build(std::uint16_t revision = 9)
    {
        // Revision 9 is the default because its switches are not debounced, so tests can press and
        // release without moving the clock.
        rig().plug(DeckoraTrelkinR5::s_nProductId, "R5-1", {0, 40, 96, 192, 0, 0, 0, 0}, 0x0101, revision);
        m_pDeck = VX::HWL2::SERVER::makeController<DeckoraTrelkinR5>(DeckoraTrelkinR5::tMapHandlerMaker());
        rig().attach(m_pDeck);
        m_nApp = clients().addClient(m_pDeck, VX::HWL2::eClientRolePrimary, "App");
    }
    /// Connects and gives the application the device.
    void connect()
    {
        ASSERT_TRUE(rig().connect());
        acquire(m_nApp);
        ASSERT_EQ(clients().focusName(*m_pDeck), "App");
        // Messages caused by connecting and acquiring are dropped, so tests count only what their
        // own blocks cause.
        clients().clearMessages();
    }
    /// A digital block with these switches down and this status byte.
    bool digital(std::initializer_list<std::uint32_t> down, std::uint8_t status = 0)
    {
        // A block is the complete state, so digital({}) releases every switch. The switch bits
        // start at byte 4, lowest first: switch 30 is bit 6 of byte 7.
        Bytes block(32, 0);
        block[3] = status;
        for (std::uint32_t s : down)
            block[4 + s / 8] |= std::uint8_t(1u << (s % 8));
        return rig().pushDigital(block);
    }
    /// An analog block: word i big-endian at byte 2 × (i + i / 7 + 1).
    bool analog(const std::vector<std::uint16_t>& words)
    {
        // Word 6 lands at byte 14 and word 7 at byte 18, with the gap at 16 and 17. The last word,
        // 39, lands at byte 90, well inside the block.
        Bytes block(128, 0);
        for (std::size_t i = 0; i < words.size(); ++i)
        {
            const std::size_t offset = 2 * (i + i / 7 + 1);
            block[offset] = std::uint8_t(words[i] >> 8);
            block[offset + 1] = std::uint8_t(words[i]);
        }
        return rig().pushAnalog(block);
    }
    /// Every switch entry the application received so far, in order.
    Entries switchEntries()
    {
        Entries all;
        for (const Bytes& record : clients().getMessagesOf(m_nApp, VX::HWL2::MsgSwitchesChanged::s_nCode))
        {
            const Entries entries = switchesOf(record);
            all.insert(all.end(), entries.begin(), entries.end());
        }
        return all;
    }
    /// The (LED, value) pairs of every LED write so far; each write checked for its size and padding.
    std::map<std::uint32_t, std::uint8_t> sentLEDs(std::size_t* writes = nullptr)
    {
        // Keyed by LED, so if an LED was written twice the later value is the one returned.
        std::map<std::uint32_t, std::uint8_t> leds;
        const auto calls = rig().getCalls(tFX2Call::eAnalogOutputs);
        if (writes != nullptr)
            *writes = calls.size();
        for (std::size_t c = 0; c < calls.size(); ++c)
        {
            const Bytes& bytes = calls[c].collBytes;
            EXPECT_EQ(bytes.size(), 32u);
            bool padded = false;
            for (std::size_t k = 0; k + 1 < bytes.size(); k += 2)
            {
                if (bytes[k] == 0xFF && bytes[k + 1] == 0xAA)
                {
                    padded = true;
                    continue;
                }
                EXPECT_FALSE(padded) << "a pair after the padding in write " << c;
                leds[bytes[k]] = bytes[k + 1];
            }
            // Padding in an earlier write would mean that the pairs were not packed sixteen to a
            // write.
            if (c + 1 < calls.size())
            {
                EXPECT_FALSE(padded) << "only the last write is padded";
            }
        }
        return leds;
    }

    // Lets the debounce test move time by exact amounts instead of waiting.
    VX::GP::Testing::ScopedTestClock m_aClock;
    std::shared_ptr<DeckoraTrelkinR5> m_pDeck;
    std::uint64_t m_nApp = 0;
};

TEST_F(DeckoraTrelkinR5Test, AnalogWordsSitBehindAGapBeforeEverySeventhWordAndTwoOfThemAreThePushSwitches)
{
    build();
    // The levels must be in the flash before connect(), since the push sensors are judged by them:
    // 0x0100 is released and 0x0300 is pressed.
    ASSERT_TRUE(rig().setUserData(0, userData(0x0100, 0x0300)));
    connect();
    std::vector<std::uint16_t> words(40, 2048);
    // Both sensors rest at their off level, so the first block gives a baseline without a push.
    words[14] = words[15] = 0x0100;
    ASSERT_TRUE(analog(words));
    // The picks cover both ends and the words on either side of a gap, such as 6 and 7 or 20 and
    // 21. A changed word keeps its 4000, so each block differs from the last in one word only.
    for (std::uint32_t poti : {0u, 6u, 7u, 13u, 20u, 21u, 39u})
    {
        SCOPED_TRACE(poti);
        clients().clearMessages();
        words[poti] = 4000;
        ASSERT_TRUE(analog(words));
        const auto records = clients().getMessagesOf(m_nApp, VX::HWL2::MsgPotisChanged::s_nCode);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(potisOf(records[0]), std::vector<std::uint32_t>{poti});
    }
    EXPECT_TRUE(switchEntries().empty()) << "the push sensors are no potentiometers";

    clients().clearMessages();
    // The sensors are raised one block at a time, which fixes the order of the events: word 14 is
    // switch 81, word 15 is switch 82.
    words[14] = 0x0300;
    ASSERT_TRUE(analog(words));
    words[15] = 0x0300;
    ASSERT_TRUE(analog(words));
    EXPECT_EQ(switchEntries(), (Entries{{81, 1}, {82, 1}}));
    EXPECT_TRUE(clients().getMessagesOf(m_nApp, VX::HWL2::MsgPotisChanged::s_nCode).empty());
}

TEST_F(DeckoraTrelkinR5Test, LEDsGoAsPairsSixteenToAWriteTheLastPaddedAndOnlyWhenChanged)
{
    build();
    connect();
    rig().clearCalls();
    std::size_t writes = 0;
    ASSERT_TRUE(m_pDeck->updateLEDs(true));
    auto leds = sentLEDs(&writes);
    // 192 LEDs less the 18 that are never written: 174 pairs, ten full writes and one of 14 pairs.
    EXPECT_EQ(leds.size(), 174u);
    EXPECT_EQ(writes, 11u);
    // These are 14 of the 18 LEDs that are never written, not the full list.
    for (std::uint32_t never : {8u, 9u, 40u, 43u, 80u, 88u, 96u, 104u, 128u, 134u, 135u, 152u, 176u, 179u})
        EXPECT_EQ(leds.count(never), 0u) << never;
    EXPECT_EQ(leds[13], 31) << "always full";
    EXPECT_EQ(leds[136], 31);
    EXPECT_EQ(leds[5], 0);

    rig().clearCalls();
    ASSERT_TRUE(m_pDeck->setLEDLevelByte(5, 20));
    // LED 8 is one of those never written: setting it succeeds, yet no pair goes out for it.
    ASSERT_TRUE(m_pDeck->setLEDLevelByte(8, 20));
    ASSERT_TRUE(m_pDeck->setLEDLevelByte(50, 0x80 + 50)); // a display segment: only 228 lights it
    ASSERT_TRUE(m_pDeck->updateLEDs(false));
    leds = sentLEDs(&writes);
    EXPECT_EQ(writes, 1u);
    // LED 50 stays dark because its level is 178, not 228, so its value is the same as before and
    // it is not sent.
    EXPECT_EQ(leds, (std::map<std::uint32_t, std::uint8_t>{{5, 20}})) << "only what changed";
    const auto calls = rig().getCalls(tFX2Call::eAnalogOutputs);
    ASSERT_EQ(calls.size(), 1u);
    // The single pair fills bytes 0 and 1, so the padding runs from byte 2 to the end of the
    // write.
    EXPECT_EQ(calls[0].collBytes[2], 0xFF);
    EXPECT_EQ(calls[0].collBytes[31], 0xAA);

    rig().clearCalls();
    ASSERT_TRUE(m_pDeck->updateLEDs(false));
    EXPECT_TRUE(rig().getCalls(tFX2Call::eAnalogOutputs).empty());
}

TEST_F(DeckoraTrelkinR5Test, OnDCInPowerSomeLEDsAreDimmedBeforeRounding)
{
    // LED 114 stands for those cut to a fifth and LED 38 for those cut to a half. The last field
    // is for LED 20, which keeps its full level on either supply.
    struct Case
    {
        std::uint8_t nStatus;
        std::uint8_t nLED114;
        std::uint8_t nLED38;
        std::uint8_t nLED100Percent;
    };
    // Full level is 31.0 before rounding: a fifth is 6.2, a half 15.5 (rounded to the even 16).
    for (const Case& c : {Case{0, 31, 31, 31}, Case{kDCIn, 6, 16, 31}})
    {
        SCOPED_TRACE(int(c.nStatus));
        restart();
        build();
        connect();
        ASSERT_TRUE(digital({}, c.nStatus));
        // The 9 is a filler, so a reading of 0 shows that the call really set the value.
        std::uint32_t dcIn = 9;
        ASSERT_TRUE(m_pDeck->getUIntProperty(VX::HWL2::makeFourCC("DCIn"), dcIn));
        EXPECT_EQ(dcIn, c.nStatus);
        // With status 0 the property does not change, so no notice is due.
        EXPECT_EQ(clients().getMessagesOf(m_nApp, VX::HWL2::eMsgUIntPropertyChanged).size(),
                  c.nStatus != 0 ? 1u : 0u);
        ASSERT_TRUE(m_pDeck->setLEDLevelByte(114, 228));
        ASSERT_TRUE(m_pDeck->setLEDLevelByte(38, 228));
        ASSERT_TRUE(m_pDeck->setLEDLevelByte(20, 228));
        rig().clearCalls();
        // Forced, so that all the LEDs checked below are sent even if their value did not change.
        ASSERT_TRUE(m_pDeck->updateLEDs(true));
        auto leds = sentLEDs();
        EXPECT_EQ(leds[13], 31);
        EXPECT_EQ(leds[114], c.nLED114);
        EXPECT_EQ(leds[38], c.nLED38);
        EXPECT_EQ(leds[20], c.nLED100Percent) << "not dimmed";
    }
}

TEST_F(DeckoraTrelkinR5Test, ASecondPressWithin50msIsDroppedOnlyOnBouncingFirmware)
{
    struct Case
    {
        std::uint16_t nRevision;
        Entries aExpected;
    };
    for (const Case& c : {Case{8, {{30, 1}, {30, 0}}}, Case{9, {{30, 1}, {30, 0}, {30, 1}}}})
    {
        SCOPED_TRACE(c.nRevision);
        restart();
        build(c.nRevision);
        connect();
        // The first press and release share one clock time, so this test does not tell from which
        // of them the 50 ms run. The second press comes 30 ms later: revision 8 drops it, revision
        // 9 reports it.
        ASSERT_TRUE(digital({30}));
        ASSERT_TRUE(digital({}));
        m_aClock.advance(30ms);
        ASSERT_TRUE(digital({30}));
        EXPECT_EQ(switchEntries(), c.aExpected);
    }
    // After 50 ms the press counts on bouncing firmware too.
    restart();
    build(8);
    connect();
    ASSERT_TRUE(digital({30}));
    ASSERT_TRUE(digital({}));
    // Exactly 50 ms is enough, so the limit itself no longer counts as bouncing.
    m_aClock.advance(50ms);
    ASSERT_TRUE(digital({30}));
    EXPECT_EQ(switchEntries(), (Entries{{30, 1}, {30, 0}, {30, 1}}));
}

TEST_F(DeckoraTrelkinR5Test, TheFootSwitchFollowsTheContactOfItsModeAndUnpluggingItIsNoEvent)
{
    // Mode 0 follows contact 2 and mode 1 follows contact 1. Mode 7 shows that a value beyond
    // these two acts like 1.
    struct Case
    {
        std::uint32_t nMode;
        std::uint8_t nFollowed;
        std::uint8_t nOther;
    };
    for (const Case& c :
         {Case{0, kContact2, kContact1}, Case{1, kContact1, kContact2}, Case{7, kContact1, kContact2}})
    {
        SCOPED_TRACE(c.nMode);
        restart();
        build();
        connect();
        ASSERT_TRUE(m_pDeck->setUIntProperty(VX::HWL2::makeFourCC("FSMd"), c.nMode));
        // Plugged in with the contact closed: read from the next block on.
        ASSERT_TRUE(digital({}, kFootSwitchPlugged | c.nFollowed));
        EXPECT_TRUE(switchEntries().empty());
        // The same block again now gives the press. The next has only the other contact, which
        // gives the release, and the one with both contacts gives the second press.
        ASSERT_TRUE(digital({}, kFootSwitchPlugged | c.nFollowed));
        ASSERT_TRUE(digital({}, kFootSwitchPlugged | c.nOther));
        ASSERT_TRUE(digital({}, kFootSwitchPlugged | c.nFollowed | c.nOther));
        // The followed contact is still set but the plug bit is gone: no release is reported, so
        // the list ends with a press.
        ASSERT_TRUE(digital({}, c.nFollowed));
        EXPECT_EQ(switchEntries(), (Entries{{80, 1}, {80, 0}, {80, 1}}));
        std::uint32_t plugged = 9;
        ASSERT_TRUE(m_pDeck->getUIntProperty(VX::HWL2::makeFourCC("FS  "), plugged));
        EXPECT_EQ(plugged, 0u);
    }
}

TEST_F(DeckoraTrelkinR5Test, Switches1And57ShareOneHeldFlagOfTheModeToggle)
{
    struct Case
    {
        const char* szName;
        std::vector<std::vector<std::uint32_t>> aBlocks;
        bool bToggles;
    };
    // The last case shows the sharing: 57 sets the flag, 1 sets it again, and letting go of 1
    // clears it although 57 is still down. Pressing 28 then finds no shift held and is an ordinary
    // press.
    const Case cases[] = {
        {"57 then 28", {{57}, {57, 28}}, true},
        {"1 then 28", {{1}, {1, 28}}, true},
        {"28 then 57", {{28}, {28, 57}}, true},
        {"57, 1, 1 released, then 28", {{57}, {57, 1}, {57}, {57, 28}}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        restart();
        build();
        connect();
        ASSERT_EQ(m_pDeck->getDeviceMode(), kApp);
        for (const auto& down : c.aBlocks)
        {
            // Built by hand because digital() takes an initializer list and these cases hold
            // vectors; the layout is the same.
            Bytes block(32, 0);
            for (std::uint32_t s : down)
                block[4 + s / 8] |= std::uint8_t(1u << (s % 8));
            ASSERT_TRUE(rig().pushDigital(block));
        }
        EXPECT_EQ(m_pDeck->getDeviceMode(), c.bToggles ? kMidi : kApp);
        // The last switch of the last block is the press that decides the case, so each case must
        // list it last.
        const std::uint32_t last = c.aBlocks.back().back();
        const Entries entries = switchEntries();
        const bool lastReported =
            std::find(entries.begin(), entries.end(), std::make_pair(last, 1u)) != entries.end();
        EXPECT_EQ(lastReported, !c.bToggles) << "the completing press is consumed";
    }
}

TEST_F(DeckoraTrelkinR5Test, APotentiometerQueryListsOneOrAllButTheUnusedAndTheSensors)
{
    build();
    connect();
    ASSERT_TRUE(analog(std::vector<std::uint16_t>(40, 2048)));
    std::vector<std::uint32_t> all;
    for (std::uint32_t i = 0; i < 40; ++i)
    {
        // Words 14 and 15 are the push sensors, the other four the unused ones. Word 7 is missing
        // from a query even though the analog test above sees its changes reported.
        if (std::set<std::uint32_t>{5, 7, 8, 11, 14, 15}.count(i) == 0)
            all.push_back(i);
    }
    struct Case
    {
        std::uint32_t nIndex;
        std::vector<std::uint32_t> aListed;
    };
    // An index of 40 or more asks for the whole list, while 39, the last real one, still lists
    // only itself.
    for (const Case& c : {Case{40, all}, Case{1000, all}, Case{3, {3}}, Case{39, {39}}})
    {
        SCOPED_TRACE(c.nIndex);
        clients().clearMessages();
        ask(m_nApp, VX::HWL2::eMsgQueryPotiValues, {c.nIndex});
        const auto records = clients().getMessagesOf(m_nApp, VX::HWL2::MsgPotisChanged::s_nCode);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(potisOf(records[0]), c.aListed);
    }
}

TEST_F(DeckoraTrelkinR5Test, ABlankFlashIsTracedAsInvalidDataAndChangesNothing)
{
    build();
    VX::GP::Testing::ScopedTraceReset reset;
    // Only the connection is captured, since that is when the flash is read and its header
    // checked.
    testing::internal::CaptureStderr();
    connect();
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("Invalid data (header 0xFF, version 255)"), std::string::npos) << out;
    EXPECT_EQ(m_pDeck->getStoredUserData(), Bytes(192, 0xFF));
    // The bad block is neither repaired nor overwritten on the device.
    EXPECT_TRUE(rig().getCalls(tFX2Call::eWriteUserBlock).empty());
}

TEST_F(DeckoraTrelkinR5Test, TheUserDataIsBigEndianWithDoubledKnobRecordsAndAnUnchangedBlockIsNotWrittenAgain)
{
    build();
    Bytes block = userData(0x0110, 0x0320);
    // Potentiometer 2's fader record at byte 4; potentiometer 38's two knob records at 38 and 62.
    block[4] = 0x00;
    block[5] = 0x20;
    block[6] = 0x0F;
    block[7] = 0x00;
    for (std::size_t offset : {38u, 62u})
    {
        block[offset] = 0x00;
        // The two records differ in this byte, 0x30 against 0x40, so the written block shows which
        // of them was used.
        block[offset + 1] = std::uint8_t(offset == 38 ? 0x30 : 0x40);
        block[offset + 2] = 0x08;
        block[offset + 3] = 0x00;
        block[offset + 4] = 0x0F;
        block[offset + 5] = 0x10;
    }
    ASSERT_TRUE(rig().setUserData(0, block));
    connect();
    EXPECT_EQ(m_pDeck->getStoredUserData(), block);
    std::uint32_t origin = 9;
    // The marker comes from byte 190, which userData() sets to 0.
    ASSERT_TRUE(m_pDeck->getUIntProperty(VX::HWL2::makeFourCC("JWLM"), origin));
    EXPECT_EQ(origin, 0u);

    rig().clearCalls();
    // This write does have something to change: the first knob record goes from 0x30 to 0x40,
    // because both copies are written from one value.
    m_pDeck->writeDeviceData();
    const Bytes written = rig().getUserData(0, 6);
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 8), Bytes({1, 0, 0, 0, 0x00, 0x20, 0x0F, 0x00}));
    EXPECT_EQ(Bytes(written.begin() + 38, written.begin() + 40), Bytes({0x00, 0x40})) << "the later record";
    EXPECT_EQ(Bytes(written.begin() + 62, written.begin() + 64), Bytes({0x00, 0x40}));
    EXPECT_EQ(Bytes(written.begin() + 182, written.begin() + 186), Bytes({0x01, 0x10, 0x03, 0x20}));

    // The flash now matches the server's data, so a second write has to send nothing.
    rig().clearCalls();
    m_pDeck->writeDeviceData();
    EXPECT_TRUE(rig().getCalls(tFX2Call::eWriteUserBlock).empty()) << "nothing changed";
}

TEST_F(DeckoraTrelkinR5Test, TheFactoryPushCalibrationComesFromDriverBlock7OnRequest)
{
    build();
    ASSERT_TRUE(rig().setUserData(0, userData()));
    Bytes factory(32, 0);
    for (std::size_t wheel = 0; wheel < 2; ++wheel)
    {
        // Only the high bytes are set, so each wheel gets the levels 0x0100 and 0x0300.
        factory[8 + 4 * wheel] = 0x01;
        factory[10 + 4 * wheel] = 0x03;
    }
    factory[16] = 42;
    ASSERT_TRUE(rig().setUserData(DeckoraTrelkinR5::s_nFactoryBlock, factory));
    connect();
    m_pDeck->writeDeviceData();
    // Block 5 holds bytes 160 to 191, so offset 26 is byte 186. The six bytes are the right
    // wheel's two levels and both markers; the markers went in as 0 and are expected back as 0xFF.
    const Bytes before = rig().getUserData(5, 1);
    EXPECT_EQ(Bytes(before.begin() + 26, before.end()), Bytes(6, 0xFF)) << "not read at connection";

    // The leading 1 picks the right wheel. The request writes the flash itself, so
    // writeDeviceData() is not called again before the check.
    ask(m_nApp, VX::HWL2::eMsgSetJogwheelCalibration, {1, 4012});
    std::uint32_t origin = 9;
    ASSERT_TRUE(m_pDeck->getUIntProperty(VX::HWL2::makeFourCC("JWRM"), origin));
    EXPECT_EQ(origin, 255u);
    // With marker 42 the on level is the middle of the two factory levels: 0x0100 plus half of
    // 0x0200 is 0x0200.
    const Bytes written = rig().getUserData(0, 6);
    EXPECT_EQ(Bytes(written.begin() + 186, written.begin() + 190), Bytes({0x01, 0x00, 0x02, 0x00}))
        << "marker 42: on half way to the second level";
    EXPECT_EQ(written[191], 255);
    EXPECT_EQ(Bytes(written.begin() + 182, written.begin() + 186), Bytes(4, 0xFF))
        << "the left wheel untouched";
}

} // namespace

} // namespace DeckoraTrelkinR5Tests
