/*
 * Checks the helper that supplies generated pictures, build fonts and picture fonts as resources,
 * by loading them back through the library's own readers. A resource is registered on a scoped
 * object, read through the current module, and compared pixel by pixel with the values the helper
 * reports. The registrations last only as long as that object, so each load has to happen while it
 * is alive.
 */
#include "vx/hwl2/testing/TestResources.h"
#include "vx/gp/FourCC.h"
#include "vx/gp/Stream.h"
#include "vx/hwl2/DisplayDataDefs.h"
#include "vx/uia/AppModule.h"
#include "vx/uia/Font.h"
#include "vx/uia/FreeType.h"
#include "vx/uia/Picture.h"
#include "vx/uia/testing/PixelProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace TestResourcesTests
{

namespace
{

using VX::GP::Rect;
using VX::HWL2::Display::DataDefs;
using VX::HWL2::TESTING::TestResources;
using VX::UIA::Picture;
using namespace VX::UIA::Testing;

/// The resource as the code under test reads it, as a picture.
bool readResourcePicture(Picture& picture, std::uint32_t id, const char* type)
{
    // The module is looked up at call time, so a resource scope must already be open. Without a
    // module the read fails instead of dereferencing null.
    VX::UIA::AppModule* module = VX::UIA::AppModule::getCurrentModule();
    if (module == nullptr)
        return false;
    // The returned stream is owned here and freed on return. A null stream yields false before the
    // picture is touched.
    std::unique_ptr<VX::GP::Stream> stream(module->getResource(id, type, VX::GP::Endian::eLittleEndian));
    return stream && picture.readDetect(*stream, VX::UIA::PictureProperties::eOrientation(0), true);
}

TEST(TestResourcesTest, PicturesHaveTheirSizeAndOneColourPerFrame)
{
    TestResources resources;
    // Six frames of 20 by 9 pixels are stacked downwards, which makes the picture 6 * 9 = 54
    // pixels high. Frame 5 covers rows 45 to 53.
    resources.addPNG(13001, 20, 9, 6);
    Picture picture;
    ASSERT_TRUE(DataDefs::loadPNG(picture, 13001));
    ASSERT_EQ(picture.getWidth(), 20);
    ASSERT_EQ(picture.getHeight(), 54);
    for (unsigned frame = 0; frame < 6; ++frame)
        EXPECT_EQ(checkFilled(picture, Rect{0, 9 * int(frame), 20, 9 * int(frame) + 9},
                              TestResources::frameColour(frame)),
                  "")
            << "frame " << frame;
}

TEST(TestResourcesTest, FrameColoursAreDistinctAndNeitherBlackNorWhite)
{
    std::vector<std::uint32_t> seen;
    // 300 frames exceed the 256 values of a single colour channel, so varying just one channel
    // could not pass.
    for (unsigned frame = 0; frame < 300; ++frame)
    {
        const std::uint32_t colour = TestResources::frameColour(frame);
        EXPECT_EQ(colour >> 24, 0xFFu);
        EXPECT_NE(colour, 0xFF000000u);
        EXPECT_NE(colour, 0xFFFFFFFFu);
        // The colour is counted before it is stored, so it is compared with earlier frames only
        // and not with itself.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), colour), 0) << "frame " << frame;
        seen.push_back(colour);
    }
}

TEST(TestResourcesTest, EntriesGoWithTheScope)
{
    // Taken before the scope opens, so the check after it can show that the previous module, or
    // none, is current again.
    VX::UIA::AppModule* const before = VX::UIA::AppModule::getCurrentModule();
    {
        TestResources resources;
        resources.addPNG(13017, 4, 4);
        Picture picture;
        EXPECT_TRUE(DataDefs::loadPNG(picture, 13017));
        // A module serves them, the scope's own when the test has none.
        EXPECT_NE(VX::UIA::AppModule::getCurrentModule(), nullptr);
    }
    EXPECT_EQ(VX::UIA::ResourceMap::find(VX::GP::makeFourCC("PNG "), 13017), nullptr);
    EXPECT_EQ(VX::UIA::AppModule::getCurrentModule(), before);
    // A fresh picture is used so that nothing loaded inside the scope can influence the failed
    // load.
    Picture picture;
    EXPECT_FALSE(DataDefs::loadPNG(picture, 13017));
}

TEST(TestResourcesTest, BuildFontsDrawText)
{
    ASSERT_FALSE(TestResources::getFontIds().empty());
    TestResources resources;
    EXPECT_FALSE(resources.addFont(4711)); // no such font in the build
    ASSERT_TRUE(resources.addFont(11));

    // The font library must be initialised before a font is created from it. The inner block
    // destroys the font before deInit runs.
    VX::UIA::DETAIL::FreeType freeType;
    ASSERT_TRUE(freeType.init());
    {
        VX::UIA::Font font;
        VX::UIA::Font::CreateData data;
        data.resourceId = 11;
        data.size = 12;
        data.freeType = &freeType;
        ASSERT_TRUE(font.create(data));
        Picture picture;
        picture.setSize(60, 20, true);
        // A solid background lets every pixel of another colour count as ink, including the
        // softened edges of the letters.
        picture.clear(0xFF000000u);
        font.renderText(picture, Rect{0, 0, 60, 20}, "HH", 0xFFFFFFFFu, VX::UIA::Font::eAlignLeft);
        // Two capitals of a 12-pixel face, drawn from the left edge.
        const Rect ink = findBounds(picture, 0xFF000000u);
        EXPECT_LE(ink.x1, 2);
        EXPECT_GE(ink.getWidth(), 10);
        EXPECT_GE(ink.getHeight(), 7);
        // Area of the ink bounds minus its background pixels gives the number of drawn pixels.
        EXPECT_GT(std::size_t(ink.getWidth() * ink.getHeight()) - countPixels(picture, ink, 0xFF000000u),
                  20u);
    }
    freeType.deInit();
}

TEST(TestResourcesTest, PictureFontSheetMarksEachGlyphStart)
{
    TestResources resources;
    // The glyph height of 7 plus the marker row on top gives the sheet height of 8.
    const TestResources::tPictureFont& font = resources.addPictureFont(21, 7);
    Picture sheet;
    ASSERT_TRUE(readResourcePicture(sheet, 21, "PFnt"));
    ASSERT_EQ(sheet.getWidth(), font.sheetWidth);
    ASSERT_EQ(sheet.getHeight(), 8);
    // Proportional: the widths differ, and the marks in row 0 are exactly the glyph starts.
    EXPECT_NE(font.widths['A'], font.widths['B']);
    int marks = 0;
    for (int x = 0; x < sheet.getWidth(); ++x)
        marks += *pixelAt(sheet, x, 0) != 0 ? 1 : 0;
    EXPECT_EQ(marks, 256);
    // Covers both ends of the 256 character codes and two neighbouring letters of different width.
    for (int c : {0, int('A'), int('B'), 255})
    {
        const int x = font.starts[std::size_t(c)];
        const int w = font.widths[std::size_t(c)];
        const int ink = font.inkRows[std::size_t(c)];
        EXPECT_EQ(pixelAt(sheet, x, 0), TestResources::s_nGlyphMarker) << c;
        EXPECT_EQ(checkFilled(sheet, Rect{x, 1, x + w - 1, 1 + ink}, TestResources::s_nGlyphInk), "") << c;
        // The last column of a glyph cell stays blank, so a cell 5 wide with 3 ink rows holds (5 -
        // 1) * 3 = 12 ink pixels. Counting over the whole cell shows that no ink lies outside the
        // filled block.
        EXPECT_EQ(countPixels(sheet, Rect{x, 1, x + w, 8}, TestResources::s_nGlyphInk),
                  std::size_t((w - 1) * ink))
            << c;
    }
    EXPECT_EQ(font.starts[255] + font.widths[255], sheet.getWidth()); // the last glyph reaches the edge
}

} // namespace

} // namespace TestResourcesTests
