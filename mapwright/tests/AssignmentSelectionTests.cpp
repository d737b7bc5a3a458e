/*
 * Checks how a model's selection of controls reacts to clicks, ranges, group selection, removal
 * and section changes, and that edits to the selected controls reach the map handler. The fixture
 * counts change signals and records the scope of update signals, so a test can check how often
 * listeners are told as well as what ends up selected. Its helpers read both sides: the selection
 * as the model reports it, and the assignments as the map holds them. Steps within a test build on
 * each other, so their order matters, while GoogleTest gives each test a fresh fixture and model.
 */
#include "vx/hwl2/AssignmentMap.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/testing/TestDeviceMap.h"
#include "vx/hwl2/testing/TestMapHandler.h"
#include "vx/mapwright/ModelHandle.h"
#include "vx/mapwright/testing/TestModel.h"

#include <gtest/gtest.h>

namespace AssignmentSelectionTests
{
namespace
{

using VX::IAssignmentSupport;
using VX::Multiple;
using VX::SelectionChangeNotifier;
using VX::TESTING::TestModel;
using IA = VX::HWL2::IAssignment;
using Names = std::vector<std::string>;

class AssignmentSelectionTest : public ::testing::Test
{
protected:
    // The section count is a parameter so that a derived fixture can ask for more. This
    // initialiser takes the place of the default one at the member, so one model is made, not two.
    explicit AssignmentSelectionTest(unsigned sections = 1)
        : m_pOwnedModel(VX::makeModel<TestModel>("Test Device", sections))
    {
        // The two signals are kept apart: this one reports that other controls are selected, the
        // next that the selected controls have new content.
        m_aModel.sigSelectionChanged.connect([this] { ++m_nChanged; });
        m_aModel.sigSelectionUpdate.connect([this](SelectionChangeNotifier::eUpdateScope scope)
                                            { m_vecScopes.push_back(scope); });
    }

    /// The selected controls of the current section, in selection order.
    Names selected()
    {
        Names names;
        for (std::size_t i = 0; i < m_aModel.getNumSelectedAssignments(); ++i)
            names.push_back(
                m_aModel.getSelectedAssignment(i, IAssignmentSupport::eActionMain)->getControlID());
        return names;
    }

    std::string currentName()
    {
        // The pointer is null when nothing is selected; the placeholder lets a test compare that
        // case as a plain string.
        const VX::HWL2::Assignment* a =
            m_aModel.getCurrentSelectedAssignment(IAssignmentSupport::eActionMain);
        return a != nullptr ? a->getControlID() : "<none>";
    }

    /// The label of the engine's copy of a control.
    std::string engineLabel(const std::string& name)
    {
        std::string label;
        engineCopy(name).getLabel(label);
        return label;
    }

    /// The engine's copy of a control of the current template.
    VX::HWL2::Assignment engineCopy(const std::string& name)
    {
        VX::HWL2::Assignment copy;
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value. For an unknown name the failure is recorded and a default-constructed assignment
        // is returned.
        EXPECT_TRUE(m_aModel.getMap()->getAssignmentByName(name, copy)) << name;
        return copy;
    }

