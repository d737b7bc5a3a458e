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
    picture.setUseLegacyAlphaCompositing(c.legacy);
    picture.setPixelUC(1, 1, c.colour);
    EXPECT_EQ(at(picture, 1, 1), c.expected) << std::hex << at(picture, 1, 1);
    EXPECT_EQ(at(picture, 0, 0), c.destination);
}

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
    picture.fillArea(0, 0, 4, 4, 0x00FFFFFF);
    picture.drawLineH(0, 1, 4, 0x00FFFFFF);
    picture.drawRectangle(0, 0, 4, 4, 0x00FFFFFF);
    EXPECT_TRUE(changedPixels(picture, 0x00102030).empty());
}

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
    source.setAlphaChannel(c.sourceAlpha);
    source.setUseLegacyAlphaCompositing(c.legacy);
    target.copyArea(1, 1, 2, 2, source, 0, 0);
    EXPECT_EQ(at(target, 1, 1), c.expected) << std::hex << at(target, 1, 1);
    EXPECT_EQ(at(target, 0, 0), c.destination);
}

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
    picture.invertArea(1, 0, 5, 1);
    EXPECT_EQ(at(picture, 0, 0), 0x80102030u);
    EXPECT_EQ(at(picture, 1, 0), 0x80EFDFCFu);
    EXPECT_EQ(at(picture, 2, 0), 0x80EFDFCFu);
}

TEST(Realloc, KeepsLargerBufferUnlessForced)
{
    Picture picture;
    ASSERT_TRUE(picture.setSize(10, 10));
    EXPECT_EQ(picture.getCapacity(), 400u);
    ASSERT_TRUE(picture.setSize(5, 5));
    EXPECT_EQ(picture.getCapacity(), 400u);
    EXPECT_EQ(picture.getWidth(), 5);
    ASSERT_TRUE(picture.setSize(5, 5, true));
    EXPECT_EQ(picture.getCapacity(), 100u);
    ASSERT_TRUE(picture.setSize(0, 0, true));
    EXPECT_EQ(picture.getCapacity(), 16u);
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
    EXPECT_EQ(picture.getResizeFlags(), 0x2u);
    picture.setHorizontalAnimation(true);
    EXPECT_EQ(picture.getAnimationOrientation(), PictureProperties::eHorizontal);
    picture.setSize(12, 6);
    picture.setNumAnimations(3);
    EXPECT_EQ(picture.getAnimationWidth(), 4);
    EXPECT_EQ(picture.getAnimationHeight(), 6);
}

} // namespace

} // namespace PictureBlendTests
