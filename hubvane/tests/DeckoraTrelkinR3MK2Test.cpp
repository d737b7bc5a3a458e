// The Deckora Trelkin R3 MK2 server on a virtual device: LED reports sent only when they changed, the
// user data header, a blank flash, the mode-toggle pair under the lock for application and the bus-power
// notification.
#include "vx/hubvane/DeckoraTrelkinR3MK2.h"
#include "ModelServerFixture.h"
#include "vx/gp/DebugTrace.h"
#include "vx/gp/testing/ScopedTraceReset.h"
#include "vx/hubvane/ControllerHandle.h"
#include "vx/hwl2/testing/TestMapHandler.h"

namespace DeckoraTrelkinR3MK2Tests
{

namespace
{

using namespace ModelServerFixtureHelpers;
using VX::HWL2::MapHandler;
using VX::HWL2::SERVER::ControllerBase;
using VX::HWL2::SERVER::DeckoraTrelkinR3MK2;
using VX::HWL2::SERVER::HIDUserDataBlock;

// Turns the lock on in a request and is also the answer when the lock is read back as on.
constexpr std::uint32_t kTrue = VX::HWL2::s_nResultTrue;
constexpr std::uint32_t kApp = ControllerBase::eModeApplication;
constexpr std::uint32_t kMidi = ControllerBase::eModeMidi;

class DeckoraTrelkinR3MK2Test : public ModelServerFixture
{
protected:
    // Releases the server while the rig of the base class still exists.
    void TearDown() override
    {
        m_pDeck.reset();
        ModelServerFixture::TearDown();
    }
    // Drops the server, then its rig, and only then makes the new one, so two rigs do not exist at
    // once.
    void restart()
    {
        m_pDeck.reset();
        m_pRig.reset();
        m_pRig = std::make_unique<VX::HBV1::TESTING::HIDModelRig>();
    }
    // Sets up the server without connecting it, so a test can still place user data that is read
    // on connecting. The test map handler serves as the "MIDI Mapping" client.
    void build()
    {
        rig().plug(DeckoraTrelkinR3MK2::s_nProductId, "R3MK2-1");
        m_pDeck = VX::HWL2::SERVER::makeController<DeckoraTrelkinR3MK2>(
            [](ControllerBase* controller) -> MapHandler::tHandle<MapHandler>
            { return VX::HWL2::MapHandler::make<VX::HWL2::TESTING::TestMapHandler>(controller); });
        rig().attach(m_pDeck);
        m_nSetter = clients().addClient(m_pDeck, VX::HWL2::makeFourCC("Tset"), "Settings");
        // A known starting point: the tests that need the lock turn it on themselves.
        ask(m_nSetter, VX::HWL2::eMsgSetMidiLockForApp, {0, 0});
    }
    // Splits a block of 128 bytes into feature reports 0xD0-0xD3 of 32 bytes each. A shorter block
    // would be read past its end.
    void setUserData(const Bytes& block)
    {
        for (std::uint8_t r = 0; r < 4; ++r)
            rig().setFeatureReport(std::uint8_t(0xD0 + r),
                                   Bytes(block.begin() + 32 * r, block.begin() + 32 * (r + 1)));
    }
    /// Input report 1 with the switch bytes 8-14 taken from `switches` (switch 0 first).
    bool pushSwitches(std::initializer_list<std::uint32_t> switches)
    {
        // The report number and 16 data bytes. Switch 19 lands in report[1 + 8 + 2] = report[11],
        // bit 3. Numbers above 63 would fall outside the report.
        Bytes report(17, 0);
        report[0] = 1;
        for (std::uint32_t s : switches)
            report[1 + 8 + s / 8] |= std::uint8_t(1u << (s % 8));
        return rig().pushInput(report);
    }

