/*
 * Checks drawing one picture onto another: single animation frames, stretched drawing in nine
 * cells and dyeing through an alpha mask. Most sources are coordinate pictures, whose pixels
 * encode their own position, so a target pixel shows directly which source pixel was used. The
 * nine-cell tests also cover the empty-area flags, which let a fully transparent cell be skipped.
 * Those flags depend on size, borders and the alpha flag, so they have to be worked out after
 * these are set.
 */
#include "PictureTestUtil.h"

#include "vx/uia/PictureCombiner.h"

#include <gtest/gtest.h>

namespace PictureCombinerTests
{

using namespace VX::UIA;
using namespace VX::UIA::TEST;

namespace
{

/// Every source pixel names its own position: 0xFF000000 | x << 8 | y.
void makeCoordinatePicture(Picture& picture, int w, int h)
{
    // Positions take one byte each, so width and height may be at most 256. The forced size gives
    // a fresh buffer for the x + y * w indexing.
    picture.setSize(w, h, true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.getPixels()[x + y * w] = 0xFF000000u | std::uint32_t(x) << 8 | std::uint32_t(y);
}

int sourceX(std::uint32_t pixel)
{
    // Reads back the column that makeCoordinatePicture stored in the second lowest byte.
    return int((pixel >> 8) & 0xFF);
}

int sourceY(std::uint32_t pixel)
{
    // The row sits in the lowest byte.
    return int(pixel & 0xFF);
}

/// A 3x3 picture with alpha, resizable both ways with one-pixel fixed borders, so only its centre cell
/// stretches; the empty-area flags are worked out.
void makeNineCells(Picture& picture, std::uint32_t border, std::uint32_t centre)
{
    makePicture(picture, 3, 3, border);
    // Index 4 is x 1, y 1 in a picture three pixels wide.
    picture.getPixels()[4] = centre;
    picture.setAlphaChannel(true);
    picture.setVertResizable(true);
    picture.setHorzResizable(true);
    picture.setFixedTop(1);
    picture.setFixedBottom(1);
    picture.setFixedLeft(1);
    picture.setFixedRight(1);
    // Must come last, since the result depends on the alpha flag and on all four borders.
    picture.initEmptyAreaFlags();
}

TEST(PutPicture, FrameIndexIsLimitedToTheLastFrame)
{
    Picture source, target;
    makeCoordinatePicture(source, 2, 8);
    source.setNumAnimations(4);
    makePicture(target, 4, 4, 0);
    // Four stacked frames share eight rows, two each. Index 7 is limited to 3, so drawing starts
    // at source row 3 * 2 = 6.
    target.putPicture(1, 1, source, 7);
    EXPECT_EQ(at(target, 1, 1), 0xFF000006u); // frame 3 starts at row 6
    EXPECT_EQ(at(target, 2, 2), 0xFF000107u);
    EXPECT_EQ(at(target, 1, 3), 0u); // only one frame (2 rows) drawn
}

TEST(PutPicture, SingleFrameIgnoresIndex)
{
    // A frame count of 0 has to act like 1: the whole picture is one frame, and index 5 must not
    // lead outside it.
    for (unsigned frames : {0u, 1u})
    {
        Picture source, target;
        makeCoordinatePicture(source, 2, 2);
        source.setNumAnimations(frames);
        makePicture(target, 3, 3, 0);
        target.putPicture(0, 0, source, 5);
        EXPECT_EQ(at(target, 1, 1), 0xFF000101u);
    }
}

TEST(PutPicture, HorizontalFramesAndSourceRect)
{
    Picture source, target;
    makeCoordinatePicture(source, 9, 3);
    source.setNumAnimations(3);
    source.setHorizontalAnimation(true);
    makePicture(target, 4, 4, 0);
    // The rectangle is relative to the frame. Frame 2 starts at x = 2 * 3 = 6, so the first pixel
    // comes from column 7, row 1.
    const VX::GP::Rect part = rect(1, 1, 3, 2); // two pixels wide, one high, inside a frame
    target.putPicture(0, 0, source, 2, &part);
    EXPECT_EQ(at(target, 0, 0), 0xFF000701u);
    EXPECT_EQ(at(target, 1, 0), 0xFF000801u);
    EXPECT_EQ(at(target, 2, 0), 0u);
    EXPECT_EQ(at(target, 0, 1), 0u);
}

TEST(PutStretched, WithoutResizeFlagsDrawsOnceAtNaturalSize)
{
    Picture source, target;
    makeCoordinatePicture(source, 3, 3);
    makePicture(target, 10, 10, 0);
    // The 8 x 8 area is larger than the 3 x 3 source, yet without resize flags just nine pixels
    // may change.
    target.putStretched(rect(2, 2, 10, 10), source);
    EXPECT_EQ(changedPixels(target, 0).size(), 9u);
    EXPECT_EQ(at(target, 4, 4), 0xFF000202u);
}

TEST(PutStretched, NineSliceRepeatsEdgesAndCentre)
{
    Picture source, target;
    makeCoordinatePicture(source, 30, 30);
    source.setVertResizable(true);
    source.setHorzResizable(true);
    source.setFixedTop(10);
    source.setFixedBottom(10);
    source.setFixedLeft(10);
    source.setFixedRight(10);
    makePicture(target, 100, 40, 0);
    target.putStretched(rect(0, 0, 100, 40), source);
    // All 100 x 40 pixels are covered, with no gap between cells.
    EXPECT_TRUE(changedPixels(target, 0).size() == 4000u);
    // Corners at natural size.
    EXPECT_EQ(at(target, 0, 0), 0xFF000000u);
    // The right corner starts at 100 - 10 = 90 and comes from source column 20 (0x14); the last
    // pixel comes from 29, 29 (0x1D).
    EXPECT_EQ(at(target, 90, 0), 0xFF001400u);
    EXPECT_EQ(at(target, 0, 30), 0xFF000014u);
    EXPECT_EQ(at(target, 99, 39), 0xFF001D1Du);
    // Top edge repeats the middle 10 x 10 block: eight times across x 10..89.
    for (int x = 10; x < 90; ++x)
        ASSERT_EQ(sourceX(at(target, x, 3)), 10 + (x - 10) % 10) << x;
    // Centre: 80 x 20, two rows of the centre block.
    EXPECT_EQ(sourceY(at(target, 50, 10)), 10);
    // Row 20 begins the second repeat and is back at source row 10; row 29 ends it at 19.
    EXPECT_EQ(sourceY(at(target, 50, 20)), 10);
    EXPECT_EQ(sourceY(at(target, 50, 29)), 19);
    // Stretched drawing must not leave clipping switched on in the target.
    EXPECT_FALSE(target.isClipEnabled());
}

TEST(PutStretched, ClippedTilingKeepsPhase)
{
    Picture source, target;
    makeCoordinatePicture(source, 30, 30);
    source.setHorzResizable(true);
    source.setFixedLeft(10);
    source.setFixedRight(10);
    makePicture(target, 100, 30, 0);
    target.setClipRect(rect(23, 0, 100, 30));
    target.putStretched(rect(0, 0, 100, 30), source);
    // 13 pixels of the middle band are cut off: the first visible tile starts 3 into the block.
    EXPECT_EQ(at(target, 22, 5), 0u);
    EXPECT_EQ(sourceX(at(target, 23, 5)), 13);
    // Tiles still begin at x = 10, 20, 30 as without a clip, so column 30 shows the start of the
    // block again.
    EXPECT_EQ(sourceX(at(target, 30, 5)), 10);
    EXPECT_TRUE(target.isClipEnabled());
    // The caller's clip has to be the same after the call as before.
    EXPECT_EQ(DETAIL::left(target.getClipRect()), 23);
}

TEST(PutStretched, TransparentCentreCellIsSkipped)
{
    Picture source, target;
    makeNineCells(source, 0xFF00FF00, 0x00000000);
    ASSERT_EQ(source.getEmptyAreaFlags().size(), 1u);
    // Cells are numbered row by row from bit 0, so the centre is bit 4, 0x10.
    EXPECT_EQ(source.getEmptyAreaFlags()[0], 0x10u);
    makePicture(target, 6, 6, 0xFF123456);
    target.putStretched(rect(0, 0, 6, 6), source);
    // The skipped cell leaves the background in place, while the left edge cell is drawn.
    EXPECT_EQ(at(target, 2, 2), 0xFF123456u);
    EXPECT_EQ(at(target, 0, 2), 0xFF00FF00u);
}

TEST(InitEmptyAreaFlags, OnlyCentreInked)
{
    Picture source;
    // Alpha 1 is enough for a cell to count as inked. The other eight cells are empty: 0x1FF
    // without bit 4 is 0x1EF.
    makeNineCells(source, 0, 0x01000000);
    ASSERT_EQ(source.getEmptyAreaFlags().size(), 1u);
    EXPECT_EQ(source.getEmptyAreaFlags()[0], 0x1EFu);

    // 2 + 1 fixed columns use up the width of 3. Without a stretching column, or without an alpha
    // channel further down, there are no flags at all, and the list is empty instead of holding a
    // zero.
    source.setFixedLeft(2); // no middle column left
    source.initEmptyAreaFlags();
    EXPECT_TRUE(source.getEmptyAreaFlags().empty());
    source.setFixedLeft(1);
    source.setAlphaChannel(false);
    source.initEmptyAreaFlags();
    EXPECT_TRUE(source.getEmptyAreaFlags().empty());
}

struct DyeCase
{
    std::uint32_t maskAlpha;
    std::uint32_t target;
    std::uint32_t dye;
    std::uint32_t expected;
};

TEST(DyeUsingAlphaMask, PaintsThroughMaskAlpha)
{
    // The dye's weight is the mask alpha times the dye's own alpha, so mask 128 with an opaque
    // white dye and mask 255 with a dye of alpha 128 both turn black into 0x80. The target keeps
    // its alpha, as the 0x40 case shows.
    const DyeCase cases[] = {{255, 0xFF0000FF, 0xFFFF0000, 0xFFFF0000},
                             {0, 0xFF0000FF, 0xFFFF0000, 0xFF0000FF},
                             {255, 0x400000FF, 0xFFFF0000, 0x40FF0000},
                             {128, 0xFF000000, 0xFFFFFFFF, 0xFF808080},
                             {255, 0xFF000000, 0x80FFFFFF, 0xFF808080}};
    for (const DyeCase& c : cases)
    {
        Picture mask, target;
        // The mask's colour is an arbitrary filler that must not affect the result.
        makePicture(mask, 1, 1, c.maskAlpha << 24 | 0x00123456);
        makePicture(target, 2, 1, c.target);
        PictureCombinerFunctors::DyeUsingAlphaMask dye(c.dye);
        // Paints column 1 only, from mask pixel 0,0, so that column 0 can show stray writes.
        PictureCombiner<PictureCombinerFunctors::DyeUsingAlphaMask>(target, dye)
            .combine(1, 0, 1, 1, mask, 0, 0);
        EXPECT_EQ(at(target, 1, 0), c.expected) << std::hex << c.maskAlpha << " " << c.target;
        EXPECT_EQ(at(target, 0, 0), c.target);
    }
}

} // namespace

} // namespace PictureCombinerTests
