/*
 * Checks the shared drawing functions pixel by pixel on small pictures. Shapes are compared as
 * text art, where a grey background exposes pixels nobody touched, while text is checked through
 * the box around its ink because glyph shapes depend on the font. Shape tests need no set-up, but
 * the font fixture has to provide a resource bundle through a module, start FreeType and load the
 * fonts in that order, and it takes the last two down in reverse.
 */
#include "vx/hwl2/GrovelleGraphics.h"
#include "vx/gp/ResourceBundle.h"
#include "vx/uia/AppModule.h"
#include "vx/uia/FreeType.h"
#include "vx/uia/Picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GrovelleGraphicsTests
{
namespace
{

using VX::GP::Point;
using VX::GP::Rect;
using VX::HWL2::Grovelle::Graphics;
using VX::UIA::Picture;

// Neither black nor white, so art() shows it as '.' and untouched pixels stand out from those
// painted white.
constexpr std::uint32_t kGrey = 0xFF808080;

/// Sizes the picture to `width` x `height` in `background`.
void makePicture(Picture& picture, int width, int height, std::uint32_t background)
{
    picture.setSize(width, height);
    picture.clear(background);
}

/// The picture as rows of '#' (black), 'o' (white) and '.' (anything else).
std::vector<std::string> art(const Picture& picture)
{
    std::vector<std::string> rows;
    for (int y = 0; y < picture.getHeight(); ++y)
    {
        std::string row;
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            const std::uint32_t pixel = picture.getPixelUC(x, y);
            // Only exact matches count, so a blended pixel also becomes '.'.
            row += pixel == Graphics::s_nBlack ? '#' : pixel == Graphics::s_nWhite ? 'o' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

/// The box around every black pixel inside `area`, or an empty rectangle.
Rect inkBox(const Picture& picture, const Rect& area, std::uint32_t ink)
{
    // Starts inside out so that the first hit sets all four sides: in an area of 4 x 4, ink at (2,
    // 1) turns {4, 4, 0, 0} into {2, 1, 3, 2}. Without a hit it stays inside out, which the tests
    // read as empty.
    Rect box{area.x2, area.y2, area.x1, area.y1};
    for (int y = area.y1; y < area.y2; ++y)
        for (int x = area.x1; x < area.x2; ++x)
            if (picture.getPixelUC(x, y) == ink)
                box = {std::min(box.x1, x), std::min(box.y1, y), std::max(box.x2, x + 1),
                       std::max(box.y2, y + 1)};
    return box;
}

// As the rows show, 0 draws a rounded outline, 0x1 dots it, 0x2 fills it and 0x100 fills it with
// square corners. 0x40 leaves out the top edge and 0x80 the bottom one, and the sides or the
// filling then run straight to that end.
TEST(GrovelleGraphicsTest, BoxesFollowTheirFlags)
{
    struct tCase
    {
        std::uint32_t nFlags;
        std::vector<std::string> collRows;
    };
    // The box (1, 1)-(7, 5) on white; '.' marks nothing here: every pixel is black or white.
    const tCase cases[] = {
        {0, {"oooooooo", "oo####oo", "o#oooo#o", "o#oooo#o", "oo####oo", "oooooooo"}},
        {0x2, {"oooooooo", "oo####oo", "o######o", "o######o", "oo####oo", "oooooooo"}},
        {0x100, {"oooooooo", "o######o", "o######o", "o######o", "o######o", "oooooooo"}},
        {0x1, {"oooooooo", "oo#o#ooo", "o#oooo#o", "oooooooo", "oo#o#ooo", "oooooooo"}},
        {0x40, {"oooooooo", "o#oooo#o", "o#oooo#o", "o#oooo#o", "oo####oo", "oooooooo"}},
        {0x2 | 0x80, {"oooooooo", "oo####oo", "o######o", "o######o", "o######o", "oooooooo"}},
        {0x1 | 0x40 | 0x80, {"oooooooo", "oooooooo", "o#oooo#o", "oooooooo", "oooooooo", "oooooooo"}},
    };
    for (const tCase& c : cases)
    {
        Picture picture;
        makePicture(picture, 8, 6, Graphics::s_nWhite);
        // The box covers columns 1 to 6 and rows 1 to 4, which leaves a white margin of one pixel
        // to reveal anything drawn outside it.
        Graphics::renderRectEx(picture, {1, 1, 7, 5}, c.nFlags, false);
        EXPECT_EQ(art(picture), c.collRows) << "flags " << c.nFlags;
    }
}

// The last argument decides: false keeps to the clip rectangle, columns 0 to 2 here, while true
// ignores it and stops only at the picture's own edges.
TEST(GrovelleGraphicsTest, ClippedShapesKeepToTheClipRectangleAndUnclippedOnesToThePicture)
{
    Picture picture;
    makePicture(picture, 6, 3, kGrey);
    picture.setClipRect({0, 0, 3, 3});
    Graphics::renderRectEx(picture, {-2, 0, 8, 1}, 0x100, false);
    Graphics::renderRectEx(picture, {-2, 1, 8, 2}, 0x100, true);
    // The dots are counted from the start point and not from the clip edge: black falls on -1 and
    // 1, so the visible part begins with white at 0.
    Graphics::renderDottedLineH(picture, {-1, 2}, 10, false);
    EXPECT_EQ(art(picture), (std::vector<std::string>{"###...", "######", "o#o..."}));
}

TEST(GrovelleGraphicsTest, DottedLinesBarMarkersAndCharacterImages)
{
    Picture picture;
    makePicture(picture, 8, 4, kGrey);
    Graphics::renderDottedLineH(picture, {1, 0}, 5, true);
    // The marker is centred on x 3: black from 2 to 4 with a white pixel on either side, which
    // keeps it readable on top of a black bar.
    Graphics::renderBarMarker(picture, {3, 1}, true);
    EXPECT_EQ(art(picture), (std::vector<std::string>{".#o#o#..", ".o###o..", ".o###o..", ".o###o.."}));

    // A shorter row ends at its zero; the clip rectangle cuts the image; nothing without rows.
    Picture image;
    makePicture(image, 4, 3, kGrey);
    const char* rows[] = {"B.BB", "BB", "xBxB"};
    image.setClipRect({0, 0, 3, 3});
    // The given character becomes black and others, here '.' and 'x', become white.
    Graphics::putXPMToPicture(image, rows, 'B', {4, 3});
    Graphics::putXPMToPicture(image, rows, 'B', {4, 0});
    EXPECT_EQ(art(image), (std::vector<std::string>{"#o#.", "##..", "o#o."}));
}

TEST(GrovelleGraphicsTest, HighlightedInfoBoxLinesGetABlackBand)
{
    Graphics graphics; // no fonts: the lines carry no text here
    Picture picture;
    makePicture(picture, 256, 20, Graphics::s_nWhite);
    // Flag 0x200 highlights the lower line. The band ignores the rectangle's left and right sides,
    // 10 and 200, and runs from column 0 to 254.
    Graphics::renderSolidInfoBox(picture, graphics.getFont(0), 40, {10, 0, 200, 20}, nullptr, nullptr,
                                 nullptr, nullptr, 0x200);
    // Upper line (rows 0-9) untouched, lower line (rows 10-19) black from x 0 to 254 between rows 11 and 18.
    EXPECT_EQ(inkBox(picture, {0, 0, 256, 20}, Graphics::s_nBlack), (Rect{0, 11, 255, 19}));
}

class TestModule : public VX::UIA::AppModule
{
public:
    bool init() override { return true; }
    void deInit(bool) override {}
};

/// The six fonts from the build's font resources.
class GrovelleGraphicsFontTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_aModule.setOSInstance(&m_aBundle);
        ASSERT_TRUE(m_aFreeType.init());
        ASSERT_TRUE(m_aGraphics.initFonts(m_aFreeType));
    }
    // The fonts go before the library that made them. GoogleTest calls this even after a failed
    // assertion in SetUp(), so both calls must cope with a partial start.
    void TearDown() override
    {
        m_aGraphics.deInitFonts();
        m_aFreeType.deInit();
    }

    VX::GP::ResourceBundle m_aBundle{VX_HWL2_TEST_RESOURCE_DIR};
    TestModule m_aModule;
    VX::UIA::DETAIL::FreeType m_aFreeType;
    Graphics m_aGraphics;
};

TEST_F(GrovelleGraphicsFontTest, TextIsCroppedToItsBoxAndWhiteOnFilledBoxes)
{
    Picture picture;
    makePicture(picture, 128, 32, Graphics::s_nWhite);
    const Rect line{10, 0, 60, 14};
    // The offset {3, 2} moves the text inside its box but does not move the box: ink may start at
    // x 13 and y 2, and it is still cut at x 60.
    Graphics::renderSingleTextLine(picture, m_aGraphics.getFont(3), line, "A text far wider than its box",
                                   VX::UIA::Font::eAlignLeft, {3, 2}, 0);
    const Rect ink = inkBox(picture, {0, 0, 128, 32}, Graphics::s_nBlack);
    EXPECT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.x1, line.x1 + 3);
    EXPECT_GE(ink.y1, line.y1 + 2);
    EXPECT_LE(ink.x2, line.x2);

    Picture filled;
    makePicture(filled, 128, 32, Graphics::s_nWhite);
    Graphics::renderSingleTextLine(filled, m_aGraphics.getFont(3), {10, 10, 60, 26}, "Hi",
                                   VX::UIA::Font::eAlignCenter, {}, 0x2);
    // Antialiased glyphs: their brightest pixels are light.
    std::uint32_t brightest = 0;
    // Stays one pixel inside the box so that the white picture around it cannot count as bright
    // text. One channel is enough because white on black has equal channels.
    for (int y = 11; y < 25; ++y)
        for (int x = 11; x < 59; ++x)
            brightest = std::max(brightest, filled.getPixelUC(x, y) & 0xFF);
    EXPECT_GT(brightest, 0x80u);
    EXPECT_EQ(filled.getPixelUC(10, 10), Graphics::s_nWhite); // rounded corner
    EXPECT_EQ(filled.getPixelUC(11, 10), Graphics::s_nBlack);
}

TEST_F(GrovelleGraphicsFontTest, PadsMatrixCellsShowTheirTextOrADottedBox)
{
    Picture picture;
    makePicture(picture, 256, 64, Graphics::s_nWhite);
    // The cells lie on a grid of 64 x 16 pixels: column 1 starts at x 65 and column 2 at x 129,
    // row 0 at y 2 and row 1 at y 18.
    m_aGraphics.renderPadsMatrix(picture, 1, 0, "Kick");
    m_aGraphics.renderPadsMatrix(picture, 2, 1, "");
    // Cell (65, 2)-(126, 15): outlined with rounded corners, the text inside.
    EXPECT_EQ(picture.getPixelUC(65, 2), Graphics::s_nWhite);
    EXPECT_EQ(picture.getPixelUC(66, 2), Graphics::s_nBlack);
    EXPECT_EQ(picture.getPixelUC(65, 8), Graphics::s_nBlack);
    EXPECT_EQ(inkBox(picture, {66, 3, 125, 14}, Graphics::s_nBlack).isEmpty(), false);
    // Cell (129, 18)-(190, 31): dotted, empty inside.
    EXPECT_EQ(picture.getPixelUC(130, 18), Graphics::s_nBlack);
    EXPECT_EQ(picture.getPixelUC(131, 18), Graphics::s_nWhite);
    // The inner area leaves out the one-pixel outline on all sides; otherwise its dots would count
    // as ink.
    EXPECT_TRUE(inkBox(picture, {130, 19, 189, 30}, Graphics::s_nBlack).isEmpty());
}

TEST(GrovelleGraphicsNoResourcesTest, FontsThatCannotBeMadeAreReported)
{
    VX::UIA::DETAIL::FreeType freeType;
    ASSERT_TRUE(freeType.init());
    Graphics graphics;
    // No module supplies resources in this test, so FreeType starts but the fonts cannot be
    // loaded. The failure is reported by the return value, the fonts stay empty, and deInitFonts()
    // must still be callable afterwards.
    EXPECT_FALSE(graphics.initFonts(freeType));
    EXPECT_TRUE(graphics.getFont(0).isEmpty());
    graphics.deInitFonts();
    freeType.deInit();
}

} // namespace
} // namespace GrovelleGraphicsTests
