/*
 * Checks the model's setters and getters for the selected assignments. A test selects controls by
 * name, calls a setter for an action slot, then reads the result either from the map handler or
 * through the model's getter. The getters return a Multiple, which pairs a value with a state
 * telling whether the selection agrees. Most setters are covered by one table, whose rows also
 * state which update scope the change must signal, if any. Selection has to come before the
 * setter, as a setter without one changes nothing.
 */
#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ColorDB.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/testing/TestModel.h"

#include <gtest/gtest.h>

#include <functional>

namespace ModelValueTests
{
namespace
{

using VX::LEDColorType;
using VX::Model;
using VX::Multiple;
using VX::SelectionChangeNotifier;
using VX::HWL2::Assignment;
using VX::TESTING::TestModel;
using IM = VX::HWL2::IMidiAssignment;
using IK = VX::HWL2::IKnobAssignment;
using IB = VX::HWL2::IButtonAssignment;
using IL = VX::HWL2::ILEDProperties;
using Slot = VX::IAssignmentSupport::eActionType;
using Strip = VX::HWL2::Assignment::tTouchStripSettings;

constexpr Slot kMain = VX::IAssignmentSupport::eActionMain;
constexpr Slot kSpecial = VX::IAssignmentSupport::eActionSpecial;
// Lies outside the scope numbers 0 and 1 used in the table, so a row can say that no signal may
// arrive.
constexpr int kNoScope = -1;

/// The assignment of a control as the map handler holds it now.
Assignment stored(const Model& model, const std::string& name)
{
    // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void. An
    // unknown name is reported with its text, and the caller then goes on with a default
    // assignment.
    Assignment copy;
    EXPECT_TRUE(model.getMap()->getAssignmentByName(name, copy)) << name;
    return copy;
}

/// The colour LED child of a pad, as the page holds it.
const Assignment& padLED(const Model& model, const std::string& name)
{
    // Stands in for a pad without children, where front() would be undefined. It is static because
    // the function returns a reference, which must outlive the call.
    static Assignment s_aNone;
    const Assignment pad = stored(model, name);
    return pad.getChildren().empty() ? s_aNone : *pad.getChildren().front();
}

// One row of the setter table. Type-erased functions let rows with different setters, value types
// and controls share a single test body.
struct tSetterCase
{
    const char* m_szName;
    const char* m_szControl;
    std::function<void(Model&)> m_fnPrepare; ///< may be empty
    std::function<void(Model&)> m_fnSet;
    std::function<double(const Model&)> m_fnRead;
    // Double holds the small integers, enum values and flags of the table exactly, and widening a
    // float to it loses nothing, so the test can compare with plain equality.
    double m_dExpected;
    int m_nScope; ///< the one update scope signalled, or none
};

// Builds a reader that fetches the assignment anew at each call. It therefore sees the state after
// the setter, although the reader itself was made before any model existed.
std::function<double(const Model&)> field(const char* control, std::function<double(const Assignment&)> read)
{
    // Both captures are by value, since the lambda runs long after this function has returned. The
    // control pointer stays valid because the rows pass string literals.
    return [control, read](const Model& model) { return read(stored(model, control)); };
}

// Serves in two roles: as preparation for rows whose limits depend on the MIDI type, and as the
// setter under test in the MidiType row.
std::function<void(Model&)> midiType(IM::eMidiRemoteType type)
{
    return [type](Model& model) { model.setSelectedAssignmentMidiType(type, kMain); };
}

// Gives the polarity rows a range whose middle differs from both of its ends, so that the default
// can be told apart from either limit.
std::function<void(Model&)> range(int min, int max)
{
    return [min, max](Model& model)
    {
        model.setSelectedAssignmentMinValue(min, kMain);
        model.setSelectedAssignmentMaxValue(max, kMain);
    };
}

// The casts bring unsigned, signed and enum getters to the one return type that the reader
// functions share.
const auto kMin = [](const Assignment& a) { return double(a.getMin()); };
const auto kMax = [](const Assignment& a) { return double(a.getMax()); };
const auto kInc = [](const Assignment& a) { return double(a.getInc()); };
const auto kDefault = [](const Assignment& a) { return double(a.getDefault()); };
const auto kStrip = [](const Assignment& a) { return a.getTouchStripSettings(); };

// Builds the rows for SetterTest. Each row name becomes part of a test name, so it must be unique
// and made of letters, digits or underscores. To cover another setter, add a row with its control,
// the value that should be stored and the scope that should be signalled; the test body stays as
// it is.
std::vector<tSetterCase> setterCases()
{
    using M = Model;
    // The first rows pin the limits. A minimum of 200 becomes 127 on the default control change
    // but stays 200 on pitch bend, where 20000 is cut to 16383. An increment keeps its sign, so
    // -200 becomes -127. For the Mackie channel type the limits differ by field: a minimum of 200
    // is kept, while an increment of 500 drops to 127. With a range of 10 to 110, bipolar puts the
    // default at (10 + 110) / 2 = 60 and unipolar at 10.
    return {
        {"MinClampedTo127OnControlChange",
         "Knob1",
         {},
         [](M& m) { m.setSelectedAssignmentMinValue(200, kMain); },
         field("Knob1", kMin),
         127,
         0},
        {"MinOnPitchbend", "Knob1", midiType(IM::ePitchBend),
         [](M& m) { m.setSelectedAssignmentMinValue(200, kMain); }, field("Knob1", kMin), 200, 0},
        {"MinOnMCUChannel", "Knob1", midiType(IM::eMackieChannel),
         [](M& m) { m.setSelectedAssignmentMinValue(200, kMain); }, field("Knob1", kMin), 200, 0},
        {"MinClampedTo16383", "Knob1", midiType(IM::ePitchBend),
         [](M& m) { m.setSelectedAssignmentMinValue(20000, kMain); }, field("Knob1", kMin), 16383, 0},
        {"MinNegativeGivesZero",
         "Knob1",
         {},
         [](M& m) { m.setSelectedAssignmentMinValue(-5, kMain); },
         field("Knob1", kMin),
         0,
         0},
        {"MaxClampedTo16383", "Knob1", midiType(IM::eSongPosition),
         [](M& m) { m.setSelectedAssignmentMaxValue(20000, kMain); }, field("Knob1", kMax), 16383, 0},
        {"IncClampedOnControlChange",
         "Knob1",
         {},
         [](M& m) { m.setSelectedAssignmentIncValue(-200, kMain); },
         field("Knob1", kInc),
         -127,
         0},
        {"IncOnPitchbend", "Knob1", midiType(IM::ePitchBend),
         [](M& m) { m.setSelectedAssignmentIncValue(20000, kMain); }, field("Knob1", kInc), 16383, 0},
        {"IncOnMCUChannel", "Knob1", midiType(IM::eMackieChannel),
         [](M& m) { m.setSelectedAssignmentIncValue(500, kMain); }, field("Knob1", kInc), 127, 0},
        {"ChannelAtMost15",
         "Knob1",
         {},
         [](M& m) { m.setSelectedAssignmentMidiChannel(20, kMain); },
         field("Knob1", [](const Assignment& a) { return double(a.getChannel()); }),
         15,
         0},
        {"KnobRangeAtLeast30",
         "Knob1",
         {},
         [](M& m) { m.setSelectedAssignmentKnobRange(10, kMain); },
         field("Knob1", [](const Assignment& a) { return double(a.getRange()); }),
         30,
         kNoScope},
        {"KnobRangeAtMost3600",
         "Knob1",
         {},
         [](M& m) { m.setSelectedAssignmentKnobRange(5000, kMain); },
         field("Knob1", [](const Assignment& a) { return double(a.getRange()); }),
         3600,
         kNoScope},
        {"ThresholdOnStoresTheFraction",
         "Pressure1",
         {},
         [](M& m) { m.setSelectedAssignmentThresholdOnValue(53, kMain); },
         field("Pressure1", [](const Assignment& a) { return double(a.getNoteOnThreshold()); }),
         double(0.53f),
         kNoScope},
        {"ThresholdOffAtMostOne",
         "Pressure1",
         {},
         [](M& m) { m.setSelectedAssignmentThresholdOffValue(150, kMain); },
         field("Pressure1", [](const Assignment& a) { return double(a.getNoteOffThreshold()); }),
         1.0,
         kNoScope},
        {"BipolarPutsTheDefaultInTheMiddle", "Encoder1", range(10, 110),
         [](M& m) { m.setSelectedAssignmentKnobBipolarDisplayMode(IK::eBipolar, kMain); },
         field("Encoder1", kDefault), 60, 0},
        {"UnipolarPutsTheDefaultAtTheMinimum", "Encoder1", range(10, 110),
         [](M& m) { m.setSelectedAssignmentKnobBipolarDisplayMode(IK::eUnipolar, kMain); },
         field("Encoder1", kDefault), 10, 0},
        // Structure: the inspector rebuilds its edits.
        {"MidiType",
         "Knob1",
         {},
         midiType(IM::eNote),
         field("Knob1", [](const Assignment& a) { return double(a.getMidiType()); }),
         IM::eNote,
         1},
        {"ControllerMode",
         "Knob1",
         {},
         [](M& m) { m.setSelectedAssignmentMidiControllerMode(IM::eRelativeOffset, kMain); },
         field("Knob1", [](const Assignment& a) { return double(a.getMidiControllerMode()); }),
         IM::eRelativeOffset,
         1},
        {"ButtonBehaviour",
         "Button1",
         {},
         [](M& m) { m.setButtonBehaviorForSelectedAssignment(IB::eGate, kMain); },
         field("Button1", [](const Assignment& a) { return double(a.getButtonBehavior()); }),
         IB::eGate,
         1},
        {"DisplayDirection",
         "Knob1",
         {},
         [](M& m) { m.setSelectedAssignmentKnobDisplayDirection(IK::eVertical, kMain); },
         field("Knob1", [](const Assignment& a) { return double(a.getDisplayDirection()); }),
         IK::eVertical,
         1},
        {"TouchStripMode",
         "Touchstrip",
         {},
         [](M& m) { m.setSelectedAssignmentTouchstripSetting(&Strip::nMode, 3, kMain); },
         field("Touchstrip", [](const Assignment& a) { return double(kStrip(a).nMode); }),
         3,
         1},
        {"LEDControlType",
         "Button1",
         {},
         [](M& m) { m.setSelectedAssignmentLEDControlType(VX::eLEDControlMidiOut, kMain); },
         field("Button1", [](const Assignment& a) { return double(a.getLEDOnIfDown()); }),
         1,
         1},
        {"ColourMode",
         "Pad1",
         {},
         [](M& m) { m.setLEDColorModeForSelectedAssignment(IL::eIndexed, kMain); },
         [](const Model& m) { return double(padLED(m, "Pad1").getLEDColorMode()); },
         IL::eIndexed,
         1},
        // Values: the name label follows.
        {"MidiID",
         "Knob1",
         {},
         [](M& m) { m.setSelectedAssignmentMidiID(200, kMain); },
         field("Knob1", [](const Assignment& a) { return double(a.getMidiID()); }),
         127,
         0},
        {"LEDStyle",
         "Knob4",
         {},
         [](M& m) { m.setSelectedAssignmentLEDStyleType(VX::eLEDStyleDot, kMain, true); },
         field("Knob4", [](const Assignment& a) { return double(a.getLEDPattern()); }),
         5,
         0},
        {"OnColour",
         "Pad1",
         {},
         [](M& m) { m.setSelectedAssignmentLEDOnColor(3); },
         [](const Model& m) { return double(padLED(m, "Pad1").getLEDOnColorIndex()); },
         3,
         0},
        {"OffColour",
         "Pad1",
         {},
         [](M& m) { m.setSelectedAssignmentLEDOffColor(4); },
         [](const Model& m) { return double(padLED(m, "Pad1").getLEDOffColorIndex()); },
         4,
         0},
        // No scope at all.
        {"Wrap",
         "Knob1",
         {},
         [](M& m) { m.setSelectedAssignmentWrapMode(true, kMain); },
         field("Knob1", [](const Assignment& a) { return double(a.getWrap()); }),
         1,
         kNoScope},
        {"KnobSteps",
         "Knob1",
         {},
         [](M& m) { m.setSelectedAssignmentKnobSteps(48, kMain); },
         field("Knob1", [](const Assignment& a) { return double(a.getSteps()); }),
         48,
         kNoScope},
        {"Ticks",
         "Jogwheel",
         {},
         [](M& m) { m.setSelectedAssignmentTickResolution(7, kMain); },
         field("Jogwheel", [](const Assignment& a) { return double(a.getTicksPerStep()); }),
         7,
         kNoScope},
        {"Reaction",
         "Button1",
         {},
         [](M& m) { m.setButtonReactionForSelectedAssignment(IB::eOnRelease, kMain); },
         field("Button1", [](const Assignment& a) { return double(a.getButtonReaction()); }),
         IB::eOnRelease,
         kNoScope},
        {"TouchStripDisplay",
         "Touchstrip",
         {},
         [](M& m) { m.setSelectedAssignmentTouchstripSetting(&Strip::nDisplay, 2, kMain); },
         field("Touchstrip", [](const Assignment& a) { return double(kStrip(a).nDisplay); }),
         2,
         kNoScope},
        {"TouchStripLEDMode",
         "Touchstrip",
         {},
         [](M& m) { m.setSelectedAssignmentTouchstripSetting(&Strip::nLEDMode, 4, kMain); },
         field("Touchstrip", [](const Assignment& a) { return double(kStrip(a).nLEDMode); }),
         4,
         kNoScope},
        {"TouchStripSpring",
         "Touchstrip",
         {},
         [](M& m) { m.setSelectedAssignmentTouchstripSetting(&Strip::nSpringStrength, 5, kMain); },
         field("Touchstrip", [](const Assignment& a) { return double(kStrip(a).nSpringStrength); }),
         5,
         kNoScope},
        {"TouchStripFriction",
         "Touchstrip",
         {},
         [](M& m) { m.setSelectedAssignmentTouchstripSetting(&Strip::nFriction, 6, kMain); },
         field("Touchstrip", [](const Assignment& a) { return double(kStrip(a).nFriction); }),
         6,
         kNoScope},
        {"TouchStripGravity",
         "Touchstrip",
         {},
         [](M& m) { m.setSelectedAssignmentTouchstripSetting(&Strip::nGravity, 7, kMain); },
         field("Touchstrip", [](const Assignment& a) { return double(kStrip(a).nGravity); }),
         7,
         kNoScope},
        {"TouchStripWalls",
         "Touchstrip",
         {},
         [](M& m) { m.setSelectedAssignmentTouchstripSetting(&Strip::nWalls, 1, kMain); },
         field("Touchstrip", [](const Assignment& a) { return double(kStrip(a).nWalls); }),
         1,
         kNoScope},
        {"TouchStripSteps",
         "Touchstrip",
         {},
         [](M& m) { m.setSelectedAssignmentTouchstripSetting(&Strip::nTouchStripSteps, 9, kMain); },
         field("Touchstrip", [](const Assignment& a) { return double(kStrip(a).nTouchStripSteps); }),
         9,
         kNoScope},
        {"TouchStripRelative",
         "Touchstrip",
         {},
         [](M& m) { m.setSelectedAssignmentTouchstripSetting(&Strip::nRelative, 1, kMain); },
         field("Touchstrip", [](const Assignment& a) { return double(kStrip(a).nRelative); }),
         1,
         kNoScope},
    };
}

class SetterTest : public ::testing::TestWithParam<tSetterCase>
{
};

} // namespace

// Runs once per table row on a fresh model, in a fixed order: select, prepare, listen, set,
// compare.
TEST_P(SetterTest, ValueReachesTheMapHandlerWithItsScope)
{
    const tSetterCase& c = GetParam();
    auto modelHandle = VX::makeModel<TestModel>();
    TestModel& model = *modelHandle;
    model.setAssignmentSelectionTo(c.m_szControl);
    // Fatal, because without a selection the setter would do nothing and the later failures would
    // mislead.
    ASSERT_EQ(model.getNumSelectedAssignments(), 1u);
    // Calling an empty std::function throws std::bad_function_call, and most rows leave this one
    // empty.
    if (c.m_fnPrepare)
        c.m_fnPrepare(model);
    // Connected after the selection and the preparation, so that signals raised by those steps are
    // not counted against the setter under test.
    std::vector<SelectionChangeNotifier::eUpdateScope> scopes;
    model.sigSelectionUpdate.connect([&scopes](SelectionChangeNotifier::eUpdateScope s)
                                     { scopes.push_back(s); });

    c.m_fnSet(model);

    // Exact comparison works for the threshold row too, because its expected value is written as
    // double(0.53f); a plain 0.53 would differ from the widened float.
    EXPECT_EQ(c.m_fnRead(model), c.m_dExpected);
    if (c.m_nScope == kNoScope)
    {
        EXPECT_TRUE(scopes.empty());
    }
    else
    {
        // One setter call must give exactly one signal. The check is fatal because the next line
        // reads the first entry.
        ASSERT_EQ(scopes.size(), 1u);
        EXPECT_EQ(static_cast<int>(scopes[0]), c.m_nScope);
    }
}

// The name function labels each instance after its row, so a failure shows, for example,
// IncOnPitchbend instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Model, SetterTest, ::testing::ValuesIn(setterCases()),
                         [](const ::testing::TestParamInfo<tSetterCase>& info)
                         { return info.param.m_szName; });

