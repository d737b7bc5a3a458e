// The Halvar server on a virtual device: the packed pad report, the 96-byte user data over three reports of
// which the middle one is never written, the touch sensitivity and foot-switch properties, the level
// meters and the LEDs in parts.
#include "vx/hubvane/GrovelleHalvar.h"
#include "GrooveBoxFixture.h"
#include "vx/gp/DebugTrace.h"
#include "vx/gp/testing/ScopedTraceReset.h"
#include "vx/hbv1/testing/LCDRecorder.h"
#include "vx/hubvane/HIDUserDataBlock.h"
#include "vx/uia/Picture.h"
#include "vx/uia/testing/PixelProbe.h"

#include <cmath>
#include <limits>

namespace GrovelleHalvarTests
{

namespace
{

using namespace GrooveBoxFixtureHelpers;
using VX::HWL2::SERVER::ControllerBase;
using VX::HWL2::SERVER::GrovelleHalvar;
using VX::HWL2::SERVER::HIDUserDataBlock;

constexpr std::uint32_t kApp = ControllerBase::eModeApplication;
constexpr std::uint32_t kMidi = ControllerBase::eModeMidi;

class GrovelleHalvarTest : public GrooveBoxFixture<GrovelleHalvar>
{
protected:
    /// Input report 1 (32 data bytes): the switches from data byte 0 (byte 7 carries the foot-switch bits).
    bool push(std::initializer_list<std::uint32_t> switches) { return pushSwitches(switches, 32); }
    /// The user data in reports 0xD0-0xD2.
    void setUserData(const Bytes& block)
    {
        // Cuts the block into 32 bytes per report, so block byte 64 is byte 0 of report 0xD2.
        for (std::uint8_t r = 0; r < 3; ++r)
            rig().setFeatureReport(std::uint8_t(0xD0 + r),
                                   Bytes(block.begin() + 32 * r, block.begin() + 32 * (r + 1)));
    }
    /// A valid block: backlight 85, curve 3, touch sensitivity 3, pad sensitivity 750, calibration unset.
    static Bytes validBlock()
    {
        // Starting from 0xFF leaves everything not set below in its unset state, among it the
        // calibration from byte 64 on.
        Bytes block(96, 0xFF);
        HIDUserDataBlock::writeHeader(block, 0x13000001);
        block[4] = 85;
        block[5] = 0xFF;
        block[6] = 3;
        block[7] = 3;
        HIDUserDataBlock::writeWord(block, 8, 750);
        // Bytes 10 to 63 hold their own position, so a test can tell whether a write carried them
        // through unchanged.
        for (std::size_t i = 10; i < 64; ++i)
            block[i] = std::uint8_t(i);
        return block;
    }
    /// The user-data reports written since the writes were last cleared, by id.
    std::vector<std::uint8_t> userDataWrites()
    {
        std::vector<std::uint8_t> ids;
        // Keeps the order and any repeats, so an expected list of one id also proves that the
        // report was written once.
        for (std::uint8_t id : rig().getFeatureReportIds())
        {
            if (id >= 0xD0 && id <= 0xD2)
                ids.push_back(id);
        }
        return ids;
    }
    /// A pad report with every pad at `raw` but pad 0 at `first`.
    bool pushPads(unsigned first, unsigned raw)
    {
        // The report number and eight groups of three bytes, each with two 12-bit pads.
        Bytes report(25, 0);
        report[0] = 0x20;
        for (unsigned k = 0; k < 8; ++k)
        {
            const unsigned even = k == 0 ? first : raw;
            report[1 + 3 * k] = std::uint8_t(even);
            // The middle byte is shared: its high half takes the top four bits of the even pad,
            // its low half the bottom four of the odd one. Pads of 0xFFF and 0 become FF F0 00.
            report[2 + 3 * k] = std::uint8_t(((even >> 4) & 0xF0) | (raw & 0x0F));
            report[3 + 3 * k] = std::uint8_t(raw >> 4);
        }
        return rig().pushInput(report);
    }
};

// Bytes 34 12 56 split into 0x134 and 0x562, and the pad number goes on top: 0x0134 and 0x1562.
// The same bytes at offset 9 are the fourth group, pads 6 and 7. Pads without pressure still carry
// their number, as 0x2000 and 0xF000 show.
TEST(GrovelleHalvarPads, EachGroupOfThreeBytesHoldsTwoTwelveBitPads)
{
    Bytes report(24, 0);
    report[0] = 0x34;
    report[1] = 0x12;
    report[2] = 0x56;
    report[9] = 0x34;
    report[10] = 0x12;
    report[11] = 0x56;
    unsigned short words[16];
    GrovelleHalvar::unpackPads(report.data(), words);
    EXPECT_EQ(words[0], 0x0134);
    EXPECT_EQ(words[1], 0x1562);
    EXPECT_EQ(words[2], 0x2000);
    EXPECT_EQ(words[6], 0x6134);
    EXPECT_EQ(words[7], 0x7562);
    EXPECT_EQ(words[15], 0xF000);
}

// The same hard hit is sent twice, first asleep and then with an application in focus, so the
// missing events are down to the focus and not to the reports.
TEST_F(GrovelleHalvarTest, PadReportsAreIgnoredWhileTheSleepClientHasTheFocus)
{
    build();
    ASSERT_TRUE(rig().connect());
    ASSERT_EQ(clients().focusName(*m_pModel), "Sleep Mode");
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(pushPads(0xFFF, 0));
    for (std::uint64_t key : {m_nApp, m_nMapping})
        EXPECT_TRUE(padsSeenBy(key).empty());

    acquire(m_nApp);
    // How many reports a hit needs is left open: the loop ends at the first event and gives up
    // after 40.
    for (int i = 0; i < 40 && padsSeenBy(m_nApp).empty(); ++i)
        ASSERT_TRUE(pushPads(0xFFF, 0));
    const auto events = padsSeenBy(m_nApp);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].m_nPad, 0u);
}

