// The Deckora Trelkin R3 MK2 and R5 MK2 editors: their bindings, names and model facts, default selections
// and special actions on the real templates, page support per section, the device properties as they reach
// a fake service, and the calibration texts.
#include "SelectedLinks.h"
#include "UnitRig.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/testing/PictureTree.h"

#include "vx/gp/FourCC.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/DeckoraTrelkinR3MK2Controller.h"
#include "vx/mapwright/DeckoraTrelkinR5MK2Controller.h"
#include "vx/mapwright/PreferencePanel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace DeckoraTrelkinMK2Tests
{
namespace
{

using PictureTree::selectedIn;
using VX::GP::makeFourCC;
using VX::HWL2::MapProperty;
using Names = std::vector<std::string>;

constexpr std::uint32_t kLED0 = makeFourCC("LED0");
constexpr std::uint32_t kLED1 = makeFourCC("LED1");
constexpr std::uint32_t kStMM = makeFourCC("StMM");
// The footswitch setting goes by two codes: FSM1 is the one the R5 MK2's model answers to, FSMd
// the one its unit is written and read under. The tests below check that the model translates
// between them.
constexpr std::uint32_t kFSM1 = makeFourCC("FSM1");
constexpr std::uint32_t kFSMd = makeFourCC("FSMd");
// Supported by neither model's table here; the write test sends it straight to the unit as an end
// marker.
constexpr std::uint32_t kMark = makeFourCC("Mark");

/// What tells the two models apart.
struct tModelFacts
{
    const char* szName;
    std::uint32_t nType;
    std::uint32_t nUSBProductId;
    // Indexed by device section, 0 to 2: the control that is selected there once the default
    // template is loaded.
    Names aDefaults[3];
    const char* szMixerTitle;
    bool bFootswitch;
};

const tModelFacts kR3MK2{"Deckora Trelkin R3 MK2",
                         14,
                         0x1320,
                         {{"PotiFx1Dw"}, {"PotiVolume"}, {"PotiFx2Dw"}},
                         "EQ Knobs and Sample Vol Calibration",
                         false};
// The control names are compared exactly, and the two templates differ in case: "PotiFx1dw" here,
// "PotiFx1Dw" on the R3 MK2.
const tModelFacts kR5MK2{
    "Deckora Trelkin R5 MK2",    16,  0x1310, {{"PotiFx1dw"}, {"ButtonMbrowse"}, {"PotiFx2dw"}},
    "EQs & Filters Calibration", true};

// Linear search by exact name. The result points into the binding table itself, and is null when
// no row carries the name, so callers check it before use.
const VX::tControllerModelBinding* bindingOf(const char* name)
{
    for (const VX::tControllerModelBinding& row : VX::getControllerModelBindings())
        if (std::strcmp(row.m_szName, name) == 0)
            return &row;
    return nullptr;
}

/// A model set up as the controller manager sets it up: special actions, the default template and the
/// default selection.
template <class Instance>
void setUp(Instance& model)
{
    // A failed ASSERT leaves this helper but not the test that called it; the failure is recorded
    // and the test body runs on.
    ASSERT_TRUE(model.init());
    ASSERT_TRUE(model.initControllerAndMapping());
}

class DeckoraMK2Test : public ::testing::Test
{
protected:
    // Runs after the test body's own models and controllers are gone, and drops the shared manager
    // so that no state of it carries over into the next test.
    void TearDown() override { VX::ControllerManager::releaseInstance(); }
};

TEST_F(DeckoraMK2Test, BoundControllersNameTheirModelsAndMakeTheirPagesAndPictures)
{
    for (const tModelFacts* facts : {&kR3MK2, &kR5MK2})
    {
        SCOPED_TRACE(facts->szName);
        const VX::tControllerModelBinding* row = bindingOf(facts->szName);
        ASSERT_NE(row, nullptr);
        ASSERT_NE(row->m_fnCreate, nullptr);
        EXPECT_EQ(row->m_nUnits, 1u);
        // Index 0 is the one unit that the row's m_nUnits allows.
        auto controller = row->m_fnCreate(0);
        EXPECT_EQ(controller->getName(), facts->szName);
        EXPECT_EQ(controller->getDisplayName(), facts->szName);
        VX::Model* model = controller->getModel();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->getControllerName(), facts->szName);
        EXPECT_EQ(model->getProductType(), facts->nType);
        EXPECT_EQ(model->getUSBProductID(), facts->nUSBProductId);
        EXPECT_EQ(model->getNumberOfDeviceSections(), 3u);
        EXPECT_EQ(model->getSupportedControllerDevices(), 1u);
        EXPECT_TRUE(model->getRequiredVDDFileName().empty()) << "no forwarding file";
        EXPECT_TRUE(model->isDeviceEnabled());
        EXPECT_FALSE(model->isMidiPortSettingEditable());

        auto panel = controller->getControllerPreferencePanel();
        ASSERT_NE(panel, nullptr);
        // Identity, not equality: the page has to work on this controller's own model, not on a
        // second one.
        EXPECT_EQ(panel->getIModel(), model);
        EXPECT_EQ(panel->getIController(), controller.get());
        // The first page is still held in `panel`, so the second cannot reuse its address and the
        // comparison really tells two objects apart.
        EXPECT_NE(panel, controller->getControllerPreferencePanel()) << "a new page each time";

        auto picture = controller->createGUI();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getModel(), model);
        // getGUI() gives a weak pointer; `picture` keeps the object alive, so lock() can return it
        // here.
        EXPECT_EQ(controller->getGUI().lock(), picture);
    }
}

