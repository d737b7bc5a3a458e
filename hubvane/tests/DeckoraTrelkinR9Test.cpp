// The Deckora Trelkin R9 server on a virtual device: the mixer states announced as properties, the device
// commands of the deck modes and "MICT", the thresholds of newer devices, the two-report flash, the mode
// toggles and the sleep pictures.
#include "vx/hubvane/DeckoraTrelkinR9.h"
#include "DisplayDeckFixture.h"
#include "vx/gp/DebugTrace.h"
#include "vx/gp/testing/ScopedTraceReset.h"
#include "vx/hwl2/DisplayGenericHID.h"
#include "vx/uia/Picture.h"

#include <sstream>
#include <string>

namespace DeckoraTrelkinR9Tests
{

namespace
{

using namespace DisplayDeckFixtureHelpers;
using VX::HWL2::SERVER::DeckoraTrelkinR9;
using VX::HWL2::TESTING::TestResources;
using tSwitches = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
using tNotes = std::vector<std::pair<std::string, std::uint32_t>>;

class DeckoraTrelkinR9Test : public DisplayDeckFixture<DeckoraTrelkinR9>
{
protected:
    void build(std::uint16_t version = 49, std::vector<std::pair<std::uint8_t, Bytes>> reports = {})
    {
        m_aResources.addPNG(13014, 480, 272);
        m_aResources.addPNG(13015, 480, 136, 2);
        plug(version, reports);
        attach(&testHandler);
    }
    /// Report 1 with these switches down and these mixer bytes (data offsets 20, 23, 37, 38, 39).
    bool pushReport(std::initializer_list<std::uint32_t> down,
                    std::initializer_list<std::pair<std::size_t, std::uint8_t>> mixer = {})
    {
        return pushSwitches(40, 3, down, mixer);
    }
    // A device command is a 0xF4 feature report of 32 bytes: the code, one value byte, then zeros.
    // The tests compare whole reports, so a stray byte would show.
    Bytes command(std::uint8_t code, std::uint8_t value)
    {
        Bytes bytes(32, 0);
        bytes[0] = code;
        bytes[1] = value;
        return bytes;
    }
};

TEST_F(DeckoraTrelkinR9Test, TheFirstReportAnnouncesEveryFieldThatIsSetAndLaterOnlyChanges)
{
    build();
    ASSERT_TRUE(rig().connect());
    const std::uint64_t app = addApplication();
    clients().clearMessages();
    // The mixer bytes of a report read at connection count as well: this device came up with nothing.
    ASSERT_TRUE(pushReport({}, {{20, 0x08}, {38, 0x10}}));
    // PhnC comes from bit 3 of byte 20 and MIC1 from bit 4 of byte 38. Fields that are 0 in the
    // first report are not announced.
    EXPECT_EQ(notificationsOf(app), (tNotes{{"PhnC", 1}, {"MIC1", 1}}));
    EXPECT_EQ(property("PhnC"), 1u);
    EXPECT_EQ(property("MIC1"), 1u);
    EXPECT_EQ(property("PhnA"), 0u);

    clients().clearMessages();
    // The bytes sent before are repeated, because one left out reads as 0 and would announce a
    // fall to 0. XFAA is bits 4 and 5 of byte 23, so 0x30 is 3; the 0x31 further down changes only
    // XFAB in the low bits.
    ASSERT_TRUE(pushReport({}, {{20, 0x08}, {38, 0x10}, {23, 0x30}}));
    EXPECT_EQ(notificationsOf(app), (tNotes{{"XFAA", 3}}));
    clients().clearMessages();
    ASSERT_TRUE(pushReport({}, {{20, 0x08}, {38, 0x10}, {23, 0x31}}));
    EXPECT_EQ(notificationsOf(app), (tNotes{{"XFAB", 1}}));
    EXPECT_EQ(property("XFAA"), 3u);

    // Deck modes and filters, microphone assignment and input activity, in the order of the fields, each
    // traced under its own name.
    clients().clearMessages();
    VX::GP::Testing::ScopedTraceReset reset;
    VX::GP::DebugTrace::setMode(VX::GP::DebugTrace::eModeEnabledGroups);
    VX::GP::DebugTrace::enableGroup("HWL.Server.Event.Digital");
    testing::internal::CaptureStderr();
    // Byte 37 has the deck modes in its low half and the filters in its high half: 0x21 is bit 0
    // for DckA and bit 5 for FltB. Byte 39 packs McA1 into bits 0 and 1, McA2 into bits 2 and 3
    // and InpA into the high half: 0xA6 gives 2, 1 and 10.
    ASSERT_TRUE(pushReport({}, {{20, 0x08}, {38, 0x10}, {23, 0x31}, {37, 0x21}, {39, 0xA6}}));
    const std::string traced = testing::internal::GetCapturedStderr();
    EXPECT_EQ(notificationsOf(app),
              (tNotes{{"DckA", 1}, {"FltB", 1}, {"McA1", 2}, {"McA2", 1}, {"InpA", 10}}));
    std::vector<std::string> digital;
    std::istringstream lines(traced);
    for (std::string line; std::getline(lines, line);)
    {
        // Searching backwards from position 0 can match only at the start of the line, which
        // passes over other output. The group name with its colon and space is 26 characters long.
        if (line.rfind("HWL.Server.Event.Digital: ", 0) == 0)
            digital.push_back(line.substr(26));
    }
    EXPECT_EQ(digital, (std::vector<std::string>{"Deckora Mode A changed to 1", "Filter B changed to 1",
                                                 "Mic 1 assign changed to 2", "Mic 2 assign changed to 1",
                                                 "Input Activity changed to 0xA"}))
        << traced;
}

TEST_F(DeckoraTrelkinR9Test, ClientsSetTheDeckModesAndTheMicrophoneSettingThroughCommands)
{
    build();
    ASSERT_TRUE(rig().connect());
    const std::uint64_t app = addApplication();
    rig().clearWrites();
    // The value byte has one bit per deck, from 1 for A to 8 for D, so DckB sends 2 and FltD sends
    // 8. Setting 5 after 1 sends nothing more, and 0x13 goes out as 3, after which 0x23 sends
    // nothing either.
    ASSERT_TRUE(setProperty("DckB", 1));
    ASSERT_TRUE(setProperty("DckB", 5));
    ASSERT_TRUE(setProperty("FltD", 1));
    ASSERT_TRUE(setProperty("CueA", 1));
    ASSERT_TRUE(setProperty("DckB", 0));
    ASSERT_TRUE(setProperty("MICT", 0x13));
    ASSERT_TRUE(setProperty("MICT", 0x23));
    EXPECT_EQ(featureWrites(0xF4), (std::vector<Bytes>{command(0x24, 2), command(0x25, 8), command(0x26, 1),
                                                       command(0x24, 0), command(0x27, 3)}));
    EXPECT_EQ(property("FltD"), 1u);

    // Read-only fields answer true and change nothing.
    rig().clearWrites();
    EXPECT_TRUE(setProperty("PhnA", 1));
    EXPECT_TRUE(setProperty("InpA", 7));
    EXPECT_EQ(property("PhnA"), 0u);
    EXPECT_EQ(property("InpA"), 0u);
    EXPECT_TRUE(featureWrites(0xF4).empty());

    // The device reporting the client's filter announces nothing.
    clients().clearMessages();
    // Bit 7 of byte 37 is FltD and bit 0 of byte 38 is CueA, both already 1 through the client.
    // DckB was set back to 0, so its bit has to stay clear here.
    ASSERT_TRUE(pushReport({}, {{37, 0x80}, {38, 0x01}}));
    EXPECT_EQ(notificationsOf(app), tNotes{});
}

TEST_F(DeckoraTrelkinR9Test, OnlyNewerDevicesHaveThresholds)
{
    Bytes thresholds(82, 0);
    build(48, {{0xF0, thresholds}});
    ASSERT_TRUE(rig().connect());
    // The older device offers the same block, yet the property keeps its default of 2, and setting
    // it succeeds without a write.
    EXPECT_EQ(property("ET0r"), 2u) << "not read";
    rig().clearWrites();
    ASSERT_TRUE(setProperty("ET0r", 1));
    EXPECT_TRUE(featureWrites(0xF0).empty());

    restart();
    build(49, {{0xF0, thresholds}});
    ASSERT_TRUE(rig().connect());
    EXPECT_EQ(property("ET0r"), 0u);
    rig().clearWrites();
    ASSERT_TRUE(setProperty("NT0r", 2));
    const auto writes = featureWrites(0xF0);
    ASSERT_EQ(writes.size(), 1u);
    ASSERT_EQ(writes[0].size(), 82u);
    // NT0r fills bytes 14 and 19. The whole block is sent, with the other 80 bytes as they were
    // read.
    for (std::size_t i = 0; i < 82; ++i)
        EXPECT_EQ(writes[0][i], i == 14 || i == 19 ? 2 : 0) << i;
}

TEST_F(DeckoraTrelkinR9Test, AWriteSendsOnlyTheHalfThatChanged)
{
    // What the service writes for a blank flash: both halves with the current calibrations.
    build(49, {{0xD0, Bytes(256, 0xFF)}, {0xD1, Bytes(256, 0xFF)}});
    ASSERT_TRUE(rig().connect());
    ASSERT_TRUE(setProperty("FUsr", 1));
    auto first = featureWrites(0xD0);
    auto second = featureWrites(0xD1);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(wordAt(first[0], 0), 0x0002) << "version 2";
    EXPECT_EQ(wordAt(first[0], 2), 0x1370);

    // That flash, one word of the last record erased: only the second half goes out again.
    const Bytes top = first[0];
    Bytes bottom = second[0];
    // Byte 276 of the two joined halves is byte 20 of the second. The server fills the erased word
    // with its current value, which makes this half differ from the flash; a result of at most
    // 4095 shows that 0xFFFF is gone.
    putWord(bottom, 276 - 256, 0xFFFF);
    restart();
    build(49, {{0xD0, top}, {0xD1, bottom}});
    ASSERT_TRUE(rig().connect());
    rig().clearWrites();
    ASSERT_TRUE(setProperty("FUsr", 1));
    EXPECT_TRUE(featureWrites(0xD0).empty());
    second = featureWrites(0xD1);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0], featureWrites(0xD1).back());
    EXPECT_LE(wordAt(second[0], 276 - 256), 4095);

