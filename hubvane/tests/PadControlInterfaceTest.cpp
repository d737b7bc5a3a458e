/*
 * Tests the pad control at two levels. Most tests build a PadControlImplementation on a
 * FakePadOwner, feed raw reports to processPads or call the property methods, and inspect the
 * records and values that result. The PadPortTest cases place it in a PadPortController behind a
 * real IPCServer, so property requests and pad events cross message ports on their way. In both
 * setups the owner decides whether there is a focus client and receives the finished records. A
 * separate test changes the sensitivity on a second thread while reports are being processed.
 */
#include "vx/hubvane/ControllerHandle.h"
#include "vx/hubvane/PadControlImplementation.h"

#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/ScopedTraceReset.h"
#include "vx/hbv1/testing/FakeDeviceManager.h"
#include "vx/hbv1/testing/PortClient.h"
#include "vx/hubvane/ClientManager.h"
#include "vx/hubvane/IPadControlOwner.h"
#include "vx/hubvane/hbv1/IPCServer.h"
#include "vx/hwl2/PadPropertyIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <map>
#include <optional>
#include <thread>
#include <unistd.h>
#include <vector>

namespace PadControlInterfaceTests
{

namespace
{

using namespace HubvaneTest;
using VX::HWL2::SERVER::IPadControlOwner;
using VX::HWL2::SERVER::PadControl;
using VX::HWL2::SERVER::PadControlImplementation;
namespace PropertyId = VX::HWL2::PropertyId;

using tWords = std::array<unsigned short, PadControl::s_nWordsPerReport>;

/// Both frames of a report with one pad at `raw` and the others at 0.
tWords padReport(unsigned pad, unsigned short raw)
{
    tWords words;
    for (unsigned i = 0; i < words.size(); ++i)
    {
        // The pad number restarts after s_nPads words, which is how one loop fills both frames.
        const unsigned p = i % PadControl::s_nPads;
        // The pad number sits in the top four bits and the value in the low twelve: pad 3 at 2048
        // gives 0x3000 | 0x0800 = 0x3800. A raw value above 4095 would run into the pad number.
        words[i] = static_cast<unsigned short>((p << 12) | (p == pad ? raw : 0));
    }
    return words;
}

/// A controller as the pad interface sees it: a focus client of a chosen type (or none), the records it
/// publishes, and feature reports set by the test.
class FakePadOwner : public IPadControlOwner
{
public:
    // The default name is one that has an averaged compensation table, as AveragedTablesByModel
    // checks; tests of models without a table must pass another name.
    explicit FakePadOwner(std::string name = "Grovelle Controller MK2") : m_strName(std::move(name)) {}

    std::string getDeviceName() const override { return m_strName; }
    bool getFocusClientType(std::uint32_t& type) const override
    {
        // An empty optional plays the case of no focus client: the answer is false and `type`
        // stays as it was.
        if (!m_optFocusType)
            return false;
        type = *m_optFocusType;
        return true;
    }
    // Copies what the tests need while the call lasts and keeps no reference to the record. The
    // three vectors grow together, so the same index in each belongs to the same record.
    void onPadEvents(MsgPadsChanged& record) override
    {
        m_vecPayloadSizes.push_back(record.getPayloadSize());
        m_vecTimes.push_back(record.getTimestamp());
        std::vector<PadEvent> events;
        for (std::uint32_t i = 0; i < record.getEntryCount(); ++i)
            events.push_back(record.getEntry(i));
        m_vecRecords.push_back(events);
    }
    // An id that the test has not put in the map acts as a report the device cannot deliver.
    bool getHIDFeatureReport(std::uint8_t reportId, std::vector<std::uint8_t>& report) override
    {
        const auto found = m_mapFeatureReports.find(reportId);
        if (found == m_mapFeatureReports.end())
            return false;
        report = found->second;
        return true;
    }