TEST_F(DeckoraMK2Test, DefaultSelectionInEverySectionAndSpecialSlots)
{
    // The handle has to stay in scope for as long as the reference taken from it is used.
    auto r3Handle = VX::makeModel<VX::DeckoraTrelkinR3MK2InstanceModel>(0);
    VX::DeckoraTrelkinR3MK2InstanceModel& r3 = *r3Handle;
    auto r5Handle = VX::makeModel<VX::DeckoraTrelkinR5MK2InstanceModel>(0);
    VX::DeckoraTrelkinR5MK2InstanceModel& r5 = *r5Handle;
    setUp(r3);
    setUp(r5);
    // Has to come before the cases below, which switch sections and work with other controls, so
    // that what is seen here is still the selection that setUp left.
    for (unsigned section = 0; section < 3; ++section)
    {
        EXPECT_EQ(selectedIn(r3, section), kR3MK2.aDefaults[section]) << section;
        EXPECT_EQ(selectedIn(r5, section), kR5MK2.aDefaults[section]) << section;
    }

    struct tCase
    {
        VX::Model* model;
        unsigned section;
        const char* control;
        const char* special; ///< "" for none
    };
    // A turning control brings along the button of the same stem, for example "DialTempot" with
    // "ButtonTempop", while a plain knob such as "PotiVolume" has none.
    const tCase cases[] = {
        {&r3, 0, "JogwheelJogturnA", "ButtonJogpushA"},
        {&r3, 1, "DialBrowset", "ButtonBrowsep"},
        {&r3, 2, "DialLoopstB", "ButtonLoopspB"},
        {&r3, 1, "PotiVolume", ""},
        {&r5, 1, "DialTempot", "ButtonTempop"},
        {&r5, 1, "DialGaintC", "ButtonGainpC"},
        {&r5, 2, "JogwheelJogturnBd", "ButtonJogpushBd"},
        {&r5, 0, "DialLoopmtAc", "ButtonLoopmpAc"},
        {&r5, 0, "PotiFx1dw", ""},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.control);
        // The control belongs to this section, so the section is switched before the links are
        // looked up.
        c.model->selectDeviceSection(c.section);
        VX::TESTING::expectSelectedLinks(*c.model, c.control, c.special, ""); // no third slot
    }
}

TEST_F(DeckoraMK2Test, OnlyTheSideSectionsHavePages)
{
    auto r3Handle = VX::makeModel<VX::DeckoraTrelkinR3MK2InstanceModel>(0);
    VX::DeckoraTrelkinR3MK2InstanceModel& r3 = *r3Handle;
    auto r5Handle = VX::makeModel<VX::DeckoraTrelkinR5MK2InstanceModel>(0);
    VX::DeckoraTrelkinR5MK2InstanceModel& r5 = *r5Handle;
    // The casts give both pointers one type, without which the braced list would not deduce.
    // Section 0 comes a second time to show that page support returns after section 1 has switched
    // it off: yes, no, yes, yes.
    for (VX::Model* model : {static_cast<VX::Model*>(&r3), static_cast<VX::Model*>(&r5)})
        for (unsigned section : {0u, 1u, 2u, 0u})
        {
            SCOPED_TRACE(model->getControllerName() + " " + std::to_string(section));
            model->selectDeviceSection(section);
            // Checked first, because the page answers below mean nothing if the section switch did
            // not take.
            ASSERT_EQ(model->getMap()->getCurrentDeviceSection(), section);
            EXPECT_EQ(model->arePagesOfTypeSupported(VX::IPagesSupport::eSetPages), section != 1);
            EXPECT_FALSE(model->arePagesOfTypeSupported(VX::IPagesSupport::eSetGroups));
        }
}

