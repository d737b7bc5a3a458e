/*
 * Checks that an Assignment keeps its settings through its XML form, and that reading corrects,
 * ignores or refuses unusual input. Records are written and parsed in memory with pugixml through
 * writeElement and readElement, and enabled() prepares the record on either side. Unless adopt is
 * set, the record being read into must already have the type and id of the element. Tables of
 * cases cover stable round trips, accepted elements with their effect, and refused elements. Live
 * state such as the last value is written and read only when the caller asks for it.
 */
#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/AssignmentMap.h"
#include "vx/hwl2/XMLUtil.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <ostream>
#include <sstream>
#include <string>

namespace AssignmentXMLTests
{

namespace
{

using namespace VX::HWL2;
using IA = IAssignment;
using IM = IMidiAssignment;
using IB = IButtonAssignment;

// Writes into a temporary root and prints only the child, so the result holds neither the root
// element nor an XML declaration. Each level is indented by two spaces, which the exact
// comparisons rely on.
std::string writeElement(const Assignment& a, bool withLiveState)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("root");
    a.write(root, withLiveState);
    std::ostringstream out;
    root.first_child().print(out, "  ", pugi::format_indent);
    return out.str();
}

// Parses `xml` and reads its document element into `a`.
bool readElement(Assignment& a, const std::string& xml, bool withLiveState = false, bool adopt = false)
{
    pugi::xml_document doc;
    // EXPECT is needed because GoogleTest's ASSERT macros work only in functions returning void. A
    // parse failure therefore prints the text and still goes on to the read.
    EXPECT_TRUE(doc.load_string(xml.c_str(), 0x377)) << xml;
    return a.read(doc.document_element(), withLiveState, adopt);
}

// Builds the starting record for both sides of a comparison. The flags are set before the reset so
// that it can take them into account, and enabling comes last so that the reset cannot undo it.
Assignment enabled(IA::eType type, const std::string& id, unsigned flags = 0)
{
    Assignment a(type, id);
    a.setControlFlags(flags);
    a.reset();
    a.setEnabled(true);
    return a;
}

TEST(AssignmentXMLTest, DefaultButtonElementIsExact)
{
    const Assignment a = enabled(IA::eButton, "ButtonA");
    // The comparison is literal, so element order, attribute order, indentation and the final line
    // break all count. A button without a label writes no name element.
    EXPECT_EQ(writeElement(a, false), "<button version=\"1\" id=\"ButtonA\">\n"
                                      "  <controller>1</controller>\n"
                                      "  <channel>0</channel>\n"
                                      "  <off>0</off>\n"
                                      "  <on>127</on>\n"
                                      "  <behavior onIfDown=\"on\">toggle</behavior>\n"
                                      "  <reaction>ondown</reaction>\n"
                                      "</button>\n");
}

TEST(AssignmentXMLTest, DefaultButtonReadsBackTheSameSettings)
{
    Assignment a = enabled(IA::eButton, "ButtonA");
    // The type is set before the id and the label, because a change of type clears the label and
    // the limits of the id depend on the type.
    a.setMidiType(IM::eNote);
    a.setMidiID(40);
    a.setChannel(3);
    a.setButtonBehavior(IB::eGate);
    a.setButtonReaction(IB::eOnRelease);
    a.setLabel("Kick");
    // The target starts with default settings, so each value that matches below must have come out
    // of the XML.
    Assignment b = enabled(IA::eButton, "ButtonA");
    ASSERT_TRUE(readElement(b, writeElement(a, false)));
    EXPECT_EQ(b.getMidiType(), IM::eNote);
    EXPECT_EQ(b.getMidiID(), 40);
    EXPECT_EQ(b.getChannel(), 3);
    EXPECT_EQ(b.getButtonBehavior(), IB::eGate);
    EXPECT_EQ(b.getButtonReaction(), IB::eOnRelease);
    std::string label;
    EXPECT_TRUE(b.getLabel(label));
    EXPECT_EQ(label, "Kick");
    // Comparing the two texts also covers written settings that have no check of their own above.
    EXPECT_EQ(writeElement(b, false), writeElement(a, false));
}

// Every type, with settings away from the defaults, survives a write and read with live state.
struct RoundTripCase
{
    const char* strName;
    IA::eType eType;
    unsigned nFlags;
    // A plain function pointer is enough because the setup lambdas capture nothing.
    void (*fnSetup)(Assignment&);
};

void PrintTo(const RoundTripCase& c, std::ostream* os)
{
    *os << c.strName;
}

class AssignmentRoundTripTest : public ::testing::TestWithParam<RoundTripCase>
{
};

// Writes a prepared record, reads the text into a second one and writes that again. The second
// record gets the same type, id and flags but not the setup, so a setting that the reader drops
// shows up as a difference between the texts.
TEST_P(AssignmentRoundTripTest, WriteReadWriteIsStable)
{
    const RoundTripCase& c = GetParam();
    Assignment a = enabled(c.eType, "Ctl", c.nFlags);
    c.fnSetup(a);
    const std::string first = writeElement(a, true);
    Assignment b = enabled(c.eType, "Ctl", c.nFlags);
    ASSERT_TRUE(readElement(b, first, true));
    EXPECT_EQ(writeElement(b, true), first);
    // The getters are compared as well, because a value that the writer left out would be missing
    // from both texts and go unnoticed there.
    EXPECT_EQ(b.getMidiValue(), a.getMidiValue());
    EXPECT_EQ(b.getExternalMidiValue(), a.getExternalMidiValue());
    EXPECT_EQ(b.isEnabled(), a.isEnabled());
}

// Each setup moves settings away from their defaults; a value left at its default would pass even
// if it were never read. The case names also become test names, so they must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Types, AssignmentRoundTripTest,
    ::testing::Values(RoundTripCase{"knob_relative", IA::eKnob, 0,
                                    [](Assignment& a)
                                    {
                                        a.setMidiControllerMode(IM::eRelativeOffset);
                                        a.setInc(3);
                                        a.setRange(720);
                                        a.setSteps(40);
                                        a.setBipolarDisplay(IKnobAssignment::eBipolar);
                                        a.setDisplayDirection(IKnobAssignment::eVertical);
                                        a.setWrap(true);
                                    }},
                      RoundTripCase{"knob_led_strip", IA::eKnob, IA::eFlagLEDStrip | IA::eFlagHasLED,
                                    [](Assignment& a)
                                    {
                                        // The range is set first, and the two values written
                                        // afterwards, 55 and 77, lie inside 10 to 100.
                                        a.setMin(10);
                                        a.setMax(100);
                                        a.setLEDPattern(0x1234);
                                        a.setLEDOnIfDown(true);
                                        a.setMidiValue(55, true);
                                        a.setExternalMidiValue(77);
                                    }},
                      RoundTripCase{"pedal_pitchbend", IA::ePedal, 0,
                                    [](Assignment& a) { a.setMidiType(IM::ePitchBend); }},
                      RoundTripCase{"footswitch_disabled", IA::eFootswitch, 0,
                                    [](Assignment& a)
                                    {
                                        // Disabling undoes what enabled() did, so this case shows
                                        // that the disabled state passes through the XML too.
                                        a.setEnabled(false);
                                        a.setMidiType(IM::eProgramChange);
                                        a.setDec(2);
                                    }},
                      RoundTripCase{"wheel_ticks", IA::eWheel, 0,
                                    [](Assignment& a)
                                    {
                                        a.setTicksMode(true);
                                        a.setTicksPerStep(4);
                                        // The call needs an event list, but its content is not
                                        // checked. Ticks mode and four ticks per step are set
                                        // beforehand, so the increment already runs under them.
                                        Assignment::EventList out;
                                        a.incValueInt(3, out);
                                    }},
                      RoundTripCase{"pad_pressure_note", IA::ePadPressure, 0,
                                    [](Assignment& a)
                                    {
                                        a.setMidiType(IM::eNote);
                                        // Both thresholds are exact in binary and in thousandths,
                                        // 0.25 as 250 and 0.125 as 125, so the text form loses
                                        // nothing.
                                        a.setNoteOnThreshold(0.25f);
                                        a.setNoteOffThreshold(0.125f);
                                    }},
                      RoundTripCase{"pad_trigger_mackie", IA::ePadTrigger, 0,
                                    [](Assignment& a)
                                    {
                                        // The type comes first, since the id is limited by the
                                        // type in force when it is set.
                                        a.setMidiType(IM::eMackieButton);
                                        a.setMidiID(12);
                                        a.setExternalMidiValue(1);
                                    }},
                      RoundTripCase{"led_colour_unit", IA::eLED, 0,
                                    [](Assignment& a)
                                    {
                                        a.setLEDColorType(ILEDProperties::eColorType1);
                                        a.setLEDColorMode(ILEDProperties::eDual);
                                        a.setLEDOnColorIndex(eColorCyan);
                                        a.setLEDOffColorIndex(eColorPlum);
                                    }},
                      RoundTripCase{"touchstrip", IA::eTouchStrip, 0,
                                    [](Assignment& a)
                                    {
                                        // This is a copy of the settings, so the changes count
                                        // only once they are handed back through
                                        // setTouchStripSettings. The values stay within the
                                        // limits; gravity, for example, ends at 19.
                                        auto ts = a.getTouchStripSettings();
                                        ts.nMode = 2;
                                        ts.nGravity = 17;
                                        ts.nTouchStripSteps = 5;
                                        ts.nRelative = 1;
                                        a.setTouchStripSettings(ts);
                                        a.setRange(90);
                                    }},
                      RoundTripCase{"button_mcu_vpot", IA::eButton, 0,
                                    [](Assignment& a)
                                    {
                                        a.setMidiType(IM::eMackieVPot);
                                        // 20 lies inside the range 16 to 23 that this type allows,
                                        // so it is stored unchanged.
                                        a.setMidiID(20);
                                    }}),
    [](const auto& info) { return std::string(info.param.strName); });

