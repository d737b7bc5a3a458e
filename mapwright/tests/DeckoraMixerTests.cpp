// The Deckora Trelkin M3 and M4 editors: the models' facts, default selections and special actions, the
// M3's device properties and the M4's LED setters on a fake service, and the controllers' binding rows.
#include "UnitRig.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/testing/PictureTree.h"

#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/DeckoraTrelkinM3Controller.h"
#include "vx/mapwright/DeckoraTrelkinM4Controller.h"
#include "vx/mapwright/PreferencePanel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace DeckoraMixerTests
{
namespace
{

using Names = std::vector<std::string>;
using PictureTree::selectedIn;
using VX::IAssignmentSupport;
using VX::HWL2::MapProperty;

// Property codes are four ASCII characters packed with the first in the high byte: 0x4C, 0x45,
// 0x44, 0x30 spell 'LED0'. The fake service compares and stores them as plain 32-bit words.
constexpr std::uint32_t kLED0 = 0x4C454430;
constexpr std::uint32_t kLED1 = 0x4C454431;
constexpr std::uint32_t kStMM = 0x53744D4D;
constexpr std::uint32_t kInID = 0x496E4944;
constexpr std::uint32_t kModeMIDI = 0x4D494449; // 'MIDI'
constexpr std::uint32_t kModeApp = 0x41505020;  // 'APP '

/// A mixer model set up as the controller manager sets it up: special actions, the default template and
/// the default selection.
template <class Instance>
void setUpMixer(Instance& model)
{
    // ASSERT_TRUE returns from the enclosing function without a value, so a helper that uses it
    // has to return void. It ends this helper alone, not the test that called it.
    ASSERT_TRUE(model.init());
    ASSERT_TRUE(model.initControllerAndMapping());
}

// The identity facts are checked on a freshly made model, before setUpMixer runs, so they must not
// depend on a template or a selection. Only the default selection needs the set-up and is
// therefore checked last.
template <class Instance>
void expectMixerFacts(std::uint32_t type, std::uint32_t usb, const char* name, const char* defaultControl)
{
    auto modelHandle = VX::makeModel<Instance>(0);
    Instance& model = *modelHandle;
    EXPECT_EQ(model.getProductType(), type) << name;
    EXPECT_EQ(model.getUSBProductID(), usb) << name;
    EXPECT_EQ(model.getControllerName(), name);
    EXPECT_EQ(model.getSupportedControllerDevices(), 1u) << name;
    EXPECT_EQ(model.getNumberOfDeviceSections(), 1u) << name;
    EXPECT_FALSE(model.canBeDisabled()) << name;
    EXPECT_TRUE(model.isDeviceEnabled()) << name;
    EXPECT_TRUE(model.getRequiredVDDFileName().empty()) << name;
    setUpMixer(model);
    // Comparing with a one-element list also fails when a second control is selected beside the
    // default one.
    EXPECT_EQ(selectedIn(model, 0), Names{defaultControl}) << name;
}

TEST(DeckoraMixerModels, EachModelAnswersItsFactsAndDefaultSelection)
{
    expectMixerFacts<VX::DeckoraTrelkinM3InstanceModel>(21, 0x1210, "Deckora Trelkin M3", "PotiGain1");
    expectMixerFacts<VX::DeckoraTrelkinM4InstanceModel>(22, 0x1130, "Deckora Trelkin M4", "Browse");
}

// Selects one control at a time and looks at the slots the model then offers: main for every
// control, special only for the three M4 dials, extra for none.
TEST(DeckoraMixerModels, OnlyTheM4DialsHaveTheirPushesAsSpecialActions)
{
    auto m3Handle = VX::makeModel<VX::DeckoraTrelkinM3InstanceModel>(0);
    VX::DeckoraTrelkinM3InstanceModel& m3 = *m3Handle;
    auto m4Handle = VX::makeModel<VX::DeckoraTrelkinM4InstanceModel>(0);
    VX::DeckoraTrelkinM4InstanceModel& m4 = *m4Handle;
    setUpMixer(m3);
    setUpMixer(m4);
    struct tCase
    {
        VX::Model* model;
        const char* control;
        const char* special; ///< "" for none
    };
    // BrowsePush appears twice on purpose: as the special action of Browse, and as a control
    // selected by itself, which has no special action of its own.
    const tCase cases[] = {
        {&m4, "Browse", "BrowsePush"}, {&m4, "LoopAC", "LoopPushAC"}, {&m4, "LoopBD", "LoopPushBD"},
        {&m4, "XFader", ""},           {&m4, "BrowsePush", ""},       {&m3, "PotiGain1", ""},
        {&m3, "PotiXfader", ""},       {&m3, "ButtonCue2", ""},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.control);
        c.model->setAssignmentSelectionTo(c.control);
        const VX::HWL2::Assignment* main =
            c.model->getCurrentSelectedAssignment(IAssignmentSupport::eActionMain);
        // Without this check a control missing from the template could pass as one that simply has
        // no special action.
        ASSERT_NE(main, nullptr) << "the template has the control";
        EXPECT_EQ(main->getControlID(), c.control);
        // The first character tells the cases apart: "" starts with the terminating zero and
        // expects false, "BrowsePush" starts with 'B' and expects true.
        EXPECT_EQ(c.model->haveAllSelectedAssignmentsSpecialAction(), *c.special != 0);
        if (*c.special != 0)
        {
            const VX::HWL2::Assignment* special =
                c.model->getCurrentSelectedAssignment(IAssignmentSupport::eActionSpecial);
            ASSERT_NE(special, nullptr);
            EXPECT_EQ(special->getControlID(), c.special);
            EXPECT_EQ(c.model->getDescriptionForAction(IAssignmentSupport::eActionSpecial), "Push");
        }
        EXPECT_FALSE(c.model->haveAllSelectedAssignmentsExtraAction()) << "no third slot";
    }
}

/// The mixers against a fake service that records every request and answers the reads of 'LED0', 'LED1'
/// and the start-up mode from `m_mapAnswers`.
class DeckoraMixerUnitTest : public UnitRig::RecordingServiceRig
{
protected:
    // Wraps the hook that the base fixture installed, so the base SetUp has to run first. Requests
    // are still recorded by the old hook, and this one adds the replies to reads.
    void SetUp() override
    {
        RecordingServiceRig::SetUp();
        // The old hook is copied before the member is overwritten. Calling the member from inside
        // the new lambda would call the lambda itself without end.
        const auto record = m_pService->m_fnClientRequest;
        m_pService->m_fnClientRequest = [this, record](VX::HWL2::Message& message)
        {
            // Recording comes before the choice of reply, so requests that get no answer here are
            // counted as well.
            record(message);
            std::lock_guard<std::mutex> lock(m_mtxAnswers);
            // A property read carries its code in the word at offset 16 and takes the value at
            // offset 20. A code no test has set reads as 0, because operator[] inserts a zero
            // entry.
            if (message.getCode() == VX::HWL2::eMsgGetUIntProperty)
                message.writeU32(20, m_mapAnswers[message.readU32(16)]);
            else if (message.getCode() == VX::HWL2::eMsgGetStartupMode)
                message.writeU32(20, m_mapAnswers[kStMM] != 0 ? kModeMIDI : kModeApp);
            else
                return false;
            // Marks the four bytes at offset 20, the word just written, as the reply. Both read
            // branches share it; other messages have already returned false.
            message.setReply(20, 4);
            return true;
        };
    }
    void TearDown() override
    {
        VX::ControllerManager::releaseInstance();
        RecordingServiceRig::TearDown();
    }

    // Sets what the next read of this code returns. It takes the same lock as the request hook, so
    // a test may change an answer between two reads.
    void answer(std::uint32_t code, std::uint32_t value)
    {
        std::lock_guard<std::mutex> lock(m_mtxAnswers);
        m_mapAnswers[code] = value;
    }

    std::mutex m_mtxAnswers;
    std::map<std::uint32_t, std::uint32_t> m_mapAnswers;
};

} // namespace