TEST_F(DeckoraMK2Test, CalibrationTexts)
{
    VX::DeckoraTrelkinR3MK2Controller r3(0);
    VX::DeckoraTrelkinR5MK2Controller r5(0);
    struct tCase
    {
        // From the rows: 0 is the heading, 1 what to move, 2 and 3 the two end positions. Valid up
        // to 3.
        unsigned type;
        // From the rows: 0 the effect knobs, 1 the mixer knobs, 2 the vertical faders, 3 the cross
        // fader. Group 1 is where the two models' texts differ.
        unsigned group;
        const char* r3;
        const char* r5; ///< null: as the R3 MK2
    };
    const tCase cases[] = {
        {0, 0, "Effect Knobs Calibration", nullptr},
        {1, 0, "Turn ALL 8 effect knobs", nullptr},
        {0, 1, "EQ Knobs and Sample Vol Calibration", "EQs & Filters Calibration"},
        {1, 1, "Turn ALL 6 eq and the sample vol knob", "Turn ALL 16 eq and filter knobs"},
        {2, 1, "to the LEFT", nullptr},
        {0, 2, "Vertical Faders Calibration", nullptr},
        {2, 2, "DOWN", nullptr},
        {3, 2, "UP", nullptr},
        {1, 3, "Move the cross fader", nullptr},
        {3, 3, "to the RIGHT", nullptr},
        // Out of range: the text stays.
        {4, 0, "kept", nullptr},
        {0, 4, "kept", nullptr},
    };
    for (const tCase& c : cases)
    {
        // Preset so that an untouched text can be told from one that was overwritten, even with an
        // empty string.
        std::string r3Text = "kept";
        std::string r5Text = "kept";
        r3.getTextForPotiCalibration(c.type, c.group, r3Text);
        r5.getTextForPotiCalibration(c.type, c.group, r5Text);
        EXPECT_EQ(r3Text, c.r3) << c.type << " " << c.group;
        EXPECT_EQ(r5Text, c.r5 != nullptr ? c.r5 : c.r3) << c.type << " " << c.group;
    }
}

/// The models' device properties against a fake service that answers the start-up mode with `m_nMode` and
/// leaves every other read unanswered.
class DeckoraMK2PropertiesTest : public UnitRig::RecordingServiceRig
{
protected:
    void SetUp() override
    {
        // The base goes first: it provides the service and the recording hook that is wrapped
        // next.
        RecordingServiceRig::SetUp();
        // A copy of the hook, taken before it is replaced. Calling m_fnClientRequest from inside
        // the new one would call itself without end.
        const auto record = m_pService->m_fnClientRequest;
        m_pService->m_fnClientRequest = [this, record](VX::HWL2::Message& message)
        {
            // Recorded before the code is looked at, so unanswered requests show up in m_vecWords
            // too.
            record(message);
            if (message.getCode() != VX::HWL2::eMsgGetStartupMode)
                return false;
            // The mode goes in at byte 20 and the reply is declared as those 4 bytes. m_nMode is
            // read at the time of the request, so a test can change it between two reads.
            message.writeU32(20, m_nMode);
            message.setReply(20, 4);
            return true;
        };
    }
    void TearDown() override
    {
        // The reverse of SetUp: the manager goes while the rig's service is still there.
        VX::ControllerManager::releaseInstance();
        RecordingServiceRig::TearDown();
    }

    std::uint32_t m_nMode = makeFourCC("MIDI");
};

