// The Deckora Trelkin M3 server on a virtual device: LED brightness and output, level meters, input,
// the user data block, the mode-toggle combination, the lock for application and reconnection.
#include "vx/hubvane/DeckoraTrelkinM3.h"
#include "ModelServerFixture.h"
#include "vx/hubvane/ControllerHandle.h"
#include "vx/hubvane/LEDBrightness.h"
#include "vx/hwl2/testing/TestMapHandler.h"

namespace DeckoraTrelkinM3Tests
{

namespace
{

using namespace ModelServerFixtureHelpers;
using VX::HWL2::MapHandler;
using VX::HWL2::SERVER::ControllerBase;
using VX::HWL2::SERVER::DeckoraTrelkinM3;
using VX::HWL2::SERVER::LEDBrightness;

constexpr std::uint32_t kTrue = VX::HWL2::s_nResultTrue;
constexpr std::uint32_t kApp = ControllerBase::eModeApplication;
constexpr std::uint32_t kMidi = ControllerBase::eModeMidi;

// One row of the table: the on and off levels in percent, the level byte given to the LED and the
// byte expected at a maximum of 127.
struct BrightnessCase
{
    std::uint32_t nOn;
    std::uint32_t nOff;
    std::uint8_t nLevel;
    std::uint8_t nExpected;
};

// Level bytes up to 127 are absolute; 128 to 228 stand for 0 to 100 percent of the way from the
// off to the on brightness, and 240 counts as 228.
TEST(LEDBrightnessTest, PercentLevelsRunBetweenTheOnAndOffLevelsAndAbsoluteOnesIgnoreThem)
{
    // The rows fit this scale: the on brightness runs from 10 to 100 percent of the maximum, the
    // off brightness from 0 to 40 percent of the on brightness. With 50 and 50 that is 69.85 and
    // 13.97; level 178 lies halfway, at 41.9, so 42. An on level of 0 still gives 12.7, so 13.
    const BrightnessCase cases[] = {
        {100, 0, 228, 127},   {100, 0, 240, 127}, {100, 0, 128, 0},   {100, 0, 100, 100},
        {100, 0, 200, 91},    {100, 0, 178, 64},  {0, 0, 228, 13},    {100, 100, 128, 51},
        {100, 100, 228, 127}, {50, 50, 178, 42},  {100, 0, 127, 127}, {100, 0, 126, 126},
    };
    for (const BrightnessCase& c : cases)
    {
        EXPECT_EQ(int(LEDBrightness(c.nOn, c.nOff, 127).output(c.nLevel)), int(c.nExpected))
            << "on " << c.nOn << " off " << c.nOff << " level " << int(c.nLevel);
    }
    // An absolute level above the maximum is the maximum; LEDs showing only on or off light at 228 alone.
    EXPECT_EQ(int(LEDBrightness(100, 0, 31).output(100)), 31);
    EXPECT_EQ(int(LEDBrightness(100, 0, 127).onOffOutput(228)), 127);
    EXPECT_EQ(int(LEDBrightness(100, 0, 127).onOffOutput(100)), 0);
    EXPECT_EQ(int(LEDBrightness(100, 0, 127).onOffOutput(200)), 0);
}

/// A user data block of the M3 with a header, every knob calibrated to (minimum, centre, maximum) and every
/// fader to (minimum, maximum).
Bytes userData(std::uint32_t header, std::uint16_t minimum, std::uint16_t center, std::uint16_t maximum)
{
    // Bytes not written below, 4 to 17, keep the 0xFF of erased memory.
    Bytes block(96, 0xFF);
    for (int i = 0; i < 4; ++i)
        block[std::size_t(i)] = std::uint8_t(header >> (8 * i));
    // Words are stored low byte first, like the header.
    auto word = [&](std::size_t offset, std::uint16_t value)
    {
        block[offset] = std::uint8_t(value);
        block[offset + 1] = std::uint8_t(value >> 8);
    };
    // Eleven knobs of six bytes fill 18 to 83, and three faders of four bytes fill 84 to 95, so
    // the block ends exactly at its 96 bytes.
    for (std::size_t k = 0; k < 11; ++k)
    {
        word(18 + 6 * k, minimum);
        word(20 + 6 * k, center);
        word(22 + 6 * k, maximum);
    }
    for (std::size_t j = 0; j < 3; ++j)
    {
        word(84 + 4 * j, minimum);
        word(86 + 4 * j, maximum);
    }
    return block;
}

// The inverse of the word helper in userData. It checks no bounds: offset + 1 must lie inside the
// block, which for one 32-byte report means an offset of at most 30.
std::uint16_t wordAt(const Bytes& block, std::size_t offset)
{
    return std::uint16_t(block[offset] | (block[offset + 1] << 8));
}

class DeckoraTrelkinM3Test : public ModelServerFixture
{
protected:
    // The controller goes before its rig: its MIDI port lives on the rig's MIDI system.
    void TearDown() override
    {
        m_pM3.reset();
        ModelServerFixture::TearDown();
    }
    /// A fresh rig for the next case of a table.
    void restart()
    {
        // The old rig is destroyed before the new one is made. Assigning make_unique directly
        // would construct the second rig while the first still exists.
        m_pM3.reset();
        m_pRig.reset();
        m_pRig = std::make_unique<VX::HBV1::TESTING::HIDModelRig>();
    }
    /// The M3 with a test map handler as its mapping client, not connected yet.
    void build(bool withMapping = true)
    {
        // The device has to be on the rig before the controller is attached. Without a mapping the
        // maker stays empty, and then no client holds the focus in MIDI mode.
        rig().plug(DeckoraTrelkinM3::s_nProductId, "M3-1");
        DeckoraTrelkinM3::tMapHandlerMaker maker;
        if (withMapping)
            maker = [](ControllerBase* controller) -> MapHandler::tHandle<MapHandler>
            { return VX::HWL2::MapHandler::make<VX::HWL2::TESTING::TestMapHandler>(controller); };
        m_pM3 = VX::HWL2::SERVER::makeController<DeckoraTrelkinM3>(maker);
        rig().attach(m_pM3);
        // A client of no mode: it never takes the focus.
        m_nSetter = clients().addClient(m_pM3, VX::HWL2::makeFourCC("Tset"), "Settings");
        // The lock is class-wide: every test starts unlocked.
        ask(m_nSetter, VX::HWL2::eMsgSetMidiLockForApp, {0, 0});
    }
    // Cuts the 96 bytes into feature reports 208, 209 and 210 of 32 bytes each; a shorter block
    // would be read past its end. Call it before connecting, because the controller reads the
    // block at that moment.
    void setUserData(const Bytes& block)
    {
        for (std::uint8_t r = 0; r < 3; ++r)
            rig().setFeatureReport(std::uint8_t(208 + r),
                                   Bytes(block.begin() + 32 * r, block.begin() + 32 * (r + 1)));
    }
    /// Data byte 28 of input report 1 (the switches); the potentiometers stay at 2048.
    bool pushSwitches(std::uint8_t bits)
    {
        // Byte 0 is the report number, so data byte 28 sits at index 29. The 14 potentiometers
        // fill bytes 1 to 28 low byte first; 0x08 in each high byte makes 0x0800, which is 2048.
        // The report holds the state of all switches, so a switch left out of the bits counts as
        // released.
        Bytes report(30, 0);
        report[0] = 1;
        for (int p = 0; p < 14; ++p)
            report[std::size_t(2 + 2 * p)] = 0x08;
        report[29] = bits;
        return rig().pushInput(report);
    }
    // Looks the client up by its name, as the controller registers it itself and the test never
    // receives its key.
    std::uint64_t mapping() const { return m_pRig->getClients().keyOf("MIDI Mapping"); }

