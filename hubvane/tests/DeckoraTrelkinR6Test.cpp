// The Deckora Trelkin R6 server on a virtual device: the three LED reports and their special LEDs, the
// floor share, the aux mode, the older devices without flash data, the mode toggles and the sleep pictures.
#include "vx/hubvane/DeckoraTrelkinR6.h"
#include "DisplayDeckFixture.h"
#include "vx/hubvane/HIDUserDataBlock.h"
#include "vx/hwl2/DisplayGenericHID.h"
#include "vx/uia/Picture.h"

namespace DeckoraTrelkinR6Tests
{

namespace
{

using namespace DisplayDeckFixtureHelpers;
using VX::HWL2::SERVER::DeckoraTrelkinR6;
using VX::HWL2::SERVER::HIDUserDataBlock;
using VX::HWL2::TESTING::TestResources;
using tSwitches = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
using tNotes = std::vector<std::pair<std::string, std::uint32_t>>;

/// An R6 block with this header and these LED bytes.
Bytes userData(std::uint32_t header, std::uint8_t onByte, std::uint8_t offByte)
{
    // Bytes not set here stay 0xFF, as in erased flash. The header fills the first four with its
    // low word, the version, in front: 0x14200000 is version 0 followed by the word 0x1420.
    Bytes block(256, 0xFF);
    HIDUserDataBlock::writeHeader(block, header);
    block[4] = onByte;
    block[5] = offByte;
    return block;
}

class DeckoraTrelkinR6Test : public DisplayDeckFixture<DeckoraTrelkinR6>
{
protected:
    // The pictures and the device are in place before the server is attached. A feature report
    // left out of the list is one the server cannot read, which the flash tests depend on.
    void build(std::uint16_t version = 7, std::vector<std::pair<std::uint8_t, Bytes>> reports = {})
    {
        m_aResources.addPNG(13021, 480, 272);
        // Two frames of 136 rows: the lower half tells the right display's picture from the left's.
        m_aResources.addPNG(13022, 480, 136, 2);
        plug(version, reports);
        attach(&testHandler);
    }
    // Switch s is bit s % 8 of byte 4 + s / 8, so 89 is bit 1 of byte 15; the 30 bytes have room
    // for switches below 208. A report is the full state, so a switch that stays held must be
    // listed again.
    bool pushSwitches(std::initializer_list<std::uint32_t> down, bool aux = false)
    {
        Bytes report(30, 0);
        report[0] = 1;
        for (std::uint32_t s : down)
            report[4 + s / 8] |= std::uint8_t(1u << (s % 8));
        // The aux state shares byte 12 with the switches and takes the bit that number 64 would
        // have; 68 is bit 4 there.
        if (aux)
            report[12] |= 1;
        return rig().pushInput(report);
    }
};

TEST_F(DeckoraTrelkinR6Test, OnlyTheReportsWhoseLEDsChangedGoOutWithTheMetersAndTheFullLED)
{
    build();
    ASSERT_TRUE(rig().connect());
    addApplication();
    // The forced update brings the device in step with the levels, so that what goes out after the
    // clearing is due to LED 150 alone.
    ASSERT_TRUE(m_pModel->updateLEDs(true));
    rig().clearWrites();
    m_pModel->setLEDLevelByte(150, 100);
    ASSERT_TRUE(m_pModel->updateLEDs(false));
    EXPECT_TRUE(rig().getOutputReports(0x80).empty());
    EXPECT_TRUE(rig().getOutputReports(0x82).empty());
    const auto middle = rig().getOutputReports(0x81);
    ASSERT_EQ(middle.size(), 1u);
    ASSERT_EQ(middle[0].size(), 104u);
    EXPECT_EQ(middle[0][150 - 104], 100);

    rig().clearWrites();
    // Levels above 128 carry a percentage plus 128: 200 is 72 % and 228 is 100 %. The same 200
    // therefore leaves meter LED 230 dark but dims the ordinary LED 272, where 20.32 + 0.72 *
    // 106.68 = 97.13.
    m_pModel->setLEDLevelByte(230, 200);
    m_pModel->setLEDLevelByte(231, 228);
    m_pModel->setLEDLevelByte(272, 200);
    ASSERT_TRUE(m_pModel->updateLEDs(true));
    const auto last = rig().getOutputReports(0x82);
    ASSERT_EQ(last.size(), 1u);
    ASSERT_EQ(last[0].size(), 73u);
    EXPECT_EQ(m_pModel->getLEDLevelByte(273), 0);
    EXPECT_EQ(last[0][273 - 208], 127) << "always at full brightness";
    EXPECT_EQ(last[0][230 - 208], 0) << "a meter LED lights only at 228";
    EXPECT_EQ(last[0][231 - 208], 127);
    // 72 % between the floor share 0.16 (an off level of 0) and 127.
    EXPECT_EQ(last[0][272 - 208], 97);
}

TEST_F(DeckoraTrelkinR6Test, TheOffLevelGivesTheFloorShareOfTheBrightnessReport)
{
    build(7, {{0xD0, Bytes(256, 0xFF)}});
    ASSERT_TRUE(rig().connect());
    // The off level is held between 25 and 50, then scaled by 0.64: 40 gives 0.256, 10 counts as
    // 25 and gives 0.16, 60 counts as 50 and gives 0.32. The second byte of the report is that
    // share of 127, rounded.
    ASSERT_TRUE(setProperty("LED0", 40));
    ASSERT_TRUE(setProperty("LED0", 10));
    ASSERT_TRUE(setProperty("LED0", 60));
    const auto reports = rig().getOutputReports(0xF3);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0], (Bytes{127, 33})) << "0.256 of 127";
    EXPECT_EQ(reports[1], (Bytes{127, 20})) << "0.16 of 127";
    EXPECT_EQ(reports[2], (Bytes{127, 41})) << "0.32 of 127";
    // The levels live in the flash, here a blank one.
    ASSERT_FALSE(featureWrites(0xD0).empty());
    EXPECT_EQ(featureWrites(0xD0).back()[5], 41);
    EXPECT_EQ(wordAt(featureWrites(0xD0).back(), 2), 0x1420);