TEST(ModelValues, ThresholdPercentagesReadBackAsWritten)
{
    auto modelHandle = VX::makeModel<TestModel>();
    TestModel& model = *modelHandle;
    model.setAssignmentSelectionTo("Pressure1");
    // Every percentage reads back, also those whose fraction a float holds a little too small.
    for (int percent = 0; percent <= 100; ++percent)
    {
        // The percentage is stored as a float fraction, so reading it back needs rounding. For
        // example, 53 becomes 0.53f, which lies just below 0.53; times 100 that is about
        // 52.999997, and cutting off the decimals would give 52.
        model.setSelectedAssignmentThresholdOnValue(percent, kMain);
        model.setSelectedAssignmentThresholdOffValue(percent, kMain);
        EXPECT_EQ(model.getSelectedAssignmentThresholdOnValue(kMain),
                  Multiple<int>(percent, Multiple<int>::eStateOne));
        EXPECT_EQ(model.getSelectedAssignmentThresholdOffValue(kMain),
                  Multiple<int>(percent, Multiple<int>::eStateOne));
    }
    // Values outside 0 to 100 are clamped before they are stored: 150 reads back as 100 and -3 as
    // 0.
    model.setSelectedAssignmentThresholdOnValue(150, kMain);
    EXPECT_EQ(model.getSelectedAssignmentThresholdOnValue(kMain).getValue(), 100);
    model.setSelectedAssignmentThresholdOnValue(-3, kMain);
    EXPECT_EQ(model.getSelectedAssignmentThresholdOnValue(kMain).getValue(), 0);
}