    std::shared_ptr<DeckoraTrelkinM3> m_pM3;
    std::uint64_t m_nSetter = 0;
};

// Setting a level only stores it; updateLEDs sends one report 0x80 with all 21 LEDs. LEDs 0 to 13
// belong to the level meters and show just on or off, so level 100 leaves LED 0 dark while it
// gives LED 15 the value 100.
TEST_F(DeckoraTrelkinM3Test, LEDsGoOutInOneReportWithTheLevelMetersOnOrOff)
{
    build();
    ASSERT_TRUE(rig().connect());
    rig().clearWrites();
    EXPECT_TRUE(m_pM3->setLEDLevelByte(0, 100));
    EXPECT_TRUE(m_pM3->setLEDLevelByte(1, 228));
    EXPECT_TRUE(m_pM3->setLEDLevelByte(14, 228));
    EXPECT_TRUE(m_pM3->setLEDLevelByte(15, 100));
    EXPECT_TRUE(m_pM3->setLEDLevelByte(16, 200));
    EXPECT_FALSE(m_pM3->setLEDLevelByte(16, 200)) << "the same level twice is no change";
    EXPECT_FALSE(m_pM3->setLEDLevelByte(21, 1)) << "beyond the LED count";
    EXPECT_TRUE(m_pM3->setLEDLevelByte(17, 120));
    EXPECT_TRUE(m_pM3->updateLEDs(false));
    auto reports = rig().getOutputReports(0x80);
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_EQ(reports[0].size(), 21u);
    EXPECT_EQ(reports[0][0], 0) << "level meter LEDs light at 228 only";
    EXPECT_EQ(reports[0][1], 127);
    EXPECT_EQ(reports[0][14], 127);
    EXPECT_EQ(reports[0][15], 100);
    EXPECT_EQ(reports[0][16], 91);
    EXPECT_EQ(reports[0][17], 120);

    // Success does not mean that something was sent: with no change the call returns true and the
    // number of reports stays at one.
    EXPECT_TRUE(m_pM3->updateLEDs(false));
    EXPECT_EQ(rig().getOutputReports(0x80).size(), 1u) << "nothing changed, nothing sent";
    EXPECT_TRUE(m_pM3->updateLEDs(true));
    EXPECT_EQ(rig().getOutputReports(0x80).size(), 2u) << "a forced update sends";

    // The on level through its property: stored, and every LED sent again at once.
    Request led1(VX::HWL2::eMsgSetUIntProperty, {VX::HWL2::makeFourCC("LED1"), 0});
    EXPECT_TRUE(clients().request(m_nSetter, led1));
    reports = rig().getOutputReports(0x80);
    // No updateLEDs call came before this third report, so the property change sent it. LED 14
    // still has level 228, but at an on level of 0 that is 10 percent of 127, rounded to 13.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[2][14], 13);
}

// Each channel owns seven LEDs in a row, 0 to 6 and 7 to 13, the last of them being the clip LED.
// The test never connects, since it looks at the stored levels and not at reports.
TEST_F(DeckoraTrelkinM3Test, LevelMetersLightTheirSegmentsAndTheClipLED)
{
    build();
    auto lit = [&](std::uint32_t first)
    {
        std::vector<int> levels;
        for (std::uint32_t i = first; i < first + 7; ++i)
            levels.push_back(m_pM3->getLEDLevelByte(i) == 228 ? 1 : 0);
        return levels;
    };
    // The cast matters: with several base classes the interface can lie at another address than
    // the object, and the comparison needs the address of that base.
    ASSERT_EQ(m_pM3->getLevelMeterInterface(), static_cast<VX::HWL2::Interfaces::LevelMeter*>(m_pM3.get()));
    EXPECT_EQ(m_pM3->getLevelMeterCount(), 2u);
    EXPECT_TRUE(m_pM3->setLevelMeter(0, 0.5f, false));
    EXPECT_EQ(lit(0), (std::vector<int>{1, 1, 1, 0, 0, 0, 0}));
    // A value above 1 lights the clip LED without the clip flag. Channel 1 below shows the
    // reverse: 0.3 lights two segments, and the flag adds the clip LED on its own.
    EXPECT_TRUE(m_pM3->setLevelMeter(0, 1.2f, false));
    EXPECT_EQ(lit(0), (std::vector<int>{1, 1, 1, 1, 1, 1, 1}));
    EXPECT_TRUE(m_pM3->setLevelMeter(1, 0.3f, true));
    EXPECT_EQ(lit(7), (std::vector<int>{1, 1, 0, 0, 0, 0, 1}));
    EXPECT_TRUE(m_pM3->setLevelMeter(0, 0.0f, false));
    EXPECT_EQ(lit(0), (std::vector<int>{0, 0, 0, 0, 0, 0, 0}));
    // Channels count from 0, so 2 is the first one that does not exist.
    EXPECT_FALSE(m_pM3->setLevelMeter(2, 0.5f, false));
}

TEST_F(DeckoraTrelkinM3Test, InputReportOneRaisesSwitchEventsOtherReportsNothing)
{
    build();
    ASSERT_TRUE(rig().connect());
    ASSERT_EQ(clients().focusName(*m_pM3), "MIDI Mapping");
    EXPECT_EQ(m_pM3->getDeviceMode(), kMidi);
    // Drops what the clients received while connecting, so the counts below cover the pushed
    // reports alone.
    clients().clearMessages();
    // Carries the same switch bits as the next report and differs in its number, 2. Silence here
    // therefore comes from the report number and not from an unchanged switch state.
    Bytes other(30, 0);
    other[0] = 2;
    other[29] = 0x11;
    ASSERT_TRUE(rig().pushInput(other));
    EXPECT_TRUE(clients().getMessagesOf(mapping(), VX::HWL2::MsgSwitchesChanged::s_nCode).empty());
    ASSERT_TRUE(pushSwitches(0x11));
    const auto records = clients().getMessagesOf(mapping(), VX::HWL2::MsgSwitchesChanged::s_nCode);
    ASSERT_EQ(records.size(), 1u);
    // 0x11 sets bits 0 and 4. Both switches changed in one report, so they arrive together in one
    // message.
    EXPECT_EQ(switchesOf(records[0]), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 1}, {4, 1}}));
    EXPECT_TRUE(clients().getMessages(m_nSetter).empty()) << "only the focus client gets events";
}

