/*
 * Checks what the inspector builds for a selection and what it writes back to the model. A typical
 * test selects controls, compares child names and texts, then works a menu, dragger, switch or
 * mouse click and reads the stored assignment. Changes of structure rebuild the tabs while changes
 * of value keep them, so menus and edits are fetched anew after the former and compared by
 * identity after the latter. Parameterized fixtures repeat the checks for several product types
 * and for the real models' templates. The last test replaces the fixture's wiring with that of the
 * main widget.
 */
#include "MidiAssignmentPanelFixture.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ControlNames.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/mapwright/ColorValueEdit.h"
#include "vx/mapwright/ControllerBindings.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/MainWidget.h"
#include "vx/mapwright/MidiAssignmentPanel.h"
#include "vx/mapwright/NumberValueEdits.h"
#include "vx/mapwright/ValueDragging.h"
#include "vx/mapwright/testing/TestModel.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Dragger.h"
#include "vx/twl/DraggerableValueEdit.h"
#include "vx/twl/Label.h"
#include "vx/twl/MenuBar.h"
#include "vx/twl/MultilineText.h"
#include "vx/twl/Pane.h"
#include "vx/twl/Switcher.h"
#include "vx/twl/TextEdit.h"
#include "vx/twl/testing/PaneTest.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace MidiAssignmentPanelTests
{

using namespace MidiAssignmentPanelFixture;

// --- the panel ---

TEST_F(PanelTest, OneKnobHasOneTabAndItsNameWithASpace)
{
    // With the main action alone there is nothing to switch between, so a plain "TabLabel" takes
    // the place of the tab bar above the stack and `getTabBar()` is null.
    select({"Knob1"});
    EXPECT_EQ(childNames(*m_pPanel),
              (std::vector<std::string>{"AssignNamePanel", "ValueEditWidget", "VisualPanel"}));
    EXPECT_EQ(childNames(valueEdits()), (std::vector<std::string>{"TabLabel", "AssignmentTabStack"}));
    EXPECT_EQ(childNames(*m_pPanel->getAssignmentTabStack()), std::vector<std::string>{"AssignmentTab"});
    EXPECT_EQ(m_pPanel->getControlNameLabel()->getText(), "Knob 1");
    EXPECT_FALSE(m_pPanel->getTabBar());
    const auto& tab = *m_pPanel->getAssignmentTabStack()->getChildren()[0];
    EXPECT_EQ(childNames(tab), (std::vector<std::string>{"TypePanel", "ParameterPanel"}));
    EXPECT_TRUE(tab.isVisible());
    EXPECT_EQ(typeMenu().getText(), "Control Change");
    EXPECT_EQ(typeMenu().getStyle().str(), "AssignMenuStyle");
    EXPECT_EQ(m_pPanel->getCurrentGroupLabel()->isVisible(), true) << "a page control";

    select({"ButtonShift"});
    EXPECT_EQ(m_pPanel->getControlNameLabel()->getText(), "Shift")
        << "the name a person reads, its kind left out";
    EXPECT_FALSE(m_pPanel->getCurrentGroupLabel()->isVisible()) << "a control of no page";
    select({"Pad1"});
    EXPECT_EQ(m_pPanel->getControlNameLabel()->getText(), "Pad 1");
}

// The "..." shown for differing labels is a placeholder and not a label. It has to vanish on
// focus, or leaving the field could store three dots as the name of both knobs.
TEST_F(PanelTest, TwoKnobsShareOrDifferInTheirLabelAndACommitLabelsBoth)
{
    m_pModel->setAssignmentLabel("Knob2", "Second");
    select({"Knob1", "Knob2"});
    EXPECT_EQ(m_pPanel->getControlNameLabel()->getText(), "multi");
    VX::TWL::TextEdit& name = *m_pPanel->getNameEdit();
    EXPECT_EQ(name.getText(), "...");
    m_aPane.setInput(&name);
    EXPECT_EQ(name.getText(), "") << "empty on focus";
    name.insert("Both", false, 0);
    // Taking the focus away is what commits the text, here to both selected knobs at once.
    // Afterwards they share a label, so the placeholder does not come back.
    m_aPane.resetInput();
    EXPECT_EQ(m_pModel->getAssignmentLabel("Knob1"), "Both");
    EXPECT_EQ(m_pModel->getAssignmentLabel("Knob2"), "Both");
    EXPECT_EQ(name.getText(), "Both");

    // The opposite case, selected in reverse order: a common label is real text and stays in the
    // field on focus.
    select({"Knob2", "Knob1"});
    EXPECT_EQ(name.getText(), "Both") << "their common label";
    m_aPane.setInput(&name);
    EXPECT_EQ(name.getText(), "Both");
    m_aPane.resetInput();
    EXPECT_EQ(m_pModel->getAssignmentLabel("Knob1"), "Both") << "no change, no commit";
}

TEST_F(PanelTest, SpecialAndExtraActionsGetTabButtons)
{
    // The second argument becomes the special action ("Push") and the third the extra one
    // ("Touch"). An empty string, as for Knob2 below, means that there is none.
    m_pModel->insertSpecialAction("Knob1", "Button1", "Button2");
    select({"Knob1"});
    ASSERT_TRUE(m_pPanel->getTabBar());
    const auto& bar = *m_pPanel->getTabBar();
    EXPECT_EQ(childNames(valueEdits()), (std::vector<std::string>{"TabBar", "AssignmentTabStack"}));
    // Child 0 of the bar is the "TabPanel", so buttons are shifted by one against the tabs: the
    // extra action has button 3 but tab 2. With three buttons that first child is an empty strip 6
    // wide; with two it carries the title "Action".
    EXPECT_EQ(childNames(bar),
              (std::vector<std::string>{"TabPanel", "PushButton", "PushButton", "PushButton"}));
    EXPECT_EQ(textOf(*bar.getChildren()[0]), "");
    EXPECT_EQ(bar.getChildren()[0]->getSize().x, 6);
    EXPECT_EQ(textOf(*bar.getChildren()[1]), "Turn");
    EXPECT_EQ(textOf(*bar.getChildren()[2]), "Push");
    EXPECT_EQ(textOf(*bar.getChildren()[3]), "Touch");
    for (const auto& child : bar.getChildren())
        EXPECT_EQ(child->getStyle().str(), "Panel");
    EXPECT_EQ(m_pPanel->getAssignmentTabStack()->getChildren().size(), 3u);
    EXPECT_TRUE(bar.getChildren()[1]->isSelected());

    // The extra action's tab, by its button.
    auto& touch = static_cast<VX::TWL::Button&>(*bar.getChildren()[3]);
    // The click goes through the pane by position, so the layout has to be done first. The point
    // lies 2 inside the button's top left corner.
    update();
    EXPECT_EQ(bar.getChildren()[0]->getSize().x, 6) << "laid out";
    sendClick(VX::GP::Point{touch.getPanePos().x + 2, touch.getPanePos().y + 2});
    EXPECT_EQ(m_pPanel->getCurrentPage(), kExtra);
    // The panel's page and the model's current action have to move together, since both are asked
    // for the action in use.
    EXPECT_EQ(m_pModel->getCurrentAction(), kExtra);
    EXPECT_TRUE(touch.isSelected());
    EXPECT_FALSE(bar.getChildren()[1]->isSelected());
    const auto& tabs = m_pPanel->getAssignmentTabStack()->getChildren();
    EXPECT_FALSE(tabs[0]->isActive());
    EXPECT_TRUE(tabs[2]->isActive());

    // A selection without an extra action opens the main action's tab.
    m_pModel->insertSpecialAction("Knob2", "Button3", "");
    // The panel still stands on the extra page, which Knob2 lacks, so it must fall back to the
    // main one. The new selection also has another number of actions and thus another bar, which
    // is why it is fetched again as `two`.
    select({"Knob2"});
    EXPECT_EQ(m_pPanel->getCurrentPage(), kMain);
    const auto& two = *m_pPanel->getTabBar();
    EXPECT_EQ(childNames(two), (std::vector<std::string>{"TabPanel", "PushButton", "PushButton"}));
    EXPECT_EQ(textOf(*two.getChildren()[0]), "Action");
    EXPECT_TRUE(two.getChildren()[1]->isSelected());
    EXPECT_TRUE(m_pPanel->getAssignmentTabStack()->getChildren()[0]->isActive());
    EXPECT_FALSE(m_pPanel->getAssignmentTabStack()->getChildren()[1]->isActive());
}

TEST_F(PanelTest, NothingSelectedLeavesTheNameAndTheEditsEmpty)
{
    // Something is selected first so that the panel has a name, tabs and menus to remove; a panel
    // that was empty from the start would prove nothing.
    select({"Button1"});
    m_pModel->clearAssignmentSelection();
    m_pPanel->updateValues();
    EXPECT_EQ(m_pPanel->getControlNameLabel()->getText(), "(none)");
    EXPECT_EQ(m_pPanel->getNameEdit()->getText(), "");
    EXPECT_FALSE(m_pPanel->getNameEdit()->isEnabled());
    EXPECT_FALSE(m_pPanel->getValueEditWidget()->isActive());
    EXPECT_TRUE(m_pPanel->getValueEditWidget()->getChildren().empty());
    EXPECT_FALSE(m_pPanel->getVisualPanel()->isVisible());
    EXPECT_TRUE(m_pPanel->getTypeMenus().empty());

    // The same control again shows that the disabled state is lifted by the next selection.
    select({"Button1"});
    EXPECT_TRUE(m_pPanel->getNameEdit()->isEnabled());
    EXPECT_TRUE(m_pPanel->getValueEditWidget()->isActive());
}

// A click on a control the template has no assignment for: the heading names that control, never the one
// selected before, and nothing is left to edit, as when nothing is selected.
TEST_F(PanelTest, AControlWithoutAssignmentIsNamedWithNothingToEdit)
{
    // The label makes a leftover visible: if the refresh stopped early for a control without
    // assignment, "Lead" would still be in the name field.
    m_pModel->setAssignmentLabel("Knob1", "Lead");
    select({"Knob1"});
    ASSERT_EQ(m_pPanel->getNameEdit()->getText(), "Lead");

    // No `updateValues()` follows, unlike in `select()`, so the refresh has to come from the
    // model's signal even though the selected name has no assignment behind it.
    m_pModel->setOrAddAssignmentSelection("KnbXfCurvef2", VX::IAssignmentSupport::eSelectReplace);
    EXPECT_EQ(m_pPanel->getControlNameLabel()->getText(), "Xf Curvef 2");
    // The literal fixes the wording, while this comparison ties the heading to the model's own
    // naming, so that the two cannot drift apart.
    EXPECT_EQ(m_pPanel->getControlNameLabel()->getText(),
              m_pModel->getReadableAssignmentName("KnbXfCurvef2"));
    EXPECT_EQ(m_pPanel->getNameEdit()->getText(), "");
    EXPECT_FALSE(m_pPanel->getNameEdit()->isEnabled());
    EXPECT_FALSE(m_pPanel->getValueEditWidget()->isActive());
    EXPECT_TRUE(m_pPanel->getValueEditWidget()->getChildren().empty());
    EXPECT_TRUE(m_pPanel->getTypeMenus().empty());

    m_pModel->setOrAddAssignmentSelection("Knob1", VX::IAssignmentSupport::eSelectReplace);
    EXPECT_EQ(m_pPanel->getControlNameLabel()->getText(), "Knob 1");
    EXPECT_EQ(m_pPanel->getNameEdit()->getText(), "Lead");
    EXPECT_TRUE(m_pPanel->getNameEdit()->isEnabled());
    EXPECT_TRUE(m_pPanel->getValueEditWidget()->isActive());
}

// Below the name of a clicked control without assignment the panel says why nothing is left to edit: the
// device keeps the control to itself, or the template leaves it out; a control with an assignment shows no
// such hint, also right after one without.
TEST_F(PanelTest, AControlWithoutAssignmentSaysWhyThereIsNothingToEdit)
{
    // Button1 has an assignment in the test model, as other tests edit it. Marking it as the
    // device's own is what turns it into a control with nothing to edit.
    m_pModel->addDeviceOwnControl("Button1");
    struct tCase
    {
        const char* control;
        const char* hint; ///< null: none shown
    };
    // The order is part of the test, because each row starts from the state the row before left
    // behind: hint after none, none after hint, and one hint text directly after the other.
    const tCase cases[] = {
        {"Knob1", nullptr},
        {"KnbXfCurvef2", "The template has no assignment for this control."},
        {"Knob1", nullptr},
        {"Button1", "The device keeps this control to itself: it sends no MIDI."},
        {"KnbXfCurvef2", "The template has no assignment for this control."},
        {"Knob2", nullptr},
    };
    // Fetched once for all rows: the hint is expected to stay the same widget while its text and
    // visibility change.
    const auto& hint = m_pPanel->getNoAssignmentHint();
    ASSERT_NE(hint, nullptr);
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.control);
        m_pModel->setOrAddAssignmentSelection(c.control, VX::IAssignmentSupport::eSelectReplace);
        // A row with a hint needs the widget both visible and active. For a row without one it is
        // enough that either is off.
        EXPECT_EQ(hint->isVisible() && hint->isActive(), c.hint != nullptr);
        if (c.hint != nullptr)
        {
            EXPECT_EQ(hint->getText(), c.hint);
            EXPECT_FALSE(m_pPanel->getNameEdit()->isEnabled());
            EXPECT_FALSE(m_pPanel->getValueEditWidget()->isActive());
        }
        else
        {
            EXPECT_TRUE(m_pPanel->getValueEditWidget()->isActive());
        }
    }
}