TEST_F(DeckoraMixerUnitTest, M3PropertiesReachTheUnit)
{
    auto modelHandle = VX::makeModel<VX::DeckoraTrelkinM3InstanceModel>(0);
    VX::DeckoraTrelkinM3InstanceModel& model = *modelHandle;
    // The connection has to come before the first property is set: a model without one sends no
    // requests, as AnUnconnectedUnitGetsNothingAndReadsZero checks.
    connect(model, "M3");
    struct tCase
    {
        std::uint32_t id;
        std::uint32_t value;
        std::uint32_t code; ///< the request expected
        std::uint32_t word16;
        std::uint32_t word20;
    };
    // The two requests use their words differently. A property request holds code and value; a
    // start-up request holds the USB product id 0x1210 and a mode code, where a non-zero value
    // such as 7 becomes kModeMIDI.
    const tCase cases[] = {
        {kLED1, 0, VX::HWL2::eMsgSetUIntProperty, kLED1, 0},
        {kLED0, 300, VX::HWL2::eMsgSetUIntProperty, kLED0, 300}, // passed on unbounded
        {kStMM, 7, VX::HWL2::eMsgSetStartupMode, 0x1210, kModeMIDI},
        {kStMM, 0, VX::HWL2::eMsgSetStartupMode, 0x1210, kModeApp},
    };
    // Counts the expected requests per message code, so each case waits for its own. The two LED
    // cases wait for property requests 1 and 2, the two mode cases for start-up requests 1 and 2.
    std::map<std::uint32_t, std::size_t> sent;
    for (const tCase& c : cases)
    {
        model.setModelProperty(MapProperty::makeInteger(c.id, c.value, 0));
        const auto words = waitFor(c.code, ++sent[c.code]);
        EXPECT_EQ(words.word16, c.word16) << c.id << " " << c.value;
        EXPECT_EQ(words.word20, c.word20) << c.id << " " << c.value;
    }
    // Ids the M3 does not have send nothing: one client's requests arrive in order, so the marker after
    // them would follow anything they sent.
    model.setModelProperty(MapProperty::makeInteger(kInID, 3, 0));
    model.setModelProperty(MapProperty::makeInteger(0x4469734Bu /* 'DisB' */, 3, 0));
    // This is the marker. Two LED values were sent above, so it must be property request 3; a
    // request caused by the unknown ids would take that place and carry 3 instead of 99.
    model.setModelProperty(MapProperty::makeInteger(kLED1, 99, 0));
    EXPECT_EQ(waitFor(VX::HWL2::eMsgSetUIntProperty, 3).word20, 99u);
    EXPECT_EQ(countOf(VX::HWL2::eMsgSetStartupMode), 2u);
    EXPECT_EQ(countOf(VX::HWL2::eMsgSetUIntProperty), 3u);
}

