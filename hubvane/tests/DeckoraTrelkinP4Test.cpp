// The Deckora Trelkin P4 server on a virtual device: the unit's device ID (ports, map handler, keys, the
// user data block), the pads and digits, the older preference keys and the mode-toggle combination.
#include "vx/hubvane/DeckoraTrelkinP4.h"
#include "ModelServerFixture.h"
#include "vx/hubvane/ControllerHandle.h"
#include "vx/hwl2/maps/Deckora/TrelkinP4Map.h"

namespace DeckoraTrelkinP4Tests
{

namespace
{

using namespace ModelServerFixtureHelpers;
using VX::GP::Registry;
using VX::HWL2::MapHandler;
using VX::HWL2::SERVER::ControllerBase;
using VX::HWL2::SERVER::DeckoraTrelkinP4;

// Sent as the second value of the lock request to turn the lock on; 0 turns it off.
constexpr std::uint32_t kTrue = VX::HWL2::s_nResultTrue;
constexpr std::uint32_t kApp = ControllerBase::eModeApplication;
constexpr std::uint32_t kMidi = ControllerBase::eModeMidi;
// Eight switches share a data byte, so bit 7 of byte 2 is switch 2 * 8 + 7 = 23, and bit 3 below
// is 2 * 8 + 3 = 19.
constexpr std::uint8_t kShiftBit = 0x80;  // switch 23 in data byte 2
constexpr std::uint8_t kBrowseBit = 0x08; // switch 19 in data byte 2

/// A valid P4 block of unit `id`: every knob calibrated (100, 2000, 4000), every fader (100, 4000).
Bytes userData(std::uint8_t id)
{
    // Bytes not set below keep 0xFF, as in erased flash. The knobs fill bytes 6-29 and the faders
    // 30-45, so 46-62 stay 0xFF.
    Bytes block(63, 0xFF);
    block[0] = 1;
    block[1] = 0;
    block[2] = id;
    block[3] = block[4] = block[5] = 0;
    // Words are stored low byte first: 4000 is 0x0FA0 and becomes 0xA0, 0x0F.
    auto word = [&](std::size_t offset, std::uint16_t value)
    {
        block[offset] = std::uint8_t(value);
        block[offset + 1] = std::uint8_t(value >> 8);
    };
    // A knob takes three words and a fader two. Knob 3 starts at 6 + 18 = 24 and ends with byte
    // 29, right before fader 0.
    for (std::size_t k = 0; k < 4; ++k)
    {
        word(6 + 6 * k, 100);
        word(8 + 6 * k, 2000);
        word(10 + 6 * k, 4000);
        word(30 + 4 * k, 100);
        word(32 + 4 * k, 4000);
    }
    return block;
}

// Reads a word low byte first, as userData() stores it. The block must reach at least to offset +
// 1.
std::uint16_t wordAt(const Bytes& block, std::size_t offset)
{
    return std::uint16_t(block[offset] | (block[offset + 1] << 8));
}

// Gives 0xDEAD for a key that does not exist, so a test can tell a missing key from one stored as
// 0.
unsigned keyValue(const std::string& key)
{
    unsigned value = 0xDEAD;
    Registry::get(key.c_str(), 0xDEADu, value, Registry::eGetUser);
    return value;
}

class DeckoraTrelkinP4Test : public ModelServerFixture
{
protected:
    // The server goes before the base class tears down, so that it does not outlive the rig it is
    // attached to.
    void TearDown() override
    {
        m_pP4.reset();
        ModelServerFixture::TearDown();
    }
    // Gives a loop over cases a fresh device. The old rig is reset first because the assignment
    // alone would construct the new rig while the old one still existed.
    void restart()
    {
        m_pP4.reset();
        m_pRig.reset();
        m_pRig = std::make_unique<VX::HBV1::TESTING::HIDModelRig>();
        m_pHandler = nullptr;
    }
    /// The P4 with its own map handler as the mapping client, not connected yet.
    void build(bool withMapping = true)
    {
        rig().plug(DeckoraTrelkinP4::s_nProductId, "P4-1");
        DeckoraTrelkinP4::tMapHandlerMaker maker;
        // Without mapping the maker stays empty and the server gets no mapping client.
        if (withMapping)
            maker = [this](ControllerBase* controller, std::uint8_t id) -> MapHandler::tHandle<MapHandler>
            {
                auto handler =
                    VX::HWL2::MapHandler::make<VX::HWL2::Deckora::TrelkinP4::MapHandler>(controller, id);
                // Only a plain pointer is kept for the checks; the returned handle carries the
                // ownership, which is why restart() clears the pointer.
                m_pHandler = handler.get();
                return handler;
            };
        m_pP4 = VX::HWL2::SERVER::makeController<DeckoraTrelkinP4>(maker);
        rig().attach(m_pP4);
        m_nSetter = clients().addClient(m_pP4, VX::HWL2::makeFourCC("Tset"), "Settings");
        // The lock is turned off explicitly, so each test starts from the same state whatever the
        // preferences say.
        ask(m_nSetter, VX::HWL2::eMsgSetMidiLockForApp, {0, 0});
    }
    // Sends a complete input report, so a bit left out of `bits` counts as a released switch. Data
    // byte 2 is report[3] because report[0] holds the report number.
    bool pushSwitchByte2(std::uint8_t bits)
    {
        Bytes report(22, 0);
        report[0] = 1;
        report[3] = bits;
        return rig().pushInput(report);
    }
    // Picks the writes of feature report 208, the user data block, in the order they were sent.
    // The list grows until clearWrites(), so counts include earlier writes of the same test.
    std::vector<Bytes> userDataWrites()
    {
        std::vector<Bytes> writes;
        for (const auto& write : rig().getBus().getWrites(rig().getHandle()))
        {
            if (write.nKind == VX::HWL2::TESTING::tVirtualWrite::eFeatureReport && write.nTarget == 208)
                writes.push_back(write.collBytes);
        }
        return writes;
    }
    std::uint8_t deviceID()
    {
        // 99 is no ID that a test expects, so a call that leaves the value alone shows up in the
        // comparison too.
        std::uint8_t id = 99;
        EXPECT_TRUE(m_pP4->getDeviceID(id));
        return id;
    }

