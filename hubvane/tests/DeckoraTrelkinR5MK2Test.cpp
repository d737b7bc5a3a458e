// The Deckora Trelkin R5 MK2 server on a virtual device: the three-switch mode toggle, the status flags,
// the user data header, the missing lock for application, the foot-switch mode and the LED reports.
#include "vx/hubvane/DeckoraTrelkinR5MK2.h"
#include "ModelServerFixture.h"
#include "vx/hubvane/ControllerHandle.h"
#include "vx/hwl2/testing/TestMapHandler.h"

namespace DeckoraTrelkinR5MK2Tests
{

namespace
{

using namespace ModelServerFixtureHelpers;
using VX::HWL2::MapHandler;
using VX::HWL2::SERVER::ControllerBase;
using VX::HWL2::SERVER::DeckoraTrelkinR5MK2;
using VX::HWL2::SERVER::HIDUserDataBlock;

constexpr std::uint32_t kTrue = VX::HWL2::s_nResultTrue;
constexpr std::uint32_t kApp = ControllerBase::eModeApplication;
constexpr std::uint32_t kMidi = ControllerBase::eModeMidi;
using Entries = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// Tests call build() and then connect the rig themselves, which leaves room to load feature
// reports in between. The client m_nSetter never acquires the device, so it shows what a client
// without the focus gets.
class DeckoraTrelkinR5MK2Test : public ModelServerFixture
{
protected:
    void TearDown() override
    {
        m_pDeck.reset();
        ModelServerFixture::TearDown();
    }
    void build()
    {
        rig().plug(DeckoraTrelkinR5MK2::s_nProductId, "R5MK2-1");
        m_pDeck = VX::HWL2::SERVER::makeController<DeckoraTrelkinR5MK2>(
            [](ControllerBase* controller) -> MapHandler::tHandle<MapHandler>
            { return VX::HWL2::MapHandler::make<VX::HWL2::TESTING::TestMapHandler>(controller); });
        rig().attach(m_pDeck);
        m_nSetter = clients().addClient(m_pDeck, VX::HWL2::makeFourCC("Tset"), "Settings");
    }
    /// Input report 1 with these switches held.
    bool pushSwitches(std::initializer_list<std::uint32_t> switches)
    {
        // Each report is the full state, so a switch left out of the list counts as released. The
        // bits start at byte 9, lowest first: switch 35 is bit 3 of byte 13. Twelve bytes are left
        // for them, so a switch number must stay below 96.
        Bytes report(21, 0);
        report[0] = 1;
        for (std::uint32_t s : switches)
            report[1 + 8 + s / 8] |= std::uint8_t(1u << (s % 8));
        return rig().pushInput(report);
    }
    // Joins the entries of the client's switch records in order, so a test need not care how
    // events are grouped into records.
    Entries switchEventsOf(std::uint64_t key)
    {
        Entries all;
        for (const Bytes& record : clients().getMessagesOf(key, VX::HWL2::MsgSwitchesChanged::s_nCode))
        {
            for (const auto& entry : switchesOf(record))
                all.push_back(entry);
        }
        return all;
    }

