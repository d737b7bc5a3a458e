// The Sonavex Trelkin keyboard server on a virtual device: the number of keys, the mode-toggle pair, the
// Mackie Control transport section, the root key, the settings kept in the keyboard's user data block and
// the LED brightness.
#include "vx/hubvane/SonavexTrelkin.h"
#include "SonavexTrelkinFixture.h"
#include "vx/hubvane/SonavexTrelkinMappingClient.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/server/MIDIPorts.h"

namespace SonavexTrelkinTests
{

namespace
{

using namespace ModelServerFixtureHelpers;
using namespace SonavexTrelkinFixtureHelpers;
using VX::HWL2::makeFourCC;
using VX::HWL2::SERVER::ControllerBase;
using VX::HWL2::SERVER::SonavexTrelkin;

constexpr std::uint32_t kTrue = VX::HWL2::s_nResultTrue;
constexpr std::uint32_t kApp = ControllerBase::eModeApplication;
constexpr std::uint32_t kMidi = ControllerBase::eModeMidi;
// The number at the end is the device ID plus one, so this name fits only a keyboard with ID 0.
// hostSends() and the getSent() check depend on that.
const std::string kPort = "Sonavex Trelkin DAW - 1";

/// A user data block of version `version` with the device ID and the LED levels in device units.
Bytes userBlock(std::uint8_t id, std::uint8_t on, std::uint8_t off, std::uint8_t version = 1)
{
    // Bytes left at 0xFF read as unset: byte 10 untouched makes "ETSn" report its default of 5. A
    // test that wants a stored value overwrites the byte afterwards.
    Bytes block(32, 0xFF);
    block[0] = version;
    block[1] = 0x00;
    // Bytes 2 and 3 form 0x1350, low byte first. A keyboard built as 0x1360 accepts this header,
    // while 0x1351 makes it ignore the whole block, as the rows of the user data test show.
    block[2] = 0x50;
    block[3] = 0x13;
    block[4] = id;
    block[5] = on;
    block[6] = off;
    block[7] = 100;
    block[11] = 0;
    block[12] = 0;
    return block;
}

// The tests share one order: build() first, then any feature reports the keyboard should find,
// then connect(), and acquire() where a client has to own the keyboard. Output is judged from the
// writes recorded since the last clearWrites().
class SonavexTrelkinTest : public SonavexTrelkinFixture
{
protected:
    /// Input report 1: the switches held, the root key.
    bool push(std::initializer_list<std::uint32_t> switches, std::int8_t rootKey = 48)
    {
        // Each report carries the complete state, so a switch left out of the list counts as
        // released and push({}) lets go of everything. Switch s is bit s % 8 of byte 1 + s / 8:
        // switch 10 is bit 2 of byte 2, switch 16 is bit 0 of byte 3.
        Bytes report(38, 0);
        report[0] = SonavexTrelkin::s_nInputReportId;
        for (std::uint32_t s : switches)
            report[1 + s / 8] |= std::uint8_t(1u << (s % 8));
        // The root key goes out as a signed byte, so -3 travels as 0xFD. The default of 48 equals
        // the root key the keyboard starts with, so reports that only press switches don't move
        // it.
        report[37] = std::uint8_t(rootKey);
        return rig().pushInput(report);
    }
    std::uint32_t property(const char (&code)[5])
    {
        // The odd start value makes a getter that fails without writing show up in the caller's
        // comparison too.
        std::uint32_t value = 0xDEAD;
        EXPECT_TRUE(m_pKeyboard->getUIntProperty(makeFourCC(code), value)) << code;
        return value;
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> lastSwitchesOf(std::uint64_t key)
    {
        // An empty result means either that no message came or that the last one had no entries.
        // Tests that must tell these apart count the messages themselves.
        const auto messages = clients().getMessagesOf(key, VX::HWL2::eMsgSwitchesChanged);
        return messages.empty() ? std::vector<std::pair<std::uint32_t, std::uint32_t>>{}
                                : switchesOf(messages.back());
    }
    void hostSends(Bytes bytes)
    {
        // A failing ASSERT leaves only this helper, so the calling test still goes on to its next
        // check.
        ASSERT_TRUE(rig().getMidi().deliver(
            kPort, {VX::HWL2::SERVER::MIDIPacket{VX::HWL2::Timestamp::now(), std::move(bytes)}}));
    }
    int lastButtonLED(std::size_t led)
    {
        const auto reports = rig().getOutputReports(SonavexTrelkin::s_nButtonLEDReportId);
        // No LED byte can equal -1, so a report that was never sent can't pass for a dark LED. The
        // index counts from the first LED because the recorded reports don't contain the report
        // ID.
        return reports.empty() ? -1 : reports.back().at(led);
    }
};

TEST_F(SonavexTrelkinTest, TheProductIdGivesTheKeysAndTheSizeOfTheKeyLEDReport)
{
    // The last row shows that 0x1370 has 49 keys like 0x1350, so the key count can't be worked out
    // from the order of the IDs.
    const std::pair<std::uint16_t, std::uint32_t> cases[] = {
        {0x1340, 25}, {0x1350, 49}, {0x1360, 61}, {0x1410, 88}, {0x1370, 49}};
    for (const auto& [productId, keys] : cases)
    {
        SCOPED_TRACE(productId);
        restart();
        build(productId);
        ASSERT_TRUE(rig().connect());
        EXPECT_EQ(property("Keys"), keys);
        rig().clearWrites();
        // LED indices run through 25 button LEDs first and then three per key. With 25 keys the
        // last index is 25 + 75 - 1 = 99, with 88 keys it is 288, and the key report holds 75 or
        // 264 bytes.
        m_pKeyboard->setLEDLevelByte(25 + 3 * keys - 1, 100);
        ASSERT_TRUE(m_pKeyboard->updateLEDs(true));
        const auto reports = rig().getOutputReports(SonavexTrelkin::s_nKeyLEDReportId);
        ASSERT_EQ(reports.size(), 1u);
        ASSERT_EQ(reports[0].size(), 3 * keys);
        EXPECT_EQ(reports[0].back(), 100) << "the top key's last LED";
        EXPECT_TRUE(rig().getOutputReports(SonavexTrelkin::s_nButtonLEDReportId).empty())
            << "unchanged button LEDs stay unsent";
    }
}

TEST_F(SonavexTrelkinTest, SwitchFiveThenSixteenTogglesOnceAndTheCompletingPressReachesNobody)
{
    build();
    ASSERT_TRUE(rig().connect());
    EXPECT_EQ(m_pKeyboard->getDeviceMode(), kMidi) << "the keyboard starts in MIDI mode";
    acquire(m_nApp);
    ASSERT_EQ(m_pKeyboard->getDeviceMode(), kApp);
    EXPECT_EQ(rig().getOutputReports(0xA0).back(), (Bytes{0x00, 0x00}));

    ASSERT_TRUE(push({5}));
    EXPECT_EQ(lastSwitchesOf(m_nApp), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{5, 1}}));
    // Counted before clearMessages() wipes the record, and compared at the end of this step:
    // pressing 5 alone must have reached the application exactly once.
    const std::size_t appMessages = clients().getMessagesOf(m_nApp, VX::HWL2::eMsgSwitchesChanged).size();
    const std::uint64_t mapping = clients().keyOf("MIDI Mapping");
    // With the record emptied here, the two empty() checks below prove that the press of 16
    // reached neither the old owner nor the mapping client.
    clients().clearMessages();
    ASSERT_TRUE(push({5, 16}));
    EXPECT_EQ(m_pKeyboard->getDeviceMode(), kMidi);
    EXPECT_EQ(rig().getOutputReports(0xA0).back(), (Bytes{0xD9, 0x00}));
    EXPECT_TRUE(clients().getMessagesOf(m_nApp, VX::HWL2::eMsgSwitchesChanged).empty());
    EXPECT_TRUE(clients().getMessagesOf(mapping, VX::HWL2::eMsgSwitchesChanged).empty());
    EXPECT_EQ(appMessages, 1u);