// A write is compared with the stored copy in pieces of 32 bytes, and just the reports that differ
// are sent. Here the header version and the centre of the first knob change, and both lie in the
// first 32 bytes.
TEST_F(DeckoraTrelkinM3Test, UserDataIsAppliedFromAValidBlockAndWrittenBackOnlyWhereItChanged)
{
    build();
    // Header version 0 is the M3's; a centre of 0x1000 is no 12-bit value and keeps the current one.
    Bytes block = userData(0x12100000, 100, 2000, 4000);
    // Bytes 20 and 21 are the centre of the first knob. Low byte first they read 0x1000, which is
    // 4096, one above the largest 12-bit value.
    block[20] = 0x00;
    block[21] = 0x10;
    setUserData(block);
    ASSERT_TRUE(rig().connect());
    // The stored copy is the block as read, with its unusable centre. That difference from the
    // value in use makes the next write send report 208.
    EXPECT_EQ(m_pM3->getStoredUserData(), block);
    rig().clearWrites();
    m_pM3->writeDeviceData();
    EXPECT_EQ(rig().getFeatureReportIds(), (std::vector<std::uint8_t>{208}))
        << "only the first report changed";
    const auto written = featureWrites(208);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(wordAt(written[0], 0) | (std::uint32_t(wordAt(written[0], 2)) << 16), 0x12100001u);
    EXPECT_EQ(wordAt(written[0], 18), 100);
    EXPECT_EQ(wordAt(written[0], 20), 2048) << "the current centre";
    EXPECT_EQ(wordAt(written[0], 22), 4000);
    rig().clearWrites();
    m_pM3->writeDeviceData();
    EXPECT_TRUE(rig().getFeatureReportIds().empty()) << "an unchanged block sends nothing";
}