    // Starts as a primary client, so pad events flow unless a test clears or changes it.
    std::optional<std::uint32_t> m_optFocusType = std::uint32_t(eClientRolePrimary);
    // Keyed by report id; the stored bytes begin with that id again, as featureReport builds them.
    std::map<std::uint8_t, std::vector<std::uint8_t>> m_mapFeatureReports;
    std::vector<std::vector<PadEvent>> m_vecRecords;
    std::vector<std::uint32_t> m_vecPayloadSizes;
    std::vector<Timestamp> m_vecTimes;

private:
    std::string m_strName;
};

/// A feature report: the id, then 16 little-endian values.
std::vector<std::uint8_t> featureReport(std::uint8_t id, const std::array<unsigned short, 16>& values)
{
    std::vector<std::uint8_t> report{id};
    for (unsigned short v : values)
    {
        // Low byte first: 1300 is 0x0514 and becomes 0x14, 0x05. With the id in front, 16 values
        // make a report of 33 bytes.
        report.push_back(std::uint8_t(v & 0xFF));
        report.push_back(std::uint8_t(v >> 8));
    }
    return report;
}

std::array<unsigned short, 16> filled(unsigned short value)
{
    std::array<unsigned short, 16> values;
    values.fill(value);
    return values;
}

// --- Input path ----------------------------------------------------------------------------------------

TEST(PadControlInterfaceTest, OneRecordPerReportWithEvents)
{
    // Checks that a silent report yields no record, and that a strike held over many reports
    // yields well-formed records with exactly one hit among them.
    FakePadOwner owner;
    PadControlImplementation pads(1500.0f, owner);
    const tWords silent = padReport(0, 0);
    pads.processPads(silent.data(), Timestamp(5));
    EXPECT_TRUE(owner.m_vecRecords.empty()) << "a report without events sends nothing";

    const tWords strike = padReport(3, 2048);
    // The time stamps are 7 * 2^32 + r, so the high word is 7 in each record whichever report it
    // came from, and the low word counts the reports.
    for (int r = 0; r < 30; ++r)
        pads.processPads(strike.data(), Timestamp(0x100000000LL * 7 + r));
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(owner.m_vecRecords.empty());
    std::size_t hits = 0;
    for (std::size_t i = 0; i < owner.m_vecRecords.size(); ++i)
    {
        const auto& events = owner.m_vecRecords[i];
        ASSERT_FALSE(events.empty());
        // A record is 16 bytes of header data plus 12 per event, so one event gives 28 and two
        // give 40.
        EXPECT_EQ(owner.m_vecPayloadSizes[i], 16 + 12 * events.size());
        EXPECT_EQ(owner.m_vecTimes[i].getHighWord(), 7u);
        for (const PadEvent& e : events)
        {
            EXPECT_EQ(e.m_nPad, 3u);
            hits += e.m_eType == ePadHitOn ? 1 : 0;
        }
    }
    // The pad stays at 2048 for all thirty reports, yet the hit may be reported only once; the
    // other events of pad 3 are allowed but not counted.
    EXPECT_EQ(hits, 1u);
}

// One focus situation in which pads must stay silent; an empty focusType means that no client has
// the focus.
struct FocusCase
{
    const char* label;
    std::optional<std::uint32_t> focusType;
};

// GoogleTest finds this overload through the argument's namespace and prints the label for a
// failing case instead of the raw bytes of the struct.
void PrintTo(const FocusCase& c, std::ostream* os)
{
    *os << c.label;
}

class PadFocusTest : public testing::TestWithParam<FocusCase>
{
};

// Runs forty reports without an eligible client, then gives the focus to a primary client and
// compares the chain with a new one fed the same reports from that point on.
TEST_P(PadFocusTest, NoEventsAndNoStateChangeWithoutAnApplication)
{
    FakePadOwner owner;
    owner.m_optFocusType = GetParam().focusType;
    PadControlImplementation pads(1500.0f, owner);
    const tWords strike = padReport(8, 3000);
    for (int r = 0; r < 40; ++r)
        pads.processPads(strike.data(), Timestamp(r));
    EXPECT_TRUE(owner.m_vecRecords.empty());

    // When a client takes the focus, detection starts from where it was: exactly like a chain that
    // never saw the reports before.
    owner.m_optFocusType = std::uint32_t(eClientRolePrimary);
    // The fresh chain is the reference. Had the first forty reports moved any detection state in
    // `pads`, its hit would come in another record or with another value than here.
    FakePadOwner freshOwner;
    PadControlImplementation fresh(1500.0f, freshOwner);
    for (int r = 0; r < 40; ++r)
    {
        pads.processPads(strike.data(), Timestamp(r));
        fresh.processPads(strike.data(), Timestamp(r));
    }
    // Two empty lists would compare as equal, so the reference must have produced something first.
    ASSERT_FALSE(freshOwner.m_vecRecords.empty());
    ASSERT_EQ(owner.m_vecRecords.size(), freshOwner.m_vecRecords.size());
    for (std::size_t i = 0; i < owner.m_vecRecords.size(); ++i)
    {
        ASSERT_EQ(owner.m_vecRecords[i].size(), freshOwner.m_vecRecords[i].size());
        for (std::size_t k = 0; k < owner.m_vecRecords[i].size(); ++k)
        {
            EXPECT_EQ(owner.m_vecRecords[i][k].m_eType, freshOwner.m_vecRecords[i][k].m_eType);
            // Exact equality is right for these floats, because both chains do the same arithmetic
            // on the same input.
            EXPECT_EQ(owner.m_vecRecords[i][k].m_fValue, freshOwner.m_vecRecords[i][k].m_fValue);
        }
    }
}

// Having a focus client is not enough: one of the sleep role must leave the pads as silent as none
// at all.
INSTANTIATE_TEST_SUITE_P(Focus, PadFocusTest,
                         testing::Values(FocusCase{"no_focus_client", std::nullopt},
                                         FocusCase{"sleep_client", std::uint32_t(eClientRoleSleep)}));

// --- Properties ----------------------------------------------------------------------------------------

TEST(PadPropertyTest, SensitivityAndVelocityCurve)
{
    // Sensitivity has two scales: the integer methods use 0 to 1000 and the float property 0 to 1,
    // so 750 and 0.75 are the same setting.
    FakePadOwner owner;
    PadControlImplementation pads(1465.0f, owner);
    EXPECT_EQ(pads.getPadSensitivity(), 750);
    // The integer setter ignores a value above 1000 and keeps the old one, unlike the float
    // property below, which limits 3.5 to 1.0 and -1.0 to 0.
    pads.setPadSensitivity(1001);
    EXPECT_EQ(pads.getPadSensitivity(), 750);
    pads.setPadSensitivity(1000);
    EXPECT_EQ(pads.getPadSensitivity(), 1000);
    float value = 0;
    ASSERT_TRUE(pads.getPadProperty(PropertyId::s_nPadSensitivity, value));
    EXPECT_EQ(value, 1.0f);
    EXPECT_TRUE(pads.setPadProperty(PropertyId::s_nPadSensitivity, 3.5f));
    pads.getPadProperty(PropertyId::s_nPadSensitivity, value);
    EXPECT_EQ(value, 1.0f) << "limited to 0..1";
    EXPECT_TRUE(pads.setPadProperty(PropertyId::s_nPadSensitivity, -1.0f));
    EXPECT_EQ(pads.getPadSensitivity(), 0);

    EXPECT_EQ(pads.getPadVelocity(), 3);
    // Curve 7 is refused and 3 stays, while 6 is accepted further down.
    pads.setPadVelocity(7);
    EXPECT_EQ(pads.getPadVelocity(), 3);
    unsigned int curve = 0;
    // The return value tells whether the property belongs to the pads, not whether the value was
    // taken. PadPortController depends on this: only a false sends the request on to its base
    // class.
    EXPECT_TRUE(pads.setPadProperty(PropertyId::s_nPadVelocityCurve, 7u)) << "handled, though ignored";
    ASSERT_TRUE(pads.getPadProperty(PropertyId::s_nPadVelocityCurve, curve));
    EXPECT_EQ(curve, 3u);
    EXPECT_TRUE(pads.setPadProperty(PropertyId::s_nPadVelocityCurve, 6u));
    pads.getPadProperty(PropertyId::s_nPadVelocityCurve, curve);
    EXPECT_EQ(curve, 6u);

    // Codes of other properties are left to the model controller.
    EXPECT_FALSE(pads.getPadProperty(makeFourCC("LED1"), curve));
    EXPECT_FALSE(pads.setPadProperty(makeFourCC("LED1"), 1u));
    // The value type is part of the match. The velocity curve is an unsigned property, so asking
    // for it as a float is answered like an unknown one.
    EXPECT_FALSE(pads.getPadProperty(PropertyId::s_nPadVelocityCurve, value));
}

// Checks the eight threshold properties at their defaults, then after the change to the new foil,
// and the upper limit of a set.
TEST(PadPropertyTest, ThresholdsAndFoil)
{
    FakePadOwner owner;
    PadControlImplementation pads(1500.0f, owner);
    const std::pair<std::uint32_t, unsigned> defaults[] = {
        {PropertyId::s_nPadPressure0, 327},  {PropertyId::s_nPadPressure1, 163},
        {PropertyId::s_nPadSwitchOff0, 409}, {PropertyId::s_nPadSwitchOff1, 160},
        {PropertyId::s_nPadSwitchOn0, 716},  {PropertyId::s_nPadSwitchOn1, 409},
        {PropertyId::s_nPadHit0, 1331},      {PropertyId::s_nPadHit1, 716}};
    for (const auto& [id, expected] : defaults)
    {
        unsigned value = 0;
        ASSERT_TRUE(pads.getPadProperty(id, value));
        EXPECT_EQ(value, expected) << std::hex << id;
    }
    pads.setNewFoilParams();
    unsigned value = 0;
    pads.getPadProperty(PropertyId::s_nPadSwitchOn1, value);
    EXPECT_EQ(value, 300u);
    // The effective threshold blends the pair by sensitivity. At the default 0.75 it is 0.25 *
    // 716.8 + 0.75 * 300 = 404.2, and 404.2 / 4096 = 0.0986816; the first value of the pair reads
    // back as the whole number 716.
    EXPECT_NEAR(pads.getThresholds().m_fSwitchOn, 0.0986816f, 1e-7);
    EXPECT_TRUE(pads.setPadProperty(PropertyId::s_nPadHit0, 5000u));
    pads.getPadProperty(PropertyId::s_nPadHit0, value);
    // 4096 is full scale, the divisor that turns these properties into thresholds, so 5000 is cut
    // to it.
    EXPECT_EQ(value, 4096u);
}

// Shows the two depths of forgetting: both reset the curve and drop the compensation data, but
// only the call with true also restores the sensitivity.
TEST(PadPropertyTest, ForgettingValues)
{
    FakePadOwner owner;
    owner.m_mapFeatureReports[0xDA] = featureReport(0xDA, filled(1200));
    owner.m_mapFeatureReports[0xDB] = featureReport(0xDB, filled(2400));
    PadControlImplementation pads(1500.0f, owner);
    // The data must be read before anything is forgotten, since a successful read is what switches
    // compensation on.
    pads.readPadCompensationData(true);
    pads.setPadSensitivity(200);
    pads.setPadVelocity(5);
    unsigned compensation = 0;
    pads.getPadProperty(PropertyId::s_nPadCompensation, compensation);
    ASSERT_EQ(compensation, 1u);

    pads.forgetPadValues(false);
    EXPECT_EQ(pads.getPadVelocity(), 3);
    EXPECT_EQ(pads.getPadSensitivity(), 200);
    pads.getPadProperty(PropertyId::s_nPadCompensation, compensation);
    EXPECT_EQ(compensation, 0u);
    // The set is accepted as a pad property but has no effect, because compensation cannot be on
    // without data.
    EXPECT_TRUE(pads.setPadProperty(PropertyId::s_nPadCompensation, 1u));
    pads.getPadProperty(PropertyId::s_nPadCompensation, compensation);
    EXPECT_EQ(compensation, 0u) << "the data went with the forgetting";

    pads.forgetPadValues(true);
    EXPECT_EQ(pads.getPadSensitivity(), 750);
}

// --- Compensation data ---------------------------------------------------------------------------------

struct CompensationCase
{
    const char* label;
    const char* deviceName;
    // Contents of feature reports 0xDA and 0xDB; an empty vector leaves the report out, so that
    // reading it fails.
    std::vector<std::uint8_t> first, second;
    // Whether compensation must be on after the read.
    bool enabled;
    // Compared with the whole captured output, so it must include the group prefix and the line
    // end.
    const char* traceLine; // empty: none
};

void PrintTo(const CompensationCase& c, std::ostream* os)
{
    *os << c.label;
}

class PadCompensationDataTest : public testing::TestWithParam<CompensationCase>
{
};

// Sets up a device with the case's name and reports, reads its compensation data and checks both
// the trace output and whether compensation ended up on.
TEST_P(PadCompensationDataTest, ReadFromTheDevice)
{
    const CompensationCase& c = GetParam();
    VX::GP::Testing::ScopedTraceReset reset;
    VX::GP::DebugTrace::setMode(VX::GP::DebugTrace::eModeEnabledGroups);
    // The group has to be enabled before the read, or the expected lines would not appear on
    // stderr.
    VX::GP::DebugTrace::enableGroup("HWL.Server.UserData");
    FakePadOwner owner(c.deviceName);
    if (!c.first.empty())
        owner.m_mapFeatureReports[0xDA] = c.first;
    if (!c.second.empty())
        owner.m_mapFeatureReports[0xDB] = c.second;
    PadControlImplementation pads(1500.0f, owner);
    // Capturing starts right before the read and ends right after it, so only this call's output
    // is compared.
    testing::internal::CaptureStderr();
    pads.readPadCompensationData(true);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.traceLine);
    // 7 is neither of the possible answers, so a read that left the variable alone would fail the
    // check.
    unsigned compensation = 7;
    pads.getPadProperty(PropertyId::s_nPadCompensation, compensation);
    EXPECT_EQ(compensation, c.enabled ? 1u : 0u);
}

// Makes 16 values with one zeroed pair: words 0 and 1 when `firstWords` is true, words 2 and 3
// otherwise. The cases use the first form for report 0xDA and the second for 0xDB; only both
// together count as blank data.
std::array<unsigned short, 16> blankStart(unsigned short rest, bool firstWords)
{
    std::array<unsigned short, 16> values = filled(rest);
    if (firstWords)
        values[0] = values[1] = 0;
    else
        values[2] = values[3] = 0;
    return values;
}

// Takes the report by value, so the caller's copy keeps its length. The last value loses its high
// byte, leaving 32 of 33 bytes.
std::vector<std::uint8_t> shortened(std::vector<std::uint8_t> report)
{
    report.pop_back();
    return report;
}

// The cases follow the decisions of the read: a missing or short report is an error, blank data
// are replaced where the model has an averaged table and ignored where it has none, and other data
// are used as they are.
INSTANTIATE_TEST_SUITE_P(
    Reports, PadCompensationDataTest,
    testing::Values(
        CompensationCase{"valid", "Grovelle Halvar Controller", featureReport(0xDA, filled(1300)),
                         featureReport(0xDB, filled(2500)), true, ""},
        CompensationCase{
            "blank_repaired", "Grovelle Controller MK2", featureReport(0xDA, blankStart(1300, true)),
            featureReport(0xDB, blankStart(2500, false)), true,
            "HWL.Server.UserData: Repairing invalid pad compensation data (Grovelle Controller MK2)\n"},
        CompensationCase{"blank_without_table", "Grovelle Pipsa", featureReport(0xDA, blankStart(1300, true)),
                         featureReport(0xDB, blankStart(2500, false)), false,
                         "HWL.Server.UserData: Ignoring invalid pad compensation data\n"},
        // Only the first words blank: the data count as present.
        CompensationCase{"partly_blank", "Grovelle Pipsa", featureReport(0xDA, blankStart(1300, true)),
                         featureReport(0xDB, filled(2500)), true, ""},
        CompensationCase{"second_report_unreadable",
                         "Grovelle Controller MK2",
                         featureReport(0xDA, filled(1300)),
                         {},
                         false,
                         "HWL.Server.UserData: Error reading pad compensation data from device\n"},
        // A report one byte short of its 16 values is not read at all.
        CompensationCase{"short_report", "Grovelle Controller MK2",
                         shortened(featureReport(0xDA, filled(1300))), featureReport(0xDB, filled(2500)),
                         false, "HWL.Server.UserData: Error reading pad compensation data from device\n"}));

// The table is chosen by the name of the owner passed in, not by the owner that `pads` was built
// with. These owners are temporaries, gone before the result is used, so the returned pointer must
// not refer to anything inside them.
TEST(PadCompensationDataTest, AveragedTablesByModel)
{
    FakePadOwner owner;
    PadControlImplementation pads(1500.0f, owner);
    const auto* mk2 =
        pads.getAveragedPadCompensationDataForController(FakePadOwner("Grovelle Controller MK2"));
    ASSERT_NE(mk2, nullptr);
    EXPECT_EQ((*mk2)[0], 1179);
    EXPECT_EQ((*mk2)[31], 2323);
    const auto* pipsa = pads.getAveragedPadCompensationDataForController(FakePadOwner("Grovelle Pipsa MK2"));
    ASSERT_NE(pipsa, nullptr);
    EXPECT_EQ((*pipsa)[16], 2432);
    const auto* halvar =
        pads.getAveragedPadCompensationDataForController(FakePadOwner("Grovelle Halvar Controller"));
    ASSERT_NE(halvar, nullptr);
    EXPECT_EQ((*halvar)[15], 1459);
    // The name without "MK2" has no table although the longer name has one, so a match on the
    // common beginning would be wrong. The blank_without_table case above relies on this.
    EXPECT_EQ(pads.getAveragedPadCompensationDataForController(FakePadOwner("Grovelle Pipsa")), nullptr);
}

// --- Hand-over between request threads and the input path ----------------------------------------------

TEST(PadControlConcurrencyTest, ParameterSetsChangeWhole)
{
    FakePadOwner owner;
    PadControlImplementation pads(1500.0f, owner);
    // Takes the threshold sets at both ends of the range as references before the second thread
    // starts.
    pads.setPadSensitivity(0);
    const auto atZero = pads.getThresholds();
    pads.setPadSensitivity(1000);
    const auto atOne = pads.getThresholds();

    std::atomic<bool> done{false};
    std::thread requests(
        [&]
        {
            // The remainder i % 2 alternates between 0.0 and 1.0, the two settings recorded above.
            for (int i = 0; i < 20000; ++i)
                pads.setPadProperty(PropertyId::s_nPadSensitivity, float(i % 2));
            done = true;
        });
    const tWords strike = padReport(1, 2000);
    std::size_t mixed = 0;
    while (!done)
    {
        pads.processPads(strike.data(), Timestamp(1));
        const auto t = pads.getThresholds();
        // All four thresholds must match the same reference. A set with, say, the pressure of 0
        // and the hit of 1 matches neither and is counted as mixed.
        const bool zero = t.m_fPressure == atZero.m_fPressure && t.m_fSwitchOn == atZero.m_fSwitchOn &&
                          t.m_fSwitchOff == atZero.m_fSwitchOff && t.m_fHit == atZero.m_fHit;
        const bool one = t.m_fPressure == atOne.m_fPressure && t.m_fSwitchOn == atOne.m_fSwitchOn &&
                         t.m_fSwitchOff == atOne.m_fSwitchOff && t.m_fHit == atOne.m_fHit;
        mixed += zero || one ? 0 : 1;
    }
    // The thread uses `pads` and `done` by reference, so it must have ended before they go out of
    // scope.
    requests.join();
    EXPECT_EQ(mixed, 0u);
}

// --- Over the message ports ----------------------------------------------------------------------------

/// A service controller with pads, as the model controllers will route to their pad interface: the pad
/// properties of 'Vgu', 'Vgf', 'Vsu' and 'Vsf' first, everything else to the fake controller. The focus
/// client is its first client in the service's list.
class PadPortController : public VX::HBV1::TESTING::FakeServerController, public IPadControlOwner
{
public:
    // The pad interface receives the controller as its owner while the controller is still being
    // built. m_pManager is declared after m_aPads and does not exist yet at that point, so no
    // owner call that looks for the focus may happen during this construction.
    PadPortController() : FakeServerController("Grovelle Controller MK2"), m_aPads(1500.0f, *this) {}