    // Unchanged now: nothing.
    rig().clearWrites();
    // What was sent last is now the state to compare with, so the repeated request finds no
    // difference in either half.
    ASSERT_TRUE(setProperty("FUsr", 1));
    EXPECT_TRUE(featureWrites(0xD0).empty());
    EXPECT_TRUE(featureWrites(0xD1).empty());
}

TEST_F(DeckoraTrelkinR9Test, TheBackSwitchWithAHeldPairSwitchTogglesAndSixtyNineOnlyFromApplicationMode)
{
    build();
    ASSERT_TRUE(rig().connect());
    ASSERT_TRUE(pushReport({111}));
    ASSERT_TRUE(pushReport({111, 87}));
    EXPECT_EQ(m_pModel->getDeviceMode(), kMidi);
    const std::uint64_t mapping = clients().keyOf("MIDI Mapping");
    ASSERT_TRUE(pushReport({}));
    ASSERT_TRUE(pushReport({69}));
    EXPECT_EQ(m_pModel->getDeviceMode(), kMidi);
    // The toggle took the press of 87, but the releases come after the mode change and reach the
    // mapping client, followed by the press of 69, which toggles nothing in this mode.
    EXPECT_EQ(switchesSeenBy(mapping), (tSwitches{{87, 0}, {111, 0}, {69, 1}}));
    ASSERT_TRUE(pushReport({}));
    ASSERT_TRUE(pushReport({47}));
    // On the way back 87 completes a pair with 47 instead of 111. Only then, in application mode
    // again, does 69 alone change the mode.
    ASSERT_TRUE(pushReport({47, 87}));
    EXPECT_EQ(m_pModel->getDeviceMode(), kApp);
    ASSERT_TRUE(pushReport({}));
    ASSERT_TRUE(pushReport({69}));
    EXPECT_EQ(m_pModel->getDeviceMode(), kMidi);
}

TEST_F(DeckoraTrelkinR9Test, SleepDimsBothDisplaysAndShowsTheirPicturesWakingRestoresTheBacklight)
{
    build();
    ASSERT_TRUE(rig().connect());
    ASSERT_TRUE(m_pLCD->update());
    EXPECT_EQ(m_pLCD->getPicture(0).getPixelUC(240, 200), TestResources::frameColour(0));
    EXPECT_EQ(m_pLCD->getPicture(1).getPixelUC(240, 200), TestResources::frameColour(1));
    // Clearing here leaves only the reports sent on waking, so the 80 cannot stem from the
    // connection.
    rig().clearWrites();
    addApplication();
    const auto features = featureWrites(0xF8);
    ASSERT_FALSE(features.empty());
    EXPECT_EQ(features.back()[VX::HWL2::Display::GenericHID::eFeatureBacklight], 80);
}

} // namespace

} // namespace DeckoraTrelkinR9Tests
