/*
 * Draws on a BackgroundDrawingCanvas and reads the pixels back to check resizing, clipping, lines
 * and text turned by 90 degrees. The fixture loads a font from a file through a memory stream, and
 * drawTurned repaints the canvas black before it writes white text. inkBox then reduces the
 * picture to the rectangle the text covers, so the tests compare edges and need no stored images.
 * The tests of sizes, pixels and lines use no text and create their own canvases.
 */
#include "vx/gp/MemoryStream.h"
#include "vx/gp/testing/ReadFile.h"
#include "vx/twl/BackgroundDrawingCanvas.h"
#include "vx/uia/Font.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace CanvasTests
{

using namespace VX::TWL;
using VX::GP::Point;
using VX::GP::Rect;

namespace
{

// Opaque black differs from 0, the value of a pixel after a change of size, so background and
// cleared pixels can be told apart.
constexpr std::uint32_t s_nBlack = 0xFF000000;
constexpr std::uint32_t s_nWhite = 0xFFFFFFFF;

/// The ink of a picture: the bounding box of the pixels that are not black.
Rect inkBox(const VX::UIA::Picture& picture, const Rect& within)
{
    // Starts inside out so that the first ink pixel sets all four edges. Within 60 x 100 it is
    // {60, 100, 0, 0}, and a pixel at (5, 7) makes it {5, 7, 6, 8}; the far edges are exclusive.
    // Without ink it stays inverted, which callers test with isEmpty().
    Rect box{within.x2, within.y2, within.x1, within.y1};
    for (int y = within.y1; y < within.y2; ++y)
        for (int x = within.x1; x < within.x2; ++x)
            if (picture.getPixelUC(x, y) != s_nBlack)
                box = Rect{std::min(box.x1, x), std::min(box.y1, y), std::max(box.x2, x + 1),
                           std::max(box.y2, y + 1)};
    return box;
}

class CanvasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test draws with a
        // font that was not created.
        ASSERT_TRUE(m_aFreeType.init());
        const std::string font = VX::GP::Testing::readWholeFile(VX_TWL_TEST_FONT);
        m_vecFont.assign(font.begin(), font.end());
        ASSERT_FALSE(m_vecFont.empty()) << VX_TWL_TEST_FONT;
        // The stream is given the address of the vector's bytes, so the vector is filled first and
        // not changed afterwards.
        m_aStream.init(VX::GP::IStorage::eAccessRead, static_cast<void*>(m_vecFont.data()), m_vecFont.size());
        VX::UIA::Font::CreateData data;
        data.name = "twl-canvas-test";
        data.size = 12;
        data.freeType = &m_aFreeType;
        ASSERT_TRUE(m_aFont.create(m_aStream, data));
    }

    void TearDown() override
    {
        // The font goes before the FreeType instance it was created with.
        m_aFont.destroy();
        m_aFreeType.deInit();
    }

    /// A black canvas of the size with the text drawn turned into rect.
    void drawTurned(BackgroundDrawingCanvas& canvas, Point size, Point origin, const Rect& rect,
                    std::uint32_t alignment)
    {
        canvas.onSize(size);
        // Needed because onSize keeps the contents when the size is unchanged: a second drawing on
        // the same canvas would otherwise mix with the first.
        canvas.getPicture().clear(s_nBlack);
        canvas.setOrigin(origin);
        // The alignment arrives as a plain integer so that callers can combine flags with OR; it
        // is cast back here.
        canvas.drawText("Hello", rect, m_aFont, s_nWhite, eTextAlignment(alignment), eRotation90);
        canvas.resetOrigin();
    }

    VX::UIA::DETAIL::FreeType m_aFreeType;
    std::vector<char> m_vecFont;
    VX::GP::MemoryStream m_aStream;
    VX::UIA::Font m_aFont;
};

} // namespace

TEST_F(CanvasTest, OnSizeKeepsOrClears)
{
    BackgroundDrawingCanvas canvas;
    canvas.onSize(Point{8, 6});
    EXPECT_EQ(canvas.getPicture().getWidth(), 8);
    EXPECT_EQ(canvas.getPixel(Point{7, 5}), 0u);
    canvas.getPicture().clear(s_nWhite);
    canvas.onSize(Point{8, 6});
    EXPECT_EQ(canvas.getPixel(Point{3, 3}), s_nWhite) << "the same size keeps the contents";
    canvas.onSize(Point{9, 6});
    // One more column is enough to drop the white contents and start again from 0.
    EXPECT_EQ(canvas.getPixel(Point{3, 3}), 0u);
}

