// The Grovelle Zentro server on a virtual device: the mode-toggle pair, the unit's port and device ID, the
// user data block, the three LED reports and the level meters.
#include "vx/hubvane/GrovelleZentro.h"
#include "ModelServerFixture.h"
#include "vx/gp/DebugTrace.h"
#include "vx/gp/testing/ScopedTraceReset.h"
#include "vx/hubvane/ClientProperties.h"
#include "vx/hubvane/ControllerHandle.h"
#include "vx/hwl2/maps/Grovelle/ZentroMapHandler.h"

#include <cmath>
#include <string>

namespace GrovelleZentroTests
{

namespace
{

using namespace ModelServerFixtureHelpers;
using VX::HWL2::MapHandler;
using VX::HWL2::SERVER::ControllerBase;
using VX::HWL2::SERVER::GrovelleZentro;
using VX::HWL2::SERVER::HIDUserDataBlock;
using Entries = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

constexpr std::uint32_t kApp = ControllerBase::eModeApplication;
// The level byte a lit meter segment is expected to hold.
constexpr std::uint8_t kLit = 228;

/// A Zentro block with `header` for unit `id`.
Bytes userData(std::uint32_t header, std::uint8_t id)
{
    // The bytes that are not set below stay 0xFF, as in an erased block; only the header and the
    // ID in byte 4 carry a value.
    Bytes block(32, 0xFF);
    HIDUserDataBlock::writeHeader(block, header);
    block[4] = id;
    return block;
}

class GrovelleZentroTest : public ModelServerFixture
{
protected:
    void TearDown() override
    {
        // The model goes before the base tears down the rig it is attached to.
        m_pZentro.reset();
        ModelServerFixture::TearDown();
    }
    // Simulates a fresh start with a new rig. The model is released first, and the handler pointer
    // is cleared because it does not own its target and would dangle. The old rig is destroyed
    // before the new one is made: without the reset, make_unique would build the second rig while
    // the first still existed.
    void restart()
    {
        m_pZentro.reset();
        m_pHandler = nullptr;
        m_pRig.reset();
        m_pRig = std::make_unique<VX::HBV1::TESTING::HIDModelRig>();
    }
    // Plugs the unit and attaches the model but does not connect, so a test can still store a user
    // data block that the connect will read.
    void build(const std::string& serial = "ZEN-1")
    {
        rig().plug(GrovelleZentro::s_nProductId, serial);
        // The model calls this factory when it needs its map handler and passes the device ID. The
        // raw pointer is kept on the way out so that tests can ask the handler for its ID; until
        // the call it stays null.
        m_pZentro = VX::HWL2::SERVER::makeController<GrovelleZentro>(
            [this](ControllerBase* controller, std::uint8_t id) -> MapHandler::tHandle<MapHandler>
            {
                auto handler =
                    VX::HWL2::MapHandler::make<VX::HWL2::GrovelleZentro::MapHandler>(controller, id);
                m_pHandler = handler.get();
                return handler;
            });
        rig().attach(m_pZentro);
    }
    /// Input report 1 with these switches down (and the encoder at 0).
    bool pushSwitches(std::initializer_list<unsigned> down)
    {
        // One id byte and 16 data bytes. Switches begin at byte 2, eight to a byte with the lowest
        // bit first: switch 93 is bit 5 of byte 13, switch 105 is bit 1 of byte 15. Switches not
        // listed are up, so a release is a report without them.
        Bytes report(17, 0);
        report[0] = 1;
        for (unsigned s : down)
            report[2 + s / 8] |= std::uint8_t(1u << (s % 8));
        return rig().pushInput(report);
    }
    /// The switch entries of every 'sN' the client `key` received.
    Entries switchesSeenBy(std::uint64_t key)
    {
        // The entries of all messages are joined in order, so the message boundaries are lost. A
        // test that cares how entries were grouped has to read the messages itself.
        Entries all;
        for (Bytes bytes : clients().getMessagesOf(key, VX::HWL2::MsgSwitchesChanged::s_nCode))
            for (const auto& entry : switchesOf(bytes))
                all.push_back(entry);
        return all;
    }