TEST(ModelValues, SettersWithoutASelectionWriteAndSignalNothing)
{
    auto modelHandle = VX::makeModel<TestModel>();
    TestModel& model = *modelHandle;
    int updates = 0;
    // Counts signals of either scope. The two setters below would raise one each if a control were
    // selected, as the MidiType row and the channel row of the table show.
    model.sigSelectionUpdate.connect([&updates](SelectionChangeNotifier::eUpdateScope) { ++updates; });
    model.setSelectedAssignmentMidiChannel(3, kMain);
    model.setSelectedAssignmentMidiType(IM::eNote, kMain);
    EXPECT_EQ(updates, 0);
    // Knob1 stands for the untouched map: its channel is still the initial 0 and not the 3 passed
    // above.
    EXPECT_EQ(stored(model, "Knob1").getChannel(), 0u);
}

TEST(ModelValues, TouchStripSettingsLeaveOtherControlsAlone)
{
    auto modelHandle = VX::makeModel<TestModel>();
    TestModel& model = *modelHandle;
    model.setAssignmentSelectionTo("Knob1");
    // Set first, so that the touch strip call afterwards has a known knob setting it could damage.
    model.setSelectedAssignmentKnobDisplayDirection(IK::eVertical, kMain);
    // Knob1 is still selected here, so the setter has to check the kind of control itself. If it
    // wrote regardless, the 0 would land in storage the knob uses for its display.
    model.setSelectedAssignmentTouchstripSetting(&Strip::nMode, 0, kMain);
    // The words a touch strip keeps its settings in hold the knob's display settings.
    EXPECT_EQ(stored(model, "Knob1").getDisplayDirection(), IK::eVertical);
}