    using FakeServerController::setClientManager;
    void setClientManager(std::weak_ptr<VX::HWL2::SERVER::ClientManager> manager)
    {
        // Held weakly, so the controller does not keep the server alive once the fixture has
        // released it.
        m_pManager = std::move(manager);
    }
    PadControlImplementation& pads() { return m_aPads; }

    // Both base classes have this method, so the override settles the ambiguity and gives the pad
    // interface the controller's name.
    std::string getDeviceName() const override { return FakeServerController::getDeviceName(); }

    // Offers the four property messages to the pad interface first. A false from there leaves the
    // switch by `break`, and the request goes on to the base class.
    bool onClientRequest(std::uint64_t key, Message& message) override
    {
        // The property id is read ahead of the switch for every message, but only the four
        // property cases use it.
        const std::uint32_t id = message.readU32(16);
        switch (message.getCode())
        {
        case eMsgGetUIntProperty:
        {
            unsigned int value = 0;
            if (!m_aPads.getPadProperty(id, value))
                break;
            message.writeU32(20, value);
            // The value is written at offset 20, and the reply is declared as the four bytes
            // there.
            message.setReply(20, 4);
            return true;
        }
        case eMsgGetFloatProperty:
        {
            float value = 0;
            if (!m_aPads.getPadProperty(id, value))
                break;
            message.writeF32(20, value);
            message.setReply(20, 4);
            return true;
        }
        case eMsgSetUIntProperty:
            // A set carries no reply, and a value that was limited or ignored still counts as
            // handled; the fixture's setUInt and setFloat therefore read the property back.
            if (m_aPads.setPadProperty(id, message.readU32(20)))
                return true;
            break;
        case eMsgSetFloatProperty:
            if (m_aPads.setPadProperty(id, message.readF32(20)))
                return true;
            break;
        default:
            break;
        }
        return FakeServerController::onClientRequest(key, message);
    }