TEST_F(CanvasTest, SetPixelKeepsToTheClip)
{
    BackgroundDrawingCanvas canvas;
    canvas.onSize(Point{10, 10});
    canvas.setClip(Rect{2, 2, 6, 6});
    // Two points inside and two just past an edge: the clip from 2 to 6 covers 2 to 5 on both
    // axes.
    for (Point p : {Point{2, 2}, Point{5, 5}, Point{6, 3}, Point{3, 6}})
        canvas.setPixel(p, s_nWhite);
    EXPECT_EQ(canvas.getPixel(Point{2, 2}), s_nWhite);
    EXPECT_EQ(canvas.getPixel(Point{5, 5}), s_nWhite);
    EXPECT_EQ(canvas.getPixel(Point{6, 3}), 0u) << "right edge excluded";
    EXPECT_EQ(canvas.getPixel(Point{3, 6}), 0u) << "bottom edge excluded";
}

TEST_F(CanvasTest, LinesIgnoreTheAntiAliasFlag)
{
    BackgroundDrawingCanvas a;
    BackgroundDrawingCanvas b;
    // Both canvases start out identical, so a differing pixel can come only from the flag passed
    // to drawLine.
    for (auto* canvas : {&a, &b})
        canvas->onSize(Point{20, 20});
    a.drawLine(Point{1, 2}, Point{17, 11}, s_nWhite, true);
    b.drawLine(Point{1, 2}, Point{17, 11}, s_nWhite, false);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(a.getPixel(Point{x, y}), b.getPixel(Point{x, y})) << x << "," << y;
}

TEST_F(CanvasTest, TurnedTextStartsWhereTheAlignmentSays)
{
    // Wider than a line, so the placement across the line shows.
    const Rect rect{10, 10, 50, 90};
    BackgroundDrawingCanvas canvas;
    drawTurned(canvas, Point{60, 100}, Point{}, rect, eAlignBottom);
    const Rect bottom = inkBox(canvas.getPicture(), Rect{0, 0, 60, 100});
    ASSERT_FALSE(bottom.isEmpty());
    EXPECT_GE(bottom.x1, rect.x1);
    EXPECT_LE(bottom.x2, rect.x2);
    EXPECT_GE(bottom.y2, rect.y2 - 2) << "the line starts at the bottom edge";
    // The text is much shorter than the 80 rows of the rectangle, so starting at the bottom it
    // must stop well before the top.
    EXPECT_GT(bottom.y1, rect.y1 + 20);
    EXPECT_GT(bottom.getHeight(), bottom.getWidth()) << "the text runs upwards";

    drawTurned(canvas, Point{60, 100}, Point{}, rect, eAlignTop);
    const Rect top = inkBox(canvas.getPicture(), Rect{0, 0, 60, 100});
    // Top alignment moves the ink to the other end, within two rows of y = 10.
    EXPECT_LE(top.y1, rect.y1 + 2);

    // Across the line: the glyph tops at the left edge, centred, or the line's bottom at the right edge.
    auto across = [&](std::uint32_t alignment)
    {
        drawTurned(canvas, Point{60, 100}, Point{}, rect, alignment);
        return inkBox(canvas.getPicture(), Rect{0, 0, 60, 100});
    };
    const Rect left = across(eAlignLeft | eAlignBottom);
    // Neither left nor right is set, which centres the line across the rectangle.
    const Rect centred = across(eAlignBottom);
    const Rect right = across(eAlignRight | eAlignBottom);
    EXPECT_LT(left.x1, centred.x1);
    EXPECT_LT(centred.x1, right.x1);
    EXPECT_LE(right.x2, rect.x2);
    EXPECT_EQ(left.y2, bottom.y2) << "along the line nothing moves";
}

TEST_F(CanvasTest, TurnedTextPartlyOutsideDrawsTheVisiblePartInPlace)
{
    // The same rectangle once wholly visible (a taller buffer, shifted by the origin) and once cut at the
    // top.
    const Rect rect{10, -20, 30, 60};
    BackgroundDrawingCanvas whole;
    // The origin moves the rectangle's rows from -20..60 to 0..80, all inside the 100 rows of this
    // buffer.
    drawTurned(whole, Point{40, 100}, Point{0, 20}, rect, eAlignTop);
    BackgroundDrawingCanvas cut;
    drawTurned(cut, Point{40, 80}, Point{}, rect, eAlignTop);
    int ink = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 40; ++x)
        {
            // Row y of the cut canvas matches row y + 20 of the whole one, because only the latter
            // was shifted by the origin.
            ASSERT_EQ(cut.getPixel(Point{x, y}), whole.getPixel(Point{x, y + 20})) << x << "," << y;
            ink += cut.getPixel(Point{x, y}) != s_nBlack;
        }
    // Two black pictures would also pass the comparison, so some ink has to be in the visible
    // part.
    EXPECT_GT(ink, 0);

    BackgroundDrawingCanvas outside;
    // The rectangle begins at x = 50, right of the 40 columns of the canvas, so nothing may be
    // drawn.
    drawTurned(outside, Point{40, 80}, Point{}, Rect{50, 0, 70, 60}, eAlignTop);
    EXPECT_TRUE(inkBox(outside.getPicture(), Rect{0, 0, 40, 80}).isEmpty());
}

} // namespace CanvasTests
