// The Deckora Trelkin K2 server on the simulated bulk driver: the mode LED, big-endian potentiometers,
// the LED-level display messages and the unit's device ID in the driver's user data.
#include "vx/hubvane/DeckoraTrelkinK2.h"
#include "ModelServerFixture.h"
#include "vx/hubvane/ControllerHandle.h"
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/hwl2/testing/SimulatedFX2Driver.h"

namespace DeckoraTrelkinK2Tests
{

namespace
{

using namespace ModelServerFixtureHelpers;
using VX::GP::Registry;
using VX::HWL2::SERVER::ControllerBase;
using VX::HWL2::SERVER::DeckoraTrelkinK2;
using VX::HWL2::TESTING::tFX2Call;

// The mode enumerators as plain 32-bit numbers, so a loop can list them and getDeviceMode can be
// compared with them without a cast.
constexpr std::uint32_t kApp = ControllerBase::eModeApplication;
constexpr std::uint32_t kMidi = ControllerBase::eModeMidi;

// Googletest makes a new fixture object for each test, so levels, device ID and user data start
// afresh. A test calls build first, and rig().connect() when it needs the connected device.
class DeckoraTrelkinK2Test : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_aTemp.path().empty());
        VX::GP::Registry2::init();
        ASSERT_TRUE(Registry::init("Controller Settings", "Controller Settings"));
    }
    // The controller goes before the rig it is attached to. The registries close last, in the
    // reverse order of SetUp, so they are still open while those two are destroyed.
    void TearDown() override
    {
        m_pK2.reset();
        m_pRig.reset();
        Registry::deInit();
        VX::GP::Registry2::deInit();
    }
    VX::HBV1::TESTING::FX2ModelRig& rig() { return *m_pRig; }
    // Leaves the controller attached but not connected, so a test can change state before the
    // first connection. The map handler maker is empty here, and the settings client exists only
    // to send the requests of ask.
    void build()
    {
        rig().plug(DeckoraTrelkinK2::s_nProductId, "K2-1", {0, 8, 40, 32, 0, 0, 0, 0}, 0x0101);
        m_pK2 = VX::HWL2::SERVER::makeController<DeckoraTrelkinK2>(DeckoraTrelkinK2::tMapHandlerMaker());
        rig().attach(m_pK2);
        m_nSetter = rig().getClients().addClient(m_pK2, VX::HWL2::makeFourCC("Tset"), "Settings");
    }
    // The answer is read back from byte 20 of the same buffer that carried the request, so it
    // means something only after the request was handled. Calls that set a value ignore it.
    std::uint32_t ask(std::uint32_t code, std::initializer_list<std::uint32_t> words)
    {
        Request request(code, words);
        EXPECT_TRUE(rig().getClients().request(m_nSetter, request));
        return request.readU32(20);
    }
    Bytes lastLEDs()
    {
        const auto calls = rig().getCalls(tFX2Call::eAnalogOutputs);
        return calls.empty() ? Bytes() : calls.back().collBytes;
    }
    // Starts from 99, which no test sets, so an ID left unfilled cannot pass for a real one.
    std::uint8_t deviceID()
    {
        std::uint8_t id = 99;
        EXPECT_TRUE(m_pK2->getDeviceID(id));
        return id;
    }

    // Must stay the first member: the environment variables below take their paths from it while
    // the fixture is constructed, and members are initialized in order of declaration.
    VX::GP::Testing::TempFolder m_aTemp;
    VX::GP::Testing::ScopedEnv m_aHome{"HOME", m_aTemp.path().c_str()};
    VX::GP::Testing::ScopedEnv m_aConfigHome{"XDG_CONFIG_HOME", m_aTemp.file("config").c_str()};
    VX::GP::Testing::ScopedEnv m_aSystemConfig{"VX_SYSTEM_CONFIG_DIR", m_aTemp.file("system").c_str()};
    std::unique_ptr<VX::HBV1::TESTING::FX2ModelRig> m_pRig =
        std::make_unique<VX::HBV1::TESTING::FX2ModelRig>();
    std::shared_ptr<DeckoraTrelkinK2> m_pK2;
    std::uint64_t m_nSetter = 0;
};

// The levels are chosen to contradict the mode: LED 29 gets full level 228 and LED 30 gets 50, yet
// the mode alone decides which of them shows 127 and which 0. LED 3 is the control: 200 means 72
// percent, and 72 percent of 127 is 91.
TEST_F(DeckoraTrelkinK2Test, TheModeLEDShowsMidiModeWhateverItsLevels)
{
    build();
    ASSERT_TRUE(rig().connect());
    for (std::uint32_t mode : {kMidi, kApp})
    {
        SCOPED_TRACE(mode == kMidi ? "MIDI" : "APP ");
        m_pK2->chooseNewFocusClient(ControllerBase::eMode(mode), false);
        ASSERT_EQ(m_pK2->getDeviceMode(), mode);
        m_pK2->setLEDLevelByte(29, 228);
        m_pK2->setLEDLevelByte(30, 50);
        m_pK2->setLEDLevelByte(3, 200);
        ASSERT_TRUE(m_pK2->updateLEDs(true));
        const Bytes leds = lastLEDs();
        ASSERT_EQ(leds.size(), 32u);
        EXPECT_EQ(leds[3], 91);
        EXPECT_EQ(leds[30], mode == kMidi ? 127 : 0);
        EXPECT_EQ(leds[29], mode == kMidi ? 0 : 127);
    }
}

