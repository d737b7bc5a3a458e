/*
 * Checks how an assignment's value and settings become light on chains, rings, buttons,
 * seven-segment digits, level meters and touch strips. A test describes the LEDs to a fake
 * controller, sets up an assignment, calls one LEDFeedback function and reads the resulting levels
 * back. The value shown is either the assignment's own or the one the host sent through
 * setExternalMidiValue(), and ownValueShown() tells which. The animate functions return whether
 * they changed anything, so tests light LEDs beforehand or call twice to see both answers.
 */
#include "vx/hwl2/LEDFeedback.h"
#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/Interfaces/LEDDisplay.h"
#include "vx/hwl2/testing/FakeController.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>

namespace LEDFeedbackTests
{

namespace
{

using namespace VX::HWL2;
using VX::HWL2::TESTING::FakeController;

// 0x80 + 100, which is 100 percent in the percent form of a level byte.
constexpr std::uint8_t kFull = 0xE4;

/// A knob on a value-LED chain that shows its own value (absolute control with "LED on if down").
Assignment makeChainKnob(float value, std::uint16_t pattern)
{
    Assignment a(IAssignment::eKnob, "Knob1");
    a.setControlFlags(IAssignment::eFlagValueLEDs);
    a.setKnobKind(IKnobAssignment::eAbsoluteControl);
    // Makes the knob show its own value. Without it a chain follows the host's value, as the MIDI
    // test below relies on.
    a.setLEDOnIfDown(true);
    a.setEnabled(true);
    a.setLEDPattern(pattern);
    Assignment::EventList out;
    // setValue() needs a list for the events it produces; they play no part here.
    a.setValue(value, out);
    return a;
}

/// A controller whose LEDs `first` .. `first + parts * n - 1` form one chain or ring of `parts` parts.
void addGroup(FakeController& controller, std::uint32_t first, std::uint8_t n, std::uint8_t parts,
              LEDInfo::eGroupType group, LEDInfo::eColorType color = LEDInfo::eColorTypeLevel)
{
    // An RGB LED takes three consecutive indexes, one for each colour component, so an RGB group
    // covers three times as many indexes as it has LEDs.
    const std::uint32_t stride = color == LEDInfo::eColorTypeRGB ? 3 : 1;
    for (std::uint8_t part = 0; part < parts; ++part)
        for (std::uint8_t k = 0; k < n; ++k)
            for (std::uint32_t c = 0; c < stride; ++c)
            {
                LEDInfo info;
                // The parts lie one after the other. With first 0 and n 4, LED 2 of part 1 has
                // index (1 * 4 + 2) * 1 = 6; in an RGB chain of 3, component 1 of LED 2 has index
                // 2 * 3 + 1 = 7.
                info.index = first + (part * n + k) * stride + c;
                info.colorType = color;
                info.colorComponent = std::uint8_t(c);
                info.groupType = group;
                info.groupSize = n;
                // The position restarts at 0 in each part, and all components of an RGB LED share
                // it.
                info.groupPosition = k;
                info.partCount = parts;
                info.partIndex = part;
                controller.setLEDLayout(info);
            }
}

std::set<std::uint32_t> litLEDs(const FakeController& controller, std::uint32_t first, std::uint32_t count)
{
    // The result holds controller indexes, not offsets from `first`. Any level other than 0 counts
    // as lit, including 0x80, the percent form of zero.
    std::set<std::uint32_t> lit;
    for (std::uint32_t i = first; i < first + count; ++i)
        if (controller.getLEDLevel(i) != 0)
            lit.insert(i);
    return lit;
}

struct ChainCase
{
    // Becomes the suffix of the test's name, so it has to be unique and made of letters, digits
    // and underscores.
    const char* name;
    // Style number in the low values: 0 bar, 1 dot, 2 centred bar, 3 dot over bar.
    std::uint16_t pattern;
    float value;
    std::set<std::uint32_t> lit;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages
// instead of the struct's raw bytes.
void PrintTo(const ChainCase& c, std::ostream* os)
{
    *os << c.name;
}

class LedChainStyleTest : public testing::TestWithParam<ChainCase>
{
};

// Compares the set of lit LEDs first and then their level, so both a wrong position and a dimmed
// LED fail. The chain is unsplit and asked for as number 0, and the caller requests no reversal.
TEST_P(LedChainStyleTest, ElevenLEDChainShowsTheValueByStyle)
{
    const ChainCase& c = GetParam();
    FakeController controller(11);
    addGroup(controller, 0, 11, 1, LEDInfo::eGroupChain);
    const Assignment knob = makeChainKnob(c.value, c.pattern);

    LEDFeedback::animateLedChain(&knob, &controller, 0, false);
    EXPECT_EQ(litLEDs(controller, 0, 11), c.lit);
    for (std::uint32_t led : c.lit)
        EXPECT_EQ(controller.getLEDLevel(led), kFull);
}

// A bar lights value times 11 LEDs: 0.5 gives 5.5 and lights six, 0.0 lights none. A dot sits at
// value times 10, so 1.0 is LED 10. The centred bar runs from the middle LED 5 to that same
// position: 0.8 reaches up to 8, 0.2 down to 2, and 0.5 leaves the middle LED alone.
INSTANTIATE_TEST_SUITE_P(
    Styles, LedChainStyleTest,
    testing::Values(ChainCase{"bar_half", 0, 0.5f, {0, 1, 2, 3, 4, 5}}, ChainCase{"bar_zero", 0, 0.0f, {}},
                    ChainCase{"dot_half", 1, 0.5f, {5}}, ChainCase{"dot_full", 1, 1.0f, {10}},
                    ChainCase{"centred_half", 2, 0.5f, {5}}, ChainCase{"centred_high", 2, 0.8f, {5, 6, 7, 8}},
                    ChainCase{"centred_low", 2, 0.2f, {2, 3, 4, 5}},
                    // Own value 0.5 puts the dot on LED 5; the host's value 0 leaves no bar.
                    ChainCase{"dot_over_bar", 3, 0.5f, {5}}),
    [](const testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

TEST(LedChainTest, HostValuePositionInTheRangeDrivesAChainThatFollowsMidi)
{
    FakeController controller(11);
    addGroup(controller, 0, 11, 1, LEDInfo::eGroupChain);
    Assignment knob(IAssignment::eKnob, "Knob1");
    knob.setControlFlags(IAssignment::eFlagValueLEDs);
    knob.setKnobKind(IKnobAssignment::eAbsoluteControl);
    knob.setEnabled(true);
    // The position is taken within this range and not within 0..127: (70 - 20) / (120 - 20) = 0.5,
    // the same six LEDs as a bar at half.
    knob.setMin(20);
    knob.setMax(120);
    ASSERT_TRUE(knob.setExternalMidiValue(70));
    // Guards the premise of the test: the chain has to be following the host's value.
    ASSERT_FALSE(knob.ownValueShown());

    EXPECT_TRUE(LEDFeedback::animateLedChain(&knob, &controller, 0, false));
    EXPECT_EQ(litLEDs(controller, 0, 11), (std::set<std::uint32_t>{0, 1, 2, 3, 4, 5}));
    // Nothing changes the second time.
    EXPECT_FALSE(LEDFeedback::animateLedChain(&knob, &controller, 0, false));
}

TEST(LedChainTest, RelativeOrDisabledKnobTurnsBothPartsOff)
{
    FakeController controller(22);
    addGroup(controller, 0, 11, 2, LEDInfo::eGroupChain);
    // Everything starts lit, so LEDs that are merely left alone would show up, and the call has a
    // change to report.
    for (std::uint32_t i = 0; i < 22; ++i)
        controller.setLEDLevelByte(i, kFull);

    Assignment knob = makeChainKnob(0.7f, 0);
    // A relative controller sends steps and has no position a chain could show, so its 0.7 must
    // not light a bar.
    knob.setMidiControllerMode(IMidiAssignment::eRelativeOffset);
    EXPECT_TRUE(LEDFeedback::animateLedChain(&knob, &controller, 0, false));
    EXPECT_TRUE(litLEDs(controller, 0, 22).empty());

    // The first call left the LEDs dark; they are lit again so that the disabled knob also has
    // something to turn off.
    for (std::uint32_t i = 0; i < 22; ++i)
        controller.setLEDLevelByte(i, kFull);
    Assignment disabled = makeChainKnob(0.7f, 0);
    disabled.setEnabled(false);
    EXPECT_TRUE(LEDFeedback::animateLedChain(&disabled, &controller, 0, false));
    EXPECT_TRUE(litLEDs(controller, 0, 22).empty());
}

TEST(LedChainTest, TwoPartsSwapWhenThePatternReverses)
{
    FakeController controller(8);
    addGroup(controller, 0, 4, 2, LEDInfo::eGroupChain);
    const Assignment knob = makeChainKnob(0.5f, 0);
    LEDFeedback::animateLedChain(&knob, &controller, 0, false);
    // Half of a four-LED part is two LEDs. The second part stays dark.
    EXPECT_EQ(litLEDs(controller, 0, 8), (std::set<std::uint32_t>{0, 1}));

    // Reversing moves the bar to the second part, LEDs 4 to 7, but it still grows from that part's
    // low end. The controller is the same as before, so the expected set also shows that the first
    // part is cleared.
    const Assignment reversed = makeChainKnob(0.5f, LEDFeedback::kPatternReverse);
    LEDFeedback::animateLedChain(&reversed, &controller, 0, false);
    EXPECT_EQ(litLEDs(controller, 0, 8), (std::set<std::uint32_t>{4, 5}));
    // The caller's reverse cancels the pattern's.
    LEDFeedback::animateLedChain(&reversed, &controller, 0, true);
    EXPECT_EQ(litLEDs(controller, 0, 8), (std::set<std::uint32_t>{0, 1}));
}

TEST(LedChainTest, DotOverBarPutsTheDotOnTheSecondPart)
{
    FakeController controller(10);
    addGroup(controller, 0, 5, 2, LEDInfo::eGroupChain);
    // The dot takes the own value and the bar the host's. No host value is set here, so the bar
    // stays empty and the dot can be seen alone.
    Assignment knob = makeChainKnob(1.0f, LEDFeedback::eStyleDotOverBar);
    LEDFeedback::animateLedChain(&knob, &controller, 0, false);
    // Dot at 4 of the own value 1.0: second part's LED 4 full, first part's LED 4 off.
    EXPECT_EQ(litLEDs(controller, 0, 10), (std::set<std::uint32_t>{9}));
}

TEST(LedChainTest, WithoutATableTheNthChainIsFoundByWalkingTheLEDs)
{
    FakeController controller(20);
    // Two chains and a ring with plain LEDs around them, and no setControlLED() entry, so the
    // groups can be found through the LED infos alone.
    addGroup(controller, 2, 5, 1, LEDInfo::eGroupChain);
    addGroup(controller, 9, 5, 1, LEDInfo::eGroupChain);
    addGroup(controller, 14, 5, 1, LEDInfo::eGroupRing);
    const Assignment knob = makeChainKnob(1.0f, 0);

    // Chains are counted from 0, so number 1 is the one starting at LED 9. A bar at 1.0 fills all
    // five LEDs.
    EXPECT_TRUE(LEDFeedback::animateLedChain(&knob, &controller, 1, false));
    EXPECT_EQ(litLEDs(controller, 0, 20), (std::set<std::uint32_t>{9, 10, 11, 12, 13}));
    // No third chain.
    EXPECT_FALSE(LEDFeedback::animateLedChain(&knob, &controller, 2, false));
    // The first ring.
    EXPECT_TRUE(LEDFeedback::animateLedRing(&knob, &controller, 0, false));
    // Looks at the ring's own LEDs because the chain at 9 to 13 is still lit from the call before.
    EXPECT_EQ(litLEDs(controller, 14, 5), (std::set<std::uint32_t>{14, 15, 16, 17, 18}));
}

TEST(LedChainTest, ModelTableIsAskedByControlType)
{
    FakeController controller(12);
    addGroup(controller, 6, 6, 1, LEDInfo::eGroupChain);
    // A table entry describes the first LED of a group; the other LEDs follow from its type and
    // size.
    LEDInfo first;
    first.index = 6;
    first.groupType = LEDInfo::eGroupChain;
    first.groupSize = 6;
    controller.setControlLED(eControlTypeTouchStrip, 3, first);

    Assignment strip = makeChainKnob(0.5f, 0);
    // With the LED strip flag the table is asked for a touch strip. There is one chain in all, so
    // number 3 could not be found by walking the LEDs; half of six LEDs lights 6 to 8.
    strip.setControlFlags(IAssignment::eFlagLEDStrip);
    EXPECT_TRUE(LEDFeedback::animateLedChain(&strip, &controller, 3, false));
    EXPECT_EQ(litLEDs(controller, 0, 12), (std::set<std::uint32_t>{6, 7, 8}));

    // Neither flag: no LEDs; a ring needs the value-LED flag.
    Assignment plain = makeChainKnob(0.5f, 0);
    plain.setControlFlags(0);
    EXPECT_FALSE(LEDFeedback::animateLedChain(&plain, &controller, 0, false));
    // `strip` carries the strip flag but not the value-LED flag, which is enough for a chain and
    // not for a ring.
    EXPECT_FALSE(LEDFeedback::animateLedRing(&strip, &controller, 0, false));
    EXPECT_FALSE(LEDFeedback::animateLedChain(nullptr, &controller, 0, false));
}

TEST(LedChainTest, RgbChainLEDsTurnOffInAllThreeBytes)
{
    FakeController controller(9);
    addGroup(controller, 0, 3, 1, LEDInfo::eGroupChain, LEDInfo::eColorTypeRGB);
    Assignment knob = makeChainKnob(1.0f, 0);
    LEDFeedback::animateLedChain(&knob, &controller, 0, false);
    EXPECT_EQ(litLEDs(controller, 0, 9).size(), 9u); // white in every byte of three LEDs

    // An empty bar has to clear the green and blue bytes too; clearing just one index per LED
    // would leave six of the nine lit.
    Assignment low = makeChainKnob(0.0f, 0);
    LEDFeedback::animateLedChain(&low, &controller, 0, false);
    EXPECT_TRUE(litLEDs(controller, 0, 9).empty());
}

// --- buttons and colours ---

struct ButtonCase
{
    const char* name;
    bool enabled;
    bool on;
    // Disabled is plain 0. Enabled but off is 0x80, zero in the percent form, and on is 0x80 +
    // 100, so the three states stay distinguishable.
    std::uint8_t level;
};

void PrintTo(const ButtonCase& c, std::ostream* os)
{
    *os << c.name;
}

class ButtonLedTest : public testing::TestWithParam<ButtonCase>
{
};

TEST_P(ButtonLedTest, SingleColourLevels)
{
    const ButtonCase& c = GetParam();
    FakeController controller(4);
    Assignment button(IAssignment::eButton, "Button1");
    button.setEnabled(c.enabled);
    button.setMidiValue(c.on ? 127 : 0, true);
    // Makes sure the MIDI value really switched the button before its LED is judged.
    ASSERT_EQ(button.isButtonLEDOn(), c.on);
    LEDFeedback::showButtonLed(controller, 2, button);
    EXPECT_EQ(controller.getLEDLevel(2), c.level);
}

INSTANTIATE_TEST_SUITE_P(Levels, ButtonLedTest,
                         testing::Values(ButtonCase{"enabled_off", true, false, 0x80},
                                         ButtonCase{"disabled", false, false, 0x00},
                                         ButtonCase{"enabled_on", true, true, 0xE4}),
                         [](const testing::TestParamInfo<ButtonCase>& info)
                         { return std::string(info.param.name); });

// The two flags say whether the page exists and whether it is the current one. The parameterised
// tests run under the prefix "Levels/", so this plain test forms a suite of its own despite the
// shared name.
TEST(ButtonLedTest, PageButtonsShowWhetherTheirPageExistsAndIsCurrent)
{
    FakeController controller(4);
    Assignment button(IAssignment::eButton, "Button1");
    LEDFeedback::showPageButtonLed(controller, 0, button, false, false, 5);
    LEDFeedback::showPageButtonLed(controller, 1, button, true, true, 5);
    LEDFeedback::showPageButtonLed(controller, 2, button, true, false, 5);
    EXPECT_EQ(controller.getLEDLevel(0), 0x00);
    EXPECT_EQ(controller.getLEDLevel(1), 0xE4);
    EXPECT_EQ(controller.getLEDLevel(2), 0x80);
}

TEST(ColorForAssignmentTest, ModesOfTheFirstChild)
{
    Assignment button(IAssignment::eButton, "Button1");
    LEDColor color = 0;
    LEDState state = 0;
    HSBInfo hsb;
    // Without children: white, state 0, whatever the state.
    button.setEnabled(true);
    // The button is switched on so that state 0 is seen to come from the missing children and not
    // from a button that is off.
    button.setMidiValue(127, true);
    EXPECT_TRUE(LEDFeedback::getColorForAssignment(&button, color, state, hsb, nullptr));
    EXPECT_EQ(color, 31);
    EXPECT_EQ(state, 0);

    Assignment red(IAssignment::eLED, "Button1.R");
    Assignment green(IAssignment::eLED, "Button1.G");
    Assignment blue(IAssignment::eLED, "Button1.B");
    red.setLEDOnColorIndex(4);
    red.setLEDOffColorIndex(17);
    // The colour mode and the colour indexes are read from the first child, so the settings on
    // `red` govern the whole button.
    button.setChildren({&red, &green, &blue});

    red.setLEDColorMode(ILEDProperties::eSingle);
    LEDFeedback::getColorForAssignment(&button, color, state, hsb, nullptr);
    // On colour index 4 maps to palette colour 5, and the button being on gives state 2.
    EXPECT_EQ(color, 5);
    EXPECT_EQ(state, 2);

    red.setLEDColorMode(ILEDProperties::eDual);
    // In dual mode a button that is off shows its off colour at state 2 instead of a dimmed on
    // colour: index 17 maps to 30.
    button.setMidiValue(0, true);
    LEDFeedback::getColorForAssignment(&button, color, state, hsb, nullptr);
    EXPECT_EQ(color, 30);
    EXPECT_EQ(state, 2);

    // A disabled assignment is dark, unless the fallback decides.
    button.setEnabled(false);
    LEDFeedback::getColorForAssignment(&button, color, state, hsb, nullptr);
    EXPECT_EQ(color, 0);
    EXPECT_EQ(state, 0);
    // The fallback supplies the enabled and on state while the colour still comes from the
    // button's own children. `other` has no children and would have given white, 31, by itself.
    Assignment other(IAssignment::eButton, "Pad1");
    other.setEnabled(true);
    other.setMidiValue(127, true);
    LEDFeedback::getColorForAssignment(&button, color, state, hsb, &other);
    EXPECT_EQ(color, 5);
    EXPECT_FALSE(hsb.m_bValid);

    // Index 16 is dark, 17 and 18 map to 30 and 31, and the low indexes tested here move up by
    // one.
    EXPECT_EQ(LEDFeedback::mapColorIndex(16), 0);
    EXPECT_EQ(LEDFeedback::mapColorIndex(18), 31);
    EXPECT_EQ(LEDFeedback::mapColorIndex(0), 1);
}

TEST(ColorForAssignmentTest, HsbAndIndexedFollowTheHost)
{
    Assignment pad(IAssignment::ePadTrigger, "Pad1");
    pad.setButtonBehavior(IButtonAssignment::eGate);
    pad.setEnabled(true);
    // The gate pad has to follow the host here, because the indexed part below feeds it through
    // setExternalMidiValue().
    ASSERT_FALSE(pad.ownValueShown());
    Assignment h(IAssignment::eLED, "Pad1.H");
    Assignment s(IAssignment::eLED, "Pad1.S");
    Assignment b(IAssignment::eLED, "Pad1.B");
    Assignment::EventList out;
    h.setValue(0.5f, out);
    s.setValue(1.0f, out);
    b.setValue(0.25f, out);
    // The order matters: hue, saturation and brightness are taken from the children by position.
    pad.setChildren({&h, &s, &b});
    h.setLEDColorMode(ILEDProperties::eHSB);

    // 9 serves as a marker that shows whether the call wrote to the colour.
    LEDColor color = 9;
    LEDState state = 9;
    HSBInfo hsb;
    LEDFeedback::getColorForAssignment(&pad, color, state, hsb, nullptr);
    ASSERT_TRUE(hsb.m_bValid);
    // Values are scaled by 127 and cut off: 0.5 gives 63.5 and so 63, 0.25 gives 31.75 and so 31.
    EXPECT_EQ(hsb.m_nHue, 63);
    EXPECT_EQ(hsb.m_nSaturation, 127);
    EXPECT_EQ(hsb.m_nBrightness, 31);
    EXPECT_EQ(color, 9); // left alone

    // Fewer than three children: nothing to read the triple from.
    pad.setChildren({&h});
    LEDFeedback::getColorForAssignment(&pad, color, state, hsb, nullptr);
    EXPECT_FALSE(hsb.m_bValid);
    EXPECT_EQ(color, 0);
    EXPECT_EQ(state, 0);
    // The indexed mode is tested with the full set of children again.
    pad.setChildren({&h, &s, &b});

    h.setLEDColorMode(ILEDProperties::eIndexed);
    // In indexed mode the host's value holds colour and state together: 0x17 = 23 = 5 * 4 + 3,
    // colour 5 with state 3.
    ASSERT_TRUE(pad.setExternalMidiValue(0x17));
    LEDFeedback::getColorForAssignment(&pad, color, state, hsb, nullptr);
    EXPECT_FALSE(hsb.m_bValid);
    EXPECT_EQ(color, 5);
    EXPECT_EQ(state, 3);
}

// --- segment displays ---

struct SegmentCase
{
    int value;
    // One entry per digit, leftmost first.
    std::vector<std::uint8_t> digits; ///< expected segments, 0 = blank
    bool changed;
};

void PrintTo(const SegmentCase& c, std::ostream* os)
{
    *os << "value " << c.value;
}

class LedSegmentTest : public testing::TestWithParam<SegmentCase>
{
};

TEST_P(LedSegmentTest, ThreeDigitsRightAligned)
{
    const SegmentCase& c = GetParam();
    // No LEDs are needed, since the digits are reached through a separate display interface.
    FakeController controller(0);
    controller.setLEDDisplayCount(3);
    Assignment knob(IAssignment::eKnob, "Knob1");
    knob.setEnabled(true);
    knob.setMidiValue(c.value, true);
    // Confirms that the value was stored unchanged, so a wrong digit can be blamed on the display
    // code.
    ASSERT_EQ(knob.getMidiValue(), c.value);
    knob.setKnobKind(IKnobAssignment::eAbsoluteControl);
    knob.setControlFlags(IAssignment::eFlagValueLEDs | IAssignment::eFlagSevenSegment);
    knob.setLEDOnIfDown(true);

    EXPECT_EQ(LEDFeedback::animateLedSegments(&knob, controller.getLEDDisplayInterface(), 0), c.changed);
    EXPECT_EQ(controller.getFakeLEDDisplay()->getSegments(), c.digits);
}

// The expected segments come from the table itself, so these cases check which digit goes where
// and not the segment patterns.
const auto& digit = Interfaces::LEDDisplay::s_displayNumbers;

// Leading positions are blank, so 7 uses the last digit alone, but the zero inside 105 is written
// as a digit.
INSTANTIATE_TEST_SUITE_P(Values, LedSegmentTest,
                         testing::Values(SegmentCase{7, {0, 0, digit[7]}, true},
                                         SegmentCase{42, {0, digit[4], digit[2]}, true},
                                         SegmentCase{127, {digit[1], digit[2], digit[7]}, true},
                                         SegmentCase{105, {digit[1], digit[0], digit[5]}, true}));

TEST(LedSegmentTest, OutOfRangeWritesNothingAndDisabledBlanks)
{
    FakeController controller(0);
    controller.setLEDDisplayCount(3);
    Interfaces::LEDDisplay* display = controller.getLEDDisplayInterface();
    Assignment pitch(IAssignment::eKnob, "Knob1");
    // Pitch bend allows values above 127, which the test needs to get past the range the display
    // accepts.
    pitch.setMidiType(IMidiAssignment::ePitchBend);
    pitch.setEnabled(true);
    pitch.setKnobKind(IKnobAssignment::eAbsoluteControl);
    pitch.setControlFlags(IAssignment::eFlagValueLEDs);
    pitch.setLEDOnIfDown(true);
    pitch.setMidiValue(128, true);
    ASSERT_EQ(pitch.getMidiValue(), 128);
    EXPECT_FALSE(LEDFeedback::animateLedSegments(&pitch, display, 0));
    // The write log is checked as well as the return value, so a refused number cannot have
    // blanked the digits either.
    EXPECT_TRUE(controller.getFakeLEDDisplay()->getWrites().empty());

    // Puts digits on the display first, so that disabling the knob has something to blank and
    // returns true.
    pitch.setMidiValue(88, true);
    EXPECT_TRUE(LEDFeedback::animateLedSegments(&pitch, display, 0));
    pitch.setEnabled(false);
    EXPECT_TRUE(LEDFeedback::animateLedSegments(&pitch, display, 0));
    EXPECT_EQ(controller.getFakeLEDDisplay()->getSegments(), (std::vector<std::uint8_t>{0, 0, 0}));
    EXPECT_FALSE(LEDFeedback::animateLedSegments(&pitch, nullptr, 0));
}

// --- level meters and touch strips ---

TEST(LevelMeterTest, LevelAndPeakFromTheValue)
{
    FakeController controller(0);
    controller.setLevelMeterCount(3);
    Interfaces::LevelMeter* meter = controller.getLevelMeterInterface();
    Assignment knob = makeChainKnob(0.995f, 0);
    EXPECT_TRUE(LEDFeedback::animateLevelMeterLeds(knob, meter, 2));
    // A copy of the meters; it has to be fetched again after each call. The count 2 covers meters
    // 0 and 1, and meter 2 keeps its 0.0.
    auto meters = controller.getFakeLevelMeter()->getMeters();
    EXPECT_FLOAT_EQ(meters[0].m_fLevel, 0.995f);
    // 0.995 already counts as a peak, while 0.5 further down does not.
    EXPECT_TRUE(meters[0].m_bPeak);
    EXPECT_TRUE(meters[1].m_bPeak);
    EXPECT_FLOAT_EQ(meters[2].m_fLevel, 0.0f);

    Assignment half = makeChainKnob(0.5f, 0);
    // Here the last argument is the index of one meter, not a count as in animateLevelMeterLeds().
    EXPECT_TRUE(LEDFeedback::setLevelMeterLed(&half, meter, 2));
    meters = controller.getFakeLevelMeter()->getMeters();
    EXPECT_FLOAT_EQ(meters[2].m_fLevel, 0.5f);
    EXPECT_FALSE(meters[2].m_bPeak);

    // Without an assignment the meter is set back to 0, which is a change after the 0.5 above.
    EXPECT_TRUE(LEDFeedback::setLevelMeterLed(nullptr, meter, 2));
    EXPECT_FLOAT_EQ(controller.getFakeLevelMeter()->getMeters()[2].m_fLevel, 0.0f);
    // No meters: nothing to do.
    EXPECT_FALSE(LEDFeedback::animateLevelMeterLeds(knob, nullptr, 2));
}

/// A touch strip on 9 LEDs of two rows (row A 0..8, row B 20..28) and meters 0 and 1.
class TouchStripTest : public testing::Test
{
protected:
    TouchStripTest()
    {
        m_aController.setLevelMeterCount(2);
        m_aStrip.setEnabled(true);
        m_aStrip.setTypeSetting(4, 1); // LED mode on
    }

    void setStrip(std::uint16_t pattern, int value)
    {
        m_aStrip.setLEDPattern(pattern);
        // setExternalMidiValue() may return false when the strip already holds the value, so an
        // equal stored value is accepted too.
        ASSERT_TRUE(m_aStrip.setExternalMidiValue(value) || m_aStrip.getExternalMidiValue() == value);
    }

    bool animate(bool interleaved = false)
    {
        // Meters 0 and 1 belong to the two sides, the rows start at LEDs 0 and 20, and each row
        // has 9 LEDs.
        return LEDFeedback::animateTouchStripLeds(m_aStrip, &m_aController, 0, 1, 0, 20, 9, interleaved);
    }

    // 40 LEDs leave room for row B when interleaved, whose last LED is 21 + 2 * 8 = 37.
    FakeController m_aController{40};
    Assignment m_aStrip = makeStrip();

private:
    static Assignment makeStrip()
    {
        Assignment a(IAssignment::eKnob, "Touch1");
        a.setControlFlags(IAssignment::eFlagLEDStrip);
        return a;
    }
};

TEST_F(TouchStripTest, CentredStyleAroundTheMiddleLED)
{
    ASSERT_FALSE(m_aStrip.ownValueShown());
    setStrip(LEDFeedback::eStyleCentredBar, 63); // v = 0.496, m = 63
    animate();
    EXPECT_EQ(litLEDs(m_aController, 0, 9), (std::set<std::uint32_t>{3, 4}));
    setStrip(LEDFeedback::eStyleCentredBar, 64);
    animate();
    EXPECT_EQ(litLEDs(m_aController, 0, 9), (std::set<std::uint32_t>{4}));
    setStrip(LEDFeedback::eStyleCentredBar, 127);
    animate();
    EXPECT_EQ(litLEDs(m_aController, 0, 9), (std::set<std::uint32_t>{4, 5, 6, 7, 8}));
    setStrip(LEDFeedback::eStyleCentredBar, 0);
    animate();
    EXPECT_EQ(litLEDs(m_aController, 0, 9), (std::set<std::uint32_t>{0, 1, 2, 3, 4}));
}

TEST_F(TouchStripTest, BarStyleDrivesTheMeterOfItsSide)
{
    setStrip(LEDFeedback::eStyleBar, 127);
    EXPECT_TRUE(animate());
    auto meters = m_aController.getFakeLevelMeter()->getMeters();
    EXPECT_FLOAT_EQ(meters[0].m_fLevel, 1.0f);
    EXPECT_TRUE(meters[0].m_bPeak);
    EXPECT_FLOAT_EQ(meters[1].m_fLevel, 0.0f);

    // Reversing hands the level to the other meter, and the first one has to fall back to 0. In
    // this style the LEDs of both rows stay dark.
    setStrip(LEDFeedback::eStyleBar | LEDFeedback::kPatternReverse, 127);
    animate();
    meters = m_aController.getFakeLevelMeter()->getMeters();
    EXPECT_FLOAT_EQ(meters[0].m_fLevel, 0.0f);
    EXPECT_FLOAT_EQ(meters[1].m_fLevel, 1.0f);
    EXPECT_TRUE(litLEDs(m_aController, 0, 40).empty());
}

TEST_F(TouchStripTest, DotStyleOnTheReversedRowInterleaved)
{
    // 127 puts the dot on LED 8 of its row. Reversing selects row B but does not mirror the
    // position.
    setStrip(LEDFeedback::eStyleDot | LEDFeedback::kPatternReverse, 127);
    animate(true);
    // Row B interleaved starts one above its start: LED 8 at 21 + 2 x 8.
    EXPECT_EQ(litLEDs(m_aController, 0, 40), (std::set<std::uint32_t>{37}));
}

TEST_F(TouchStripTest, DisabledOrLEDModeOffClearsTheMeters)
{
    setStrip(LEDFeedback::eStyleBar, 127);
    animate();
    // Meter 0 stands at full from the call before, so clearing it is a change and animate()
    // returns true.
    m_aStrip.setEnabled(false);
    EXPECT_TRUE(animate());
    EXPECT_FLOAT_EQ(m_aController.getFakeLevelMeter()->getMeters()[0].m_fLevel, 0.0f);
    // Without level meters the LED styles still work.
    FakeController noMeters(40);
    m_aStrip.setEnabled(true);
    // A dot at value 0 still lights the first LED, where a bar would light none.
    setStrip(LEDFeedback::eStyleDot, 0);
    EXPECT_TRUE(LEDFeedback::animateTouchStripLeds(m_aStrip, &noMeters, 0, 1, 0, 20, 9, false));
    EXPECT_EQ(litLEDs(noMeters, 0, 40), (std::set<std::uint32_t>{0}));
}

} // namespace

} // namespace LEDFeedbackTests
