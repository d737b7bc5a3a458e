/*
 * Checks how PaintContext cuts drawing to a region and a widget clip, by drawing into a 40 x 40
 * back buffer and reading pixels back. The fixture holds the canvas, the region and the widget
 * clip; a test sets these up first and then builds a context over them. The canvas also notes the
 * lines and fills it receives, so a test can check the rectangle a call aimed at as well as the
 * pixels it left.
 */
#include "vx/twl/PaintContext.h"
#include "vx/gp/Region.h"
#include "vx/twl/BackgroundDrawingCanvas.h"
#include "vx/twl/testing/TestWidget.h"

#include <gtest/gtest.h>

namespace PaintContextTests
{

using namespace VX::TWL;
using namespace VX::TWL::TEST;
using VX::GP::Point;
using VX::GP::Rect;
using VX::GP::Region;

namespace
{

/// A back buffer that also records the clip of every line and rectangle drawn.
class RecordingCanvas : public BackgroundDrawingCanvas
{
public:
    // A line arrives with its end points only, so the clip in force at that moment is what shows
    // the rectangle the context aimed at.
    void setClip(const Rect& rect) override
    {
        m_rectClip = rect;
        BackgroundDrawingCanvas::setClip(rect);
    }
    void drawLine(const Point& from, const Point& to, std::uint32_t colour, bool antiAlias) override
    {
        m_vecCalls.push_back(m_rectClip);
        BackgroundDrawingCanvas::drawLine(from, to, colour, antiAlias);
    }
    void fillRect(const Rect& rect, std::uint32_t colour) override
    {
        m_vecCalls.push_back(rect);
        BackgroundDrawingCanvas::fillRect(rect, colour);
    }

    Rect m_rectClip;
    // Holds the current clip for a line but the filled rectangle itself for a fill, in call order.
    std::vector<Rect> m_vecCalls;
};

class PaintContextTest : public ::testing::Test
{
protected:
    // Declared ahead of the region, so it is built before it and destroyed after it.
    RegionPool m_aPool;
    RecordingCanvas m_aCanvas;
    Region m_aRegion;
    // Right and bottom are exclusive: this covers pixels 0 to 39 both ways, the whole canvas.
    Rect m_rectWidgetClip{0, 0, 40, 40};

    void SetUp() override
    {
        m_aCanvas.onSize(Point{40, 40});
        m_aCanvas.getPicture().clear(0xFF000000);
    }

    /// Pieces of the widget-local rect for a widget at origin.
    std::vector<Rect> pieces(const Rect& rect, Point origin)
    {
        // The origin has to be in place before the context is built and the pieces are asked for;
        // it is reset afterwards so that the next call starts from zero.
        m_aCanvas.setOrigin(origin);
        PaintContext context(m_aCanvas, m_aRegion, m_rectWidgetClip, 1);
        std::vector<Rect> result;
        auto it = context.intersectBegin(rect);
        Rect piece;
        while (it.next(piece))
            result.push_back(piece);
        m_aCanvas.resetOrigin();
        return result;
    }