    VX::tModelHandle<TestModel> m_pOwnedModel = VX::makeModel<TestModel>();
    // Bound to the object behind the handle, so it has to be declared after it: members are
    // initialised in order of declaration.
    TestModel& m_aModel = *m_pOwnedModel;
    int m_nChanged = 0;
    std::vector<SelectionChangeNotifier::eUpdateScope> m_vecScopes;
};

class SectionSelectionTest : public AssignmentSelectionTest
{
protected:
    // Three sections give sections 0 to 2, so a test can use a current section, another valid one
    // and indices beyond the end.
    SectionSelectionTest() : AssignmentSelectionTest(3) {}
};

} // namespace

TEST_F(AssignmentSelectionTest, ReplaceThenCommandAddsAndToggles)
{
    m_aModel.setOrAddAssignmentSelection("Knob1", IAssignmentSupport::eSelectReplace);
    // Adding to the selection appends, and the control added last becomes the current one.
    m_aModel.setOrAddAssignmentSelection("Button1", IAssignmentSupport::eSelectAddToggle);
    EXPECT_EQ(selected(), (Names{"Knob1", "Button1"}));
    EXPECT_EQ(m_nChanged, 2);
    EXPECT_EQ(currentName(), "Button1");

    // The same click on a selected control takes it out again. The current control falls back to
    // Knob1, and the count goes from 2 to 3.
    m_aModel.setOrAddAssignmentSelection("Button1", IAssignmentSupport::eSelectAddToggle);
    EXPECT_EQ(selected(), (Names{"Knob1"}));
    EXPECT_EQ(m_nChanged, 3);
    EXPECT_EQ(currentName(), "Knob1");

    // The control alone again: nothing changes; nor does an unknown name set by name.
    m_aModel.setOrAddAssignmentSelection("Knob1", IAssignmentSupport::eSelectReplace);
    // Setting by name ignores a name it cannot resolve and leaves Knob1 selected. A click through
    // setOrAddAssignmentSelection() treats such a name differently, as the next test shows.
    m_aModel.setAssignmentSelectionTo("Nope");
    EXPECT_EQ(selected(), (Names{"Knob1"}));
    EXPECT_EQ(m_nChanged, 3);

    // A known name replaces the whole selection and adds a single signal, the fourth.
    m_aModel.setAssignmentSelectionTo("Pad2");
    EXPECT_EQ(selected(), (Names{"Pad2"}));
    EXPECT_EQ(m_nChanged, 4);
}

// A click on a control the template has no assignment for (drawn on a picture, left out of the template)
// leaves no row, but the control is kept by name, so that the inspector names it instead of the control
// selected before; whatever the keys, it is shown alone.
TEST_F(AssignmentSelectionTest, AClickOnAControlWithoutAssignmentShowsItAlone)
{
    // The unassigned control is part of a shift range, so a range click on it could extend from
    // Knob2. The test shows that it does not.
    Names range = {"Knob1", "Knob2", "Unassigned"};
    m_aModel.addShiftRange(range);
    const IAssignmentSupport::eSelectMode modes[] = {IAssignmentSupport::eSelectReplace,
                                                     IAssignmentSupport::eSelectRange,
                                                     IAssignmentSupport::eSelectAddToggle};
    for (const IAssignmentSupport::eSelectMode mode : modes)
    {
        SCOPED_TRACE(mode);
        // Each mode starts from two selected controls, so that a leftover row from the earlier
        // selection would be noticed.
        m_aModel.setAssignmentSelectionTo("Knob1");
        m_aModel.setOrAddAssignmentSelection("Knob2", IAssignmentSupport::eSelectAddToggle);
        const int changedBefore = m_nChanged;

        // The selection has no rows now, which is why its id reports no value, and the name can be
        // read through getUnassignedControl() alone. Replacing two rows with none counts as one
        // change.
        m_aModel.setOrAddAssignmentSelection("Unassigned", mode);
        EXPECT_TRUE(selected().empty());
        EXPECT_EQ(currentName(), "<none>");
        EXPECT_EQ(m_aModel.getUnassignedControl(), "Unassigned");
        EXPECT_EQ(m_aModel.getSelectedAssignmentId().getState(), Multiple<std::string>::eStateNone);
        EXPECT_EQ(m_nChanged, changedBefore + 1);
        // A second click is no change in any of the three modes; even the toggle mode does not
        // switch the control off.
        m_aModel.setOrAddAssignmentSelection("Unassigned", mode);
        EXPECT_EQ(m_nChanged, changedBefore + 1) << "shown already";

        // The next control with an assignment takes its place.
        m_aModel.setOrAddAssignmentSelection("Knob2", mode);
        EXPECT_EQ(selected(), (Names{"Knob2"}));
        EXPECT_EQ(m_aModel.getUnassignedControl(), "");
    }

    // Emptied by the other ways to set the selection too.
    m_aModel.setOrAddAssignmentSelection("Unassigned", IAssignmentSupport::eSelectReplace);
    m_aModel.clearAssignmentSelection();
    EXPECT_EQ(m_aModel.getUnassignedControl(), "");
    m_aModel.setOrAddAssignmentSelection("Unassigned", IAssignmentSupport::eSelectReplace);
    // Group selection is true here because both names are known, and a successful one drops the
    // unassigned name.
    EXPECT_TRUE(m_aModel.addAssignmentSelections({"Button1", "Button2"}));
    EXPECT_EQ(m_aModel.getUnassignedControl(), "");
    m_aModel.setOrAddAssignmentSelection("Unassigned", IAssignmentSupport::eSelectReplace);
    m_aModel.setAssignmentSelectionTo("Pad1");
    EXPECT_EQ(m_aModel.getUnassignedControl(), "");

    // Read again after a template change: kept while the template has no assignment, its row once it has.
    m_aModel.setOrAddAssignmentSelection("Unassigned", IAssignmentSupport::eSelectReplace);
    // Taken after the click, so that the two renewals below are counted from zero: the first adds
    // nothing, the second adds one.
    const int changedBefore = m_nChanged;
    m_aModel.renewAssignmentSelection();
    EXPECT_EQ(m_aModel.getUnassignedControl(), "Unassigned");
    EXPECT_EQ(m_nChanged, changedBefore);
    // Gives the template an assignment of that name without going through the selection, which
    // therefore learns of it at the next renewal.
    m_aModel.getTestMap().getTemplate(0).addAssignment(new VX::HWL2::Assignment(IA::eButton, "Unassigned"),
                                                       900, 0, true);
    m_aModel.renewAssignmentSelection();
    EXPECT_EQ(selected(), (Names{"Unassigned"}));
    EXPECT_EQ(currentName(), "Unassigned");
    EXPECT_EQ(m_aModel.getUnassignedControl(), "");
    EXPECT_EQ(m_nChanged, changedBefore + 1);
}

TEST_F(AssignmentSelectionTest, ShiftExtendsWithinTheRangeFromTheNearestSelectedControl)
{
    Names range = {"Knob1", "Knob2", "Knob3", "Knob4"};
    m_aModel.addShiftRange(range);
    // The names are moved out of the argument, so a caller that still needs them has to keep a
    // copy.
    EXPECT_TRUE(range.empty());
    Names pads = {"Pad1", "Pad2", "Pad3", "Pad4"};
    m_aModel.addShiftRange(pads);
    // The position is the index of the range that holds the control, in the order the ranges were
    // added, not the place within that range. A control in no range gives -1.
    EXPECT_EQ(m_aModel.findShiftRangePosition("Knob3"), 0);
    EXPECT_EQ(m_aModel.findShiftRangePosition("Pad4"), 1);
    EXPECT_EQ(m_aModel.findShiftRangePosition("Button1"), -1);

    m_aModel.setOrAddAssignmentSelection("Knob1", IAssignmentSupport::eSelectReplace);
    // Knob2 is filled in between the two ends, and the clicked control becomes current. The whole
    // extension costs one signal, which together with the first click makes 2.
    m_aModel.setOrAddAssignmentSelection("Knob3", IAssignmentSupport::eSelectRange);
    EXPECT_EQ(selected(), (Names{"Knob1", "Knob2", "Knob3"}));
    EXPECT_EQ(currentName(), "Knob3");
    EXPECT_EQ(m_nChanged, 2);

    // From the nearest selected control (Knob3), backwards within the pads' own range.
    m_aModel.setOrAddAssignmentSelection("Pad4", IAssignmentSupport::eSelectAddToggle);
    // Pad4 is the selected control within this range, so the walk goes from it to the clicked one
    // and appends Pad3, then Pad2. The knobs selected before stay in front.
    m_aModel.setOrAddAssignmentSelection("Pad2", IAssignmentSupport::eSelectRange);
    EXPECT_EQ(selected(), (Names{"Knob1", "Knob2", "Knob3", "Pad4", "Pad3", "Pad2"}));

    // No selected control in the range: the click selects the control alone.
    m_aModel.setAssignmentSelectionTo("Button1");
    m_aModel.setOrAddAssignmentSelection("Knob2", IAssignmentSupport::eSelectRange);
    EXPECT_EQ(selected(), (Names{"Knob2"}));
}

TEST_F(AssignmentSelectionTest, SelectedIdIsOneValueOrSeveral)
{
    // With nothing selected the value is empty and the state says so, which tells this case apart
    // from a control whose value is an empty string.
    EXPECT_EQ(m_aModel.getSelectedAssignmentId(),
              (Multiple<std::string>("", Multiple<std::string>::eStateNone)));
    m_aModel.setAssignmentSelectionTo("Knob1");
    EXPECT_EQ(m_aModel.getSelectedAssignmentId(),
              (Multiple<std::string>("Knob1", Multiple<std::string>::eStateOne)));
    m_aModel.setOrAddAssignmentSelection("Knob2", IAssignmentSupport::eSelectAddToggle);
    // With two different ids the state becomes several, and the value is still that of the control
    // selected first.
    EXPECT_EQ(m_aModel.getSelectedAssignmentId(),
              (Multiple<std::string>("Knob1", Multiple<std::string>::eStateSeveral)));
}

TEST_F(AssignmentSelectionTest, GroupSelectionKeepsTheLargestControlTypeGroup)
{
    // A selection made beforehand, to show that the filtering below leaves it alone.
    m_aModel.setAssignmentSelectionTo("Pad1");
    const int changedBefore = m_nChanged;
    struct tCase
    {
        Names in;
        Names out;
    };
    // Names are grouped by control type and the largest group is kept. In the first case two
    // buttons outnumber one knob and the unknown name is dropped; in the third the two buttons
    // keep the order in which they were given.
    const tCase cases[] = {
        {{"Knob1", "Button1", "Button2", "Nope"}, {"Button1", "Button2"}},
        {{"Knob1", "Button1"}, {"Knob1"}}, // a tie: the lowest type
        {{"Button2", "FootSwitch", "Button1"}, {"Button2", "Button1"}},
        {{"Nope"}, {}},
        {{}, {}},
    };
    for (const tCase& c : cases)
    {
        // A copy, because the method rewrites the list it is given.
        Names names = c.in;
        m_aModel.testAddAssignmentSelections(names);
        EXPECT_EQ(names, c.out);
    }
    // Five rounds of filtering have changed neither the selection nor the signal count, so
    // testAddAssignmentSelections() works as a dry run.
    EXPECT_EQ(selected(), (Names{"Pad1"}));
    EXPECT_EQ(m_nChanged, changedBefore);

    // If no name is left after filtering, the call returns false and the old selection stays,
    // rather than being emptied.
    EXPECT_FALSE(m_aModel.addAssignmentSelections({"Nope"}));
    EXPECT_EQ(selected(), (Names{"Pad1"}));
    EXPECT_EQ(m_nChanged, changedBefore);

    // Success replaces the old selection instead of adding to it: Pad1 is gone, and both buttons
    // arrive with one signal.
    EXPECT_TRUE(m_aModel.addAssignmentSelections({"Knob1", "Button1", "Button2"}));
    EXPECT_EQ(selected(), (Names{"Button1", "Button2"}));
    EXPECT_EQ(m_nChanged, changedBefore + 1);
}

TEST_F(AssignmentSelectionTest, RemovingSelectsTheDefaultWhenNothingIsLeft)
{
    // Has to be set before the last control is removed, as that is when the default is looked up.
    m_aModel.setDefaultSelection("Knob1");
    m_aModel.setAssignmentSelectionTo("Button1");
    m_aModel.setOrAddAssignmentSelection("Button2", IAssignmentSupport::eSelectAddToggle);
    const int changedBefore = m_nChanged;

    // Removing a control that is not selected returns false and sends no signal.
    EXPECT_FALSE(m_aModel.removeAssignmentSelection("Knob2"));
    EXPECT_EQ(m_nChanged, changedBefore);

    EXPECT_TRUE(m_aModel.removeAssignmentSelection("Button2"));
    EXPECT_EQ(selected(), (Names{"Button1"}));
    EXPECT_EQ(m_nChanged, changedBefore + 1);

    // This removes the last selected control, so the default takes its place and becomes current
    // too.
    EXPECT_TRUE(m_aModel.removeAssignmentSelection("Button1"));
    EXPECT_EQ(selected(), (Names{"Knob1"}));
    EXPECT_EQ(currentName(), "Knob1");
}

TEST_F(AssignmentSelectionTest, SpecialActionsFillTheFurtherSlots)
{
    // The second argument fills the special slot and the third the extra slot; an empty name
    // leaves that slot free, which is why Pad1 has no extra action below.
    m_aModel.insertSpecialAction("Pad1", "Pressure1", "");
    m_aModel.setAssignmentSelectionTo("Knob1");
    EXPECT_FALSE(m_aModel.haveAllSelectedAssignmentsSpecialAction());
    // An empty slot reports the unknown type instead of failing.
    EXPECT_EQ(m_aModel.getTypeForCurrentAssignment(IAssignmentSupport::eActionSpecial), IA::eUnknown);

    m_aModel.setAssignmentSelectionTo("Pad1");
    const VX::HWL2::Assignment* special =
        m_aModel.getCurrentSelectedAssignment(IAssignmentSupport::eActionSpecial);
    // ASSERT ends the test here, since the next line dereferences the pointer.
    ASSERT_NE(special, nullptr);
    EXPECT_EQ(special->getControlID(), "Pressure1");
    EXPECT_EQ(m_aModel.getTypeForCurrentAssignment(IAssignmentSupport::eActionSpecial), IA::ePadPressure);
    EXPECT_TRUE(m_aModel.haveAllSelectedAssignmentsSpecialAction());
    EXPECT_FALSE(m_aModel.haveAllSelectedAssignmentsExtraAction());

    m_aModel.setOrAddAssignmentSelection("Knob1", IAssignmentSupport::eSelectAddToggle);
    // Knob1 has no special action, and one such control is enough to make the answer false for the
    // whole selection.
    EXPECT_FALSE(m_aModel.haveAllSelectedAssignmentsSpecialAction());

    m_aModel.clearAssignmentSelection();
    // With nothing selected no control lacks the action, so both questions are answered with true.
    // Callers that need a selected control have to check for one separately.
    EXPECT_TRUE(m_aModel.haveAllSelectedAssignmentsSpecialAction());
    EXPECT_TRUE(m_aModel.haveAllSelectedAssignmentsExtraAction());
    EXPECT_EQ(m_aModel.getCurrentSelectedAssignment(IAssignmentSupport::eActionMain), nullptr);
    // Index 0 is already past the end of an empty selection and gives null.
    EXPECT_EQ(m_aModel.getSelectedAssignment(0, IAssignmentSupport::eActionMain), nullptr);

    m_aModel.clearSpecialActions();
    m_aModel.setAssignmentSelectionTo("Pad1");
    EXPECT_FALSE(m_aModel.haveAllSelectedAssignmentsSpecialAction());
}

TEST_F(AssignmentSelectionTest, ActionCaptionsByControlKindAndSlot)
{
    auto& pageSet = m_aModel.getTestMap().getTemplate(0).getPageSet();
    // Sets Button2 apart from Button1 before it becomes a special action: as the special action of
    // a knob, Button1 is expected to read "Push" and this one "Touch".
    pageSet.getCurrentPage()->getAssignmentByName("Button2")->setControlFlags(IA::eFlagTouchNoLED);
    m_aModel.insertSpecialAction("Pad1", "Pressure1", "");
    m_aModel.insertSpecialAction("Knob1", "Button1", "");
    m_aModel.insertSpecialAction("Knob2", "Button2", "Button3");
    // Button4 plays two parts: it has a special action of its own here, and it is the special
    // action of Pad2 in the next line.
    m_aModel.insertSpecialAction("Button4", "FootSwitch", "");
    m_aModel.insertSpecialAction("Pad2", "Button4", "");

    struct tCase
    {
        const char* control;
        IAssignmentSupport::eActionType slot;
        const char* caption;
    };
    // The caption depends on the slot as well as on the control. FootSwitch reads "Tip" as a main
    // action but "Ring" in the special slot of Button4, and Button1 has "Push" as its main caption
    // but none for its empty special slot. Pedal shows that a main action can have no caption
    // either.
    const tCase cases[] = {
        {"Knob4", IAssignmentSupport::eActionMain, "Position"},
        {"Knob1", IAssignmentSupport::eActionMain, "Turn"},
        {"Jogwheel", IAssignmentSupport::eActionMain, "Turn"},
        {"Button1", IAssignmentSupport::eActionMain, "Push"},
        {"FootSwitch", IAssignmentSupport::eActionMain, "Tip"},
        {"Pad1", IAssignmentSupport::eActionMain, "Hit"},
        {"Pedal", IAssignmentSupport::eActionMain, ""},
        {"Pad1", IAssignmentSupport::eActionSpecial, "Press"},
        {"Knob1", IAssignmentSupport::eActionSpecial, "Push"},
        {"Knob2", IAssignmentSupport::eActionSpecial, "Touch"},
        {"Button4", IAssignmentSupport::eActionSpecial, "Ring"},
        {"Pad2", IAssignmentSupport::eActionSpecial, "Press"},
        {"Knob2", IAssignmentSupport::eActionExtra, "Touch"},
        {"Button1", IAssignmentSupport::eActionSpecial, ""},
        {"Knob1", IAssignmentSupport::eActionExtra, ""},
    };
    for (const tCase& c : cases)
    {
        m_aModel.setAssignmentSelectionTo(c.control);
        EXPECT_EQ(m_aModel.getDescriptionForAction(c.slot), c.caption) << c.control << " slot " << c.slot;
    }
    m_aModel.clearAssignmentSelection();
    EXPECT_EQ(m_aModel.getDescriptionForAction(IAssignmentSupport::eActionMain), "");
}

TEST_F(AssignmentSelectionTest, LabelAndEnabledFlagReachTheMapHandler)
{
    m_aModel.setAssignmentSelectionTo("Knob1");
    // One call changes both the map's assignment and the selected copy, so the checks below read
    // the label from either side. Listeners get a single update, with the value scope.
    m_aModel.setLabelForCurrentSelectedAssignment("Lead");
    EXPECT_EQ(engineLabel("Knob1"), "Lead");
    EXPECT_EQ(m_aModel.getAssignmentLabel("Knob1"), "Lead");
    EXPECT_EQ(m_aModel.getLabelForCurrentSelectedAssignment(),
              (Multiple<std::string>("Lead", Multiple<std::string>::eStateOne)));
    EXPECT_EQ(m_vecScopes, (std::vector<SelectionChangeNotifier::eUpdateScope>{
                               SelectionChangeNotifier::eUpdateScopeValue}));

    EXPECT_EQ(m_aModel.isSelectedAssignmentEnabled(IAssignmentSupport::eActionMain),
              (Multiple<bool>(true, Multiple<bool>::eStateOne)));
    // Enabling or disabling is announced with the structure scope instead, and becomes the second
    // entry in the list.
    m_aModel.setSelectedAssignmentEnabled(false, IAssignmentSupport::eActionMain, true);
    EXPECT_FALSE(engineCopy("Knob1").isEnabled());
    EXPECT_EQ(m_vecScopes.size(), 2u);
    EXPECT_EQ(m_vecScopes.back(), SelectionChangeNotifier::eUpdateScopeStructure);
    // The control is already disabled, so the list of updates stays at two.
    m_aModel.setSelectedAssignmentEnabled(false, IAssignmentSupport::eActionMain, true);
    EXPECT_EQ(m_vecScopes.size(), 2u);

    m_aModel.setOrAddAssignmentSelection("Knob2", IAssignmentSupport::eSelectAddToggle);
    // Knob1 is disabled and Knob2 still enabled, so the state is several, and the value false
    // comes from Knob1, which was selected first.
    EXPECT_EQ(m_aModel.isSelectedAssignmentEnabled(IAssignmentSupport::eActionMain),
              (Multiple<bool>(false, Multiple<bool>::eStateSeveral)));
    EXPECT_TRUE(m_aModel.getLabelForCurrentSelectedAssignment().hasSeveralValues());

    // A label set by name reaches the engine and the selected copy, so writing the copy keeps it.
    m_aModel.setAssignmentLabel("Knob2", "Bass");
    m_aModel.setSelectedAssignmentEnabled(false, IAssignmentSupport::eActionMain, false);
    EXPECT_EQ(engineLabel("Knob2"), "Bass");
    EXPECT_FALSE(engineCopy("Knob2").isEnabled());
    // An unknown name gives an empty label, the same result as a control without one.
    EXPECT_EQ(m_aModel.getAssignmentLabel("Nope"), "");
}

TEST_F(SectionSelectionTest, SectionsGrowOnlyAndKeepTheirOwnSelections)
{
    EXPECT_EQ(m_aModel.getNumberOfSelectionSections(), 3u);
    // Asking for fewer sections than there are has no effect: after 3, a request for 2 leaves 3.
    m_aModel.setNumberOfDeviceSections(2);
    EXPECT_EQ(m_aModel.getNumberOfSelectionSections(), 3u);

    std::vector<unsigned> sections;
    m_aModel.sigDeviceSectionChanged.connect([&sections](unsigned s) { sections.push_back(s); });
    // Valid indices are 0 to 2, so section 5 is ignored: no signal is sent and the current section
    // stays.
    m_aModel.selectDeviceSection(5);
    EXPECT_TRUE(sections.empty());
    EXPECT_EQ(m_aModel.getCurrentDeviceSection(), 0u);

    m_aModel.setAssignmentSelectionTo("Knob1");
    m_aModel.selectDeviceSection(1);
    EXPECT_EQ(sections, std::vector<unsigned>{1});
    EXPECT_EQ(m_aModel.getCurrentDeviceSection(), 1u);
    // Section 1 starts out empty, although Knob1 is selected in section 0.
    EXPECT_TRUE(selected().empty());
    m_aModel.setAssignmentSelectionTo("FootSwitch");
    EXPECT_EQ(selected(), (Names{"FootSwitch"}));

    // Another section's selection, set while section 1 is current.
    const int changedBefore = m_nChanged;
    // The change signal is sent even though section 2 is not the current one, so a listener cannot
    // take it to mean the visible section.
    m_aModel.setAssignmentSelectionForDeviceSectionTo(2, "Pedal");
    EXPECT_EQ(m_nChanged, changedBefore + 1);
    // Section 9 does not exist, so neither a selection nor a signal comes of it.
    m_aModel.setAssignmentSelectionForDeviceSectionTo(9, "Pedal");
    EXPECT_EQ(m_nChanged, changedBefore + 1);

    // Clears section 1, the current one, and sends no signal: the count stays at one above the
    // starting value.
    m_aModel.clearAssignmentSelection();
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(m_nChanged, changedBefore + 1);

    // Going back shows that sections 0 and 2 kept what was set for them while section 1 was
    // changed and cleared.
    m_aModel.selectDeviceSection(0);
    EXPECT_EQ(selected(), (Names{"Knob1"}));
    m_aModel.selectDeviceSection(2);
    EXPECT_EQ(selected(), (Names{"Pedal"}));

    // An unknown control empties the section without a signal.
    m_aModel.setAssignmentSelectionForDeviceSectionTo(2, "Nope");
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(m_nChanged, changedBefore + 1);
}

} // namespace AssignmentSelectionTests
