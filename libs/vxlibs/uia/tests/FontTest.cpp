/*
 * Checks fonts from loading to drawn pixels, and the modules and bundles they are loaded through.
 * A test creates a font from a resource id or a stream, with a FreeType instance that holds the
 * loaded files and the faces. It then measures text or renders it into a black picture and looks
 * at the changed pixels. Fonts must be destroyed before their FreeType instance is shut down, and
 * modules before the bundle they point to. Further groups cover the shared instance of the GUI
 * thread, the version text of a bundle, and resources that cannot be read.
 */
#include "PictureTestUtil.h"
#include "StreamTestUtil.h"
#include "vx/gp/testing/ReadFile.h"
#include "vx/gp/testing/TempFolder.h"

#include "vx/gp/ResourceBundle.h"
#include "vx/uia/AppModule.h"
#include "vx/uia/Font.h"
#include "vx/uia/StringCropper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace FontTests
{

using namespace VX::UIA;
using namespace VX::UIA::TEST;

namespace
{

// The stream tests read the same face directly as the file res/TTFd/11, so the two numbers must
// stay in step.
constexpr std::uint32_t s_nSansId = 11;
constexpr std::uint32_t s_nBlack = 0xFF000000;

// The hooks have nothing to do here, because the fixtures construct the module and hand it a
// bundle without going through the start-up.
class TestModule : public AppModule
{
public:
    bool init() override { return true; }
    void deInit(bool) override {}
};

/// A module over the build's resource folder, and a FreeType instance of the test's own.
class FontTest : public ::testing::Test
{
protected:
    // The first module constructed stays current, so the assertion catches one that an earlier
    // test left alive. CreateData names no module, so a leftover one could go unnoticed otherwise.
    void SetUp() override
    {
        m_aModule.setOSInstance(&m_aBundle);
        ASSERT_EQ(AppModule::getCurrentModule(), &m_aModule);
        ASSERT_TRUE(m_aFreeType.init());
    }

    // The members are destroyed only after this has run, so the font has to be released by hand
    // before the instance its face came from is shut down. Fonts local to a test body are already
    // gone by now.
    void TearDown() override
    {
        m_aFont.destroy();
        m_aFreeType.deInit();
    }

    Font::CreateData sans(int size, std::uint32_t flags = 0)
    {
        Font::CreateData data;
        data.resourceId = s_nSansId;
        data.size = size;
        data.flags = flags;
        data.freeType = &m_aFreeType;
        return data;
    }

    // A length of -1 measures up to the terminator or the first line feed.
    int advance(const Font& font, const char* character) { return font.getStringWidth(character, -1); }

    /// The box around every pixel that is not black.
    static VX::GP::Rect inkBox(const Picture& picture)
    {
        // The box starts inside out, so the first pixel sets all four edges. Right and bottom are
        // exclusive: a single pixel at (3, 4) gives the box 3, 4, 5 - 1, 5, that is one pixel wide
        // and high. Without any ink the result stays inverted, with left at the picture's width
        // and right at 0.
        int l = picture.getWidth(), t = picture.getHeight(), r = 0, b = 0;
        for (auto [x, y] : changedPixels(picture, s_nBlack))
        {
            l = std::min(l, x);
            t = std::min(t, y);
            r = std::max(r, x + 1);
            b = std::max(b, y + 1);
        }
        return rect(l, t, r, b);
    }

    // Declared before the module, which is given a pointer to it, so that the bundle is destroyed
    // after the module.
    VX::GP::ResourceBundle m_aBundle{VX_UIA_TEST_RESOURCE_DIR};
    TestModule m_aModule;
    DETAIL::FreeType m_aFreeType;
    Font m_aFont;
};

// There are two levels of sharing. The render cache counts the fonts of one resource and size and
// goes with the last of them, while the file below it stays with the FreeType instance. The final
// count of 1 shows that the cache was built anew.
TEST_F(FontTest, FontsOfOneResourceAndSizeShareTheFace)
{
    Font first, second;
    ASSERT_TRUE(first.create(sans(12)));
    ASSERT_TRUE(second.create(sans(12)));
    ASSERT_EQ(first.getRenderCache(), second.getRenderCache());
    EXPECT_EQ(first.getRenderCache()->refCount, 2);
    first.destroy();
    ASSERT_FALSE(second.isEmpty());
    EXPECT_EQ(second.getRenderCache()->refCount, 1);
    second.destroy();
    EXPECT_EQ(m_aFreeType.getResourceFontCount(), 1u); // the file stays loaded
    ASSERT_TRUE(first.create(sans(12)));
    EXPECT_EQ(first.getRenderCache()->refCount, 1);
}

TEST_F(FontTest, FreeTypeInstancesOfSeveralThreadsShareOneCopyOfAFontFile)
{
    DETAIL::FreeType other;
    ASSERT_TRUE(other.init());
    Font mine, theirs;
    ASSERT_TRUE(mine.create(sans(12)));
    // The other instance is set on a copy of the usual data. The larger size also makes the two
    // widths comparable below.
    Font::CreateData data = sans(20);
    data.freeType = &other;
    ASSERT_TRUE(theirs.create(data));
    // Faces of their own, over the same bytes.
    ASSERT_NE(mine.getRenderCache(), theirs.getRenderCache());
    // This compares the pointers and not the contents, so it holds only if both instances use the
    // same copy in memory.
    EXPECT_EQ(mine.getRenderCache()->fontData->bytes, theirs.getRenderCache()->fontData->bytes);
    EXPECT_GT(theirs.getStringWidth("Wide", -1), mine.getStringWidth("Wide", -1));
    // The font goes before its instance is shut down, the same order as in TearDown().
    theirs.destroy();
    other.deInit();
    // The bytes stay while this instance holds them, and text still measures.
    EXPECT_GT(mine.getStringWidth("Wide", -1), 0);
}

TEST_F(FontTest, CreateRefusesSecondCreateAndMissingResources)
{
    ASSERT_TRUE(m_aFont.create(sans(10)));
    const auto* cache = m_aFont.getRenderCache();
    // A font that already has a face refuses the second call and keeps the first face, so changing
    // the size takes a destroy() in between.
    EXPECT_FALSE(m_aFont.create(sans(14)));
    EXPECT_EQ(m_aFont.getRenderCache(), cache);

    Font other;
    Font::CreateData data = sans(10);
    data.resourceId = 0;
    EXPECT_FALSE(other.create(data));
    data.resourceId = 999;
    EXPECT_FALSE(other.create(data));
    EXPECT_TRUE(other.isEmpty());
    // A font without a face still answers: its height is the size that was asked for, here 10, and
    // every text has the width 0.
    EXPECT_EQ(other.getCharHeight(), 10);
    EXPECT_EQ(other.getStringWidth("abc"), 0);
}

TEST_F(FontTest, MetricsFollowTheFace)
{
    ASSERT_TRUE(m_aFont.create(sans(20)));
    const auto* cache = m_aFont.getRenderCache();
    EXPECT_GT(cache->lineHeight, 20);
    EXPECT_GT(cache->baseline, 0);
    EXPECT_LT(cache->baseline, cache->lineHeight);
    // The position counts upwards from the baseline, so a line below it is negative. The underline
    // test subtracts it for that reason.
    EXPECT_LT(cache->underlinePosition, 0);
    EXPECT_GE(cache->underlineThickness, 1);
}

TEST_F(FontTest, WidthStopsAtLineFeedAndLength)
{
    ASSERT_TRUE(m_aFont.create(sans(12)));
    const int ab = m_aFont.getStringWidth("AB");
    EXPECT_GT(ab, 0);
    EXPECT_EQ(m_aFont.getStringWidth("AB\nCD", -1), ab);
    EXPECT_EQ(m_aFont.getStringWidth("ABCD", 2), ab);
    // A length of 0 is an empty text and must not be taken for -1, which means no limit.
    EXPECT_EQ(m_aFont.getStringWidth("ABCD", 0), 0);
    EXPECT_EQ(m_aFont.getStringWidth(nullptr), 0);
}

TEST_F(FontTest, InvalidUtf8IsSkippedNotThrown)
{
    ASSERT_TRUE(m_aFont.create(sans(12)));
    const int ab = m_aFont.getStringWidth("AB");
    // 0xFF can never occur in UTF-8, and 0xC3 opens a two-byte sequence that B does not continue.
    // Both are dropped while B itself must survive. The literal is split because a hex escape
    // takes every hex digit that follows, so "\xC3B" would be read as one number.
    EXPECT_EQ(m_aFont.getStringWidth("A\xFF\xC3"
                                     "B"),
              ab);
    // These are the first two bytes of a three-byte sequence that the terminator cuts off, so the
    // reader must not run past the end.
    EXPECT_EQ(m_aFont.getStringWidth("AB\xE2\x82"), ab);

    Picture clean, damaged;
    makePicture(clean, 60, 20, s_nBlack);
    makePicture(damaged, 60, 20, s_nBlack);
    m_aFont.renderText(clean, rect(0, 0, 60, 20), "AB", 0xFFFFFFFF, Font::eAlignLeft);
    EXPECT_NO_THROW(m_aFont.renderText(damaged, rect(0, 0, 60, 20),
                                       "A\xFF\xC3"
                                       "B",
                                       0xFFFFFFFF, Font::eAlignLeft));
    EXPECT_EQ(changedPixels(clean, s_nBlack), changedPixels(damaged, s_nBlack));
    // Only the absence of an exception counts here: the text is a four-byte sequence cut in half,
    // with no complete character to find.
    EXPECT_NO_THROW(m_aFont.getCharPos("\xF0\x9F", 5, Font::eRoundNearest));
}

TEST_F(FontTest, CharPosRoundsAsAsked)
{
    ASSERT_TRUE(m_aFont.create(sans(12)));
    const char* text = "Wi";
    const int first = advance(m_aFont, "W");
    const int both = m_aFont.getStringWidth(text);
    // The second character must be at least two pixels wide, or the probe one pixel into it would
    // already stand at its end.
    ASSERT_GT(both - first, 1);
    const int inside = first + 1; // within the second character, nearer its start
    EXPECT_EQ(m_aFont.getCharPos(text, 0, Font::eRoundNearest), 0);
    EXPECT_EQ(m_aFont.getCharPos(text, inside, Font::eRoundDown), 1);
    EXPECT_EQ(m_aFont.getCharPos(text, inside, Font::eRoundUp), 2);
    // The probe is compared with both edges of the character, and a tie goes to the start. With
    // edges at 12 and 16 the probe is 13: it is 3 from the end and 1 from the start, so the
    // position is 1.
    EXPECT_EQ(m_aFont.getCharPos(text, inside, Font::eRoundNearest),
              (both - inside < inside - first) ? 2 : 1);
    EXPECT_EQ(m_aFont.getCharPos(text, both - 1, Font::eRoundNearest), 2);
    // Beyond the end of the text, or of its first line, even rounding down gives the position
    // after the last character.
    EXPECT_EQ(m_aFont.getCharPos(text, both + 50, Font::eRoundDown), 2);
    EXPECT_EQ(m_aFont.getCharPos("Wi\nxyz", both + 50, Font::eRoundDown), 2);
}

TEST_F(FontTest, AlignmentOffsets)
{
    ASSERT_TRUE(m_aFont.create(sans(12)));
    const int w = m_aFont.getStringWidth("Hello");
    // Five spare pixels are odd on purpose: half of them is 2.5, and the expected 3 shows that
    // centring rounds up. Right alignment takes all five.
    const int width = w + 5;
    EXPECT_EQ(m_aFont.getHorizontalAlignmentOffset("Hello", Font::eAlignCenter, width), 3);
    EXPECT_EQ(m_aFont.getHorizontalAlignmentOffset("Hello", Font::eAlignRight, width), 5);
    EXPECT_EQ(m_aFont.getHorizontalAlignmentOffset("Hello", Font::eAlignLeft, width), 0);
    // The text is one pixel wider than the space. The offset stops at 0 instead of becoming -1, so
    // text that is too long keeps its start visible.
    EXPECT_EQ(m_aFont.getHorizontalAlignmentOffset("Hello", Font::eAlignRight, w - 1), 0);
}

TEST_F(FontTest, RenderedLabelHasExpectedExtentAndInk)
{
    ASSERT_TRUE(m_aFont.create(sans(16)));
    Picture picture;
    makePicture(picture, 200, 40, s_nBlack);
    const char* label = "Velmora Mapwright 42";
    const int width = m_aFont.getStringWidth(label);
    const VX::GP::Rect area = rect(10, 5, 190, 35);
    m_aFont.renderText(picture, area, label, 0xFFFFFFFF, Font::eAlignLeft);
    const VX::GP::Rect ink = inkBox(picture);
    // The area is 30 rows high and starts at row 5, and without a top alignment the line is
    // centred in it. With a line height of 20 and a baseline of 15, for example, this gives 5 + 15
    // + (30 - 20) / 2 = 25.
    const int baseline = 5 + m_aFont.getBaseline() + (30 - m_aFont.getCharHeight()) / 2;
    // Ink starts at the left edge (within a glyph's side bearing) and ends within the measured width.
    EXPECT_GE(DETAIL::left(ink), 10);
    EXPECT_LE(DETAIL::left(ink), 12);
    EXPECT_LE(DETAIL::right(ink), 10 + width);
    // The last glyph may leave some empty columns at its right side within its advance, so up to
    // four are allowed.
    EXPECT_GE(DETAIL::right(ink), 10 + width - 4);
    // Capitals reach well above the baseline; only descender-free text here, so nothing far below it.
    EXPECT_LE(DETAIL::top(ink), baseline - 10);
    EXPECT_LE(DETAIL::bottom(ink), baseline + 5);
    EXPECT_GE(DETAIL::top(ink), 5);
    // A probe in the stem of the first letter's left stroke region has ink; the gap after the label none.
    int inkOnBaselineRow = 0;
    for (int x = 10; x < 10 + width; ++x)
        inkOnBaselineRow += at(picture, x, baseline - 1) != s_nBlack;
    EXPECT_GT(inkOnBaselineRow, 10);
    // One whole column, two pixels behind the measured width, has to stay black.
    for (int y = 0; y < 40; ++y)
        EXPECT_EQ(at(picture, 10 + width + 2, y), s_nBlack);
    // Rendering must not leave a clip behind on a picture that had none.
    EXPECT_FALSE(picture.isClipEnabled());
}

TEST_F(FontTest, RenderTextKeepsPictureClipAndOrigin)
{
    ASSERT_TRUE(m_aFont.create(sans(12)));
    Picture picture;
    makePicture(picture, 80, 20, s_nBlack);
    // The origin is set before the clip, and both the clip and the text area are given relative to
    // it. The area's left edge of -5 is therefore pixel column 0, and the clip's right edge of 20
    // is column 25, the limit checked below.
    picture.setOrigin(point(5, 0));
    picture.setClipRect(rect(0, 0, 20, 20));
    m_aFont.renderText(picture, rect(-5, 0, 75, 20), "WWWWWWWW", 0xFFFFFFFF, Font::eAlignLeft);
    EXPECT_TRUE(picture.isClipEnabled());
    EXPECT_EQ(DETAIL::right(picture.getClipRect()), 20);
    EXPECT_EQ(picture.getOrigin().x, 5);
    for (auto [x, y] : changedPixels(picture, s_nBlack))
        EXPECT_LT(x, 25) << "ink outside the clip at " << x;
    // Without this check the loop above would also pass if nothing had been drawn.
    EXPECT_FALSE(changedPixels(picture, s_nBlack).empty());
}

TEST_F(FontTest, VerticalCentringNeedsTwoSparePixels)
{
    ASSERT_TRUE(m_aFont.create(sans(12)));
    const int lineHeight = m_aFont.getCharHeight();
    Picture tight, roomy;
    makePicture(tight, 40, 40, s_nBlack);
    makePicture(roomy, 40, 40, s_nBlack);
    // Half of the spare rows go above the text in whole pixels. One spare row gives 1 / 2 = 0 and
    // three give 3 / 2 = 1, so the roomy text stands one row lower.
    m_aFont.renderText(tight, rect(0, 0, 40, lineHeight + 1), "H", 0xFFFFFFFF, Font::eAlignLeft);
    m_aFont.renderText(roomy, rect(0, 0, 40, lineHeight + 3), "H", 0xFFFFFFFF, Font::eAlignLeft);
    EXPECT_EQ(DETAIL::top(inkBox(roomy)), DETAIL::top(inkBox(tight)) + 1);
    Picture top;
    makePicture(top, 40, 40, s_nBlack);
    // With the top alignment the spare rows are ignored, and the text starts where the tight one
    // does.
    m_aFont.renderText(top, rect(0, 0, 40, lineHeight + 3), "H", 0xFFFFFFFF,
                       Font::eAlignLeft | Font::eAlignTop);
    EXPECT_EQ(DETAIL::top(inkBox(top)), DETAIL::top(inkBox(tight)));
}

TEST_F(FontTest, MultilineKeepsEmptyLine)
{
    ASSERT_TRUE(m_aFont.create(sans(12)));
    const int lineHeight = m_aFont.getCharHeight();
    Picture picture;
    // There is room for four lines though the text has three, so ink drawn below the last line
    // would show in the fourth.
    makePicture(picture, 40, 4 * lineHeight, s_nBlack);
    const std::string text = "A\n\nB";
    m_aFont.renderTextMultiline(picture, rect(0, 0, 40, 4 * lineHeight), text, 0xFFFFFFFF,
                                Font::eAlignLeft | Font::eAlignTop, 0);
    std::vector<bool> rowsWithInk(std::size_t(picture.getHeight()), false);
    for (auto [x, y] : changedPixels(picture, s_nBlack))
        rowsWithInk[std::size_t(y)] = true;
    auto inkIn = [&](int line)
    {
        return std::any_of(rowsWithInk.begin() + line * lineHeight,
                           rowsWithInk.begin() + (line + 1) * lineHeight, [](bool b) { return b; });
    };
    EXPECT_TRUE(inkIn(0));
    EXPECT_FALSE(inkIn(1));
    EXPECT_TRUE(inkIn(2));
    EXPECT_FALSE(inkIn(3));
}

TEST_F(FontTest, UnderlineDrawsBelowBaseline)
{
    Font underlined;
    ASSERT_TRUE(underlined.create(sans(16, Font::eFlagUnderline)));
    Picture picture;
    makePicture(picture, 60, 30, s_nBlack);
    // Hyphens stand clear of the baseline, so ink in the row probed below can only be the
    // underline.
    underlined.renderText(picture, rect(0, 0, 60, 30), "--", 0xFFFFFFFF, Font::eAlignLeft | Font::eAlignTop);
    // The position is negative, so subtracting it moves down: a baseline of 15 and a position of
    // -2 give row 17. The probes near both ends show that the line spans the measured width.
    const int y = underlined.getBaseline() - underlined.getRenderCache()->underlinePosition;
    EXPECT_EQ(at(picture, 1, y), 0xFFFFFFFFu);
    EXPECT_EQ(at(picture, underlined.getStringWidth("--") - 1, y), 0xFFFFFFFFu);
}

TEST_F(FontTest, FullCoverageBlendsWithAlphaRule)
{
    ASSERT_TRUE(m_aFont.create(sans(12)));
    DETAIL::FTCharBitmap block;
    block.width = 2;
    block.rows = 1;
    block.pitch = 2;
    // The top is counted upwards from the baseline. Drawn at baseline row 2, the single row of
    // this block lands in row 1.
    block.top = 1;
    block.data = {255, 0};
    Picture picture;
    for (std::uint32_t background : {0x00000000u, 0xFF000000u})
    {
        makePicture(picture, 4, 4, background);
        m_aFont.renderChar(picture, 1, 2, block, 0xFFFFFFFF);
        // Even full coverage with an opaque white ends at 0xFE in the colour channels, not 0xFF,
        // and the alpha becomes 0xFF on both backgrounds. The second pixel has no coverage and
        // keeps its background.
        EXPECT_EQ(at(picture, 1, 1), 0xFFFEFEFEu);
        EXPECT_EQ(at(picture, 2, 1), background);
    }
    // A coverage times alpha below 255 leaves the pixel alone.
    block.data = {1, 0};
    makePicture(picture, 4, 4, 0);
    m_aFont.renderChar(picture, 1, 2, block, 0x80FFFFFF);
    EXPECT_EQ(at(picture, 1, 1), 0u);
}

TEST_F(FontTest, StreamFontsShareTheirFileByName)
{
    const std::string text =
        VX::GP::Testing::readWholeFile(std::string(VX_UIA_TEST_RESOURCE_DIR) + "/res/TTFd/11");
    Bytes bytes(text.begin(), text.end());
    ASSERT_GT(bytes.size(), 1000u);
    Font::CreateData data = sans(9);
    data.name = "sans";
    // The second stream holds three bytes that are no font, so creating from it can succeed only
    // through the name.
    ReadStream first(bytes), second(Bytes{1, 2, 3});
    Font a, b;
    ASSERT_TRUE(a.create(first.stream(), data));
    ASSERT_TRUE(b.create(second.stream(), data)); // found by name; the stream is not read
    EXPECT_EQ(a.getRenderCache(), b.getRenderCache());
    EXPECT_EQ(m_aFreeType.getNamedFontCount(), 1u);

    Font broken;
    // A name not used before forces the stream to be read, and its hundred equal bytes are then
    // refused as a font.
    data.name = "broken";
    ReadStream junk(Bytes(100, 7));
    EXPECT_FALSE(broken.create(junk.stream(), data));
}

TEST_F(FontTest, FontBytesAreTheWholeFileFromTheStreamPositionOn)
{
    const std::string text =
        VX::GP::Testing::readWholeFile(std::string(VX_UIA_TEST_RESOURCE_DIR) + "/res/TTFd/11");
    const Bytes font(text.begin(), text.end());
    // The file is read in pieces: its size must not fall on a piece's end for the last one to be tried.
    ASSERT_NE(font.size() % 16384, 0u);

    // From the module's resource (a file of the bundle).
    ASSERT_TRUE(m_aFont.create(sans(12)));
    ASSERT_NE(m_aFont.getRenderCache(), nullptr);
    EXPECT_TRUE(*m_aFont.getRenderCache()->fontData->bytes == font);

    // From a stream, starting where the stream stands.
    Bytes prefixed{9, 8, 7};
    prefixed.insert(prefixed.end(), font.begin(), font.end());
    ReadStream stream(prefixed);
    // Three bytes stand before the font, and the stream is moved behind them. Reading from the
    // start of the storage instead would bring them into the compared bytes.
    stream.stream().getStorage()->seek64(3, VX::GP::IStorage::eSeekStart);
    Font::CreateData data = sans(9);
    // The name has to be new to this FreeType instance, since a known name would return the file
    // already loaded under it.
    data.name = "after three bytes";
    Font named;
    ASSERT_TRUE(named.create(stream.stream(), data));
    EXPECT_TRUE(*named.getRenderCache()->fontData->bytes == font);
    named.destroy();
}

TEST_F(FontTest, CropperFitsTextToWidth)
{
    ASSERT_TRUE(m_aFont.create(sans(12)));
    const StringCropper cropper(VX::GP::StringCropper::eCropAppend, "...");
    const std::string text = "A rather long label for a small screen";
    // The dots have to fit into this width too, so less of the text remains than the words
    // measured here.
    const int width = m_aFont.getStringWidth("A rather long");
    const std::string cropped = cropper.cropString(text, m_aFont, width);
    EXPECT_LT(cropped.size(), text.size());
    EXPECT_EQ(cropped.substr(cropped.size() - 3), "...");
    EXPECT_LE(m_aFont.getStringWidth(cropped.c_str()), width);
    EXPECT_EQ(cropper.cropString("short", m_aFont, 500), "short");
}

TEST(AppModule, FirstModuleStaysCurrentAndResourcesComeFromTheMap)
{
    TestModule first;
    {
        TestModule second;
        EXPECT_EQ(AppModule::getCurrentModule(), &first);
    }
    static const char s_aData[] = "abcd";
    // The map is shared by the whole process, so the entry has to be cleared again before other
    // tests look at it. The length of 4 leaves out the terminator.
    ResourceMap::add(VX::GP::makeFourCC("PNG "), 7, s_aData, 4);
    std::unique_ptr<VX::GP::Stream> stream(first.getResource(7, "PNG ", VX::GP::Endian::eBigEndian));
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->getByteOrder(), VX::GP::Endian::eBigEndian);
    // The letters a to d are the bytes 0x61 to 0x64. Read in big-endian order they give
    // 0x61626364, while little-endian order would give 0x64636261.
    EXPECT_EQ(stream->readU32(), 0x61626364u);
    EXPECT_EQ(first.getResource(8, "PNG ", VX::GP::Endian::eLittleEndian), nullptr);
    ResourceMap::clear();
    EXPECT_TRUE(ResourceMap::isEmpty());
}

TEST(AppModule, VersionComesFromTheBundle)
{
    TestModule module;
    VX::GP::ResourceBundle bundle(VX_UIA_TEST_RESOURCE_DIR);
    module.setOSInstance(&bundle);
    std::string version = "old";
    EXPECT_TRUE(module.getVersionInfo(version));
    EXPECT_FALSE(version.empty());
    // The version ends before the first comma of the value.
    EXPECT_EQ(version.find(','), std::string::npos);

    VX::GP::ResourceBundle nowhere("/nonexistent-folder-of-tests");
    module.setOSInstance(&nowhere);
    std::string missing = "x";
    EXPECT_FALSE(module.getVersionInfo(missing));
    EXPECT_EQ(missing, "x?.??.???");
}

} // namespace

