#include "UnitRig.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/testing/CalibrationWizardView.h"
#include "vx/mapwright/testing/PictureTree.h"

#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/ProductDB.h"
#include "vx/mapwright/AsyncModelEvent.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/DeckoraTrelkinR9Bindings.h"
#include "vx/mapwright/DeckoraTrelkinR9Controller.h"
#include "vx/mapwright/PreferencePanel.h"
#include "vx/mapwright/testing/RecordingEventListener.h"
#include "vx/uia/Dialog.h"
#include "vx/uia/testing/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace DeckoraTrelkinR9Tests
{
namespace
{

using PictureTree::selectedIn;
using VX::DeckoraTrelkinR9InstanceModel;
using VX::IAssignmentSupport;
using VX::IPagesSupport;
using VX::HWL2::MapProperty;
using tPairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

constexpr std::uint32_t kDisB = 0x44697342;
constexpr std::uint32_t kLED0 = 0x4C454430;
constexpr std::uint32_t kLED1 = 0x4C454431;
constexpr std::uint32_t kStMM = 0x53744D4D;
constexpr std::uint32_t kNT0l = 0x4E54306C;
constexpr std::uint32_t kET0l = 0x4554306C;
constexpr std::uint32_t kET0r = 0x45543072;
constexpr std::uint32_t kDisC = 0x44697343;
/// The twelve codes the R9 has.
constexpr std::uint32_t kR9Codes[] = {kDisB, kLED0, kLED1,      kStMM,      kNT0l,      0x4E543072,
                                      kET0l, kET0r, 0x5054306C, 0x50543072, 0x4654306C, 0x46543072};

void setUp(DeckoraTrelkinR9InstanceModel& model)
{
    ASSERT_TRUE(model.init());
    ASSERT_TRUE(model.initControllerAndMapping());
}

TEST(DeckoraTrelkinR9Model, FactsActionsDefaultsAndPagesPerSection)
{
    auto modelHandle = VX::makeModel<DeckoraTrelkinR9InstanceModel>(0);
    DeckoraTrelkinR9InstanceModel& model = *modelHandle;
    EXPECT_EQ(model.getProductType(), 18u);
    EXPECT_EQ(model.getUSBProductID(), 0x1370u);
    EXPECT_EQ(model.getControllerName(), "Deckora Trelkin R9");
    EXPECT_EQ(model.getNumberOfDeviceSections(), 3u);
    EXPECT_EQ(model.getNumberOfPageSets(), 1u);
    EXPECT_TRUE(model.isDeviceEnabled());
    EXPECT_EQ(model.getRequiredVDDFileName(), "");
    setUp(model);

    const std::tuple<unsigned, const char*> defaults[] = {
        {0, "BtnSelectButtonLeft"}, {1, "KnbGainCMixer"}, {2, "BtnSelectButtonRight"}};
    for (const auto& [section, name] : defaults)
        EXPECT_EQ(selectedIn(model, section), std::vector<std::string>{name}) << "section " << section;

    // The further controls of a main control are its action slots 1 and 2.
    const std::tuple<unsigned, const char*, const char*, const char*> actions[] = {
        {0, "EncBrowseKnobLeft", "BtnBrowseKnobLeft", "CapBrowseKnobLeft"},
        {0, "KnbFx2KnobLeft", "CapFx2KnobLeft", nullptr},
        {0, "TstTouchstripLeft", "BtnTouchstripLeft", nullptr},
        {1, "EncTempoMixer", "BtnTempoMixer", nullptr},
        {2, "FadFader3Right", "CapFader3Right", nullptr},
        {2, "EncLoopKnobRight", "BtnLoopKnobRight", "CapLoopKnobRight"},
        {2, "EndKnob4Right", "CapKnob4Right", nullptr},
    };
    for (const auto& [section, main, slot1, slot2] : actions)
    {
        SCOPED_TRACE(main);
        model.selectDeviceSection(section);
        model.setAssignmentSelectionTo(main);
        ASSERT_EQ(selectedIn(model, section), std::vector<std::string>{main});
        ASSERT_TRUE(model.haveAllSelectedAssignmentsSpecialAction());
        EXPECT_EQ(model.getCurrentSelectedAssignment(IAssignmentSupport::eActionSpecial)->getControlID(),
                  slot1);
        EXPECT_EQ(model.haveAllSelectedAssignmentsExtraAction(), slot2 != nullptr);
        if (slot2 != nullptr)
        {
            EXPECT_EQ(model.getCurrentSelectedAssignment(IAssignmentSupport::eActionExtra)->getControlID(),
                      slot2);
        }
    }
    model.selectDeviceSection(0);
    model.setAssignmentSelectionTo("BtnPlayButtonLeft");
    EXPECT_FALSE(model.haveAllSelectedAssignmentsSpecialAction());

    // Pages on the decks, never on the mixer; group sets nowhere.
    for (unsigned section = 0; section < 3; ++section)
    {
        model.selectDeviceSection(section);
        EXPECT_EQ(model.arePagesOfTypeSupported(IPagesSupport::eSetPages), section != 1) << section;
        EXPECT_FALSE(model.arePagesOfTypeSupported(IPagesSupport::eSetGroups)) << section;
    }
}

/// The model's unit on a fake service that records every request and answers 'Vgu' 'ET0l' with
/// `m_nTouchLeft`; the model's events go to a listener.
class R9DeviceTest : public UnitRig::RecordingServiceRig
{
protected:
    void SetUp() override
    {
        RecordingServiceRig::SetUp();
        auto record = m_pService->m_fnClientRequest;
        m_pService->m_fnClientRequest = [this, record](VX::HWL2::Message& message)
        {
            record(message);
            if (message.getCode() != VX::HWL2::eMsgGetUIntProperty || message.readU32(16) != kET0l ||
                !m_bTouchAnswers.load())
                return false;
            message.writeU32(20, m_nTouchLeft.load());
            message.setReply(20, 4);
            return true;
        };
        m_pModel = VX::makeModel<DeckoraTrelkinR9InstanceModel>(0);
        setUp(*m_pModel);
        m_pModel->attachAsynchronousEventListener(&m_aListener);
        connect(*m_pModel, "R9");
        // The map handler reports properties only while the unit is there.
        m_pModel->getMapHandler().setController(m_pModel->getController2());
        m_pModel->getMapHandler().onDeviceEvent(true);
        m_aListener.take();
    }
    void TearDown() override
    {
        m_pModel.reset();
        VX::ControllerManager::releaseInstance();
        RecordingServiceRig::TearDown();
    }

    /// The properties the map handler reported since the last call, as (code, value).
    tPairs reports()
    {
        tPairs found;
        for (const auto& event : m_aListener.take())
            if (const auto* property = dynamic_cast<const VX::AsyncModelPropertyEvent*>(event.get()))
                found.emplace_back(property->m_aProperty.m_nId, property->m_aProperty.m_nValue);
        return found;
    }

    /// The (code, value) of every 'Vsu' up to the marker 'LED0' = 77 that this sends: one client's requests
    /// arrive in order. Forgets every request, so that the next look starts clean.
    tPairs writtenBeforeMarker()
    {
        m_pModel->setModelProperty(MapProperty::makeInteger(kLED0, 77, 0));
        tPairs written;
        for (std::size_t nth = 1;; ++nth)
        {
            const tWords words = waitFor(VX::HWL2::eMsgSetUIntProperty, nth);
            // Code 0: the marker never came (a failure already).
            if (words.code == 0 || (words.word16 == kLED0 && words.word20 == 77))
                break;
            written.emplace_back(words.word16, words.word20);
        }
        std::lock_guard<std::mutex> lock(m_mtxWords);
        m_vecWords.clear();
        return written;
    }

    std::atomic<std::uint32_t> m_nTouchLeft{0};
    std::atomic<bool> m_bTouchAnswers{true};
    VX::TESTING::RecordingEventListener m_aListener;
    VX::tModelHandle<DeckoraTrelkinR9InstanceModel> m_pModel;
};

TEST_F(R9DeviceTest, ATouchGroupIsOneSettingOfBothHalves)
{
    m_pModel->setModelIntegerProperty(kET0r, 2);
    EXPECT_EQ(writtenBeforeMarker(), (tPairs{{kET0l, 2}, {kET0r, 2}}));
    // The map handler reports the level under the left half's code (its settings screen may report the
    // level it shows once more).
    const tPairs reported = reports();
    ASSERT_FALSE(reported.empty());
    for (const auto& report : reported)
        EXPECT_EQ(report, (std::pair<std::uint32_t, std::uint32_t>{kET0l, 2}));
    // The report comes back to the model (kind 8): it is the value just written, nothing is sent again.
    for (const auto& [code, value] : reported)
        m_pModel->onModelPropertyChanged(MapProperty::makeInteger(code, value, 0));
    EXPECT_EQ(writtenBeforeMarker(), tPairs{});
    // A value the unit reports on its own is written to both halves.
    m_pModel->onModelPropertyChanged(MapProperty::makeInteger(kET0l, 0, 0));
    EXPECT_EQ(writtenBeforeMarker(), (tPairs{{kET0l, 0}, {kET0r, 0}}));
    reports();

    // Either code reads the left half.
    m_nTouchLeft = 2;
    MapProperty read = MapProperty::makeInteger(kET0r, 9, 0);
    EXPECT_TRUE(m_pModel->getModelProperty(read));
    EXPECT_EQ(read.m_nValue, 2u);
    EXPECT_EQ(waitFor(VX::HWL2::eMsgGetUIntProperty).word16, kET0l);
}

TEST_F(R9DeviceTest, UnansweredReadsGiveThePresetsAndUnknownCodesAreIgnored)
{
    m_bTouchAnswers = false;
    struct tCase
    {
        std::uint32_t code;
        std::uint32_t type;
        bool supported;
        std::uint32_t value; ///< after the read of a record holding 1234
    };
    const tCase cases[] = {
        {kNT0l, MapProperty::eTypeInteger, true, 1},     {kLED1, MapProperty::eTypeInteger, true, 0},
        {kDisB, MapProperty::eTypeInteger, true, 0},     {kStMM, MapProperty::eTypeInteger, true, 0},
        {kET0r, MapProperty::eTypeFloat, true, 1234},    {kLED0, MapProperty::eTypeFloat, true, 1234},
        {kDisC, MapProperty::eTypeInteger, false, 1234},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.code);
        MapProperty property = MapProperty::makeInteger(c.code, 1234, 0);
        property.m_nType = c.type;
        EXPECT_EQ(m_pModel->getModelProperty(property), c.supported);
        EXPECT_EQ(property.m_nValue, c.value);
    }
    for (std::uint32_t code : kR9Codes)
        EXPECT_TRUE(m_pModel->queryModelPropertySupport(code)) << code;
    EXPECT_FALSE(m_pModel->queryModelPropertySupport(kDisC));
    EXPECT_FALSE(m_pModel->queryModelPropertySupport(0x4E543074)) << "the V3's single touch code";

    // Written: the contrast code sends nothing; the plain codes go out as they are.
    m_pModel->setModelProperty(MapProperty::makeInteger(kDisC, 5, 0));
    m_pModel->setModelProperty(MapProperty::makeInteger(kLED1, 40, 0));
    m_pModel->setModelProperty(MapProperty::makeInteger(kDisB, 60, 0));
    EXPECT_EQ(writtenBeforeMarker(), (tPairs{{kLED1, 40}, {kDisB, 60}}));
    m_pModel->setModelProperty(MapProperty::makeInteger(kStMM, 3, 0));
    EXPECT_EQ(waitFor(VX::HWL2::eMsgSetStartupMode).word16, 0x1370u);
    EXPECT_EQ(reports(), tPairs{}) << "plain codes are not reported by the model";
}

TEST_F(R9DeviceTest, TheBacklightLevelIsSentAndReported)
{
    const std::pair<float, std::uint32_t> levels[] = {
        {0.0f, 1},
        {0.5f, 50},
        {1.0f, 100},
        {-0.5f, 1},
        {2.0f, 199},
        // Not a number, and a level beyond what the value holds: no undefined conversion.
        {std::numeric_limits<float>::quiet_NaN(), 1},
        {1e12f, std::numeric_limits<std::uint32_t>::max()},
    };
    std::size_t sent = 0;
    for (const auto& [level, value] : levels)
    {
        SCOPED_TRACE(level);
        m_pModel->setDisplayBacklight(level);
        const tWords words = waitFor(VX::HWL2::eMsgSetDisplayBacklight, ++sent);
        EXPECT_EQ(words.word16, 0u) << "display 0";
        EXPECT_EQ(words.word20, value);
        const tPairs reported = reports();
        EXPECT_EQ(reported, (tPairs{{kDisB, value}}));
        // Its report coming back writes nothing.
        for (const auto& [code, reportedValue] : reported)
            m_pModel->onModelPropertyChanged(MapProperty::makeInteger(code, reportedValue, 0));
    }
    EXPECT_EQ(writtenBeforeMarker(), tPairs{});
}

TEST(DeckoraTrelkinR9Controller, IsBoundNamedAndMakesANewPanelAtEachCall)
{
    const VX::tControllerModelBinding* row = nullptr;
    for (const VX::tControllerModelBinding& model : VX::getControllerModelBindings())
        if (std::strcmp(model.m_szName, "Deckora Trelkin R9") == 0)
            row = &model;
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_nUnits, 1u);
    ASSERT_EQ(row->m_fnCreate, &VX::makeDeckoraTrelkinR9Controller);
    {
        auto controller = row->m_fnCreate(0);
        EXPECT_EQ(controller->getName(), "Deckora Trelkin R9");
        EXPECT_EQ(controller->getDisplayName(), "Deckora Trelkin R9");
        ASSERT_NE(controller->getModel(), nullptr);
        EXPECT_EQ(controller->getModel()->getUSBProductID(), 0x1370u);
        const auto panel = controller->getControllerPreferencePanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_NE(controller->getControllerPreferencePanel(), panel);
        EXPECT_EQ(panel->getIController(), controller.get());

        // Texts of the wizard: a type or group the R9 lacks leaves the text.
        const std::tuple<unsigned, unsigned, const char*> texts[] = {
            {1, 2, "Move ALL short faders"},
            {0, 4, "Crossfader Calibration"},
            {0, 1, "EQs & Filters Calibration"},
            {1, 0, "Turn ALL 8 effect knobs"},
            {2, 3, "DOWN"},
            {3, 4, "to the RIGHT"},
            {4, 0, "unchanged"},
            {0, 5, "unchanged"},
        };
        for (const auto& [type, group, expected] : texts)
        {
            std::string text = "unchanged";
            controller->getTextForPotiCalibration(type, group, text);
            EXPECT_EQ(text, expected) << type << "/" << group;
        }
    }
    EXPECT_EQ(VX::DeckoraTrelkinR9MasterModel::s_pMasterInstanceModel, nullptr);
    VX::ControllerManager::releaseInstance();
}