    bool getFocusClientType(std::uint32_t& type) const override { return findFocus(type) != 0; }
    void onPadEvents(MsgPadsChanged& record) override
    {
        std::uint32_t type = 0;
        const std::uint64_t key = findFocus(type);
        // The focus client is looked up anew for each record. If the server is gone or has no
        // client for this controller, the record is dropped.
        if (auto manager = m_pManager.lock(); manager && key != 0)
            manager->publishMessageForController(this, record, key, 0);
    }
    // No report can be read, so this controller never has compensation data; SetsThePadProperties
    // expects compensation to stay off for that reason.
    bool getHIDFeatureReport(std::uint8_t, std::vector<std::uint8_t>&) override { return false; }

protected:
    ~PadPortController() override = default;

private:
    // The predicate accepts whichever client it is shown first and notes its type on the way. A
    // result of 0 means no client, and `type` is then left unchanged.
    std::uint64_t findFocus(std::uint32_t& type) const
    {
        auto manager = m_pManager.lock();
        if (!manager)
            return 0;
        return manager->findControllerClient(this,
                                             [&type](const VX::HWL2::SERVER::ClientProperties& p)
                                             {
                                                 type = p.m_nClientType;
                                                 return true;
                                             });
    }

    PadControlImplementation m_aPads;
    std::weak_ptr<VX::HWL2::SERVER::ClientManager> m_pManager;
};

constexpr std::uint32_t kTrue = makeFourCC("true");
const std::string kMain = "VXHWMainHandler";

/// The real IPC server on a main port of its own (isolated port names), with the pad controller as the
/// single-unit model 0x1140.
class PadPortTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process id separates test programs running at the same time and the counter
        // separates tests within one: process 123 gets "vxpad123x1", then "vxpad123x2".
        static std::atomic<int> s_nRun{0};
        // The prefix must be in the environment before the first port is created, so that server
        // and client sides agree on the names.
        m_optPortPrefix.emplace(
            "VXHW_PORT_PREFIX",
            ("vxpad" + std::to_string(::getpid()) + "x" + std::to_string(++s_nRun)).c_str());
        m_pDevices = std::make_shared<VX::HBV1::TESTING::FakeDeviceManager>();
        m_pController = VX::HWL2::SERVER::makeController<PadPortController>();
        m_pDevices->setClass(0x1140, {true, "", m_pController, false, "GMK2-7", {}});
        m_pServer = VX::HBV1::IPCServer::make(m_pDevices);
        // Without the server as its client manager the controller finds no focus client, and pad
        // events would go nowhere.
        m_pController->setClientManager(m_pServer);
        m_pMain = std::make_unique<MessageReceivePort>(kMain);
        ASSERT_TRUE(m_pMain->create());
        // The callback holds its own shared pointer, so the server lives at least as long as the
        // main port can deliver requests.
        auto server = m_pServer;
        m_pMain->receiveEvents([server](std::uint64_t id, Message& message)
                               { return server->handleRequest(id, message, "IPC"); });