// The ticks per step are a setting and appear in both forms, as an attribute of the wheel. The
// ticks counted so far are live state and appear only with the flag, even when they are 0.
TEST(AssignmentXMLTest, ElementsOfTheLiveStateOnlyWithTheFlag)
{
    Assignment a = enabled(IA::eWheel, "W");
    a.setTicksMode(true);
    a.setTicksPerStep(4);
    const std::string without = writeElement(a, false);
    EXPECT_EQ(without.find("<last>"), std::string::npos);
    EXPECT_EQ(without.find("delta-ticks"), std::string::npos);
    EXPECT_NE(writeElement(a, true).find("<delta-ticks>0</delta-ticks>"), std::string::npos);
    EXPECT_NE(without.find("<wheel ticks=\"4\" version=\"1\" id=\"W\">"), std::string::npos);
}

TEST(AssignmentXMLTest, KnobWithValueLEDsWritesMinAndMaxTwiceAndReadKeepsTheSecond)
{
    Assignment a = enabled(IA::eKnob, "K", IA::eFlagValueLEDs);
    a.setMin(5);
    a.setMax(99);
    const std::string xml = writeElement(a, false);
    // The inner search finds the first occurrence and the outer one continues a character later,
    // so the check passes only with two of them. If there were none, npos + 1 would wrap to 0 and
    // the outer search would fail as well.
    EXPECT_NE(xml.find("<min>5</min>", xml.find("<min>5</min>") + 1), std::string::npos);
    EXPECT_NE(xml.find("<behavior>none</behavior>"), std::string::npos);

    Assignment b = enabled(IA::eKnob, "K", IA::eFlagValueLEDs);
    // Elements are applied in document order and a later one replaces an earlier one: 1 and 2 are
    // overwritten by 7 and 8.
    ASSERT_TRUE(
        readElement(b, "<knob version='1' id='K'><min>1</min><max>2</max><min>7</min><max>8</max></knob>"));
    EXPECT_EQ(b.getMin(), 7);
    EXPECT_EQ(b.getMax(), 8);
}