    // Both switches have to be released first. Otherwise 5 would still be held and the next report
    // would not test 16 on its own.
    ASSERT_TRUE(push({}));
    ASSERT_TRUE(push({16}));
    EXPECT_EQ(m_pKeyboard->getDeviceMode(), kMidi) << "16 alone toggles nothing";
    EXPECT_EQ(lastSwitchesOf(mapping), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{16, 1}}));
}

TEST_F(SonavexTrelkinTest, TransportSwitchesPlayMackieNotesAndHostFeedbackLightsTheirLEDs)
{
    build();
    ASSERT_TRUE(rig().connect());
    acquire(m_nApp);
    ASSERT_TRUE(push({10}));
    ASSERT_TRUE(push({}));
    // The release is a note-on with velocity 0, not a 0x80 message. Both notes go out although the
    // application owns the keyboard at this point.
    EXPECT_EQ(rig().getMidi().getSent(kPort), (std::vector<Bytes>{{0x90, 94, 127}, {0x90, 94, 0}}));
    for (const auto& entries : clients().getMessagesOf(m_nApp, VX::HWL2::eMsgSwitchesChanged))
        EXPECT_TRUE(switchesOf(entries).empty()) << "the transport switch reaches no client";

    // LED 6 follows note 94: full level (on 100 %), then the off level (off 20 %).
    struct Case
    {
        Bytes aMessage;
        int nLED6;
    };
    // The rows build on each other. Note 60 must leave LED 6 at the 10 set by the row before, and
    // the closing 0x80 message only proves something because velocity 64 has just lit the LED
    // again.
    const Case cases[] = {
        {{0x90, 94, 100}, 127}, {{0x90, 94, 20}, 10}, {{0x90, 60, 100}, 10},
        {{0x90, 94, 64}, 127},  {{0x80, 94, 0}, 10},
    };
    for (const Case& c : cases)
    {
        hostSends(c.aMessage);
        EXPECT_EQ(lastButtonLED(6), c.nLED6)
            << int(c.aMessage[0]) << " " << int(c.aMessage[1]) << " " << int(c.aMessage[2]);
    }
}