namespace
{

class GuiThreadFonts : public ::testing::Test
{
protected:
    // The instance is static and outlives the test, whose last step starts it again, so it has to
    // be shut down here.
    void TearDown() override { Font::globalDeinit(); }
};

TEST_F(GuiThreadFonts, GlobalStartAndEndManageTheUiInstance)
{
    EXPECT_TRUE(Font::globalInit());
    // A second start reports false and leaves the running instance in use, as the font created
    // below shows.
    EXPECT_FALSE(Font::globalInit());
    const std::string text =
        VX::GP::Testing::readWholeFile(std::string(VX_UIA_TEST_RESOURCE_DIR) + "/res/TTFd/11");
    ReadStream in(Bytes(text.begin(), text.end()));
    // No FreeType instance is set, so the font works with the one that globalInit() started.
    Font::CreateData data;
    data.name = "ui";
    data.size = 11;
    {
        // The inner scope destroys the font before the instance is shut down.
        Font font;
        ASSERT_TRUE(font.create(in.stream(), data));
        EXPECT_TRUE(Font::s_threadGUIFreeType.isInitialised());
        EXPECT_GT(font.getStringWidth("x"), 0);
    }
    Font::globalDeinit();
    EXPECT_FALSE(Font::s_threadGUIFreeType.isInitialised());
    EXPECT_TRUE(Font::globalInit());
}

struct tInfoCase
{
    // This also becomes the test's name, so it has to be unique and made of letters and digits.
    const char* szName;
    const char* szInfo;
    bool bFound;
    const char* szVersion;
};

void PrintTo(const tInfoCase& c, std::ostream* os)
{
    *os << c.szName;
}

// Info.txt's lines as the bundle writes them and as people edit them: the short version wins wherever it
// stands, a key is matched whole, a last line may lack its line end.
const tInfoCase s_arrInfoCases[] = {
    {"ShortVersionFirst", "CFBundleShortVersionString=1.2.3\nCFBundleVersion=1.2.3.45\n", true, "1.2.3"},
    {"ShortVersionLast", "CFBundleVersion=1.2.3.45\nCFBundleShortVersionString=1.2.3\n", true, "1.2.3"},
    {"VersionAlone", "Name=x\nCFBundleVersion=4.5,beta\n", true, "4.5"},
    {"LastLineWithoutLineEnd", "Name=x\nCFBundleShortVersionString=7.0", true, "7.0"},
    {"KeysMatchedWhole", "CFBundleVersionX=9\nXCFBundleVersion=8\nCFBundleVersion\n=6\n", false, ""},
    {"EqualsInTheValue", "CFBundleShortVersionString=2=3\n", true, "2=3"},
    {"Empty", "", false, ""},
};

class InfoFileTest : public ::testing::TestWithParam<tInfoCase>
{
};

TEST_P(InfoFileTest, VersionIsReadFromTheBundlesInfoLines)
{
    VX::GP::Testing::TempFolder folder;
    // The file is written before the bundle is opened, and the folder, declared first, outlives
    // everything that reads from it.
    folder.write("Info.txt", GetParam().szInfo);
    VX::GP::ResourceBundle bundle(folder.path());
    TestModule module;
    module.setOSInstance(&bundle);
    std::string version;
    EXPECT_EQ(GetParam().bFound, module.getVersionInfo(version));
    // The string starts empty, so a failed lookup leaves just the placeholder in it.
    EXPECT_EQ(GetParam().bFound ? std::string(GetParam().szVersion) : std::string("?.??.???"), version);
}

INSTANTIATE_TEST_SUITE_P(AppModule, InfoFileTest, ::testing::ValuesIn(s_arrInfoCases),
                         [](const ::testing::TestParamInfo<tInfoCase>& info) { return info.param.szName; });

/// A font resource as a moved or unpacked tree has it, in a resource folder of the test's own.
struct tFallbackCase
{
    const char* szName;
    std::uint32_t nId;
    /// What `res/TTFd/<id>` is: a link to this target ("" for no entry at all), or, with `szBytes`, a file.
    const char* szLink;
    const char* szBytes;
    /// The system's font file the face then comes from; null when the font is not created.
    const char* szSystemFace;
    /// The line that names the resource, the resource's path written "<location>"; empty when none.
    const char* szLine;
};

// Each case its own id: a resource that cannot be loaded is named once per process.
const tFallbackCase s_arrFallbackCases[] = {
    {"ALinkThatReachesNothingReadsTheSystemsFaceOfItsName", 201,
     "../../../fonts/truetype/dejavu/DejaVuSans-Bold.ttf", nullptr, "DejaVuSans-Bold.ttf", ""},
    {"ALinkToAFaceTheSystemLacksIsNamed", 202, "../../../fonts/truetype/dejavu/NoSuchFace.ttf", nullptr,
     nullptr,
     "font resource 202: cannot be loaded: <location> links to "
     "../../../fonts/truetype/dejavu/NoSuchFace.ttf, "
     "which does not exist, and the system's fonts hold no NoSuchFace.ttf\n"},
    {"AMissingResourceIsNamed", 203, "", nullptr, nullptr,
     "font resource 203: cannot be loaded: <location> does not exist\n"},
    {"AFileThatIsNoFontIsNamed", 204, nullptr, "not a font", nullptr,
     "font resource 204: cannot be loaded: FreeType reads no face of <location> at 12 pixels\n"},
};

// Builds a resource folder with one entry that is a dangling link, a file that is no font, or
// absent, and creates a font from it.
class FontResourceFallbackTest : public ::testing::TestWithParam<tFallbackCase>
{
protected:
    void SetUp() override
    {
        const tFallbackCase& c = GetParam();
        std::filesystem::create_directories(m_aFolder.file("res/TTFd"));
        m_strLocation = m_aFolder.file("res/TTFd/" + std::to_string(c.nId));
        // The bytes have to be tested first: a case with a file has a null link, which the other
        // branch would dereference. A link can be created although its target does not exist.
        if (c.szBytes)
            m_aFolder.write("res/TTFd/" + std::to_string(c.nId), c.szBytes);
        else if (*c.szLink)
            std::filesystem::create_symlink(c.szLink, m_strLocation);
        m_aModule.setOSInstance(&m_aBundle);
        ASSERT_TRUE(m_aFreeType.init());
    }

