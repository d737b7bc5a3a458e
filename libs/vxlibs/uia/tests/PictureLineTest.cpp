/*
 * Checks which pixels line drawing touches, for plain lines and for antialiased ones. Plain lines
 * leave out their end point, and a clipped line must plot the same pixels as the full line would
 * inside the clip, not a line recalculated from shortened ends. Antialiased lines spread their
 * alpha over two neighbouring pixels and do draw their end. The tests work on a background of a
 * single colour and collect the pixels that differ from it.
 */
#include "PictureTestUtil.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>

namespace PictureLineTests
{

using namespace VX::UIA;
using namespace VX::UIA::TEST;

namespace
{

struct LineCase
{
    const char* name;
    int x0, y0, x1, y1;
    PixelSet pixels;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

class Bresenham : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(Bresenham, PlotsExpectedPixelsWithoutEndPoint)
{
    const LineCase& c = GetParam();
    Picture picture;
    makePicture(picture, 8, 8, 0);
    // The shift makes room for the negative coordinates of some cases: drawLineUC is given lines
    // that fit, and y = -2 is picture row 0.
    picture.setOrigin(point(2, 2));
    picture.drawLineUC(c.x0, c.y0, c.x1, c.y1, 0xFFFFFFFF);
    PixelSet relative;
    // changedPixels counts from the picture's corner, so the origin is taken off again to match
    // the table.
    for (auto [x, y] : changedPixels(picture, 0))
        relative.insert({x - 2, y - 2});
    EXPECT_EQ(relative, c.pixels);
}

// The line from 0,0 to 3,1 steps down at x = 2 and stops before 3,1. A line whose ends are equal
// therefore draws nothing, and direction matters: the backwards line includes x = 3 but not 0.
INSTANTIATE_TEST_SUITE_P(
    Lines, Bresenham,
    ::testing::Values(LineCase{"shallow", 0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}}},
                      LineCase{"diagonal", 0, 0, 2, 2, {{0, 0}, {1, 1}}}, LineCase{"point", 1, 1, 1, 1, {}},
                      LineCase{"backwards", 3, 0, 0, 0, {{3, 0}, {2, 0}, {1, 0}}},
                      LineCase{"steep up", 0, 3, 1, 0, {{0, 3}, {0, 2}, {1, 1}}},
                      LineCase{"vertical", -1, -2, -1, 1, {{-1, -2}, {-1, -1}, {-1, 0}}}));

TEST(DrawLine, ClippedPlotsTheUncheckedPixelsInsideOnly)
{
    // With origin 10 in a 30 x 30 picture, plotted coordinates must lie from -10 to 19 for the
    // reference. Ends at 20 are possible just because the end point is not drawn.
    const int lines[][4] = {{-5, -3, 12, 9}, {0, 9, 9, 0}, {-4, 2, 20, 2}, {3, -6, 5, 14}, {-8, -8, -1, 20}};
    for (const auto& l : lines)
    {
        Picture reference, clipped;
        makePicture(reference, 30, 30, 0);
        reference.setOrigin(point(10, 10));
        reference.drawLineUC(l[0], l[1], l[2], l[3], 0xFFFFFFFF);
        PixelSet expected;
        // The same bounds as the clip rectangle below, right and bottom exclusive; the two must be
        // changed together.
        for (auto [x, y] : changedPixels(reference, 0))
            if (x - 10 >= 1 && x - 10 < 7 && y - 10 >= 2 && y - 10 < 8)
                expected.insert({x, y});

        makePicture(clipped, 30, 30, 0);
        clipped.setOrigin(point(10, 10));
        clipped.setClipRect(rect(1, 2, 7, 8));
        clipped.drawLine(l[0], l[1], l[2], l[3], 0xFFFFFFFF);
        EXPECT_EQ(changedPixels(clipped, 0), expected)
            << l[0] << "," << l[1] << " -> " << l[2] << "," << l[3];
    }
}

TEST(DrawLine, WithoutClippingKeepsToThePicture)
{
    Picture picture;
    makePicture(picture, 4, 4, 0);
    // Both ends lie far outside, and clipping has not been enabled; the picture's own edges must
    // still limit the line.
    picture.drawLine(-10, -10, 10, 10, 0xFFFFFFFF);
    const PixelSet expected{{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    EXPECT_EQ(changedPixels(picture, 0), expected);
}

std::map<std::pair<int, int>, std::uint32_t> alphas(const Picture& picture)
{
    // A word of 0 counts as untouched, so the map is meant for pictures that start out as all
    // zeros.
    std::map<std::pair<int, int>, std::uint32_t> result;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            if (at(picture, x, y) != 0)
                result[{x, y}] = at(picture, x, y) >> 24;
    return result;
}

TEST(DrawLineAA, WritesWuCoverage)
{
    Picture picture;
    makePicture(picture, 6, 4, 0);
    picture.drawLineAA(0, 0, 4, 1, 0xFF102030);
    // Colour channels of a partly covered transparent pixel keep the colour.
    EXPECT_EQ(at(picture, 1, 0), 0xBF102030u);
    // The slope is 1/4. At x = 1 the line is at y = 0.25, so row 0 gets 0.75 * 255 = 191 and row 1
    // gets 63, both cut to whole numbers. The two end pixels get half, 127.
    const std::map<std::pair<int, int>, std::uint32_t> expected{{{0, 0}, 127}, {{1, 0}, 191}, {{1, 1}, 63},
                                                                {{2, 0}, 127}, {{2, 1}, 127}, {{3, 0}, 63},
                                                                {{3, 1}, 191}, {{4, 1}, 127}};
    EXPECT_EQ(alphas(picture), expected);
}

TEST(DrawLineAA, SteepLineSwapsAxes)
{
    Picture picture, transposed;
    makePicture(picture, 6, 6, 0);
    makePicture(transposed, 6, 6, 0);
    picture.drawLineAA(0, 0, 4, 1, 0xFFFFFFFF);
    transposed.drawLineAA(0, 0, 1, 4, 0xFFFFFFFF);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(at(picture, x, y), at(transposed, y, x)) << x << "," << y;
}

TEST(DrawLineAA, DrawsNothingForAlphaZeroOrAPoint)
{
    Picture picture;
    makePicture(picture, 6, 4, 0xFF000000);
    picture.drawLineAA(0, 0, 4, 1, 0x00FFFFFF);
    // Equal ends are a separate case: there is no direction to derive a slope from.
    picture.drawLineAA(2, 2, 2, 2, 0xFFFFFFFF);
    EXPECT_TRUE(changedPixels(picture, 0xFF000000).empty());
}

TEST(DrawLineAA, KeepsToClipAndPicture)
{
    Picture picture;
    makePicture(picture, 6, 4, 0);
    picture.setClipRect(rect(2, 0, 6, 4));
    picture.drawLineAA(-3, 0, 40, 2, 0xFFFFFFFF);
    for (auto [pos, alpha] : alphas(picture))
        EXPECT_GE(pos.first, 2);
    // Guards the loop above, which would pass without checking anything if no pixel were drawn.
    EXPECT_FALSE(alphas(picture).empty());
    picture.resetClipRect();
    // Ends a million pixels away must neither write outside the picture nor lose the part of the
    // diagonal that crosses it.
    picture.drawLineAA(-1.0e6f, -1.0e6f, 1.0e6f, 1.0e6f, 0xFFFFFFFF);
    EXPECT_NE(at(picture, 1, 1), 0u);
}

} // namespace

} // namespace PictureLineTests