TEST_F(SonavexTrelkinTest, RootKeysOffTheOctaveAndBelowMinusThreeAreRefused)
{
    struct Case
    {
        std::uint16_t nProduct;
        std::int8_t nKey;
        bool bTaken;
    };
    // The 61-key model takes only multiples of 12, so 24 passes and 5 and -3 don't. The 88-key
    // model takes any of these keys down to -3. A refused key leaves the root at 48 and sends no
    // property message.
    const Case cases[] = {
        {0x1360, 5, false}, {0x1410, 5, true},   {0x1360, -3, false},
        {0x1410, -3, true}, {0x1410, -4, false}, {0x1360, 24, true},
    };
    for (const Case& c : cases)
    {
        // The product ID appears in decimal in a failure: 0x1360 reads as 4960 and 0x1410 as 5136.
        SCOPED_TRACE(std::to_string(c.nProduct) + " key " + std::to_string(c.nKey));
        restart();
        build(c.nProduct);
        ASSERT_TRUE(rig().connect());
        clients().clearMessages();
        ASSERT_TRUE(push({}, c.nKey));
        EXPECT_EQ(m_pKeyboard->getRootKey(), c.bTaken ? c.nKey : 48);
        // The property is unsigned, so -3 comes back as 0xFFFFFFFD and needs the cast before it
        // can be compared.
        EXPECT_EQ(std::int32_t(property("RKey")), c.bTaken ? c.nKey : 48);
        EXPECT_EQ(clients().getMessagesOf(m_nApp, VX::HWL2::eMsgUIntPropertyChanged).size(),
                  c.bTaken ? 1u : 0u);
    }
}

