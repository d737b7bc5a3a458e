// The Brannik's picture font and list drawing, checked on the pixels they leave in a picture.
#include "vx/hubvane/brannik/DisplayDrawer.h"
#include "vx/hubvane/brannik/PictureFont.h"
#include "vx/hwl2/testing/TestResources.h"
#include "vx/uia/Picture.h"

#include "vx/gp/testing/ReadFile.h"
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace BrannikScreensTests
{

namespace
{

using VX::HWL2::BRANNIK::DisplayDrawer;
using VX::HWL2::BRANNIK::PictureFont;

constexpr std::uint32_t kInk = 0xFF000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

/// A fixed-width sheet of 256 glyphs, 2 x 8 pixels each: column 0 of glyph c holds c in its rows (bit k
/// of c black in row k), column 1 stays clear.
void makeCodeSheet(VX::UIA::Picture& sheet)
{
    sheet.setSize(512, 8);
    sheet.clear(0);
    for (int c = 0; c < 256; ++c)
        for (int k = 0; k < 8; ++k)
            if ((c >> k) & 1)
                sheet.setPixelUC(2 * c, k, kInk);
}

/// The code that column `x` of a picture shows in rows 0..7, read as a code sheet writes it.
int codeAt(const VX::UIA::Picture& picture, int x)
{
    int code = 0;
    for (int k = 0; k < 8; ++k)
        if (picture.getPixelUC(x, k) == kWhite)
            code |= 1 << k;
    return code;
}

TEST(BrannikPictureFontTest, AFixedSheetGivesEqualGlyphsTurnedWhite)
{
    VX::UIA::Picture sheet;
    makeCodeSheet(sheet);
    PictureFont font;
    font.createFromSheet(sheet, true);
    EXPECT_EQ(font.getGlyphTop(), 0);
    EXPECT_EQ(font.getGlyphHeight(), 8);
    for (unsigned c : {0u, 1u, 100u, 255u})
    {
        EXPECT_EQ(font.getGlyphX(c), int(2 * c));
        EXPECT_EQ(font.getGlyphWidth(c), 2);
    }
    EXPECT_EQ(font.getPixelUC(2 * 255, 0), kWhite) << "black glyph pixels turn white";
    EXPECT_EQ(font.getStringWidth("abc\ndef", 10), 6);
    EXPECT_EQ(font.getCharPos("abcd", 5), 2);
}

TEST(BrannikPictureFontTest, TextDrawsTheGlyphsOfItsCodePoints)
{
    VX::UIA::Picture sheet;
    makeCodeSheet(sheet);
    PictureFont font;
    font.createFromSheet(sheet, true);
    VX::UIA::Picture screen;
    screen.setSize(20, 8);
    screen.clear(kInk);
    // "é" is glyph 233, "€" lies beyond the font and draws "?" (63); a broken byte is skipped.
    font.renderText(screen, {0, 0, 20, 8}, std::string("A\xC3\xA9\xE2\x82\xAC\xFFz"), kWhite,
                    PictureFont::eAlignLeft | PictureFont::eAlignTop);
    EXPECT_EQ(codeAt(screen, 0), 'A');
    EXPECT_EQ(codeAt(screen, 2), 233);
    EXPECT_EQ(codeAt(screen, 4), 63);
    EXPECT_EQ(codeAt(screen, 6), 'z');
    EXPECT_EQ(codeAt(screen, 8), 0) << "nothing past the text";

    // Centred text wider than its rectangle starts at its left edge and is cut at its right edge.
    screen.clear(kInk);
    font.renderText(screen, {4, 0, 8, 8}, std::string("\x7F\x7F\x7F\x7F"), kWhite, PictureFont::eAlignTop);
    EXPECT_EQ(codeAt(screen, 4), 0x7F);
    EXPECT_EQ(codeAt(screen, 6), 0x7F);
    EXPECT_EQ(codeAt(screen, 8), 0);
    EXPECT_EQ(codeAt(screen, 2), 0);
}

TEST(BrannikPictureFontTest, AProportionalSheetWithoutMarkersIsOneGlyph)
{
    VX::UIA::Picture sheet;
    sheet.setSize(40, 9);
    sheet.clear(0);
    PictureFont font;
    font.createFromSheet(sheet, false);
    EXPECT_EQ(font.getGlyphTop(), 1);
    EXPECT_EQ(font.getGlyphHeight(), 8);
    EXPECT_EQ(font.getGlyphX(0), 0);
    EXPECT_EQ(font.getGlyphWidth(0), 40);
    EXPECT_EQ(font.getGlyphX(1), 40);
    EXPECT_EQ(font.getGlyphX(255), 294);
    EXPECT_EQ(font.getGlyphWidth(255), 1);

    // Markers at 0, 3 and 39: glyph 1 is 36 wide, glyph 2 starts in the last column.
    sheet.setPixelUC(3, 0, kInk);
    sheet.setPixelUC(39, 0, kInk);
    font.createFromSheet(sheet, false);
    EXPECT_EQ(font.getGlyphWidth(0), 3);
    EXPECT_EQ(font.getGlyphWidth(1), 36);
    EXPECT_EQ(font.getGlyphX(2), 39);
    EXPECT_EQ(font.getGlyphWidth(2), 1);
    EXPECT_EQ(font.getGlyphX(3), 40);

    // Glyphs past the sheet's edge draw nothing.
    VX::UIA::Picture screen;
    screen.setSize(10, 10);
    screen.clear(kWhite);
    font.renderText(screen, {0, 0, 10, 10}, std::string("\x05\x06"), kWhite, PictureFont::eAlignLeft);
    EXPECT_EQ(screen.getPixelUC(0, 1), kWhite);
    EXPECT_EQ(screen.getPixelUC(1, 5), kWhite);
}

/// The lit pixels of a picture.
std::size_t litPixels(const VX::UIA::Picture& picture)
{
    std::size_t lit = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            lit += picture.getPixelUC(x, y) == kWhite ? 1 : 0;
    return lit;
}

/// Loads the sheet the build made for the resource `id` into the font.
::testing::AssertionResult loadBuiltFont(PictureFont& font, unsigned id)
{
    const std::string text = VX::GP::Testing::readWholeFile(std::string(VX_HUBVANE_RESOURCE_DIR) +
                                                            "/res/PFnt/" + std::to_string(id));
    if (text.empty())
        return ::testing::AssertionFailure() << "the build made no sheet " << id;
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    VX::HWL2::TESTING::TestResources resources;
    resources.add("PFnt", id, bytes);
    if (!font.create(id, false))
        return ::testing::AssertionFailure() << "sheet " << id << " does not load";
    return ::testing::AssertionSuccess();
}

TEST(BrannikPictureFontTest, TheBuildsSheetsAreProportionalLatin1Fonts)
{
    struct Case
    {
        unsigned nId;
        int nGlyphHeight;
    };
    for (const Case& c :
         {Case{DisplayDrawer::s_nFontResource, 11}, Case{DisplayDrawer::s_nBigFontResource, 16}})
    {
        SCOPED_TRACE(c.nId);
        PictureFont font;
        ASSERT_TRUE(loadBuiltFont(font, c.nId));
        EXPECT_EQ(font.getGlyphHeight(), c.nGlyphHeight);
        // The glyphs tile the sheet in code order, each at least one column wide.
        for (unsigned code = 0; code < 255; ++code)
        {
            ASSERT_GE(font.getGlyphWidth(code), 1) << code;
            ASSERT_EQ(font.getGlyphX(code + 1), font.getGlyphX(code) + font.getGlyphWidth(code)) << code;
        }
        EXPECT_EQ(font.getGlyphX(255) + font.getGlyphWidth(255), font.getWidth());
        EXPECT_GT(font.getGlyphWidth('W'), font.getGlyphWidth('i'));

        VX::UIA::Picture screen;
        for (const char* text : {"A", "\xC3\xA9", "?"})
        {
            screen.setSize(32, 20);
            screen.clear(kInk);
            font.renderText(screen, {0, 0, 32, 20}, std::string(text), kWhite, PictureFont::eAlignLeft);
            EXPECT_GT(litPixels(screen), 4u) << text;
        }
        screen.clear(kInk);
        font.renderText(screen, {0, 0, 32, 20}, std::string(" "), kWhite, PictureFont::eAlignLeft);
        EXPECT_EQ(litPixels(screen), 0u) << "a space has no ink";
    }
    // The instance list's header fits left of its divider at x 96, in rows of 12 pixels.
    PictureFont text;
    ASSERT_TRUE(loadBuiltFont(text, DisplayDrawer::s_nFontResource));
    EXPECT_LE(2 + text.getStringWidth("BRANNIK INSTANCES", 100), 96);
    EXPECT_LE(text.getGlyphHeight(), 12);
}

TEST(BrannikDisplayDrawerTest, ListsScrollToTheCursorAndShowABarFromFiveEntries)
{
    DisplayDrawer drawer;
    for (std::uint32_t entries : {4u, 5u})
    {
        SCOPED_TRACE(std::to_string(entries) + " entries");
        VX::HWL2::Display::DataDefs::List list;
        for (std::uint32_t i = 0; i < entries; ++i)
            list.pushBack("Entry " + std::to_string(i + 1));
        list.m_nHighlighted = entries - 1;
        drawer.getPicture().clear(DisplayDrawer::s_nBlack);
        drawer.renderList(list);
        const VX::UIA::Picture& picture = drawer.getPicture();
        const bool bar = entries >= 5;
        EXPECT_EQ(picture.getPixelUC(127, 30) == DisplayDrawer::s_TextColor, bar);
        EXPECT_EQ(picture.getPixelUC(122, 30) == DisplayDrawer::s_TextColor, bar);
        EXPECT_EQ(list.m_nFirstVisible, bar ? 1u : 0u) << "the cursor's row stays visible";
        // The selected entry (the first) is inverted while it is in view.
        EXPECT_EQ(picture.getPixelUC(60, 18) == DisplayDrawer::s_TextColor, !bar);
    }
}

} // namespace

} // namespace BrannikScreensTests