// Reading: single elements and their effects.
struct ReadCase
{
    const char* strName;
    IA::eType eType;
    const char* strXml;
    // The check returns a single bool, so a failure shows the XML of the case but not which part
    // of the condition was wrong.
    bool (*fnCheck)(const Assignment&);
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.strName;
}

class AssignmentReadTest : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(AssignmentReadTest, Reads)
{
    const ReadCase& c = GetParam();
    Assignment a = enabled(c.eType, "X");
    // Live state is switched on for all cases, because some of them read last and delta-ticks.
    ASSERT_TRUE(readElement(a, c.strXml, true)) << c.strXml;
    EXPECT_TRUE(c.fnCheck(a)) << c.strXml;
}

// Each snippet carries the id X to match the prepared record. An element without a version
// attribute counts as the old form, whose increment and decrement pairs are converted: in comp
// mode, 5 and 127 become an increment of 1. With version 1 the same pair stays 5 and 127. A last
// value of -1 means that no value was stored, so the default of 64 remains.
INSTANTIATE_TEST_SUITE_P(
    Elements, AssignmentReadTest,
    ::testing::Values(
        ReadCase{"toogle_is_toggle", IA::eButton,
                 "<button id='X'><behavior>gate</behavior><behavior>toogle</behavior></button>",
                 [](const Assignment& a) { return a.getButtonBehavior() == IB::eToggle; }},
        ReadCase{"pad_without_subtype_is_trigger", IA::ePadTrigger, "<pad id='X'/>",
                 [](const Assignment& a) { return a.getType() == IA::ePadTrigger; }},
        ReadCase{"controller_abs_is_absolute", IA::eKnob,
                 "<knob version='1' id='X'><controller mode='abs'>7</controller></knob>",
                 [](const Assignment& a)
                 { return a.getMidiControllerMode() == IM::eAbsolute && a.getMidiID() == 7; }},
        ReadCase{"v0_comp_1_127", IA::eKnob,
                 "<knob id='X'><controller mode='comp'>7</controller><inc>1</inc><dec>127</dec></knob>",
                 [](const Assignment& a) {
                     // In seven-bit two's complement 127 stands for 127 - 128 = -1, the mirror
                     // image of the increment 1. The pair is recognised as plain two's complement
                     // and the decrement ends up as 0.
                     return a.getMidiControllerMode() == IM::eRelativeTwosComplement && a.getInc() == 1 &&
                            a.getDec() == 0;
                 }},
        ReadCase{"v0_comp_65_63_is_offset", IA::eKnob,
                 "<knob id='X'><controller mode='comp'>7</controller><inc>65</inc><dec>63</dec></knob>",
                 [](const Assignment& a) {
                     // 65 and 63 lie one above and one below 64, so the pair describes offset mode
                     // although the text says comp. The increment becomes 65 - 64 = 1.
                     return a.getMidiControllerMode() == IM::eRelativeOffset && a.getInc() == 1 &&
                            a.getDec() == 0;
                 }},
        ReadCase{"v0_comp_5_127", IA::eKnob,
                 "<knob id='X'><controller mode='comp'>7</controller><inc>5</inc><dec>127</dec></knob>",
                 [](const Assignment& a)
                 { return a.getMidiControllerMode() == IM::eRelativeTwosComplement && a.getInc() == 1; }},
        ReadCase{"v1_comp_not_converted", IA::eKnob,
                 "<knob version='1' id='X'><controller "
                 "mode='comp'>7</controller><inc>5</inc><dec>127</dec></knob>",
                 [](const Assignment& a) { return a.getInc() == 5 && a.getDec() == 127; }},
        ReadCase{"note_on_pressure_250", IA::ePadPressure,
                 "<pad subtype='pressure' id='X'><note-on-pressure>250</note-on-pressure>"
                 "<note-off-pressure>1500</note-off-pressure></pad>",
                 [](const Assignment& a)
                 { return a.getNoteOnThreshold() == 0.25f && a.getNoteOffThreshold() == 1.0f; }},
        ReadCase{"range_limited_low", IA::eKnob, "<knob id='X'><range>10</range></knob>",
                 [](const Assignment& a) { return a.getRange() == 30; }},
        ReadCase{"range_limited_high", IA::eKnob, "<knob id='X'><range>5000</range></knob>",
                 [](const Assignment& a) { return a.getRange() == 3600; }},
        ReadCase{"last_minus_one_keeps_default", IA::eKnob,
                 "<knob version='1' id='X'><default>64</default><last>-1</last></knob>",
                 [](const Assignment& a) { return a.getMidiValue() == 64; }},
        ReadCase{"empty_name_is_skipped", IA::eButton, "<button id='X'><name/></button>",
                 [](const Assignment& a)
                 {
                     // An empty name leaves the record without a label, which is not the same as
                     // having an empty one.
                     std::string label;
                     return !a.getLabel(label);
                 }},
        ReadCase{"pitchbend_sets_range", IA::eKnob, "<knob version='1' id='X'><pitchbend/></knob>",
                 [](const Assignment& a) {
                     // The element alone brings the whole pitch bend range with it; no default or
                     // max element is needed.
                     return a.getMidiType() == IM::ePitchBend && a.getMax() == 16383 &&
                            a.getDefault() == 8192;
                 }},
        ReadCase{"mcu_button_in_range", IA::eButton, "<button id='X'><mcu-button> 100 </mcu-button></button>",
                 [](const Assignment& a)
                 { return a.getMidiType() == IM::eMackieButton && a.getMidiID() == 100; }},
        ReadCase{"touchstrip_settings_limited", IA::eTouchStrip,
                 "<touchstrip id='X'><TouchstripMode>9</TouchstripMode><TouchstripSteps>1</TouchstripSteps>"
                 "<TouchstripGravity>300</TouchstripGravity></touchstrip>",
                 [](const Assignment& a)
                 {
                     // Out-of-range numbers move to the nearest limit instead of being refused:
                     // mode 9 becomes 3, steps 1 becomes 2 and gravity 300 becomes 19.
                     const auto ts = a.getTouchStripSettings();
                     return ts.nMode == 3 && ts.nTouchStripSteps == 2 && ts.nGravity == 19;
                 }},
        ReadCase{"legacy_colour_not_found", IA::eLED,
                 "<led id='X'><display type='0'><unit color-type='1' color-on='12345' "
                 "color-off='1'/></display></led>",
                 [](const Assignment& a)
                 { return a.getLEDOnColorIndex() == 2 && a.getLEDOffColorIndex() == 1; }},
        // The edges of the ranges a file may hold.
        ReadCase{"numbers_at_their_limits", IA::eKnob,
                 "<knob id='X'><controller>127</controller><channel>15</channel><min>-16383</min>"
                 "<max>+16383</max></knob>",
                 [](const Assignment& a)
                 { return a.getMidiID() == 127 && a.getChannel() == 15 && a.getMin() == -16383; }},
        ReadCase{"colour_enumerations_limited", IA::eLED,
                 "<led id='X'><display type='0'><unit color-type='7' color-mode='9' color-on-index='99' "
                 "color-off-index='4000000000'/></display></led>",
                 [](const Assignment& a)
                 {
                     // Unlike the numbers above, these are not moved to the nearest limit. Type 7
                     // and mode 9 become 0, while the indexes 99 and 4000000000 give way to the
                     // LED defaults 2 and 1. The last number would not fit into a signed 32-bit
                     // integer.
                     return a.getLEDColorType() == 0 && a.getLEDColorMode() == 0 &&
                            a.getLEDOnColorIndex() == 2 && a.getLEDOffColorIndex() == 1;
                 }},
        ReadCase{"foreign_range_in_button_ignored", IA::eButton,
                 "<button "
                 "id='X'><behavior>gate</behavior><range>3000</range><steps>9</steps><bipolar>on</bipolar></"
                 "button>",
                 [](const Assignment& a) {
                     // Range, steps and bipolar are knob settings. In a button they neither fail
                     // the read nor disturb its behavior, reaction or pressed state.
                     return a.getButtonBehavior() == IB::eGate && a.getButtonReaction() == IB::eOnPress &&
                            !a.isPressed();
                 }},
        ReadCase{"wheel_delta_ticks_kept", IA::eWheel,
                 "<wheel ticks='4' id='X'><last>3</last><delta-ticks>2</delta-ticks></wheel>",
                 [](const Assignment& a) { return a.getDeltaTicks() == 2 && a.getMidiValue() == 3; }}),
    [](const auto& info) { return std::string(info.param.strName); });