    std::shared_ptr<DeckoraTrelkinP4> m_pP4;
    // Not owned, and null until the maker has run.
    VX::HWL2::Deckora::TrelkinP4::MapHandler* m_pHandler = nullptr;
    // Key of the "Settings" client, through which the tests send their requests.
    std::uint64_t m_nSetter = 0;
};

// One ID read from the block decides three things on connecting: the port name, the ID given to
// the map handler and the preference keys in use.
TEST_F(DeckoraTrelkinP4Test, TheDevicesIDNamesThePortTheMapHandlerAndTheKeys)
{
    // Stored before the server is built, so the level read before connecting shows that the keys
    // of unit 2 are not in use yet.
    ASSERT_TRUE(Registry::set("Deckora Trelkin P4-2 LEDLevel On", 40u, Registry::eSetUser));
    build();
    // The block must be in place before connect(), which reads it.
    rig().setFeatureReport(208, userData(2));
    // The ID is still unknown here, so the level is 100 and not the 40 stored for unit 2.
    EXPECT_EQ(m_pP4->getLEDOnLevel(), 100u);
    ASSERT_TRUE(rig().connect());
    EXPECT_EQ(deviceID(), 2);
    // Port names count from one: ID 2 gives "P4 - 3".
    EXPECT_TRUE(rig().getMidi().isVisible("Deckora Trelkin P4 - 3 Input"));
    EXPECT_TRUE(rig().getMidi().isVisible("Deckora Trelkin P4 - 3 Output"));
    EXPECT_FALSE(rig().getMidi().isVisible("Deckora Trelkin P4 - 1 Input"));
    ASSERT_NE(m_pHandler, nullptr);
    EXPECT_EQ(m_pHandler->getDeviceID(), 2u);
    EXPECT_EQ(m_pP4->getLEDOnLevel(), 40u) << "the keys of unit 2";
    EXPECT_EQ(m_pP4->getStoredUserData(), userData(2));
}

// A new ID takes effect in two stages. The block and the preference keys follow at once, while the
// port and the map handler keep the old ID until the unit connects again.
TEST_F(DeckoraTrelkinP4Test, ANewDeviceIDIsWrittenAtOnceAndUsedFromTheNextConnection)
{
    build();
    rig().setFeatureReport(208, userData(0));
    ASSERT_TRUE(rig().connect());
    // Drops whatever connecting wrote, so that the counts below cover the ID changes alone.
    rig().clearWrites();

    Request set(VX::HWL2::eMsgSetDeviceId, {2});
    EXPECT_TRUE(clients().request(m_nSetter, set));
    EXPECT_EQ(deviceID(), 2);
    auto writes = userDataWrites();
    ASSERT_EQ(writes.size(), 1u);
    // Byte 2 of the block carries the ID.
    EXPECT_EQ(writes[0][2], 2);
    EXPECT_TRUE(rig().getMidi().isVisible("Deckora Trelkin P4 - 1 Input"))
        << "the port waits for a connection";
    EXPECT_EQ(m_pHandler->getDeviceID(), 0u);
    // A changed start-up mode saves the preferences.
    m_pP4->setStartupMode(m_pP4->getStartupMode() == kMidi ? ControllerBase::eModeApplication
                                                           : ControllerBase::eModeMidi);
    EXPECT_NE(keyValue("Deckora Trelkin P4-2 LEDLevel On"), 0xDEADu) << "saving uses the new ID at once";

    // 4 lies outside the unit IDs 0-3 and 2 is already set, so neither call may add to the one
    // write made so far.
    m_pP4->setDeviceID(4);
    m_pP4->setDeviceID(2);
    EXPECT_EQ(deviceID(), 2);
    EXPECT_EQ(userDataWrites().size(), 1u) << "4 and the current ID write nothing";

    // 255 is accepted although 4 is not. It is stored and reported as 255, but the next connection
    // reads it as unit 0 and so opens port 1.
    m_pP4->setDeviceID(255);
    EXPECT_EQ(deviceID(), 255);
    writes = userDataWrites();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1][2], 255);