TEST_F(DeckoraMixerUnitTest, M3PropertiesAreReadFromTheUnit)
{
    auto modelHandle = VX::makeModel<VX::DeckoraTrelkinM3InstanceModel>(0);
    VX::DeckoraTrelkinM3InstanceModel& model = *modelHandle;
    connect(model, "M3");
    answer(kLED0, 12);
    answer(kLED1, 87);
    answer(kStMM, 1);
    struct tCase
    {
        std::uint32_t id;
        std::uint32_t type;
        bool supported;
        std::uint32_t expected; ///< the record's value afterwards; it starts at 5
    };
    // The float row shows that support and type are separate: the M3 answers true for a known id
    // but leaves the value at 5 when the record is not an integer.
    const tCase cases[] = {
        {kLED0, MapProperty::eTypeInteger, true, 12}, {kLED1, MapProperty::eTypeInteger, true, 87},
        {kStMM, MapProperty::eTypeInteger, true, 1},  {kLED1, MapProperty::eTypeFloat, true, 5},
        {kInID, MapProperty::eTypeInteger, false, 5}, {0x4469734Bu, MapProperty::eTypeInteger, false, 5},
    };
    for (const tCase& c : cases)
    {
        // The start value 5 differs from all the answers (12, 87 and 1), so an untouched record
        // can be told from one that was filled.
        MapProperty property = MapProperty::makeInteger(c.id, 5, 0);
        property.m_nType = c.type;
        EXPECT_EQ(model.getModelProperty(property), c.supported) << c.id << " type " << c.type;
        EXPECT_EQ(property.m_nValue, c.expected) << c.id << " type " << c.type;
        EXPECT_EQ(model.queryModelPropertySupport(c.id), c.supported) << c.id;
    }
    // The same id is read again after the answer changed, so the model has to ask the unit each
    // time and not keep the earlier 1.
    answer(kStMM, 0);
    MapProperty startup = MapProperty::makeInteger(kStMM, 5, 0);
    EXPECT_TRUE(model.getModelProperty(startup));
    EXPECT_EQ(startup.m_nValue, 0u) << "application mode";
}

TEST_F(DeckoraMixerUnitTest, M4LevelsGoThroughTheSettersOnly)
{
    auto modelHandle = VX::makeModel<VX::DeckoraTrelkinM4InstanceModel>(0);
    VX::DeckoraTrelkinM4InstanceModel& model = *modelHandle;
    connect(model, "M4");
    // With 40 waiting at the service, a hook that did read the unit would turn the 5 below into
    // 40.
    answer(kLED1, 40);
    // The generic property hooks do nothing: the M4's levels are no device properties.
    for (std::uint32_t id : {kLED0, kLED1, kStMM})
    {
        EXPECT_FALSE(model.queryModelPropertySupport(id)) << id;
        model.setModelProperty(MapProperty::makeInteger(id, 1, 0));
        MapProperty read = MapProperty::makeInteger(id, 5, 0);
        EXPECT_FALSE(model.getModelProperty(read)) << id;
        EXPECT_EQ(read.m_nValue, 5u) << id;
    }
    // The on level goes to kLED1 and the off level to kLED0. Zero is a level like the others and
    // must still be sent.
    model.setOnBrightness(0);
    const auto lit = waitFor(VX::HWL2::eMsgSetUIntProperty);
    EXPECT_EQ(lit.word16, kLED1);
    EXPECT_EQ(lit.word20, 0u);
    EXPECT_EQ(countOf(VX::HWL2::eMsgSetUIntProperty), 1u) << "the property hooks sent nothing before it";
    model.setOffBrightness(100);
    const auto dim = waitFor(VX::HWL2::eMsgSetUIntProperty, 2);
    EXPECT_EQ(dim.word16, kLED0);
    EXPECT_EQ(dim.word20, 100u);
    // The counts are added because neither can be negative, so a sum of 0 means that both are 0.
    EXPECT_EQ(countOf(VX::HWL2::eMsgSetStartupMode) + countOf(VX::HWL2::eMsgGetUIntProperty), 0u);
}

