/*
 * Checks how an in-memory Assignment picks its defaults and how one setter or assign changes
 * settings that depend on each other. Each test builds its own records, so the only state reaching
 * across them is the button defaults, which ButtonDefaultsGuard changes while it is in scope.
 * Pitch bend ranges, MIDI ids and switch values run as tables of cases. The order of calls
 * matters: setting the MIDI type rewrites ranges, behavior and label, so a test sets the type
 * before whatever has to survive it, or after whatever it should clear.
 */
#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ButtonDefaultsGuard.h"

#include <gtest/gtest.h>

#include <ostream>

namespace AssignmentRecordTests
{

namespace
{

using namespace VX::HWL2;
using IA = IAssignment;
using IM = IMidiAssignment;
using IB = IButtonAssignment;

using ScopedButtonDefaults = ButtonDefaultsGuard;

TEST(AssignmentRecordTest, FreshButtonIsAToggleOnControlChangeOne)
{
    const Assignment a(IA::eButton, "X");
    EXPECT_EQ(a.getControlID(), "X");
    EXPECT_EQ(a.getType(), IA::eButton);
    EXPECT_EQ(a.getButtonBehavior(), IB::eToggle);
    EXPECT_EQ(a.getButtonReaction(), IB::eOnPress);
    EXPECT_EQ(a.getMidiType(), IM::eControlChange);
    EXPECT_EQ(a.getMidiID(), 1);
    EXPECT_EQ(a.getChannel(), 0);
    EXPECT_EQ(a.getMin(), 0);
    EXPECT_EQ(a.getMax(), 127);
    EXPECT_FALSE(a.isEnabled());
    EXPECT_EQ(a.getControlIndex(), Assignment::kNoControlIndex);
}

TEST(AssignmentRecordTest, DefaultConstructedHasNoType)
{
    const Assignment a;
    EXPECT_EQ(a.getType(), IA::eUnknown);
    EXPECT_TRUE(a.getControlID().empty());
    EXPECT_EQ(a.getMidiType(), IM::eControlChange);
}

// The guard has to exist before the buttons are built, because the constructor picks the defaults
// up. Later tests expect a new button to be a toggle again, so the change must end with this
// scope.
TEST(AssignmentRecordTest, PageBuildingDefaultsReachNewButtonsAndPads)
{
    const ScopedButtonDefaults defaults(IB::eGate, true);
    const Assignment button(IA::eButton, "B");
    EXPECT_EQ(button.getButtonBehavior(), IB::eGate);
    EXPECT_TRUE(button.getLEDOnIfDown());
    const Assignment pad(IA::ePadPressure, "P");
    EXPECT_EQ(pad.getButtonBehavior(), IB::eGate);
    // The release threshold lies below the press threshold, so a pressure hovering around 0.2 does
    // not switch the note on and off.
    EXPECT_FLOAT_EQ(pad.getNoteOnThreshold(), 0.2f);
    EXPECT_FLOAT_EQ(pad.getNoteOffThreshold(), 0.1f);
}

TEST(AssignmentRecordTest, TypeDefaults)
{
    const Assignment knob(IA::eKnob, "K");
    EXPECT_EQ(knob.getRange(), 360);
    EXPECT_EQ(knob.getSteps(), 20u);
    const Assignment wheel(IA::eWheel, "W");
    EXPECT_FALSE(wheel.getTicksMode());
    EXPECT_EQ(wheel.getTicksPerStep(), 20u);
    const Assignment led(IA::eLED, "L");
    EXPECT_EQ(led.getLEDOnColorIndex(), 2u);
    EXPECT_EQ(led.getLEDOffColorIndex(), 1u);
    const Assignment strip(IA::eTouchStrip, "T");
    const auto ts = strip.getTouchStripSettings();
    EXPECT_EQ(strip.getSteps(), 20u);
    EXPECT_EQ(ts.nWalls, 1);
    EXPECT_EQ(ts.nGravity, 13);
    EXPECT_EQ(ts.nFriction, 6);
    EXPECT_EQ(ts.nSpringStrength, 3);
    EXPECT_EQ(ts.nTouchStripSteps, 3);
    EXPECT_EQ(ts.nDisplay, 1);
    EXPECT_EQ(ts.nRelative, 0);
}

// The conversion happens inside setMidiType, so the trigger behavior has to be set first. The
// second button shows that a toggle keeps its behavior under the same change.
TEST(AssignmentRecordTest, NoteOnATriggerButtonMakesItAGate)
{
    Assignment trigger(IA::eButton, "T");
    trigger.setButtonBehavior(IB::eTrigger);
    trigger.setMidiType(IM::eNote);
    EXPECT_EQ(trigger.getButtonBehavior(), IB::eGate);

    Assignment toggle(IA::eButton, "T");
    toggle.setMidiType(IM::eNote);
    EXPECT_EQ(toggle.getButtonBehavior(), IB::eToggle);
}

// Wrap and label are set before the type so that there is something to clear. Code that changes
// the type and wants a label must set the label afterwards.
TEST(AssignmentRecordTest, NewMidiTypeClearsWrapAndLabel)
{
    Assignment knob(IA::eKnob, "K");
    knob.setWrap(true);
    knob.setLabel("Cutoff");
    knob.setMidiType(IM::eNote);
    EXPECT_EQ(knob.getMidiType(), IM::eNote);
    EXPECT_FALSE(knob.getWrap());
    // getLabel reports through its return value whether a label exists and delivers the text
    // through the argument.
    std::string label;
    EXPECT_FALSE(knob.getLabel(label));
}

struct PitchBendCase
{
    const char* name;
    IA::eType type;
    unsigned flags;
    // Only the minimum differs between the cases; default and maximum are the same for all four.
    int min;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of the
// case type. Without it a failure would print the raw bytes of the struct.
void PrintTo(const PitchBendCase& c, std::ostream* os)
{
    *os << c.name;
}

class AssignmentPitchBendRangeTest : public testing::TestWithParam<PitchBendCase>
{
};

TEST_P(AssignmentPitchBendRangeTest, CentreIsTheOffValueExceptForPlainKnobs)
{
    Assignment a(GetParam().type, "A");
    // The flags must come before the MIDI type, because the range is chosen when the type is set.
    // With eFlagFader a knob starts at 8192, without it at 0.
    a.setControlFlags(GetParam().flags);
    a.setMidiType(IM::ePitchBend);
    EXPECT_EQ(a.getMin(), GetParam().min);
    // 8192 is the centre of the 14-bit pitch bend range 0 to 16383.
    EXPECT_EQ(a.getDefault(), 8192);
    EXPECT_EQ(a.getMax(), 16383);
}

INSTANTIATE_TEST_SUITE_P(Types, AssignmentPitchBendRangeTest,
                         testing::Values(PitchBendCase{"Knob", IA::eKnob, 0, 0},
                                         PitchBendCase{"Fader", IA::eKnob, IA::eFlagFader, 8192},
                                         PitchBendCase{"Button", IA::eButton, 0, 8192},
                                         PitchBendCase{"Pedal", IA::ePedal, 0, 8192}));

// The default goes from 8192 to 0 and not to 127, so it is reset rather than cut down to the new
// maximum.
TEST(AssignmentRecordTest, LeavingPitchBendLimitsTheRange)
{
    Assignment knob(IA::eKnob, "K");
    knob.setMidiType(IM::ePitchBend);
    knob.setMidiType(IM::eControlChange);
    EXPECT_EQ(knob.getMin(), 0);
    EXPECT_EQ(knob.getDefault(), 0);
    EXPECT_EQ(knob.getMax(), 127);
}

struct MidiIDCase
{
    const char* name;
    IM::eMidiRemoteType type;
    unsigned char id;
    unsigned char stored;
};

void PrintTo(const MidiIDCase& c, std::ostream* os)
{
    *os << c.name;
}

class AssignmentMidiIDTest : public testing::TestWithParam<MidiIDCase>
{
};

TEST_P(AssignmentMidiIDTest, IsBoundedByTheKind)
{
    Assignment a(IA::eKnob, "K");
    // The limits belong to the MIDI type, so the type is set before the id. Under eMackieVPot, 40
    // is stored as 23 and 3 as 16.
    a.setMidiType(GetParam().type);
    a.setMidiID(GetParam().id);
    EXPECT_EQ(a.getMidiID(), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AssignmentMidiIDTest,
                         testing::Values(MidiIDCase{"ControlChangeAbove127", IM::eControlChange, 200, 127},
                                         MidiIDCase{"VPotBelow16", IM::eMackieVPot, 3, 16},
                                         MidiIDCase{"VPotAbove23", IM::eMackieVPot, 40, 23},
                                         MidiIDCase{"ChannelFaderAbove7", IM::eMackieChannel, 9, 7},
                                         MidiIDCase{"MackieButtonAbove103", IM::eMackieButton, 120, 103},
                                         MidiIDCase{"MackieButtonInRange", IM::eMackieButton, 94, 94}));

struct SwitchValueCase
{
    const char* name;
    // The off value becomes the minimum and the on value the maximum; off may be the larger one,
    // which inverts the switch.
    int off;
    int on;
    int midiValue;
    bool isOn;
};

void PrintTo(const SwitchValueCase& c, std::ostream* os)
{
    *os << c.name;
}

class AssignmentSwitchValueTest : public testing::TestWithParam<SwitchValueCase>
{
};

TEST_P(AssignmentSwitchValueTest, OnFromTheMiddleOfTheRange)
{
    Assignment a(IA::eButton, "B");
    a.setMin(GetParam().off);
    a.setMax(GetParam().on);
    EXPECT_TRUE(a.setMidiValue(GetParam().midiValue, false));
    EXPECT_EQ(a.getValue(), GetParam().isOn ? 1.0f : 0.0f);
}

// Half of 127, rounded down, gives 63 as the switching point. Upwards, 63 is on and 62 is off;
// inverted, 63 is on and 64 is off. When both ends are 5 the value equals the on value, yet the
// switch counts as off.
INSTANTIATE_TEST_SUITE_P(Ranges, AssignmentSwitchValueTest,
                         testing::Values(SwitchValueCase{"Middle", 0, 127, 63, true},
                                         SwitchValueCase{"BelowMiddle", 0, 127, 62, false},
                                         SwitchValueCase{"InvertedMiddle", 127, 0, 63, true},
                                         SwitchValueCase{"InvertedAboveMiddle", 127, 0, 64, false},
                                         SwitchValueCase{"EmptyRangeIsOff", 5, 5, 5, false}));

// An unforced write stores 64 as the MIDI value but returns false and leaves the pad's own value
// at 0. Only the forced write moves both.
TEST(AssignmentRecordTest, PadPressureFollowsMidiValueOnlyWhenForced)
{
    Assignment pad(IA::ePadPressure, "P");
    EXPECT_FALSE(pad.setMidiValue(64, false));
    EXPECT_EQ(pad.getMidiValue(), 64);
    EXPECT_EQ(pad.getValue(), 0.0f);
    EXPECT_TRUE(pad.setMidiValue(127, true));
    EXPECT_EQ(pad.getValue(), 1.0f);
}

TEST(AssignmentRecordTest, TriggerKeepsItsValueOnUnforcedMidiValue)
{
    Assignment trigger(IA::eButton, "T");
    trigger.setButtonBehavior(IB::eTrigger);
    // The call returns true although getValue stays at 0, so the result must not be read as a
    // change of getValue.
    EXPECT_TRUE(trigger.setMidiValue(127, false));
    EXPECT_EQ(trigger.getValue(), 0.0f);
}

TEST(AssignmentRecordTest, KnobValueScalesIntoAnInvertedRange)
{
    Assignment knob(IA::eKnob, "K");
    knob.setMin(100);
    knob.setMax(0);
    knob.setMidiValue(25, false);
    // The inversion does not flip the scale: 25 in a range from 100 to 0 gives 25 / 100 = 0.25,
    // not 0.75. A value beyond the range, such as 500, ends at 1.0.
    EXPECT_FLOAT_EQ(knob.getValue(), 0.25f);
    knob.setMidiValue(500, false);
    EXPECT_FLOAT_EQ(knob.getValue(), 1.0f);
}

// A new MIDI type clears the label, so assign has to bring the label over after the type.
// Otherwise "Lead" would be lost together with "Old".
TEST(AssignmentRecordTest, AssignKeepsTheSourceLabelAcrossAChangeOfKind)
{
    Assignment src(IA::eKnob, "K");
    src.setMidiType(IM::eNote);
    src.setLabel("Lead");
    Assignment dst(IA::eKnob, "K");
    dst.setLabel("Old");
    dst.assign(src, true);
    std::string label;
    EXPECT_TRUE(dst.getLabel(label));
    EXPECT_EQ(label, "Lead");
    EXPECT_EQ(dst.getMidiType(), IM::eNote);
}

// The limits are checked on the destination only: 100000 becomes 127, -5 becomes 0, an increment
// of 1000 becomes 127 and a range of 10 is raised to 30.
TEST(AssignmentRecordTest, AssignLimitsSettingsFromTheSource)
{
    Assignment src(IA::eKnob, "K");
    src.setMax(100000);
    src.setMin(-5);
    src.setInc(1000);
    src.setRange(10);
    src.setEnabled(true);
    src.setDisplayColorName(eColorYellow);
    Assignment dst(IA::eKnob, "K");
    dst.assign(src, true);
    EXPECT_EQ(dst.getMax(), 127);
    EXPECT_EQ(dst.getMin(), 0);
    EXPECT_EQ(dst.getInc(), 127);
    EXPECT_EQ(dst.getRange(), 30);
    EXPECT_TRUE(dst.isEnabled());
    EXPECT_TRUE(dst.hasDisplayColor());
    EXPECT_EQ(dst.getDisplayColorName(), eColorYellow);
}

TEST(AssignmentRecordTest, AssignTakesTheButtonStateFromTheSourceOwnPlace)
{
    Assignment src(IA::ePadTrigger, "P");
    src.setButtonBehavior(IB::eIncrement);
    src.setButtonReaction(IB::eOnRelease);
    Assignment dst(IA::eButton, "B");
    dst.setFootswitchInput(true);
    dst.assign(src, false);
    // Behavior and reaction cross over from a pad to a button, while the destination keeps its own
    // type and its footswitch input.
    EXPECT_EQ(dst.getType(), IA::eButton);
    EXPECT_EQ(dst.getButtonBehavior(), IB::eIncrement);
    EXPECT_EQ(dst.getButtonReaction(), IB::eOnRelease);
    EXPECT_TRUE(dst.getLEDOnIfDown()); // the source shows its own value
    EXPECT_TRUE(dst.isFootswitchInput());
}

TEST(AssignmentRecordTest, RelativeModeOnAKnobWithLEDsLightsOnPress)
{
    Assignment knob(IA::eKnob, "K");
    knob.setKnobKind(IKnobAssignment::eAbsoluteControl);
    knob.setControlFlags(IA::eFlagValueLEDs);
    // The LED checks below mean something only if the flag gave the knob LED settings, hence the
    // assertion that stops the test.
    ASSERT_TRUE(knob.hasLEDSettings());
    EXPECT_FALSE(knob.getLEDOnIfDown());
    knob.setMidiControllerMode(IM::eRelativeTwosComplement);
    EXPECT_TRUE(knob.getLEDOnIfDown());
}

TEST(AssignmentRecordTest, MackieButtonKindMakesAGateWithoutLEDOnIfDown)
{
    // Both defaults are the opposite of what the Mackie type sets, so the gate and the cleared LED
    // option can only come from setMidiType.
    const ScopedButtonDefaults defaults(IB::eToggle, true);
    Assignment a(IA::eButton, "B");
    a.setMidiType(IM::eMackieButton);
    EXPECT_EQ(a.getButtonBehavior(), IB::eGate);
    EXPECT_FALSE(a.getLEDOnIfDown());
    EXPECT_EQ(a.getMidiID(), 0);
}

TEST(AssignmentRecordTest, ExternalValueOfAMackieButtonIsOnOrOff)
{
    Assignment a(IA::eButton, "B");
    a.setMidiType(IM::eMackieButton);
    EXPECT_TRUE(a.setExternalMidiValue(3));
    EXPECT_EQ(a.getExternalMidiValue(), 127);
    EXPECT_EQ(a.getMidiValue(), 127);
    // 3 was already widened to 127, and 100 becomes 127 as well, so nothing changes and the call
    // returns false.
    EXPECT_FALSE(a.setExternalMidiValue(100));
}

TEST(AssignmentRecordTest, ChildrenFollowKindAndNumber)
{
    // The parent receives the address of a stack object and must not delete it. Declared first,
    // the child is destroyed after the parent that points to it.
    Assignment hue(IA::eLED, "KnobH");
    Assignment parent(IA::eButton, "Knob");
    parent.addChild(&hue);
    parent.setMidiType(IM::eNote);
    parent.setMidiID(36);
    EXPECT_EQ(hue.getMidiType(), IM::eNote);
    EXPECT_EQ(hue.getMidiID(), 36);
}

// These properties have no setters here; they follow from type, flags, behavior, footswitch input
// and LED color mode.
TEST(AssignmentRecordTest, DerivedLEDProperties)
{
    Assignment footswitchButton(IA::eButton, "F");
    footswitchButton.setFootswitchInput(true);
    EXPECT_FALSE(footswitchButton.hasLEDSettings());

    Assignment push(IA::eButton, "Push");
    push.setControlFlags(IA::eFlagNoOwnLED);
    EXPECT_FALSE(push.hasLEDSettings());

    Assignment gate(IA::eButton, "G");
    gate.setButtonBehavior(IB::eGate);
    EXPECT_TRUE(gate.hasLEDControlMode());
    EXPECT_TRUE(gate.usesExternalValue());

    Assignment chain(IA::eKnob, "Chain");
    chain.setControlFlags(IA::eFlagValueLEDs);
    EXPECT_TRUE(chain.wantsFeedbackOnly());
    EXPECT_FALSE(chain.usesExternalValue());

    Assignment hsb(IA::eLED, "H");
    hsb.setLEDColorMode(ILEDProperties::eHSB);
    EXPECT_TRUE(hsb.wantsFeedbackOnly());
}

} // namespace

} // namespace AssignmentRecordTests
