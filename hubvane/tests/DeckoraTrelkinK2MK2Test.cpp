// The Deckora Trelkin K2 MK2 server on a virtual device: level meters and digits, the two LED reports sent
// only when changed, the user data block in two feature reports, the unit's port and the mode toggle.
#include "vx/hubvane/DeckoraTrelkinK2MK2.h"
#include "ModelServerFixture.h"
#include "vx/gp/DebugTrace.h"
#include "vx/gp/testing/ScopedTraceReset.h"
#include "vx/hubvane/ControllerHandle.h"
#include "vx/hwl2/maps/Deckora/TrelkinK2MK2Map.h"

namespace DeckoraTrelkinK2MK2Tests
{

namespace
{

using namespace ModelServerFixtureHelpers;
using VX::GP::Registry;
using VX::HWL2::MapHandler;
using VX::HWL2::SERVER::ControllerBase;
using VX::HWL2::SERVER::DeckoraTrelkinK2MK2;
using VX::HWL2::SERVER::HIDUserDataBlock;

// Drives the K2 MK2 server through a virtual HID device and checks what it writes to the device,
// to the preferences' users and to its clients. Each test builds the server on a plugged device,
// optionally prepares the feature reports the device will answer with, and only then connects,
// because connecting is what reads the unit's id and loads the preferences of that unit. LED
// changes are collected as level bytes and go out in two output reports on an update. A test that
// needs a second device restarts the rig and builds again.
constexpr std::uint32_t kTrue = VX::HWL2::s_nResultTrue;
constexpr std::uint32_t kApp = ControllerBase::eModeApplication;
constexpr std::uint32_t kMidi = ControllerBase::eModeMidi;

/// A K2 MK2 block with `header` for unit `id`, every potentiometer calibrated (100, 2000, 4000).
Bytes userData(std::uint32_t header, std::uint8_t id)
{
    // Bytes that are not set below stay 0xFF, which is also how the server's stored block looks
    // when it has taken nothing from the device.
    Bytes block(64, 0xFF);
    HIDUserDataBlock::writeHeader(block, header);
    block[4] = id;
    // Each potentiometer takes three 16-bit words, minimum, centre and maximum, so the blocks of 6
    // bytes start at 16. The last one, k = 7, lies at 58, 60 and 62 and ends exactly at byte 64.
    for (std::size_t k = 0; k < 8; ++k)
    {
        HIDUserDataBlock::writeWord(block, 16 + 6 * k, 100);
        HIDUserDataBlock::writeWord(block, 18 + 6 * k, 2000);
        HIDUserDataBlock::writeWord(block, 20 + 6 * k, 4000);
    }
    return block;
}

class DeckoraTrelkinK2MK2Test : public ModelServerFixture
{
protected:
    void TearDown() override
    {
        // The server goes before the fixture tears down the rig it is attached to; restart keeps
        // the same order.
        m_pK2.reset();
        ModelServerFixture::TearDown();
    }
    void restart()
    {
        m_pK2.reset();
        m_pRig.reset();
        m_pRig = std::make_unique<VX::HBV1::TESTING::HIDModelRig>();
    }
    void build(bool withMapping = true)
    {
        // The device is plugged before the server is made and attached, but it is not connected
        // here, so a test can still set feature reports between build and connect.
        rig().plug(DeckoraTrelkinK2MK2::s_nProductId, "K2MK2-1");
        DeckoraTrelkinK2MK2::tMapHandlerMaker maker;
        // Without mapping the maker stays empty and the server gets no map handler. The mode
        // toggle test needs one, since the focus passes to the "MIDI Mapping" client there.
        if (withMapping)
            maker = [](ControllerBase* controller, std::uint8_t id) -> MapHandler::tHandle<MapHandler> {
                return VX::HWL2::MapHandler::make<VX::HWL2::Deckora::TrelkinK2MK2::MapHandler>(controller,
                                                                                               id);
            };
        m_pK2 = VX::HWL2::SERVER::makeController<DeckoraTrelkinK2MK2>(maker);
        rig().attach(m_pK2);
        m_nSetter = clients().addClient(m_pK2, VX::HWL2::makeFourCC("Tset"), "Settings");
    }
    void setUserData(const Bytes& block)
    {
        // The 64 bytes are split in half over two reports. The header and the id lie in report
        // 208, while most of the calibration lies in 209: the split falls inside potentiometer 2,
        // whose maximum at byte 32 is the first word of 209.
        rig().setFeatureReport(208, Bytes(block.begin(), block.begin() + 32));
        rig().setFeatureReport(209, Bytes(block.begin() + 32, block.end()));
    }
    /// Data bytes 18..22 of input report 1 (the switches).
    bool pushSwitches(std::uint32_t bits)
    {
        // Byte 0 holds the report number, so data byte n lies at index n + 1. The switch bits go
        // out lowest byte first from index 19: switch 9 is bit 1 of the byte at index 20.
        Bytes report(31, 0);
        report[0] = 1;
        for (int b = 0; b < 4; ++b)
            report[std::size_t(19 + b)] = std::uint8_t(bits >> (8 * b));
        return rig().pushInput(report);
    }