// Each block holds calibration values unlike the defaults, so applying a refused block by mistake
// would show as 100 and 4000 in place of 16 and 4080.
TEST_F(DeckoraTrelkinM3Test, ErasedForeignAndShortBlocksChangeNoCalibration)
{
    struct Case
    {
        const char* szName;
        Bytes aBlock;
        bool bShort;
    };
    Bytes erased = userData(0x12100003, 100, 2000, 4000);
    // Erasing just the low half of the header, its version, is enough for the block to count as
    // erased; the upper half still names the M3.
    erased[0] = erased[1] = 0xFF;
    const Case cases[] = {
        {"erased", erased, false},
        {"foreign", userData(0x12200001, 100, 2000, 4000), false},
        {"short", userData(0x12100001, 100, 2000, 4000), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        restart();
        build();
        setUserData(c.aBlock);
        // Replaces the last report by one of 31 bytes. The first two reports are complete, yet the
        // block is refused as a whole.
        if (c.bShort)
            rig().setFeatureReport(210, Bytes(31, 0));
        ASSERT_TRUE(rig().connect());
        EXPECT_EQ(m_pM3->getStoredUserData(), Bytes(96, 0xFF));
        rig().clearWrites();
        m_pM3->writeDeviceData();
        // A refused block leaves a stored copy of 0xFF throughout. All three parts then differ
        // from what is to be written, so all three reports go out.
        EXPECT_EQ(rig().getFeatureReportIds(), (std::vector<std::uint8_t>{208, 209, 210}));
        const auto written = featureWrites(208);
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(wordAt(written[0], 18), 16) << "the default calibration stays";
        EXPECT_EQ(wordAt(written[0], 22), 4080);
    }
}

// The stored copy follows the device and not the attempt. If the failed write had updated it, the
// second call would find no difference and send nothing.
TEST_F(DeckoraTrelkinM3Test, AFailedWriteIsSentAgainByTheNextWrite)
{
    build();
    ASSERT_TRUE(rig().connect());
    rig().clearWrites();
    rig().setFailures(VX::HWL2::TESTING::fFailWrite);
    m_pM3->writeDeviceData();
    EXPECT_TRUE(rig().getFeatureReportIds().empty());
    EXPECT_EQ(m_pM3->getStoredUserData(), Bytes(96, 0xFF)) << "the stored copy stays";
    rig().setFailures(0);
    m_pM3->writeDeviceData();
    EXPECT_EQ(rig().getFeatureReportIds(), (std::vector<std::uint8_t>{208, 209, 210}));
    EXPECT_EQ(VX::HWL2::SERVER::HIDUserDataBlock::readHeader(m_pM3->getStoredUserData()), 0x12100001u);
}

// The upper 16 bits must be 0x1210, otherwise the whole header becomes 0x12100001. With them,
// version 0 is raised to 1 and a higher version such as 0xFF is kept, so a newer block is not
// marked as an older one.
TEST_F(DeckoraTrelkinM3Test, PrepareForWriteKeepsOnlyTheM3sHeadersFromVersionTwo)
{
    EXPECT_EQ(DeckoraTrelkinM3::prepareForWrite(0x12100000), 0x12100001u);
    EXPECT_EQ(DeckoraTrelkinM3::prepareForWrite(0x12100001), 0x12100001u);
    EXPECT_EQ(DeckoraTrelkinM3::prepareForWrite(0x12100002), 0x12100002u);
    EXPECT_EQ(DeckoraTrelkinM3::prepareForWrite(0x121000FF), 0x121000FFu);
    EXPECT_EQ(DeckoraTrelkinM3::prepareForWrite(0x12110005), 0x12100001u);
    EXPECT_EQ(DeckoraTrelkinM3::prepareForWrite(0xFFFFFFFF), 0x12100001u);
}

// The combination asks for application mode, finds no application and falls back, so the mode
// alone cannot show that it was recognized. The message count does: three presses are pushed and
// one arrives.
TEST_F(DeckoraTrelkinM3Test, CombinationWithoutAnApplicationEndsInMidiModeAndHidesItsParts)
{
    for (bool withMapping : {true, false})
    {
        SCOPED_TRACE(withMapping ? "mapping client" : "no mapping client");
        restart();
        build(withMapping);
        ASSERT_TRUE(rig().connect());
        ASSERT_EQ(m_pM3->getDeviceMode(), kMidi);
        clients().clearMessages();
        ASSERT_TRUE(pushSwitches(0x10)); // ButtonCue1
        ASSERT_TRUE(pushSwitches(0x12)); // switch 1: hidden in MIDI mode
        ASSERT_TRUE(pushSwitches(0x13)); // ButtonCue2 completes the combination
        EXPECT_EQ(m_pM3->getDeviceMode(), kMidi);
        if (withMapping)
        {
            EXPECT_EQ(clients().focusName(*m_pM3), "MIDI Mapping");
            const auto records = clients().getMessagesOf(mapping(), VX::HWL2::MsgSwitchesChanged::s_nCode);
            ASSERT_EQ(records.size(), 1u) << "the hidden and the completing press are removed";
            EXPECT_EQ(switchesOf(records[0]), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{4, 1}}));
        }
        else
        {
            EXPECT_EQ(m_pM3->getFocusClientKey(), 0u);
        }
    }
}