// A block full of 0xFF counts as never written, not as damaged, hence the defaults and no trace.
TEST_F(GrovelleHalvarTest, AnErasedFlashGivesTheDefaultsWithoutATrace)
{
    build();
    setUserData(Bytes(96, 0xFF));
    VX::GP::Testing::ScopedTraceReset reset;
    VX::GP::DebugTrace::setMode(VX::GP::DebugTrace::eModeAllGroups);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(rig().connect());
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.find("UserData"), std::string::npos) << out;
    EXPECT_EQ(m_pModel->getDisplayBacklight(0), 85u);
    EXPECT_EQ(property("ETSn"), 6u);
    // The defaults are used without being entered into the stored block, which stays as it was
    // read.
    EXPECT_EQ(m_pModel->getStoredUserData(), Bytes(96, 0xFF));
}

TEST_F(GrovelleHalvarTest, OnlyTheChangedReportIsWrittenAndNeverTheMiddleOne)
{
    build();
    setUserData(validBlock());
    ASSERT_TRUE(rig().connect());
    EXPECT_EQ(m_pModel->getStoredUserData(), validBlock());
    EXPECT_EQ(property("ETSn"), 3u);
    rig().clearWrites();
    // This property asks for the user data to be written; with no difference from what was read,
    // nothing goes out.
    ASSERT_TRUE(m_pModel->setUIntProperty(VX::HWL2::makeFourCC("FUsr"), 1));
    EXPECT_TRUE(userDataWrites().empty()) << "nothing changed";

    // The red level of display 0: the calibration in bytes 64-69.
    ASSERT_TRUE(m_pModel->setDisplayContrast(64, 0.5f));
    ASSERT_TRUE(m_pModel->setUIntProperty(VX::HWL2::makeFourCC("FUsr"), 1));
    EXPECT_EQ(userDataWrites(), std::vector<std::uint8_t>{0xD2});
    const auto calibration = featureWrites(0xD2);
    ASSERT_EQ(calibration.size(), 1u);
    // Byte 64 of the block is byte 0 of report 0xD2, and 0.5 is stored in hundredths as 50.
    EXPECT_EQ(calibration[0][0], 50);

    rig().clearWrites();
    ASSERT_TRUE(m_pModel->setFloatProperty(VX::HWL2::makeFourCC("PadS"), 0.5f));
    // The second way to ask for the write, by a client's message. The pad sensitivity of 0.5 is
    // stored in thousandths as 500, in bytes 8 and 9 of the first report.
    ask(m_nApp, VX::HWL2::eMsgWriteUserData, {});
    EXPECT_EQ(userDataWrites(), std::vector<std::uint8_t>{0xD0});
    const auto first = featureWrites(0xD0);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(HIDUserDataBlock::readWord(first[0], 8), 500);
    EXPECT_EQ(first[0][20], 20) << "the bytes nobody uses are written back as read";
}

