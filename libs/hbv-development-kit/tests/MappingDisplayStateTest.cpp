/*
 * Checks how an Assignment turns into what a display shows: the channel, kind, number and value
 * texts of the MIDI monitor, and the records for buttons and knobs. Each test builds an
 * Assignment, sets its MIDI kind, range and value through setters, and then lets Mapping read it.
 * The monitor functions return their texts, whereas mineFrom fills a record the caller owns.
 * Several tests mine into the same record more than once, so they also pin down which fields are
 * replaced and which keep an earlier value.
 */
#include "vx/hwl2/MappingDisplayState.h"
#include "vx/hwl2/Assignment.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace MappingDisplayStateTests
{

namespace
{

using namespace VX::HWL2;
using IM = IMidiAssignment;

// --- MIDI monitor texts ---

struct MonitorCase
{
    // Becomes part of the test's name through the generator below, so it must be unique and hold
    // only letters, digits and underscores.
    const char* name;
    // Runs on a fresh button assignment; whatever it leaves unset shows up in the texts with its
    // default.
    std::function<void(Assignment&)> setUp;
    Mapping::MonitorFields fields;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MonitorCase; without it a failure would dump the raw bytes of the struct.
void PrintTo(const MonitorCase& c, std::ostream* os)
{
    *os << c.name;
}

class MonitorFieldsTest : public testing::TestWithParam<MonitorCase>
{
};

TEST_P(MonitorFieldsTest, TextsByMidiKind)
{
    Assignment a(IAssignment::eButton, "Button1");
    GetParam().setUp(a);
    const Mapping::MonitorFields f = Mapping::getMonitorFields(a);
    EXPECT_EQ(f.m_strChannel, GetParam().fields.m_strChannel);
    EXPECT_EQ(f.m_strKind, GetParam().fields.m_strKind);
    EXPECT_EQ(f.m_strNumber, GetParam().fields.m_strNumber);
    EXPECT_EQ(f.m_strValue, GetParam().fields.m_strValue);
}

// Channels are stored from 0 and shown from 1, padded to two places: 0 gives "CH. 1" and 15 gives
// "CH.16". Numbers and values are padded to three places.
INSTANTIATE_TEST_SUITE_P(Kinds, MonitorFieldsTest,
                         testing::Values(MonitorCase{"note",
                                                     [](Assignment& a)
                                                     {
                                                         a.setMidiType(IM::eNote);
                                                         a.setMidiID(60);
                                                         a.setChannel(0);
                                                         a.setMidiValue(127, true);
                                                     },
                                                     {"CH. 1", "NOTE ON", " 60", "127"}},
                                         MonitorCase{"controller",
                                                     [](Assignment& a)
                                                     {
                                                         a.setMidiType(IM::eControlChange);
                                                         a.setMidiID(7);
                                                         a.setChannel(15);
                                                     },
                                                     {"CH.16", "CTRL CH", "  7", "  0"}},
                                         MonitorCase{"program",
                                                     [](Assignment& a)
                                                     {
                                                         a.setMidiType(IM::eProgramChange);
                                                         // A program change has its program in the MIDI
                                                         // value, not in the MIDI ID; the text moves to the
                                                         // number column and the value column stays empty.
                                                         a.setMidiValue(5, true);
                                                     },
                                                     {"CH. 1", "PROG CH", "  5", ""}},
                                         MonitorCase{"stop",
                                                     [](Assignment& a) { a.setMidiType(IM::eStop); },
                                                     {"", "STOP", "", ""}},
                                         MonitorCase{"mcu_button",
                                                     [](Assignment& a)
                                                     {
                                                         a.setMidiType(IM::eMackieButton);
                                                         // The pressed state takes the number column as "DN",
                                                         // and "MCU" stands where the channel would be.
                                                         a.setMidiValue(127, true);
                                                     },
                                                     {"MCU", "BUTTON", "DN", ""}}),
                         [](const testing::TestParamInfo<MonitorCase>& info)
                         { return std::string(info.param.name); });

TEST(MonitorTitleTest, TrailingDigitsStandApart)
{
    EXPECT_EQ(Mapping::spaceTrailingDigits("Knob12"), "Knob 12");
    // The space goes in even when no digits follow, so a name without a number ends in a blank.
    EXPECT_EQ(Mapping::spaceTrailingDigits("Play"), "Play ");
    Assignment a(IAssignment::eKnob, "Knob12");
    a.setLabel("Cutoff");
    EXPECT_EQ(Mapping::getMonitorTitle("Knob12", a), "Knob 12 ( Cutoff )");
}

// --- button and knob records ---

TEST(MappingStateTest, EmptyRecordsWithoutAssignment)
{
    Mapping::ButtonState button;
    // A leftover flag value proves that mining from null resets the record instead of leaving it
    // as it was.
    button.m_nFlags = 7;
    button.mineFrom(nullptr);
    EXPECT_STREQ(button.m_strLabel, "EMPTY");
    EXPECT_EQ(button.m_nFlags, 0u);
    Mapping::KnobState knob;
    knob.mineFrom(nullptr);
    EXPECT_STREQ(knob.m_strLabel, "EMPTY");
    EXPECT_EQ(knob.m_nCentre, 0);
}

TEST(MappingStateTest, IncrementButton)
{
    Assignment a(IAssignment::eButton, "Button1");
    a.setEnabled(true);
    a.setButtonBehavior(IButtonAssignment::eIncrement);
    a.setLabel("Step");
    Mapping::ButtonState button;
    button.mineFrom(&a);
    EXPECT_STREQ(button.m_strLabel, "Step");
    EXPECT_EQ(button.m_nFlags, Mapping::eFlagEnabled | Mapping::eFlagIncrement);
}

TEST(MappingStateTest, VPotRingModes)
{
    Assignment a(IAssignment::eKnob, "Knob1");
    a.setMidiType(IM::eMackieVPot);
    Mapping::KnobState knob;
    // 0x16 is binary 01 0110: the upper bits give the mode, the lower four the position. Position
    // 6 of 11 is the middle, hence 64, and position 11 is the top, hence 127.
    ASSERT_TRUE(a.setExternalMidiValue(0x16)); // mode 1, position 6
    knob.mineFrom(&a);
    EXPECT_EQ(knob.m_nValue, 64);
    EXPECT_EQ(knob.m_nCentre, 64);
    EXPECT_EQ(knob.m_nFlags, Mapping::eFlagMcuVPot | Mapping::eFlagBipolar);
    ASSERT_TRUE(a.setExternalMidiValue(0x1B)); // position 11
    knob.mineFrom(&a);
    EXPECT_EQ(knob.m_nValue, 127);
    // Back in mode 0 the bipolar flag must vanish from the reused record, so flags are rebuilt on
    // each call rather than added to.
    ASSERT_TRUE(a.setExternalMidiValue(0x03)); // mode 0, position 3
    knob.mineFrom(&a);
    EXPECT_EQ(knob.m_nValue, 56);
    EXPECT_EQ(knob.m_nFlags, std::uint32_t(Mapping::eFlagMcuVPot));
}

TEST(MappingStateTest, RelativeOffsetEncoderIsLitAtItsRestValue)
{
    Assignment a(IAssignment::eKnob, "Knob1");
    a.setEnabled(true);
    a.setKnobKind(IKnobAssignment::eEndless);
    a.setMidiControllerMode(IM::eRelativeOffset);
    a.setInc(1);
    Mapping::KnobState knob;
    // The level is on or off, not scaled: with an increment of 1 only 65 lights the knob, and its
    // neighbours 64 and 66 leave it dark.
    for (int value : {64, 65, 66})
    {
        a.setMidiValue(value, true);
        knob.mineFrom(&a);
        EXPECT_EQ(knob.m_fLevel, value == 65 ? 1.0f : 0.0f) << value;
    }
    EXPECT_EQ(knob.m_nFlags, Mapping::eFlagEnabled | Mapping::eFlagRelative | Mapping::eFlagBipolar);
}

TEST(MappingStateTest, PitchBendKeepsItsCentreAndOthersAreCentredInTheirRange)
{
    Assignment a(IAssignment::eKnob, "Knob1");
    // The range is reversed on purpose of the check: the centre is the midpoint whichever end is
    // larger, (100 + 20) / 2 = 60.
    a.setMin(100);
    a.setMax(20);
    a.setBipolarDisplay(IKnobAssignment::eBipolar);
    Mapping::KnobState knob;
    knob.mineFrom(&a);
    EXPECT_EQ(knob.m_nCentre, 60);
    EXPECT_EQ(knob.m_nFlags, std::uint32_t(Mapping::eFlagBipolar));

    // Pitch bend leaves m_nCentre untouched, so the 60 from the call before survives in the reused
    // record. The value keeps its full 14 bits, up to 16383, and the bipolar flag is dropped
    // although the assignment still asks for that display.
    a.setMidiType(IM::ePitchBend);
    a.setMidiValue(16383, true);
    knob.mineFrom(&a);
    EXPECT_EQ(knob.m_nCentre, 60);
    EXPECT_EQ(knob.m_nValue, 16383);
    EXPECT_EQ(knob.m_nFlags, std::uint32_t(Mapping::eFlagPitchBend));
}

} // namespace

} // namespace MappingDisplayStateTests