TEST_F(DeckoraMK2PropertiesTest, SupportedCodes)
{
    auto r3Handle = VX::makeModel<VX::DeckoraTrelkinR3MK2InstanceModel>(0);
    VX::DeckoraTrelkinR3MK2InstanceModel& r3 = *r3Handle;
    auto r5Handle = VX::makeModel<VX::DeckoraTrelkinR5MK2InstanceModel>(0);
    VX::DeckoraTrelkinR5MK2InstanceModel& r5 = *r5Handle;
    struct tCase
    {
        std::uint32_t code;
        bool r3;
        bool r5;
    };
    // FSMd is refused even by the R5 MK2, whose unit uses it: the model takes the setting as FSM1.
    const tCase cases[] = {
        {kLED0, true, true},
        {kLED1, true, true},
        {kStMM, true, true},
        {kFSM1, false, true},
        {kFSMd, false, false},
        {makeFourCC("DisB"), false, false},
        {makeFourCC("InID"), false, false},
    };
    for (const tCase& c : cases)
    {
        EXPECT_EQ(r3.queryModelPropertySupport(c.code), c.r3) << VX::GP::fourCCToString(c.code);
        EXPECT_EQ(r5.queryModelPropertySupport(c.code), c.r5) << VX::GP::fourCCToString(c.code);
        // An unsupported code is refused and left alone.
        MapProperty property = MapProperty::makeInteger(c.code, 77, 0);
        // No unit is connected in this test, and a supported code is still answered with true.
        EXPECT_EQ(r3.getModelProperty(property), c.r3);
        // Checked for refused codes alone, since a supported read may replace the 77.
        if (!c.r3)
        {
            EXPECT_EQ(property.m_nValue, 77u);
        }
    }
}

TEST_F(DeckoraMK2PropertiesTest, WritesReachTheUnitUnderItsOwnCodes)
{
    auto r3Handle = VX::makeModel<VX::DeckoraTrelkinR3MK2InstanceModel>(0);
    VX::DeckoraTrelkinR3MK2InstanceModel& r3 = *r3Handle;
    auto r5Handle = VX::makeModel<VX::DeckoraTrelkinR5MK2InstanceModel>(0);
    VX::DeckoraTrelkinR5MK2InstanceModel& r5 = *r5Handle;
    connect(r3, "R3MK2");
    connect(r5, "R5MK2");

    struct tCase
    {
        VX::Model* model;
        std::uint32_t code;
        std::uint32_t value;
        const char* serial;
        std::uint32_t request; ///< 0: nothing reaches the unit
        // The property code for a property write, but the USB product id for a start-up mode
        // write.
        std::uint32_t word16;
        // The value as given for a property write, or the mode's four-character code for a
        // start-up mode write.
        std::uint32_t word20;
    };
    // The start-up mode is a flag to the model and a code to the unit: 5, like any non-zero value,
    // goes out as "MIDI" and 0 as "APP ". A footswitch value of 2 keeps its value and changes its
    // code from FSM1 to FSMd.
    const tCase cases[] = {
        {&r3, kLED1, 37, "R3MK2", VX::HWL2::eMsgSetUIntProperty, kLED1, 37},
        {&r5, kLED0, 250, "R5MK2", VX::HWL2::eMsgSetUIntProperty, kLED0, 250},
        {&r5, kFSM1, 2, "R5MK2", VX::HWL2::eMsgSetUIntProperty, kFSMd, 2},
        {&r3, kStMM, 5, "R3MK2", VX::HWL2::eMsgSetStartupMode, 0x1320, makeFourCC("MIDI")},
        {&r5, kStMM, 0, "R5MK2", VX::HWL2::eMsgSetStartupMode, 0x1310, makeFourCC("APP ")},
        // Not the R3 MK2's, and the unit's own code is no model property.
        {&r3, kFSM1, 1, "R3MK2", 0, 0, 0},
        {&r5, kFSMd, 1, "R5MK2", 0, 0, 0},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.serial) + " " + VX::GP::fourCCToString(c.code));
        c.model->setModelProperty(MapProperty::makeInteger(c.code, c.value, 0));
        // A marker after it: one client's requests arrive in order.
        c.model->getController()->setUIntProperty(kMark, 0);
        std::vector<tWords> sent;
        ASSERT_TRUE(VX::GP::Testing::waitUntil(
            [&]
            {
                // The service records from its own side while this poll reads, so the list is
                // walked under its mutex.
                std::lock_guard<std::mutex> lock(m_mtxWords);
                // Each poll starts over from the whole list; otherwise one write seen by two polls
                // would count twice and break the size check below.
                sent.clear();
                for (const tWords& words : m_vecWords)
                {
                    // Once the marker is in, whatever the model sent before it is already in
                    // `sent`, so the wait can end even when nothing was sent.
                    if (words.code == VX::HWL2::eMsgSetUIntProperty && words.word16 == kMark)
                        return true;
                    // Other traffic, such as reads, is passed over.
                    if (words.code == VX::HWL2::eMsgSetUIntProperty ||
                        words.code == VX::HWL2::eMsgSetStartupMode)
                        sent.push_back(words);
                }
                return false;
            }));
        // With the marker arrived, an empty list proves that the write was dropped and is not just
        // late.
        if (c.request == 0)
            EXPECT_TRUE(sent.empty());
        else
        {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].code, c.request);
            EXPECT_EQ(sent[0].word16, c.word16);
            EXPECT_EQ(sent[0].word20, c.word20);
        }
        // Without this the next row would find the old marker at once and stop before its own
        // write had arrived.
        std::lock_guard<std::mutex> lock(m_mtxWords);
        m_vecWords.clear();
    }
}

