/*
 * Drives assignments with control gestures and host MIDI and compares the exact bytes and state
 * that result. Output cases are lists of steps: run() turns a step into one call on the assignment
 * and toHex() makes the events it sent into text, which is compared with the table. One assignment
 * lives through all steps of a case, so their order matters and earlier steps set up later ones.
 * Feedback cases go the other way, passing events in and reading back the values and the LED
 * state. Single tests at the end cover resets, leftover ticks, rounding and appending.
 */
#include "vx/hwl2/Assignment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace AssignmentMidiTests
{

namespace
{

using namespace VX::HWL2;
using IA = IAssignment;
using IM = IMidiAssignment;
using IB = IButtonAssignment;
using Events = std::vector<MIDI::Event>;

// The bytes of a list of events, status and two data bytes each: "B0 14 7F".
std::string toHex(const Events& events)
{
    std::string s;
    // The longest piece is a space, three bytes and the spare part, such as " B0 14 7F +01": 13
    // characters and the terminator, so 16 is enough.
    char buf[16];
    for (const auto& e : events)
    {
        // A spare byte that isn't zero is shown with a plus sign, so a stray fourth byte makes the
        // comparison fail instead of going unnoticed.
        if (e.spare != 0)
            std::snprintf(buf, sizeof buf, "%s%02X %02X %02X +%02X", s.empty() ? "" : " ", e.status, e.data1,
                          e.data2, e.spare);
        else
            std::snprintf(buf, sizeof buf, "%s%02X %02X %02X", s.empty() ? "" : " ", e.status, e.data1,
                          e.data2);
        s += buf;
    }
    return s;
}

// One entry for each way a control can be moved; run() needs a matching case, since a value it
// doesn't handle would send nothing and look like a silent step.
enum class eAction
{
    Press,
    Release,
    SetValue,
    IncFloat,
    IncInt,
    PadDown,
    PadUp,
    Pressure,
    FocusLost,
};

struct Step
{
    eAction action;
    // Holds a float or a whole number, converted in run() to what the call takes. Press, Release,
    // PadUp and FocusLost ignore it, and the tables put 0 there.
    double arg;
    const char* bytes; ///< what this step sends, "" for nothing
};

struct MidiCase
{
    const char* name;
    std::function<void(Assignment&)> setup;
    IA::eType type;
    // Played in order on the same assignment, so toggles, counters and leftover movement carry
    // over from one step to the next.
    std::vector<Step> steps;
};

void PrintTo(const MidiCase& c, std::ostream* os)
{
    *os << c.name;
}

// Carries out one step and returns only what that step sent: the event list is new for each call,
// so an empty string means that the assignment stayed silent.
std::string run(Assignment& a, const Step& step)
{
    Events out;
    switch (step.action)
    {
    case eAction::Press:
        a.onButtonDown(out);
        break;
    case eAction::Release:
        a.onButtonUp(out);
        break;
    case eAction::SetValue:
        a.setValue(float(step.arg), out);
        break;
    case eAction::IncFloat:
        a.incValueFloat(float(step.arg), out);
        break;
    case eAction::IncInt:
        a.incValueInt(int(step.arg), out);
        break;
    case eAction::PadDown:
        a.onPadDown(int(step.arg), out);
        break;
    case eAction::PadUp:
        a.onPadUp(out);
        break;
    case eAction::Pressure:
        a.setPadValue(float(step.arg), out);
        break;
    case eAction::FocusLost:
        a.onFocusLost(out);
        break;
    }
    return toHex(out);
}

class AssignmentMidiOutputTest : public testing::TestWithParam<MidiCase>
{
};

// The assignment is made once and the setup applied once, outside the loop. The step number goes
// into the message because many steps of a case expect the same bytes.
TEST_P(AssignmentMidiOutputTest, SendsTheExpectedBytesStepByStep)
{
    const MidiCase& c = GetParam();
    Assignment a(c.type, "Control");
    c.setup(a);
    for (std::size_t i = 0; i < c.steps.size(); ++i)
        EXPECT_EQ(run(a, c.steps[i]), c.steps[i].bytes) << "step " << i;
}

// Sets the four fields that most button and pad cases need. The channel counts from 0 and ends up
// in the low half of the status byte, so 3 turns B0 into B3.
void button(Assignment& a, IB::eButtonBehavior behavior, IM::eMidiRemoteType type, unsigned char id,
            unsigned char channel = 0)
{
    a.setButtonBehavior(behavior);
    a.setMidiType(type);
    a.setMidiID(id);
    a.setChannel(channel);
}

// Makes an endless knob, whose movements go out as steps in the form the controller mode selects.
// For a V-Pot the cases pass eAbsolute, and the bytes are sign and magnitude all the same.
void encoder(Assignment& a, IM::eMidiRemoteType type, IM::eMidiControllerMode mode, unsigned char id)
{
    a.setKnobKind(IKnobAssignment::eEndless);
    a.setMidiType(type);
    a.setMidiID(id);
    a.setMidiControllerMode(mode);
}

// Movements worth exactly 3 and 20 steps of 127. A V-Pot sends 3 as 03 and -3 as 43, with 0x40 as
// the sign; 20 is limited to 15, so it goes out as 0F or 4F. A movement of 0.001 is 0.127 steps,
// rounds to 0 and sends nothing.
constexpr double k3 = 3.0 / 127.0;
constexpr double k20 = 20.0 / 127.0;

// Expected bytes are status and two data bytes in hex, and an empty string is as much a
// requirement as a message: it shows where an unchanged value or a release must not send.
const MidiCase s_aCases[] = {
    {"TriggerOnCC20SendsOnEveryPressNothingOnRelease",
     [](Assignment& a) { button(a, IB::eTrigger, IM::eControlChange, 20); },
     IA::eButton,
     {{eAction::Press, 0, "B0 14 7F"},
      {eAction::Release, 0, ""},
      {eAction::Press, 0, "B0 14 7F"},
      {eAction::Release, 0, ""}}},
    {"TriggerOnChannel3UsesTheChannelNibble",
     [](Assignment& a) { button(a, IB::eTrigger, IM::eControlChange, 20, 3); },
     IA::eButton,
     {{eAction::Press, 0, "B3 14 7F"}}},
    {"ToggleOnNote60AlternatesOnAndOff",
     [](Assignment& a) { button(a, IB::eToggle, IM::eNote, 60); },
     IA::eButton,
     {{eAction::Press, 0, "90 3C 7F"},
      {eAction::Release, 0, ""},
      {eAction::Press, 0, "90 3C 00"},
      {eAction::Release, 0, ""},
      {eAction::Press, 0, "90 3C 7F"}}},
    {"ToggleOnCCReactingOnReleaseSendsOnRelease",
     [](Assignment& a)
     {
         button(a, IB::eToggle, IM::eControlChange, 7);
         // Moves the toggle from the press to the release, so the presses stay silent and the
         // releases alternate between 7F and 00.
         a.setButtonReaction(IB::eOnRelease);
     },
     IA::eButton,
     {{eAction::Press, 0, ""},
      {eAction::Release, 0, "B0 07 7F"},
      {eAction::Press, 0, ""},
      {eAction::Release, 0, "B0 07 00"}}},
    {"GateOnCCWithOwnRange",
     [](Assignment& a)
     {
         button(a, IB::eGate, IM::eControlChange, 64);
         // A gate sends its max when pressed and its min when released: 100 is 0x64 and 10 is
         // 0x0A.
         a.setMin(10);
         a.setMax(100);
     },
     IA::eButton,
     {{eAction::Press, 0, "B0 40 64"}, {eAction::Release, 0, "B0 40 0A"}}},
    {"GateOnPitchBendSendsOnAndCentre",
     [](Assignment& a) { button(a, IB::eGate, IM::ePitchBend, 1); },
     IA::eButton,
     {{eAction::Press, 0, "E0 7F 7F"}, {eAction::Release, 0, "E0 00 40"}}},
    {"IncrementOnProgramChangeWraps",
     [](Assignment& a)
     {
         button(a, IB::eIncrement, IM::eProgramChange, 1);
         a.setMax(3);
         // With a max of 3 the values are 0 to 3, so the press after 3 sends 0 and the round takes
         // four presses.
         a.setWrap(true);
     },
     IA::eButton,
     {{eAction::Press, 0, "C0 01 00"},
      {eAction::Press, 0, "C0 02 00"},
      {eAction::Press, 0, "C0 03 00"},
      {eAction::Press, 0, "C0 00 00"},
      {eAction::Press, 0, "C0 01 00"}}},
    {"IncrementOnProgramChangeStopsAtTheTop",
     [](Assignment& a)
     {
         button(a, IB::eIncrement, IM::eProgramChange, 1);
         // Without wrapping the value stays at 3; since it didn't change, the fourth press sends
         // nothing.
         a.setMax(3);
     },
     IA::eButton,
     {{eAction::Press, 0, "C0 01 00"},
      {eAction::Press, 0, "C0 02 00"},
      {eAction::Press, 0, "C0 03 00"},
      {eAction::Press, 0, ""}}},
    {"DecrementingButtonWrapsBelowTheBottom",
     [](Assignment& a)
     {
         button(a, IB::eIncrement, IM::eProgramChange, 1);
         a.setMax(3);
         // Starts at 0, so the first step down passes the bottom and comes out at the max of 3.
         a.setInc(-1);
         a.setWrap(true);
     },
     IA::eButton,
     {{eAction::Press, 0, "C0 03 00"}, {eAction::Press, 0, "C0 02 00"}}},
    {"MackieButton94IsAGateOnNote",
     [](Assignment& a)
     {
         a.setMidiType(IM::eMackieButton);
         // No behaviour is set: the Mackie type alone makes it a gate on the note of its ID, 94
         // being 0x5E.
         a.setMidiID(94);
     },
     IA::eButton,
     {{eAction::Press, 0, "90 5E 7F"}, {eAction::Release, 0, "90 5E 00"}}},
    {"StartButtonSendsTheSystemMessage",
     [](Assignment& a) { a.setMidiType(IM::eStart); },
     IA::eButton,
     {{eAction::Press, 0, "FA 00 00"}, {eAction::Release, 0, ""}, {eAction::Press, 0, "FA 00 00"}}},
    {"VPotEncoderSendsSignAndMagnitude",
     [](Assignment& a) { encoder(a, IM::eMackieVPot, IM::eAbsolute, 16); },
     IA::eKnob,
     {{eAction::IncFloat, k3, "B0 10 03"},
      {eAction::IncFloat, -k3, "B0 10 43"},
      {eAction::IncFloat, k20, "B0 10 0F"},
      {eAction::IncFloat, -k20, "B0 10 4F"},
      {eAction::IncFloat, 0.001, ""}}},
    {"RelativeEncoderInTwosComplement",
     [](Assignment& a) { encoder(a, IM::eControlChange, IM::eRelativeTwosComplement, 10); },
     IA::eKnob,
     {{eAction::IncFloat, 0.125, ""},
      {eAction::IncFloat, 0.0625, "B0 0A 01"},
      {eAction::IncFloat, 0.18, "B0 0A 01"},
      {eAction::IncFloat, -0.18, "B0 0A 7F"}}},
    {"RelativeEncoderInOffsetForm",
     [](Assignment& a) { encoder(a, IM::eControlChange, IM::eRelativeOffset, 10); },
     IA::eKnob,
     {{eAction::IncFloat, 0.18, "B0 0A 41"}, {eAction::IncFloat, -0.18, "B0 0A 3F"}}},
    {"TouchStripOnNoteSendsMaxForwardAndMinBackward",
     [](Assignment& a)
     {
         // Movement adds up until it is enough for a message: the first 0.1 is kept and the second
         // sends the max. The direction picks the value, so moving back sends the min of 0.
         a.setMidiType(IM::eNote);
         a.setMidiID(50);
     },
     IA::eTouchStrip,
     {{eAction::IncFloat, 0.1, ""},
      {eAction::IncFloat, 0.1, "90 32 7F"},
      {eAction::IncFloat, -0.4, "90 32 00"}}},
    {"RelativeEncoderMultipliesStepsByInc",
     [](Assignment& a)
     {
         encoder(a, IM::eControlChange, IM::eRelativeOffset, 10);
         // The increment is applied after rounding: 2 steps of 3 make 6, and the offset form adds
         // that to its centre 0x40, giving 0x46.
         a.setInc(3);
     },
     IA::eKnob,
     {{eAction::IncFloat, 0.375, "B0 0A 46"}}}, // 37.5 / 18 rounds to 2 steps of 3
    {"KnobRangeScalesRelativeMovements",
     [](Assignment& a)
     {
         a.setKnobKind(IKnobAssignment::eAbsoluteControl);
         // A range of 180 doubles the movement: 0.25 becomes half the way, 63.5, which rounds to
         // 64 (0x40), and the second 0.25 reaches 127.
         a.setRange(180);
     },
     IA::eKnob,
     {{eAction::IncFloat, 0.25, "B0 01 40"}, {eAction::IncFloat, 0.25, "B0 01 7F"}}},
    {"WrappingKnobComesRoundToTheStart",
     [](Assignment& a)
     {
         a.setWrap(true);
         // Only the fraction counts when wrapping: 1.25 gives 25 (0x19), and -0.25 counts back
         // from the top to 75 (0x4B). A huge value must still land within the range, here on the
         // max of 100 (0x64).
         a.setMax(100);
     },
     IA::eKnob,
     {{eAction::SetValue, 1.25, "B0 01 19"},
      {eAction::SetValue, -0.25, "B0 01 4B"},
      {eAction::SetValue, 1e30, "B0 01 64"}}},
    {"AbsoluteKnobRoundsHalvesToEven",
     [](Assignment& a)
     {
         // Setting 0.5 a second time gives the same MIDI value and sends nothing. Without
         // wrapping, 1.5 is limited to the top.
         a.setKnobKind(IKnobAssignment::eAbsoluteControl);
         a.setMidiID(7);
     },
     IA::eKnob,
     {{eAction::SetValue, 0.5, "B0 07 40"}, // 63.5 goes to 64
      {eAction::SetValue, 0.5, ""},
      {eAction::SetValue, 1.5, "B0 07 7F"}}},
    {"AbsoluteKnobRoundsHalvesDownToEvenToo",
     [](Assignment& a)
     {
         a.setKnobKind(IKnobAssignment::eAbsoluteControl);
         a.setMidiID(7);
         // A max of 6 turns 0.25 and 0.75 into exact halves, so the case really tests the rounding
         // rule and not a float error.
         a.setMax(6);
     },
     IA::eKnob,
     {{eAction::SetValue, 0.25, "B0 07 02"},   // 1.5 goes to 2
      {eAction::SetValue, 0.75, "B0 07 04"}}}, // 4.5 goes to 4
    {"KnobOnPitchBendSends14BitValues",
     [](Assignment& a)
     {
         a.setKnobKind(IKnobAssignment::eAbsoluteControl);
         // The value runs from 0 to 16383 and the low seven bits go first. At 0.5 it is 8191.5,
         // which rounds to the even 8192 and is sent as 00 40.
         a.setMidiType(IM::ePitchBend);
     },
     IA::eKnob,
     {{eAction::SetValue, 1.0, "E0 7F 7F"},
      {eAction::SetValue, 0.5, "E0 00 40"},
      {eAction::SetValue, 0.0, "E0 00 00"}}},
    {"KnobOnSongPosition",
     [](Assignment& a)
     {
         a.setKnobKind(IKnobAssignment::eAbsoluteControl);
         // Same low-first order as pitch bend: 0.25 of 16383 is 4095.75, rounded to 4096, or 32
         // times 128, hence 00 20.
         a.setMidiType(IM::eSongPosition);
     },
     IA::eKnob,
     {{eAction::SetValue, 1.0, "F2 7F 7F"}, {eAction::SetValue, 0.25, "F2 00 20"}}},
    {"MackieChannelFaderUsesItsIdAsChannel",
     [](Assignment& a)
     {
         a.setKnobKind(IKnobAssignment::eAbsoluteControl);
         a.setMidiType(IM::eMackieChannel);
         // For this type the ID is no data byte but the channel, so 3 gives status E3 with a
         // 14-bit value.
         a.setMidiID(3);
     },
     IA::eKnob,
     {{eAction::SetValue, 1.0, "E3 7F 7F"}, {eAction::SetValue, 0.5, "E3 00 40"}}},
    {"MackieMasterFader",
     [](Assignment& a)
     {
         a.setKnobKind(IKnobAssignment::eAbsoluteControl);
         // Needs no ID or channel: the type itself fixes status E8.
         a.setMidiType(IM::eMackieMaster);
     },
     IA::eKnob,
     {{eAction::SetValue, 1.0, "E8 7F 7F"}}},
    {"MackieJogWheelCountsTicks",
     [](Assignment& a) { a.setMidiType(IM::eMackieWheel); },
     IA::eWheel,
     {{eAction::IncInt, 3, "B0 3C 03"}, {eAction::IncInt, -2, "B0 3C 42"}}},
    {"MackieJogWheelInTicksModeSendsEveryFourthTick",
     [](Assignment& a)
     {
         a.setMidiType(IM::eMackieWheel);
         a.setTicksMode(true);
         // Four ticks make one step, so three are held back and the fourth sends 01. The -5 that
         // follows gives one step back, 41, and leaves one tick over.
         a.setTicksPerStep(4);
     },
     IA::eWheel,
     {{eAction::IncInt, 1, ""},
      {eAction::IncInt, 1, ""},
      {eAction::IncInt, 1, ""},
      {eAction::IncInt, 1, "B0 3C 01"},
      {eAction::IncInt, -5, "B0 3C 41"}}},
    {"WheelOnNotePlaysMaxOrMinWithTheTicksAsVelocity",
     [](Assignment& a)
     {
         a.setMidiType(IM::eNote);
         // Direction chooses the note and the tick count becomes the velocity: 2 forward plays the
         // max 62 (3E) with 02, and 5 back plays the min 60 (3C) with 05.
         a.setMin(60);
         a.setMax(62);
     },
     IA::eWheel,
     {{eAction::IncInt, 2, "90 3E 02"}, {eAction::IncInt, -5, "90 3C 05"}}},
    {"WheelOnNoteLimitsNumberAndVelocityToDataBytes",
     [](Assignment& a)
     {
         a.setMidiType(IM::eNote);
         a.setMin(60);
         // Both numbers exceed seven bits, the note 200 and the velocity 500, and both must be
         // limited to 7F; a set high bit would turn a data byte into a status byte.
         a.setMax(200);
     },
     IA::eWheel,
     {{eAction::IncInt, 500, "90 7F 7F"}}},
    {"WheelOnRelativeCC",
     [](Assignment& a)
     {
         a.setMidiID(30);
         // Negative steps go out as 128 minus their size, so -2 is 126 (7E).
         a.setMidiControllerMode(IM::eRelativeTwosComplement);
     },
     IA::eWheel,
     {{eAction::IncInt, 2, "B0 1E 02"}, {eAction::IncInt, -2, "B0 1E 7E"}}},
    {"WheelOnAbsoluteCCStepsThroughTheRange",
     [](Assignment& a)
     {
         a.setMidiID(30);
         // The wheel adds its ticks to a stored value: 0 + 4 is 4, then 4 + 20 is limited to 10
         // (0A). One more tick changes nothing and sends nothing.
         a.setMax(10);
     },
     IA::eWheel,
     {{eAction::IncInt, 4, "B0 1E 04"}, {eAction::IncInt, 20, "B0 1E 0A"}, {eAction::IncInt, 1, ""}}},
    {"GatePadOnNoteSendsVelocityUnchanged",
     [](Assignment& a) { button(a, IB::eGate, IM::eNote, 36, 9); },
     IA::ePadTrigger,
     // A second release repeats the note off: a note value of 0 is always sent.
     {{eAction::PadDown, 100, "99 24 64"}, {eAction::PadUp, 0, "99 24 00"}, {eAction::PadUp, 0, "99 24 00"}}},
    {"GatePadWithNarrowRangeScalesVelocity",
     [](Assignment& a)
     {
         button(a, IB::eGate, IM::eNote, 36);
         // The min is the softest velocity: a hit of 1 comes out as 64 (0x40) while 127 stays 127.
         // The release still sends 0 and not the min, because it has to end the note.
         a.setMin(64);
     },
     IA::ePadTrigger,
     {{eAction::PadDown, 127, "90 24 7F"},
      {eAction::PadUp, 0, "90 24 00"},
      {eAction::PadDown, 1, "90 24 40"}}},
    {"TogglePadOnNoteTurnsOffOnTheSecondHit",
     [](Assignment& a) { button(a, IB::eToggle, IM::eNote, 36); },
     IA::ePadTrigger,
     {{eAction::PadDown, 90, "90 24 5A"},
      {eAction::PadUp, 0, ""},
      {eAction::PadDown, 90, "90 24 00"},
      {eAction::PadUp, 0, ""}}},
    {"PressurePadOnNoteUsesThresholds",
     [](Assignment& a)
     {
         // The pad switches on at a higher pressure than it switches off, so small changes don't
         // retrigger the note: 0.2 turns it on, 0.11 still holds it and 0.1 ends it.
         a.setMidiType(IM::eNote);
         a.setMidiID(40);
     },
     IA::ePadPressure,
     {{eAction::Pressure, 0.1, ""},
      {eAction::Pressure, 0.2, "90 28 7F"},
      {eAction::Pressure, 0.5, ""},
      {eAction::Pressure, 0.11, ""},
      {eAction::Pressure, 0.1, "90 28 00"}}},
    {"PressurePadOnPolyPressureScales",
     [](Assignment& a)
     {
         // Here the pressure itself is sent, scaled to 127, so 0.5 gives 40. Losing the focus
         // sends a 0, as otherwise the last pressure would hang in the receiver.
         a.setMidiType(IM::ePolyPressure);
         a.setMidiID(40);
     },
     IA::ePadPressure,
     {{eAction::Pressure, 0.5, "A0 28 40"},
      {eAction::Pressure, 1.0, "A0 28 7F"},
      {eAction::FocusLost, 0, "A0 28 00"}}},
    {"FocusLostReleasesAHeldGate",
     [](Assignment& a) { button(a, IB::eGate, IM::eControlChange, 5); },
     IA::eButton,
     {{eAction::Press, 0, "B0 05 7F"}, {eAction::FocusLost, 0, "B0 05 00"}, {eAction::FocusLost, 0, ""}}},
    {"FocusLostReleasesOnlyAGatePadThatIsDown",
     [](Assignment& a) { button(a, IB::eGate, IM::eNote, 36, 9); },
     IA::ePadTrigger,
     {{eAction::FocusLost, 0, ""},
      {eAction::PadDown, 100, "99 24 64"},
      {eAction::FocusLost, 0, "99 24 00"},
      {eAction::FocusLost, 0, ""},
      {eAction::PadDown, 100, "99 24 64"},
      {eAction::PadUp, 0, "99 24 00"},
      {eAction::FocusLost, 0, ""}}},
    {"FocusLostLeavesAToggleAlone",
     [](Assignment& a) { button(a, IB::eToggle, IM::eControlChange, 5); },
     IA::eButton,
     {{eAction::Press, 0, "B0 05 7F"}, {eAction::FocusLost, 0, ""}}},
    {"OutOfRangeNumbersAreLimitedToDataBytes",
     [](Assignment& a)
     {
         // The limits apply in different places: ID and channel are already cut when stored, the
         // max only when the message is built.
         a.setButtonBehavior(IB::eGate);
         a.setMidiID(200); // stored as 127
         a.setChannel(40); // stored as 15
         a.setMax(100000); // only a file could hold this; 127 goes out
     },
     IA::eButton,
     {{eAction::Press, 0, "BF 7F 7F"}, {eAction::Release, 0, "BF 7F 00"}}},
};

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique, so
// a new case must have a name of that kind.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, AssignmentMidiOutputTest, testing::ValuesIn(s_aCases),
                         [](const testing::TestParamInfo<MidiCase>& info)
                         { return std::string(info.param.name); });

// --- host MIDI and echoes ---

struct FeedbackCase
{
    const char* name;
    std::function<void(Assignment&)> setup;
    IA::eType type;
    Events events;
    // True marks the events as the echo of what the assignment sent itself, which some types must
    // ignore.
    bool echo;
    // The expected return value of onMIDIEvents: whether the events altered anything.
    bool changed;
    int value;         ///< MIDI value afterwards
    int externalValue; ///< external value afterwards
    // Checked apart from the values, since a value from the host doesn't light every button.
    bool ledOn;
};

void PrintTo(const FeedbackCase& c, std::ostream* os)
{
    *os << c.name;
}

class AssignmentFeedbackTest : public testing::TestWithParam<FeedbackCase>
{
};

TEST_P(AssignmentFeedbackTest, UpdatesTheAssignment)
{
    const FeedbackCase& c = GetParam();
    Assignment a(c.type, "Control");
    c.setup(a);
    EXPECT_EQ(a.onMIDIEvents(c.events, c.echo), c.changed);
    EXPECT_EQ(a.getMidiValue(), c.value);
    EXPECT_EQ(a.getExternalMidiValue(), c.externalValue);
    EXPECT_EQ(a.isButtonLEDOn(), c.ledOn);
}

// Two values are kept apart. A gate button stores what the host sends as its external value and
// keeps its own at 0, while a toggle takes it over as its own, so that the next press starts from
// the host's state.
const FeedbackCase s_aFeedbackCases[] = {
    {"GateButtonTakesHostCCAsExternalValue",
     [](Assignment& a) { button(a, IB::eGate, IM::eControlChange, 20); },
     IA::eButton,
     {{0xB0, 20, 99}},
     false,
     true,
     0,
     99,
     true},
    {"GateButtonWithLEDOnIfDownIgnoresHostForItsLED",
     [](Assignment& a)
     {
         button(a, IB::eGate, IM::eControlChange, 20);
         // The host's 99 is still stored as the external value, but the LED now follows the finger
         // and stays off while the button is up.
         a.setLEDOnIfDown(true);
     },
     IA::eButton,
     {{0xB0, 20, 99}},
     false,
     true,
     0,
     99,
     false},
    {"OtherChannelOrNumberIsIgnored",
     [](Assignment& a) { button(a, IB::eGate, IM::eControlChange, 20); },
     IA::eButton,
     {{0xB1, 20, 99}, {0xB0, 21, 99}, {0x90, 20, 99}},
     false,
     false,
     0,
     0,
     false},
    {"ToggleButtonTakesHostValueAsItsOwn",
     [](Assignment& a) { button(a, IB::eToggle, IM::eControlChange, 20); },
     IA::eButton,
     {{0xB0, 20, 127}},
     false,
     true,
     127,
     0,
     true},
    {"NoteOffSwitchesANoteToggleOff",
     [](Assignment& a)
     {
         button(a, IB::eToggle, IM::eNote, 60);
         // Starts the toggle switched on, so that the note off has something to change. Its
         // release velocity of 64 mustn't be taken for a value.
         a.setMidiValue(127, true);
     },
     IA::eButton,
     {{0x80, 60, 64}},
     false,
     true,
     0,
     0,
     false},
    {"MackieButtonFollowsNoteOnVelocity",
     [](Assignment& a)
     {
         a.setMidiType(IM::eMackieButton);
         // The velocity only counts as on or off: 1 is stored as the full 127 in both values.
         a.setMidiID(94);
     },
     IA::eButton,
     {{0x90, 94, 1}},
     false,
     true,
     127,
     127,
     true},
    {"MackieButtonEchoChangesNothing",
     [](Assignment& a)
     {
         a.setMidiType(IM::eMackieButton);
         // The same message as a host would send, but as an echo it must leave values and LED
         // alone; otherwise a press would light its own LED.
         a.setMidiID(94);
     },
     IA::eButton,
     {{0x90, 94, 127}},
     true,
     false,
     0,
     0,
     false},
    {"MackieButtonNoteOffIsOffWhateverItsVelocity",
     [](Assignment& a)
     {
         a.setMidiType(IM::eMackieButton);
         a.setMidiID(94);
         // Set beforehand so that going to 0 is a real change; a note off means off even with
         // velocity 64.
         a.setExternalMidiValue(127);
     },
     IA::eButton,
     {{0x80, 94, 64}},
     false,
     true,
     0,
     0,
     false},
    {"VPotRingFeedbackOnIdPlus32",
     [](Assignment& a) { encoder(a, IM::eMackieVPot, IM::eAbsolute, 16); },
     IA::eKnob,
     {{0xB0, 48, 0x15}},
     false,
     true,
     0,
     0x15,
     true},
    {"VPotEchoChangesNothing",
     [](Assignment& a) { encoder(a, IM::eMackieVPot, IM::eAbsolute, 16); },
     IA::eKnob,
     {{0xB0, 48, 0x15}},
     true,
     false,
     0,
     0,
     false},
    {"MackieChannelFaderTakes14BitPitchBend",
     [](Assignment& a)
     {
         a.setKnobKind(IKnobAssignment::eAbsoluteControl);
         a.setMidiType(IM::eMackieChannel);
         // The ID is the channel to listen on, so E2 matches. The bytes 00 40 are 64 times 128, or
         // 8192.
         a.setMidiID(2);
     },
     IA::eKnob,
     {{0xE2, 0x00, 0x40}},
     false,
     true,
     8192,
     8192,
     true},
    {"EchoOfOwnCCMovesAKnob",
     [](Assignment& a)
     {
         a.setKnobKind(IKnobAssignment::eAbsoluteControl);
         // Unlike the Mackie types, a plain CC knob follows an echo: its own value becomes 64
         // while the external one stays 0.
         a.setMidiID(7);
     },
     IA::eKnob,
     {{0xB0, 7, 64}},
     true,
     true,
     64,
     0,
     false},
    {"StopButtonFollowsTransportMessages",
     [](Assignment& a) { a.setMidiType(IM::eStop); },
     IA::eButton,
     {{0xFA, 0, 0}, {0xFC, 0, 0}},
     false,
     true,
     0,
     127,
     false},
    {"DataBytesAreNotStatusBytes",
     [](Assignment& a) { a.setMidiType(IM::eMackieButton); },
     IA::eButton,
     {{0x10, 0, 127}},
     false,
     false,
     0,
     0,
     false},
};

INSTANTIATE_TEST_SUITE_P(HostMidi, AssignmentFeedbackTest, testing::ValuesIn(s_aFeedbackCases),
                         [](const testing::TestParamInfo<FeedbackCase>& info)
                         { return std::string(info.param.name); });

TEST(AssignmentMidiTest, TriggerResetsAfterEverySend)
{
    Assignment a(IA::eButton, "Trigger");
    button(a, IB::eTrigger, IM::eControlChange, 20);
    Events out;
    a.onButtonDown(out);
    // The value falls back right after sending. If it stayed at 127, the next press would be no
    // change and would send nothing.
    EXPECT_EQ(a.getMidiValue(), 0);
    EXPECT_EQ(a.getValue(), 0.0f);
}

TEST(AssignmentMidiTest, WheelDeltaTicksKeepTheSignOfTheSum)
{
    Assignment a(IA::eWheel, "Wheel");
    a.setMidiType(IM::eMackieWheel);
    a.setTicksMode(true);
    a.setTicksPerStep(4);
    Events out;
    a.incValueInt(-7, out); // one step back, three ticks left over
    EXPECT_EQ(toHex(out), "B0 3C 41");
    // -7 splits into -4, which is one step back, and -3, which is kept. Rounding down instead
    // would send two steps and leave +1.
    EXPECT_EQ(a.getDeltaTicks(), -3);
}

TEST(AssignmentMidiTest, RoundsHalvesToEven)
{
    using VX::HWL2::DETAIL::roundHalfToEven;
    // Exact halves go to the even neighbour on both sides of zero, so 1.5 and 2.5 both give 2;
    // other values, such as 2.4999 and -2.6, go to the nearest number.
    EXPECT_EQ(roundHalfToEven(0.5), 0);
    EXPECT_EQ(roundHalfToEven(1.5), 2);
    EXPECT_EQ(roundHalfToEven(2.5), 2);
    EXPECT_EQ(roundHalfToEven(-0.5), 0);
    EXPECT_EQ(roundHalfToEven(-1.5), -2);
    EXPECT_EQ(roundHalfToEven(2.4999), 2);
    EXPECT_EQ(roundHalfToEven(-2.6), -3);
}

TEST(AssignmentMidiTest, EventsAppendToTheOutputWithoutClearingIt)
{
    Assignment a(IA::eButton, "Gate");
    button(a, IB::eGate, IM::eControlChange, 1);
    Events out;
    a.onButtonDown(out);
    // Passes the same list again on purpose: run() uses a new list for each step and so couldn't
    // show a call that clears it.
    a.onButtonUp(out);
    EXPECT_EQ(toHex(out), "B0 01 7F B0 01 00");
}

} // namespace

} // namespace AssignmentMidiTests
