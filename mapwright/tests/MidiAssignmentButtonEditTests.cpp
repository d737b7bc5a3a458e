/*
 * Checks which edits the assignment panel builds for buttons, pads and knobs, and that moving an
 * edit changes the stored assignment. A test selects controls by name, sets MIDI type, behaviour
 * or flags, and then compares the names of the edits in the parameter and visual panels, order
 * included. Type and behaviour act on the current selection, so selecting comes first. A control
 * can have a main and a special action, each with its own parameter panel. Some tests also empty a
 * panel and call one builder directly to see what it adds alone.
 */
#include "MidiAssignmentPanelFixture.h"
#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/testing/TestDeviceMap.h"
#include "vx/hwl2/testing/TestMapHandler.h"
#include "vx/mapwright/ChoiceValueEdits.h"
#include "vx/mapwright/MidiAssignmentPanel.h"
#include "vx/mapwright/NumberValueEdits.h"
#include "vx/mapwright/testing/TestModel.h"
#include "vx/twl/Bar.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Dragger.h"
#include "vx/twl/DraggerableValueEdit.h"
#include "vx/twl/Label.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace MidiAssignmentButtonEditTests
{

using namespace MidiAssignmentPanelFixture;

namespace
{

using IB = VX::HWL2::IButtonAssignment;
using IK = VX::HWL2::IKnobAssignment;

/// The button, pad and knob edits in the tabs of the selection.
class ButtonEditTest : public PanelTest
{
protected:
    // Goes through the model to whatever is selected, so a select() must come before it; the slot
    // picks the main or the special action.
    void setBehavior(IB::eButtonBehavior behavior, Slot action = kMain)
    {
        m_pModel->setButtonBehaviorForSelectedAssignment(behavior, action);
    }
    void setType(IM::eMidiRemoteType type, Slot action = kMain)
    {
        m_pModel->setSelectedAssignmentMidiType(type, action);
    }
    /// The device's own flags of a control: set in the template, as the device map makes them.
    void setFlags(const std::string& name, unsigned flags)
    {
        // The assertion ends only this helper when the name is unknown; the calling test runs on.
        // The selection is renewed last, after the flags are in the template.
        Assignment* control = m_pModel->getTestMap().getTemplate(0).getAssignmentByName(name);
        ASSERT_NE(control, nullptr) << name;
        control->setControlFlags(flags);
        m_pModel->renewAssignmentSelection();
    }
    static const VX::TWL::Dragger& dragger(const std::shared_ptr<VX::TWL::DraggerableValueEdit>& edit)
    {
        return *edit->getDragger();
    }
};

} // namespace

// Walks a table of type and behaviour. A control change that toggles or gates has two values and
// gets a RangeEdit, a trigger has one and gets a ValueEdit, and an increment adds step and warp to
// its range. A gate has no reaction edit.
TEST_F(ButtonEditTest, AButtonsEditsByTypeAndBehaviour)
{
    struct tCase
    {
        IM::eMidiRemoteType m_eType;
        IB::eButtonBehavior m_eBehavior;
        // Expected names in panel order: a swapped pair fails just as a missing edit does.
        Names m_vecEdits;
        Names m_vecLED;
    };
    const Names led = {"ButtonLEDMode"};
    for (const tCase& c : {
             tCase{IM::eNote, IB::eGate, {"AssignChannel", "Edit", "ButtonTypeEdit", "ValueEdit"}, led},
             tCase{IM::eNote,
                   IB::eToggle,
                   {"AssignChannel", "Edit", "ButtonTypeEdit", "ValueEdit", "ButtonReactionEdit"},
                   led},
             tCase{IM::eControlChange,
                   IB::eToggle,
                   {"AssignChannel", "Edit", "ButtonTypeEdit", "RangeEdit", "ButtonReactionEdit"},
                   led},
             tCase{IM::eControlChange,
                   IB::eGate,
                   {"AssignChannel", "Edit", "ButtonTypeEdit", "RangeEdit"},
                   led},
             tCase{IM::eControlChange,
                   IB::eTrigger,
                   {"AssignChannel", "Edit", "ButtonTypeEdit", "ValueEdit", "ButtonReactionEdit"},
                   led},
             tCase{IM::eControlChange,
                   IB::eIncrement,
                   {"AssignChannel", "Edit", "ButtonTypeEdit", "RangeEdit", "StepEdit", "WarpBar",
                    "ButtonReactionEdit"},
                   led},
             tCase{IM::ePitchBend,
                   IB::eTrigger,
                   {"AssignChannel", "ButtonTypeEdit", "ValueEdit", "ButtonReactionEdit"},
                   led},
             tCase{IM::eSongPosition, IB::eTrigger, {"ButtonTypeEdit", "ValueEdit"}, {}},
             tCase{IM::eStart, IB::eToggle, {"ButtonReactionEdit"}, {}},
             // The model keeps no LED settings for the MCU types: the LED builder adds nothing.
             tCase{IM::eMackieButton, IB::eToggle, {"Edit"}, {}},
         })
    {
        // Names the row in a failure message, since all rows share the same checks.
        SCOPED_TRACE(std::to_string(c.m_eType) + " behaviour " + std::to_string(c.m_eBehavior));
        // Switched on before the selection, so that an empty LED list in a row comes from its type
        // and not from missing LED support.
        m_pModel->m_bLED = true;
        select({"Button1"});
        setType(c.m_eType);
        setBehavior(c.m_eBehavior);
        EXPECT_EQ(parameters(), c.m_vecEdits);
        EXPECT_EQ(visual(), c.m_vecLED);
        // The lookup gives null in rows without this edit, which skips the check. An increment
        // moves between two ends (From, To), while the other rows with a range hold one value for
        // each button state (Off, On).
        if (const auto range = edit<VX::RangeEdit>("RangeEdit"))
        {
            EXPECT_EQ(rangeLabels(*range), c.m_eBehavior == IB::eIncrement ? (Names{"Range", "From", "To"})
                                                                           : (Names{"Value", "Off", "On"}));
        }
        // A note offers only Toggle and Gate; the other types that have this edit offer all four
        // behaviours.
        if (const auto typeEdit = edit<VX::ButtonTypeEdit>("ButtonTypeEdit"))
        {
            EXPECT_EQ(choices(*typeEdit), c.m_eType == IM::eNote
                                              ? (Names{"Toggle", "Gate"})
                                              : (Names{"Toggle", "Trigger", "Gate", "Inc"}));
        }
        if (const auto reaction = edit<VX::ButtonReactionEdit>("ButtonReactionEdit"))
        {
            EXPECT_EQ(choices(*reaction), (Names{"Up", "Down"}));
        }
    }
}

TEST_F(ButtonEditTest, ValueEditRangesAndChoosingToggleAddsTheReaction)
{
    select({"Button1"});
    setType(IM::eNote);
    setBehavior(IB::eGate);
    auto value = edit<VX::OneValueEdit>("ValueEdit");
    EXPECT_EQ(titleOf(*value), "Value");
    EXPECT_EQ(dragger(value->getEdit()).getMinimum(), 0);
    // The count is the number of values, not the highest one: 0 to 127 makes 128.
    EXPECT_EQ(dragger(value->getEdit()).getCount(), 128);
    value->getEdit()->getDragger()->setValue(100, true);
    // The single value is kept as the assignment's maximum, so that is where 100 must arrive.
    EXPECT_EQ(stored("Button1").getMax(), 100);

    // Held by a shared pointer of its own, so the edit stays alive while the pick changes the set
    // of edits in the panel.
    const auto typeEdit = edit<VX::ButtonTypeEdit>("ButtonTypeEdit");
    ASSERT_TRUE(pick(*typeEdit->getMenuButton(), "Toggle"));
    EXPECT_EQ(stored("Button1").getButtonBehavior(), IB::eToggle);
    EXPECT_EQ(parameters(),
              (Names{"AssignChannel", "Edit", "ButtonTypeEdit", "ValueEdit", "ButtonReactionEdit"}));
    // Looked up only now, because the reaction edit exists only once Toggle has been chosen.
    // "Down" is stored as eOnPress.
    ASSERT_TRUE(pick(*edit<VX::ButtonReactionEdit>("ButtonReactionEdit")->getMenuButton(), "Down"));
    EXPECT_EQ(stored("Button1").getButtonReaction(), IB::eOnPress);

    setType(IM::ePitchBend);
    setBehavior(IB::eTrigger);
    // Fetched again after the type change, as the checks must look at the edit the panel holds
    // now.
    value = edit<VX::OneValueEdit>("ValueEdit");
    EXPECT_EQ(dragger(value->getEdit()).getCount(), 16384);
    // The dragger counts from 0 and only the text is shifted: 0 - 8192 reads "-8192", while the
    // model stores the plain 0.
    value->getEdit()->getDragger()->setValue(0, true);
    EXPECT_EQ(value->getEdit()->getDragger()->getValueText(), "-8192") << "shown around the centre";
    EXPECT_EQ(stored("Button1").getMax(), 0);
    setType(IM::eSongPosition);
    value = edit<VX::OneValueEdit>("ValueEdit");
    // Song position has the same 16384 values as pitch bend.
    EXPECT_EQ(dragger(value->getEdit()).getMinimum(), 0);
    EXPECT_EQ(dragger(value->getEdit()).getCount(), 16384);
    value->getEdit()->getDragger()->setValue(16000, true);
    EXPECT_EQ(stored("Button1").getMax(), 16000);
}

// Alone, the trigger would show a ValueEdit with a reaction and the gate a RangeEdit. Selected
// together they agree on neither, so only channel, number and type edit remain beside the LED
// mode.
TEST_F(ButtonEditTest, DifferingBehavioursShowDotsAndOnlyTheLEDEdits)
{
    m_pModel->m_bLED = true;
    select({"Button1"});
    setType(IM::eControlChange);
    setBehavior(IB::eTrigger);
    select({"Button2"});
    setType(IM::eControlChange);
    setBehavior(IB::eGate);
    select({"Button1", "Button2"});
    EXPECT_EQ(parameters(), (Names{"AssignChannel", "Edit", "ButtonTypeEdit"}));
    EXPECT_EQ(edit<VX::ButtonTypeEdit>("ButtonTypeEdit")->getMenuButton()->getText(), "...");
    EXPECT_EQ(visual(), Names{"ButtonLEDMode"});
}

TEST_F(ButtonEditTest, AKnobCapReactsOnTouchAndAMixWithButtonsHasNoReaction)
{
    // Gives both controls a special action first; the kSpecial calls below work on that slot.
    m_pModel->insertSpecialAction("Encoder1", "Button2", "");
    m_pModel->insertSpecialAction("FootSwitch", "Button3", "");
    select({"Encoder1"});
    setType(IM::eControlChange, kSpecial);
    setBehavior(IB::eToggle, kSpecial);
    EXPECT_EQ(choices(*edit<VX::ButtonReactionEdit>("ButtonReactionEdit", kSpecial)),
              (Names{"Release", "Touch"}));
    // Start carries no channel, number or value, so the reaction is the one edit left. That makes
    // the mixed selection below come out empty once the reaction goes too.
    setType(IM::eStart, kSpecial);
    EXPECT_EQ(parameters(kSpecial), Names{"ButtonReactionEdit"});

    select({"FootSwitch"});
    setType(IM::eStart, kSpecial);
    EXPECT_EQ(choices(*edit<VX::ButtonReactionEdit>("ButtonReactionEdit", kSpecial)), (Names{"Up", "Down"}));
    // The encoder's titles are Release and Touch, the foot switch's Up and Down; one shared edit
    // could not label both.
    select({"Encoder1", "FootSwitch"});
    EXPECT_EQ(parameters(kSpecial), Names{}) << "no common titles for the reaction";
}

// Unlike a button, a pad that toggles a note gets a velocity range and no reaction edit. Its
// pressure is a control of its own, with a threshold pair for notes.
TEST_F(ButtonEditTest, APadsHitAndPressure)
{
    select({"Pad1"});
    setType(IM::eNote);
    setBehavior(IB::eToggle);
    EXPECT_EQ(parameters(), (Names{"AssignChannel", "Edit", "ButtonTypeEdit", "RangeEdit"}));
    EXPECT_EQ(rangeLabels(*edit<VX::RangeEdit>("RangeEdit")), (Names{"Velocity", "Min", "Max"}));
    setType(IM::eMackieButton);
    EXPECT_EQ(parameters(), Names{"Edit"});
    setType(IM::eStart);
    EXPECT_EQ(parameters(), Names{});

    select({"Pressure1"});
    setType(IM::eNote);
    EXPECT_EQ(parameters(), (Names{"AssignChannel", "Edit", "ValueEdit", "ThresholdEdit"}));
    const auto threshold = edit<VX::RangeEdit>("ThresholdEdit");
    EXPECT_EQ(rangeLabels(*threshold), (Names{"Threshold", "Off", "On"}));
    EXPECT_EQ(textOf(*childNamed(*childNamed(*threshold, "FirstRow"), "RightLabel")), "%");
    // Whole percent from 0 to 100 makes 101 values; the model keeps the fraction, so 25 becomes
    // 0.25.
    EXPECT_EQ(dragger(threshold->getMinEdit()).getCount(), 101);
    threshold->getMaxEdit()->getDragger()->setValue(25, true);
    EXPECT_FLOAT_EQ(stored("Pressure1").getNoteOnThreshold(), 0.25f);
    // The first edit is Off, the second On. Setting Off to 60 stores 0.6 above the On value of
    // 0.25, and neither one pushes the other.
    threshold->getMinEdit()->getDragger()->setValue(60, true);
    EXPECT_FLOAT_EQ(stored("Pressure1").getNoteOffThreshold(), 0.6f) << "Off may lie above On";
    EXPECT_FLOAT_EQ(stored("Pressure1").getNoteOnThreshold(), 0.25f);

    setType(IM::eControlChange);
    EXPECT_EQ(parameters(), (Names{"AssignChannel", "Edit", "RangeEdit"}));
    EXPECT_EQ(rangeLabels(*edit<VX::RangeEdit>("RangeEdit")), (Names{"Range", "From", "To"}));
}

TEST_F(ButtonEditTest, APadsPressureTabShowsTheLEDEditsWhileItsHitIsOff)
{
    m_pModel->m_bLED = true;
    m_pModel->insertSpecialAction("Pad1", "Pressure1", "");
    select({"Pad1"});
    setType(IM::eControlChange, kSpecial);
    // The pressure sits in the pad's special slot. With the hit enabled its tab adds no LED edits;
    // with the hit disabled it shows the LED mode.
    for (const bool hitOn : {true, false})
    {
        SCOPED_TRACE(hitOn ? "hit on" : "hit off");
        ASSERT_TRUE(m_pModel->editAssignment("Pad1", [hitOn](Assignment& a) { a.setEnabled(hitOn); }));
        select({"Pad1"});
        // Emptied first, so that what visual() lists afterwards comes from the one builder called
        // next.
        m_pPanel->getVisualPanel()->clearChildren();
        m_pPanel->setupPadPressureEdits(kSpecial);
        EXPECT_EQ(visual(), hitOn ? Names{} : Names{"ButtonLEDMode"});
    }
}

// Here the type is chosen by its displayed name. The master type needs no edits, the V-Pot type a
// single number, and pitch bend a channel and range but no number edit.
TEST_F(ButtonEditTest, KnobsByTypeKindAndFlags)
{
    select({"Knob1"});
    choose("MCU Master");
    EXPECT_EQ(parameters(), Names{});
    select({"Encoder1"});
    choose("MCU V-Pot");
    EXPECT_EQ(parameters(), Names{"Edit"});
    EXPECT_EQ(titleOf(*edit<VX::OneValueEdit>("Edit")), "Parameter ID");
    select({"Knob1"});
    choose("Control Change");
    EXPECT_EQ(parameters(), (Names{"AssignChannel", "Edit", "RangeEdit"}));
    EXPECT_EQ(rangeLabels(*edit<VX::RangeEdit>("RangeEdit")), (Names{"Range", "From", "To"}));

    select({"Pedal"});
    choose("Pitchbend");
    EXPECT_EQ(parameters(), (Names{"AssignChannel", "RangeEdit"}));
    const auto bend = edit<VX::RangeEdit>("RangeEdit");
    EXPECT_EQ(dragger(bend->getMaxEdit()).getCount(), 16384);
    // The lower end of the range uses the same shifted text as a button's pitch bend value: raw 0
    // is shown as -8192.
    bend->getMinEdit()->getDragger()->setValue(0, true);
    EXPECT_EQ(bend->getMinEdit()->getDragger()->getValueText(), "-8192");
}

TEST_F(ButtonEditTest, AnEncoderGetsTheWheelSet)
{
    select({"Encoder1"});
    choose("Control Change");
    // Kept from the normal build, to be compared with what the wheel builder makes by itself.
    const Names built = parameters();
    EXPECT_EQ(edit<VX::TWL::Bar>("ControllerModePanel"), m_pPanel->getControllerModePanel());
    m_pPanel->getParameterPanel(kMain)->clearChildren();
    m_pPanel->setupWheelEdits(kMain);
    // The wheel builder does not add the channel edit, so the comparison skips the first name of
    // the full list.
    EXPECT_EQ(Names(built.begin() + 1, built.end()), parameters()) << "the channel, then the wheel set";
    EXPECT_EQ(visual(), Names{}) << "no LED strip";
}

// A knob flagged with value LEDs loses its RangeEdit and gets LED edits instead. The seven-segment
// flag removes the style edit and leaves only the mode.
TEST_F(ButtonEditTest, KnobsThatAreLEDDisplays)
{
    struct tCase
    {
        unsigned m_nFlags;
        Names m_vecLED;
    };
    m_pModel->m_bLED = true;
    for (const tCase& c :
         {tCase{IA::eFlagHasLED | IA::eFlagValueLEDs | IA::eFlagSevenSegment, {"ButtonLEDMode"}},
          tCase{IA::eFlagHasLED | IA::eFlagValueLEDs, {"ButtonLEDMode", "ButtonLEDStyle"}}})
    {
        SCOPED_TRACE(c.m_nFlags);
        setFlags("Knob1", c.m_nFlags);
        select({"Knob1"});
        choose("Control Change");
        EXPECT_EQ(parameters(), (Names{"AssignChannel", "Edit"}));
        EXPECT_EQ(visual(), c.m_vecLED);
    }
    // A colour type that differs: the knob's own set with one number edit.
    setFlags("Knob2", IA::eFlagHasLED | IA::eFlagLEDStrip);
    select({"Knob2"});
    choose("Control Change");
    // Knob1 still has the flags of the last table row, value LEDs without seven segments, so the
    // two knobs differ in LED kind. The range edit returns and the LED edits go.
    select({"Knob1", "Knob2"});
    EXPECT_EQ(parameters(), (Names{"AssignChannel", "Edit", "RangeEdit"}));
    EXPECT_EQ(visual(), Names{});
}

/// An encoder whose LED strip shows its value.
class StripEncoderTest : public ButtonEditTest
{
protected:
    // The base setup runs first because the model is used right after it. LED support and the
    // strip flags are set before the selection and the type choice, so the edits are built with
    // both in place.
    void SetUp() override
    {
        ButtonEditTest::SetUp();
        m_pModel->m_bLED = true;
        setFlags("Encoder1", IA::eFlagHasLED | IA::eFlagLEDStrip);
        select({"Encoder1"});
        choose("Control Change");
    }
    /// The style as shown: the colour bit picks the "Blue" variant, the other way round where inverted.
    std::string shownStyle() const
    {
        // A missing edit gives "(none)", which fails the prefix checks with a readable text
        // instead of dereferencing null.
        const auto style = childNamed<VX::ButtonLEDStyle>(*m_pPanel->getVisualPanel(), "ButtonLEDStyle");
        return style ? style->getMenuButton()->getText() : "(none)";
    }
};

TEST_F(StripEncoderTest, GetsItsLEDEditsInTheVisualPanel)
{
    EXPECT_EQ(visual(), (Names{"ButtonLEDMode", "ButtonLEDStyle"}));
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the style's name open.
    EXPECT_EQ(shownStyle().rfind("Orange", 0), 0u) << shownStyle();
}

// Repeats the strip setup on another product. Nothing but product() differs, so a changed colour
// name can come only from the product.
class StripEncoderR9Test : public StripEncoderTest
{
protected:
    VX::HWL2::ProductDB::eProductType product() const override
    {
        return VX::HWL2::ProductDB::eProductDeckoraTrelkinR9;
    }
};

TEST_F(StripEncoderR9Test, InvertsTheColourBit)
{
    EXPECT_EQ(visual(), (Names{"ButtonLEDMode", "ButtonLEDStyle"}));
    // The same setup reads "Orange" in the base fixture, so the colour bit must be taken the other
    // way round here.
    EXPECT_EQ(shownStyle().rfind("Blue", 0), 0u) << shownStyle();
}

} // namespace MidiAssignmentButtonEditTests