        // The connection takes three steps in this order: the request returns the names of two
        // ports, the test opens the one for notifications, and only then confirms. Later requests
        // go to the other port, kept in m_strPort.
        ConnectRequest request(eMsgDeviceConnect, 0x1140, u"Pad Test", eClientRolePrimary);
        ASSERT_TRUE(send(kMain, request));
        ASSERT_EQ(request.getResult(), kTrue);
        m_pNotifications = std::make_unique<NotificationPort>(request.getOutPortName());
        ASSERT_TRUE(m_pNotifications->open());
        ASSERT_TRUE(confirm(request.getInPortName(), request.getOutPortName()));
        m_strPort = request.getInPortName();
    }

    void TearDown() override
    {
        // The ports go first, the main port taking its callback's hold on the server with it, and
        // the prefix goes last. Left to the destructors, the prefix would end before the main
        // port, since it is declared after it.
        m_pNotifications.reset();
        m_pMain.reset();
        m_pServer.reset();
        m_optPortPrefix.reset();
    }

    std::uint32_t getUInt(std::uint32_t id) { return askWord(m_strPort, eMsgGetUIntProperty, 20, 8, id); }

    float getFloat(std::uint32_t id)
    {
        SimpleMessage<64> request(eMsgGetFloatProperty, 8, 20, 4);
        request.writeU32(16, id);
        // -1 lies outside the 0 to 1 range of the sensitivity, so a failed send cannot pass for a
        // real value.
        request.writeF32(20, -1.0f);
        return send(m_strPort, request) ? request.readF32(20) : -1.0f;
    }

    /// A one-way set; true once the value reads back (the request's thread may answer reads first).
    bool setUInt(std::uint32_t id, std::uint32_t value, std::uint32_t expected)
    {
        SimpleMessage<64> request(eMsgSetUIntProperty, 12);
        request.writeU32(16, id);
        request.writeU32(20, value);
        if (!send(m_strPort, request))
            return false;
        // `expected` is separate from `value` because a set may be limited: 9999 sent to a hit
        // threshold must read back as 4096.
        return readsBack([&] { return getUInt(id) == expected; });
    }

    bool setFloat(std::uint32_t id, float value, float expected)
    {
        SimpleMessage<64> request(eMsgSetFloatProperty, 12);
        request.writeU32(16, id);
        request.writeF32(20, value);
        if (!send(m_strPort, request))
            return false;
        // The exact comparison suits the values used here, 0.25 and 1.0, which floats hold without
        // rounding.
        return readsBack([&] { return getFloat(id) == expected; });
    }

    /// Asks again (each ask a round trip over the port) for at most 2 s.
    template <typename F>
    bool readsBack(F check)
    {
        // A steady clock keeps the limit at 2 s even if the system time is changed. It is checked
        // between asks, so a slow last ask can overrun it.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < end)
            if (check())
                return true;
        return false;
    }

    std::shared_ptr<VX::HBV1::TESTING::FakeDeviceManager> m_pDevices;
    std::shared_ptr<PadPortController> m_pController;
    std::shared_ptr<VX::HBV1::IPCServer> m_pServer;
    std::unique_ptr<MessageReceivePort> m_pMain;
    std::optional<VX::GP::Testing::ScopedEnv> m_optPortPrefix;
    std::unique_ptr<NotificationPort> m_pNotifications;
    std::string m_strPort;
};

