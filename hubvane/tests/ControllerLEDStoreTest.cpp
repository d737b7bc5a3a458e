// The LED store template over the service's controller bases (HID, FX2 and the groove boxes' HID base
// with pads), and the groove boxes' base on the virtual USB bus: its first LED update, its pad interface
// fed from input reports and reading its compensation data from the device.
#include "VirtualModelFixture.h"
#include "vx/hubvane/ControllerHandle.h"
#include "vx/hubvane/FX2Controller.h"
#include "vx/hubvane/GrovelleHIDController.h"
#include "vx/hubvane/HIDController.h"
#include "vx/hubvane/PadControlImplementation.h"
#include "vx/hwl2/HIDReport.h"
#include "vx/hwl2/Interfaces/SimpleLEDsImpl.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MsgControlEvents.h"
#include "vx/hwl2/PadPropertyIds.h"

#include <gtest/gtest.h>

#include <array>
#include <type_traits>

namespace ControllerLEDStoreTests
{

namespace
{

using namespace VX::HWL2;
using TESTING::tVirtualWrite;
using VX::HBV1::TESTING::RecordingClient;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kLEDReportId = 0x80;
constexpr std::uint8_t kPadReportId = 2;
constexpr std::uint8_t kMaxLevel = 31;

ControllerUIConfig ledConfig()
{
    ControllerUIConfig config;
    config.numLEDs = 6;
    return config;
}

/// A model over one of the bases with the LED store: its LED report 0x80 carries one byte per LED, written
/// when the store changed or when forced (HID bases; the FX2 model only counts its writes). Input report 2
/// carries the pad words of a model with pads.
template <class tBase>
class LEDModel : public Interfaces::SimpleLEDsImplBase<tBase>
{
public:
    LEDModel() : Interfaces::SimpleLEDsImplBase<tBase>("LED Test", ledConfig())
    {
        this->setMaxLEDLevel(kMaxLevel);
    }

    bool updateLEDs(bool force) override
    {
        if (!this->isConnected())
            return false;
        if (!this->m_bLEDsChanged.exchange(false) && !force)
            return true;
        ++m_nUpdates;
        if constexpr (std::is_base_of_v<SERVER::HIDController, tBase>)
        {
            HIDReport report(this->m_aLEDLevels.size(), kLEDReportId);
            this->m_aLEDLevels.copy(report.getPayload(), this->m_aLEDLevels.size());
            return this->sendHIDOutputReport(report);
        }
        return true;
    }

    bool isMarkedChanged() const { return this->m_bLEDsChanged.load(); }
    void clearMark() { this->m_bLEDsChanged.store(false); }
    int getUpdateCount() const { return m_nUpdates; }

protected:
    ~LEDModel() override = default;

private:
    int m_nUpdates = 0;
};

/// The groove boxes' base with input report 2: the 32 little-endian pad words.
class GrovelleModel : public LEDModel<SERVER::GrovelleHIDController>
{
public:
    void processInputReport(const HIDReport& report, const Timestamp& t) override
    {
        constexpr std::uint32_t kWords = SERVER::PadControl::s_nWordsPerReport;
        if (report.getReportId() != kPadReportId || report.getLength() < 2 * kWords)
            return;
        std::array<unsigned short, kWords> words;
        for (std::uint32_t i = 0; i < kWords; ++i)
            words[i] = static_cast<unsigned short>(report.getPayload()[2 * i] |
                                                   (report.getPayload()[2 * i + 1] << 8));
        getPadControl().processPads(words.data(), t);
    }

protected:
    ~GrovelleModel() override = default;
};

} // namespace

template <class tModel>
class ControllerLEDStoreTest : public testing::Test
{
};

using tModels =
    testing::Types<LEDModel<SERVER::HIDController>, LEDModel<SERVER::FX2Controller>, GrovelleModel>;
TYPED_TEST_SUITE(ControllerLEDStoreTest, tModels);

TYPED_TEST(ControllerLEDStoreTest, StartsDarkAndChangedAndStoresLevelBytesByTheLEDRules)
{
    auto handle = VX::HWL2::SERVER::makeController<TypeParam>();
    TypeParam& model = *handle;
    EXPECT_EQ(model.getLEDCount(), 6u);
    EXPECT_TRUE(model.isMarkedChanged()) << "the first update writes every LED";
    for (std::uint32_t led = 0; led < 6; ++led)
        EXPECT_EQ(model.getLEDLevelByte(led), 0);

    struct tStore
    {
        std::uint32_t nLED;
        std::uint8_t nLevel;
        bool bChanged;
        std::uint8_t nStored;
    };
    const tStore stores[] = {
        {0, 5, true, 5},                   // an absolute level
        {0, 5, false, 5},                  // the same again changes nothing
        {1, 100, true, 31},                // above the maximum: the maximum
        {1, 31, false, 31},                // which is what it holds already
        {2, 0x80 + 100, true, 0x80 + 100}, // the percent form, unchanged
        {5, 1, true, 1},                   // the last LED
        {6, 1, false, 0},                  // beyond the LEDs
    };
    for (const tStore& s : stores)
    {
        model.clearMark();
        EXPECT_EQ(model.setLEDLevelByte(s.nLED, s.nLevel), s.bChanged) << s.nLED << " " << int(s.nLevel);
        EXPECT_EQ(model.getLEDLevelByte(s.nLED), s.nStored) << s.nLED;
        EXPECT_EQ(model.isMarkedChanged(), s.bChanged) << s.nLED;
    }
    EXPECT_FALSE(model.updateLEDs(true)) << "nothing is written while disconnected";
    EXPECT_EQ(model.getUpdateCount(), 0) << "nothing is written while disconnected";
}

/// The groove boxes' base on a plugged virtual device, an application in focus.
class GrovelleHIDControllerTest : public VirtualModelFixtureHelpers::VirtualModelFixture
{
protected:
    void SetUp() override
    {
        m_nHandle = bus().plugHID(makerDevice(0x1140, "GRV-1"));
        m_pController = VX::HWL2::SERVER::makeController<GrovelleModel>();
        serve(m_pController);
        m_pApp = addClient(m_pController, eClientRolePrimary, "App", true);
    }

