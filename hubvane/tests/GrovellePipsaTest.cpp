// The Pipsa and Pipsa MK2 servers on a virtual device: one LED report at every update, the firmware pad
// events of the MK2 only, the Shift combinations, the Pipsa's settings in the preferences.
#include "vx/hubvane/GrovellePipsa.h"
#include "GrooveBoxFixture.h"
#include "vx/gp/Registry.h"
#include "vx/hbv1/testing/LCDRecorder.h"
#include "vx/uia/Picture.h"
#include "vx/uia/testing/PixelProbe.h"

#include <cmath>

namespace GrovellePipsaTests
{

namespace
{

using namespace GrooveBoxFixtureHelpers;
using VX::HWL2::SERVER::ControllerBase;
using VX::HWL2::SERVER::GrovellePipsa;
using VX::HWL2::SERVER::GrovellePipsaMK2;

constexpr std::uint32_t kApp = ControllerBase::eModeApplication;
constexpr std::uint32_t kMidi = ControllerBase::eModeMidi;

// Both models share these helpers. The base class depends on TModel, so its members are found only
// through this->; the TEST_F tests further down derive from a concrete instance and call the same
// helpers bare.
template <class TModel>
class PipsaTest : public GrooveBoxFixture<TModel>
{
protected:
    /// Input report 1: the switches in data bytes 0-3, the encoder in byte 4.
    bool push(std::initializer_list<std::uint32_t> switches) { return this->pushSwitches(switches, 5); }
    /// Input report 0x28 with these bytes.
    bool pushPadEvents(const Bytes& payload)
    {
        // The report id goes in front here, so the payloads in the tests begin with the first pad
        // entry.
        Bytes report{0x28};
        report.insert(report.end(), payload.begin(), payload.end());
        return this->rig().pushInput(report);
    }
};

using Models = ::testing::Types<GrovellePipsa, GrovellePipsaMK2>;
// Each TYPED_TEST runs once per model in the list, so what it expects must hold for the Pipsa and
// for the MK2.
TYPED_TEST_SUITE(PipsaTest, Models);

TYPED_TEST(PipsaTest, ShiftAndF1ToggleTheModeAndF1AloneReachesTheFocusClient)
{
    this->buildWithApplication();
    // A report holds the full switch state: a release is a later report that no longer lists the
    // switch, hence the empty push after this one.
    ASSERT_TRUE(this->push({23}));
    ASSERT_TRUE(this->push({}));
    EXPECT_EQ(this->switchesSeenBy(this->m_nApp), (tEntries{{23, 1}, {23, 0}}));
    EXPECT_EQ(this->m_pModel->getDeviceMode(), kApp);

    // Shift is switch 0: its entry always comes first.
    ASSERT_TRUE(this->push({0, 23}));
    EXPECT_EQ(this->m_pModel->getDeviceMode(), kMidi);
    // The report carried both presses, yet the mapping client gets only Shift: the F1 press that
    // completed the combination is not passed on to it.
    EXPECT_EQ(this->switchesSeenBy(this->m_nMapping), (tEntries{{0, 1}}));
}

TYPED_TEST(PipsaTest, AShiftHeldOverAReconnectCompletesNoCombination)
{
    this->buildWithApplication();
    // Shift goes down and no report releases it before the disconnect, so a model that kept its
    // old state would still take it as held.
    ASSERT_TRUE(this->push({0}));
    this->rig().disconnect();
    ASSERT_TRUE(this->rig().connect());
    // The application takes the focus again, so that the mode is the application's before F1 is
    // pressed and a wrong toggle would show as the MIDI mode.
    this->acquire(this->m_nApp);
    ASSERT_TRUE(this->push({23}));
    EXPECT_EQ(this->m_pModel->getDeviceMode(), kApp);
}

TYPED_TEST(PipsaTest, AForcedUpdateSendsTheOneReportAlsoWithoutAChange)
{
    this->build();
    ASSERT_TRUE(this->rig().connect());
    // Drops what connecting wrote, so that the counts below cover the test's own updates only.
    this->rig().clearWrites();
    ASSERT_TRUE(this->m_pModel->updateLEDs(true));
    ASSERT_TRUE(this->m_pModel->updateLEDs(true));
    const auto reports = this->rig().getOutputReports(0x80);
    ASSERT_EQ(reports.size(), 2u);
    // One byte per LED; the report id is not part of the recorded bytes.
    EXPECT_EQ(reports[0].size(), this->m_pModel->getLEDCount());
    ASSERT_TRUE(this->m_pModel->updateLEDs(false));
    EXPECT_EQ(this->rig().getOutputReports(0x80).size(), 2u) << "no change, no force: nothing";
}

TYPED_TEST(PipsaTest, WithoutAnApplicationTheDeviceSleepsDarkWithItsLogo)
{
    namespace Probe = VX::UIA::Testing;
    this->build();
    this->setDisplayGeometry(1, 128, 64, VX::HWL2::Display::eDataFormatMonoVertical);
    VX::HBV1::TESTING::LCDRecorder lcd(this->rig(), 128, 64, VX::HWL2::Display::eDataFormatMonoVertical);
    // The level is set before the connect so that the 0 read afterwards shows that sleep mode
    // cleared it, and not merely that it was never set.
    EXPECT_TRUE(this->m_pModel->setLEDLevelByte(5, 20));
    ASSERT_TRUE(this->rig().connect());
    ASSERT_EQ(this->clients().focusName(*this->m_pModel), "Sleep Mode");
    EXPECT_EQ(this->m_pModel->getLEDLevelByte(5), 0);
    ASSERT_TRUE(lcd.update());
    // One area has to be black and the other white, so neither an empty nor a fully lit picture
    // can pass.
    EXPECT_EQ(Probe::checkFilled(lcd.getPicture(), {0, 1, 128, 2}, 0xFF000000), "");
    EXPECT_EQ(Probe::checkFilled(lcd.getPicture(), {0, 3, 4, 60}, 0xFFFFFFFF), "");
}

class GrovellePipsaTest : public PipsaTest<GrovellePipsa>
{
};

TEST_F(GrovellePipsaTest, ALevelAboveThirtyOneGoesOutAsThirtyOne)
{
    build();
    ASSERT_TRUE(rig().connect());
    rig().clearWrites();
    // 40 is over the top of the range and is cut to 31, not scaled.
    EXPECT_TRUE(m_pModel->setLEDLevelByte(3, 40));
    EXPECT_TRUE(m_pModel->setLEDLevelByte(4, 178));
    ASSERT_TRUE(m_pModel->updateLEDs(false));
    const auto reports = rig().getOutputReports(0x80);
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_EQ(reports[0].size(), 60u);
    EXPECT_EQ(reports[0][3], 31);
    // Halfway from 8 % to 100 % is 54 %, and 0.54 * 31 = 16.74, which goes out rounded as 17.
    EXPECT_EQ(reports[0][4], 17) << "50 % between 8 % and 100 % of 31";
}

TEST_F(GrovellePipsaTest, PadEventReportsAreIgnored)
{
    buildWithApplication();
    // The same three bytes reach the application as a pad 3 event on the MK2, so it is the model
    // that ignores them and not a malformed entry.
    ASSERT_TRUE(pushPadEvents({3, 0x1F, 0xFF}));
    EXPECT_TRUE(padsSeenBy(m_nApp).empty());
}

TEST_F(GrovellePipsaTest, ThePreferencesAreReadAgainAtEveryConnection)
{
    build();
    ASSERT_TRUE(rig().connect());
    float sensitivity = 0.0f;
    ASSERT_TRUE(m_pModel->getFloatProperty(VX::HWL2::makeFourCC("PadS"), sensitivity));
    EXPECT_FLOAT_EQ(sensitivity, 0.75f);
    rig().disconnect();
    // Both settings change while the device is away; the new values can only show if connecting
    // reads the preferences again. The sensitivity is stored in thousandths: 400 is read as 0.4.
    ASSERT_TRUE(VX::GP::Registry::set("Grovelle Pipsa Pad Sensitivity", 400u, VX::GP::Registry::eSetUser));
    ASSERT_TRUE(VX::GP::Registry::set("Grovelle Pipsa Backlight", 30u, VX::GP::Registry::eSetUser));
    ASSERT_TRUE(rig().connect());
    ASSERT_TRUE(m_pModel->getFloatProperty(VX::HWL2::makeFourCC("PadS"), sensitivity));
    EXPECT_FLOAT_EQ(sensitivity, 0.4f);
    EXPECT_EQ(m_pModel->getDisplayBacklight(0), 30u);
}

TEST_F(GrovellePipsaTest, WritingTheUserDataAnswersTrueAndSendsNothing)
{
    buildWithApplication();
    rig().clearWrites();
    // The same property makes the MK2 write its user data block. Here it is accepted without a
    // write, and so is the client's message below.
    EXPECT_TRUE(m_pModel->setUIntProperty(VX::HWL2::makeFourCC("FUsr"), 1));
    ask(m_nApp, VX::HWL2::eMsgWriteUserData, {});
    EXPECT_TRUE(rig().getFeatureReportIds().empty());
}

class GrovellePipsaMK2Test : public PipsaTest<GrovellePipsaMK2>
{
};

TEST_F(GrovellePipsaMK2Test, PadEventReportsGoToTheFocusClientUpToAZeroEntry)
{
    buildWithApplication();
    // Entries are three bytes long and an all-zero entry ends the list. With the zero entry in
    // front, pad 3 is not reached and the client gets no message at all, not even an empty one.
    ASSERT_TRUE(pushPadEvents({0, 0, 0, 3, 0x1F, 0xFF}));
    EXPECT_TRUE(clients().getMessagesOf(m_nApp, VX::HWL2::MsgPadsChanged::s_nCode).empty());
    // The entry for pad 3 stands before the zero entry and is delivered; the one for pad 4 stands
    // behind it and is dropped.
    ASSERT_TRUE(pushPadEvents({3, 0x1F, 0xFF, 0, 0, 0, 4, 0x1F, 0xFF}));
    const auto events = padsSeenBy(m_nApp);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].m_nPad, 3u);
}