// Expects the same defaults over the port as the direct tests find on the object; 0.75 is the
// integer sensitivity 750.
TEST_F(PadPortTest, AnswersThePadProperties)
{
    EXPECT_EQ(getFloat(PropertyId::s_nPadSensitivity), 0.75f);
    EXPECT_EQ(getUInt(PropertyId::s_nPadCompensation), 0u);
    EXPECT_EQ(getUInt(PropertyId::s_nPadVelocityCurve), 3u);
    EXPECT_EQ(getUInt(PropertyId::s_nPadPressure0), 327u);
    EXPECT_EQ(getUInt(PropertyId::s_nPadPressure1), 163u);
    EXPECT_EQ(getUInt(PropertyId::s_nPadSwitchOff0), 409u);
    EXPECT_EQ(getUInt(PropertyId::s_nPadSwitchOff1), 160u);
    EXPECT_EQ(getUInt(PropertyId::s_nPadSwitchOn0), 716u);
    EXPECT_EQ(getUInt(PropertyId::s_nPadSwitchOn1), 409u);
    EXPECT_EQ(getUInt(PropertyId::s_nPadHit0), 1331u);
    EXPECT_EQ(getUInt(PropertyId::s_nPadHit1), 716u);
    // Not a pad property: the fake controller does not answer it either.
    EXPECT_EQ(getUInt(makeFourCC("Keys")), 0xDEADBEEFu);
}

