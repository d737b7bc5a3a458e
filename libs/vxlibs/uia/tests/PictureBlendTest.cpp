/*
 * Checks how colours are blended, filled, copied and inverted in a picture of 32-bit ARGB words,
 * and how resizing affects the buffer, origin and clip. The blending tests put known words into a
 * picture, run one drawing call and compare the resulting words exactly, so rounding is part of
 * what they fix. Two compositing rules are covered, chosen by the legacy flag. SetPixelBlend pins
 * single pixels to literal words, and TranslucentFill then uses that same single-pixel call as its
 * reference for whole areas and lines. A change in rounding therefore shows up first in the
 * literal tables.
 */
#include "PictureTestUtil.h"

#include <gtest/gtest.h>

#include <ostream>

namespace PictureBlendTests
{

using namespace VX::UIA;
using namespace VX::UIA::TEST;

namespace
{

struct BlendCase
{
    // Used as the printed text of a case when it fails, so it should tell the cases apart.
    const char* name;
    bool legacy;
    std::uint32_t destination;
    std::uint32_t colour;
    std::uint32_t expected;
};

void PrintTo(const BlendCase& c, std::ostream* os)
{
    *os << c.name;
}

class SetPixelBlend : public ::testing::TestWithParam<BlendCase>
{
};

TEST_P(SetPixelBlend, GivesExpectedWord)
{
    const BlendCase& c = GetParam();
    Picture picture;
    makePicture(picture, 2, 2, c.destination);
    // The rule is read when the pixel is drawn, so the flag has to be set before setPixelUC.
    picture.setUseLegacyAlphaCompositing(c.legacy);
    picture.setPixelUC(1, 1, c.colour);
    EXPECT_EQ(at(picture, 1, 1), c.expected) << std::hex << at(picture, 1, 1);
    // A neighbour that was not addressed must keep its word.
    EXPECT_EQ(at(picture, 0, 0), c.destination);
}

// Alpha 0x80 is 128, so over opaque blue the red comes to 128 (0x80) and the blue keeps 255 - 128
// = 127 (0x7F). The legacy rule gives 0x7F for both and leaves the alpha at 0. With colour alpha 0
// the two rules also part: the normal one turns a transparent pixel into the word 0, the legacy
// one leaves its colour bits alone.
INSTANTIATE_TEST_SUITE_P(
    Rules, SetPixelBlend,
    ::testing::Values(BlendCase{"half red over blue", false, 0xFF0000FF, 0x80FF0000, 0xFF80007F},
                      BlendCase{"half red over blue, legacy", true, 0xFF0000FF, 0x80FF0000, 0x007F007F},
                      BlendCase{"onto transparent keeps colour", false, 0x00000000, 0x80FF0000, 0x80FF0000},
                      BlendCase{"opaque is stored", false, 0x12345678, 0xFFABCDEF, 0xFFABCDEF},
                      BlendCase{"opaque is stored, legacy", true, 0x12345678, 0xFFABCDEF, 0xFFABCDEF},
                      BlendCase{"alpha 0 keeps pixel", false, 0x80102030, 0x00FFFFFF, 0x80102030},
                      BlendCase{"alpha 0 clears transparent pixel", false, 0x00102030, 0x00FFFFFF,
                                0x00000000},
                      BlendCase{"alpha 0, legacy", true, 0x00102030, 0x00FFFFFF, 0x00102030}));

TEST(FillArea, AlphaZeroChangesNothing)
{
    Picture picture;
    makePicture(picture, 4, 4, 0x00102030);
    // Area, line and outline calls leave the colour bits of a transparent pixel in place here,
    // while setPixelUC under the normal rule would clear the same pixel to 0.
    picture.fillArea(0, 0, 4, 4, 0x00FFFFFF);
    picture.drawLineH(0, 1, 4, 0x00FFFFFF);
    picture.drawRectangle(0, 0, 4, 4, 0x00FFFFFF);
    EXPECT_TRUE(changedPixels(picture, 0x00102030).empty());
}

/// A translucent fill or line over a background of runs, single odd pixels, a transparent pixel and a
/// row that starts unlike the row above: every pixel must come out as blending that one pixel alone.
struct TranslucentFillCase
{
    const char* name;
    bool legacy;
    bool line; // drawLineH along each row instead of one fillArea
    std::uint32_t colour;
};

void PrintTo(const TranslucentFillCase& c, std::ostream* os)
{
    *os << c.name;
}

class TranslucentFill : public ::testing::TestWithParam<TranslucentFillCase>
{
};

TEST_P(TranslucentFill, EqualsBlendingEachPixel)
{
    const TranslucentFillCase& c = GetParam();
    constexpr int w = 7;
    constexpr int h = 4;
    // Runs of one colour, a pixel that differs in one channel only, transparent black pixels (the word 0,
    // also first) and rows beginning with the last pixel of the row above or a new one.
    const std::uint32_t background[h][w] = {
        {0x00000000, 0xFF102030, 0xFF102031, 0xFF102030, 0x00000000, 0x00000000, 0x80FFFFFF},
        {0x80FFFFFF, 0xFF102030, 0xFF102030, 0xFF102030, 0xFFA0B0C0, 0xFFA0B0C0, 0xFFA0B0C0},
        {0xFF000000, 0xFF000000, 0xFF102030, 0xFF102030, 0xFF102030, 0xFF102030, 0xFF102030},
        {0xFF102030, 0x40804020, 0x40804020, 0xFF102030, 0xFF102030, 0x00000000, 0xFF102030},
    };
    Picture picture;
    Picture expected;
    for (Picture* p : {&picture, &expected})
    {
        // The buffer is filled by x + y * w, so rows must follow each other without a gap. Both
        // pictures get the same rule and the same background; otherwise the comparison would
        // measure the setup.
        p->setSize(w, h, true);
        p->setUseLegacyAlphaCompositing(c.legacy);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                p->getPixels()[x + y * w] = background[y][x];
    }
    // The reference blends one pixel per call, so no result can carry over from a neighbour.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            expected.setPixelUC(x, y, c.colour);

    // One fillArea call passes over the row ends, where a result remembered from the previous
    // pixel could be reused wrongly; the line variant starts anew on each row.
    if (c.line)
        for (int y = 0; y < h; ++y)
            picture.drawLineH(0, y, w, c.colour);
    else
        picture.fillArea(0, 0, w, h, c.colour);

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(at(picture, x, y), at(expected, x, y))
                << std::hex << "at " << std::dec << x << "," << y << " over " << std::hex << background[y][x];
}

// Alphas 0x01 and 0xFE lie next to 0 and 0xFF, the two values with results of their own (keep and
// store), so they show that blending still takes place at the ends of the range and how it rounds
// there.
INSTANTIATE_TEST_SUITE_P(Runs, TranslucentFill,
                         ::testing::Values(TranslucentFillCase{"fill", false, false, 0x80FF0000},
                                           TranslucentFillCase{"fill, legacy", true, false, 0x80FF0000},
                                           TranslucentFillCase{"fill, faint", false, false, 0x01FFFFFF},
                                           TranslucentFillCase{"fill, nearly opaque", false, false,
                                                               0xFE00FF80},
                                           TranslucentFillCase{"lines", false, true, 0x6030C0F0},
                                           TranslucentFillCase{"lines, legacy", true, true, 0x6030C0F0}));

struct CopyCase
{
    const char* name;
    bool sourceAlpha;
    bool legacy;
    std::uint32_t destination;
    std::uint32_t source;
    std::uint32_t expected;
};

void PrintTo(const CopyCase& c, std::ostream* os)
{
    *os << c.name;
}

class CopyRule : public ::testing::TestWithParam<CopyCase>
{
};

TEST_P(CopyRule, GivesExpectedWord)
{
    const CopyCase& c = GetParam();
    Picture target, source;
    makePicture(target, 3, 3, c.destination);
    makePicture(source, 2, 2, c.source);
    // Both flags are set on the source: it is the source picture that decides whether words are
    // copied raw, blended straight or blended the legacy way.
    source.setAlphaChannel(c.sourceAlpha);
    source.setUseLegacyAlphaCompositing(c.legacy);
    // The 2 x 2 source lands on the lower right part of the 3 x 3 target, so pixel 0,0 must stay
    // as it was.
    target.copyArea(1, 1, 2, 2, source, 0, 0);
    EXPECT_EQ(at(target, 1, 1), c.expected) << std::hex << at(target, 1, 1);
    EXPECT_EQ(at(target, 0, 0), c.destination);
}

// Without the alpha flag even a source alpha of 0x10 is copied as an ordinary part of the word. In
// the legacy case 255 * 128 / 256 and 255 * 127 / 256, cut to whole numbers, are 127 and 126, the
// 0x7F and 0x7E of the expected word.
INSTANTIATE_TEST_SUITE_P(
    Rules, CopyRule,
    ::testing::Values(CopyCase{"no alpha copies raw words", false, false, 0xFF0000FF, 0x10FF0000, 0x10FF0000},
                      CopyCase{"straight over", true, false, 0xFF0000FF, 0x80FF0000, 0xFF80007F},
                      // legacy copy weighs the destination by 255 - a and keeps the source alpha
                      CopyCase{"legacy", true, true, 0xFF0000FF, 0x80FF0000, 0x807F007E},
                      CopyCase{"legacy alpha 0 keeps", true, true, 0xFF0000FF, 0x00FF0000, 0xFF0000FF},
                      CopyCase{"straight alpha 0 onto transparent", true, false, 0x00112233, 0x00FF0000, 0}));

TEST(InvertArea, FlipsColourKeepsAlpha)
{
    Picture picture;
    makePicture(picture, 3, 1, 0x80102030);
    // The area runs past the right edge of the three-pixel row and must be cut there. Each colour
    // byte becomes 255 minus itself, as 0x10 to 0xEF, while alpha stays 0x80.
    picture.invertArea(1, 0, 5, 1);
    EXPECT_EQ(at(picture, 0, 0), 0x80102030u);
    EXPECT_EQ(at(picture, 1, 0), 0x80EFDFCFu);
    EXPECT_EQ(at(picture, 2, 0), 0x80EFDFCFu);
}

TEST(Realloc, KeepsLargerBufferUnlessForced)
{
    Picture picture;
    ASSERT_TRUE(picture.setSize(10, 10));
    // Capacity counts bytes, four per pixel: 10 * 10 * 4 = 400. Shrinking to 5 x 5 keeps that
    // buffer until a forced call cuts it to 100.
    EXPECT_EQ(picture.getCapacity(), 400u);
    ASSERT_TRUE(picture.setSize(5, 5));
    EXPECT_EQ(picture.getCapacity(), 400u);
    EXPECT_EQ(picture.getWidth(), 5);
    ASSERT_TRUE(picture.setSize(5, 5, true));
    EXPECT_EQ(picture.getCapacity(), 100u);
    // An empty picture is valid and still owns a 16-byte buffer, so its capacity does not drop to
    // zero.
    ASSERT_TRUE(picture.setSize(0, 0, true));
    EXPECT_EQ(picture.getCapacity(), 16u);
    // Refused sizes, negative or too large, leave the picture at the 0 x 0 of the last call that
    // succeeded. 70000 * 70000 pixels would not fit in 32 bits.
    EXPECT_FALSE(picture.setSize(-1, 4, true));
    EXPECT_FALSE(picture.setSize(70000, 70000, true));
    EXPECT_EQ(picture.getWidth(), 0);
}

TEST(Realloc, SizeChangeResetsOriginAndClip)
{
    Picture picture;
    picture.setSize(8, 8);
    picture.setOrigin(point(2, 2));
    picture.setClipRect(rect(0, 0, 3, 3));
    // An old clip or origin might lie outside the new size, so both go. With clipping off,
    // getClipRect reports the full 6 x 4 picture.
    picture.setSize(6, 4);
    EXPECT_FALSE(picture.isClipEnabled());
    EXPECT_EQ(picture.getOrigin().x, 0);
    EXPECT_EQ(DETAIL::right(picture.getClipRect()), 6);
    EXPECT_EQ(DETAIL::bottom(picture.getClipRect()), 4);
}

TEST(Properties, SettersFollowTheirFlags)
{
    Picture picture;
    picture.setVertResizable(true);
    picture.setHorzResizable(true);
    picture.setVertResizable(false);
    // Clearing the vertical flag must leave the horizontal bit, 0x2, set.
    EXPECT_EQ(picture.getResizeFlags(), 0x2u);
    picture.setHorizontalAnimation(true);
    EXPECT_EQ(picture.getAnimationOrientation(), PictureProperties::eHorizontal);
    picture.setSize(12, 6);
    picture.setNumAnimations(3);
    // Horizontal frames share the width, 12 / 3 = 4, and keep the full height of 6.
    EXPECT_EQ(picture.getAnimationWidth(), 4);
    EXPECT_EQ(picture.getAnimationHeight(), 6);
}

} // namespace

} // namespace PictureBlendTests