TEST_F(SonavexTrelkinTest, SensitivitiesAreClampedAndWrittenOnlyWhenTheyChange)
{
    build();
    ASSERT_TRUE(rig().connect());
    EXPECT_EQ(property("ETSn"), 5u) << "unset";
    ASSERT_TRUE(m_pKeyboard->setUIntProperty(makeFourCC("ETSn"), 5));
    EXPECT_TRUE(featureWrites(0xD0).empty()) << "an unset value taking the default writes nothing";

    // Values are limited to 1 through 10. Each stored value differs from the one before it (5, 1,
    // 10, 7), which is why every row must cause exactly one write.
    const std::pair<std::uint32_t, std::uint8_t> cases[] = {{0, 1}, {15, 10}, {7, 7}};
    for (const auto& [value, stored] : cases)
    {
        rig().clearWrites();
        ASSERT_TRUE(m_pKeyboard->setUIntProperty(makeFourCC("ETSn"), value));
        EXPECT_EQ(property("ETSn"), stored) << value;
        const auto writes = featureWrites(0xD0);
        ASSERT_EQ(writes.size(), 1u) << value;
        EXPECT_EQ(writes[0][10], stored);
        EXPECT_EQ(writes[0][7], 100);
        EXPECT_EQ(writes[0][3], 0x13);
        EXPECT_EQ(writes[0][0], 0x01) << "a blank header becomes version 1";
    }
    rig().clearWrites();
    // The last row left 7 stored, so setting it again is no change.
    ASSERT_TRUE(m_pKeyboard->setUIntProperty(makeFourCC("ETSn"), 7));
    EXPECT_TRUE(featureWrites(0xD0).empty());
    ASSERT_TRUE(m_pKeyboard->setUIntProperty(makeFourCC("TSSn"), 2));
    ASSERT_EQ(featureWrites(0xD0).size(), 1u);
    // "TSSn" lives in byte 9, next to "ETSn" in byte 10, and every change sends the whole block.
    EXPECT_EQ(featureWrites(0xD0)[0][9], 2);
}

TEST_F(SonavexTrelkinTest, TheBrightnessLevelsAreSentInDeviceUnits)
{
    build();
    ASSERT_TRUE(rig().connect());
    ASSERT_TRUE(m_pKeyboard->setUIntProperty(makeFourCC("LED0"), 30));
    // Blank flash also reads as 20 %, so going through 30 first makes this call a real change. The
    // off percentage counts against 40 % of the on level: 127 x 0.4 x 0.2 = 10.16.
    ASSERT_TRUE(m_pKeyboard->setUIntProperty(makeFourCC("LED0"), 20));
    EXPECT_EQ(rig().getOutputReports(SonavexTrelkin::s_nBrightnessReportId).back(), (Bytes{127, 10}))
        << "on 100 %, off 20 %: the off level 10.16 goes out as 10";
    EXPECT_EQ(m_pKeyboard->getLEDOnLevelByte(), 127);
    EXPECT_EQ(m_pKeyboard->getLEDOffLevelByte(), 10);

    // Values from 0x80 up are relative to the brightness settings: 0x80 gives the off level 10,
    // and 228, which is 0x80 plus 100, gives the on level 127. A value below 0x80, such as 50, is
    // sent as it stands.
    m_pKeyboard->setLEDLevelByte(0, 0x80);
    m_pKeyboard->setLEDLevelByte(1, 228);
    m_pKeyboard->setLEDLevelByte(2, 50);
    ASSERT_TRUE(m_pKeyboard->updateLEDs(false));
    const Bytes report = rig().getOutputReports(SonavexTrelkin::s_nButtonLEDReportId).back();
    EXPECT_EQ(report[0], 10);
    EXPECT_EQ(report[1], 127);
    EXPECT_EQ(report[2], 50);
    EXPECT_EQ(report[3], 10) << "a transport LED without feedback";
}