/// The calibration wizard of the R9 against the fake service; it runs headless and the test presses its
/// buttons.
class R9CalibrationTest : public UnitRig::RecordingServiceRig
{
protected:
    void TearDown() override
    {
        m_aBackend->setModalHook(nullptr);
        VX::ControllerManager::releaseInstance();
        RecordingServiceRig::TearDown();
    }

    /// The controller's unit, present and connected.
    DeckoraTrelkinR9InstanceModel& presentUnit()
    {
        auto& model = dynamic_cast<DeckoraTrelkinR9InstanceModel&>(*m_aController.getModel());
        connect(model, "R9");
        model.setDeviceAvailable(true);
        return model;
    }

    /// Runs the wizard of the group, pressing `presses`; `before` runs before the press of its index.
    /// Answers the pages shown: the first, then the one after every press (empty when none was shown).
    std::vector<std::string> run(unsigned group, const std::vector<std::string>& presses,
                                 const std::function<void(std::size_t)>& before = nullptr)
    {
        std::vector<std::string> pages;
        m_aBackend->setModalHook(
            [&](VX::UIA::Testing::HeadlessWindowImpl& window)
            {
                const CalibrationWizard::WizardView view(window);
                m_strTitle = window.getTitle();
                pages.push_back(view.message());
                for (std::size_t i = 0; i < presses.size(); ++i)
                {
                    if (before)
                        before(i);
                    view.press(presses[i]);
                    pages.push_back(view.message());
                }
                // A wizard left open by a failed press would keep the test waiting.
                if (::testing::Test::HasFailure())
                    dynamic_cast<VX::UIA::Dialog&>(window.getWindow()).postEndDialog();
            });
        m_aController.recalibratePotiGroup(group);
        m_aBackend->setModalHook(nullptr);
        return pages;
    }