// The application is added after connecting and does not take the focus by itself. The combination
// has to move it, which separates this case from the fallback to MIDI mode.
TEST_F(DeckoraTrelkinM3Test, CombinationGivesAConnectedApplicationTheDevice)
{
    build();
    ASSERT_TRUE(rig().connect());
    const std::uint64_t app = clients().addClient(m_pM3, VX::HWL2::eClientRolePrimary, "App");
    ASSERT_EQ(clients().focusName(*m_pM3), "MIDI Mapping");
    ASSERT_TRUE(pushSwitches(0x10));
    ASSERT_TRUE(pushSwitches(0x12));
    ASSERT_TRUE(pushSwitches(0x13));
    EXPECT_EQ(m_pM3->getDeviceMode(), kApp);
    EXPECT_EQ(clients().focusName(*m_pM3), "App");
    EXPECT_TRUE(clients().getMessagesOf(app, VX::HWL2::MsgSwitchesChanged::s_nCode).empty())
        << "the completing press is removed";
    // Releasing reaches the application now.
    ASSERT_TRUE(pushSwitches(0x00));
    const auto records = clients().getMessagesOf(app, VX::HWL2::MsgSwitchesChanged::s_nCode);
    ASSERT_EQ(records.size(), 1u);
    // The three switches come up in one report, so they share a message. The application hears of
    // these releases although it never received the presses, which came before it had the focus or
    // were removed.
    EXPECT_EQ(switchesOf(records[0]).size(), 3u);
}