    // A flash that could not be read is not written.
    restart();
    // With no 0xD0 report the read fails. The brightness report still goes out, as it does not
    // depend on the flash.
    build();
    ASSERT_TRUE(rig().connect());
    ASSERT_TRUE(setProperty("LED0", 40));
    EXPECT_EQ(rig().getOutputReports(0xF3).size(), 1u);
    EXPECT_TRUE(featureWrites(0xD0).empty());
}

TEST_F(DeckoraTrelkinR6Test, TheAuxSwitchIsAnnouncedOncePerChangeAndSetWithItsCommand)
{
    build();
    ASSERT_TRUE(rig().connect());
    const std::uint64_t app = addApplication();
    clients().clearMessages();
    ASSERT_TRUE(pushSwitches({}, true));
    ASSERT_TRUE(pushSwitches({3}, true));
    EXPECT_EQ(notificationsOf(app), (tNotes{{"AUXm", 1}}));
    EXPECT_EQ(property("AUXm"), 1u);

    rig().clearWrites();
    // Only bit 0 of the value counts. The device has reported 1, so 1 sends a command of zeros,
    // while 2 has a clear bit 0 and sends code 0x22 with 0 behind it.
    ASSERT_TRUE(setProperty("AUXm", 1));
    ASSERT_TRUE(setProperty("AUXm", 2));
    const auto commands = featureWrites(0xF4);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0], Bytes(32, 0)) << "the current bit";
    Bytes expected(32, 0);
    expected[0] = 0x22;
    EXPECT_EQ(commands[1], expected) << "bit 0 of 2 is 0";
    EXPECT_EQ(property("AUXm"), 0u);
}