TEST_F(GrovellePipsaMK2Test, TheUserDataKeepsItsBytesSixAndSevenAndWritesTheContrast)
{
    build();
    Bytes block(32, 0);
    block[0] = 0x01;
    block[2] = 0x00;
    block[3] = 0x12;
    // Byte 4 is the backlight, read back below as 70.
    block[4] = 70;
    block[5] = 33;
    // Two values that are easy to recognise: the write has to carry them back unchanged.
    block[6] = 0xAB;
    block[7] = 0xCD;
    // The switch is stored as 1 but written as 0xFF, so the block to write differs from the block
    // read although no setting was changed.
    block[8] = 1;
    block[9] = 4;
    // The low byte comes first: 0xE8 + 0x03 * 256 = 232 + 768 = 1000.
    block[10] = 0xE8; // 1000
    block[11] = 0x03;
    // The block has to be in place before the connect, which is when the model takes its settings
    // from it.
    rig().setFeatureReport(0xD0, block);
    ASSERT_TRUE(rig().connect());
    EXPECT_EQ(m_pModel->getDisplayBacklight(0), 70u);
    EXPECT_EQ(property("PadV"), 4u);
    rig().clearWrites();
    ASSERT_TRUE(m_pModel->setUIntProperty(VX::HWL2::makeFourCC("FUsr"), 1));
    const auto written = featureWrites(0xD0);
    ASSERT_EQ(written.size(), 1u) << "the compensation switch is written as 0xFF";
    EXPECT_EQ(written[0][4], 70);
    // The contrast is a fraction in the model and a rounded percentage in the block. The
    // expectation comes from the model's own contrast, not from the 33 that was stored.
    EXPECT_EQ(written[0][5], std::uint8_t(std::lround(m_pModel->getDisplayContrast(0) * 100.0f)));
    EXPECT_EQ(written[0][6], 0xAB);
    EXPECT_EQ(written[0][7], 0xCD);
    EXPECT_EQ(written[0][8], 0xFF);
}

} // namespace

} // namespace GrovellePipsaTests