    std::shared_ptr<GrovelleZentro> m_pZentro;
    /// Owned by the mapping client.
    VX::HWL2::GrovelleZentro::MapHandler* m_pHandler = nullptr;
};

TEST_F(GrovelleZentroTest, HoldingOneOfThePairAndPressingTheOtherTogglesTheMode)
{
    build();
    ASSERT_TRUE(rig().connect());
    const std::uint64_t mapping = clients().keyOf("MIDI Mapping");
    ASSERT_NE(mapping, 0u);
    ASSERT_EQ(clients().focusName(*m_pZentro), "MIDI Mapping") << "no sleep client: the mapping client";
    const std::uint64_t app = clients().addClient(m_pZentro, VX::HWL2::eClientRolePrimary, "App");
    // The application has to acquire the focus to bring the model into application mode, from
    // which the first round below starts.
    acquire(app);
    ASSERT_EQ(m_pZentro->getDeviceMode(), kApp);
    struct tOrder
    {
        unsigned nFirst;
        unsigned nSecond;
        const char* szFocusAfter;
    };
    // The first press reaches the client that has the focus then, the releases the one that has it after.
    for (const tOrder& order : {tOrder{93, 105, "MIDI Mapping"}, tOrder{105, 93, "App"}})
    {
        SCOPED_TRACE(order.nFirst);
        // Each round counts only its own switch entries.
        clients().clearMessages();
        const std::uint32_t mode = m_pZentro->getDeviceMode();
        // The mode at the start of the round tells who has the focus before the toggle and who has
        // it after.
        const std::uint64_t before = mode == kApp ? app : mapping;
        const std::uint64_t after = mode == kApp ? mapping : app;
        ASSERT_TRUE(pushSwitches({order.nFirst}));
        // The second press toggles the mode. It appears in neither list below, while its release
        // is delivered like any other.
        ASSERT_TRUE(pushSwitches({order.nFirst, order.nSecond}));
        EXPECT_NE(m_pZentro->getDeviceMode(), mode);
        EXPECT_EQ(clients().focusName(*m_pZentro), order.szFocusAfter);
        // The switches are let go one at a time, so the releases arrive in a known order: first
        // the one pressed first, then the other.
        ASSERT_TRUE(pushSwitches({order.nSecond}));
        ASSERT_TRUE(pushSwitches({}));
        EXPECT_EQ(switchesSeenBy(before), (Entries{{order.nFirst, 1}}));
        EXPECT_EQ(switchesSeenBy(after), (Entries{{order.nFirst, 0}, {order.nSecond, 0}}));
    }
    EXPECT_EQ(m_pZentro->getDeviceMode(), kApp);
    // 105 is up again before 93 goes down, so the pair is never held together.
    ASSERT_TRUE(pushSwitches({105}));
    ASSERT_TRUE(pushSwitches({}));
    ASSERT_TRUE(pushSwitches({93}));
    EXPECT_EQ(m_pZentro->getDeviceMode(), kApp) << "one after the other toggles nothing";

    // Released while the unit was away: held no longer when it comes back.
    ASSERT_TRUE(pushSwitches({}));
    ASSERT_TRUE(pushSwitches({93}));
    rig().disconnect();
    // The unit's current report now shows all switches up, so what the model can read at the
    // connect agrees with the release it did not see. The 16 bytes are the report without its id.
    rig().setInputReport(1, Bytes(16, 0));
    ASSERT_TRUE(rig().connect());
    acquire(app);
    ASSERT_EQ(m_pZentro->getDeviceMode(), kApp);
    // If 93 still counted as held, this press would complete the pair and change the mode.
    ASSERT_TRUE(pushSwitches({105}));
    EXPECT_EQ(m_pZentro->getDeviceMode(), kApp);
}

TEST_F(GrovelleZentroTest, AUnitsIDNamesItsPortAndReachesItsMappingClient)
{
    build();
    // The block is stored before the connect, because the ID read from it decides the port's name.
    rig().setFeatureReport(0xD0, userData(0x15000001, 2));
    ASSERT_TRUE(rig().connect());
    // 9 is none of the expected IDs, so a call that left the variable alone would be noticed.
    std::uint8_t id = 9;
    ASSERT_TRUE(m_pZentro->getDeviceID(id));
    EXPECT_EQ(id, 2);
    // Port names count from 1, so ID 2 becomes "3". This unit shows one port under the plain name,
    // without the separate Input and Output names that ID 0 gets below.
    EXPECT_TRUE(rig().getMidi().isVisible("Grovelle Zentro - 3"));
    EXPECT_FALSE(rig().getMidi().isVisible("Grovelle Zentro - 3 Input"));
    EXPECT_FALSE(rig().getMidi().isVisible("Grovelle Zentro - 3 Output"));
    EXPECT_FALSE(rig().getMidi().isVisible("Grovelle Zentro - 1 Input"));
    ASSERT_NE(m_pHandler, nullptr);
    // The handler has to get the unit's own ID, not the default one.
    EXPECT_EQ(m_pHandler->getDeviceID(), 2u);

    restart();
    build();
    // The same header with ID 0 gives the other form of the name: a port pair numbered 1.
    rig().setFeatureReport(0xD0, userData(0x15000001, 0));
    ASSERT_TRUE(rig().connect());
    EXPECT_TRUE(rig().getMidi().isVisible("Grovelle Zentro - 1 Input"));
    EXPECT_TRUE(rig().getMidi().isVisible("Grovelle Zentro - 1 Output"));
    ASSERT_NE(m_pHandler, nullptr);
    EXPECT_EQ(m_pHandler->getDeviceID(), 0u);
}

TEST_F(GrovelleZentroTest, DeviceIDsAreWrittenAtOnceAndAStored255ComesBackAs0)
{
    build("ZEN-7");
    rig().setFeatureReport(0xD0, userData(0x15000003, 0));
    ASSERT_TRUE(rig().connect());
    rig().clearWrites();
    // 4 is refused: nothing is written and the ID stays 0. 255, further down, is accepted.
    m_pZentro->setDeviceID(4);
    EXPECT_TRUE(featureWrites(0xD0).empty());
    std::uint8_t id = 9;
    ASSERT_TRUE(m_pZentro->getDeviceID(id));
    EXPECT_EQ(id, 0);
    {
        // The scope resets the trace settings when the block ends, so tracing all groups does not
        // spill over into other tests.
        VX::GP::Testing::ScopedTraceReset reset;
        VX::GP::DebugTrace::setMode(VX::GP::DebugTrace::eModeAllGroups);
        // The capture has to start before the call, as the trace line is written while the ID is
        // being changed.
        testing::internal::CaptureStderr();
        m_pZentro->setDeviceID(255);
        const std::string out = testing::internal::GetCapturedStderr();
        EXPECT_NE(out.find("Changing DeviceID of Grovelle Zentro ("), std::string::npos) << out;
        EXPECT_NE(out.find(") from 0 to 255"), std::string::npos) << out;
    }
    auto writes = featureWrites(0xD0);
    ASSERT_EQ(writes.size(), 1u);
    // The stored header is later than the Zentro's own version 1 and is written back as it was.
    EXPECT_EQ(HIDUserDataBlock::readHeader(writes[0]), 0x15000003u) << "version 3 is kept";
    EXPECT_EQ(writes[0][4], 255);
    // The ID is already 255, so no second write follows.
    m_pZentro->setDeviceID(255);
    EXPECT_EQ(featureWrites(0xD0).size(), 1u) << "the same ID again";

    restart();
    build();
    // The block just written is given to a new model, which makes this a round trip: 255 goes out,
    // and 0 is what the next start reads. The copy in writes survives the restart, which discards
    // the rig.
    rig().setFeatureReport(0xD0, writes[0]);
    ASSERT_TRUE(rig().connect());
    ASSERT_TRUE(m_pZentro->getDeviceID(id));
    EXPECT_EQ(id, 0);

    // An erased unit keeps 0; its next write carries the Zentro's version-1 header.
    restart();
    build();
    // A block of nothing but 0xFF has no Zentro header. Its byte 4 is 255 as well, and the ID is
    // again 0.
    rig().setFeatureReport(0xD0, Bytes(32, 0xFF));
    ASSERT_TRUE(rig().connect());
    ASSERT_TRUE(m_pZentro->getDeviceID(id));
    EXPECT_EQ(id, 0);
    rig().clearWrites();
    // Unlike setting an ID, this writes the present data. The first call has something to write
    // because the erased block differs from it; the second finds the block up to date.
    m_pZentro->writeDeviceData();
    writes = featureWrites(0xD0);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(HIDUserDataBlock::readHeader(writes[0]), 0x15000001u);
    EXPECT_EQ(writes[0][4], 0);
    m_pZentro->writeDeviceData();
    EXPECT_EQ(featureWrites(0xD0).size(), 1u) << "nothing changed";
}

TEST_F(GrovelleZentroTest, PrepareForWriteKeepsOnlyALaterZentroHeader)
{
    // Each pair is a header read and the header to be written. A header is kept if its upper three
    // bytes are 0x150000 and its low byte is at least 1. 0x15000000 is too low, 0x15000105 differs
    // in its third byte and 0x12200005 in its top ones, so all three become 0x15000001.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0x15000002, 0x15000002}, {0x150000FF, 0x150000FF}, {0x15000001, 0x15000001},
        {0x15000000, 0x15000001}, {0x15000105, 0x15000001}, {0x12200005, 0x15000001},
        {0xFFFFFFFF, 0x15000001}};
    for (const auto& [header, written] : cases)
        EXPECT_EQ(GrovelleZentro::prepareForWrite(header), written) << std::hex << header;
}

TEST_F(GrovelleZentroTest, OnlyTheFirstReportFollowsTheLevelsAndUnchangedReportsStay)
{
    build();
    ASSERT_TRUE(rig().connect());
    // One LED for each report. The reports hold 53, 80 and 88 bytes, so they cover LEDs 0 to 52,
    // 53 to 132 and 133 to 220.
    m_pZentro->setLEDLevelByte(10, 128);
    m_pZentro->setLEDLevelByte(60, 200);
    m_pZentro->setLEDLevelByte(220, 255);
    rig().clearWrites();
    EXPECT_TRUE(m_pZentro->updateLEDs(true));
    auto first = rig().getOutputReports(0x80);
    auto second = rig().getOutputReports(0x81);
    auto third = rig().getOutputReports(0x82);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    ASSERT_EQ(third.size(), 1u);
    ASSERT_EQ(first[0].size(), 53u);
    ASSERT_EQ(second[0].size(), 80u);
    ASSERT_EQ(third[0].size(), 88u);
    // The first report converts its levels: the stored 128 goes out as 10. The other two pass
    // their bytes on, so 200 and 255 arrive unchanged.
    EXPECT_EQ(first[0][10], 10) << "the off level, 20 %";
    EXPECT_EQ(first[0][11], 0);
    EXPECT_EQ(second[0][60 - 53], 200) << "colour values as stored";
    // LED 220 is the last byte of the last report: 220 - 133 = 87 of 88 bytes.
    EXPECT_EQ(third[0][220 - 133], 255);

    // LED 60 lies in the second report, so only that one may be sent again.
    m_pZentro->setLEDLevelByte(60, 7);
    EXPECT_TRUE(m_pZentro->updateLEDs(false));
    EXPECT_EQ(rig().getOutputReports(0x80).size(), 1u);
    EXPECT_EQ(rig().getOutputReports(0x82).size(), 1u);
    // The recorder keeps collecting since clearWrites, so the new report is entry 1 and the
    // earlier one is still entry 0.
    second = rig().getOutputReports(0x81);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[1][60 - 53], 7);
    EXPECT_TRUE(m_pZentro->updateLEDs(true));
    // Force works differently on the Pipsa, where a forced update sends its report even without a
    // change.
    EXPECT_EQ(rig().getOutputReports(0x81).size(), 2u) << "forced, yet nothing differs";
    EXPECT_TRUE(m_pZentro->isTransportLED(28));
    EXPECT_TRUE(m_pZentro->isTransportLED(33));
    EXPECT_FALSE(m_pZentro->isTransportLED(29));
}