    std::shared_ptr<DeckoraTrelkinR3MK2> m_pDeck;
    std::uint64_t m_nSetter = 0;
};

// The LEDs are split over two reports: 0x80 holds LEDs 0-36 and 0x81 the 32 from LED 37 on. Each
// report is compared with the bytes last sent and goes out on its own, and a forced update does
// not bypass that comparison.
TEST_F(DeckoraTrelkinR3MK2Test, LEDReportsGoOutOnlyWhenTheirBytesChangedAndAllAgainAfterForgetting)
{
    build();
    ASSERT_TRUE(rig().connect());
    // Brings the device up to date first, so that the next forced update has nothing new to send.
    ASSERT_TRUE(m_pDeck->updateLEDs(true));
    rig().clearWrites();
    ASSERT_TRUE(m_pDeck->updateLEDs(true));
    EXPECT_TRUE(rig().getOutputReports(0x80).empty() && rig().getOutputReports(0x81).empty())
        << "a forced update of the bytes last sent sends nothing";

    EXPECT_TRUE(m_pDeck->setLEDLevelByte(1, 100)); // a meter LED: dark below 228
    // LED 40 belongs to the second report, at byte 40 - 37 = 3.
    EXPECT_TRUE(m_pDeck->setLEDLevelByte(40, 100));
    ASSERT_TRUE(m_pDeck->updateLEDs(false));
    EXPECT_TRUE(rig().getOutputReports(0x80).empty()) << "LED 1 still sends 0";
    auto second = rig().getOutputReports(0x81);
    ASSERT_EQ(second.size(), 1u);
    ASSERT_EQ(second[0].size(), 32u);
    EXPECT_EQ(second[0][40 - 37], 100);

    // At 228 the meter LED is sent as 127, so now the bytes of the first report differ.
    EXPECT_TRUE(m_pDeck->setLEDLevelByte(1, 228));
    ASSERT_TRUE(m_pDeck->updateLEDs(false));
    auto first = rig().getOutputReports(0x80);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(first[0].size(), 37u);
    EXPECT_EQ(first[0][1], 127);
    EXPECT_EQ(first[0][28], 127) << "LEDs 28 and 29 are always at the full level";
    EXPECT_EQ(first[0][29], 127);
    // Still the one from before: the second report did not change with LED 1.
    EXPECT_EQ(rig().getOutputReports(0x81).size(), 1u);

    // Drops the record of what was sent, so both reports count as changed although no level did.
    // Each total rises from 1 to 2.
    m_pDeck->forgetValues();
    ASSERT_TRUE(m_pDeck->updateLEDs(true));
    EXPECT_EQ(rig().getOutputReports(0x80).size(), 2u);
    EXPECT_EQ(rig().getOutputReports(0x81).size(), 2u);
}

// Bytes count as sent only after a successful write. Otherwise the second update would find them
// unchanged and LED 50 would keep its old level on the device.
TEST_F(DeckoraTrelkinR3MK2Test, AFailedLEDReportIsSentByTheNextUpdate)
{
    build();
    ASSERT_TRUE(rig().connect());
    rig().clearWrites();
    rig().setFailures(VX::HWL2::TESTING::fFailWrite);
    EXPECT_TRUE(m_pDeck->setLEDLevelByte(50, 20));
    // The update still returns true although its write failed.
    ASSERT_TRUE(m_pDeck->updateLEDs(false));
    rig().setFailures(0);
    // Forcing alone would not resend known bytes, so a report here shows that the failed one was
    // not recorded as sent.
    ASSERT_TRUE(m_pDeck->updateLEDs(true));
    const auto second = rig().getOutputReports(0x81);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0][50 - 37], 20);
}

