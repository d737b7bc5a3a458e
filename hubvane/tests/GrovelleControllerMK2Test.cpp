// The groove-box HID base and the Grovelle MK2 server on a virtual device: the switch walk with Shift first,
// the three LED reports sent only when changed, the user data and factory data, the firmware pad events.
#include "vx/hubvane/GrovelleControllerMK2.h"
#include "GrooveBoxFixture.h"
#include "vx/hbv1/testing/LCDRecorder.h"
#include "vx/hubvane/HIDUserDataBlock.h"
#include "vx/hwl2/HIDReport.h"
#include "vx/uia/Picture.h"
#include "vx/uia/testing/PixelProbe.h"

namespace GrovelleControllerMK2Tests
{

namespace
{

using namespace GrooveBoxFixtureHelpers;
using VX::HWL2::SERVER::ControllerBase;
using VX::HWL2::SERVER::GrovelleControllerMK2;
using VX::HWL2::SERVER::HIDUserDataBlock;

// Short names for the three device modes the tests compare with getDeviceMode().
constexpr std::uint32_t kApp = ControllerBase::eModeApplication;
constexpr std::uint32_t kMidi = ControllerBase::eModeMidi;
constexpr std::uint32_t kInst = ControllerBase::eModeInstance;

// Adds report and data block builders to the common fixture. A pushed report is the complete
// switch state, so a switch that was down and is missing from the next list counts as released.
// Switch 39 is bit 7 of data byte 4, as 39 / 8 = 4 with remainder 7.
class GrovelleControllerMK2Test : public GrooveBoxFixture<GrovelleControllerMK2>
{
protected:
    /// Input report 1: the switches in data bytes 0-6, nothing else moved.
    bool push(std::initializer_list<std::uint32_t> switches) { return pushSwitches(switches, 24); }
    /// A 12-byte user data block with `header`, backlight 60, curve 2, sensitivity 500, compensation `comp`.
    static Bytes userData(std::uint32_t header, std::uint8_t comp = 1)
    {
        // The block is 32 bytes long although the values end at byte 11; the rest stays 0. The
        // offsets are what the tests check again after a write: 4 backlight, 8 compensation
        // switch, 9 curve, 10 the sensitivity word.
        Bytes block(32, 0);
        HIDUserDataBlock::writeHeader(block, header);
        block[4] = 60;
        block[8] = comp;
        block[9] = 2;
        HIDUserDataBlock::writeWord(block, 10, 500);
        return block;
    }
    /// A new rig: the old one goes first, its virtual bus with it.
    void restart()
    {
        // The model is released before the rig it is attached to. The explicit reset of the rig
        // matters too: a plain assignment would build the new rig while the old one still exists.
        m_pModel.reset();
        m_pRig.reset();
        m_pRig = std::make_unique<VX::HBV1::TESTING::HIDModelRig>();
    }
    static Bytes factoryData(std::uint32_t header, std::uint8_t valid)
    {
        Bytes block(32, 0);
        HIDUserDataBlock::writeHeader(block, header);
        // Byte 17 decides whether the server goes by the factory data at all; the rest of the
        // block stays 0 after the header.
        block[17] = valid;
        return block;
    }
};

TEST_F(GrovelleControllerMK2Test, ShiftAndControlInOneReportToggleTheModeAndOnlyShiftsEntryIsSent)
{
    buildWithApplication();
    // Control has the lower number, so a walk in plain number order would meet it before Shift and
    // miss the combination.
    ASSERT_TRUE(push({39, 8}));
    EXPECT_EQ(m_pModel->getDeviceMode(), kMidi);
    EXPECT_EQ(clients().focusName(*m_pModel), "Mapping");
    EXPECT_EQ(switchesSeenBy(m_nMapping), (tEntries{{39, 1}})) << "Control was consumed";
    EXPECT_TRUE(switchesSeenBy(m_nApp).empty());

    // Both switches must come up first; a repeated report of the same state holds no new press and
    // would toggle nothing.
    ASSERT_TRUE(push({}));
    ASSERT_TRUE(push({39, 8}));
    EXPECT_EQ(m_pModel->getDeviceMode(), kApp);
    EXPECT_EQ(clients().focusName(*m_pModel), "App");
}

TEST_F(GrovelleControllerMK2Test, ControlAloneAStepReleaseUnderShiftAndPlayReachTheFocusClient)
{
    buildWithApplication();
    for (const auto& report : std::vector<std::vector<std::uint32_t>>{{8}, {}, {9}, {9, 39}, {39}, {}, {36}})
    {
        // Built by hand because push() takes an initializer list and these states come from
        // vectors. One id byte and 24 data bytes; switch 36 sets bit 4 of bytes[5].
        Bytes bytes(25, 0);
        bytes[0] = 1;
        for (std::uint32_t s : report)
            bytes[1 + s / 8] |= std::uint8_t(1u << (s % 8));
        ASSERT_TRUE(rig().pushInput(bytes));
    }
    // One entry per change between neighbouring reports. {9, 39} after {9} adds only the press of
    // 39. {39} then releases 9: it was pressed before Shift, so no combination took place and its
    // release is sent like any other.
    EXPECT_EQ(switchesSeenBy(m_nApp), (tEntries{{8, 1}, {8, 0}, {9, 1}, {39, 1}, {9, 0}, {39, 0}, {36, 1}}));
    EXPECT_EQ(m_pModel->getDeviceMode(), kApp);
    EXPECT_TRUE(switchesSeenBy(m_nMapping).empty());
}

TEST_F(GrovelleControllerMK2Test, WithTheTransportPathOpenPlayGoesAloneToTheTransportClient)
{
    buildWithApplication();
    openTransportPath();
    // One report is split between two clients: 36 goes to the transport client and 8 to the
    // application that has the focus.
    ASSERT_TRUE(push({36, 8}));
    EXPECT_EQ(switchesSeenBy(m_nMapping), (tEntries{{36, 1}}));
    // The transport client gets exactly one record, and the application's list below lacks 36, so
    // the switch is moved and not copied.
    EXPECT_EQ(clients().getMessagesOf(m_nMapping, VX::HWL2::MsgSwitchesChanged::s_nCode).size(), 1u);
    EXPECT_EQ(switchesSeenBy(m_nApp), (tEntries{{8, 1}}));
}

TEST_F(GrovelleControllerMK2Test, ShiftAndStepOpenInstanceSelectionAndCloseItAgain)
{
    buildWithApplication();
    // The fixture builds the model without an instance client, so the test adds one; the mode
    // needs a client that can take the focus.
    const std::uint64_t instance = clients().addClient(m_pModel, VX::HWL2::eClientRoleInstance, "Instance");
    ASSERT_TRUE(push({39, 9}));
    EXPECT_EQ(m_pModel->getDeviceMode(), kInst);
    EXPECT_EQ(clients().focusName(*m_pModel), "Instance");
    // Switch 9 completed the combination and is swallowed, so the new focus client sees only
    // Shift.
    EXPECT_EQ(switchesSeenBy(instance), (tEntries{{39, 1}}));
    // Releases 9 and keeps Shift down. The next report then brings a fresh press of 9 under a
    // Shift from an earlier report, which must work as well as both in one.
    ASSERT_TRUE(push({39}));
    ASSERT_TRUE(push({39, 9}));
    EXPECT_EQ(m_pModel->getDeviceMode(), kApp) << "back to the mode before";
    EXPECT_EQ(clients().focusName(*m_pModel), "App");
}

TEST_F(GrovelleControllerMK2Test, AShiftHeldOverAReconnectCompletesNoCombination)
{
    buildWithApplication();
    // No report releases Shift before the device goes away, so switch state carried over the
    // reconnect would still have 39 down when 8 arrives.
    ASSERT_TRUE(push({39}));
    rig().disconnect();
    ASSERT_TRUE(rig().connect());
    acquire(m_nApp);
    ASSERT_TRUE(push({8}));
    EXPECT_EQ(m_pModel->getDeviceMode(), kApp);
}

TEST_F(GrovelleControllerMK2Test, TheThreeLEDReportsGoOutOnlyWhenChangedAndAllAgainAfterForgetting)
{
    build();
    ASSERT_TRUE(rig().connect());
    // Forgotten: the next update sends every report.
    m_pModel->forgetValues();
    rig().clearWrites();
    ASSERT_TRUE(m_pModel->updateLEDs(true));
    // The sizes leave out the report id and add up to the 135 LEDs: 0 to 47 in 0x80, 48 to 103 in
    // 0x81, 104 to 134 in 0x82.
    const std::pair<std::uint8_t, std::size_t> sizes[] = {{0x80, 48}, {0x81, 56}, {0x82, 31}};
    for (const auto& size : sizes)
    {
        const auto reports = rig().getOutputReports(size.first);
        ASSERT_EQ(reports.size(), 1u) << int(size.first);
        EXPECT_EQ(reports[0].size(), size.second);
    }
    rig().clearWrites();
    // The same call as before, with no level changed in between, must send nothing.
    ASSERT_TRUE(m_pModel->updateLEDs(true));
    for (const auto& size : sizes)
        EXPECT_TRUE(rig().getOutputReports(size.first).empty()) << "unchanged: " << int(size.first);

    // On level 100 and off level 20 (the model's default): full is 127, 0 % is 10.
    EXPECT_TRUE(m_pModel->setLEDLevelByte(0, 228));
    // LED 50 is byte 50 - 48 = 2 of report 0x81. Level 128 means 0 %, which is not dark: it comes
    // out as 10, so the report differs from the last one and goes out.
    EXPECT_TRUE(m_pModel->setLEDLevelByte(50, 128));
    ASSERT_TRUE(m_pModel->updateLEDs(false));
    ASSERT_EQ(rig().getOutputReports(0x80).size(), 1u);
    EXPECT_EQ(rig().getOutputReports(0x80)[0][0], 127);
    ASSERT_EQ(rig().getOutputReports(0x81).size(), 1u);
    EXPECT_EQ(rig().getOutputReports(0x81)[0][2], 10);
    // No LED from 104 up was touched, so the third report stays at home.
    EXPECT_TRUE(rig().getOutputReports(0x82).empty());

    rig().clearWrites();
    // The levels are the same as last time; forgetting what was sent is what makes all three
    // reports go out again.
    m_pModel->forgetValues();
    ASSERT_TRUE(m_pModel->updateLEDs(true));
    for (const auto& size : sizes)
        EXPECT_EQ(rig().getOutputReports(size.first).size(), 1u) << int(size.first);
}

TEST_F(GrovelleControllerMK2Test, AnOwnHeaderIsKeptAndAForeignOneIsReplacedOnWriting)
{
    struct Case
    {
        std::uint32_t nHeader;
        bool bAccepted;
    };
    // The accepted headers differ in their last digit only; 0x12000001 differs further up and is
    // refused.
    for (const Case& c : {Case{0x11400000, true}, Case{0x11400002, true}, Case{0x12000001, false}})
    {
        SCOPED_TRACE(c.nHeader);
        restart();
        build();
        rig().setFeatureReport(0xD0, userData(c.nHeader));
        ASSERT_TRUE(rig().connect());
        const Bytes block = userData(c.nHeader);
        EXPECT_EQ(m_pModel->getStoredUserData(),
                  c.bAccepted ? Bytes(block.begin(), block.begin() + 12) : Bytes(12, 0xFF));
        EXPECT_EQ(m_pModel->getDisplayBacklight(0), c.bAccepted ? 60u : 80u);
        EXPECT_EQ(property("PadV"), c.bAccepted ? 2u : 3u);

        rig().clearWrites();
        // Writing 1 sends the report although no property was set since connecting.
        ASSERT_TRUE(m_pModel->setUIntProperty(VX::HWL2::makeFourCC("FUsr"), 1));
        auto written = featureWrites(0xD0);
        ASSERT_EQ(written.size(), 1u);
        // An accepted header goes back unchanged, its last digit included: 0x11400002 stays
        // 0x11400002. A refused one becomes 0x11400000.
        EXPECT_EQ(HIDUserDataBlock::readHeader(written[0]), c.bAccepted ? c.nHeader : 0x11400000u);
        EXPECT_EQ(written[0][8], 0xFF) << "the compensation switch is written as 0xFF";

        // Nothing changed since: neither "FUsr" nor "Ds@" sends the report again; 0 writes nothing anyway.
        ASSERT_TRUE(m_pModel->setUIntProperty(VX::HWL2::makeFourCC("FUsr"), 0));
        ask(m_nApp, VX::HWL2::eMsgWriteUserData, {});
        EXPECT_EQ(featureWrites(0xD0).size(), 1u);
        ASSERT_TRUE(m_pModel->setUIntProperty(VX::HWL2::makeFourCC("PadV"), 5));
        ask(m_nApp, VX::HWL2::eMsgWriteUserData, {});
        written = featureWrites(0xD0);
        // The writes are counted since the last clearWrites(), so 2 means one more than before;
        // its byte 9 holds the new curve 5.
        ASSERT_EQ(written.size(), 2u) << "'Ds@' writes a change";
        EXPECT_EQ(written[1][9], 5);
    }
}

TEST_F(GrovelleControllerMK2Test, FactoryDataWithByte17SetReadsThePadCompensation)
{
    // nValid goes into byte 17 of the factory data and nSwitch into byte 8 of the user data.
    struct Case
    {
        std::uint32_t nHeader;
        std::uint8_t nValid;
        std::uint8_t nSwitch;
        std::uint32_t nCompensation;
    };
    // The first case meets the three conditions, and the others break one each: the switch, byte
    // 17, then the factory header. Compensation is on only when the three hold together.
    for (const Case& c : {Case{0x11400107, 1, 1, 1}, Case{0x11400107, 1, 0, 0}, Case{0x11400107, 0, 1, 0},
                          Case{0x12000100, 1, 1, 0}})
    {
        SCOPED_TRACE(testing::Message() << c.nHeader << " " << int(c.nValid) << " " << int(c.nSwitch));
        restart();
        build();
        rig().setFeatureReport(0xD0, userData(0x11400001, c.nSwitch));
        rig().setFeatureReport(0xD8, factoryData(c.nHeader, c.nValid));
        Bytes gains(32, 0);
        // Sixteen two-byte words with 0x08 in the second byte, the same for both gain reports. The
        // reports are set before connect() because the server reads them while connecting.
        for (std::size_t i = 0; i < 32; i += 2)
            gains[i + 1] = 0x08;
        rig().setFeatureReport(0xDA, gains);
        rig().setFeatureReport(0xDB, gains);
        ASSERT_TRUE(rig().connect());
        EXPECT_EQ(property("PadC"), c.nCompensation);
    }
}

TEST_F(GrovelleControllerMK2Test, FirmwarePadEventsEndAtAZeroEntryAndDropUnknownTypes)
{
    struct Case
    {
        const char* szName;
        Bytes aPayload;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> aEntries;
    };
    // An entry is three bytes: the pad, then the type in the upper four bits of the second byte
    // and a 12-bit value. {3, 0x1F, 0xFF} is pad 3, type 1, value 0xFFF. In the first case the
    // last two bytes make no whole entry and are left out; in the second the zero entry ends the
    // walk before pad 3 is reached.
    const Case cases[] = {
        {"five bytes: one entry", {3, 0x1F, 0xFF, 7, 0x40}, {{3, 1}}},
        {"a leading zero entry", {0, 0, 0, 3, 0x1F, 0xFF}, {}},
        {"type 5 dropped", {2, 0x5F, 0xFF}, {}},
        {"off types carry no value", {4, 0x2F, 0xFF, 5, 0x3F, 0xFF, 6, 0x48, 0x00}, {{4, 2}, {5, 3}, {6, 4}}},
        {"short", {3, 0x1F}, {}},
    };
    buildWithApplication();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        clients().clearMessages();
        VX::HWL2::HIDReport report(std::uint32_t(c.aPayload.size()), 0x28);
        std::copy(c.aPayload.begin(), c.aPayload.end(), report.getPayload());
        // Handed to the server directly, past the virtual device, so the payload can have any
        // length a case needs.
        m_pModel->processPadEvents(report, VX::HWL2::Timestamp::now());
        const auto events = padsSeenBy(m_nApp);
        std::vector<std::pair<std::uint32_t, std::uint32_t>> entries;
        for (const auto& event : events)
            entries.emplace_back(event.m_nPad, event.m_eType);
        EXPECT_EQ(entries, c.aEntries);
        // When no entry is left, no message goes out at all, rather than an empty one.
        EXPECT_EQ(clients().getMessagesOf(m_nApp, VX::HWL2::MsgPadsChanged::s_nCode).size(),
                  c.aEntries.empty() ? 0u : 1u);
        for (const auto& event : events)
        {
            const bool off =
                event.m_eType == VX::HWL2::ePadSwitchOff || event.m_eType == VX::HWL2::ePadHitOff;
            // Values are scaled by 4095: 0xFFF gives 1, and the type 4 entry with 0x800 gives 2048
            // / 4095, about 0.5. The off entries carry 0xFFF in their bytes and still report 0.
            EXPECT_FLOAT_EQ(event.m_fValue, off ? 0.0f : event.m_eType == 4 ? float(0x800) / 4095.0f : 1.0f);
        }
    }
}

TEST_F(GrovelleControllerMK2Test, APadReportOfOneFrameWaitsForTheNextOne)
{
    buildWithApplication();
    // Pad 0 hard down in every frame: the first report's frame alone runs nothing.
    Bytes report(33, 0);
    report[0] = 0x20;
    for (unsigned pad = 0; pad < 16; ++pad)
    {
        // Pad number in the top four bits, pressure in the lower twelve, low byte first: pad 0 is
        // 0x0FFF and goes out as FF 0F, pad 1 at rest is 0x1000 and goes out as 00 10.
        const unsigned word = (pad << 12) | (pad == 0 ? 0xFFF : 0);
        report[1 + 2 * pad] = std::uint8_t(word);
        report[2 + 2 * pad] = std::uint8_t(word >> 8);
    }
    // Repeats the same report until an event arrives. The limit of 40 ends the loop if none does,
    // and the check below then fails.
    for (int i = 0; i < 40 && padsSeenBy(m_nApp).empty(); ++i)
        ASSERT_TRUE(rig().pushInput(report));
    const auto events = padsSeenBy(m_nApp);
    ASSERT_FALSE(events.empty()) << "a pad held in every frame is struck";
    EXPECT_EQ(events[0].m_nPad, 0u);
}

TEST_F(GrovelleControllerMK2Test, WithoutAnApplicationTheDeviceSleepsDarkWithItsLogoOnBothDisplays)
{
    namespace Probe = VX::UIA::Testing;
    build();
    setDisplayGeometry(2, 256, 64, VX::HWL2::Display::eDataFormatMonoHorizontal);
    VX::HBV1::TESTING::LCDRecorder lcd(rig(), 256, 64, VX::HWL2::Display::eDataFormatMonoHorizontal, 2);
    // Lit before connecting, so that the zero levels below show the LED being switched off and not
    // merely never set.
    EXPECT_TRUE(m_pModel->setLEDLevelByte(100, 127));
    ASSERT_TRUE(rig().connect());
    ASSERT_EQ(clients().focusName(*m_pModel), "Sleep Mode");
    // 135 is the sum of the three LED reports, 48 + 56 + 31.
    for (std::uint32_t led = 0; led < 135; ++led)
        EXPECT_EQ(m_pModel->getLEDLevelByte(led), 0) << led;
    ASSERT_TRUE(lcd.update());
    constexpr std::uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;
    for (unsigned display = 0; display < 2; ++display)
    {
        SCOPED_TRACE(display);
        // A black line along the top and the bottom, white between them at the edges.
        EXPECT_EQ(Probe::checkFilled(lcd.getPicture(display), {0, 1, 256, 2}, kBlack), "");
        EXPECT_EQ(Probe::checkFilled(lcd.getPicture(display), {0, 62, 256, 63}, kBlack), "");
        // Only the leftmost 8 columns are checked for white, as the logo takes up the space
        // further in.
        EXPECT_EQ(Probe::checkFilled(lcd.getPicture(display), {0, 3, 8, 60}, kWhite), "");
        const VX::UIA::Picture& shown = lcd.getPicture(display);
        std::size_t letters = 0;
        // Rows 3 to 60 leave out the two lines, so the black pixels counted here belong to the
        // logo alone.
        for (int y = 3; y < 61; ++y)
            for (int x = 0; x < 256; ++x)
                letters += shown.getPixels()[y * shown.getWidth() + x] == kBlack ? 1 : 0;
        EXPECT_GT(letters, 500u) << "letters between the lines";
    }
}

} // namespace

} // namespace GrovelleControllerMK2Tests
