/*
 * Checks the controller's LED functions, the seven-segment digits and the pad velocity curves
 * through a fake controller that stores level bytes. A level byte has two forms: a plain level, or
 * 0x80 plus a percentage from 0 to 100. What a colour call writes depends on the LED's layout:
 * palette LEDs take one packed byte, RGB LEDs three level bytes, and single-colour LEDs refuse it.
 * The setters return whether a byte changed, so a test that repeats a call expects false.
 */
#include "vx/hwl2/Interfaces/LEDDisplay.h"
#include "vx/hwl2/Interfaces/PadControl.h"
#include "vx/hwl2/testing/FakeController.h"

#include <gtest/gtest.h>

#include <ostream>

namespace LEDInterfaceTests
{

namespace
{

using namespace VX::HWL2;
using VX::HWL2::TESTING::FakeController;

// Valid indexes are 0 to 15, which makes the count itself the first index outside.
constexpr std::uint32_t s_nLEDs = 16;

class LEDLevelTest : public testing::Test
{
protected:
    FakeController m_aController{s_nLEDs};
};

// A byte with 0x80 set is a percent form and passes unchanged, so 200 stays while 100 is cut to
// 63. Fractions are scaled by the maximum and cut off: 0.5 * 63 = 31.5 gives 31. The casts pick
// the byte overload over the float one.
TEST_F(LEDLevelTest, AbsoluteLevelsAreClampedToTheMaximumUnlessPercent)
{
    EXPECT_EQ(m_aController.getMaxLEDLevel(), 63);
    EXPECT_TRUE(m_aController.setLEDLevel(0, std::uint8_t(100)));
    EXPECT_EQ(m_aController.getLEDLevel(0), 63);
    EXPECT_TRUE(m_aController.setLEDLevel(1, std::uint8_t(200)));
    EXPECT_EQ(m_aController.getLEDLevel(1), 200);
    EXPECT_TRUE(m_aController.setLEDLevel(2, 0.5f));
    EXPECT_EQ(m_aController.getLEDLevel(2), 31);
    EXPECT_TRUE(m_aController.setLEDLevel(3, 7.0f));
    EXPECT_EQ(m_aController.getLEDLevel(3), 63);
    EXPECT_FALSE(m_aController.setLEDLevel(4, -1.0f));
    EXPECT_EQ(m_aController.getLEDLevel(4), 0);
}

TEST_F(LEDLevelTest, RelativeLevelsUseThePercentForm)
{
    EXPECT_TRUE(m_aController.setLEDLevelRelative(0, 0.5f));
    // 0xB2 is 0x80 + 50. Fractions are limited to 0..1 first, so 2.0 gives 0x80 + 100 = 228 and
    // -3.0 gives 0x80.
    EXPECT_EQ(m_aController.getLEDLevel(0), 0xB2);
    EXPECT_TRUE(m_aController.setLEDLevelRelative(1, 2.0f));
    EXPECT_EQ(m_aController.getLEDLevel(1), 228);
    EXPECT_TRUE(m_aController.setLEDLevelRelative(2, -3.0f));
    EXPECT_EQ(m_aController.getLEDLevel(2), 0x80);
    // The same byte again is no change.
    EXPECT_FALSE(m_aController.setLEDLevelRelative(0, 0.5f));
}

TEST_F(LEDLevelTest, LEDsOutsideTheCountAreIgnored)
{
    EXPECT_FALSE(m_aController.setLEDLevel(s_nLEDs, std::uint8_t(10)));
    EXPECT_FALSE(m_aController.setLEDColor(s_nLEDs, 1, 2));
    LEDInfo info;
    info.index = s_nLEDs;
    EXPECT_FALSE(m_aController.getLEDInfo(info));
    // The return values alone could also mean "no change"; the empty log shows that nothing was
    // written.
    EXPECT_TRUE(m_aController.getLEDWrites().empty());
}

TEST_F(LEDLevelTest, PlainLEDInfoByDefault)
{
    LEDInfo info;
    info.index = 5;
    // Leftover values that the call has to overwrite; the index is input and stays.
    info.groupType = 3;
    info.partCount = 2;
    ASSERT_TRUE(m_aController.getLEDInfo(info));
    EXPECT_EQ(info.index, 5u);
    EXPECT_EQ(info.groupType, 0);
    EXPECT_EQ(info.partCount, 0);
    EXPECT_FALSE(m_aController.getLEDForControl(eControlTypeSwitch, 0, info));
}

// Describes the first LED of a group. The part count is not set here, so tests of split groups
// fill it in themselves.
LEDInfo makeInfo(std::uint32_t index, std::uint8_t colorType, std::uint8_t groupType = 0,
                 std::uint8_t groupSize = 0)
{
    LEDInfo info;
    info.index = index;
    info.colorType = colorType;
    info.groupType = groupType;
    info.groupSize = groupSize;
    return info;
}

TEST_F(LEDLevelTest, PaletteByteLEDStoresColourTimesFourPlusState)
{
    m_aController.setLEDLayout(makeInfo(3, LEDInfo::eColorTypePalette));
    EXPECT_TRUE(m_aController.setLEDColor(3, 5, 2));
    // 5 * 4 + 2 = 22. Below, colour 40 is limited to 31, but state 9 becomes 0 and is not cut to
    // its low two bits, which would give 21.
    EXPECT_EQ(m_aController.getLEDLevel(3), 22);
    // Out-of-range colours and states stay inside their fields.
    EXPECT_TRUE(m_aController.setLEDColor(3, 40, 2));
    EXPECT_EQ(m_aController.getLEDLevel(3), 31 * 4 + 2);
    EXPECT_TRUE(m_aController.setLEDColor(3, 5, 9));
    EXPECT_EQ(m_aController.getLEDLevel(3), 20);
}

struct RGBColourCase
{
    const char* label;
    LEDColor color;
    LEDState state;
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

void PrintTo(const RGBColourCase& c, std::ostream* os)
{
    *os << c.label;
}

class RGBColourTest : public testing::TestWithParam<RGBColourCase>
{
};

TEST_P(RGBColourTest, PaletteWordsBecomeLevelBytes)
{
    const RGBColourCase& c = GetParam();
    FakeController controller(6);
    controller.setLEDLayout(makeInfo(0, LEDInfo::eColorTypeRGB));
    // Starts from a non-zero red byte, so the dark case has to write a 0 and cannot pass on an
    // untouched LED.
    controller.setLEDLevelByte(0, 1);
    controller.setLEDColor(0, c.color, c.state);
    EXPECT_EQ(controller.getLEDLevel(0), c.red);
    EXPECT_EQ(controller.getLEDLevel(1), c.green);
    EXPECT_EQ(controller.getLEDLevel(2), c.blue);
}

// States 2 and 3 show the full colour. State 0 and the unknown state 7 dim it to about a fifth,
// 127 to 25.
INSTANTIATE_TEST_SUITE_P(Palette0, RGBColourTest,
                         testing::Values(RGBColourCase{"red_on", 1, 2, 127, 0, 0},
                                         RGBColourCase{"red_on_state3", 1, 3, 127, 0, 0},
                                         RGBColourCase{"red_off", 1, 0, 25, 0, 0},
                                         RGBColourCase{"red_unknown_state_dims", 1, 7, 25, 0, 0},
                                         RGBColourCase{"orange_on", 2, 2, 0x7F, 0x1E, 0x05},
                                         RGBColourCase{"colour_30_is_grey", 30, 2, 0x40, 0x40, 0x40},
                                         RGBColourCase{"colour_25_is_white", 25, 2, 0x7F, 0x7F, 0x7F},
                                         RGBColourCase{"colour_0_is_dark", 0, 2, 0, 0, 0}));

TEST(RGBLEDTest, OwnPaletteAndRGBOnlyForRGBLEDs)
{
    FakeController controller(6);
    controller.setPaletteIndex(6);
    controller.setLEDLayout(makeInfo(0, LEDInfo::eColorTypeRGB));
    EXPECT_TRUE(controller.setLEDColor(0, 19, 2));
    // One colour fills three bytes, and the bytes of the neighbouring LEDs stay 0.
    EXPECT_EQ(controller.getLEDLevels(), (std::vector<std::uint8_t>{0x6B, 0x7F, 0x30, 0, 0, 0}));
    EXPECT_FALSE(controller.setLEDColor(0, 19, 2));

    // A single-colour LED takes neither RGB bytes nor colours.
    EXPECT_FALSE(controller.setLEDRGB(3, 1, 2, 3));
    EXPECT_FALSE(controller.setLEDColor(3, 1, 2));
    EXPECT_EQ(controller.getLEDLevel(3), 0);
}

TEST(LEDGroupTest, CompoundOfTwoStepsOnceThenStops)
{
    FakeController controller(8);
    LEDInfo info = makeInfo(2, LEDInfo::eColorTypeLevel, LEDInfo::eGroupCompound, 2);
    // The call moves `info` itself on to the next LED, index 2 to 3 and position 0 to 1. At the
    // last position of the group it returns false.
    ASSERT_TRUE(controller.getNextCompoundLED(info));
    EXPECT_EQ(info.index, 3u);
    EXPECT_EQ(info.groupPosition, 1);
    EXPECT_FALSE(controller.getNextCompoundLED(info));

    LEDInfo rgb = makeInfo(0, LEDInfo::eColorTypeRGB, LEDInfo::eGroupChain, 2);
    ASSERT_TRUE(controller.getNextCompoundLED(rgb));
    // The next RGB LED is three indexes further on.
    EXPECT_EQ(rgb.index, 3u);

    // A group size without a group type is not enough to step.
    LEDInfo single = makeInfo(0, LEDInfo::eColorTypeLevel, LEDInfo::eGroupNone, 4);
    EXPECT_FALSE(controller.getNextCompoundLED(single));
}

TEST(LEDGroupTest, NextPartStartsAfterTheGroup)
{
    FakeController controller(32);
    LEDInfo info = makeInfo(4, LEDInfo::eColorTypeLevel, LEDInfo::eGroupRing, 8);
    info.partCount = 2;
    ASSERT_TRUE(controller.getNextLEDInPart(info));
    // The next part begins one group size further on: 4 + 8 = 12. For the RGB chain below it is 4
    // * 3 = 12, since each LED takes three indexes.
    EXPECT_EQ(info.index, 12u);
    EXPECT_EQ(info.partIndex, 1);
    EXPECT_FALSE(controller.getNextLEDInPart(info));

    LEDInfo rgb = makeInfo(0, LEDInfo::eColorTypeRGB, LEDInfo::eGroupChain, 4);
    rgb.partCount = 2;
    ASSERT_TRUE(controller.getNextLEDInPart(rgb));
    EXPECT_EQ(rgb.index, 12u);

    LEDInfo unsplit = makeInfo(0, LEDInfo::eColorTypeLevel, LEDInfo::eGroupChain, 4);
    EXPECT_FALSE(controller.getNextLEDInPart(unsplit));
}

TEST(SevenSegmentTest, DigitTableAndDot)
{
    FakeController controller;
    controller.setLEDDisplayCount(2);
    Interfaces::LEDDisplay* display = controller.getLEDDisplayInterface();
    ASSERT_NE(display, nullptr);
    const std::uint8_t expected[10] = {0xFC, 0x0C, 0xDA, 0x9E, 0x2E, 0xB6, 0xF6, 0x1C, 0xFE, 0xBE};
    for (std::uint32_t digit = 0; digit < 10; ++digit)
    {
        display->setLEDDisplayNumber(0, digit, false);
        EXPECT_EQ(controller.getFakeLEDDisplay()->getSegments()[0], expected[digit]) << digit;
    }
    // Of a larger number just the last digit is shown, so 123 displays 3. The dot adds bit 0,
    // turning 0x9E into 0x9F, and 3 with a dot afterwards is therefore no change.
    EXPECT_TRUE(display->setLEDDisplayNumber(1, 123, true));
    EXPECT_EQ(controller.getFakeLEDDisplay()->getSegments()[1], 0x9F);
    EXPECT_FALSE(display->setLEDDisplayNumber(1, 3, true));
}

struct VelocityCase
{
    const char* label;
    float pressure;
    eVelocityCurve curve;
    float expected;
};

void PrintTo(const VelocityCase& c, std::ostream* os)
{
    *os << c.label;
}

class VelocityCurveTest : public testing::TestWithParam<VelocityCase>
{
};

TEST_P(VelocityCurveTest, CurveValue)
{
    const VelocityCase& c = GetParam();
    EXPECT_FLOAT_EQ(Interfaces::PadControl::calcPadVelocity_f(c.pressure, c.curve), c.expected);
}

// At pressure 0.5 neighbouring curves lie 0.1125 apart, with soft curves above the linear 0.5 and
// hard ones equally far below. An unknown curve returns the pressure itself, and pressures outside
// 0..1 end at exactly 0 or 1.
INSTANTIATE_TEST_SUITE_P(
    Curves, VelocityCurveTest,
    testing::Values(VelocityCase{"soft3_half", 0.5f, eVelocityCurveSoft3, 0.8375f},
                    VelocityCase{"soft2_half", 0.5f, eVelocityCurveSoft2, 0.725f},
                    VelocityCase{"soft1_half", 0.5f, eVelocityCurveSoft1, 0.6125f},
                    VelocityCase{"linear_half", 0.5f, eVelocityCurveLinear, 0.5f},
                    VelocityCase{"hard1_half", 0.5f, eVelocityCurveHard1, 0.3875f},
                    VelocityCase{"hard2_half", 0.5f, eVelocityCurveHard2, 0.275f},
                    VelocityCase{"hard3_half", 0.5f, eVelocityCurveHard3, 0.1625f},
                    VelocityCase{"unknown_curve_is_linear", 0.3f, eVelocityCurve(17), 0.3f},
                    VelocityCase{"above_one_clamps", 1.5f, eVelocityCurveSoft3, 1.0f},
                    VelocityCase{"above_one_clamps_hard", 1.5f, eVelocityCurveHard3, 1.0f},
                    VelocityCase{"below_zero_clamps", -1.0f, eVelocityCurveSoft3, 0.0f},
                    VelocityCase{"below_zero_clamps_hard", -1.0f, eVelocityCurveHard2, 0.0f}));

} // namespace

namespace
{

struct HSBCase
{
    const char* label;
    std::uint8_t hue;
    std::uint8_t saturation;
    std::uint8_t brightness;
    // The three level bytes expected for red, green and blue, each 0 to 127.
    std::vector<std::uint8_t> rgb;
};

void PrintTo(const HSBCase& c, std::ostream* os)
{
    *os << c.label;
}

class HSBTest : public testing::TestWithParam<HSBCase>
{
};

TEST_P(HSBTest, HueSaturationBrightnessBecomeRGBLevels)
{
    const HSBCase& c = GetParam();
    FakeController controller(3);
    // makeInfo() is still visible here, because every unnamed namespace at this level of a source
    // file is the same one.
    controller.setLEDLayout(makeInfo(0, LEDInfo::eColorTypeRGB));
    controller.setLEDHSB(0, c.hue, c.saturation, c.brightness);
    EXPECT_EQ(controller.getLEDLevels(), c.rgb);
}

// Hue, saturation and brightness each take either form: level 64 of 127 and 50 percent both land
// on cyan. Percent bytes above 228 count as 100 percent. Brightness is not copied through, as 112
// comes out as 113 while 64 stays 64. With saturation 0 the hue has no effect.
INSTANTIATE_TEST_SUITE_P(
    LevelAndPercentForms, HSBTest,
    testing::Values(HSBCase{"level_hue_64_is_cyan", 64, 127, 127, {0, 127, 127}},
                    HSBCase{"percent_hue_50_is_cyan", 0x80 | 50, 0x80 | 100, 0x80 | 100, {0, 127, 127}},
                    HSBCase{"percent_above_228_is_full", 0x80 | 50, 255, 255, {0, 127, 127}},
                    HSBCase{"red_half_brightness", 0, 127, 64, {64, 0, 0}},
                    HSBCase{"level_brightness_112", 0, 127, 112, {113, 0, 0}},
                    HSBCase{"no_saturation_is_grey", 30, 0, 127, {127, 127, 127}},
                    HSBCase{"dark", 90, 127, 0, {0, 0, 0}}));

// Without an RGB layout there are no green and blue bytes to write to, so the call has to leave
// the neighbouring LEDs alone.
TEST(HSBTest, SingleColourLEDIsRefused)
{
    FakeController controller(3);
    EXPECT_FALSE(controller.setLEDHSB(0, 0, 127, 127));
    EXPECT_EQ(controller.getLEDLevels(), (std::vector<std::uint8_t>{0, 0, 0}));
}

} // namespace

} // namespace LEDInterfaceTests