    std::shared_ptr<DeckoraTrelkinK2MK2> m_pK2;
    // The client that sends the settings requests; 0 until build has added it.
    std::uint64_t m_nSetter = 0;
};

TEST_F(DeckoraTrelkinK2MK2Test, LevelMetersLightEveryOtherLEDFromTheirFirst)
{
    build(false);
    struct Case
    {
        float fLevel;
        std::uint32_t nLit;
    };
    // The number of lit LEDs fits the level times 21, rounded to the nearest: 0.5 gives 10.5 and
    // lights 11, 0.02 gives 0.42 and lights none, 0.03 gives 0.63 and lights one. Negative levels
    // light none, and levels above 1 light all 21.
    const Case cases[] = {{0.5f, 11}, {1.0f, 21}, {0.02f, 0}, {0.03f, 1}, {-0.5f, 0}, {-0.2f, 0}, {2.0f, 21}};
    ASSERT_EQ(m_pK2->getLevelMeterCount(), 2u);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fLevel);
        // The two meters interleave, meter 0 on 99, 101 to 139 and meter 1 on 100, 102 to 140.
        // Starting all of them at 100, which is neither lit (228) nor dark (0), shows both that
        // meter 0 writes each of its LEDs and that it leaves meter 1 alone.
        for (std::uint32_t led = 99; led <= 140; ++led)
            m_pK2->setLEDLevelByte(led, 100);
        m_pK2->setLevelMeter(0, c.fLevel, false);
        for (std::uint32_t k = 0; k < 21; ++k)
        {
            EXPECT_EQ(m_pK2->getLEDLevelByte(99 + 2 * k), k < c.nLit ? 228 : 0) << k;
            EXPECT_EQ(m_pK2->getLEDLevelByte(100 + 2 * k), 100) << "meter 1 stays";
        }
    }
    EXPECT_FALSE(m_pK2->setLevelMeter(2, 0.5f, false));
    EXPECT_TRUE(m_pK2->setLevelMeter(1, 0.03f, false));
    EXPECT_EQ(m_pK2->getLEDLevelByte(100), 228);
}