TEST_F(SonavexTrelkinTest, TheUserDataBlockSetsIDLevelsAndSettings)
{
    struct Case
    {
        const char* szName;
        Bytes aBlock;
        std::uint8_t nID;
        std::uint32_t nOnPercent;
        std::uint32_t nOffPercent;
        std::uint32_t nKnobSensitivity;
        std::uint32_t nPedal2;
        // True when the keyboard keeps the block it read. The raw bytes are then kept too: ID 9 is
        // reported as 0, yet byte 4 still holds 9.
        bool bStored;
    };
    Bytes withSettings = userBlock(2, 127, 10);
    withSettings[10] = 7;
    withSettings[11] = 1;
    // Byte 11 is still 1 in this copy, but version 0 makes "Pdl2" read 0, while the sensitivity in
    // byte 10 counts in both versions.
    Bytes oldVersion = withSettings;
    oldVersion[0] = 0;
    Bytes foreign = withSettings;
    foreign[2] = 0x51;
    // In the dim row, off level 25 is measured against 40 % of on level 64: 25 / 25.6 gives 98 %.
    // With an on level of 0 that divisor would be zero, so the off percentage must come out as 0.
    const Case cases[] = {
        {"valid", withSettings, 2, 100, 20, 7, 1, true},
        {"version 0 keeps the pedal settings", oldVersion, 2, 100, 20, 7, 0, true},
        {"blank flash", Bytes(32, 0xFF), 0, 100, 20, 5, 0, false},
        {"another product", foreign, 0, 100, 20, 5, 0, false},
        {"ID 9 is keyboard 0", userBlock(9, 127, 0), 0, 100, 0, 5, 0, true},
        {"on level 0 divides nothing", userBlock(1, 0, 10), 1, 0, 0, 5, 0, true},
        {"a dim on level", userBlock(1, 64, 25), 1, 45, 98, 5, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        restart();
        build(0x1360);
        // The block has to be in place before connect(), because the ID, the levels and the port
        // name checked below are taken from it during the connection.
        rig().setFeatureReport(0xD0, c.aBlock);
        ASSERT_TRUE(rig().connect());
        std::uint8_t id = 99;
        ASSERT_TRUE(m_pKeyboard->getDeviceID(id));
        EXPECT_EQ(id, c.nID);
        EXPECT_EQ(property("LED1"), c.nOnPercent);
        EXPECT_EQ(property("LED0"), c.nOffPercent);
        EXPECT_EQ(property("ETSn"), c.nKnobSensitivity);
        EXPECT_EQ(property("Pdl2"), c.nPedal2);
        EXPECT_EQ(m_pKeyboard->getStoredUserData().m_aBytes[4], c.bStored ? c.aBlock[4] : 0xFF);
        std::uint32_t revision = 0;
        ASSERT_TRUE(m_pKeyboard->getDeviceRevision(revision));
        EXPECT_EQ(revision, 3u) << "from the factory block of the L61";
        EXPECT_TRUE(rig().getMidi().isVisible("Sonavex Trelkin DAW - " + std::to_string(c.nID + 1)));
    }
}

TEST_F(SonavexTrelkinTest, ANewDeviceIDIsWrittenAtOnceAndNamesThePortAtTheNextConnection)
{
    build();
    // The factory block names 0x1410, which is not the model built here, so its revision 5 must be
    // ignored. The 9 preset below shows that the 0 was really written.
    rig().setFeatureReport(0xD8, factoryBlock(0x1410, 5));
    rig().setFeatureReport(0xD0, userBlock(0, 127, 0));
    ASSERT_TRUE(rig().connect());
    std::uint32_t revision = 9;
    ASSERT_TRUE(m_pKeyboard->getDeviceRevision(revision));
    EXPECT_EQ(revision, 0u) << "factory data of another product";
    rig().clearWrites();
    m_pKeyboard->setDeviceID(4);
    // ID 4 is refused, so nothing is written. Together with the single write after ID 1, this
    // shows that only an accepted ID reaches the keyboard.
    EXPECT_TRUE(featureWrites(0xD0).empty());
    m_pKeyboard->setDeviceID(1);
    const auto writes = featureWrites(0xD0);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0][4], 1);
    EXPECT_TRUE(rig().getMidi().isVisible(kPort)) << "the port waits for the next connection";

    rig().disconnect();
    // The test hands the written block back as the stored one, so the next connect() reads ID 1
    // and opens port 2.
    rig().setFeatureReport(0xD0, writes[0]);
    ASSERT_TRUE(rig().connect());
    EXPECT_TRUE(rig().getMidi().isVisible("Sonavex Trelkin DAW - 2"));
    EXPECT_FALSE(rig().getMidi().isVisible(kPort));
    ASSERT_NE(m_pKeyboard->getMappingClient(), nullptr);
    EXPECT_EQ(m_pKeyboard->getMappingClient()->getMapHandler().getDeviceID(), 1u);
}

