// The Deckora Trelkin R3 server on a virtual device: the push calibration from the factory data, the
// jog-wheel calibration requests, the LED output rules and the user data header check.
#include "vx/hubvane/DeckoraTrelkinR3.h"
#include "ModelServerFixture.h"
#include "vx/gp/DebugTrace.h"
#include "vx/gp/testing/ScopedTraceReset.h"
#include "vx/hubvane/ControllerHandle.h"
#include "vx/hubvane/HIDUserDataBlock.h"
#include "vx/hwl2/testing/TestMapHandler.h"

namespace DeckoraTrelkinR3Tests
{

namespace
{

using namespace ModelServerFixtureHelpers;
using VX::HWL2::MapHandler;
using VX::HWL2::SERVER::ControllerBase;
using VX::HWL2::SERVER::DeckoraTrelkinR3;

constexpr std::uint16_t kHIDProductId = 0x1101;

/// A valid user data block of the R3 (version 1, header 0) with no push calibration.
Bytes userData()
{
    // Five reports of 32 bytes. The push calibration in bytes 128-137 stays 0xFF, which means that
    // none is stored.
    Bytes block(160, 0xFF);
    block[0] = 1;
    block[1] = 0;
    block[2] = 0;
    block[3] = 0;
    return block;
}

// The push calibration is stored high byte first: 0x01, 0x10 reads as 0x0110.
std::uint16_t bigEndianAt(const Bytes& block, std::size_t offset)
{
    return std::uint16_t((block[offset] << 8) | block[offset + 1]);
}

class DeckoraTrelkinR3Test : public ModelServerFixture
{
protected:
    // The server is released before the base class takes the rig down.
    void TearDown() override
    {
        m_pDeck.reset();
        ModelServerFixture::TearDown();
    }
    // Server and rig are dropped before the new rig is made, so each case starts with a device
    // that has no data.
    void restart()
    {
        m_pDeck.reset();
        m_pRig.reset();
        m_pRig = std::make_unique<VX::HBV1::TESTING::HIDModelRig>();
    }
    // Plugs in and attaches the device but leaves connecting to the test, because user and factory
    // data must be set before that.
    void build()
    {
        rig().plug(kHIDProductId, "R3-1");
        m_pDeck = VX::HWL2::SERVER::makeController<DeckoraTrelkinR3>(
            [](ControllerBase* controller) -> MapHandler::tHandle<MapHandler>
            { return VX::HWL2::MapHandler::make<VX::HWL2::TESTING::TestMapHandler>(controller); });
        rig().attach(m_pDeck);
        m_nSetter = clients().addClient(m_pDeck, VX::HWL2::makeFourCC("Tset"), "Settings");
    }
    // Cuts 160 bytes into feature reports 0xD0-0xD4; the block must have the full length.
    void setUserData(const Bytes& block)
    {
        for (std::uint8_t r = 0; r < 5; ++r)
            rig().setFeatureReport(std::uint8_t(0xD0 + r),
                                   Bytes(block.begin() + 32 * r, block.begin() + 32 * (r + 1)));
    }
    /// Factory report 0xD7: both wheels' records (off, second level) and the marker.
    void setFactoryData(std::uint16_t off, std::uint16_t second, std::uint8_t marker)
    {
        // The left wheel's record takes bytes 8-11 and the right one's 12-15, high byte first.
        // Byte 16 is one marker for both.
        Bytes factory(32, 0);
        for (std::size_t wheel = 0; wheel < 2; ++wheel)
        {
            factory[8 + 4 * wheel] = std::uint8_t(off >> 8);
            factory[9 + 4 * wheel] = std::uint8_t(off);
            factory[10 + 4 * wheel] = std::uint8_t(second >> 8);
            factory[11 + 4 * wheel] = std::uint8_t(second);
        }
        factory[16] = marker;
        rig().setFeatureReport(0xD7, factory);
    }
    /// The block a write sends now (every report: the test starts from a fresh copy or compares it).
    Bytes writtenBlock()
    {
        rig().clearWrites();
        m_pDeck->writeDeviceData();
        // The stored copy is read after the write, so it shows the calibration in use and not the
        // block read on connecting.
        return m_pDeck->getStoredUserData();
    }
    /// Input report 2 with every potentiometer at `level` and the left push sensor (word 4) at `push`.
    bool pushAnalog(std::uint16_t level, std::uint16_t push)
    {
        // The report number, 4 bytes before the words, 23 words and 2 bytes left at zero: 1 + 4 +
        // 46 + 2 = 53.
        Bytes report(53, 0);
        report[0] = 2;
        for (std::size_t i = 0; i < 23; ++i)
        {
            // Word 4 is the push sensor, in report[13] and report[14], low byte first.
            const std::uint16_t value = i == 4 ? push : level;
            report[1 + 4 + 2 * i] = std::uint8_t(value);
            report[1 + 5 + 2 * i] = std::uint8_t(value >> 8);
        }
        return rig().pushInput(report);
    }

