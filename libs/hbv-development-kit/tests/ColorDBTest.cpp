/*
 * Checks the lookup between colours and their names, and the fixed palettes. A palette is indexed
 * by eColorName and holds three packed words for each colour: lit, dimmed and screen. Some words
 * are compared with exact values, and related palettes are compared as a whole through
 * countDifferences, so that an unexpected change elsewhere is noticed too.
 */
#include "vx/hwl2/ColorDB.h"

#include <gtest/gtest.h>

namespace ColorDBTests
{

namespace
{

using namespace VX::HWL2;

TEST(ColorNameTest, NamesAndUndefined)
{
    EXPECT_EQ(ColorRGBTuple::getColorName(eColorRed), "Red");
    EXPECT_EQ(ColorRGBTuple::getColorName(eColorLightOrange), "Light Orange");
    EXPECT_EQ(ColorRGBTuple::getColorName(eColorWhite), "White");
    EXPECT_EQ(ColorRGBTuple::getColorName(eColorName(19)), "<Undefined>");
    EXPECT_EQ(ColorRGBTuple::getColorName(eColorName(-1)), "<Undefined>");
    // Both numbers lie outside the names and yield one shared string, not merely equal text: the
    // addresses match.
    EXPECT_EQ(&ColorRGBTuple::getColorName(eColorName(19)), &ColorRGBTuple::getColorName(eColorName(-1)));
    eColorName found = eColorRed;
    EXPECT_TRUE(ColorRGBTuple::findColorName("Fuchsia", found));
    EXPECT_EQ(found, eColorFuchsia);
    // The search minds upper and lower case, and a miss leaves the earlier result in found.
    EXPECT_FALSE(ColorRGBTuple::findColorName("fuchsia", found));
    EXPECT_EQ(found, eColorFuchsia);
}

TEST(ColorPaletteTest, DefaultPaletteRed)
{
    const ColorRGBTuple& red = ColorDB::s_arrDeviceToColors[0][eColorRed];
    EXPECT_EQ(red.m_nLit, 0xFF7F0000u);
    EXPECT_EQ(red.m_nDimmed, 0xFF190000u);
    EXPECT_EQ(red.m_nScreen, 0xFFFF0000u);
}

TEST(ColorPaletteTest, BlackAndYellowInEveryPalette)
{
    for (const ColorPalette& palette : ColorDB::s_arrDeviceToColors)
    {
        EXPECT_EQ(palette[eColorBlack].m_nLit, 0xFF000000u);
        EXPECT_EQ(palette[eColorBlack].m_nDimmed, 0xFF000000u);
        EXPECT_EQ(palette[eColorBlack].m_nScreen, 0xFF000000u);
        EXPECT_EQ(palette[eColorYellow].m_nScreen, 0xFFFFFF00u);
        for (const ColorRGBTuple& tuple : palette)
        {
            EXPECT_EQ(tuple.m_nLit >> 24, 0xFFu);
            EXPECT_EQ(tuple.m_nDimmed >> 24, 0xFFu);
            EXPECT_EQ(tuple.m_nScreen >> 24, 0xFFu);
            // LED words stay on the LED scale.
            EXPECT_LE(ColorRGBTuple::red(tuple.m_nLit), 0x7F);
            EXPECT_LE(ColorRGBTuple::green(tuple.m_nLit), 0x7F);
            EXPECT_LE(ColorRGBTuple::blue(tuple.m_nLit), 0x7F);
        }
    }
}

/// Count of words in which two palettes differ, and which.
int countDifferences(const ColorPalette& a, const ColorPalette& b)
{
    int n = 0;
    for (std::size_t i = 0; i < s_nColorCount; ++i)
    {
        // A comparison adds 0 or 1, so one colour can count up to 3 times.
        n += a[i].m_nLit != b[i].m_nLit;
        n += a[i].m_nDimmed != b[i].m_nDimmed;
        n += a[i].m_nScreen != b[i].m_nScreen;
    }
    return n;
}

TEST(ColorPaletteTest, RelatedPalettesDifferOnlyWhereTheTablesSay)
{
    const auto& db = ColorDB::s_arrDeviceToColors;
    EXPECT_EQ(db[6][eColorWhite].m_nLit, 0xFF6B7F30u);
    EXPECT_EQ(db[7][eColorWhite].m_nLit, 0xFF7C7F22u);
    // White's lit word was just shown to differ, so a count of 1 means that all the other words
    // are equal.
    EXPECT_EQ(countDifferences(db[6], db[7]), 1);

    // The loop below finds a different lit word for each of four colours; with a count of 4, all
    // the dimmed and screen words must then be equal.
    EXPECT_EQ(countDifferences(db[1], db[2]), 4);
    for (eColorName c : {eColorOrange, eColorLightOrange, eColorWarmYellow, eColorPlum})
    {
        EXPECT_NE(db[1][c].m_nLit, db[2][c].m_nLit) << ColorRGBTuple::getColorName(c);
    }
    for (std::size_t i = 0; i < s_nColorCount; ++i)
    {
        EXPECT_EQ(db[3][i].m_nLit, db[4][i].m_nLit);
        EXPECT_EQ(db[3][i].m_nDimmed, db[4][i].m_nDimmed);
    }
    EXPECT_EQ(db[5][eColorRed].m_nLit, 0xFF7F0100u);
    EXPECT_EQ(db[5][eColorLightOrange].m_nScreen, 0xFFFC8D0Du);
    EXPECT_EQ(db[4][eColorBlue].m_nScreen, 0xFF0048FFu);
}

} // namespace

} // namespace ColorDBTests