TEST_F(DeckoraTrelkinR6Test, AnOlderDeviceIsNeitherReadNorWrittenAndVersionZeroBlocksAreTaken)
{
    Bytes thresholds(49, 1);
    const std::vector<std::pair<std::uint8_t, Bytes>> reports = {
        {0xF0, thresholds}, {0xF2, {50, 50, 50, 50, 50, 50}}, {0xD0, userData(0x14200000u, 127, 41)}};
    // Version 6 gets the same reports as version 7 further down, so the defaults seen here come
    // from the version check and not from absent data.
    build(6, reports);
    ASSERT_TRUE(rig().connect());
    EXPECT_EQ(property("NT0l"), 2u) << "no thresholds read";
    EXPECT_EQ(property("LED0"), 0u) << "no user data read";
    EXPECT_FLOAT_EQ(m_pModel->getDisplayContrast(64), 1.0f) << "no calibration read";
    rig().clearWrites();
    ASSERT_TRUE(setProperty("FUsr", 1));
    ASSERT_TRUE(setProperty("NT0l", 0));
    EXPECT_TRUE(featureWrites(0xD0).empty()) << "its flash was never read";
    EXPECT_TRUE(featureWrites(0xF0).empty());

    restart();
    build(7, reports);
    ASSERT_TRUE(rig().connect());
    EXPECT_EQ(property("NT0l"), 1u);
    EXPECT_EQ(property("LED0"), 50u) << "41 / 127 / 0.64, held to 50";
    EXPECT_FLOAT_EQ(m_pModel->getDisplayContrast(64), 0.5f);
    rig().clearWrites();
    ASSERT_TRUE(setProperty("NT0r", 0));
    const auto writes = featureWrites(0xF0);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0][6], 0);
    EXPECT_EQ(writes[0][7], 0);
    EXPECT_EQ(writes[0][8], 1);
}

TEST_F(DeckoraTrelkinR6Test, TheBrowseSwitchWithAHeldShiftTogglesAndItsPressGoesNowhere)
{
    build();
    ASSERT_TRUE(rig().connect());
    ASSERT_EQ(clients().focusName(*m_pModel), "Sleep Mode");
    ASSERT_TRUE(pushSwitches({68}));
    ASSERT_TRUE(pushSwitches({68, 89}));
    EXPECT_EQ(m_pModel->getDeviceMode(), kMidi);
    const std::uint64_t mapping = clients().keyOf("MIDI Mapping");
    EXPECT_EQ(switchesSeenBy(mapping), tSwitches{}) << "the 89 press is the toggle's";
    // 44 pressed while 89 is held toggles back.
    ASSERT_TRUE(pushSwitches({68, 89, 44}));
    EXPECT_EQ(m_pModel->getDeviceMode(), kApp);
    // 38 and 76 toggle from application mode only, and their presses stay.
    ASSERT_TRUE(pushSwitches({}));
    // The releases just before fell into application mode, so this press is the first switch event
    // the mapping client gets.
    ASSERT_TRUE(pushSwitches({76}));
    EXPECT_EQ(m_pModel->getDeviceMode(), kMidi);
    EXPECT_EQ(switchesSeenBy(mapping), (tSwitches{{76, 1}}));
    ASSERT_TRUE(pushSwitches({}));
    ASSERT_TRUE(pushSwitches({38}));
    EXPECT_EQ(m_pModel->getDeviceMode(), kMidi);
}

TEST_F(DeckoraTrelkinR6Test, SleepShowsEachDisplaysOwnPicture)
{
    build();
    ASSERT_TRUE(rig().connect());
    ASSERT_TRUE(m_pLCD->update());
    // The two frames are stacked to fill 272 rows: on the right display row 200 is row 64 of the
    // second frame, while its top left pixel belongs to the first.
    EXPECT_EQ(m_pLCD->getPicture(0).getPixelUC(240, 200), TestResources::frameColour(0));
    EXPECT_EQ(m_pLCD->getPicture(1).getPixelUC(240, 200), TestResources::frameColour(1));
    EXPECT_EQ(m_pLCD->getPicture(1).getPixelUC(0, 0), TestResources::frameColour(0));
    const auto features = featureWrites(0xF8);
    ASSERT_FALSE(features.empty());
    EXPECT_EQ(features.back()[VX::HWL2::Display::GenericHID::eFeatureBacklight], 20);
}

} // namespace

} // namespace DeckoraTrelkinR6Tests