// With the lock on, the same three presses that would toggle the mode are ordinary input. None is
// removed, as there is no toggle to complete and switch 1 is not hidden in application mode.
TEST_F(DeckoraTrelkinM3Test, TheLockKeepsAnApplicationsDeviceAndItsPress)
{
    build();
    ASSERT_TRUE(rig().connect());
    const std::uint64_t app = clients().addClient(m_pM3, VX::HWL2::eClientRolePrimary, "App");
    acquire(app);
    ASSERT_EQ(m_pM3->getDeviceMode(), kApp);
    ASSERT_EQ(clients().focusName(*m_pM3), "App");

    ask(m_nSetter, VX::HWL2::eMsgSetMidiLockForApp, {0, kTrue});
    unsigned stored = 0;
    ASSERT_TRUE(
        VX::GP::Registry::get("Deckora Trelkin M3 LockForApp", 0u, stored, VX::GP::Registry::eGetUser));
    EXPECT_EQ(stored, 1u);
    // A second "true" does not write the key again: a value put there meanwhile stays.
    ASSERT_TRUE(VX::GP::Registry::set("Deckora Trelkin M3 LockForApp", 7u, VX::GP::Registry::eSetUser));
    ask(m_nSetter, VX::HWL2::eMsgSetMidiLockForApp, {0, kTrue});
    ASSERT_TRUE(
        VX::GP::Registry::get("Deckora Trelkin M3 LockForApp", 0u, stored, VX::GP::Registry::eGetUser));
    EXPECT_EQ(stored, 7u);
    // The second word starts with a pattern that is no valid answer, so the result must have been
    // written by the handler.
    EXPECT_EQ(ask(m_nSetter, VX::HWL2::eMsgGetMidiLockForApp, {0, 0xDEADBEEF}), kTrue);
    Request other(VX::HWL2::makeMessageCode("DgX"), {0, 0});
    EXPECT_FALSE(clients().request(m_nSetter, other)) << "other device codes are not handled";

    clients().clearMessages();
    ASSERT_TRUE(pushSwitches(0x10));
    ASSERT_TRUE(pushSwitches(0x12));
    ASSERT_TRUE(pushSwitches(0x13));
    EXPECT_EQ(m_pM3->getDeviceMode(), kApp);
    EXPECT_EQ(clients().focusName(*m_pM3), "App");
    const auto records = clients().getMessagesOf(app, VX::HWL2::MsgSwitchesChanged::s_nCode);
    ASSERT_EQ(records.size(), 3u) << "every press reaches the application";
    EXPECT_EQ(switchesOf(records[2]), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 1}}));
}