// Elements that are refused.
struct RefuseCase
{
    const char* strName;
    IA::eType eType;
    const char* strXml;
    // When true, the read may take over type and id from the element, so a mismatch with the
    // record is no reason to refuse it.
    bool bAdopt;
};

void PrintTo(const RefuseCase& c, std::ostream* os)
{
    *os << c.strName;
}

class AssignmentRefuseTest : public ::testing::TestWithParam<RefuseCase>
{
};

// A refused read does not keep the old content: the record ends up with defaults, so a caller that
// needs the previous settings has to save them first.
TEST_P(AssignmentRefuseTest, RefusedAndLeftWithDefaults)
{
    const RefuseCase& c = GetParam();
    Assignment a = enabled(c.eType, "X");
    // Label, channel and enabled state are moved away from the expected result first. Otherwise a
    // record that was never touched would pass the checks below.
    a.setLabel("old");
    a.setChannel(9);
    a.setEnabled(false);
    EXPECT_FALSE(readElement(a, c.strXml, false, c.bAdopt));
    std::string label;
    EXPECT_FALSE(a.getLabel(label));
    EXPECT_EQ(a.getChannel(), 0);
    // The record was disabled before the call, so the refused read itself turned it on again.
    EXPECT_TRUE(a.isEnabled());
}