TEST_F(DeckoraTrelkinK2MK2Test, DigitsAndTheTwoReportsSentOnlyWhenTheyChanged)
{
    build(false);
    ASSERT_EQ(m_pK2->getLEDDisplayCount(), 6u);
    EXPECT_FALSE(m_pK2->setLEDDisplayContent(6, 0xFF));
    ASSERT_TRUE(rig().connect());
    rig().clearWrites();
    EXPECT_TRUE(m_pK2->setLEDDisplayContent(5, 0xFF));
    // Each digit owns 8 LEDs, and the last of the six, digit 5, ends at 98, just below the level
    // meters.
    for (std::uint32_t led = 91; led <= 98; ++led)
        EXPECT_EQ(m_pK2->getLEDLevelByte(led), 228) << led;
    EXPECT_EQ(m_pK2->getLEDLevelByte(90), 0);
    m_pK2->setLEDLevelByte(60, 200);
    m_pK2->setLEDLevelByte(10, 200);
    EXPECT_TRUE(m_pK2->updateLEDs(false));
    auto first = rig().getOutputReports(0x80);
    auto second = rig().getOutputReports(0x81);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    // The first report carries LEDs 0 to 50 and the second LEDs 51 to 140, so an LED's place in
    // the second is its number less 51.
    ASSERT_EQ(first[0].size(), 51u);
    ASSERT_EQ(second[0].size(), 90u);
    // The sent values fit a level of 128 plus a percentage scaled to 127: 200 is 72 percent and
    // goes out as 91, 228 is 100 percent and goes out as 127. The plain 100 further down goes out
    // unchanged.
    EXPECT_EQ(first[0][10], 91);
    EXPECT_EQ(second[0][60 - 51], 0) << "the digits light at 228 only";
    EXPECT_EQ(second[0][91 - 51], 127);

    m_pK2->setLEDLevelByte(60, 228);
    EXPECT_TRUE(m_pK2->updateLEDs(false));
    EXPECT_EQ(rig().getOutputReports(0x80).size(), 1u) << "report 0x80 did not change";
    second = rig().getOutputReports(0x81);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[1][60 - 51], 127);
    EXPECT_TRUE(m_pK2->updateLEDs(true));
    EXPECT_EQ(rig().getOutputReports(0x81).size(), 2u) << "forced, yet nothing differs";

    // A failed send is sent again by the next update.
    rig().setFailures(VX::HWL2::TESTING::fFailWrite);
    // The failed update must not count as sent. Otherwise the next update would find no difference
    // and the device would keep the old level.
    m_pK2->setLEDLevelByte(10, 100);
    m_pK2->updateLEDs(false);
    rig().setFailures(0);
    EXPECT_TRUE(m_pK2->updateLEDs(true));
    first = rig().getOutputReports(0x80);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.back()[10], 100);
}

TEST_F(DeckoraTrelkinK2MK2Test, TheBlocksHeaderIsKeptForAnyVersionAndForeignBlocksAreNotTaken)
{
    build(false);
    setUserData(userData(0x12200005, 1));
    ASSERT_TRUE(rig().connect());
    // Starts at a value that neither the device nor the server uses here, so the id must really
    // have been filled in.
    std::uint8_t id = 9;
    ASSERT_TRUE(m_pK2->getDeviceID(id));
    EXPECT_EQ(id, 1);
    // The id counts from 0 and the port name from 1, so id 1 appears as unit 2.
    EXPECT_TRUE(rig().getMidi().isVisible("Deckora Trelkin K2 MK2 - 2 Input"));
    rig().clearWrites();
    m_pK2->setDeviceID(3);
    auto writes = featureWrites(208);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_TRUE(featureWrites(209).empty()) << "the calibration did not change";
    EXPECT_EQ(HIDUserDataBlock::readHeader(writes[0]), 0x12200005u);
    EXPECT_EQ(writes[0][4], 3);

    restart();
    build(false);
    setUserData(userData(0x12100001, 2));
    {
        VX::GP::Testing::ScopedTraceReset reset;
        VX::GP::DebugTrace::setMode(VX::GP::DebugTrace::eModeAllGroups);
        testing::internal::CaptureStderr();
        // The result is kept and asserted only after the capture has ended, because a failing
        // assertion leaves the test at once and would leave the error output captured.
        const bool connected = rig().connect();
        const std::string out = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(connected);
        EXPECT_NE(out.find("HWL.Server.UserData.TrelkinK2MK2: Invalid user data ID"), std::string::npos)
            << out;
    }
    ASSERT_TRUE(m_pK2->getDeviceID(id));
    EXPECT_EQ(id, 0);
    EXPECT_EQ(m_pK2->getStoredUserData(), Bytes(64, 0xFF));

    // A unit never read: the whole block goes out with the K2 MK2's header.
    restart();
    build(false);
    ASSERT_TRUE(rig().connect());
    rig().clearWrites();
    // Nothing was read from this device, so there is no stored block to compare with, and both
    // halves are written even though only the id was set.
    m_pK2->setDeviceID(2);
    writes = featureWrites(208);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(featureWrites(209).size(), 1u);
    EXPECT_EQ(HIDUserDataBlock::readHeader(writes[0]), 0x12200000u);
    EXPECT_EQ(writes[0][4], 2);
    EXPECT_EQ(HIDUserDataBlock::readWord(writes[0], 16), 16) << "the current calibration";
}

