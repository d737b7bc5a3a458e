// The Deckora Trelkin V3 server on a virtual device: the LED rule and meters, the application flag and the
// mode-change rule, the touch thresholds, the flash user data (LED levels, calibration, device ID and port),
// the mode toggles and the sleep client.
#include "vx/hubvane/DeckoraTrelkinV3.h"
#include "DisplayDeckFixture.h"
#include "vx/hubvane/HIDUserDataBlock.h"
#include "vx/hwl2/DisplayGenericHID.h"
#include "vx/uia/Picture.h"

namespace DeckoraTrelkinV3Tests
{

namespace
{

using namespace DisplayDeckFixtureHelpers;
using VX::HWL2::MapHandler;
using VX::HWL2::SERVER::ControllerBase;
using VX::HWL2::SERVER::DeckoraTrelkinV3;
using VX::HWL2::SERVER::HIDUserDataBlock;
using tSwitches = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

constexpr std::uint32_t kTrue = VX::HWL2::s_nResultTrue;

/// A valid V3 block (version 2) of unit `id` with these LED bytes; fader 0's record (100, 0x1FFF).
Bytes userData(std::uint8_t id, std::uint8_t onByte, std::uint8_t offByte)
{
    // Unlike the R6 block, this one has the unit ID in byte 4, which moves the LED bytes to 5 and
    // 6. Bytes not set stay 0xFF, as if erased.
    Bytes block(64, 0xFF);
    HIDUserDataBlock::writeHeader(block, 0x14000002u);
    block[4] = id;
    block[5] = onByte;
    block[6] = offByte;
    putWord(block, 16, 100);
    // 0x1FFF is 8191, beyond the 4095 of a 12-bit value. The server has to keep its own maximum
    // for this fader, while the 100 is taken over.
    putWord(block, 18, 0x1FFF);
    return block;
}

/// The feature reports of a flash holding `block`.
std::vector<std::pair<std::uint8_t, Bytes>> flash(const Bytes& block)
{
    // The flash is read as two reports of 32 bytes. A block shorter than 32 would put the first
    // range past its end, so callers pass the full 64.
    return {{0xD0, Bytes(block.begin(), block.begin() + 32)}, {0xD1, Bytes(block.begin() + 32, block.end())}};
}

class DeckoraTrelkinV3Test : public DisplayDeckFixture<DeckoraTrelkinV3>
{
protected:
    void build(std::vector<std::pair<std::uint8_t, Bytes>> reports = {})
    {
        m_aResources.addPNG(13017, 480, 272);
        plug(0x0100, reports);
        // The handler function is called with a second argument here, which the shared test
        // handler does not take; the lambda drops it.
        attach([](ControllerBase* controller, std::uint8_t) -> MapHandler::tHandle<MapHandler>
               { return testHandler(controller); });
    }
    bool pushSwitches(std::initializer_list<std::uint32_t> down)
    {
        // The qualified name is needed because this method hides the fixture's overload of the
        // same name.
        return DisplayDeckFixture::pushSwitches(16, 1, down);
    }
    Bytes lastLEDs()
    {
        const auto reports = rig().getOutputReports(0x80);
        return reports.empty() ? Bytes() : reports.back();
    }
};

TEST_F(DeckoraTrelkinV3Test, PercentagesRunFromTheFloorShareToTheFullLevelAndMetersLightFromTheBottom)
{
    build();
    ASSERT_TRUE(rig().connect());
    addApplication();
    // Each change of a level sends the brightness report.
    ASSERT_TRUE(setProperty("LED1", 90));
    ASSERT_TRUE(setProperty("LED1", 100));
    ASSERT_TRUE(setProperty("LED0", 10));
    ASSERT_TRUE(setProperty("LED0", 0));
    // The on level scales 127, and the off share, at least 0.25, scales the result: 90 gives 114.3
    // and 28.6. The levels are left at on 100 and off 0, on which the LED values further down are
    // based.
    const auto brightness = rig().getOutputReports(0xF3);
    ASSERT_EQ(brightness.size(), 4u);
    EXPECT_EQ(brightness[0], (Bytes{114, 29})) << "0.9 of 127, and 0.25 of it";
    EXPECT_EQ(brightness.back(), (Bytes{127, 32})) << "on 127, off 0.25 of it";
    // 200 means 72 %. LED 0 starts from 31.75 and adds 0.72 * 95.25, about 100. LED 118 starts
    // from 127 / 32 = 3.97 and adds 0.72 * 123.03, about 93. The 100 of LED 5 is no percentage.
    m_pModel->setLEDLevelByte(0, 200);
    m_pModel->setLEDLevelByte(118, 200);
    m_pModel->setLEDLevelByte(5, 100);
    ASSERT_TRUE(m_pModel->updateLEDs(false));
    Bytes leds = lastLEDs();
    ASSERT_EQ(leds.size(), 122u);
    EXPECT_EQ(leds[0], 100) << "72 % of 0.75 of 127, plus 0.25 of 127";
    EXPECT_EQ(leds[118], 93) << "the last four LEDs keep 1/32";
    EXPECT_EQ(leds[5], 100) << "a plain level is sent as it is";

    const std::size_t before = rig().getOutputReports(0x80).size();
    EXPECT_TRUE(m_pModel->updateLEDs(false));
    EXPECT_EQ(rig().getOutputReports(0x80).size(), before) << "nothing changed, nothing forced";
    EXPECT_TRUE(m_pModel->updateLEDs(true));
    EXPECT_EQ(rig().getOutputReports(0x80).size(), before + 1);

    ASSERT_TRUE(m_pModel->setLevelMeter(0, 0.5f, false));
    ASSERT_TRUE(m_pModel->updateLEDs(false));
    leds = lastLEDs();
    // Meter 0 covers the 25 LEDs from 68 to 92. Half of them is 12.5, which comes out as 13, so 68
    // to 80 are lit and 81 to 92 are dark.
    for (std::uint32_t led = 68; led < 93; ++led)
        EXPECT_EQ(leds[led] != 0, led < 68 + 13) << led;
    ASSERT_TRUE(m_pModel->setLevelMeter(0, -0.3f, false));
    ASSERT_TRUE(m_pModel->updateLEDs(false));
    leds = lastLEDs();
    for (std::uint32_t led = 68; led < 93; ++led)
        EXPECT_EQ(leds[led], 0) << "a negative level lights nothing: " << led;
    EXPECT_FALSE(m_pModel->setLevelMeter(2, 1.0f, false));
}

TEST_F(DeckoraTrelkinV3Test, TheApplicationFlagIsSentWhenChangedAndClearedWhenNoApplicationRemains)
{
    build();
    ASSERT_TRUE(rig().connect());
    const std::uint64_t app = addApplication();
    rig().clearWrites();
    ASSERT_TRUE(setProperty("Dck@", 1));
    ASSERT_TRUE(setProperty("Dck@", 1));
    auto commands = featureWrites(0xF4);
    ASSERT_EQ(commands.size(), 2u);
    Bytes expected(32, 0);
    expected[0] = 0x28;
    expected[1] = 1;
    EXPECT_EQ(commands[0], expected);
    EXPECT_EQ(commands[1], Bytes(32, 0)) << "an unchanged flag sends an empty command";
    EXPECT_EQ(property("Dck@"), 1u);

    // The application is still there: the mode change leaves the LEDs and the flag alone.
    rig().clearWrites();
    m_pModel->setDeviceMode(kMidi);
    ASSERT_EQ(m_pModel->getDeviceMode(), kMidi);
    EXPECT_TRUE(featureWrites(0xF4).empty());
    EXPECT_TRUE(rig().getOutputReports(0x80).empty());
    EXPECT_EQ(property("Dck@"), 1u);

    // Gone: the flag is cleared on the device and the LEDs refreshed.
    clients().removeClient(app);
    rig().clearWrites();
    // The writes were cleared after the client was removed, so the command seen here comes from
    // the mode change. It has code 0x28 with value 0, which sets it apart from the empty command
    // of an unchanged flag, whose code is 0 too.
    m_pModel->setDeviceMode(kApp);
    commands = featureWrites(0xF4);
    ASSERT_EQ(commands.size(), 1u);
    expected[1] = 0;
    EXPECT_EQ(commands[0], expected);
    EXPECT_FALSE(rig().getOutputReports(0x80).empty());
    EXPECT_EQ(property("Dck@"), 0u);
}

TEST_F(DeckoraTrelkinV3Test, ThresholdGroupsTakeValuesUpToTwoAndAreWrittenOnlyAfterARead)
{
    Bytes block(26, 0);
    block[20] = 0x5A;
    build({{0xF0, block}});
    ASSERT_TRUE(rig().connect());
    rig().clearWrites();
    // A value out of range is answered with true as well, so only the missing write and the kept
    // property show that it was refused.
    EXPECT_TRUE(setProperty("NT0t", 3));
    EXPECT_TRUE(featureWrites(0xF0).empty()) << "3 is no sensitivity";
    EXPECT_EQ(property("NT0t"), 0u);
    EXPECT_TRUE(setProperty("NT0t", 0));
    EXPECT_TRUE(featureWrites(0xF0).empty()) << "unchanged";
    EXPECT_TRUE(setProperty("NT0t", 1));
    EXPECT_TRUE(setProperty("FT0t", 2));
    auto writes = featureWrites(0xF0);
    ASSERT_EQ(writes.size(), 2u);
    Bytes expected = block;
    // NT0t covers bytes 0 and 5, FT0t bytes 10 to 13. Each write sends the whole block, so the
    // second still has the ones of the first, and the 0x5A in byte 20 goes back unchanged.
    expected[0] = expected[5] = 1;
    EXPECT_EQ(writes[0], expected);
    expected[10] = expected[11] = expected[12] = expected[13] = 2;
    EXPECT_EQ(writes[1], expected) << "the bytes the service does not know stay as read";
    EXPECT_EQ(property("NT0t"), 1u);
    EXPECT_EQ(property("FT0t"), 2u);
    EXPECT_EQ(property("ET0t"), 0u);

    // A device whose block was never read (validity byte 0xFF) gets none.
    restart();
    block[14] = 0xFF;
    build({{0xF0, block}});
    ASSERT_TRUE(rig().connect());
    rig().clearWrites();
    EXPECT_TRUE(setProperty("NT0t", 1));
    EXPECT_TRUE(featureWrites(0xF0).empty());
    // The model still takes the new value; only the write to the device is left out.
    EXPECT_EQ(m_pModel->getThresholds()[0], 1);
}

TEST_F(DeckoraTrelkinV3Test, TheFlashGivesTheLEDLevelsTheCalibrationAndThePortOfTheUnit)
{
    build(flash(userData(1, 100, 40)));
    ASSERT_TRUE(rig().connect());
    // The number in the port name is the unit ID plus one, so ID 1 gives port 2.
    EXPECT_TRUE(rig().getMidi().isVisible("Deckora Trelkin V3 - 2 Input"));
    EXPECT_FALSE(rig().getMidi().isVisible("Deckora Trelkin V3 - 1 Input"));
    // The start value differs from the expected ID, so a call that left it alone would be noticed.
    std::uint8_t id = 9;
    ASSERT_TRUE(m_pModel->getDeviceID(id));
    EXPECT_EQ(id, 1);
    EXPECT_EQ(property("LED1"), 79u) << "100 / 127";
    // The off level is the off byte over the on byte, 40 / 100, while the on level is measured
    // against 127.
    EXPECT_EQ(property("LED0"), 40u);

    // Written back, the fader keeps its current maximum where the flash held no 12-bit value.
    rig().clearWrites();
    ASSERT_TRUE(setProperty("FUsr", 1));
    const auto writes = featureWrites(0xD0);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(wordAt(writes[0], 16), 100);
    EXPECT_LE(wordAt(writes[0], 18), 4095);
    EXPECT_EQ(writes[0][4], 1);
    EXPECT_EQ(writes[0][7], 80) << "the backlight";

    // A new ID is written at once; the port follows at the next connection.
    rig().clearWrites();
    m_pModel->setDeviceID(2);
    EXPECT_TRUE(featureWrites(0xD0).empty()) << "2 is no V3 unit";
    m_pModel->setDeviceID(0);
    ASSERT_EQ(featureWrites(0xD0).size(), 1u);
    EXPECT_EQ(featureWrites(0xD0)[0][4], 0);
}

TEST_F(DeckoraTrelkinV3Test, ABlankFlashKeepsTheFirstPortAndAZeroOnByteTheLowestOffLevel)
{
    build(flash(Bytes(64, 0xFF)));
    ASSERT_TRUE(rig().connect());
    EXPECT_TRUE(rig().getMidi().isVisible("Deckora Trelkin V3 - 1 Input"));
    EXPECT_EQ(property("LED0"), 0u) << "nothing taken from a blank flash";

    restart();
    // The block itself is valid, but with an on byte of 0 the off share cannot be computed. Both
    // levels end at their lower limits, 25 and 50, rather than at 0.
    build(flash(userData(0, 0, 40)));
    ASSERT_TRUE(rig().connect());
    EXPECT_EQ(property("LED0"), 25u) << "nothing to divide by";
    EXPECT_EQ(property("LED1"), 50u);

    // Version 0 is no valid block.
    restart();
    Bytes block = userData(1, 100, 40);
    // Only the version changes here, from 2 to 0. ID 1 would give the second port, so seeing the
    // first one shows that the block was refused as a whole.
    HIDUserDataBlock::writeHeader(block, 0x14000000u);
    build(flash(block));
    ASSERT_TRUE(rig().connect());
    EXPECT_TRUE(rig().getMidi().isVisible("Deckora Trelkin V3 - 1 Input"));
}

TEST_F(DeckoraTrelkinV3Test, SwitchFiveLeavesApplicationModeAndItsPressReachesTheNewFocus)
{
    build();
    ASSERT_TRUE(rig().connect());
    ASSERT_EQ(clients().focusName(*m_pModel), "Sleep Mode");
    ASSERT_TRUE(pushSwitches({5}));
    EXPECT_EQ(m_pModel->getDeviceMode(), kMidi);
    const std::uint64_t mapping = clients().keyOf("MIDI Mapping");
    EXPECT_EQ(switchesSeenBy(mapping), (tSwitches{{5, 1}}));
    ASSERT_TRUE(pushSwitches({}));
    ASSERT_TRUE(pushSwitches({5}));
    EXPECT_EQ(m_pModel->getDeviceMode(), kMidi) << "only from application mode";

    // 23 then 55: the completing press goes, the first stays.
    ASSERT_TRUE(pushSwitches({}));
    clients().clearMessages();
    ASSERT_TRUE(pushSwitches({23}));
    // 23 stays in the report while 55 comes down. Switch 5 was released and its messages cleared
    // before, so the list below holds the events of this pair alone.
    ASSERT_TRUE(pushSwitches({23, 55}));
    EXPECT_EQ(m_pModel->getDeviceMode(), kApp);
    EXPECT_EQ(switchesSeenBy(mapping), (tSwitches{{23, 1}}));
}

TEST_F(DeckoraTrelkinV3Test, TheLockKeepsAnApplicationsDeviceAgainstBothToggles)
{
    build();
    ASSERT_TRUE(rig().connect());
    const std::uint64_t app = addApplication();
    ask(m_nSetter, VX::HWL2::eMsgSetMidiLockForApp, {0, kTrue});
    clients().clearMessages();
    ASSERT_TRUE(pushSwitches({5}));
    // Held switches are repeated so that each report adds one press. Without the lock, 5 alone
    // would change the mode, and the press that completes the pair of 23 and 55 would be
    // swallowed; here the application gets all three.
    ASSERT_TRUE(pushSwitches({5, 23}));
    ASSERT_TRUE(pushSwitches({5, 23, 55}));
    EXPECT_EQ(m_pModel->getDeviceMode(), kApp);
    EXPECT_EQ(switchesSeenBy(app), (tSwitches{{5, 1}, {23, 1}, {55, 1}}));
    ask(m_nSetter, VX::HWL2::eMsgSetMidiLockForApp, {0, 0});
}

TEST_F(DeckoraTrelkinV3Test, HeldSwitchesAreForgottenAtTheNextConnection)
{
    build();
    ASSERT_TRUE(rig().connect());
    ASSERT_TRUE(pushSwitches({23}));
    rig().disconnect();
    ASSERT_TRUE(rig().connect());
    // The device comes back with nothing held; 55 alone completes nothing.
    ASSERT_TRUE(pushSwitches({}));
    // The mode is read after the reconnection and then only compared. Had 23 still counted as
    // held, 55 would complete the pair and change it.
    const std::uint32_t mode = m_pModel->getDeviceMode();
    ASSERT_TRUE(pushSwitches({55}));
    EXPECT_EQ(m_pModel->getDeviceMode(), mode);
}

TEST_F(DeckoraTrelkinV3Test, SleepDimsTheDisplayAndShowsThePictureWakingRestoresTheBacklight)
{
    build();
    ASSERT_TRUE(rig().connect());
    ASSERT_EQ(clients().focusName(*m_pModel), "Sleep Mode");
    ASSERT_TRUE(m_pLCD->update());
    const VX::UIA::Picture& picture = m_pLCD->getPicture(0);
    // Two opposite corners of the 480 by 272 pixels show that the picture spans the display.
    EXPECT_EQ(picture.getPixelUC(0, 0), VX::HWL2::TESTING::TestResources::frameColour(0));
    EXPECT_EQ(picture.getPixelUC(479, 271), VX::HWL2::TESTING::TestResources::frameColour(0));
    auto features = featureWrites(0xF8);
    ASSERT_FALSE(features.empty());
    EXPECT_EQ(features.back()[VX::HWL2::Display::GenericHID::eFeatureBacklight], 20);

    // This drops the dimmed report of 20, so that the 80 below has to come from waking.
    rig().clearWrites();
    addApplication();
    features = featureWrites(0xF8);
    ASSERT_FALSE(features.empty());
    EXPECT_EQ(features.back()[VX::HWL2::Display::GenericHID::eFeatureBacklight], 80);
}

} // namespace

} // namespace DeckoraTrelkinV3Tests