    // The block written is the block read at the next connection.
    rig().disconnect();
    rig().setFeatureReport(208, writes[1]);
    ASSERT_TRUE(rig().connect());
    EXPECT_EQ(deviceID(), 0);
    EXPECT_TRUE(rig().getMidi().isVisible("Deckora Trelkin P4 - 1 Input"));
}

// Goes through the whole change from unit 0 to unit 3: the old port must disappear, not just the
// new one appear.
TEST_F(DeckoraTrelkinP4Test, ThePortFollowsTheIDTheUnitComesBackWith)
{
    build();
    rig().setFeatureReport(208, userData(0));
    ASSERT_TRUE(rig().connect());
    m_pP4->setDeviceID(3);
    rig().disconnect();
    // The last write holds the new ID. It is handed back to the virtual device as the block to be
    // read on reconnecting.
    rig().setFeatureReport(208, userDataWrites().back());
    ASSERT_TRUE(rig().connect());
    EXPECT_TRUE(rig().getMidi().isVisible("Deckora Trelkin P4 - 4 Input"));
    EXPECT_FALSE(rig().getMidi().isVisible("Deckora Trelkin P4 - 1 Input"));
    EXPECT_EQ(m_pHandler->getDeviceID(), 3u);
    // The second connection must not leave a second mapping client beside the first.
    EXPECT_EQ(clients().countOf("MIDI Mapping"), 1u);
}

// Each case changes one byte of a valid block of unit 3. A wrong version or byte 1 rejects the
// whole block, whereas a single value out of range is replaced and the rest is used.
TEST_F(DeckoraTrelkinP4Test, BlocksOfOtherVersionsAndOutOfRangeValuesAreNotTaken)
{
    struct Case
    {
        const char* szName;
        std::size_t nByte;
        std::uint8_t nValue;
        // Tells whether the block is kept as the stored copy; if not, the stored copy stays at 63
        // bytes of 0xFF.
        bool bTaken;
        std::uint8_t nID;
    };
    const Case cases[] = {
        {"ID 7 is unit 0", 2, 7, true, 0},   {"version 2", 0, 2, false, 0},
        {"byte 1 not 0", 1, 1, false, 0},    {"erased", 0, 0xFF, false, 0},
        {"12-bit centre", 8, 0xD0, true, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        // Every case needs an unconnected device, because the block is read while connecting.
        restart();
        Bytes block = userData(3);
        block[c.nByte] = c.nValue;
        // The first knob's maximum 4096 is no 12-bit value: the current one stays.
        block[10] = 0x00;
        block[11] = 0x10;
        build(false);
        rig().setFeatureReport(208, block);
        ASSERT_TRUE(rig().connect());
        EXPECT_EQ(deviceID(), c.nID);
        // The stored copy is the block as read, bad values included: ID 7 stays 7 in it although
        // the unit reports 0.
        EXPECT_EQ(m_pP4->getStoredUserData(), c.bTaken ? block : Bytes(63, 0xFF));
        rig().clearWrites();
        m_pP4->writeDeviceData();
        const auto writes = userDataWrites();
        // Even a block that was taken is written once, since its first maximum is 4096 while the
        // calibration in use has 4080.
        ASSERT_EQ(writes.size(), 1u) << "the calibration written back differs from the block";
        EXPECT_EQ(writes[0][0], 1);
        EXPECT_EQ(writes[0][1], 0);
        // 16 is the default minimum, used when the block was rejected.
        EXPECT_EQ(wordAt(writes[0], 6), c.bTaken ? 100 : 16);
        EXPECT_EQ(wordAt(writes[0], 10), 4080) << "the current maximum";
        // A block that was taken brings its centre of 2000; otherwise the default 2048 is written.
        EXPECT_EQ(wordAt(writes[0], 8), c.bTaken ? wordAt(block, 8) : 2048);
        // After the first write the stored copy matches the calibration, so the second call has
        // nothing to send.
        rig().clearWrites();
        m_pP4->writeDeviceData();
        EXPECT_TRUE(userDataWrites().empty()) << "an unchanged block is not written";
    }
}

// The stored copy may only follow a write that succeeded. If it changed on a failure, the later
// call would find no difference and the new ID would not reach the device.
TEST_F(DeckoraTrelkinP4Test, AFailedWriteKeepsTheStoredBlockAndIsTriedAgain)
{
    build(false);
    ASSERT_TRUE(rig().connect());
    rig().setFailures(VX::HWL2::TESTING::fFailWrite);
    m_pP4->setDeviceID(1);
    EXPECT_EQ(m_pP4->getStoredUserData(), Bytes(63, 0xFF));
    rig().setFailures(0);
    m_pP4->writeDeviceData();
    const auto writes = userDataWrites();
    // Only the retry is counted; the refused attempt does not appear among the writes.
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0][2], 1);
    EXPECT_EQ(m_pP4->getStoredUserData(), writes[0]);
}