// The upper half of the header must be 0x1320, and the lower half is the version. A header with
// the right mark keeps its version when written; any other, such as 0x1321 or a blank one, is
// replaced by 0x13200000.
TEST_F(DeckoraTrelkinR3MK2Test, TheHeaderIsWrittenWithVersionZeroUnlessTheDeviceHeldAnother)
{
    EXPECT_EQ(DeckoraTrelkinR3MK2::prepareForWrite(0x13200000), 0x13200000u);
    EXPECT_EQ(DeckoraTrelkinR3MK2::prepareForWrite(0x13200003), 0x13200003u);
    EXPECT_EQ(DeckoraTrelkinR3MK2::prepareForWrite(0x13210003), 0x13200000u);
    EXPECT_EQ(DeckoraTrelkinR3MK2::prepareForWrite(0xFFFFFFFF), 0x13200000u);

    struct Case
    {
        std::uint32_t nHeld;
        std::uint32_t nWritten;
    };
    for (const Case& c : {Case{0x13200000, 0x13200000}, Case{0x13200005, 0x13200005}})
    {
        SCOPED_TRACE(c.nHeld);
        // Both cases need a new connection, as that is when the header is read.
        restart();
        build();
        Bytes block(128, 0xFF);
        HIDUserDataBlock::writeHeader(block, c.nHeld);
        // Potentiometer 9 (the first record) at 100, 2000, 4000; the centre of 10 is no 12-bit value.
        HIDUserDataBlock::writeWord(block, 12, 100);
        HIDUserDataBlock::writeWord(block, 14, 2000);
        HIDUserDataBlock::writeWord(block, 16, 4000);
        setUserData(block);
        ASSERT_TRUE(rig().connect());
        // The stored copy is the block as read, including the values that are no 12-bit numbers.
        EXPECT_EQ(m_pDeck->getStoredUserData(), block);
        rig().clearWrites();
        m_pDeck->writeDeviceData();
        // The first report covers bytes 0-31, which is enough for the header and the words at 12
        // and 16.
        const auto written = featureWrites(0xD0);
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(HIDUserDataBlock::readHeader(written[0]), c.nWritten);
        EXPECT_EQ(HIDUserDataBlock::readWord(written[0], 12), 100);
        EXPECT_EQ(HIDUserDataBlock::readWord(written[0], 16), 4000);
    }
}

// A header of 0xFFFFFFFF marks a blank block. It is skipped without a trace message, and the data
// behind it is ignored even where it looks valid.
TEST_F(DeckoraTrelkinR3MK2Test, ABlankFlashChangesNothingAndTracesNothing)
{
    build();
    Bytes block(128, 0xFF);
    HIDUserDataBlock::writeWord(block, 12, 100); // behind the blank mark: never applied
    setUserData(block);
    VX::GP::Testing::ScopedTraceReset reset;
    // With all groups on, a message about the user data would reach the captured output, so
    // finding none means something.
    VX::GP::DebugTrace::setMode(VX::GP::DebugTrace::eModeAllGroups);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(rig().connect());
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.find("UserData"), std::string::npos) << out;
    // Word 12 of the device's block held 100, so all 0xFF shows that the block was not kept.
    EXPECT_EQ(m_pDeck->getStoredUserData(), Bytes(128, 0xFF));
    rig().clearWrites();
    m_pDeck->writeDeviceData();
    const auto written = featureWrites(0xD0);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(HIDUserDataBlock::readWord(written[0], 12), 16) << "the default calibration stays";
}