// The first four cases fail on the identity of the element, the others on a number. The unknown
// element is read with adopt set, so its refusal cannot come from a mismatch of type or id.
// Channels count from 0 to 15, which makes 16 the first one refused. A number followed by letters
// is refused as a whole, so 12abc is not read as 12.
INSTANTIATE_TEST_SUITE_P(
    Elements, AssignmentRefuseTest,
    ::testing::Values(
        RefuseCase{"other_id", IA::eButton, "<button id='Y'/>", false},
        RefuseCase{"other_type", IA::eButton, "<knob id='X'/>", false},
        RefuseCase{"unknown_element", IA::eButton, "<unknown id='X'/>", true},
        RefuseCase{"pressure_into_trigger", IA::ePadTrigger, "<pad subtype='pressure' id='X'/>", false},
        // A number no message can carry is refused, never wrapped
        // (300 would be 44) or read as 0.
        RefuseCase{"note_above_127", IA::eButton, "<button id='X'><note>300</note></button>", false},
        RefuseCase{"controller_as_text", IA::eKnob, "<knob id='X'><controller>abc</controller></knob>",
                   false},
        RefuseCase{"controller_negative", IA::eKnob, "<knob id='X'><controller>-1</controller></knob>",
                   false},
        RefuseCase{"mcu_button_above_127", IA::eButton,
                   "<button id='X'><mcu-button>250</mcu-button></button>", false},
        RefuseCase{"channel_above_16", IA::eButton, "<button id='X'><channel>16</channel></button>", false},
        RefuseCase{"minimum_with_letters", IA::eKnob, "<knob id='X'><min>12abc</min></knob>", false},
        RefuseCase{"maximum_too_large", IA::eKnob, "<knob id='X'><max>99999999999</max></knob>", false}),
    [](const auto& info) { return std::string(info.param.strName); });