TEST_F(GrovelleZentroTest, LevelMetersLightEightSegments)
{
    build();
    ASSERT_EQ(m_pZentro->getLevelMeterCount(), 2u);
    struct tCase
    {
        float fLevel;
        std::uint32_t nLit;
    };
    // The level times eight is rounded to whole segments: 0.06 * 8 = 0.48 lights none, 0.07 * 8 =
    // 0.56 lights one. Levels above 1 stop at eight segments, and negative levels and NaN light
    // none.
    const tCase cases[] = {{0.5f, 4}, {1.0f, 8}, {2.0f, 8}, {0.06f, 0}, {0.07f, 1}, {-0.5f, 0}, {NAN, 0}};
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.fLevel);
        // LEDs 37 to 44 are meter 0 and 45 to 52 are meter 1. Starting from 100, a level that is
        // neither lit nor dark, shows that the dark segments are really written as 0 and that the
        // other meter is not touched.
        for (std::uint32_t led = 37; led <= 52; ++led)
            m_pZentro->setLEDLevelByte(led, 100);
        m_pZentro->setLevelMeter(0, c.fLevel, false);
        for (std::uint32_t k = 0; k < 8; ++k)
        {
            EXPECT_EQ(m_pZentro->getLEDLevelByte(37 + k), k < c.nLit ? kLit : 0) << k;
            EXPECT_EQ(m_pZentro->getLEDLevelByte(45 + k), 100) << "meter 1 stays";
        }
    }
    // With two meters the valid indices are 0 and 1; index 2 is refused.
    EXPECT_FALSE(m_pZentro->setLevelMeter(2, 0.5f, false));
    // The result tells whether an LED changed. Meter 1 still holds the 100 from the loop, so this
    // call is true and the same call repeated is false. Half the level lights LEDs 45 to 48 and
    // leaves 49 dark.
    EXPECT_TRUE(m_pZentro->setLevelMeter(1, 0.5f, false));
    EXPECT_EQ(m_pZentro->getLEDLevelByte(48), kLit);
    EXPECT_EQ(m_pZentro->getLEDLevelByte(49), 0);
    EXPECT_FALSE(m_pZentro->setLevelMeter(1, 0.5f, false)) << "nothing changed";
}