TEST_F(PadPortTest, SetsThePadProperties)
{
    EXPECT_TRUE(setFloat(PropertyId::s_nPadSensitivity, 0.25f, 0.25f));
    // Looks at the object itself, which is valid because setFloat has already waited for the value
    // to arrive.
    EXPECT_EQ(m_pController->pads().getPadSensitivity(), 250);
    EXPECT_TRUE(setFloat(PropertyId::s_nPadSensitivity, 2.0f, 1.0f));
    EXPECT_TRUE(setUInt(PropertyId::s_nPadSwitchOn1, 300, 300));
    // The sensitivity was set to its top of 1.0 just before, so the second value of the pair
    // counts alone: 300 / 4096 = 0.0732. At another sensitivity the first value would have a
    // share.
    EXPECT_NEAR(m_pController->pads().getThresholds().m_fSwitchOn, 300.0f / 4096, 1e-7);
    EXPECT_TRUE(setUInt(PropertyId::s_nPadVelocityCurve, 6, 6));
    EXPECT_TRUE(setUInt(PropertyId::s_nPadHit0, 9999, 4096));
    // Compensation without data stays off.
    SimpleMessage<64> request(eMsgSetUIntProperty, 12);
    request.writeU32(16, PropertyId::s_nPadCompensation);
    request.writeU32(20, 1);
    ASSERT_TRUE(send(m_strPort, request));
    EXPECT_EQ(getUInt(PropertyId::s_nPadCompensation), 0u);
}