TEST_F(DeckoraMixerUnitTest, AnUnconnectedUnitGetsNothingAndReadsZero)
{
    auto m3Handle = VX::makeModel<VX::DeckoraTrelkinM3InstanceModel>(0);
    VX::DeckoraTrelkinM3InstanceModel& m3 = *m3Handle;
    auto m4Handle = VX::makeModel<VX::DeckoraTrelkinM4InstanceModel>(0);
    VX::DeckoraTrelkinM4InstanceModel& m4 = *m4Handle;
    m3.setModelProperty(MapProperty::makeInteger(kLED1, 3, 0));
    m4.setOnBrightness(3);
    MapProperty read = MapProperty::makeInteger(kLED0, 5, 0);
    // The read still reports the id as supported without a unit, and it overwrites the 5 with 0
    // instead of leaving the record alone.
    EXPECT_TRUE(m3.getModelProperty(read));
    EXPECT_EQ(read.m_nValue, 0u);
    EXPECT_TRUE(m_pService->getClientRequests().empty());
}

TEST_F(DeckoraMixerUnitTest, TheMixerControllersAreBoundAndNamed)
{
    const char* const names[] = {"Deckora Trelkin M3", "Deckora Trelkin M4"};
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        // The row is found by its exact name and stays null when the table lacks it, which the
        // assertion after the loop turns into a failure.
        const VX::tControllerModelBinding* row = nullptr;
        for (const VX::tControllerModelBinding& model : VX::getControllerModelBindings())
            if (std::strcmp(model.m_szName, name) == 0)
                row = &model;
        ASSERT_NE(row, nullptr);
        ASSERT_NE(row->m_fnCreate, nullptr);
        EXPECT_EQ(row->m_nUnits, 1u);
        auto controller = row->m_fnCreate(0);
        EXPECT_EQ(controller->getName(), name);
        EXPECT_EQ(controller->getDisplayName(), name);
        EXPECT_EQ(controller->getModel()->getControllerName(), name);
        EXPECT_FALSE(controller->hasSubmitButton());
        EXPECT_FALSE(controller->isSubmitButtonEnabled());
    }
    // Each controller was a local of the loop body, so neither master pointer may still be set
    // once the loop is done.
    EXPECT_EQ(VX::DeckoraTrelkinM3MasterModel::s_pMasterInstanceModel, nullptr);
    EXPECT_EQ(VX::DeckoraTrelkinM4MasterModel::s_pMasterInstanceModel, nullptr);
}

TEST(DeckoraMixerControllers, CalibrationTexts)
{
    VX::DeckoraTrelkinM3Controller m3(0);
    VX::DeckoraTrelkinM4Controller m4(0);
    struct tCase
    {
        unsigned type;
        unsigned group;
        const char* expected; ///< null: the text stays as it was
    };
    // Type picks the kind of text (title, instruction, first direction, second direction) and
    // group picks knobs, vertical faders or crossfader: type 2 with group 1 gives "DOWN". The last
    // two rows go one past each range.
    const tCase cases[] = {
        {0, 0, "Knobs Calibration"},
        {0, 1, "Vertical Faders Calibration"},
        {0, 2, "Crossfader Calibration"},
        {1, 0, "Turn ALL knobs"},
        {1, 1, "Move ALL vertical faders"},
        {1, 2, "Move the cross fader"},
        {2, 0, "to the LEFT"},
        {2, 1, "DOWN"},
        {2, 2, "to the LEFT"},
        {3, 0, "to the RIGHT"},
        {3, 1, "UP"},
        {3, 2, "to the RIGHT"},
        {4, 0, nullptr},
        {0, 3, nullptr},
    };
    // The casts give both list entries one type; a braced list of two different pointer types
    // could not be deduced for the loop.
    for (const VX::IController* controller :
         {static_cast<const VX::IController*>(&m3), static_cast<const VX::IController*>(&m4)})
        for (const tCase& c : cases)
        {
            // The text is set afresh for each case, so a string left by the case before cannot
            // pass as a result.
            std::string text = "unchanged";
            controller->getTextForPotiCalibration(c.type, c.group, text);
            EXPECT_EQ(text, c.expected != nullptr ? c.expected : "unchanged")
                << controller->getName() << " " << c.type << "/" << c.group;
        }
}

} // namespace DeckoraMixerTests