TEST_F(PanelTest, AnUnavailableActionShowsItsMessage)
{
    // The field takes the action as an int, and the message is handed out for that same action
    // only.
    m_pModel->m_nUnavailable = kMain;
    m_pModel->m_strMessage = "To enable it, change the pedal mode.";
    select({"Pedal"});
    EXPECT_FALSE(typeMenu().isEnabled());
    EXPECT_EQ(typeMenu().getText(), "Off");
    EXPECT_TRUE(entries(typeMenu()).empty());
    const auto panel = m_pPanel->getParameterPanel(kMain);
    ASSERT_TRUE(panel);
    // The message replaces the whole parameter panel, so no channel or number edit is left beside
    // it. The check also makes the cast below valid, hence the assertion.
    ASSERT_EQ(childNames(*panel), std::vector<std::string>{"MessageLabel"});
    const auto& message = static_cast<const VX::TWL::MultilineLabel&>(*panel->getChildren()[0]);
    EXPECT_EQ(message.getText(), "To enable it, change the pedal mode.");
    EXPECT_EQ(message.getStyle().str(), "Attention");

    // The action is still unavailable, but the model now has no message for it. The panel must
    // then stay empty instead of showing a blank label.
    m_pModel->m_strMessage.clear();
    select({"Knob1"});
    EXPECT_TRUE(m_pPanel->getParameterPanel(kMain)->getChildren().empty()) << "no message to show";
}