    void TearDown() override
    {
        VirtualModelFixture::TearDown();
        m_pController->shutdown();
    }

    std::vector<tVirtualWrite> ledReports() const
    {
        std::vector<tVirtualWrite> result;
        for (const tVirtualWrite& write : bus().getWrites(m_nHandle))
            if (write.nKind == tVirtualWrite::eOutputReport && write.nTarget == kLEDReportId)
                result.push_back(write);
        return result;
    }

    /// Pad report 2: both frames with `pad` at `raw`, the others at 0 (each word carries its pad number).
    static Bytes padReport(unsigned pad, unsigned short raw)
    {
        Bytes report{kPadReportId};
        for (unsigned i = 0; i < SERVER::PadControl::s_nWordsPerReport; ++i)
        {
            const unsigned p = i % SERVER::PadControl::s_nPads;
            const unsigned word = (p << 12) | (p == pad ? raw : 0);
            report.push_back(std::uint8_t(word));
            report.push_back(std::uint8_t(word >> 8));
        }
        return report;
    }

    USBDeviceOSHandle m_nHandle = 0;
    std::shared_ptr<GrovelleModel> m_pController;
    std::shared_ptr<RecordingClient> m_pApp;
};

TEST_F(GrovelleHIDControllerTest, TheFirstUpdateWritesEveryLEDThenOnlyChanges)
{
    ASSERT_TRUE(m_pController->connect(m_nHandle));
    bus().clearWrites(m_nHandle);
    m_pController->setLEDLevelByte(4, 0); // no change: the construction mark alone makes the write
    ASSERT_TRUE(m_pController->updateLEDs(false));
    ASSERT_TRUE(m_pController->updateLEDs(false));
    auto reports = ledReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].collBytes, Bytes(6, 0));

    m_pController->setLEDLevelByte(2, 7);
    ASSERT_TRUE(m_pController->updateLEDs(false));
    reports = ledReports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].collBytes, (Bytes{0, 0, 7, 0, 0, 0}));
}

TEST_F(GrovelleHIDControllerTest, PadWordsOfInputReportsReachTheFocusClient)
{
    ASSERT_TRUE(m_pController->connect(m_nHandle));
    m_pApp->clear();
    for (int r = 0; r < 30; ++r)
        ASSERT_TRUE(bus().feedInputReport(m_nHandle, padReport(3, 2048)));
    drain();
    const auto records = m_pApp->getMessagesOf(MsgPadsChanged::s_nCode);
    ASSERT_FALSE(records.empty());
    std::size_t hits = 0;
    for (auto bytes : records)
    {
        Message view(bytes.data(), bytes.size());
        MsgPadsChanged record(view);
        for (std::uint32_t i = 0; i < record.getEntryCount(); ++i)
        {
            EXPECT_EQ(record.getEntry(i).m_nPad, 3u);
            hits += record.getEntry(i).m_eType == ePadHitOn ? 1 : 0;
        }
    }
    EXPECT_EQ(hits, 1u);
}

TEST_F(GrovelleHIDControllerTest, CompensationDataIsReadFromTheDevicesFeatureReports)
{
    ASSERT_TRUE(m_pController->connect(m_nHandle));
    SERVER::PadControlImplementation& pads = m_pController->getPadControl();
    unsigned compensation = 0;
    pads.readPadCompensationData(true);
    pads.getPadProperty(PropertyId::s_nPadCompensation, compensation);
    EXPECT_EQ(compensation, 0u) << "the device has no compensation reports";

    for (std::uint8_t id : {SERVER::PadControlImplementation::s_nCompensationReportFirst,
                            SERVER::PadControlImplementation::s_nCompensationReportSecond})
    {
        Bytes values;
        for (int pad = 0; pad < 16; ++pad)
            values.insert(values.end(), {0xB0, 0x04});
        bus().setFeatureReport(m_nHandle, id, values);
    }
    std::vector<std::uint8_t> report;
    ASSERT_TRUE(m_pController->getHIDFeatureReport(0xDA, report));
    ASSERT_EQ(report.size(), 33u);
    EXPECT_EQ(report[0], 0xDA);
    EXPECT_EQ(report[1], 0xB0);
    pads.readPadCompensationData(true);
    pads.getPadProperty(PropertyId::s_nPadCompensation, compensation);
    EXPECT_EQ(compensation, 1u);

    m_pController->disconnect();
    EXPECT_FALSE(m_pController->getHIDFeatureReport(0xDA, report));
}

} // namespace ControllerLEDStoreTests