// LEDs 27, 28 and 29 form one pad, and any of the three addresses it. The colours are not in index
// order: blue is 27, red 28 and green 29.
TEST_F(DeckoraTrelkinP4Test, PadsTakeAnyOfTheirThreeIndicesAndOtherLEDsAreRefused)
{
    build(false);
    for (std::uint32_t index : {27u, 28u, 29u})
    {
        SCOPED_TRACE(index);
        // Starts from dark, so the first call has a change to report; the result tells whether a
        // level changed.
        for (std::uint32_t led = 24; led < 32; ++led)
            m_pP4->setLEDLevelByte(led, 0);
        EXPECT_TRUE(m_pP4->setLEDRGB(index, 228, 0, 128));
        EXPECT_EQ(m_pP4->getLEDLevelByte(28), 228) << "red";
        EXPECT_EQ(m_pP4->getLEDLevelByte(29), 0) << "green";
        EXPECT_EQ(m_pP4->getLEDLevelByte(27), 128) << "blue";
        EXPECT_EQ(m_pP4->getLEDLevelByte(30), 0) << "the next pad stays";
        EXPECT_FALSE(m_pP4->setLEDRGB(index, 228, 0, 128)) << "no change";
    }
    // The last round left LED 28 at 228, the very value searched for below.
    for (std::uint32_t led = 24; led < 32; ++led)
        m_pP4->setLEDLevelByte(led, 0);
    // 23 and 72 lie just outside the range 24-71. 0xFFFFFFFF would wrap to a low LED if an offset
    // were added to it.
    for (std::uint32_t index : {5u, 23u, 72u, 0xFFFFFFFFu})
    {
        EXPECT_FALSE(m_pP4->setLEDRGB(index, 228, 228, 228)) << index;
        for (std::uint32_t led = 0; led < 80; ++led)
            ASSERT_NE(m_pP4->getLEDLevelByte(led), 228) << "index " << index << " lit LED " << led;
    }
}

