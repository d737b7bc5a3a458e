/*
 * Checks the colour conversions in both directions against fixed tables, with hue, saturation and
 * brightness as fractions from 0 to 1. The two directions are not inverses: the way to RGB takes a
 * brightness, while the way back gives a lightness. Pure red is made from brightness 1.0 but comes
 * back with 0.5. The float cases run as parameterised tests, and the byte overload has a test of
 * its own for its rounding.
 */
#include "vx/uia/ColorManager.h"

#include <gtest/gtest.h>

#include <ostream>

namespace ColorManagerTests
{

using VX::UIA::ColorManager;

namespace
{

struct HsbCase
{
    // The blue result is called bl because b is already the brightness. The cases are filled by
    // position, so the order of the fields matters.
    float h, s, b;
    float r, g, bl;
};

void PrintTo(const HsbCase& c, std::ostream* os)
{
    *os << "hsb(" << c.h << ", " << c.s << ", " << c.b << ")";
}

class HsbToRgb : public ::testing::TestWithParam<HsbCase>
{
};

TEST_P(HsbToRgb, GivesTheSectorsColour)
{
    const HsbCase& c = GetParam();
    // The start values lie outside the valid range, so a channel that the conversion leaves
    // unwritten fails the comparison.
    float r = -1, g = -1, b = -1;
    ColorManager::convertHSBToRGB(c.h, c.s, c.b, r, g, b);
    EXPECT_NEAR(r, c.r, 1e-6f);
    EXPECT_NEAR(g, c.g, 1e-6f);
    EXPECT_NEAR(b, c.bl, 1e-6f);
}

// Worked example: hue 0.25 is 0.25 x 6 = 1.5, halfway through the second sector. Green is then
// full, red has fallen to 0.5 and blue is 0.
INSTANTIATE_TEST_SUITE_P(Sectors, HsbToRgb,
                         ::testing::Values(HsbCase{0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f},
                                           HsbCase{1.0f / 3.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f},
                                           HsbCase{0.5f, 0.5f, 1.0f, 0.5f, 1.0f, 1.0f},
                                           HsbCase{0.25f, 1.0f, 1.0f, 0.5f, 1.0f, 0.0f},
                                           HsbCase{0.75f, 1.0f, 0.5f, 0.25f, 0.0f, 0.5f},
                                           HsbCase{0.9f, 0.0f, 0.7f, 0.7f, 0.7f, 0.7f},
                                           HsbCase{0.3f, 0.0f, 0.2f, 0.2f, 0.2f, 0.2f},
                                           // a hue of one turn or more takes the last sector
                                           HsbCase{1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f}));

TEST(HsbToRgbBytes, ScalesAndTruncates)
{
    unsigned char r = 0, g = 0, b = 0;
    ColorManager::convertHSBToRGB(0.0f, 1.0f, 1.0f, r, g, b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 0);
    // s = 0 gives b in every channel: 0.999 x 255 = 254.745 is truncated.
    ColorManager::convertHSBToRGB(0.4f, 0.0f, 0.999f, r, g, b);
    EXPECT_EQ(r, 254);
    EXPECT_EQ(g, 254);
    EXPECT_EQ(b, 254);
}

struct RgbCase
{
    unsigned char r, g, b;
    float h, s, l;
};

void PrintTo(const RgbCase& c, std::ostream* os)
{
    *os << "rgb(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

class RgbToHsb : public ::testing::TestWithParam<RgbCase>
{
};

TEST_P(RgbToHsb, GivesHueSaturationLightness)
{
    const RgbCase& c = GetParam();
    float h = -1, s = -1, l = -1;
    ColorManager::convertRGBToHSB(c.r, c.g, c.b, h, s, l);
    EXPECT_NEAR(h, c.h, 1e-5f);
    EXPECT_NEAR(s, c.s, 1e-5f);
    // The tolerance is wider than for hue and saturation because the table rounds: grey 128 is 128
    // / 255 = 0.50196, written as 0.502.
    EXPECT_NEAR(l, c.l, 1e-3f);
}

// For {255, 0, 128} the hue is (0 - 128) / 255 / 6 = -0.08366, and adding one turn gives 0.91634.
INSTANTIATE_TEST_SUITE_P(Colours, RgbToHsb,
                         ::testing::Values(RgbCase{255, 0, 0, 0.0f, 1.0f, 0.5f},
                                           RgbCase{0, 0, 255, 0.6666667f, 1.0f, 0.5f},
                                           RgbCase{0, 255, 0, 0.33333334f, 1.0f, 0.5f},
                                           RgbCase{128, 128, 128, 0.0f, 0.0f, 0.502f},
                                           // red ahead of blue with green lowest: the base goes
                                           // negative and wraps
                                           RgbCase{255, 0, 128, 0.9163399f, 1.0f, 0.5f},
                                           // lightness above one half uses the other saturation form
                                           RgbCase{255, 255, 128, 0.16666667f, 1.0f, 0.7509804f}));

} // namespace

} // namespace ColorManagerTests