// The writer does not fail on a record without a known type, so such an element can be produced
// but never read back.
TEST(AssignmentXMLTest, UnknownTypeWritesAnElementTheReaderRefuses)
{
    Assignment a = enabled(IA::eUnknown, "U");
    const std::string xml = writeElement(a, false);
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // the prefix.
    EXPECT_EQ(xml.rfind("<unknown", 0), 0u);
    Assignment b;
    EXPECT_FALSE(readElement(b, xml, false, true));
}

TEST(AssignmentXMLTest, AdoptTakesTypeAndId)
{
    // A default-constructed record has an unknown type and an empty id, so without adopt it would
    // not match this element.
    Assignment a;
    ASSERT_TRUE(readElement(a, "<knob version='1' id='Fader9'><range>720</range></knob>", false, true));
    EXPECT_EQ(a.getType(), IA::eKnob);
    EXPECT_EQ(a.getControlID(), "Fader9");
    EXPECT_EQ(a.getRange(), 720);
}

// The children have to be attached before the read, because the type and number reach them through
// the parent while it is being read.
TEST(AssignmentXMLTest, LEDChildrenFollowTheParentsMidiSettings)
{
    IMapAssignmentStorage page;
    // The raw pointer is handed to the page and not deleted here. The pad must be on the page
    // before its LED children are added to it.
    auto* pad = new Assignment(IA::ePadTrigger, "Pad1");
    page.addAssignment(pad, 0x50000000, 0, true);
    page.addRGBChildAssignments(pad, IMapStructures::DefaultColorInfo{}, IMapStructures::RGBLedIds{{5, 0, 0}},
                                0);
    // This has to stop the test on failure, since the access to element 0 below would otherwise
    // run past the end of an empty list.
    ASSERT_EQ(pad->getChildren().size(), 1u);
    ASSERT_TRUE(readElement(*pad, "<pad id='Pad1'><note>48</note></pad>"));
    const Assignment* child = pad->getChildren()[0];
    EXPECT_EQ(child->getMidiType(), IM::eNote);
    EXPECT_EQ(child->getMidiID(), 48);
}

TEST(AssignmentXMLTest, ReadErrorScopeNamesTheRefusedElement)
{
    // The scope must be open before the read starts. It is not passed to readElement, yet it holds
    // the error afterwards.
    DETAIL::MapReadErrorScope scope;
    Assignment a = enabled(IA::eButton, "X");
    EXPECT_FALSE(readElement(a, "<button id='Y'/>"));
    ASSERT_TRUE(scope.hasError());
    // The input used single quotes and a self-closing tag, while the message shows double quotes
    // and an opening tag. The text is therefore built from the parsed element and not copied from
    // the input.
    EXPECT_NE(scope.getError().find("<button id=\"Y\">"), std::string::npos) << scope.getError();
}

} // namespace

} // namespace AssignmentXMLTests