TEST(ModelValues, PadsReadTheirIdsAndColours)
{
    auto modelHandle = VX::makeModel<TestModel>();
    TestModel& model = *modelHandle;
    model.setAssignmentSelectionTo("Pad1");
    // Adds to the selection instead of replacing it; the count checked below confirms that Pad1 is
    // still part of it.
    model.setOrAddAssignmentSelection("Pad2", VX::IAssignmentSupport::eSelectAddToggle);
    ASSERT_EQ(model.getNumSelectedAssignments(), 2u);
    // The pads have different ids, so the state is several, while the value still carries one of
    // them, 36. Code that reads the value alone would miss that the selection disagrees.
    EXPECT_EQ(model.getSelectedAssignmentMidiID(kMain),
              Multiple<unsigned>(36, Multiple<unsigned>::eStateSeveral));
    // Both pads share their colours, so the state stays at one value although two controls are
    // selected.
    EXPECT_EQ(model.getSelectedAssignmentLEDOnColor(),
              Multiple<unsigned>(VX::HWL2::eColorGreen, Multiple<unsigned>::eStateOne));
    // Pins the number behind the name. The comparison above uses the enum on its own side, so it
    // would not by itself reveal what number the colour has.
    EXPECT_EQ(VX::HWL2::eColorGreen, 6);
    EXPECT_EQ(model.getSelectedAssignmentLEDOffColor(),
              Multiple<unsigned>(VX::HWL2::eColorBlue, Multiple<unsigned>::eStateOne));
    EXPECT_EQ(VX::HWL2::eColorBlue, 10);

    // A colour mode beyond the known ones reads as the first.
    model.setLEDColorModeForSelectedAssignment(static_cast<IL::eLEDColorMode>(5), kMain);
    EXPECT_EQ(model.getSelectedAssignmentLEDColorMode(kMain),
              Multiple<IL::eLEDColorMode>(IL::eSingle, Multiple<IL::eLEDColorMode>::eStateOne));
}