// Switches 3 and 19 form the pair, and either may come first: 3 leads in the locked part and 19 in
// the unlocked one.
TEST_F(DeckoraTrelkinR3MK2Test, TheTogglePairTogglesAndIsRemovedUnlessTheLockKeepsTheApplication)
{
    build();
    ASSERT_TRUE(rig().connect());
    const std::uint64_t app = clients().addClient(m_pDeck, VX::HWL2::eClientRolePrimary, "App");
    acquire(app);
    ASSERT_EQ(m_pDeck->getDeviceMode(), kApp);
    ASSERT_EQ(clients().focusName(*m_pDeck), "App");

    // Locked: both presses reach the application and the mode stays.
    ask(m_nSetter, VX::HWL2::eMsgSetMidiLockForApp, {0, kTrue});
    EXPECT_EQ(ask(m_nSetter, VX::HWL2::eMsgGetMidiLockForApp, {0, 0}), kTrue);
    clients().clearMessages();
    ASSERT_TRUE(pushSwitches({3}));
    ASSERT_TRUE(pushSwitches({3, 19}));
    EXPECT_EQ(m_pDeck->getDeviceMode(), kApp);
    auto records = clients().getMessagesOf(app, VX::HWL2::MsgSwitchesChanged::s_nCode);
    ASSERT_EQ(records.size(), 2u);
    // Switch 3 is still down and unchanged, so the second message holds 19 only.
    EXPECT_EQ(switchesOf(records[1]), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{19, 1}}));
    // Without this release the following reports would contain no new presses.
    ASSERT_TRUE(pushSwitches({}));

    // Unlocked: the completing press toggles to MIDI mode and is removed.
    ask(m_nSetter, VX::HWL2::eMsgSetMidiLockForApp, {0, 0});
    clients().clearMessages();
    ASSERT_TRUE(pushSwitches({19}));
    ASSERT_TRUE(pushSwitches({3, 19}));
    EXPECT_EQ(m_pDeck->getDeviceMode(), kMidi);
    EXPECT_EQ(clients().focusName(*m_pDeck), "MIDI Mapping");
    records = clients().getMessagesOf(app, VX::HWL2::MsgSwitchesChanged::s_nCode);
    // Only the first press arrived. The press of switch 3 that completed the pair goes neither to
    // the application nor, as checked below, to the mapping client that now has the focus.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(switchesOf(records[0]), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{19, 1}}));
    EXPECT_TRUE(clients()
                    .getMessagesOf(clients().keyOf("MIDI Mapping"), VX::HWL2::MsgSwitchesChanged::s_nCode)
                    .empty());
}

// The power state comes with the switch bytes of the input report but is published as the property
// "BPwr", to clients with and without the focus.
TEST_F(DeckoraTrelkinR3MK2Test, ABusPowerChangeIsPublishedToEveryClient)
{
    build();
    ASSERT_TRUE(rig().connect());
    const std::uint64_t app = clients().addClient(m_pDeck, VX::HWL2::eClientRolePrimary, "App");
    clients().clearMessages();
    // 9 fills the value slot because it is neither possible answer, so an untouched request cannot
    // pass for 0 or 1.
    EXPECT_EQ(ask(m_nSetter, VX::HWL2::eMsgGetUIntProperty, {VX::HWL2::makeFourCC("BPwr"), 9}), 0u);
    ASSERT_TRUE(pushSwitches({32})); // byte 12 bit 0
    for (std::uint64_t key : {m_nSetter, app})
    {
        const auto notes = clients().getMessagesOf(key, VX::HWL2::eMsgUIntPropertyChanged);
        ASSERT_EQ(notes.size(), 1u) << key;
        // The view needs a non-const pointer, but the bytes are only read here: the property at 16
        // and its value at 20.
        VX::HWL2::Message view(const_cast<std::uint8_t*>(notes[0].data()), notes[0].size());
        EXPECT_EQ(view.readU32(16), VX::HWL2::makeFourCC("BPwr"));
        EXPECT_EQ(view.readU32(20), 1u);
    }
    EXPECT_EQ(ask(m_nSetter, VX::HWL2::eMsgGetUIntProperty, {VX::HWL2::makeFourCC("BPwr"), 9}), 1u);
    // Bit 32 stays set while another switch changes, so a report alone must not cause a
    // notification.
    ASSERT_TRUE(pushSwitches({32, 5}));
    EXPECT_EQ(clients().getMessagesOf(app, VX::HWL2::eMsgUIntPropertyChanged).size(), 1u)
        << "no change, no notification";
    Request set(VX::HWL2::eMsgSetUIntProperty, {VX::HWL2::makeFourCC("BPwr"), 0});
    // The request is answered as handled, yet the value keeps following the device.
    EXPECT_TRUE(clients().request(m_nSetter, set));
    EXPECT_EQ(ask(m_nSetter, VX::HWL2::eMsgGetUIntProperty, {VX::HWL2::makeFourCC("BPwr"), 9}), 1u)
        << "the value set is ignored";
}

} // namespace

} // namespace DeckoraTrelkinR3MK2Tests