// Digit 0 uses LEDs 8-15 and digit 1 starts at LED 0. Each bit of the content stands for one
// segment: 0x06 has bits 1 and 2 set and lights LEDs 9 and 10.
TEST_F(DeckoraTrelkinP4Test, DigitsLightTheirSegmentsAndTheOnOffRangeSendsFullOrDark)
{
    build(false);
    ASSERT_EQ(m_pP4->getLEDDisplayCount(), 2u);
    // All segments start lit, so the check also proves that clear bits turn their LEDs off.
    for (std::uint32_t led = 8; led < 16; ++led)
        m_pP4->setLEDLevelByte(led, 228);
    EXPECT_TRUE(m_pP4->setLEDDisplayContent(0, 0x06));
    for (std::uint32_t led = 8; led < 16; ++led)
        EXPECT_EQ(m_pP4->getLEDLevelByte(led), led == 9 || led == 10 ? 228 : 0) << led;
    // With two digits, index 2 is the first one refused.
    EXPECT_FALSE(m_pP4->setLEDDisplayContent(2, 0xFF));
    EXPECT_TRUE(m_pP4->setLEDDisplayContent(1, 0x01));
    EXPECT_EQ(m_pP4->getLEDLevelByte(0), 228);

    ASSERT_TRUE(rig().connect());
    // Without a mapping client the sleep client holds the device dark: light them again.
    EXPECT_TRUE(m_pP4->setLEDDisplayContent(0, 0x06));
    EXPECT_TRUE(m_pP4->setLEDDisplayContent(1, 0x01));
    // Set after the digit content, which would have darkened LED 5 again. The same level 200 is
    // then sent as 0 for LED 5 in the on/off range and as 91 for LED 30.
    m_pP4->setLEDLevelByte(5, 200);
    m_pP4->setLEDLevelByte(30, 200);
    rig().clearWrites();
    EXPECT_TRUE(m_pP4->updateLEDs(false));
    const auto reports = rig().getOutputReports(0x80);
    ASSERT_EQ(reports.size(), 1u);
    // One byte for each LED, at the index of the LED.
    ASSERT_EQ(reports[0].size(), 80u);
    EXPECT_EQ(reports[0][5], 0);
    EXPECT_EQ(reports[0][30], 91);
    EXPECT_EQ(reports[0][0], 127);
    EXPECT_EQ(reports[0][9], 127);
    // A forced update sends the report again although nothing changed.
    EXPECT_TRUE(m_pP4->updateLEDs(true));
    EXPECT_EQ(rig().getOutputReports(0x80).size(), 2u);
}

// A value is looked up under the unit's own key first and then under the older "1120" name. Saving
// writes the own keys only, so the older ones keep their values.
TEST_F(DeckoraTrelkinP4Test, OlderKeysAreReadButOnlyTheUnitsOwnKeysWritten)
{
    ASSERT_TRUE(Registry::set("1120-0 LEDLevel On", 60u, Registry::eSetUser));
    ASSERT_TRUE(Registry::set("1120-0 StartInMidiMode", 0u, Registry::eSetUser));
    ASSERT_TRUE(Registry::set("1120 LockForApp", 1u, Registry::eSetUser));
    ASSERT_TRUE(Registry::set("Deckora Trelkin P4-0 LEDLevel Off", 20u, Registry::eSetUser));
    ASSERT_TRUE(Registry::set("1120-0 LEDLevel Off", 70u, Registry::eSetUser));
    build(false);
    EXPECT_EQ(m_pP4->getLEDOnLevel(), 60u);
    EXPECT_EQ(m_pP4->getLEDOffLevel(), 20u) << "the own key comes first";
    EXPECT_EQ(m_pP4->getStartupMode(), kApp);
    // Reading 60 from the older key does not copy it; the own key appears with the first save.
    EXPECT_EQ(keyValue("Deckora Trelkin P4-0 LEDLevel On"), 0xDEADu);
    m_pP4->setStartupMode(ControllerBase::eModeMidi); // saves
    // Saving stores all these preferences, so the level found under the older key now has an own
    // key as well.
    EXPECT_EQ(keyValue("Deckora Trelkin P4-0 LEDLevel On"), 60u);
    EXPECT_EQ(keyValue("Deckora Trelkin P4-0 StartInMidiMode"), 1u);
    EXPECT_EQ(keyValue("1120-0 LEDLevel On"), 60u);
    EXPECT_EQ(keyValue("1120-0 StartInMidiMode"), 0u) << "the older key is left alone";
}

// With no application connected, leaving MIDI mode gives the device to the sleep client, and the
// same combination brings the mapping client back.
TEST_F(DeckoraTrelkinP4Test, ShiftAndBrowseGoToSleepAndBackWithoutAnApplication)
{
    ASSERT_TRUE(Registry::set("Deckora Trelkin P4-0 StartInMidiMode", 1u, Registry::eSetUser));
    build();
    ASSERT_TRUE(rig().connect());
    ASSERT_EQ(m_pP4->getDeviceMode(), kMidi);
    ASSERT_EQ(clients().focusName(*m_pP4), "MIDI Mapping");
    // Lit beforehand, so that the later 0 is an effect of going to sleep.
    m_pP4->setLEDLevelByte(30, 228);
    ASSERT_TRUE(pushSwitchByte2(kShiftBit));
    ASSERT_TRUE(pushSwitchByte2(kShiftBit | kBrowseBit));
    EXPECT_EQ(m_pP4->getDeviceMode(), kApp);
    EXPECT_EQ(clients().focusName(*m_pP4), "Sleep Mode");
    EXPECT_EQ(m_pP4->getLEDLevelByte(30), 0) << "asleep: the LEDs are dark";
    // Both switches must be released first, since the toggle needs a new press to complete it.
    ASSERT_TRUE(pushSwitchByte2(0));
    ASSERT_TRUE(pushSwitchByte2(kShiftBit));
    ASSERT_TRUE(pushSwitchByte2(kShiftBit | kBrowseBit));
    EXPECT_EQ(m_pP4->getDeviceMode(), kMidi);
    EXPECT_EQ(clients().focusName(*m_pP4), "MIDI Mapping");
}