// The controls are selected in the order listed, which matters for a mixed selection, where the
// value reported is that of the first.
struct tColourTypeCase
{
    std::vector<const char*> m_vecControls;
    Multiple<LEDColorType> m_aExpected;
};

TEST(ModelValues, LEDColourTypeOfTheSelection)
{
    using M = Multiple<LEDColorType>;
    // Button1 with Pad1 gives the button's type with the state several. Knob1 is tried both before
    // and after Button1 because a control without LED settings must empty the result wherever it
    // stands; a getter that looked only at the first control, or skipped the knob, would fail one
    // of these rows.
    const std::vector<tColourTypeCase> cases = {
        {{"Knob4"}, M(VX::eLEDColorStripKnob, M::eStateOne)},
        {{"Button1"}, M(VX::eLEDColorPlain, M::eStateOne)},
        {{"Pad1"}, M(VX::eLEDColorRGB, M::eStateOne)},
        {{"Button1", "Pad1"}, M(VX::eLEDColorPlain, M::eStateSeveral)},
        // A control without LED settings: no colour type at all.
        {{"Knob1", "Button1"}, M()},
        {{"Button1", "Knob1"}, M()},
    };
    for (const tColourTypeCase& c : cases)
    {
        // A new model per case keeps the selection of one row from leaking into the next.
        auto modelHandle = VX::makeModel<TestModel>();
        TestModel& model = *modelHandle;
        // The first control replaces the selection and the rest are added to it, so every row
        // needs at least one name.
        model.setAssignmentSelectionTo(c.m_vecControls[0]);
        for (std::size_t i = 1; i < c.m_vecControls.size(); ++i)
            model.setOrAddAssignmentSelection(c.m_vecControls[i], VX::IAssignmentSupport::eSelectAddToggle);
        EXPECT_EQ(model.getSelectedAssignmentLEDColorType(), c.m_aExpected) << c.m_vecControls.back();
    }
}