// The controller object outlives the connection. What belongs to the device, such as user data and
// held switches, has to be renewed, while the built-in clients must not be added a second time.
TEST_F(DeckoraTrelkinM3Test, ASecondConnectionReadsAgainRegistersNothingAndForgetsHeldSwitches)
{
    build();
    ASSERT_TRUE(rig().connect());
    // This application gives the last check its force: without one, a completed combination would
    // end in MIDI mode as well, and a wrongly remembered switch would go unnoticed.
    const std::uint64_t app = clients().addClient(m_pM3, VX::HWL2::eClientRolePrimary, "App");
    ASSERT_TRUE(pushSwitches(0x12)); // switch 1 and ButtonCue1 held while the device goes
    rig().disconnect();
    EXPECT_FALSE(rig().getBus().isOpen(rig().getHandle()));

    setUserData(userData(0x12100002, 200, 2000, 3900));
    ASSERT_TRUE(VX::GP::Registry::set("Deckora Trelkin M3 LEDLevel On", 40u, VX::GP::Registry::eSetUser));
    ASSERT_TRUE(rig().connect());
    EXPECT_EQ(m_pM3->getStoredUserData(), userData(0x12100002, 200, 2000, 3900)) << "readDeviceData ran";
    EXPECT_EQ(m_pM3->getLEDOnLevel(), 40u) << "onLoadUserPreferences ran";
    EXPECT_TRUE(rig().getBus().isSubscribed(rig().getHandle())) << "postConnect ran";
    EXPECT_EQ(clients().countOf("MIDI Mapping"), 1u) << "the built-in clients are registered once";

    // Switch 1 and ButtonCue1 came back released; ButtonCue2 alone completes nothing.
    ASSERT_TRUE(pushSwitches(0x01));
    EXPECT_EQ(m_pM3->getDeviceMode(), kMidi);
    EXPECT_NE(m_pM3->getFocusClientKey(), app);
}

TEST_F(DeckoraTrelkinM3Test, PreferencesAreReadOnConnectionAndSavedWithTheStartUpMode)
{
    // The keys must be in place before connecting, which is when the controller reads them. The on
    // level is left out on purpose to show its default.
    ASSERT_TRUE(VX::GP::Registry::set("Deckora Trelkin M3 LEDLevel Off", 30u, VX::GP::Registry::eSetUser));
    ASSERT_TRUE(VX::GP::Registry::set("Deckora Trelkin M3 StartInMidiMode", 1u, VX::GP::Registry::eSetUser));
    build();
    ASSERT_TRUE(rig().connect());
    EXPECT_EQ(m_pM3->getLEDOnLevel(), 100u) << "a missing key gives 100";
    EXPECT_EQ(m_pM3->getLEDOffLevel(), 30u);
    EXPECT_EQ(m_pM3->getStartupMode(), kMidi);
    m_pM3->setStartupMode(ControllerBase::eModeApplication);
    // 9 is neither 0 nor 1 and also serves as the default of the query, so a key that was not
    // saved cannot look like a saved one.
    unsigned stored = 9;
    ASSERT_TRUE(
        VX::GP::Registry::get("Deckora Trelkin M3 StartInMidiMode", 9u, stored, VX::GP::Registry::eGetUser));
    EXPECT_EQ(stored, 0u);
}

} // namespace

} // namespace DeckoraTrelkinM3Tests