    std::shared_ptr<DeckoraTrelkinR5MK2> m_pDeck;
    std::uint64_t m_nSetter = 0;
};

TEST_F(DeckoraTrelkinR5MK2Test, ShiftWithEitherPartnerTogglesAndTheConsumedEventsReachNoClient)
{
    build();
    ASSERT_TRUE(rig().connect());
    const std::uint64_t app = clients().addClient(m_pDeck, VX::HWL2::eClientRolePrimary, "App");
    acquire(app);
    ASSERT_EQ(m_pDeck->getDeviceMode(), kApp);
    clients().clearMessages();

    // Each report differs from the one before by one switch, so a mode change can be pinned on a
    // single press or release.
    ASSERT_TRUE(pushSwitches({48}));
    EXPECT_EQ(m_pDeck->getDeviceMode(), kApp);
    ASSERT_TRUE(pushSwitches({48, 35}));
    EXPECT_EQ(m_pDeck->getDeviceMode(), kMidi) << "48 then 35 toggles";
    ASSERT_TRUE(pushSwitches({48, 35, 27}));
    EXPECT_EQ(m_pDeck->getDeviceMode(), kApp) << "27 while both are held toggles again";
    ASSERT_TRUE(pushSwitches({48, 35}));
    EXPECT_EQ(m_pDeck->getDeviceMode(), kMidi) << "releasing 27 with 35 and 48 held toggles too";

    const std::uint64_t mapping = clients().keyOf("MIDI Mapping");
    // The mode went to MIDI twice, so a leaked event could have landed at the mapping client
    // instead of the application.
    for (std::uint64_t key : {app, mapping, m_nSetter})
    {
        for (const auto& entry : switchEventsOf(key))
            EXPECT_TRUE(entry.first != 35 && entry.first != 27)
                << "switch " << entry.first << " reached " << key;
    }
    // Switch 48 came down alone in application mode and stays held to the end, so its press is the
    // only event left.
    EXPECT_EQ(switchEventsOf(app), (Entries{{48, 1}}));
}

TEST_F(DeckoraTrelkinR5MK2Test, APhonoLineChangeIsPublishedAndIsASwitchEventOfTheFocusClient)
{
    build();
    ASSERT_TRUE(rig().connect());
    const std::uint64_t app = clients().addClient(m_pDeck, VX::HWL2::eClientRolePrimary, "App");
    acquire(app);
    clients().clearMessages();
    ASSERT_TRUE(pushSwitches({5}));
    for (std::uint64_t key : {app, m_nSetter})
    {
        const auto notes = clients().getMessagesOf(key, VX::HWL2::eMsgUIntPropertyChanged);
        ASSERT_EQ(notes.size(), 1u) << key;
        // Message takes a writable pointer, hence the cast. The property code sits at byte 16 and
        // its value at byte 20.
        VX::HWL2::Message view(const_cast<std::uint8_t*>(notes[0].data()), notes[0].size());
        EXPECT_EQ(view.readU32(16), VX::HWL2::makeFourCC("PhnA"));
        EXPECT_EQ(view.readU32(20), 1u);
    }
    EXPECT_EQ(switchEventsOf(app), (Entries{{5, 1}}));
    EXPECT_TRUE(switchEventsOf(m_nSetter).empty());
    // The 9 is a filler that no right answer equals, so a 1 or 0 must come from the server.
    EXPECT_EQ(ask(m_nSetter, VX::HWL2::eMsgGetUIntProperty, {VX::HWL2::makeFourCC("PhnA"), 9}), 1u);
    EXPECT_EQ(ask(m_nSetter, VX::HWL2::eMsgGetUIntProperty, {VX::HWL2::makeFourCC("PhnB"), 9}), 0u);
}

TEST_F(DeckoraTrelkinR5MK2Test, TheHeaderIsWrittenBackWithVersionOneUnlessItWasTwoOrMore)
{
    // The low byte is the version: 0 is raised to 1, while 1 and 2 stay. With 0x1320 in the upper
    // half the whole header is replaced, so even version 5 becomes 1.
    EXPECT_EQ(DeckoraTrelkinR5MK2::prepareForWrite(0x13100000), 0x13100001u);
    EXPECT_EQ(DeckoraTrelkinR5MK2::prepareForWrite(0x13100001), 0x13100001u);
    EXPECT_EQ(DeckoraTrelkinR5MK2::prepareForWrite(0x13100002), 0x13100002u);
    EXPECT_EQ(DeckoraTrelkinR5MK2::prepareForWrite(0x13200005), 0x13100001u);

    build();
    Bytes block(192, 0xFF);
    HIDUserDataBlock::writeHeader(block, 0x13100000);
    HIDUserDataBlock::writeWord(block, 14, 100); // potentiometer 28's minimum
    // The block travels as six feature reports of 32 bytes: 0xD3, for example, carries bytes 96 to
    // 127. They must be in place before the connection, when the server reads them.
    for (std::uint8_t r = 0; r < 6; ++r)
        rig().setFeatureReport(std::uint8_t(0xD0 + r),
                               Bytes(block.begin() + 32 * r, block.begin() + 32 * (r + 1)));
    ASSERT_TRUE(rig().connect());
    EXPECT_EQ(m_pDeck->getStoredUserData(), block);
    rig().clearWrites();
    m_pDeck->writeDeviceData();
    EXPECT_EQ(rig().getFeatureReportIds().front(), 0xD0);
    // The stored copy is checked, so the write must also bring the server's own copy to the new
    // version.
    const Bytes& written = m_pDeck->getStoredUserData();
    EXPECT_EQ(HIDUserDataBlock::readHeader(written), 0x13100001u);
    EXPECT_EQ(HIDUserDataBlock::readWord(written, 14), 100);
}

TEST_F(DeckoraTrelkinR5MK2Test, TheLockForApplicationCannotBeSetAndTheFootSwitchModeIsKept)
{
    build();
    ASSERT_TRUE(rig().connect());
    Request set(VX::HWL2::eMsgSetMidiLockForApp, {0, kTrue});
    // The request itself succeeds; only the query after it shows that the lock stayed off.
    EXPECT_TRUE(clients().request(m_nSetter, set));
    EXPECT_EQ(ask(m_nSetter, VX::HWL2::eMsgGetMidiLockForApp, {0, 0xDEADBEEF}), 0u);

    Request mode(VX::HWL2::eMsgSetUIntProperty, {VX::HWL2::makeFourCC("FSMd"), 2});
    EXPECT_TRUE(clients().request(m_nSetter, mode));
    EXPECT_EQ(ask(m_nSetter, VX::HWL2::eMsgGetUIntProperty, {VX::HWL2::makeFourCC("FSMd"), 9}), 2u);
    // A start-up mode change saves the preferences, the foot-switch mode with them.
    m_pDeck->setStartupMode(ControllerBase::eModeMidi);
    // This start value and the default passed to get() are both 0, so a 2 can only come from the
    // stored setting.
    unsigned stored = 0;
    ASSERT_TRUE(VX::GP::Registry::get("Deckora Trelkin R5 MK2 FootSwitchMode", 0u, stored,
                                      VX::GP::Registry::eGetUser));
    EXPECT_EQ(stored, 2u);
}

TEST_F(DeckoraTrelkinR5MK2Test, LEDsGoOutInThreeReportsWithDigitsAndMetersOnOrOff)
{
    build();
    ASSERT_TRUE(rig().connect());
    // The forced update sends the full state once, so the unforced one below sends only reports
    // with a change.
    ASSERT_TRUE(m_pDeck->updateLEDs(true));
    rig().clearWrites();
    EXPECT_TRUE(m_pDeck->setLEDLevelByte(7, 100));
    EXPECT_TRUE(m_pDeck->setLEDLevelByte(8, 100));
    EXPECT_TRUE(m_pDeck->setLEDLevelByte(150, 228));
    ASSERT_TRUE(m_pDeck->updateLEDs(false));
    const auto first = rig().getOutputReports(0x80);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(first[0].size(), 52u);
    // In report 0x80 the byte index is the LED number. LEDs 7 and 8 were both set to 100, but 8 is
    // only on or off and 100 does not light it.
    EXPECT_EQ(first[0][7], 100) << "LED 7 lies between two meters";
    EXPECT_EQ(first[0][8], 0);
    EXPECT_EQ(first[0][41], 127) << "always full";
    EXPECT_TRUE(rig().getOutputReports(0x81).empty()) << "unchanged";
    const auto third = rig().getOutputReports(0x82);
    ASSERT_EQ(third.size(), 1u);
    ASSERT_EQ(third[0].size(), 60u);
    // Report 0x82 is offset by 114, so LED 150 is byte 36.
    EXPECT_EQ(third[0][150 - 114], 127);
}

} // namespace

} // namespace DeckoraTrelkinR5MK2Tests