// One question put to the model about which edits suit the selection, together with the expected
// answer.
struct tEditCase
{
    const char* m_szName;
    const char* m_szControl; ///< null: nothing selected
    bool m_bExclude;         ///< Encoder1 without the bipolar edit, Knob2 without the resolution edit
    std::function<bool(const TestModel&)> m_fnAsk;
    // For the style rows the wanted Multiple sits inside m_fnAsk, so true here means that it
    // matched, even where the wanted result is the empty one.
    bool m_bExpected;
};

TEST(ModelValues, EditsOfferedForTheSelection)
{
    using SB = Multiple<bool>;
    // Turns an expected Multiple into a yes or no question, so the style rows fit the same table
    // as the two plain queries. The value is captured by copy because the returned lambda outlives
    // this call.
    const auto styleIs = [](SB expected)
    {
        return [expected](const TestModel& m)
        { return m.getSelectedAssignmentHasLEDStyleType(kMain) == expected; };
    };
    const auto bipolar = [](const TestModel& m) { return m.isBipolarDisplayEditNeeded(kMain); };
    const auto resolution = [](const TestModel& m) { return m.isResolutionEditNeeded(kMain); };
    // No selection is answered in two ways: the style query yields an empty Multiple, while the
    // bipolar and resolution edits are still offered. The excluded rows reuse Encoder1 and Knob2,
    // which are offered the edit in the rows without exclusion, so the false can come only from
    // the exclusion.
    const std::vector<tEditCase> cases = {
        {"style of a strip knob", "Knob4", false, styleIs(SB(true, SB::eStateOne)), true},
        {"style of a button", "Button1", false, styleIs(SB()), true},
        {"style without selection", nullptr, false, styleIs(SB()), true},
        {"bipolar of an encoder", "Encoder1", false, bipolar, true},
        {"bipolar without selection", nullptr, false, bipolar, true},
        {"bipolar of an absolute knob", "Knob1", false, bipolar, false},
        {"bipolar of an excluded encoder", "Encoder1", true, bipolar, false},
        {"resolution of a knob", "Knob2", false, resolution, true},
        {"resolution without selection", nullptr, false, resolution, true},
        {"resolution of a strip knob", "Knob4", false, resolution, false},
        {"resolution of an excluded knob", "Knob2", true, resolution, false},
    };
    for (const tEditCase& c : cases)
    {
        auto modelHandle = VX::makeModel<TestModel>();
        TestModel& model = *modelHandle;
        // Both exclusions are made together; the row's own question decides which of the two
        // counts.
        if (c.m_bExclude)
        {
            model.excludeFromBipolarDisplayEdit("Encoder1");
            model.excludeFromResolutionEdit("Knob2");
        }
        // A null name leaves the new model as it is, with nothing selected.
        if (c.m_szControl != nullptr)
            model.setAssignmentSelectionTo(c.m_szControl);
        EXPECT_EQ(c.m_fnAsk(model), c.m_bExpected) << c.m_szName;
    }
}