TEST_F(PanelTest, TransportTypesNeverShowTheLEDSettings)
{
    select({"Button1"});
    EXPECT_FALSE(m_pPanel->getVisualPanel()->isVisible()) << "a toggle's LED follows the button";
    // Sent through the model without a refresh by hand: the change of behaviour notifies the
    // panel, which decides anew about the LED settings.
    m_pModel->setButtonBehaviorForSelectedAssignment(VX::HWL2::IButtonAssignment::eGate, kMain);
    EXPECT_TRUE(m_pPanel->getVisualPanel()->isVisible()) << "a gate's LED can follow MIDI";
    // The model's own answer leaves the transport types out already; the panel does as well.
    m_pModel->m_bLED = true;
    // With `m_bLED` set the model claims LED settings for every type, so whatever hides the visual
    // panel in this loop is the panel's own rule. These types have no channel edit either.
    for (IM::eMidiRemoteType type : {IM::eSongPosition, IM::eStart, IM::eContinue, IM::eStop})
    {
        m_pModel->setSelectedAssignmentMidiType(type, kMain);
        EXPECT_FALSE(m_pPanel->getVisualPanel()->isVisible()) << type;
        EXPECT_FALSE(m_pPanel->getVisualPanel()->isActive()) << type;
        EXPECT_FALSE(channelEdit()) << "no channel for " << type;
    }
    // Back to a type with a channel, to show that the hiding is decided per type and does not
    // stick.
    m_pModel->setSelectedAssignmentMidiType(IM::eNote, kMain);
    EXPECT_TRUE(m_pPanel->getVisualPanel()->isVisible());
}