    /// The (potentiometer, mode) of every 'osO' up to the marker (mode 99 to group 4's one potentiometer,
    /// 12) that this sends through `client`; forgets every request.
    tPairs sentBefore(VX::HWL2::Deckora::TrelkinR9::Controller& client)
    {
        client.calibratePotiGroup(4, 99);
        tPairs sent;
        for (std::size_t nth = 1;; ++nth)
        {
            const tWords words = waitFor(VX::HWL2::eMsgSetPotiCalibration, nth);
            // Code 0: the marker never came (a failure already).
            if (words.code == 0 || words.word20 == 99)
                break;
            sent.emplace_back(words.word16, words.word20);
        }
        std::lock_guard<std::mutex> lock(m_mtxWords);
        m_vecWords.clear();
        return sent;
    }

    VX::UIA::Testing::ScopedHeadlessBackend m_aBackend;
    VX::DeckoraTrelkinR9Controller m_aController{0};
    std::string m_strTitle;
};

tPairs toEach(std::uint32_t first, std::uint32_t last, std::initializer_list<std::uint32_t> modes)
{
    tPairs sent;
    for (std::uint32_t mode : modes)
        for (std::uint32_t poti = first; poti <= last; ++poti)
            sent.emplace_back(poti, mode);
    return sent;
}