TEST(ModelValues, CapacitiveTouchIsTheButtonUnderAKnob)
{
    auto modelHandle = VX::makeModel<TestModel>();
    TestModel& model = *modelHandle;
    // Puts Button1 into the special slot of Knob1. That pairing, a button beneath a knob, is what
    // the query recognises as touch.
    model.insertSpecialAction("Knob1", "Button1", "");
    model.setAssignmentSelectionTo("Knob1");
    using MB = Multiple<bool>;
    // The answer depends on the slot asked for: the same selected knob gives true for its special
    // slot and false for its main one.
    EXPECT_EQ(model.getSelectedAssignmentIsCapacitiveTouch(kSpecial), MB(true, MB::eStateOne));
    EXPECT_EQ(model.getSelectedAssignmentIsCapacitiveTouch(kMain), MB(false, MB::eStateOne));
    // A button's own special slot is no touch.
    model.insertSpecialAction("Button2", "Button3", "");
    // Selects the owner of the slot, not the inserted Button3, since the query goes from the
    // selected control to its slot.
    model.setAssignmentSelectionTo("Button2");
    EXPECT_EQ(model.getSelectedAssignmentIsCapacitiveTouch(kSpecial), MB(false, MB::eStateOne));
}

TEST(ModelValues, LEDStyleAndControlTypeReadBack)
{
    auto modelHandle = VX::makeModel<TestModel>();
    TestModel& model = *modelHandle;
    model.setAssignmentSelectionTo("Knob4");
    model.setSelectedAssignmentLEDStyleType(VX::eLEDStylePan, kMain, true);
    // An out parameter of the getter. It starts false so that the true below must have come from
    // the call, and the later false shows that the getter also clears it.
    bool variant = false;
    EXPECT_EQ(model.getSelectedAssignmentLEDStyleType(variant),
              Multiple<VX::LEDStyleType>(VX::eLEDStylePan, Multiple<VX::LEDStyleType>::eStateOne));
    EXPECT_TRUE(variant);
    // Changes the style and the variant at once, so a setter that stored just one of them would
    // fail here.
    model.setSelectedAssignmentLEDStyleType(VX::eLEDStyleBar, kMain, false);
    EXPECT_EQ(model.getSelectedAssignmentLEDStyleType(variant).getValue(), VX::eLEDStyleBar);
    EXPECT_FALSE(variant);

    model.setAssignmentSelectionTo("Button1");
    // Both control types are written in turn and read back, so a getter with a fixed answer would
    // fail one of the checks. In the table above, the MidiOut choice is the one that sets the
    // button's getLEDOnIfDown() to 1.
    model.setSelectedAssignmentLEDControlType(VX::eLEDControlMidiIn, kMain);
    EXPECT_EQ(model.getSelectedAssignmentLEDControlType().getValue(), VX::eLEDControlMidiIn);
    model.setSelectedAssignmentLEDControlType(VX::eLEDControlMidiOut, kMain);
    EXPECT_EQ(model.getSelectedAssignmentLEDControlType().getValue(), VX::eLEDControlMidiOut);
}

} // namespace ModelValueTests
