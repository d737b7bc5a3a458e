/*
 * Checks how style sheet rules end up on screen by painting panels in a pane and probing single
 * pixels or filled areas of the result. A test sets a sheet, places a panel, paints, and then
 * either looks at the picture or reads the values held in the widget's drawing cache. Painting
 * comes before the cache is read, because it is the paint that applies a new sheet to the panel.
 * Mouse moves and presses switch a panel between its states, and the next paint shows the change.
 */
#include "vx/twl/DrawingCache.h"
#include "StyledPaneSupport.h"
#include "vx/twl/PanelDrawer.h"
#include "vx/twl/StyleSheetManager.h"
#include "vx/uia/testing/PixelProbe.h"

#include <gtest/gtest.h>

namespace DrawingCacheTests
{
namespace
{

using namespace VX::TWL;
using VX::GP::Point;
using VX::GP::Rect;
using VX::TWL::TEST::addPanel;
using VX::UIA::Testing::checkFilled;
using VX::UIA::Testing::checkPixels;

// Colours are 0xAARRGGBB, so a check against 0 asks for a fully transparent pixel, one on which
// nothing was painted.
constexpr std::uint32_t s_nRed = 0xFFFF0000;
constexpr std::uint32_t s_nGreen = 0xFF00FF00;
constexpr std::uint32_t s_nBlue = 0xFF0000FF;

class DrawingCaches : public StyleTestSupport::StyledPane
{
protected:
    // Asks the pane's own style sheet manager, so the tests see the cache that painting used and
    // not a copy built for the test.
    DrawingCache& cacheOf(const Widget& widget)
    {
        return manager().getStyleSheetManager()->getDrawingCache(widget);
    }
};

} // namespace

TEST_F(DrawingCaches, BuiltInSheetPaintsPanelsInEachState)
{
    auto panel = addPanel(*m_pRoot, "a", Point{10, 10}, Point{30, 20});
    auto bar = addPanel(*m_pRoot, "bar", Point{60, 10}, Point{30, 20}, "Bar");
    const VX::UIA::Picture& picture = paint();
    // Rectangles leave out their right and bottom edges. The panel covers 10 to 39 across and 10
    // to 29 down, and its border is one pixel wide, so the fill is checked from 11 up to but not
    // including 39 and 29. The corner pixel (39, 29) is still border.
    EXPECT_EQ(checkFilled(picture, Rect{11, 11, 39, 29}, 0xFFC0C0C0), "");
    EXPECT_EQ(checkPixels(picture, {{10, 10, 0xFF808080}, {39, 29, 0xFF808080}, {25, 10, 0xFF808080}}), "");
    EXPECT_EQ(checkFilled(picture, Rect{61, 11, 89, 29}, 0xFF202020), "") << "Bar";
    EXPECT_EQ(checkPixels(picture, {{5, 5, 0}}), "") << "the root paints nothing";

    // The point lies in the first panel. The probe at (70, 20) shows that the bar keeps its colour
    // while its neighbour is hovered.
    moveTo(Point{20, 20});
    EXPECT_EQ(checkPixels(paint(), {{20, 20, 0xFFD0D0D0}, {70, 20, 0xFF202020}}), "") << "hovered";
    press(Point{20, 20}, true);
    EXPECT_EQ(checkPixels(paint(), {{20, 20, 0xFFB0B0B0}, {10, 10, 0xFF808080}}), "") << "pressed";
    press(Point{20, 20}, false);
    EXPECT_EQ(checkPixels(paint(), {{20, 20, 0xFFD0D0D0}}), "") << "released, still hovered";
}

TEST_F(DrawingCaches, TheWordNoSwitchesAColourOffForTheStatesOfItsRule)
{
    // The value "no" counts as a set colour for the pressed state. It hides the red of the first
    // rule instead of letting it show through.
    useSheet("Button { background-color: #ff0000; }\nButton:down { background-color: no; }\n");
    auto button = addPanel(*m_pRoot, "ok", Point{10, 10}, Point{30, 20}, "Button");
    EXPECT_EQ(checkFilled(paint(), Rect{10, 10, 40, 30}, s_nRed), "") << "released";
    press(Point{20, 20}, true);
    EXPECT_EQ(checkFilled(paint(), Rect{10, 10, 40, 30}, 0), "") << "pressed: no fill, no border";
    press(Point{20, 20}, false);
    EXPECT_EQ(checkFilled(paint(), Rect{10, 10, 40, 30}, s_nRed), "");
}

TEST_F(DrawingCaches, EmptySheetPaintsNothing)
{
    // The empty sheet replaces the built-in one, whose grey fill and border would otherwise appear
    // here.
    useSheet("");
    auto panel = addPanel(*m_pRoot, "a", Point{10, 10}, Point{30, 20});
    panel->m_strText = "text";
    EXPECT_EQ(checkFilled(paint(), Rect{0, 0, 120, 60}, 0), "");
    // The panel was asked to paint, so the blank picture comes from the missing styles and not
    // from a skipped widget.
    EXPECT_EQ(panel->m_nPaints, 1);
}

TEST_F(DrawingCaches, AlignmentWords)
{
    struct tCase
    {
        const char* word;
        std::uint32_t horizontal;
        std::uint32_t vertical;
    };
    // A word that belongs to the other axis gives eAlignLeft: "right" does so vertically and "top"
    // horizontally. Both axes know "center", while "middle" has a value of its own for the
    // vertical axis alone.
    const tCase cases[] = {
        {"left", eAlignLeft, eAlignLeft},
        {"right", eAlignRight, eAlignLeft},
        {"top", eAlignLeft, eAlignTop},
        {"bottom", eAlignLeft, eAlignBottom},
        {"center", 0, 0},
        {"middle", eAlignLeft, 0x1000},
    };
    auto panel = addPanel(*m_pRoot, "a", Point{0, 0}, Point{30, 20});
    for (const tCase& c : cases)
    {
        // The same word goes into both properties, so one row of the table tests both axes.
        useSheet(std::string("Panel { horizontal-alignment: ") + c.word + "; vertical-alignment: " + c.word +
                 "; }");
        paint();
        EXPECT_EQ(cacheOf(*panel).getHorizontalAlignment(), c.horizontal) << c.word;
        EXPECT_EQ(cacheOf(*panel).getVerticalAlignment(), c.vertical) << c.word;
    }
    useSheet("Panel { horizontal-alignment: 3; }");
    paint();
    EXPECT_EQ(cacheOf(*panel).getHorizontalAlignment(), eAlignLeft) << "only words count; none: left";
    // A vertical alignment that is not set differs from one set to an unfitting word: the first
    // gives eAlignCenter, the second gave eAlignLeft in the table above.
    EXPECT_EQ(cacheOf(*panel).getVerticalAlignment(), eAlignCenter) << "none: centred";
}

TEST_F(DrawingCaches, PaletteColoursComeFromTheRoot)
{
    auto panel = addPanel(*m_pRoot, "a", Point{10, 10}, Point{30, 20});
    // The panel names palette 2 and its drawer has colour index 0, so the colour is looked up as
    // palette2-color0 on the root. When found, it wins over the panel's own red.
    useSheet("Root { palette2-color0: #00ff00; }\n"
             "Panel { background-color: #ff0000; background-color-palette: 2; }");
    EXPECT_EQ(checkPixels(paint(), {{20, 20, s_nGreen}}), "");
    panel->m_aDrawer.setPaletteColourIndex(1);
    EXPECT_EQ(checkPixels(paint(), {{20, 20, s_nRed}}), "") << "palette2-color1 is not set: the own colour";
    // Back at index 0, the index that gave green before, so the red below can come only from the
    // root rule that is now gone.
    panel->m_aDrawer.setPaletteColourIndex(0);
    useSheet("Panel { background-color: #ff0000; background-color-palette: 2; }");
    EXPECT_EQ(checkPixels(paint(), {{20, 20, s_nRed}}), "") << "the root has no palette colour";
}

TEST_F(DrawingCaches, BorderColoursOfTheRoles)
{
    auto panel = addPanel(*m_pRoot, "a", Point{10, 10}, Point{30, 20});
    // Three different colours, so that each answer shows which property it came from. The second
    // argument of getColor() asks for the border colour of a role.
    useSheet("Panel { foreground-border-color: #0000ff; background-border-color: #00ff00; "
             "selection-background-color: #ff0000; }");
    paint();
    const DrawingCache& cache = cacheOf(*panel);
    EXPECT_EQ(cache.getColor(eRoleSelectionBackground, true, 0), s_nBlue) << "the foreground's border";
    EXPECT_EQ(cache.getColor(eRoleSelectionBackground, false, 0), s_nRed);
    EXPECT_EQ(cache.getColor(eRoleBackground, true, 0), s_nGreen);
    EXPECT_EQ(cache.getColor(eRoleForeground, true, 0), s_nBlue);
    // A role without a colour in the sheet gives 0.
    EXPECT_EQ(cache.getColor(eRoleDye, false, 0), 0u);
}

TEST_F(DrawingCaches, MaxTextLengthLeavesTheTextDisplacement)
{
    auto panel = addPanel(*m_pRoot, "a", Point{0, 0}, Point{30, 20});
    useSheet("Panel { foreground-relative-left: 4; foreground-relative-top: 2; }");
    paint();
    const PanelDrawer& drawer = panel->m_aDrawer;
    ASSERT_NE(drawer.getStoredCache(), nullptr) << "painting fetched the cache";
    // Unrotated text runs along the width and loses the left displacement, 100 - 4 = 96. Turned by
    // 90 degrees it runs along the height and loses the top one, 20 - 2 = 18.
    EXPECT_EQ(drawer.getMaxTextLength(Rect{0, 0, 100, 20}, eRotationNone), 96);
    EXPECT_EQ(drawer.getMaxTextLength(Rect{0, 0, 100, 20}, eRotation90), 18);
    EXPECT_EQ(drawer.getMaxTextLength(Rect{0, 0, 100, 20}, static_cast<eTextRotation>(2)), 0);
}

TEST_F(DrawingCaches, DyeMaskMovesWithThePictureDisplacementOnly)
{
    writePicture("mask.tga", StyleTestSupport::tgaFile(8, 8, 0xFFFFFFFF));
    m_pRoot->m_nColour = 0xFF000000; // an opaque ground to dye over
    auto panel = addPanel(*m_pRoot, "a", Point{10, 10}, Point{30, 20});
    // The mask starts at 10 + 5 = 15 across and 10 + 3 = 13 down, so (14, 13) and (15, 12) stay
    // black. Were the foreground's 20 added too, it would start at 35 and (15, 13) would be black.
    // The red at (35, 13) shows that the dye reaches beyond the mask's own 8 pixels.
    useSheet(
        "Panel { dye-mask: url('mask.tga'); fixed: 1; dye-color: #ff0000; relative-left: 5; relative-top: 3; "
        "foreground-relative-left: 20; }");
    const VX::UIA::Picture& picture = paint();
    EXPECT_EQ(checkPixels(picture,
                          {{15, 13, s_nRed}, {14, 13, 0xFF000000}, {15, 12, 0xFF000000}, {35, 13, s_nRed}}),
              "");
}

TEST_F(DrawingCaches, PictureInsideTheMarginsUnlessItIncludesThem)
{
    writePicture("p.tga", StyleTestSupport::tgaFile(4, 4, s_nBlue));
    auto panel = addPanel(*m_pRoot, "a", Point{10, 10}, Point{30, 20});
    // With fixed: 1 the panel keeps its 30 x 20, and the 4 x 4 picture fills the area inside the
    // margins: 10 + 3 = 13 to 40 - 3 = 37 across, 13 to 27 down.
    useSheet("Panel { image: url('p.tga'); fixed: 1; margin: 3; }");
    EXPECT_EQ(checkFilled(paint(), Rect{13, 13, 37, 27}, s_nBlue), "");
    EXPECT_EQ(checkPixels(m_aCanvas.getPicture(), {{12, 12, 0}, {37, 27, 0}}), "");
    useSheet("Panel { image: url('p.tga'); fixed: 1; margin: 3; picture-includes-margin: yes; }");
    EXPECT_EQ(checkFilled(paint(), Rect{10, 10, 40, 30}, s_nBlue), "");
}

TEST_F(DrawingCaches, TheFrameIndexHookChoosesTheFrame)
{
    // Two 4 x 4 frames stacked: a TGA's rows start at the bottom, so the second frame (green) comes first.
    std::string tga = StyleTestSupport::tgaFile(4, 8, s_nGreen);
    // Pixels 16 to 31 are the last four rows in the file and so the upper frame. Each pixel is
    // four bytes after the 18-byte header, in the order blue, green, red, alpha. The length 4 is
    // given to the string because the bytes begin with zeros, which would otherwise end it at
    // once.
    for (std::size_t pixel = 16; pixel < 32; ++pixel)
        tga.replace(18 + pixel * 4, 4, std::string("\x00\x00\xFF\xFF", 4));
    writePicture("frames.tga", tga);
    auto panel = addPanel(*m_pRoot, "a", Point{10, 10}, Point{30, 20});
    useSheet("Panel { image: url('frames.tga'); animations: 2; animation-index: 0; }");
    EXPECT_EQ(checkPixels(paint(), {{11, 11, s_nRed}}), "") << "frame 0";
    EXPECT_EQ(panel->getSize(), (Point{4, 4})) << "one frame fixes the size";
    std::vector<std::int32_t> seen;
    // The hook gets the index by reference: it sees the sheet's 0 and its own 1 is what gets
    // drawn. One entry in the list means one call for the one paint.
    panel->m_aDrawer.setFrameIndexHook(
        [&seen](std::int32_t& frame)
        {
            seen.push_back(frame);
            frame = 1;
        });
    EXPECT_EQ(checkPixels(paint(), {{11, 11, s_nGreen}}), "") << "the hook's frame";
    EXPECT_EQ(seen, (std::vector<std::int32_t>{0}));
}

TEST_F(DrawingCaches, FontNoDrawsWithTheDefaultFontAndOtherKindsAreSkipped)
{
    auto panel = addPanel(*m_pRoot, "a", Point{0, 0}, Point{30, 20});
    panel->setStyle("x");
    // The rule for Panel.x is the more specific one. Its fractions are of the wrong kind and are
    // skipped, so the values 3 and 1 of the plain Panel rule remain in force.
    useSheet("Panel { font-size: 20; animation-index: 3; background-color-palette: 1; }\n"
             "Panel.x { font: no; animation-index: 1.5; background-color-palette: 2.5; }");
    paint();
    const DrawingCache& cache = cacheOf(*panel);
    // Checked first, because two null fonts would also compare equal below.
    ASSERT_NE(cache.getDefaultFont(), nullptr);
    EXPECT_EQ(cache.getFont(), cache.getDefaultFont());
    EXPECT_EQ(cache.getAnimationIndex(), 3) << "a fraction is no frame index";
    EXPECT_EQ(cache.getPalette(eRoleBackground), 1) << "nor a palette number";
}

TEST_F(DrawingCaches, TheCacheGoesWithItsWidget)
{
    auto panel = addPanel(*m_pRoot, "a", Point{0, 0}, Point{30, 20});
    paint();
    // After the reset this address serves purely as a lookup key and must not be dereferenced.
    const Widget* address = panel.get();
    EXPECT_TRUE(manager().getStyleSheetManager()->hasDrawingCache(address));
    // The tree and the test each hold a reference to the panel. Both have to go before the widget
    // is destroyed and its cache with it.
    m_pRoot->eraseChild(panel);
    panel.reset();
    EXPECT_FALSE(manager().getStyleSheetManager()->hasDrawingCache(address));
}

} // namespace DrawingCacheTests