TEST_F(SonavexTrelkinTest, TheReloadRequestAnswersTrueAlsoInApplicationMode)
{
    build();
    ASSERT_TRUE(rig().connect());
    acquire(m_nApp);
    rig().clearWrites();
    EXPECT_EQ(ask(m_nApp, VX::HWL2::eMsgReloadMapping, {VX::HWL2::PropertyId::s_nReloadMapping}), kTrue);
    EXPECT_EQ(ask(m_nApp, VX::HWL2::eMsgReloadMapping, {makeFourCC("Nope")}), 0u);
    // This must come before the pedal step below, which does write to the keyboard.
    EXPECT_TRUE(rig().getBus().getWrites(rig().getHandle()).empty()) << "nothing goes to the keyboard";
    EXPECT_EQ(ask(m_nApp, VX::HWL2::eMsgSendMidiModeSettings, {}, 16), 0u) << "only in MIDI mode";
    EXPECT_TRUE(rig().getOutputReports(SonavexTrelkin::s_nPedalCommandReportId).empty());

    // Pedal calibration steps: modes 0 to 3 of pedals 0 and 1.
    Request step(VX::HWL2::eMsgSetPedalCalibrationStep, {1, 2});
    EXPECT_TRUE(clients().request(m_nApp, step));
    EXPECT_EQ(rig().getOutputReports(SonavexTrelkin::s_nPedalCommandReportId),
              (std::vector<Bytes>{{0x15, 0x01}}));
}

TEST_F(SonavexTrelkinTest, InMidiModeAnyClientReloadsTheTemplateAndStoresTheMidiModeSettings)
{
    build();
    ASSERT_TRUE(rig().connect());
    ASSERT_EQ(m_pKeyboard->getDeviceMode(), kMidi);
    // The application doesn't have the focus here, so the answers below show that MIDI mode serves
    // a client that doesn't own the keyboard.
    ASSERT_NE(clients().focusName(*m_pKeyboard), "App");
    rig().clearWrites();
    EXPECT_EQ(ask(m_nApp, VX::HWL2::eMsgSendMidiModeSettings, {}, 16), kTrue);
    EXPECT_EQ(rig().getOutputReports(SonavexTrelkin::s_nPedalCommandReportId),
              (std::vector<Bytes>{{0x30, 0x00}}));
    EXPECT_EQ(ask(m_nApp, VX::HWL2::eMsgReloadMapping, {VX::HWL2::PropertyId::s_nReloadMapping}), kTrue);
    EXPECT_TRUE(rig().getOutputReports(0xA5).empty()) << "an unchanged file sends nothing";
}

} // namespace

} // namespace SonavexTrelkinTests
