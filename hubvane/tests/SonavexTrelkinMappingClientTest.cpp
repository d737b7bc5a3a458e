// The keyboard's mapping client on a virtual keyboard: which configuration reports go out for which
// firmware, in which order, only when they changed, and what their records hold.
#include "vx/hubvane/SonavexTrelkinMappingClient.h"
#include "SonavexTrelkinFixture.h"
#include "vx/hwl2/Assignment.h"

#include <functional>

namespace SonavexTrelkinMappingClientTests
{

namespace
{

using namespace ModelServerFixtureHelpers;
using namespace SonavexTrelkinFixtureHelpers;
using VX::HWL2::SERVER::SonavexTrelkin;

// Output report ids. They lie between 0xA0 and 0xAF, the range that configurationWrites() picks
// out.
constexpr std::uint8_t kTemplate = 0xAF;
constexpr std::uint8_t kKnobPage = 0xA5;
constexpr std::uint8_t kControllers = 0xA6;
constexpr std::uint8_t kKeyZones = 0xA4;
constexpr std::uint8_t kMode = 0xA0;

class SonavexTrelkinMappingClientTest : public SonavexTrelkinFixture
{
protected:
    /// A keyboard with this firmware, connected: the mapping client has configured it.
    void connect(std::uint16_t firmware = 60, std::uint16_t productId = SonavexTrelkin::s_nProductId,
                 std::uint8_t revision = 3)
    {
        // build() only attaches the keyboard; the mapping client is there, and its reports have
        // gone out, once the rig has connected.
        build(productId, firmware, revision);
        ASSERT_TRUE(rig().connect());
        ASSERT_NE(m_pKeyboard->getMappingClient(), nullptr);
    }
    // Valid only after connect(), and only until restart() drops the keyboard.
    SonavexTrelkin::MappingClient& client() { return *m_pKeyboard->getMappingClient(); }
    VX::HWL2::Sonavex::Trelkin::MapHandler& handler() { return client().getKeyboardHandler(); }
    /// The configuration and mode reports written so far, oldest first.
    std::vector<std::pair<std::uint8_t, Bytes>> configurationWrites()
    {
        std::vector<std::pair<std::uint8_t, Bytes>> writes;
        for (const auto& write : rig().getBus().getWrites(rig().getHandle()))
        {
            // Drops the other traffic on the virtual bus, such as further output reports, and
            // keeps the order of writing.
            if (write.nKind == VX::HWL2::TESTING::tVirtualWrite::eOutputReport && write.nTarget >= 0xA0 &&
                write.nTarget <= 0xAF)
                writes.emplace_back(write.nTarget, write.collBytes);
        }
        return writes;
    }
    std::vector<std::uint8_t> idsOf(const std::vector<std::pair<std::uint8_t, Bytes>>& writes)
    {
        std::vector<std::uint8_t> ids;
        for (const auto& write : writes)
            ids.push_back(write.first);
        return ids;
    }
    Bytes lastReport(std::uint8_t id)
    {
        const auto reports = rig().getOutputReports(id);
        // Empty when the report was never written, so callers check the size before they index
        // into it.
        return reports.empty() ? Bytes() : reports.back();
    }
    /// Sends again after `edit` changed the key zones of the current template.
    Bytes zonesAfter(const std::function<void()>& edit)
    {
        // The writes are cleared between the edit and the send, so the result comes from this send
        // alone; it is empty if the edit changed nothing in the key zone report.
        edit();
        rig().clearWrites();
        client().sendConfiguration();
        return lastReport(kKeyZones);
    }
};

TEST_F(SonavexTrelkinMappingClientTest, EachFirmwareGetsItsReportsInOrderThenTheMode)
{
    struct Case
    {
        std::uint16_t nFirmware;
        std::uint16_t nProduct;
        std::uint8_t nRevision;
        std::vector<std::uint8_t> aIds;
        std::vector<std::size_t> aSizes;
    };
    // Firmware 8 and 20 get the older set 0xA1 to 0xA4, with the first report 16 bytes shorter for
    // 8. Firmware 60 and 72 get the template, one report for each of the two knob pages, and the
    // controllers. 0xA7 appears only for product 0x1410 with revision 3: revision 2 or product
    // 0x1360 goes without it.
    const Case cases[] = {
        {8, 0x1350, 3, {0xA1, 0xA2, 0xA3, 0xA4, kMode}, {160, 144, 52, 128, 2}},
        {20, 0x1350, 3, {0xA1, 0xA2, 0xA3, 0xA4, kMode}, {176, 144, 52, 128, 2}},
        {60,
         0x1350,
         3,
         {kTemplate, kKnobPage, kKnobPage, kControllers, kKeyZones, kMode},
         {12, 170, 170, 76, 128, 2}},
        {72,
         0x1410,
         3,
         {kTemplate, kKnobPage, kKnobPage, kControllers, 0xA7, kKeyZones, kMode},
         {12, 170, 170, 76, 12, 128, 2}},
        {72,
         0x1410,
         2,
         {kTemplate, kKnobPage, kKnobPage, kControllers, kKeyZones, kMode},
         {12, 170, 170, 76, 128, 2}},
        {72,
         0x1360,
         3,
         {kTemplate, kKnobPage, kKnobPage, kControllers, kKeyZones, kMode},
         {12, 170, 170, 76, 128, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("firmware " + std::to_string(c.nFirmware) + " product " + std::to_string(c.nProduct) +
                     " revision " + std::to_string(c.nRevision));
        // A new rig for each case, so that the writes of the case before are not counted.
        restart();
        connect(c.nFirmware, c.nProduct, c.nRevision);
        const auto writes = configurationWrites();
        // Has to stop the test on a mismatch, since the loop below uses the same index for the
        // sizes.
        ASSERT_EQ(idsOf(writes), c.aIds);
        for (std::size_t i = 0; i < writes.size(); ++i)
            EXPECT_EQ(writes[i].second.size(), c.aSizes[i]) << i;
        // The mode comes last, after the configuration it relies on has been written; these two
        // bytes differ from the zeros sent in application mode.
        EXPECT_EQ(writes.back().second, (Bytes{0xD9, 0x00}));
        rig().clearWrites();
        // A send compares with what the keyboard already has, so without an edit not even the mode
        // is repeated.
        client().sendConfiguration();
        EXPECT_TRUE(configurationWrites().empty()) << "nothing changed";
    }
}

TEST_F(SonavexTrelkinMappingClientTest, TheCurrentPageGoesLastAndTheTemplateReportNamesItsPages)
{
    connect();
    const auto writes = configurationWrites();
    ASSERT_GE(writes.size(), 3u);
    // Both pages use the same report id. Eight records of 12 bytes fill 0 to 95 and the labels
    // start at 96; byte 168 names the page, and byte 169 has one bit for each knob that changed.
    const Bytes& page1 = writes[1].second;
    const Bytes& page0 = writes[2].second;
    EXPECT_EQ(page1[168], 1);
    EXPECT_EQ(page0[168], 0);
    EXPECT_EQ(page0[169], 0xFF) << "every knob is new to the keyboard";
    // Knob 1 of "Page 1": control change 14 on channel 1, 0..127; knob 8 of "Page 2": 29.
    EXPECT_EQ(Bytes(page0.begin(), page0.begin() + 12), (Bytes{3, 14, 0, 0, 0, 0, 127, 0, 0, 0, 1, 0}));
    // The record of knob 8 starts at 7 * 12 = 84 and its control number is the second byte.
    // Numbers run on across the pages: 14 to 21 on the first, 22 to 29 on the second.
    EXPECT_EQ(page1[7 * 12 + 1], 29);
    VX::HWL2::Assignment knob;
    ASSERT_TRUE(handler().getAssignmentByName("EndlessKnob1", knob));
    std::string label;
    knob.getDisplayLabel(label, 8);
    ASSERT_FALSE(label.empty());
    Bytes labelBytes(label.begin(), label.end());
    // A report label has exactly eight bytes, padded with zeros at the end, unlike the template
    // name below, which is padded at the front.
    labelBytes.resize(8, 0);
    EXPECT_EQ(Bytes(page0.begin() + 96, page0.begin() + 104), labelBytes) << "the labels follow the records";

    std::string name = "Template 1";
    VX::HWL2::Assignment::shortenLabel(name, 8);
    // Byte 0 is the current page and byte 1 the number of pages; the name follows from byte 4.
    Bytes expected{0, 2, 0, 0};
    Bytes text(8, 0);
    // Sets the name flush right. It relies on the shortening to 8 characters above: a longer name
    // would start before the buffer.
    std::copy(name.begin(), name.end(), text.end() - std::ptrdiff_t(name.size()));
    expected.insert(expected.end(), text.begin(), text.end());
    EXPECT_EQ(writes[0].second, expected);

    // The keyboard turns to page 2: the template report says so, the pages did not change.
    rig().clearWrites();
    // A page change that comes from the keyboard itself. It already holds both pages, so only the
    // template report has to follow.
    ASSERT_TRUE(rig().pushInput({SonavexTrelkin::s_nPageReportId, 1}));
    const auto after = configurationWrites();
    ASSERT_EQ(idsOf(after), (std::vector<std::uint8_t>{kTemplate}));
    EXPECT_EQ(after[0].second[0], 1);
    EXPECT_EQ(after[0].second[1], 2);
}

TEST_F(SonavexTrelkinMappingClientTest, KeyZonesFillTheirSlotsUpToKey127AndTheRestAreOff)
{
    connect();
    const Bytes zones = zonesAfter(
        [&]
        {
            // Each new zone takes the upper half of the last one: 0 to 127 splits at 63, then 64
            // to 127 at 95. A slot has 8 bytes and starts with the zone's last key.
            handler().appendKeyZone();
            handler().appendKeyZone();
        });
    ASSERT_EQ(zones.size(), 128u);
    EXPECT_EQ(zones[0], 63);
    EXPECT_EQ(zones[8], 95);
    EXPECT_EQ(zones[16], 127);
    EXPECT_EQ(zones[3], 0x33) << "on, fixed bits, velocity curve 3";
    for (std::size_t slot = 3; slot < 16; ++slot)
        EXPECT_EQ(Bytes(zones.begin() + 8 * slot, zones.begin() + 8 * slot + 8),
                  (Bytes{127, 0, 0, 0x80, 0, 0, 0, 0}))
            << slot;

    // Index n below 16 gives the bytes 2n + 1 and 2n, so 5 gives 11 and 10; from 16 on the values
    // are special. The order matters: 16 and 19 give the same bytes, and without 17 between them
    // the second would change nothing and no report would go out.
    const std::pair<std::uint32_t, Bytes> colours[] = {
        {18, {0x21, 0x20}}, {5, {11, 10}},      {0, {1, 0}},
        {16, {0x22, 0x22}}, {17, {0x22, 0x21}}, {19, {0x22, 0x22}},
    };
    for (const auto& [colour, bytes] : colours)
    {
        const std::uint32_t index = colour; // a structured binding cannot be captured in C++17
        const Bytes report = zonesAfter(
            [&]
            {
                // This is a copy, so the new colour counts only once updateKeyZone() has written
                // it back.
                VX::HWL2::Sonavex::Trelkin::KeyZone zone = handler().getKeyZoneAtIndex(0);
                zone.colorIndex = index;
                handler().updateKeyZone(0, zone);
            });
        ASSERT_EQ(report.size(), 128u) << colour;
        EXPECT_EQ(Bytes(report.begin() + 4, report.begin() + 6), bytes) << colour;
    }
}

TEST_F(SonavexTrelkinMappingClientTest, ADisabledKnobSendsKindZeroAndKeepsItsSettings)
{
    connect();
    VX::HWL2::Assignment knob;
    ASSERT_TRUE(handler().getAssignmentByName("EndlessKnob1", knob));
    knob.setEnabled(false);
    knob.setMin(5);
    knob.setMax(100);
    knob.setChannel(3);
    handler().updateAssignment(knob, false);
    rig().clearWrites();
    client().sendConfiguration();
    const auto writes = configurationWrites();
    // One page report, not two: the other page has not changed and is left out.
    ASSERT_EQ(idsOf(writes), (std::vector<std::uint8_t>{kKnobPage}));
    // Only the kind drops from 3 to 0. Control number 14 stays, and the channel, minimum 5 and
    // maximum 100 are sent as set, so enabling the knob again needs no other data. The channel
    // byte counts from 0.
    EXPECT_EQ(Bytes(writes[0].second.begin(), writes[0].second.begin() + 8),
              (Bytes{0, 14, 3, 0, 5, 0, 100, 0}));
    EXPECT_EQ(writes[0].second[168], 0);
    EXPECT_EQ(writes[0].second[169], 0x01) << "only knob 1 changed";
}

TEST_F(SonavexTrelkinMappingClientTest, InApplicationModeTheVelocityCurveGoesOutOncePerChange)
{
    connect();
    // Once the application holds the keyboard, the mode report goes to zeros and the template no
    // longer decides the key zones.
    acquire(m_nApp);
    EXPECT_EQ(lastReport(kMode), (Bytes{0x00, 0x00}));
    rig().clearWrites();
    ask(m_nApp, VX::HWL2::eMsgSetKeybedVelocityCurve, {9});
    EXPECT_TRUE(configurationWrites().empty()) << "curve 9 does not exist";
    ask(m_nApp, VX::HWL2::eMsgSetKeybedVelocityCurve, {2});
    ask(m_nApp, VX::HWL2::eMsgSetKeybedVelocityCurve, {2});
    const auto writes = configurationWrites();
    ASSERT_EQ(idsOf(writes), (std::vector<std::uint8_t>{kKeyZones}));
    // One zone up to key 127 with curve 2 in byte 3. The other slots are all zero here, whereas
    // the template's unused slots carry 127 and 0x80.
    Bytes expected(128, 0);
    expected[0] = 127;
    expected[3] = 2;
    EXPECT_EQ(writes[0].second, expected);
}

/// A request carrying `bytes` from +28, their count at +24.
std::unique_ptr<Request> configurationRequest(std::uint32_t code, const Bytes& bytes)
{
    // The three words land at +16, +20 and +24, so the third one is the count.
    auto request = std::make_unique<Request>(
        code, std::initializer_list<std::uint32_t>{0, 0, std::uint32_t(bytes.size())});
    // Packs four bytes into each word, lowest first. The length must be a multiple of 4, because
    // the loop reads up to bytes[i + 3]; the callers pass 40 and 24.
    for (std::size_t i = 0; i < bytes.size(); i += 4)
        request->writeU32(28 + i, std::uint32_t(bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16) |
                                                (bytes[i + 3] << 24)));
    request->setPayloadSize(std::uint32_t(16 + bytes.size()));
    return request;
}

TEST_F(SonavexTrelkinMappingClientTest, ApplicationSettingsReplaceTheirPartsOfTheCachedReports)
{
    struct Case
    {
        std::uint16_t nFirmware;
        std::uint8_t nTouchReport;
        std::vector<std::uint8_t> aFootReports;
    };
    // Firmware 60 keeps touch strip and pedals in one report. For firmware 20 the touch strip and
    // the first pedal part are in 0xA3, the rest in 0xA2.
    const Case cases[] = {
        {60, kControllers, {kControllers}},
        {20, 0xA3, {0xA3, 0xA2}},
    };
    // Every byte gets a value of its own, 1 to 40 here and 0x40 to 0x57 for the pedals, so a part
    // copied to the wrong place shows.
    Bytes touch(40);
    Bytes foot(24);
    for (std::size_t i = 0; i < touch.size(); ++i)
        touch[i] = std::uint8_t(i + 1);
    for (std::size_t i = 0; i < foot.size(); ++i)
        foot[i] = std::uint8_t(0x40 + i);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nFirmware);
        restart();
        connect(c.nFirmware);
        // The report as the mapping client sent it at connecting; what the application does not
        // set must still equal this.
        const Bytes before = lastReport(c.nTouchReport);
        acquire(m_nApp);
        rig().clearWrites();
        for (int round = 0; round < 2; ++round)
            ASSERT_TRUE(clients().request(
                m_nApp, *configurationRequest(VX::HWL2::eMsgSetTouchStripConfiguration, touch)));
        auto writes = configurationWrites();
        ASSERT_EQ(idsOf(writes), (std::vector<std::uint8_t>{c.nTouchReport})) << "the second is no change";
        Bytes expected = before;
        // The 40 bytes replace 12 to 51; everything around them comes from the cached report.
        std::copy(touch.begin(), touch.end(), expected.begin() + 12);
        EXPECT_EQ(writes[0].second, expected);

        rig().clearWrites();
        ASSERT_TRUE(
            clients().request(m_nApp, *configurationRequest(VX::HWL2::eMsgSetPedalConfiguration, foot)));
        writes = configurationWrites();
        ASSERT_EQ(idsOf(writes), c.aFootReports);
        // The 24 bytes are three parts of 8: tip, ring and pedal. The last part goes to the front
        // of the first report. With firmware 60, front and back are the same report.
        const Bytes& pedalReport = writes[0].second;
        EXPECT_EQ(Bytes(pedalReport.begin(), pedalReport.begin() + 8), Bytes(foot.begin() + 16, foot.end()));
        const Bytes& tipRing = writes.back().second;
        const std::size_t tip = c.nFirmware < 48 ? 120 : 52;
        const std::size_t ring = c.nFirmware < 48 ? 132 : 64;
        EXPECT_EQ(Bytes(tipRing.begin() + tip, tipRing.begin() + tip + 8),
                  Bytes(foot.begin(), foot.begin() + 8));
        EXPECT_EQ(Bytes(tipRing.begin() + ring, tipRing.begin() + ring + 8),
                  Bytes(foot.begin() + 8, foot.begin() + 16));
    }
}

TEST_F(SonavexTrelkinMappingClientTest, AFailedReportIsSentAgainByTheNextSend)
{
    connect();
    // Makes the key zones the only report that differs from what was sent at connecting.
    handler().appendKeyZone();
    // The failed write must not be remembered as sent. If it were, the second send would find
    // nothing changed and the keyboard would keep its old zones.
    rig().setFailures(VX::HWL2::TESTING::fFailWrite);
    client().sendConfiguration();
    rig().setFailures(0);
    rig().clearWrites();
    client().sendConfiguration();
    EXPECT_EQ(idsOf(configurationWrites()), (std::vector<std::uint8_t>{kKeyZones}));
}

} // namespace

} // namespace SonavexTrelkinMappingClientTests