TEST_F(GrovelleHalvarTest, TheTouchSensitivityIsLimitedToSevenAndWrittenOnlyWhenItChanged)
{
    build();
    setUserData(Bytes(96, 0xFF));
    ASSERT_TRUE(rig().connect());
    rig().clearWrites();
    // 9 is accepted but held at 7, and it is written at once, with no separate request.
    ASSERT_TRUE(m_pModel->setUIntProperty(VX::HWL2::makeFourCC("ETSn"), 9));
    EXPECT_EQ(property("ETSn"), 7u);
    auto written = featureWrites(0xD0);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0][7], 7);
    // The flash was erased, so the first write also has to put a header in front; otherwise the
    // next read would take the block for unwritten.
    EXPECT_EQ(HIDUserDataBlock::readHeader(written[0]), 0x13000000u);
    ASSERT_TRUE(m_pModel->setUIntProperty(VX::HWL2::makeFourCC("ETSn"), 7));
    // The writes were not cleared, so still one means that setting 7 again wrote nothing.
    EXPECT_EQ(featureWrites(0xD0).size(), 1u);

    // The call reports success although 2 is not taken over: the value stays 0. A caller has to
    // read the property back to know.
    EXPECT_TRUE(m_pModel->setUIntProperty(VX::HWL2::makeFourCC("FSM1"), 2));
    EXPECT_EQ(property("FSM1"), 0u);
    EXPECT_TRUE(m_pModel->setUIntProperty(VX::HWL2::makeFourCC("FSM2"), 1));
    EXPECT_EQ(property("FSM2"), 1u);
}

// One short report spoils the whole read. The controller then holds defaults instead of the
// device's data, and writing them would wipe the calibration, so writing stays blocked until a
// later connection reads all three reports.
TEST_F(GrovelleHalvarTest, AfterAFailedReadNothingIsWrittenUntilAReadSucceeds)
{
    build();
    Bytes block = validBlock();
    setUserData(block);
    rig().setFeatureReport(0xD1, Bytes(16, 0)); // too short: the read fails
    ASSERT_TRUE(rig().connect());
    rig().clearWrites();
    ASSERT_TRUE(m_pModel->setUIntProperty(VX::HWL2::makeFourCC("ETSn"), 5));
    EXPECT_TRUE(userDataWrites().empty()) << "the device's calibration must not be overwritten";

    rig().disconnect();
    setUserData(block);
    ASSERT_TRUE(rig().connect());
    rig().clearWrites();
    // The same value as before now goes out, since the fresh read brought back 3 and 5 is a
    // change.
    ASSERT_TRUE(m_pModel->setUIntProperty(VX::HWL2::makeFourCC("ETSn"), 5));
    EXPECT_EQ(userDataWrites(), std::vector<std::uint8_t>{0xD0});
}

TEST_F(GrovelleHalvarTest, AFootSwitchPluggedIntoSocketOneIsToldToEveryClient)
{
    buildWithApplication();
    ASSERT_TRUE(push({58})); // byte 7, bit 2
    for (std::uint64_t key : {m_nApp, m_nMapping})
    {
        const auto notes = clients().getMessagesOf(key, VX::HWL2::eMsgUIntPropertyChanged);
        ASSERT_EQ(notes.size(), 1u) << key;
        // The view takes writable bytes, but the message is just read here.
        VX::HWL2::Message view(const_cast<std::uint8_t*>(notes[0].data()), notes[0].size());
        // The property's code is at byte 16 and its new value at byte 20.
        EXPECT_EQ(view.readU32(16), VX::HWL2::makeFourCC("FS01"));
        EXPECT_EQ(view.readU32(20), 1u);
    }
    EXPECT_EQ(property("FS01"), 1u);
    EXPECT_EQ(property("FS02"), 0u);
    ASSERT_TRUE(push({58, 3}));
    // Still the one note from before: the second report holds another switch, but the foot-switch
    // bit has not changed.
    EXPECT_EQ(clients().getMessagesOf(m_nApp, VX::HWL2::eMsgUIntPropertyChanged).size(), 1u);
}

TEST_F(GrovelleHalvarTest, ShiftAndChannelToggleTheMode)
{
    buildWithApplication();
    // The switches come in switch order: Channel (7) before Shift (26) in one report is no combination.
    ASSERT_TRUE(push({26, 7}));
    EXPECT_EQ(m_pModel->getDeviceMode(), kApp);
    EXPECT_EQ(switchesSeenBy(m_nApp), (tEntries{{7, 1}, {26, 1}}));
    ASSERT_TRUE(push({26}));
    ASSERT_TRUE(push({26, 7}));
    EXPECT_EQ(m_pModel->getDeviceMode(), kMidi);
    EXPECT_EQ(switchesSeenBy(m_nMapping), tEntries{}) << "the press was consumed";
    ASSERT_TRUE(push({}));
    // The mapping client gets releases for presses it never saw, so a client must accept a release
    // without a press.
    EXPECT_EQ(switchesSeenBy(m_nMapping), (tEntries{{7, 0}, {26, 0}})) << "releases are not consumed";
}