    std::shared_ptr<DeckoraTrelkinR3> m_pDeck;
    std::uint64_t m_nSetter = 0;
};

// The marker decides how the second level is used. With 255 it is the on level itself, 0x0300;
// with 42 the on level is 0x0200, halfway between 0x0100 and 0x0300; with 7 the record is refused.
TEST_F(DeckoraTrelkinR3Test, WithoutUserPushCalibrationTheFactoryRecordIsTakenByItsMarker)
{
    struct Case
    {
        std::uint8_t nMarker;
        bool bTaken;
        std::uint16_t nOn;
    };
    for (const Case& c : {Case{42, true, 0x0200}, Case{255, true, 0x0300}, Case{7, false, 0}})
    {
        SCOPED_TRACE(int(c.nMarker));
        restart();
        build();
        setUserData(userData());
        setFactoryData(0x0100, 0x0300, c.nMarker);
        ASSERT_TRUE(rig().connect());
        const Bytes block = writtenBlock();
        if (c.bTaken)
        {
            for (std::size_t wheel = 0; wheel < 2; ++wheel)
            {
                // Each wheel has its off level at 128 + 4 * wheel, its on level two bytes later
                // and its origin at 136 + wheel.
                EXPECT_EQ(bigEndianAt(block, 128 + 4 * wheel), 0x0100);
                EXPECT_EQ(bigEndianAt(block, 130 + 4 * wheel), c.nOn);
                EXPECT_EQ(block[136 + wheel], 255) << "the factory origin";
            }
            EXPECT_EQ(ask(m_nSetter, VX::HWL2::eMsgGetUIntProperty, {VX::HWL2::makeFourCC("JWLM"), 9}), 255u);
        }
        else
        {
            // Four bytes of levels for each wheel and two origins make the 10 bytes that stay
            // blank.
            EXPECT_EQ(Bytes(block.begin() + 128, block.begin() + 138), Bytes(10, 0xFF)) << "refused";
        }
        EXPECT_EQ(block[0], 1);
        EXPECT_EQ(block[1], 0);
    }
}

// The choice is made for each wheel separately. The left one has its own levels, 0x0110 and 0x0320
// with origin 0, and keeps them, while the right one is blank and falls back to the factory
// record.
TEST_F(DeckoraTrelkinR3Test, UserPushCalibrationWinsAndTheFactoryDataIsNotNeeded)
{
    build();
    Bytes block = userData();
    block[128] = 0x01;
    block[129] = 0x10;
    block[130] = 0x03;
    block[131] = 0x20;
    block[136] = 0;
    setUserData(block);
    setFactoryData(0x0100, 0x0300, 255);
    ASSERT_TRUE(rig().connect());
    const Bytes written = writtenBlock();
    EXPECT_EQ(bigEndianAt(written, 128), 0x0110);
    EXPECT_EQ(bigEndianAt(written, 130), 0x0320);
    EXPECT_EQ(written[136], 0);
    // 134 is 130 + 4, the on level of the right wheel.
    EXPECT_EQ(bigEndianAt(written, 134), 0x0300) << "the right wheel had none and took the factory's";
}

// New levels can end a push that is still held. The release must then be sent by the request
// itself, because no input report may follow to do it.
TEST_F(DeckoraTrelkinR3Test, RelevellingAHeldPushReleasesItOnceAndTheCalibrationStateOfABadIndexIs255)
{
    build();
    setUserData(userData());
    setFactoryData(0x0100, 0x0300, 255);
    ASSERT_TRUE(rig().connect());
    const std::uint64_t app = clients().addClient(m_pDeck, VX::HWL2::eClientRolePrimary, "App");
    acquire(app);
    ASSERT_EQ(clients().focusName(*m_pDeck), "App");

    // Starts at the off level, so the next report, which reaches the on level of 0x0300, gives one
    // clean press of switch 48.
    ASSERT_TRUE(pushAnalog(2048, 0x0100));
    ASSERT_TRUE(pushAnalog(2048, 0x0300));
    auto records = clients().getMessagesOf(app, VX::HWL2::MsgSwitchesChanged::s_nCode);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(switchesOf(records[0]), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{48, 1}}));

