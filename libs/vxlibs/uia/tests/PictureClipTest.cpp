/*
 * Checks that drawing stays within the clip rectangle and, when clipping is off, within the
 * picture itself. Clip rectangles are given relative to the origin, with right and bottom
 * exclusive, and are cut to the drawable area when set. The tests first look at the stored
 * rectangle, then at checkClipRect, which trims a rectangle and reports how much was lost, and
 * last at the pixels that copies, fills, lines and outlines leave behind. Enabled clipping with an
 * empty rectangle blocks drawing, which is different from clipping being off.
 */
#include "PictureTestUtil.h"

#include <gtest/gtest.h>

#include <ostream>

namespace PictureClipTests
{

using namespace VX::UIA;
using namespace VX::UIA::TEST;
using VX::GP::Rect;

namespace
{

::testing::AssertionResult rectIs(const Rect& r, int l, int t, int rr, int b)
{
    // On failure the four actual edges are printed, which a plain comparison of two rectangles
    // would not show.
    if (DETAIL::left(r) == l && DETAIL::top(r) == t && DETAIL::right(r) == rr && DETAIL::bottom(r) == b)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "{" << DETAIL::left(r) << ", " << DETAIL::top(r) << ", "
                                         << DETAIL::right(r) << ", " << DETAIL::bottom(r) << "}";
}

struct ClipCase
{
    const char* name;
    int originX, originY;
    Rect requested;
    Rect expected;
};

void PrintTo(const ClipCase& c, std::ostream* os)
{
    *os << c.name;
}

class SetClipRect : public ::testing::TestWithParam<ClipCase>
{
};

TEST_P(SetClipRect, LimitsToDrawableBounds)
{
    const ClipCase& c = GetParam();
    Picture picture;
    picture.setSize(20, 20);
    // The origin is set before the clip because the clip's limits are worked out relative to it.
    picture.setOrigin(point(c.originX, c.originY));
    picture.setClipRect(c.requested);
    // Clipping is on even when the request was cut to nothing.
    EXPECT_TRUE(picture.isClipEnabled());
    const Rect& e = c.expected;
    EXPECT_TRUE(
        rectIs(picture.getClipRect(), DETAIL::left(e), DETAIL::top(e), DETAIL::right(e), DETAIL::bottom(e)));
}

// With origin 5 the 20-pixel picture ends at x = 15, so a right edge of 30 is cut to 15.
// Coordinates below 0 are cut to 0 even when the origin leaves room for them, and with origin 25
// the picture ends at x = -5, so nothing is left. Empty results are stored as all zeros.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetClipRect,
    ::testing::Values(ClipCase{"inside", 0, 0, rect(2, 3, 8, 9), rect(2, 3, 8, 9)},
                      ClipCase{"negative never drawable", 10, 10, rect(-5, -5, 5, 5), rect(0, 0, 5, 5)},
                      ClipCase{"inverted", 0, 0, rect(8, 8, 2, 2), rect(0, 0, 0, 0)},
                      ClipCase{"outside", 0, 0, rect(30, 30, 40, 40), rect(0, 0, 0, 0)},
                      ClipCase{"past right edge with origin", 5, 0, rect(10, 0, 30, 5), rect(10, 0, 15, 5)},
                      ClipCase{"origin past picture", 25, 0, rect(-30, 0, 30, 5), rect(0, 0, 0, 0)}));

TEST(Clip, ResetMakesWholePictureDrawable)
{
    Picture picture;
    makePicture(picture, 4, 4, 0);
    // An inverted rectangle becomes an empty clip that is still enabled, so the first fill must
    // change nothing.
    picture.setClipRect(rect(3, 3, 1, 1));
    picture.fillArea(0, 0, 4, 4, 0xFFFFFFFF);
    EXPECT_TRUE(changedPixels(picture, 0).empty());
    picture.resetClipRect();
    EXPECT_FALSE(picture.isClipEnabled());
    picture.fillArea(0, 0, 4, 4, 0xFFFFFFFF);
    EXPECT_EQ(changedPixels(picture, 0).size(), 16u);
}

TEST(Clip, OriginChangeKeepsClipInPlace)
{
    Picture picture;
    picture.setSize(20, 20);
    picture.setClipRect(rect(4, 4, 10, 10));
    // The clip stays on the same pixels, so its relative coordinates shift the other way: 4 - 2 =
    // 2 and 4 - 3 = 1, 10 - 2 = 8 and 10 - 3 = 7.
    picture.setOrigin(point(2, 3));
    EXPECT_TRUE(rectIs(picture.getClipRect(), 2, 1, 8, 7));
    picture.resetClipRect();
    // With clipping off, a new origin must not switch it on.
    picture.setOrigin(point(5, 5));
    EXPECT_FALSE(picture.isClipEnabled());
}

TEST(CheckClipRect, InvertedInputStaysInverted)
{
    Picture picture;
    picture.setSize(20, 20);
    picture.setClipRect(rect(0, 0, 15, 15));
    Rect r = rect(20, 20, 10, 10);
    // Non-zero start values show that both offsets are written even when nothing is cut off on the
    // left or top.
    int dx = 7, dy = 7;
    EXPECT_TRUE(picture.checkClipRect(r, &dx, &dy));
    // Left and top are limited to 15 while right and bottom are already inside, so the rectangle
    // remains inverted and the call still returns true.
    EXPECT_TRUE(rectIs(r, 15, 15, 10, 10));
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
}

TEST(CheckClipRect, ReportsAmountCutOffLeftAndTop)
{
    Picture picture;
    picture.setSize(20, 20);
    picture.setClipRect(rect(5, 6, 15, 15));
    Rect r = rect(2, 2, 8, 8);
    int dx = 0, dy = 0;
    EXPECT_TRUE(picture.checkClipRect(r, &dx, &dy));
    EXPECT_TRUE(rectIs(r, 5, 6, 8, 8));
    // The offset is the old edge minus the new one, 2 - 5 = -3 and 2 - 6 = -4, so a cut gives a
    // negative number.
    EXPECT_EQ(dx, -3);
    EXPECT_EQ(dy, -4);
    // The clip ends at x = 15 and the rectangle starts at 16. No overlap gives false and a zeroed
    // rectangle.
    Rect outside = rect(16, 0, 18, 3);
    EXPECT_FALSE(picture.checkClipRect(outside, &dx, &dy));
    EXPECT_TRUE(rectIs(outside, 0, 0, 0, 0));
}

TEST(CopyArea, ClippedDestinationMovesSource)
{
    Picture source, target;
    source.setSize(8, 1);
    // The low byte holds the source column, so a copied pixel tells where it came from.
    for (int x = 0; x < 8; ++x)
        source.getPixels()[x] = 0xFF000000u | std::uint32_t(x);
    makePicture(target, 8, 1, 0);
    target.setClipRect(rect(3, 0, 8, 1));
    // Clipping removes the first three of five columns, and the source start must move by the same
    // three: target 3 receives source 3. Otherwise the image would slide to the right.
    target.copyArea(0, 0, 5, 1, source, 0, 0);
    EXPECT_EQ(at(target, 2, 0), 0u);
    EXPECT_EQ(at(target, 3, 0), 0xFF000003u);
    EXPECT_EQ(at(target, 4, 0), 0xFF000004u);
    EXPECT_EQ(at(target, 5, 0), 0u);
}

TEST(ClippingOff, StrayCoordinatesStayInsideThePicture)
{
    Picture picture;
    makePicture(picture, 4, 4, 0);
    picture.fillArea(-10, 2, 100, 100, 0xFFFFFFFF);
    picture.drawLineH(-3, 0, 5, 0xFFFFFFFF);
    picture.drawLineV(3, -8, 9, 0xFFFFFFFF);
    // This call comes last because it overwrites pixel 3,0, which the vertical line has just set.
    picture.setAreaColor(rect(2, -5, 9, 1), 0xFF00FF00);
    EXPECT_EQ(at(picture, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(at(picture, 1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(at(picture, 2, 0), 0xFF00FF00u);
    EXPECT_EQ(at(picture, 3, 0), 0xFF00FF00u);
    EXPECT_EQ(at(picture, 0, 1), 0u);
    EXPECT_EQ(at(picture, 3, 1), 0u);
    // Row 0 is filled by the two lines and the coloured area, rows 2 and 3 by the fill, and row 1
    // stays empty.
    EXPECT_EQ(changedPixels(picture, 0).size(), 4u + 8u);
}

struct RectangleCase
{
    const char* name;
    int w, h;
    int pixels;
};

void PrintTo(const RectangleCase& c, std::ostream* os)
{
    *os << c.name;
}

class DrawRectangle : public ::testing::TestWithParam<RectangleCase>
{
};

TEST_P(DrawRectangle, DrawsOutlineOnce)
{
    const RectangleCase& c = GetParam();
    Picture picture;
    makePicture(picture, 10, 10, 0xFF000000);
    picture.drawRectangle(1, 1, c.w, c.h, 0xFFFFFFFF);
    // The count gives the size of the outline; how often a pixel is blended is tested with a
    // translucent colour in SingleColumnIsBlendedTwice.
    EXPECT_EQ(int(changedPixels(picture, 0xFF000000).size()), c.pixels);
}

// A 4 x 4 outline has two rows of four and two sides of two more, 12 in all. With height 1 or 2
// there are no side pixels between the rows, and zero width draws nothing.
INSTANTIATE_TEST_SUITE_P(Shapes, DrawRectangle,
                         ::testing::Values(RectangleCase{"h1 top row only", 4, 1, 4},
                                           RectangleCase{"h2 two rows", 4, 2, 8},
                                           RectangleCase{"outline", 4, 4, 12},
                                           RectangleCase{"zero width", 0, 4, 0}));

TEST(DrawRectangle, SingleColumnIsBlendedTwice)
{
    Picture picture;
    makePicture(picture, 4, 5, 0xFF000000);
    // With width 1 both sides fall on the same column, so the pixels between top and bottom are
    // blended twice and the top pixel once.
    picture.drawRectangle(1, 0, 1, 4, 0x80FFFFFF);
    const std::uint32_t once = Picture::blendOver(0xFF000000, 0x80FFFFFF);
    EXPECT_EQ(at(picture, 1, 0), once);
    EXPECT_EQ(at(picture, 1, 1), Picture::blendOver(once, 0x80FFFFFF));
}

TEST(DrawRectangle, ClippedKeepsOnlyVisibleEdges)
{
    Picture picture;
    makePicture(picture, 10, 10, 0);
    picture.setClipRect(rect(0, 3, 10, 10));
    picture.drawRectangle(2, 1, 4, 5, 0xFFFFFFFF);
    // Top row 1 is clipped away; the sides run from row 3 to row 4; the bottom row 5 is drawn.
    const PixelSet expected{{2, 3}, {5, 3}, {2, 4}, {5, 4}, {2, 5}, {3, 5}, {4, 5}, {5, 5}};
    EXPECT_EQ(changedPixels(picture, 0), expected);
}

} // namespace

} // namespace PictureClipTests