TEST_F(GrovelleZentroTest, TransportSwitchesGoAloneToTheTransportClient)
{
    build();
    ASSERT_TRUE(rig().connect());
    const std::uint64_t mapping = clients().keyOf("MIDI Mapping");
    const std::uint64_t app = clients().addClient(m_pZentro, VX::HWL2::eClientRolePrimary, "App");
    acquire(app);
    ASSERT_EQ(m_pZentro->getDeviceMode(), kApp);
    VX::HWL2::SERVER::ClientProperties properties;
    properties.m_nClientType = VX::HWL2::eClientRolePrimary;
    properties.m_strName = "App";
    properties.m_nKindFlag = 1;
    m_pZentro->onClientPropertiesChanged(app, properties);
    m_pZentro->setMIDITransportEnabled(true);
    // The application has the focus, and the mapping client is the one that receives the transport
    // switches.
    ASSERT_EQ(m_pZentro->getTransportClientKey(), mapping);
    clients().clearMessages();
    // Three presses in one report are split up: switch 0 goes to the focus client, 106 and 108 go
    // to the transport client only.
    ASSERT_TRUE(pushSwitches({106, 108, 0}));
    EXPECT_EQ(switchesSeenBy(app), (Entries{{0, 1}}));
    const auto toTransport = clients().getMessagesOf(mapping, VX::HWL2::MsgSwitchesChanged::s_nCode);
    // The messages are read one by one here, because the joined list would not show that 106 and
    // 108 came separately.
    ASSERT_EQ(toTransport.size(), 2u) << "each alone";
    EXPECT_EQ(switchesOf(toTransport[0]), (Entries{{106, 1}}));
    EXPECT_EQ(switchesOf(toTransport[1]), (Entries{{108, 1}}));

    // Without transport processing they reach the focus client like any other switch.
    m_pZentro->setMIDITransportEnabled(false);
    // Drops the presses so that only the releases are compared.
    clients().clearMessages();
    ASSERT_TRUE(pushSwitches({}));
    // The releases follow the setting in force now, not the client that got the press: the
    // application sees 106 and 108 go up without having seen them go down.
    EXPECT_EQ(switchesSeenBy(app), (Entries{{0, 0}, {106, 0}, {108, 0}}));
}

} // namespace

} // namespace GrovelleZentroTests