    clients().clearMessages();
    EXPECT_EQ(ask(app, VX::HWL2::eMsgSetJogwheelCalibration, {0, 42}, 16), 0u);
    records = clients().getMessagesOf(app, VX::HWL2::MsgSwitchesChanged::s_nCode);
    ASSERT_EQ(records.size(), 1u);
    // The sensor has not moved; the release comes from the request alone.
    EXPECT_EQ(switchesOf(records[0]), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{48, 0}}));
    ask(app, VX::HWL2::eMsgSetJogwheelCalibration, {0, 42}, 16);
    EXPECT_EQ(clients().getMessagesOf(app, VX::HWL2::MsgSwitchesChanged::s_nCode).size(), 1u)
        << "with the push up nothing more";

    // The wheels are 0 and 1, so 2 is the first bad index. For wheel 0 the 7 in the value slot is
    // replaced by the answer 0.
    EXPECT_EQ(ask(app, VX::HWL2::eMsgGetJogwheelCalibration, {2, 0}), 255u);
    EXPECT_EQ(ask(app, VX::HWL2::eMsgGetJogwheelCalibration, {0, 7}), 0u);
}

// Full level is 31 on this model. The meter LEDs 0, 16, 23 and 36 are sent as 0 at level 100, LED
// 20 reaches 31 at 228, and LED 30 passes its 20 through unchanged.
TEST_F(DeckoraTrelkinR3Test, PushLEDsAreAlwaysFullAndMeterLEDsLightOnlyAt228)
{
    build();
    ASSERT_TRUE(rig().connect());
    for (std::uint32_t led : {0u, 16u, 23u, 36u})
        EXPECT_TRUE(m_pDeck->setLEDLevelByte(led, 100));
    EXPECT_TRUE(m_pDeck->setLEDLevelByte(20, 228));
    EXPECT_TRUE(m_pDeck->setLEDLevelByte(30, 20));
    rig().clearWrites();
    ASSERT_TRUE(m_pDeck->updateLEDs(false));
    auto reports = rig().getOutputReports(0x80);
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_EQ(reports[0].size(), 61u);
    for (std::size_t led : {0u, 16u, 23u, 36u})
        EXPECT_EQ(reports[0][led], 0) << led;
    EXPECT_EQ(reports[0][20], 31);
    EXPECT_EQ(reports[0][30], 20);
    // LEDs 48 and 49 were not set by the test and still go out at full level, while LED 50 stays
    // dark.
    EXPECT_EQ(reports[0][48], 31);
    EXPECT_EQ(reports[0][49], 31);
    EXPECT_EQ(reports[0][50], 0);
    ASSERT_TRUE(m_pDeck->updateLEDs(true));
    EXPECT_EQ(rig().getOutputReports(0x80).size(), 2u) << "sent on every forced update";
}

// Byte 0 is the version and byte 1 the header, so 2 and 0x13 appear in the trace in the opposite
// order. Unlike a missing calibration, a wrong header rejects the whole block.
TEST_F(DeckoraTrelkinR3Test, AForeignHeaderIsTracedAndNotApplied)
{
    build();
    Bytes block = userData();
    block[0] = 2;
    block[1] = 0x13;
    setUserData(block);
    VX::GP::Testing::ScopedTraceReset reset;
    VX::GP::DebugTrace::setMode(VX::GP::DebugTrace::eModeAllGroups);
    // Captured around connect() only, since the block is read and checked there.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(rig().connect());
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("Invalid data (header 0x13, version 2)"), std::string::npos) << out;
    // The rejected block is not kept, so the stored copy stays blank.
    EXPECT_EQ(m_pDeck->getStoredUserData(), Bytes(160, 0xFF));
}

} // namespace

} // namespace DeckoraTrelkinR3Tests