TEST_F(DeckoraTrelkinK2MK2Test, PrepareForWriteKeepsOnlyTheK2MK2sHeader)
{
    // Headers beginning with 0x122000 keep their lowest byte, the version. Any other header,
    // including the all-ones one of an empty block, is replaced by 0x12200000.
    EXPECT_EQ(DeckoraTrelkinK2MK2::prepareForWrite(0x12200005), 0x12200005u);
    EXPECT_EQ(DeckoraTrelkinK2MK2::prepareForWrite(0x122000FF), 0x122000FFu);
    EXPECT_EQ(DeckoraTrelkinK2MK2::prepareForWrite(0x12100001), 0x12200000u);
    EXPECT_EQ(DeckoraTrelkinK2MK2::prepareForWrite(0xFFFFFFFF), 0x12200000u);
}

TEST_F(DeckoraTrelkinK2MK2Test, NoLockAndTheCombinationToggleEvenForAnApplication)
{
    ASSERT_TRUE(Registry::set("Deckora Trelkin K2 MK2-0 StartInMidiMode", 1u, Registry::eSetUser));
    build();
    ASSERT_TRUE(rig().connect());
    // The request to lock is answered with kTrue but has no effect, as the query after it shows.
    // The 0xDEAD in the query's reply word makes sure that the 0 was written as an answer.
    EXPECT_EQ(ask(m_nSetter, VX::HWL2::eMsgSetMidiLockForApp, {0, kTrue}), kTrue);
    EXPECT_EQ(ask(m_nSetter, VX::HWL2::eMsgGetMidiLockForApp, {0, 0xDEAD}), 0u);
    const std::uint64_t app = clients().addClient(m_pK2, VX::HWL2::eClientRolePrimary, "App");
    acquire(app);
    ASSERT_EQ(m_pK2->getDeviceMode(), kApp);
    ASSERT_EQ(clients().focusName(*m_pK2), "App");
    clients().clearMessages();
    // Each report carries the state of all switches, so those already held are repeated. The third
    // report completes the combination of 9, 10 and 11; the application hears of the first two
    // presses only.
    ASSERT_TRUE(pushSwitches(1u << 9));
    ASSERT_TRUE(pushSwitches((1u << 9) | (1u << 10)));
    ASSERT_TRUE(pushSwitches((1u << 9) | (1u << 10) | (1u << 11)));
    EXPECT_EQ(m_pK2->getDeviceMode(), kMidi);
    EXPECT_EQ(clients().focusName(*m_pK2), "MIDI Mapping");
    EXPECT_EQ(clients().getMessagesOf(app, VX::HWL2::MsgSwitchesChanged::s_nCode).size(), 2u)
        << "the completing press is removed";
}

TEST_F(DeckoraTrelkinK2MK2Test, PreferencesAreTheUnitsOwn)
{
    ASSERT_TRUE(Registry::set("Deckora Trelkin K2 MK2-1 LEDLevel Off", 30u, Registry::eSetUser));
    build(false);
    setUserData(userData(0x12200001, 1));
    // Before connecting, the unit's id is not known and its preferences are not loaded, so the off
    // level is still the default 0. Connecting reads id 1 and with it the key ending in "-1"; the
    // on level has no stored value and stays at 100.
    EXPECT_EQ(m_pK2->getLEDOffLevel(), 0u);
    ASSERT_TRUE(rig().connect());
    EXPECT_EQ(m_pK2->getLEDOffLevel(), 30u);
    EXPECT_EQ(m_pK2->getLEDOnLevel(), 100u);
}

} // namespace

} // namespace DeckoraTrelkinK2MK2Tests