    std::uint32_t pixel(int x, int y) const { return m_aCanvas.getPicture().getPixelUC(x, y); }
};

} // namespace

TEST_F(PaintContextTest, PiecesFollowTheRegionAndTheWidgetClip)
{
    m_aRegion.addFast(Rect{0, 0, 10, 10});
    EXPECT_EQ(pieces(Rect{2, 2, 20, 20}, Point{0, 0}), (std::vector<Rect>{{2, 2, 10, 10}}));
    // At origin (5, 5) the rectangle covers 5 to 9 on the canvas, inside the region's 0 to 9, and
    // comes back uncut in the widget's own coordinates.
    EXPECT_EQ(pieces(Rect{0, 0, 4, 4}, Point{5, 5}), (std::vector<Rect>{{0, 0, 4, 4}})) << "widget-local";

    m_rectWidgetClip = Rect{20, 20, 40, 40};
    EXPECT_TRUE(pieces(Rect{0, 0, 10, 10}, Point{0, 0}).empty()) << "outside the widget clip: nothing";

    m_rectWidgetClip = Rect{0, 0, 40, 40};
    m_aRegion.addFast(Rect{20, 20, 30, 30});
    EXPECT_EQ(pieces(Rect{5, 5, 25, 25}, Point{0, 0}), (std::vector<Rect>{{5, 5, 10, 10}, {20, 20, 25, 25}}));
    EXPECT_EQ(pieces(Rect{0, 0, 40, 40}, Point{0, 0}), (std::vector<Rect>{{0, 0, 10, 10}, {20, 20, 30, 30}}))
        << "a target holding the whole region gets one piece per rectangle";
}

TEST_F(PaintContextTest, DrawLineTargetsTheBoundingBoxOfItsEnds)
{
    m_aRegion.addFast(Rect{0, 0, 40, 40});
    PaintContext context(m_aCanvas, m_aRegion, m_rectWidgetClip, 1);
    context.drawLine(Point{10, 5}, Point{2, 5}, 0xFFFFFFFF, false);
    ASSERT_EQ(m_aCanvas.m_vecCalls.size(), 1u);
    // The ends are given right to left: x runs from the smaller, 2, to the larger plus one, 11,
    // and y from 5 to 6, so both end pixels are inside.
    EXPECT_EQ(m_aCanvas.m_vecCalls[0], (Rect{2, 5, 11, 6}));
    EXPECT_EQ(pixel(10, 5), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(3, 5), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(10, 6), 0xFF000000u);
}

TEST_F(PaintContextTest, TransparentFillDrawsOnlyTheBorder)
{
    m_aRegion.addFast(Rect{0, 0, 40, 40});
    PaintContext context(m_aCanvas, m_aRegion, m_rectWidgetClip, 1);
    context.drawFillRect(Rect{4, 4, 14, 14}, 0x00FF0000, 0xFF00FF00);
    // The border reaches the canvas by a call that is not recorded, so an empty list speaks for
    // the fill alone.
    EXPECT_TRUE(m_aCanvas.m_vecCalls.empty()) << "no fill";
    EXPECT_EQ(pixel(4, 4), 0xFF00FF00u);
    EXPECT_EQ(pixel(13, 13), 0xFF00FF00u);
    EXPECT_EQ(pixel(8, 8), 0xFF000000u);

    context.drawFillRect(Rect{20, 20, 30, 30}, 0xFFFF0000, 0x00000000);
    EXPECT_EQ(pixel(20, 20), 0xFFFF0000u) << "a transparent border draws no outline";
}

TEST_F(PaintContextTest, BorderIsTheWholeOutlineCutToEachPiece)
{
    m_aRegion.addFast(Rect{0, 0, 8, 40});
    PaintContext context(m_aCanvas, m_aRegion, m_rectWidgetClip, 1);
    context.drawFillRect(Rect{4, 4, 14, 14}, 0, 0xFF00FF00);
    // The region ends at x = 8. The outline's left edge at x = 4 is inside it, its right edge at x
    // = 13 is not.
    EXPECT_EQ(pixel(4, 8), 0xFF00FF00u) << "the left edge lies in the region";
    EXPECT_EQ(pixel(13, 8), 0xFF000000u) << "the right edge does not";
}

TEST_F(PaintContextTest, SetPixelAsksTheRegionNotTheWidgetClip)
{
    m_aRegion.addFast(Rect{0, 0, 10, 10});
    m_rectWidgetClip = Rect{0, 0, 2, 2};
    PaintContext context(m_aCanvas, m_aRegion, m_rectWidgetClip, 1);
    // (5, 5) is outside the 2 x 2 widget clip but inside the region, so it is drawn; (15, 5) is
    // outside both.
    context.setPixel(Point{5, 5}, 0xFF0000FF);
    context.setPixel(Point{15, 5}, 0xFF0000FF);
    EXPECT_EQ(pixel(5, 5), 0xFF0000FFu);
    EXPECT_EQ(pixel(15, 5), 0xFF000000u);
}

TEST_F(PaintContextTest, UnresizablePictureIsCutAtTheRectangle)
{
    VX::UIA::Picture picture;
    picture.setSize(10, 10);
    picture.clear(0xFFFF0000);
    m_aRegion.addFast(Rect{0, 0, 40, 40});
    PaintContext context(m_aCanvas, m_aRegion, m_rectWidgetClip, 1);
    // The picture is 10 x 10 and the target 4 x 4: uncut, it would reach x = 11 and turn (6, 6)
    // red.
    context.drawPicture(Rect{2, 2, 6, 6}, picture, 0);
    EXPECT_EQ(pixel(2, 2), 0xFFFF0000u);
    EXPECT_EQ(pixel(5, 5), 0xFFFF0000u);
    EXPECT_EQ(pixel(6, 6), 0xFF000000u);
}

} // namespace PaintContextTests