    void TearDown() override { m_aFreeType.deInit(); }

    /// Creates a font of the case's resource; the lines it printed.
    std::string create(Font& font)
    {
        Font::CreateData data;
        data.resourceId = GetParam().nId;
        data.size = 12;
        data.freeType = &m_aFreeType;
        // The capture has to be ended by the matching call below. The result of create() is
        // dropped because the test asks the font itself whether it is empty.
        testing::internal::CaptureStderr();
        font.create(data);
        return testing::internal::GetCapturedStderr();
    }

    VX::GP::Testing::TempFolder m_aFolder;
    std::string m_strLocation;
    // Initialised from the folder's path, so it has to be declared after the folder.
    VX::GP::ResourceBundle m_aBundle{m_aFolder.path()};
    TestModule m_aModule;
    DETAIL::FreeType m_aFreeType;
};

TEST_P(FontResourceFallbackTest, AResourceThatCannotBeReadIsTheSystemsFaceOrNamedOnce)
{
    const tFallbackCase& c = GetParam();
    Font font;
    const std::string printed = create(font);
    std::string line = c.szLine;
    // The placeholder is 10 characters long and has to occur in every line that is not empty, as
    // replace() throws when find() comes back without a match.
    if (!line.empty())
        line = "UIA.Font: " + line.replace(line.find("<location>"), 10, m_strLocation);
    // When the system's face steps in, the expected line is empty: the replacement happens without
    // a message.
    EXPECT_EQ(printed, line);
    ASSERT_EQ(font.isEmpty(), c.szSystemFace == nullptr);
    if (c.szSystemFace)
    {
        // The system's file itself, drawn as the resource would be.
        const std::string system =
            VX::GP::Testing::readWholeFile(std::string(VX_UIA_TEST_FONT_DIR) + "/" + c.szSystemFace);
        ASSERT_FALSE(system.empty());
        EXPECT_TRUE(*font.getRenderCache()->fontData->bytes ==
                    std::vector<std::uint8_t>(system.begin(), system.end()));
        Picture picture;
        makePicture(picture, 40, 20, s_nBlack);
        font.renderText(picture, rect(0, 0, 40, 20), "Ab", 0xFFFFFFFF, Font::eAlignLeft);
        EXPECT_FALSE(changedPixels(picture, s_nBlack).empty());
    }
    // Asked again, the resource is not named again.
    font.destroy();
    Font again;
    // Only the message is given once. The outcome is the same as the first time, whether that was
    // the system's face or an empty font.
    EXPECT_EQ(create(again), "");
    EXPECT_EQ(again.isEmpty(), c.szSystemFace == nullptr);
}

INSTANTIATE_TEST_SUITE_P(FontResources, FontResourceFallbackTest, ::testing::ValuesIn(s_arrFallbackCases),
                         [](const ::testing::TestParamInfo<tFallbackCase>& info)
                         { return info.param.szName; });

} // namespace

} // namespace FontTests