// Runs the same presses with the lock on and off. The lock decides both whether the mode changes
// and whether the application sees the completing press.
TEST_F(DeckoraTrelkinP4Test, TheLockKeepsAnApplicationsDeviceAndBothPresses)
{
    build();
    ASSERT_TRUE(rig().connect());
    const std::uint64_t app = clients().addClient(m_pP4, VX::HWL2::eClientRolePrimary, "App");
    acquire(app);
    ASSERT_EQ(m_pP4->getDeviceMode(), kApp);
    ask(m_nSetter, VX::HWL2::eMsgSetMidiLockForApp, {0, kTrue});
    // The lock key has no unit number, unlike the LED and start-up keys, so it does not depend on
    // the device ID.
    EXPECT_EQ(keyValue("Deckora Trelkin P4 LockForApp"), 1u);
    EXPECT_EQ(keyValue("1120 LockForApp"), 0xDEADu) << "the older key is never written";
    clients().clearMessages();
    ASSERT_TRUE(pushSwitchByte2(kShiftBit));
    ASSERT_TRUE(pushSwitchByte2(kShiftBit | kBrowseBit));
    EXPECT_EQ(m_pP4->getDeviceMode(), kApp);
    EXPECT_EQ(clients().focusName(*m_pP4), "App");
    const auto records = clients().getMessagesOf(app, VX::HWL2::MsgSwitchesChanged::s_nCode);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(switchesOf(records[0]), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{23, 1}}));
    // Shift is still held but unchanged, so the second message lists switch 19 alone.
    EXPECT_EQ(switchesOf(records[1]), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{19, 1}}));

    // Unlocked, the combination hands the device to MIDI mode and the completing press is removed.
    ask(m_nSetter, VX::HWL2::eMsgSetMidiLockForApp, {0, 0});
    // The release is sent before the messages are cleared, so it does not count below.
    ASSERT_TRUE(pushSwitchByte2(0));
    clients().clearMessages();
    ASSERT_TRUE(pushSwitchByte2(kShiftBit));
    ASSERT_TRUE(pushSwitchByte2(kShiftBit | kBrowseBit));
    EXPECT_EQ(m_pP4->getDeviceMode(), kMidi);
    // One message is left, for shift; the press of browse that completed the pair is not
    // delivered.
    EXPECT_EQ(clients().getMessagesOf(app, VX::HWL2::MsgSwitchesChanged::s_nCode).size(), 1u);
}

// Only report number 1 carries switches. The other report has every data bit set, so decoding it
// by mistake would produce messages.
TEST_F(DeckoraTrelkinP4Test, InputReportOneDecodesSwitches)
{
    ASSERT_TRUE(Registry::set("Deckora Trelkin P4-0 StartInMidiMode", 1u, Registry::eSetUser));
    build();
    ASSERT_TRUE(rig().connect());
    clients().clearMessages();
    const std::uint64_t mapping = clients().keyOf("MIDI Mapping");
    Bytes other(22, 0xFF);
    other[0] = 2;
    ASSERT_TRUE(rig().pushInput(other));
    EXPECT_TRUE(clients().getMessagesOf(mapping, VX::HWL2::MsgSwitchesChanged::s_nCode).empty());
    Bytes report(22, 0);
    report[0] = 1;
    // Bit 7 of data byte 0 is switch 0 * 8 + 7 = 7.
    report[1] = 0x80; // PadA1
    ASSERT_TRUE(rig().pushInput(report));
    const auto records = clients().getMessagesOf(mapping, VX::HWL2::MsgSwitchesChanged::s_nCode);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(switchesOf(records[0]), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{7, 1}}));
}

} // namespace

} // namespace DeckoraTrelkinP4Tests