TEST_F(PanelTest, ThePageColourPanelIsForThreeGrooveBoxesOnly)
{
    // The fixture's default product is none of the three, so the name panel keeps its normal
    // dimension and the colour panel takes no part in the layout.
    select({"Pad1"});
    EXPECT_FALSE(m_pPanel->getPageColorPanel()->isActive());
    EXPECT_EQ(*m_pPanel->getAssignNamePanel()->getAttribute("dimension"), "normal");
}

/// The panel on a model of a given product type.
class PanelProductTest : public PanelTest, public ::testing::WithParamInterface<int>
{
protected:
    // Read by `PanelTest::SetUp()` before the controller is built, so the parameter already
    // applies when the model is constructed.
    VX::HWL2::ProductDB::eProductType product() const override
    {
        return VX::HWL2::ProductDB::eProductType(GetParam());
    }
};

TEST_P(PanelProductTest, PageColourAndDisplayOption)
{
    // The three product numbers that get the larger name panel. Each other number in the list
    // below serves as a counterexample.
    const bool grooveBox = GetParam() == 5 || GetParam() == 7 || GetParam() == 8;
    m_pModel->m_nPageColor = VX::HWL2::eColorPlum;
    select({"Pad1"});
    // Hidden, it takes no room in the name panel either.
    EXPECT_FALSE(m_pPanel->getPageColorPanel()->isActive()) << "the model asks for neither";
    EXPECT_FALSE(m_pPanel->getPageColorPanel()->isVisible()) << "the model asks for neither";
    // The dimension depends on the product alone: it is "large" here although the model asks for
    // neither option and the colour panel is hidden.
    EXPECT_EQ(*m_pPanel->getAssignNamePanel()->getAttribute("dimension"), grooveBox ? "large" : "normal");

    m_pModel->m_bPageColor = true;
    // Another pad is selected so that the flag just set is read again. For a product outside the
    // three the model's wish alone must not bring the panel up.
    select({"Pad2"});
    EXPECT_EQ(m_pPanel->getPageColorPanel()->isVisible(), grooveBox);
    EXPECT_EQ(m_pPanel->getPageColorPanel()->isActive(), grooveBox);
    if (!grooveBox)
        return;
    // Part 0 holds the page colour and part 1 the display option, and one of them is active at a
    // time. The reference is used again after later selections, so it relies on the colour panel
    // keeping its children through a refresh.
    const auto& parts = m_pPanel->getPageColorPanel()->getChildren();
    EXPECT_TRUE(parts[0]->isActive());
    EXPECT_FALSE(parts[1]->isActive());
    VX::ColorValueEdit& colour = *m_pPanel->getPageColorEdit();
    EXPECT_EQ(colour.m_colorButton->getText(), "     Plum");
    EXPECT_TRUE(m_pModel->m_vecPageColors.empty()) << "showing it writes nothing";
    // The press is passed straight to the edit. The point hits the white entry, so it has to be
    // adapted if the layout of the colour list changes.
    colour.onMousePressed(nullptr, VX::GP::Point{10, 115});
    EXPECT_EQ(m_pModel->m_vecPageColors, std::vector<unsigned>{VX::HWL2::eColorWhite});

    // The display option instead.
    m_pModel->m_bPageColor = false;
    m_pModel->m_bDisplayColumn = true;
    // Both values are tried so that a switch stuck at one position cannot pass.
    for (const bool mode : {true, false})
    {
        m_pModel->m_bMCUMode = mode;
        select({"Pad3"});
        EXPECT_TRUE(m_pPanel->getPageColorPanel()->isVisible());
        EXPECT_FALSE(parts[0]->isActive());
        EXPECT_TRUE(parts[1]->isActive());
        auto& wrap = static_cast<VX::TWL::Switcher&>(*parts[1]->getChildren()[1]);
        EXPECT_EQ(wrap.getId().str(), "WrapSwitch");
        EXPECT_EQ(wrap.getValue(), mode ? 1 : 0);
        EXPECT_TRUE(m_pModel->m_vecMCUModes.empty()) << "showing it writes nothing";
    }
    auto& wrap = static_cast<VX::TWL::Switcher&>(*parts[1]->getChildren()[1]);
    // The argument true makes the switch send its change signal, which is the path a user's click
    // would take to the model. The loop ended with the mode off, so 1 is a real change.
    wrap.setValue(1, true);
    EXPECT_EQ(m_pModel->m_vecMCUModes, std::vector<int>{1});

    // A control of no page shows neither.
    select({"ButtonShift"});
    EXPECT_FALSE(m_pPanel->getPageColorPanel()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Inspector, PanelProductTest, ::testing::Values(1, 4, 5, 6, 7, 8, 9, 11, 22));

// --- type menu ---

TEST_F(PanelTest, ButtonEntriesFollowTheMCUPermission)
{
    // Without the MCU permission five of the twelve entries go: "MCU Button" and, together with
    // it, the four transport entries "Start", "Stop", "Continue" and "Song Position".
    select({"Button1"});
    EXPECT_EQ(entries(typeMenu()),
              (std::vector<std::string>{"Note", "Control Change", "Poly Pressure", "Channel Pressure",
                                        "Program Change", "Pitchbend", "Start", "Stop", "Continue",
                                        "Song Position", "MCU Button", "Off"}));
    // Setting the field notifies nobody; selecting another button makes the panel build its menu
    // again.
    m_pModel->m_bMCU = false;
    select({"Button2"});
    EXPECT_EQ(entries(typeMenu()),
              (std::vector<std::string>{"Note", "Control Change", "Poly Pressure", "Channel Pressure",
                                        "Program Change", "Pitchbend", "Off"}));
}

TEST_F(PanelTest, KnobEntriesFollowFlagsAndEncoderWord)
{
    // One kind of knob, given by its control flags and its knob kind, with the menu expected for
    // it.
    struct tCase
    {
        unsigned m_nFlags;
        VX::HWL2::IKnobAssignment::eKnobKind m_eKind;
        std::vector<std::string> m_vecEntries;
    };
    using IK = VX::HWL2::IKnobAssignment;
    const std::vector<std::string> encoder = {"Control Change", "Poly Pressure", "Channel Pressure",
                                              "Program Change", "Pitchbend",     "MCU V-Pot",
                                              "MCU Channel",    "MCU Master",    "Off"};
    std::vector<std::string> potentiometer = encoder;
    // Index 5 is "MCU V-Pot", counted from "Control Change" at 0. A knob with an absolute position
    // offers the other eight entries of an endless one.
    potentiometer.erase(potentiometer.begin() + 5);
    // The flag for value LEDs outweighs the knob kind: with it both kinds get the same three
    // entries. Without it the kind decides about "MCU V-Pot".
    for (const tCase& c :
         {tCase{IA::eFlagValueLEDs, IK::eEndless, {"Note", "Control Change", "Off"}},
          tCase{
              IA::eFlagValueLEDs | IA::eFlagHasLED, IK::eAbsoluteControl, {"Note", "Control Change", "Off"}},
          tCase{0, IK::eEndless, encoder}, tCase{0, IK::eAbsoluteControl, potentiometer}})
    {
        // The selection's copy, as a device map builds it.
        select({"Knob3"});
        // The flags are changed on the model's current selection, after selecting and before the
        // refresh that builds the menu from it. The plain `updateValues()` keeps that selection,
        // so the loop does not call `select()` a second time.
        Assignment& knob = *m_pModel->getCurrentSelectedAssignment(kMain);
        knob.setControlFlags(c.m_nFlags);
        knob.setKnobKind(c.m_eKind);
        m_pPanel->updateValues();
        EXPECT_EQ(entries(typeMenu()), c.m_vecEntries) << c.m_nFlags << " " << c.m_eKind;
    }
    select({"Touchstrip"});
    // The touchstrip has a short menu of its own and a third panel in its tab, below the type and
    // the parameters.
    EXPECT_EQ(entries(typeMenu()), (std::vector<std::string>{"Control Change", "Pitchbend", "Off"}));
    EXPECT_EQ(childNames(*m_pPanel->getAssignmentTabStack()->getChildren()[0]),
              (std::vector<std::string>{"TypePanel", "ParameterPanel", "TouchstripPanel"}));
}

TEST_F(PanelTest, AWheelChosenAsRelativeNoteReadsNote)
{
    select({"Jogwheel"});
    EXPECT_EQ(
        entries(typeMenu()),
        (std::vector<std::string>{"Note (Relative)", "Control Change", "Poly Pressure", "Channel Pressure",
                                  "Program Change", "Song Position", "MCU Wheel", "Off"}));
    // The entry's text differs from the title of the type it stores. After the rebuild the title
    // is derived from the stored type alone, so "(Relative)" is gone.
    choose("Note (Relative)");
    EXPECT_EQ(stored("Jogwheel").getMidiType(), IM::eNote);
    EXPECT_EQ(typeMenu().getText(), "Note") << "rebuilt with the title of 144";
}

TEST_F(PanelTest, OffKeepsTheTypeAndControlChangeEnablesAgain)
{
    select({"Knob1"});
    // Any type other than Control Change would do: it has to be distinguishable from the one
    // chosen at the end.
    m_pModel->setSelectedAssignmentMidiType(IM::ePitchBend, kMain);
    m_vecScopes.clear();
    choose("Off");
    EXPECT_FALSE(stored("Knob1").isEnabled());
    EXPECT_EQ(stored("Knob1").getMidiType(), IM::ePitchBend);
    EXPECT_EQ(typeMenu().getText(), "Off");
    EXPECT_FALSE(channelEdit()) << "an action that is off has no further edits";
    // One choice gives exactly one notification, and it is of the structural kind because the
    // edits below the menu disappear.
    EXPECT_EQ(m_vecScopes, std::vector<Scope>{VX::SelectionChangeNotifier::eUpdateScopeStructure});

    m_vecScopes.clear();
    choose("Off");
    EXPECT_TRUE(m_vecScopes.empty()) << "off again changes nothing";

    // Choosing a type does two things for an action that is off: it enables the action and
    // replaces the type kept meanwhile.
    choose("Control Change");
    EXPECT_TRUE(stored("Knob1").isEnabled());
    EXPECT_EQ(stored("Knob1").getMidiType(), IM::eControlChange);
    EXPECT_EQ(typeMenu().getText(), "Control Change");
    EXPECT_TRUE(channelEdit());
}

TEST_F(PanelTest, MixedSelectionsShowSeveralValues)
{
    // Off leaves the type alone, so both knobs are still Control Change and differ just in being
    // enabled. The menu cannot name one entry for both, but the channel means the same for both
    // and stays.
    select({"Knob2"});
    choose("Off");
    select({"Knob1", "Knob2"});
    EXPECT_EQ(typeMenu().getText(), "...");
    EXPECT_TRUE(channelEdit()) << "one type: the channel stays";

    select({"Knob2"});
    // This enables Knob2 again and gives it another type. Now the types themselves differ, and
    // there is no common set of edits to show.
    choose("Pitchbend");
    select({"Knob1", "Knob2"});
    EXPECT_EQ(typeMenu().getText(), "...");
    EXPECT_FALSE(channelEdit()) << "types differ: no further edits";
}

// --- channel and numbers ---

TEST_F(PanelTest, TheChannelEditShowsAndWritesBothButtons)
{
    select({"Button1"});
    // The stored channel counts from 0 and the edit from 1, so 0 and 2 would read 1 and 3. As they
    // differ, the dragger shows its text for an invalid value.
    m_pModel->setSelectedAssignmentMidiChannel(0, kMain);
    select({"Button2"});
    m_pModel->setSelectedAssignmentMidiChannel(2, kMain);
    select({"Button1", "Button2"});
    const auto channel = channelEdit();
    ASSERT_TRUE(channel);
    const VX::TWL::Dragger& dragger = *channel->getEdit()->getDragger();
    EXPECT_EQ(dragger.getInvalidValueText(), "...");
    EXPECT_EQ(dragger.getMinimum(), 1);
    EXPECT_EQ(dragger.getCount(), 16);

    m_vecScopes.clear();
    // Shown 5 is stored as 4, for both buttons. The change counts as one of value, so the panel
    // refreshes its label only and the dragger in use is not destroyed under the mouse.
    channel->getEdit()->getDragger()->setValue(5, true);
    EXPECT_EQ(stored("Button1").getChannel(), 4u);
    EXPECT_EQ(stored("Button2").getChannel(), 4u);
    EXPECT_EQ(m_vecScopes, std::vector<Scope>{VX::SelectionChangeNotifier::eUpdateScopeValue});
    EXPECT_EQ(channelEdit(), channel) << "the same edit while dragged";
    EXPECT_EQ(dragger.getValue(), 5);

    choose("Note");
    // `channel` still holds the old edit, so its address cannot be reused and the comparison
    // really tells the two apart.
    EXPECT_NE(channelEdit(), channel) << "a new type rebuilds the tab";
    EXPECT_EQ(channelEdit()->getEdit()->getDragger()->getValue(), 5);
    // Both buttons now have the same channel, so the new edit has a value to show and no
    // placeholder text.
    EXPECT_EQ(channelEdit()->getEdit()->getDragger()->getInvalidValueText(), "");
}

TEST_F(PanelTest, MidiNumberEditsOfEachType)
{
    // One type with its number range: the stored number and how it is shown, then a value set in
    // the edit and the number stored for it.
    struct tCase
    {
        IM::eMidiRemoteType m_eType;
        unsigned m_nStored;
        const char* m_szTitle;
        int m_nFirst, m_nCount;
        int m_nShown;
        int m_nWritten;
        unsigned m_nStoredAfter;
    };
    // The first two types show a position from 1 to 8 over a base. For the V-Pot the base is 16:
    // stored 16 reads 1, and writing 8 stores 16 + 8 - 1 = 23. For the channel it is 0, so 8
    // becomes 7. The other types show the stored number as it is.
    for (const tCase& c : {tCase{IM::eMackieVPot, 16, "Parameter ID", 1, 8, 1, 8, 23},
                           tCase{IM::eMackieChannel, 0, "Parameter ID", 1, 8, 1, 8, 7},
                           tCase{IM::eMackieButton, 90, "Parameter ID", 0, 104, 90, 103, 103},
                           tCase{IM::eMackieMaster, 3, "Parameter ID", 0, 128, 3, 4, 4},
                           tCase{IM::eNote, 60, "Note", 0, 128, 60, 61, 61},
                           tCase{IM::eControlChange, 7, "Number", 0, 128, 7, 10, 10}})
    {
        select({"Knob1"});
        m_pModel->setSelectedAssignmentMidiID(int(c.m_nStored), kMain);
        m_vecScopes.clear();
        // The edit is built for the type passed in, whatever type Knob1 has, and it stands outside
        // the panel. This lets one control serve for each row.
        const auto edit = MidiAssignmentPanel::createOneValueEditMidiID(c.m_eType, m_pModel, kMain);
        EXPECT_TRUE(m_vecScopes.empty()) << "building writes nothing";
        EXPECT_EQ(stored("Knob1").getMidiID(), c.m_nStored);
        const VX::TWL::Dragger& dragger = *edit->getEdit()->getDragger();
        EXPECT_EQ(static_cast<const VX::TWL::Label&>(*edit->getChildren()[0]).getText(), c.m_szTitle);
        EXPECT_EQ(dragger.getMinimum(), c.m_nFirst) << c.m_eType;
        EXPECT_EQ(dragger.getCount(), c.m_nCount) << c.m_eType;
        EXPECT_EQ(dragger.getValue(), c.m_nShown) << c.m_eType;
        // Notes have a display mode of their own in the edit; each other type shows a plain
        // number.
        EXPECT_EQ(edit->getEdit()->isMidiNoteMode(), c.m_eType == IM::eNote);
        // The true makes the dragger notify, without which nothing would reach the model.
        edit->getEdit()->getDragger()->setValue(c.m_nWritten, true);
        EXPECT_EQ(stored("Knob1").getMidiID(), c.m_nStoredAfter) << c.m_eType;
    }
    // Several numbers show "...".
    select({"Pad1", "Pad2"});
    const auto edit = MidiAssignmentPanel::createOneValueEditMidiID(IM::eMackieVPot, m_pModel, kMain);
    EXPECT_EQ(edit->getEdit()->getDragger()->getInvalidValueText(), "...");
}

TEST_F(PanelTest, WrapModeOfTheThirdStateIsOffAndQuiet)
{
    select({"Encoder1"});
    // Starts from on, so that the off written for the third state is a visible change.
    m_pModel->setSelectedAssignmentWrapMode(true, kMain);
    auto wrap = std::make_shared<VX::TWL::Switcher>();
    wrap->style("", 0, 3, nullptr);
    // The third state is entered silently, before the counter is connected, so `signals` counts
    // what `changeWrapMode()` causes and nothing else.
    wrap->setValue(2, false);
    int signals = 0;
    wrap->connect<VX::TWL::Switcher::eSignalChanged>([&signals](int) { ++signals; });
    m_pPanel->changeWrapMode(wrap, 2, kMain);
    // A wrap mode is either on or off, so 2 is mapped to 0 and the switch is set back to match.
    // This must not send a signal, or the handler would be called again from within itself.
    EXPECT_EQ(wrap->getValue(), 0);
    EXPECT_EQ(signals, 0);
    EXPECT_FALSE(stored("Encoder1").getWrap());

    m_pPanel->changeWrapMode(wrap, 1, kMain);
    EXPECT_TRUE(stored("Encoder1").getWrap());
    // The switch is handed over as a weak pointer, and `wrap` was its sole owner. After the reset
    // there is nothing left to set back, but the value still has to be stored.
    const std::weak_ptr<VX::TWL::Switcher> gone = wrap;
    wrap.reset();
    m_pPanel->changeWrapMode(gone, 2, kMain);
    EXPECT_FALSE(stored("Encoder1").getWrap()) << "written also without the switch";
}

TEST_F(PanelTest, ControllerModeIsWrittenToTheActionGiven)
{
    // The jogwheel becomes the special action of the encoder, so one selection covers two stored
    // assignments, and the action argument decides which of them is written.
    m_pModel->insertSpecialAction("Encoder1", "Jogwheel", "");
    select({"Encoder1"});
    m_pPanel->changeControllerMode(IM::eRelativeOffset, kSpecial);
    EXPECT_EQ(stored("Encoder1").getMidiControllerMode(), IM::eAbsolute);
    EXPECT_EQ(stored("Jogwheel").getMidiControllerMode(), IM::eRelativeOffset);
    // The other direction: writing the main action must leave the special one with the mode it got
    // before.
    m_pPanel->changeControllerMode(IM::eRelativeTwosComplement, kMain);
    EXPECT_EQ(stored("Encoder1").getMidiControllerMode(), IM::eRelativeTwosComplement);
    EXPECT_EQ(stored("Jogwheel").getMidiControllerMode(), IM::eRelativeOffset);
}

TEST_F(PanelTest, ARefreshEndsADragFirst)
{
    int resets = 0;
    // The second callback is the one that ends a drag. A refresh can replace the edit being
    // dragged, so a drag still running would be left with a widget that is gone.
    VX::ValueDragging::install({}, [&resets] { ++resets; });
    select({"Knob1"});
    // The callback refers to the local `resets`, so it is removed before the test ends.
    VX::ValueDragging::install({}, {});
    // At least one, since selecting can refresh more than once: by the model's signal and by the
    // call at the end of `select()`.
    EXPECT_GE(resets, 1);
}

// --- the heading on the models' own templates ---

/// One model's control: the heading a person reads for it.
struct tHeadingRow
{
    // Has to equal the name in the controller bindings exactly, as it is compared by `strcmp`.
    const char* model;
    const char* id;
    const char* heading;
};

/// The inspector over the editor controller of one model, its first unit.
class HeadingTest : public InspectorTest, public ::testing::WithParamInterface<tHeadingRow>
{
protected:
    const std::vector<VX::tControllerModelBinding>& bindings() const override
    {
        // Rebuilt on each call, so asking twice does not double the row. The base set-up calls
        // this before the test body runs, which is why the body can check the size.
        m_collBinding.clear();
        for (const VX::tControllerModelBinding& row : VX::getControllerModelBindings())
            if (std::strcmp(row.m_szName, GetParam().model) == 0)
                m_collBinding.push_back(row);
        return m_collBinding;
    }
    // A member because the list is returned by reference and has to outlive the call; mutable
    // because `bindings()` is const.
    mutable std::vector<VX::tControllerModelBinding> m_collBinding;
};

TEST_P(HeadingTest, ASelectedControlIsNamedAsItsTemplateNamesIt)
{
    // Exactly one row must match the name: with several, the manager would select the first and
    // the heading could come from another variant.
    ASSERT_EQ(m_collBinding.size(), 1u) << GetParam().model;
    // These models are not `PanelModel`s, so the test works on the base pointer and refreshes by
    // hand instead of using `select()`.
    m_pSelectedModel->setAssignmentSelectionTo(GetParam().id);
    // Makes sure the id was accepted by this model; otherwise the heading checked below would
    // belong to something else.
    ASSERT_EQ(m_pSelectedModel->getSelectedAssignmentId().getValue(), GetParam().id);
    m_pPanel->updateValues();
    EXPECT_EQ(m_pPanel->getControlNameLabel()->getText(), GetParam().heading);
}

namespace D = VX::HWL2::Deckora;
INSTANTIATE_TEST_SUITE_P(
    Models, HeadingTest,
    ::testing::Values(
        // Names the templates give, in words: the side first (also where the template left it out).
        tHeadingRow{"Deckora Trelkin R3 MK2", D::TrelkinR3MK2::BUTTON_PLAY_A_ID, "Play A"},
        tHeadingRow{"Deckora Trelkin R3 MK2", D::TrelkinR3MK2::BUTTON_CUE1_A_ID, "Cue 1 A"},
        tHeadingRow{"Deckora Trelkin R5 MK2", D::TrelkinR5MK2::BUTTON_PITCHDN_AC_ID, "Drift A/C"},
        tHeadingRow{"Deckora Trelkin R9", D::TrelkinR9::BTN_PLAY_BUTTON_LEFT_ID, "Left Play"},
        tHeadingRow{"Deckora Trelkin R9", D::TrelkinR9::TST_TOUCHSTRIP_LEFT_ID, "Left Touchstrip"},
        tHeadingRow{"Deckora Trelkin P4", D::TrelkinP4::DIAL_TURN_ID, "Dial"},
        tHeadingRow{"Deckora Trelkin M4", D::TrelkinM4::POTI_LEFT_FADER_ID, "Fader A"},
        tHeadingRow{"Grovelle Halvar", VX::HWL2::GrovelleHalvar::BUTTON_TRNSPSELECT_ID, "Events"},
        tHeadingRow{"Grovelle Controller", VX::HWL2::Grovelle::KEYBOARD_ID, "Pad Mode"},
        tHeadingRow{"Grovelle Zentro", VX::HWL2::GrovelleZentro::BUTTON_VARIATION_ID, "Note"},
        // Templates that name none of these: the id's words, a leading kind abbreviation left out, the side
        // first.
        tHeadingRow{"Deckora Trelkin R6", D::TrelkinR6::BUTTON_PLAY_LEFT_ID, "Left Play"},
        tHeadingRow{"Deckora Trelkin R5", D::TrelkinR5::KNOB_MXS_K4_ID, "Mic Vol"},
        tHeadingRow{"Deckora Trelkin R3", D::TrelkinR3::KNOB_MXS_K2_ID, "Cue Mix"}),
    [](const ::testing::TestParamInfo<tHeadingRow>& info)
    {
        // Test names may contain only letters, digits and underscores, so spaces and other signs
        // are replaced: "Grovelle Halvar" begins the name as "Grovelle_Halvar_". Model and id
        // together keep the names distinct.
        std::string name = std::string(info.param.model) + "_" + info.param.id;
        for (char& c : name)
            if (std::isalnum(static_cast<unsigned char>(c)) == 0)
                c = '_';
        return name;
    });

// --- in the main widget ---

TEST(AssignmentPanelInMainWidget, TheModelsNotificationsDriveThePanel)
{
    // Set before the main widget and the manager come up. The prefix differs from the fixture's,
    // so the ports of the two do not mix even within one process.
    VX::GP::Testing::ScopedEnv prefix{"VXHW_PORT_PREFIX",
                                      ("mwpanelmain" + std::to_string(::getpid())).c_str()};
    VX::GP::Testing::ScopedEnv servicePath{"VX_HUBVANE_PATH", "/nonexistent/hubvane"};
    VX::TWL::TEST::RegionPool pool;
    VX::TWL::Pane pane;
    pane.setSize(VX::GP::Point{1000, 700});
    {
        // The inner block ends the life of the main widget, the panel and the held edit before the
        // manager is released, the same order as in the fixture's `TearDown()`.
        const std::shared_ptr<VX::MainWidget> main = VX::MainWidget::create();
        pane.setRoot(main, "MainWidget");
        const std::shared_ptr<MidiAssignmentPanel> panel = main->getAssignmentPanel();
        ASSERT_TRUE(panel);
        const auto& tabs = main->getInspectorTabStack()->getChildren();
        ASSERT_EQ(tabs.size(), 3u);
        EXPECT_EQ(tabs[2], panel);
        EXPECT_EQ(panel->getId().str(), "MidiAssignmentPanel");
        EXPECT_EQ(panel->getAlignment(), VX::TWL::eAlignTopToBottom);
        EXPECT_EQ(panel->getStyle().str(), "");

        // Another test may have left its own product type in the global, so it is set again before
        // the controller is built.
        s_eProduct = VX::HWL2::ProductDB::eProductNone;
        VX::ControllerManager* manager = VX::ControllerManager::getInstance();
        manager->addSupportedControllers(s_collModels);
        manager->selectController(0);
        // Here the main widget connects itself to the selected model. From this point the test
        // makes no call to `updateValues()` or `showLabel()`; each change seen in the panel
        // arrives by notification.
        main->setupControllerWidgets();
        Model& model = *manager->getSelectedController()->getModel();

        model.setAssignmentSelectionTo("Knob2");
        EXPECT_EQ(panel->getControlNameLabel()->getText(), "Knob 2") << "a new selection";
        const auto channel =
            std::dynamic_pointer_cast<VX::OneValueEdit>(panel->getParameterPanel(kMain)->getChildren().at(0));
        ASSERT_TRUE(channel);
        // A change of value through the real wiring: the edit must be the same object afterwards,
        // as it would still be under the user's mouse.
        channel->getEdit()->getDragger()->setValue(9, true);
        EXPECT_EQ(
            std::dynamic_pointer_cast<VX::OneValueEdit>(panel->getParameterPanel(kMain)->getChildren().at(0)),
            channel)
            << "scope 0 refreshes the label only";
        model.setLabelForCurrentSelectedAssignment("Volume");
        EXPECT_EQ(panel->getNameEdit()->getText(), "Volume");
        // A new type is a change of structure. `channel` keeps the old edit alive, so a different
        // address proves that the tab was rebuilt.
        model.setSelectedAssignmentMidiType(IM::ePitchBend, kMain);
        EXPECT_EQ(panel->getTypeMenus().at(0)->getText(), "Pitchbend") << "scope 1 rebuilds the tabs";
        EXPECT_NE(
            std::dynamic_pointer_cast<VX::OneValueEdit>(panel->getParameterPanel(kMain)->getChildren().at(0)),
            channel);
        // Takes the widget tree out of the pane, which would otherwise hold the main widget beyond
        // the end of the block.
        pane.setRoot(nullptr, "");
    }
    VX::ControllerManager::releaseInstance();
}

} // namespace MidiAssignmentPanelTests
