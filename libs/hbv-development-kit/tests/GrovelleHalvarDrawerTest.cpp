/*
 * Renders the Halvar drawer's lists, buttons, pads, settings and text lines and checks them at
 * exact pixel positions. The fixture registers test pictures whose frames are flat colours, so a
 * check against frame(n) tells which frame was used and where it was placed. Drawing starts on a
 * paper colour, which makes everything else on the picture the work of the call under test; tests
 * that draw again from scratch clear it first. The final test stands apart from the fixture and
 * loads the bundled resources to check that the real pictures have the layout the drawer relies
 * on.
 */
#include "vx/gp/ResourceBundle.h"
#include "vx/hwl2/GrovelleHalvar/DisplayDrawer.h"
#include "vx/hwl2/testing/TestResources.h"
#include "vx/uia/AppModule.h"
#include "vx/uia/Picture.h"
#include "vx/uia/testing/PixelProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace GrovelleHalvarDrawerTests
{
namespace
{

using VX::GP::Rect;
using VX::HWL2::Display::DataDefs;
using VX::HWL2::GrovelleHalvar::DisplayDrawer;
using VX::HWL2::TESTING::TestResources;
using VX::UIA::Font;
using VX::UIA::Picture;
using namespace VX::UIA::Testing;

// Differs from the drawer's own background and black, so pixels left alone can be told from pixels
// it painted in those colours.
constexpr std::uint32_t kPaper = 0xFF222222;
constexpr std::uint32_t kGrey = DisplayDrawer::s_nGrey;

/// A drawer with the shipped fonts and test pictures whose frames each have one colour: the box
/// picture's six 12 x 12 frames, the markers' two 5 x 25 frames.
class GrovelleHalvarDrawerTest : public testing::Test
{
protected:
    // Fonts and pictures must be registered before the drawer is constructed. The paper colour
    // comes last because picture() belongs to the drawer.
    void SetUp() override
    {
        ASSERT_TRUE(m_aResources.addFont(18));
        ASSERT_TRUE(m_aResources.addFont(19));
        m_aResources.addPNG(13001, 12, 12, 6);
        m_aResources.addPNG(13002, 5, 25, 2);
        m_pDrawer = std::make_unique<DisplayDrawer>();
        picture().clear(kPaper);
    }

    static std::uint32_t frame(unsigned n) { return TestResources::frameColour(n); }
    Picture& picture() { return m_pDrawer->getScreenPicture(0); }
    DisplayDrawer& drawer() { return *m_pDrawer; }
    /// Pixels of the rectangle whose channels all lie within 48 of the colour's: the cores of glyphs drawn
    /// in that colour.
    static std::size_t countNear(const Picture& picture, const Rect& area, std::uint32_t colour)
    {
        // Antialiasing blends glyph edges with what lies below, so an exact match would miss most
        // text. For white, a pixel counts when red, green and blue are each at least 255 - 48 =
        // 207; alpha is ignored.
        std::size_t n = 0;
        // The channels are turned into int before subtracting, as an unsigned difference would
        // wrap around when b is the larger one.
        auto close = [](std::uint32_t a, std::uint32_t b, int shift)
        { return std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) <= 48; };
        for (int y = area.y1; y < area.y2; ++y)
            for (int x = area.x1; x < area.x2; ++x)
            {
                const std::uint32_t p = picture.getPixelUC(x, y);
                n += close(p, colour, 16) && close(p, colour, 8) && close(p, colour, 0) ? 1 : 0;
            }
        return n;
    }
    /// The bounds of the pixels inside `area` that differ from `background`.
    static Rect inkBounds(const Picture& picture, const Rect& area, std::uint32_t background)
    {
        // Starts inside out, so the first differing pixel sets all sides. When nothing differs the
        // result keeps x1 greater than x2, and callers have to check for that.
        Rect bounds{area.x2, area.y2, area.x1, area.y1};
        for (int y = area.y1; y < area.y2; ++y)
            for (int x = area.x1; x < area.x2; ++x)
                if (picture.getPixelUC(x, y) != background)
                {
                    bounds.x1 = std::min(bounds.x1, x);
                    bounds.y1 = std::min(bounds.y1, y);
                    bounds.x2 = std::max(bounds.x2, x + 1);
                    bounds.y2 = std::max(bounds.y2, y + 1);
                }
        return bounds;
    }
    /// A list of `count` entries named "Entry <n>".
    static DataDefs::List makeList(unsigned count, unsigned highlighted, unsigned firstVisible)
    {
        DataDefs::List list;
        for (unsigned i = 0; i < count; ++i)
            list.pushBack("Entry " + std::to_string(i + 1));
        list.m_nHighlighted = highlighted;
        list.m_nFirstVisible = firstVisible;
        list.m_nCurrent = count; // no current row: every row grey
        return list;
    }

    // Declared before the drawer, so the resources are destroyed after it.
    TestResources m_aResources;
    std::unique_ptr<DisplayDrawer> m_pDrawer;
};

TEST_F(GrovelleHalvarDrawerTest, ListOfEightHasFullRowsAndNineGetAScrollBar)
{
    // Eight entries just fill the window, so no room is set aside for a scroll bar and the
    // highlight keeps its full width.
    DataDefs::List eight = makeList(8, 0, 0);
    drawer().renderList(picture(), 0, "Template", eight, 0xFFFFFFFF, nullptr, false);
    // The highlight bar of row 0 reaches x 476; nothing right of it.
    EXPECT_EQ(checkFilled(picture(), {8, 41, 477, 43}, frame(5)), "");
    EXPECT_EQ(checkFilled(picture(), {477, 41, 480, 234}, kPaper), "");
    EXPECT_EQ(checkFilled(picture(), {0, 36, 480, 40}, 0xFFFFFFFF), "");
    EXPECT_EQ(checkFilled(picture(), {0, 268, 238, 272}, 0xFFFFFFFF), "");

    picture().clear(kPaper);
    // One entry more than the window holds: the highlight now ends at 461 instead of 477, and the
    // space gained takes the track.
    DataDefs::List nine = makeList(9, 0, 0);
    drawer().renderList(picture(), 0, "Template", nine, 0xFFFFFFFF, nullptr, false);
    // Rows end 16 pixels earlier; the track runs from x 465 to 475, y 41 to 233.
    EXPECT_EQ(checkFilled(picture(), {8, 41, 461, 43}, frame(5)), "");
    EXPECT_EQ(checkFilled(picture(), {461, 41, 465, 63}, kPaper), "");
    EXPECT_EQ(checkFilled(picture(), {465, 41, 476, 43}, frame(5)), "");
    EXPECT_EQ(checkFilled(picture(), {465, 232, 476, 234}, frame(5)), "");
    EXPECT_EQ(checkFilled(picture(), {476, 41, 480, 234}, kPaper), "");
}

TEST_F(GrovelleHalvarDrawerTest, ScrollBarThumbShowsTheVisibleWindow)
{
    struct tCase
    {
        unsigned highlighted;
        int top;
        int bottom;
    };
    // The track's inside runs from y 43 to 231, 188 pixels. Eight of 16 entries are visible, so
    // the thumb is 188 * 8 / 16 = 94 high: 43 to 137 at the top, and 137 to 231 once highlighting
    // entry 15 has moved the window to entry 8.
    for (const tCase& c : {tCase{0, 43, 137}, tCase{15, 137, 231}})
    {
        picture().clear(kPaper);
        DataDefs::List list = makeList(16, c.highlighted, 0);
        drawer().renderList(picture(), 0, "Template", list, 0xFFFFFFFF, nullptr, false);
        EXPECT_EQ(checkFilled(picture(), {467, c.top, 473, c.bottom}, kGrey), "") << c.highlighted;
        // The pixels directly above and below the thumb must show the track, which fixes both of
        // its ends exactly.
        EXPECT_EQ(checkPixels(picture(), {{467, c.top - 1, frame(5)}, {467, c.bottom, frame(5)}}), "")
            << c.highlighted;
    }
}

TEST_F(GrovelleHalvarDrawerTest, TheHighlightedRowStaysInsideTheEightVisibleRows)
{
    // The same list goes through all the calls because renderList() stores the window's start in
    // it. Entry 7 is the last one visible from 0, entry 8 moves the window by just one row, and
    // entry 0 brings it back.
    DataDefs::List list = makeList(16, 7, 0);
    drawer().renderList(picture(), 0, "Template", list, 0xFFFFFFFF, nullptr, false);
    EXPECT_EQ(list.m_nFirstVisible, 0u);
    list.m_nHighlighted = 8;
    drawer().renderList(picture(), 0, "Template", list, 0xFFFFFFFF, nullptr, false);
    EXPECT_EQ(list.m_nFirstVisible, 1u);
    // Row 7 of the window is entry 8, with the bar.
    EXPECT_EQ(pixelAt(picture(), 8, 41 + 7 * 29), frame(5));
    list.m_nHighlighted = 0;
    drawer().renderList(picture(), 0, "Template", list, 0xFFFFFFFF, nullptr, false);
    EXPECT_EQ(list.m_nFirstVisible, 0u);
}

TEST_F(GrovelleHalvarDrawerTest, LitButtonsAreWhiteFramesOrRoundedBoxesWithBlackText)
{
    const int x = DisplayDrawer::areaPos[1];
    // The last argument is 0, so the lit button uses the picture's frame 2. The colour before it
    // must not show up anywhere.
    drawer().renderButton(picture(), 1, DisplayDrawer::eButtonLit, "LOAD", 0xFF123456, 0);
    EXPECT_EQ(dominantColour(picture(), {x, 4, x + 111, 29}), frame(2));
    EXPECT_GT(countPixels(picture(), {x + 4, 7, x + 106, 27}, DisplayDrawer::s_nBlack), 10u);
    EXPECT_EQ(countPixels(picture(), {x, 4, x + 111, 29}, 0xFF123456), 0u);

    // Two different papers prove that the corners are mixed with the drawer's background colour
    // and not with the pixels that were there before.
    for (std::uint32_t paper : {kPaper, DisplayDrawer::s_nBlack})
    {
        picture().clear(paper);
        drawer().renderButton(picture(), 1, DisplayDrawer::eButtonLit, "LOAD", 0, 0xFF808080);
        EXPECT_EQ(dominantColour(picture(), {x, 4, x + 110, 28}), 0xFF808080u);
        // Corners against the background colour, whatever was below; the box ends at x + 110, y 28.
        EXPECT_EQ(checkPixels(picture(), {{x, 4, DisplayDrawer::s_nBackground},
                                          {x + 109, 4, DisplayDrawer::s_nBackground},
                                          {x, 27, DisplayDrawer::s_nBackground},
                                          {x + 109, 27, DisplayDrawer::s_nBackground},
                                          {x + 110, 10, paper},
                                          {x + 50, 28, paper}}),
                  "");
        // The pixel next to the corner must be a blend, neither pure box nor pure background,
        // which shows that the rounding is antialiased.
        const std::uint32_t edge = picture().getPixelUC(x + 1, 4);
        EXPECT_NE(edge, 0xFF808080u);
        EXPECT_NE(edge, DisplayDrawer::s_nBackground);
        EXPECT_GT(countPixels(picture(), {x + 4, 7, x + 106, 27}, DisplayDrawer::s_nBlack), 10u);
    }
}

TEST_F(GrovelleHalvarDrawerTest, PadsWithoutColourShowOnlyTheirLabelAndBlackPadsTheBlackFrame)
{
    const Rect cell{126, 98, 236, 119};
    // Colour 0 means no box at all: only the grey label is drawn, at least 5 pixels from the left,
    // and the strip along the top stays paper.
    drawer().renderPad(picture(), cell, "Kick", 0);
    EXPECT_GT(countNear(picture(), cell, kGrey), 5u);
    EXPECT_GE(findBounds(picture(), kPaper).x1, cell.x1 + 5);
    EXPECT_EQ(checkFilled(picture(), {cell.x1, cell.y1, cell.x2 + 1, cell.y1 + 2}, kPaper), "");

    picture().clear(kPaper);
    // Black is a real colour and distinct from 0, so the pad gets a frame.
    drawer().renderPad(picture(), cell, "Kick", DisplayDrawer::s_nBlack);
    EXPECT_EQ(dominantColour(picture(), {cell.x1, cell.y1, cell.x2 + 1, cell.y2 + 1}), frame(5));
    // The frame covers one row and one column more than the rectangle, so its bottom row lies at
    // cell.y2 itself.
    EXPECT_EQ(checkFilled(picture(), {cell.x1, cell.y2, cell.x2 + 1, cell.y2 + 1}, frame(5)), "");
    EXPECT_GT(countNear(picture(), cell, kGrey), 5u);
}

TEST_F(GrovelleHalvarDrawerTest, SettingBoxesAreNarrowerForCentredText)
{
    const int x = DisplayDrawer::areaPos[2];
    drawer().renderSetting(picture(), 2, nullptr, "8", 0, Font::eAlignRight, 0xFFFFFFFF);
    const Rect right = findBounds(picture(), kPaper);
    // The aligned box ends at 13 + 93 = 106 and the centred one at 13 + 89 = 102, so ink beyond
    // 102 shows that the wider box is in use.
    EXPECT_GT(right.x2, x + 102);
    EXPECT_LE(right.x2, x + 106);
    EXPECT_GE(right.y1, 244);

    picture().clear(kPaper);
    drawer().renderSetting(picture(), 2, "A name far too long for its box", "12345678901234567890", 0,
                           Font::eAlignCenter, 0xFFFFFFFF);
    // These bounds take in the label as well as the value. Both texts are far too long, so the
    // label too has to be cropped to the 89 pixels from x + 13 to x + 102.
    const Rect centred = findBounds(picture(), kPaper);
    EXPECT_GE(centred.x1, x + 13);
    EXPECT_LE(centred.x2, x + 102);
    EXPECT_GT(countNear(picture(), {x, 221, x + 110, 237}, kGrey), 5u);
}

TEST_F(GrovelleHalvarDrawerTest, SettingBoxesAre89PixelsCentredAnd93Aligned)
{
    // Each box starts 13 pixels into its column: a left-aligned "8" starts there, a right-aligned one ends
    // at the aligned box's right edge, and a centred one sits on the centred box's middle.
    const int x = DisplayDrawer::areaPos[1];
    const Rect valueRow{x, 244, x + 120, 272};
    // Clears the picture on each call, because the ink of an earlier alignment would otherwise
    // widen the next result.
    auto inkOf = [&](Font::eAlignment alignment)
    {
        picture().clear(kPaper);
        drawer().renderSetting(picture(), 1, nullptr, "8", 0, alignment, 0xFFFFFFFF);
        return inkBounds(picture(), valueRow, kPaper);
    };
    const Rect left = inkOf(Font::eAlignLeft);
    const Rect right = inkOf(Font::eAlignRight);
    const Rect centred = inkOf(Font::eAlignCenter);
    // Stops here if nothing was drawn; inside-out bounds would make the arithmetic below
    // meaningless.
    ASSERT_LT(left.x1, left.x2);
    // The gap between the box's left edge and the glyph's first ink, used to work back from ink to
    // box. With a gap of 1, right-aligned ink ends at x + 105, and 105 + 1 - 13 gives 93.
    const int bearing = left.x1 - (x + 13);
    EXPECT_GE(bearing, 0);
    EXPECT_LE(bearing, 3);
    // The glyph's ink is as far from the advance's right end as from its left: the right box edge.
    EXPECT_NEAR(right.x2 + bearing - (x + 13), 93, 1);
    // Twice the distance from the box's left edge to the glyph's middle.
    EXPECT_NEAR(centred.x1 + centred.x2 - 2 * (x + 13), 89, 1);
    // Equal widths show that both boxes hold the whole glyph, so the positions compared above
    // belong to the same shape.
    EXPECT_EQ(left.getWidth(), centred.getWidth());
}

TEST_F(GrovelleHalvarDrawerTest, HighlightedLinesNarrowTheirBoxesAndShowTheMarkers)
{
    struct tCase
    {
        bool highlighted;
        int labelRight;
    };
    // Highlighting takes 16 pixels off the label's right limit, from 226 to 210.
    for (const tCase& c : {tCase{false, 226}, tCase{true, 210}})
    {
        picture().clear(kPaper);
        drawer().renderTextLine(picture(), 1, "Knob Page 01:", nullptr, 0, c.highlighted);
        // The area reaches to 240, past both limits, so text running over would be seen. Behind a
        // highlighted line the background is the bar's colour, and comparing with the paper would
        // count the whole bar as ink.
        const Rect label = inkBounds(picture(), {16, 97, 240, 120}, c.highlighted ? frame(0) : kPaper);
        EXPECT_LE(label.x2, c.labelRight) << c.highlighted;
        // The label is too long for either box, so its ink must come within 4 pixels of the limit.
        // Without this lower bound a label cut far too early would pass.
        EXPECT_GT(label.x2, c.labelRight - 4) << c.highlighted;
        EXPECT_GT(countNear(picture(), {16, 93, 226, 123}, c.highlighted ? 0xFFFFFFFF : kGrey), 5u);
    }
    // The bar from x 8 to 472, the right marker (frame 1, 5 wide) at its end.
    EXPECT_EQ(checkFilled(picture(), {468, 96, 473, 121}, frame(1)), "");
    // These checks rely on the highlighted case having run last, as its picture is still in place.
    // The bar shows just left of the marker and down to row 120, and the paper starts again at
    // 473.
    EXPECT_EQ(checkPixels(picture(), {{467, 96, frame(0)}, {473, 96, kPaper}, {8, 120, frame(0)}}), "");
}

class ShippedResourcesModule : public VX::UIA::AppModule
{
public:
    bool init() override { return true; }
    void deInit(bool) override {}
};

TEST(GrovelleHalvarShippedResourcesTest, TheProgramsPicturesHaveTheirFrames)
{
    VX::GP::ResourceBundle bundle(VX_HWL2_TEST_RESOURCE_DIR);
    ShippedResourcesModule module;
    // Has to come before the drawer is made, since the drawer's pictures and font are checked
    // without any further loading call.
    module.setOSInstance(&bundle);
    DisplayDrawer drawer;
    const Picture& box = drawer.getButtonImage();
    ASSERT_GT(box.getHeight(), 0);
    // The frames are stacked vertically, so the height must divide evenly by six; a remainder
    // would shift the later frames.
    EXPECT_EQ(box.getHeight() % 6, 0);
    EXPECT_EQ(box.getNumAnimations(), 6u);
    EXPECT_GE(box.getAnimationHeight(), 7); // more than both fixed borders
    EXPECT_GT(drawer.getCalibrationImage().getWidth(), 0);
    EXPECT_FALSE(drawer.getMCUFont().isEmpty());
    // The white frame of a lit button with the default colour is white inside its borders.
    Picture& picture = drawer.getScreenPicture(0);
    picture.clear(DisplayDrawer::s_nBlack);
    // Without a text no glyph disturbs the inside, so it can be checked as one flat area. Both
    // colours are 0 to get the default.
    drawer.renderButton(picture, 0, DisplayDrawer::eButtonLit, nullptr, 0, 0);
    EXPECT_EQ(checkFilled(picture, {12, 8, 115, 25}, 0xFFFFFFFF), "");
}

} // namespace
} // namespace GrovelleHalvarDrawerTests