TEST_F(DeckoraMK2PropertiesTest, ReadsFillOnlyIntegerRecords)
{
    auto r3Handle = VX::makeModel<VX::DeckoraTrelkinR3MK2InstanceModel>(0);
    VX::DeckoraTrelkinR3MK2InstanceModel& r3 = *r3Handle;
    auto r5Handle = VX::makeModel<VX::DeckoraTrelkinR5MK2InstanceModel>(0);
    VX::DeckoraTrelkinR5MK2InstanceModel& r5 = *r5Handle;
    connect(r3, "R3MK2");
    connect(r5, "R5MK2");
    struct tCase
    {
        VX::Model* model;
        MapProperty property;
        std::uint32_t mode; ///< the service's start-up mode answer
        std::uint32_t expected;
    };
    // The expected value is taken from the record itself, so the test need not know how a float is
    // stored in m_nValue.
    const MapProperty half = MapProperty::makeFloat(kLED0, 0.5f, 0);
    // The integer rows start at 7, which none of them expects back, so a read that leaves the
    // record alone fails. The mode is matched exactly: "MIDI" reads as 1, "APP " and the
    // lower-case "midi" as 0.
    const tCase cases[] = {
        // Unanswered reads give 0 and are still answered as supported.
        {&r3, MapProperty::makeInteger(kLED1, 7, 0), makeFourCC("MIDI"), 0},
        {&r5, MapProperty::makeInteger(kFSM1, 7, 0), makeFourCC("MIDI"), 0},
        {&r3, MapProperty::makeInteger(kStMM, 7, 0), makeFourCC("MIDI"), 1},
        {&r5, MapProperty::makeInteger(kStMM, 7, 0), makeFourCC("APP "), 0},
        {&r5, MapProperty::makeInteger(kStMM, 7, 0), makeFourCC("midi"), 0},
        // A float record keeps its value.
        {&r3, half, makeFourCC("MIDI"), half.m_nValue},
        {&r5, MapProperty::makeFloat(kStMM, 0.25f, 0), makeFourCC("MIDI"),
         MapProperty::makeFloat(kStMM, 0.25f, 0).m_nValue},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.model->getControllerName() + " " + VX::GP::fourCCToString(c.property.m_nId));
        m_nMode = c.mode;
        // The row is const and stays as the reference; the read works on a copy.
        MapProperty property = c.property;
        EXPECT_TRUE(c.model->getModelProperty(property));
        EXPECT_EQ(property.m_nValue, c.expected);
        // The R5 MK2's footswitch is asked for as FSMd, yet the caller's record has to keep FSM1.
        EXPECT_EQ(property.m_nId, c.property.m_nId);
    }
    // The footswitch contact is read under the unit's code.
    std::lock_guard<std::mutex> lock(m_mtxWords);
    std::size_t unitCode = 0;
    for (const tWords& words : m_vecWords)
        if (words.code == VX::HWL2::eMsgGetUIntProperty)
        {
            EXPECT_NE(words.word16, kFSM1);
            unitCode += words.word16 == kFSMd ? 1u : 0u;
        }
    // One row reads FSM1, so exactly one FSMd request is due; a repeated or missing read would
    // change the count.
    EXPECT_EQ(unitCode, 1u);
}

} // namespace
} // namespace DeckoraTrelkinMK2Tests