// Two bytes per potentiometer, high byte first: 01 00 is 256 and 0F A0 is 4000. Read the other way
// round they would be 1 and 40975, so both values tell the byte orders apart.
TEST_F(DeckoraTrelkinK2Test, AnalogBlocksAreBigEndian)
{
    build();
    ASSERT_TRUE(rig().connect());
    Bytes block(16, 0);
    block[0] = 0x01;
    block[1] = 0x00;
    block[2] = 0x0F;
    block[3] = 0xA0;
    ASSERT_TRUE(rig().pushAnalog(block));
    EXPECT_EQ(m_pK2->getPotiRawValue(0), 256);
    EXPECT_EQ(m_pK2->getPotiRawValue(1), 4000);
}

// The first word picks the level: 0 is the on level, and the other values used here, 5 and 3, are
// the off level. No connection is needed, as the levels live in the controller.
TEST_F(DeckoraTrelkinK2Test, DisplayBrightnessMessagesSetAndGetTheLEDLevels)
{
    build();
    ask(VX::HWL2::eMsgSetDisplayBacklight, {0, 150});
    EXPECT_EQ(m_pK2->getLEDOnLevel(), 100u) << "limited to 100";
    ask(VX::HWL2::eMsgSetDisplayBacklight, {5, 30});
    EXPECT_EQ(m_pK2->getLEDOffLevel(), 30u);
    EXPECT_EQ(ask(VX::HWL2::eMsgGetDisplayBacklight, {3, 0}), 30u);
    EXPECT_EQ(ask(VX::HWL2::eMsgGetDisplayBacklight, {0, 0}), 100u);
}

TEST_F(DeckoraTrelkinK2Test, TheDeviceIDGoesToTheFlashAndAValidBlockWinsAtConnection)
{
    build();
    m_pK2->setDeviceID(2);
    EXPECT_EQ(deviceID(), 2) << "in memory while disconnected";
    ASSERT_TRUE(rig().connect());
    EXPECT_EQ(deviceID(), 2) << "an erased flash keeps it";
    rig().clearCalls();
    m_pK2->setDeviceID(3);
    auto userData = rig().getUserData(0, 1);
    EXPECT_EQ(userData[0], 1);
    EXPECT_EQ(userData[1], 0);
    EXPECT_EQ(userData[2], 3);
    // An ID of 4 is refused and the previous one stays, rather than being cut down to the range.
    m_pK2->setDeviceID(4);
    EXPECT_EQ(deviceID(), 3);

    // The whole block with the big-endian calibration; an unchanged block is not written again.
    rig().clearCalls();
    m_pK2->writeDeviceData();
    // Counted since clearCalls, so the second writeDeviceData must leave this number as it is.
    const std::size_t writes = rig().getCalls(tFX2Call::eWriteUserBlock).size();
    ASSERT_GT(writes, 0u);
    userData = rig().getUserData(0, 2);
    EXPECT_EQ(userData[6], 0x00);
    EXPECT_EQ(userData[7], 0x10) << "minimum 16, big-endian";
    EXPECT_EQ(userData[63], 0xFF);
    m_pK2->writeDeviceData();
    EXPECT_EQ(rig().getCalls(tFX2Call::eWriteUserBlock).size(), writes);

    rig().disconnect();
    m_pK2->setDeviceID(1);
    ASSERT_TRUE(rig().connect());
    EXPECT_EQ(deviceID(), 3) << "the device's own ID replaces the one set meanwhile";
}

// Follows one block through three connections: written, unreadable, readable again. The ID in
// memory may differ from the stored one in between, but the stored bytes must not change.
TEST_F(DeckoraTrelkinK2Test, AnUnreadableBlockIsNeverOverwritten)
{
    build();
    ASSERT_TRUE(rig().connect());
    m_pK2->setDeviceID(3);
    m_pK2->writeDeviceData();
    const auto stored = rig().getUserData(0, 2);
    ASSERT_EQ(stored[2], 3);
    rig().disconnect();

    // The block is there but cannot be read: neither the ID nor the calibration may replace it.
    rig().getDriver().setUserDataReadFails(rig().getHandle(), true);
    ASSERT_TRUE(rig().connect());
    // Drops the reads made while connecting, so a read found below was caused by the calls that
    // follow.
    rig().clearCalls();
    m_pK2->setDeviceID(1);
    EXPECT_EQ(deviceID(), 1) << "kept in memory";
    m_pK2->writeDeviceData();
    EXPECT_FALSE(rig().getCalls(tFX2Call::eReadUserBlock).empty()) << "the ID change tried to read";
    EXPECT_TRUE(rig().getCalls(tFX2Call::eWriteUserBlock).empty());
    EXPECT_EQ(rig().getUserData(0, 2), stored);

    // Readable again at the next connection: the device's block wins and writing works again.
    rig().disconnect();
    rig().getDriver().setUserDataReadFails(rig().getHandle(), false);
    ASSERT_TRUE(rig().connect());
    EXPECT_EQ(deviceID(), 3);
    m_pK2->setDeviceID(2);
    EXPECT_EQ(rig().getUserData(0, 1)[2], 2);
}

} // namespace

} // namespace DeckoraTrelkinK2Tests