const char* const kDone = "The calibration completed successfully.";
const char* const kFailed = "Recalibration failed. Please try again.";

TEST_F(R9CalibrationTest, WizardRunsSendTheGroupsModes)
{
    auto& client = static_cast<VX::HWL2::Deckora::TrelkinR9::Controller&>(*presentUnit().getController2());
    struct tCase
    {
        const char* name;
        unsigned group;
        std::vector<std::string> presses;
        const char* title;
        std::vector<std::string> pages; ///< compared when not empty
        tPairs sent;
    };
    const tCase cases[] = {
        {"effect knobs to the end",
         0,
         {"NEXT", "NEXT", "NEXT", "FINISH"},
         "Effect Knobs Calibration",
         {"Turn ALL 8 effect knobs of your hardware controller fully to the LEFT.",
          "Turn ALL 8 effect knobs of your hardware controller fully to the RIGHT.",
          "Turn ALL 8 effect knobs of your hardware controller to the CENTER position.", kDone},
         toEach(13, 20, {41, 1, 2, 3, 0})},
        {"channel faders: no centre page",
         3,
         {"NEXT", "NEXT", "FINISH"},
         "Channel Faders Calibration",
         {"Move ALL channel faders of your hardware controller fully DOWN.",
          "Move ALL channel faders of your hardware controller fully UP.", kDone},
         toEach(8, 11, {41, 1, 2, 0})},
        {"cancelled on page one",
         1,
         {"CANCEL"},
         "EQs & Filters Calibration",
         {"Turn ALL mixer knobs of your hardware controller fully to the LEFT."},
         toEach(21, 45, {41, 1, 42})},
        {"back from page two",
         2,
         {"NEXT", "BACK", "CANCEL"},
         "Short Faders Calibration",
         {"Move ALL short faders of your hardware controller fully DOWN.",
          "Move ALL short faders of your hardware controller fully UP.",
          "Move ALL short faders of your hardware controller fully DOWN."},
         toEach(0, 7, {41, 1, 2, 1, 42})},
        {"crossfader",
         4,
         {"NEXT", "NEXT", "FINISH"},
         "Crossfader Calibration",
         {},
         toEach(12, 12, {41, 1, 2, 0})},
        // A group the R9 lacks: no texts, nothing reaches the unit, and so no success either.
        {"group 5",
         5,
         {"NEXT", "NEXT", "NEXT", "FINISH"},
         "Poti Calibration",
         {" of your hardware controller fully .", " of your hardware controller fully .",
          " of your hardware controller to the CENTER position.", kFailed},
         {}},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_strTitle.clear();
        std::vector<std::string> pages = run(c.group, c.presses);
        ASSERT_FALSE(pages.empty()) << "the wizard shows";
        EXPECT_EQ(m_strTitle, c.title);
        // The last entry is what is left after the wizard closed.
        pages.pop_back();
        if (!c.pages.empty())
        {
            EXPECT_EQ(pages, c.pages);
        }
        EXPECT_EQ(sentBefore(client), c.sent);
    }
}

TEST_F(R9CalibrationTest, WithoutTheUnitNothingIsShownOrSent)
{
    // Connected, but the editor does not have the unit.
    auto& model = dynamic_cast<DeckoraTrelkinR9InstanceModel&>(*m_aController.getModel());
    connect(model, "R9");
    EXPECT_TRUE(run(0, {}).empty());
    EXPECT_EQ(countOf(VX::HWL2::eMsgSetPotiCalibration), 0u);
}

TEST_F(R9CalibrationTest, AUnitGoneMidRunIsNoSuccess)
{
    auto& model = presentUnit();
    auto& client = static_cast<VX::HWL2::Deckora::TrelkinR9::Controller&>(*model.getController2());
    // The unit leaves after the first page: nothing more is sent, and the finish is not a success.
    const std::vector<std::string> pages = run(3, {"NEXT", "NEXT", "FINISH"},
                                               [&](std::size_t pressed)
                                               {
                                                   if (pressed == 0)
                                                       model.setDeviceAvailable(false);
                                               });
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[2], kFailed);
    EXPECT_EQ(sentBefore(client), toEach(8, 11, {41, 1}));
}

} // namespace
} // namespace DeckoraTrelkinR9Tests