// Feeds a strike to the controller directly and follows its events through the server to the
// client's notification port.
TEST_F(PadPortTest, PadEventsReachTheFocusClient)
{
    const tWords strike = padReport(10, 3686);
    // 0x200000000 is 2 * 2^32, so the high word of the time stamp is 2 for all twenty reports.
    for (int r = 0; r < 20; ++r)
        m_pController->pads().processPads(strike.data(), Timestamp(0x200000000LL + r));
    // Wait for the records one by one until the hit has come.
    std::vector<PadEvent> events;
    // Captures the list by reference, so each call sees the events added since the last one.
    const auto hasHit = [&events]
    {
        return std::any_of(events.begin(), events.end(),
                           [](const PadEvent& e) { return e.m_eType == ePadHitOn; });
    };
    for (std::size_t seen = 0; !hasHit();)
    {
        // `seen` counts the notifications already handled, so this waits for at least one more. If
        // none comes, the next check ends the test rather than letting the loop run on.
        const std::vector<tNotification> received = m_pNotifications->waitFor(seen + 1);
        ASSERT_GT(received.size(), seen) << "no record with the hit";
        for (; seen < received.size(); ++seen)
        {
            const tNotification& n = received[seen];
            if (n.nCode != eMsgPadsChanged)
                continue; // the device state that the connection brought
            EXPECT_EQ(n.nWord16, 2u) << "the report's time stamp, high word first";
            events.insert(events.end(), n.vecPadEvents.begin(), n.vecPadEvents.end());
        }
    }
    const auto hit =
        std::find_if(events.begin(), events.end(), [](const PadEvent& e) { return e.m_eType == ePadHitOn; });
    // Must hold before the iterator is dereferenced below.
    ASSERT_NE(hit, events.end());
    EXPECT_EQ(hit->m_nPad, 10u);
    // The raw value is 3686 / 4096 = 0.8999, so the hit carries a processed velocity and not the
    // plain ratio.
    EXPECT_NEAR(hit->m_fValue, 0.9869f, 2e-4);
}

} // namespace

} // namespace PadControlInterfaceTests