TEST_F(GrovelleHalvarTest, LevelMetersLightHalfUpSegmentsAndTheClipLED)
{
    build();
    struct Case
    {
        float fLevel;
        std::uint32_t nLit;
        bool bClip;
    };
    const Case cases[] = {{0.5f, 8, false},
                          {1.2f, 15, true},
                          {0.0f, 0, false},
                          {-0.5f, 0, false},
                          {std::numeric_limits<float>::quiet_NaN(), 0, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fLevel);
        m_pModel->setLevelMeter(0, c.fLevel, false);
        for (std::uint32_t i = 0; i < 15; ++i)
            EXPECT_EQ(m_pModel->getLEDLevelByte(158 + i), i < c.nLit ? 228 : 0) << i;
        EXPECT_EQ(m_pModel->getLEDLevelByte(173), c.bClip ? 228 : 0);
    }
    EXPECT_FALSE(m_pModel->setLevelMeter(2, 1.0f, true));
}

TEST_F(GrovelleHalvarTest, TheSecondLEDOfAPartFollowsTheFirstsColourComponent)
{
    build();
    // The distance to the second LED differs from part to part, 21 from 5 to 26 but 18 from 70 to
    // 88, so a fixed offset would not do.
    for (const auto& step : {std::pair<std::uint32_t, std::uint32_t>{5, 26}, {70, 88}, {110, 131}, {0, 24}})
    {
        VX::HWL2::LEDInfo info;
        info.index = step.first;
        ASSERT_TRUE(m_pModel->getLEDInfo(info));
        // Works on the record getLEDInfo has just filled and overwrites its index with that of the
        // next LED.
        ASSERT_TRUE(m_pModel->getNextLEDInPart(info)) << step.first;
        EXPECT_EQ(info.index, step.second) << step.first;
    }
}

TEST_F(GrovelleHalvarTest, TheFourLEDReportsGoOutOnlyWhenChanged)
{
    build();
    ASSERT_TRUE(rig().connect());
    m_pModel->forgetValues();
    rig().clearWrites();
    ASSERT_TRUE(m_pModel->updateLEDs(true));
    // One byte for each LED, in order: 62 + 44 + 52 = 158, so report 0x83 starts with LED 158.
    const std::pair<std::uint8_t, std::size_t> sizes[] = {{0x80, 62}, {0x81, 44}, {0x82, 52}, {0x83, 55}};
    for (const auto& size : sizes)
    {
        const auto reports = rig().getOutputReports(size.first);
        ASSERT_EQ(reports.size(), 1u) << int(size.first);
        EXPECT_EQ(reports[0].size(), size.second);
    }
    rig().clearWrites();
    // LED 160 is byte 160 - 158 = 2 of report 0x83, and 228 stands for 100 %, sent as 127. The
    // report before it must stay silent.
    EXPECT_TRUE(m_pModel->setLEDLevelByte(160, 228));
    ASSERT_TRUE(m_pModel->updateLEDs(false));
    EXPECT_TRUE(rig().getOutputReports(0x80).empty());
    ASSERT_EQ(rig().getOutputReports(0x83).size(), 1u);
    EXPECT_EQ(rig().getOutputReports(0x83)[0][2], 127);
}

TEST_F(GrovelleHalvarTest, SleepingDarkensTheLEDsAndDrawsBothDisplaysWhole)
{
    namespace Probe = VX::UIA::Testing;
    build();
    setDisplayGeometry(2, 480, 272, VX::HWL2::Display::eDataFormatCompressedRGB565);
    // The recorder is set up before connecting, so that it catches the pictures drawn as the sleep
    // client takes the focus.
    VX::HBV1::TESTING::LCDRecorder lcd(rig(), 480, 272, VX::HWL2::Display::eDataFormatCompressedRGB565, 2);
    lcd.plugBulkInterface(GrovelleHalvar::s_nProductId, "GB-1");
    // Lit beforehand, so that the zero found later shows that going to sleep cleared it.
    EXPECT_TRUE(m_pModel->setLEDLevelByte(200, 127));
    ASSERT_TRUE(rig().connect());
    ASSERT_EQ(clients().focusName(*m_pModel), "Sleep Mode");
    EXPECT_EQ(m_pModel->getLEDLevelByte(200), 0);
    ASSERT_TRUE(lcd.update());
    for (unsigned display = 0; display < 2; ++display)
        EXPECT_EQ(Probe::findBounds(lcd.getPicture(display), 0), (VX::GP::Rect{0, 0, 480, 272})) << display;
    // The stored backlight is not the dimmed one; if it were, waking would restore the dimmed
    // value.
    EXPECT_EQ(m_pModel->getDisplayBacklight(0), 85u) << "dimmed on the device, kept for waking";
}

} // namespace

} // namespace GrovelleHalvarTests
