/*
 * Checks that TGA pictures and the 33-byte property record survive the trip through in-memory
 * streams, and that damaged TGA data is refused. Input files are put together from a header made
 * by tgaHeader and literal pixel bytes joined with operator+. The table of cases feeds one
 * parameterised test, which reads each file and compares success, pixels and alpha flag. Separate
 * tests cover writing, byte order, alpha detection and format detection at a stream position other
 * than zero.
 */
#include "PictureTestUtil.h"
#include "StreamTestUtil.h"

#include <gtest/gtest.h>

namespace PictureTgaTests
{

using namespace VX::UIA;
using namespace VX::UIA::TEST;

namespace
{

/// An 18-byte TGA header.
Bytes tgaHeader(std::uint8_t type, int w, int h, std::uint8_t depth, std::uint8_t descriptor)
{
    // Width and height go in low byte first: 20000 is 0x4E20 and is stored as 0x20, 0x4E. Bit 0x20
    // of the descriptor means that the top row comes first; without it the file starts with the
    // bottom row.
    return {0,
            0,
            type,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            std::uint8_t(w),
            std::uint8_t(w >> 8),
            std::uint8_t(h),
            std::uint8_t(h >> 8),
            depth,
            descriptor};
}

// The left side is taken by value, so a temporary header can be extended and returned without
// touching a caller's bytes.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(Tga, WriteThenReadBackIsPixelExact)
{
    Picture picture;
    picture.setSize(3, 2);
    const std::uint32_t pixels[] = {0xFF102030, 0x80405060, 0x00000000, 0x12345678, 0xFFFFFFFF, 0x01020304};
    std::copy(std::begin(pixels), std::end(pixels), picture.getPixels());
    WriteStream out;
    // The 24 is 3 x 2 pixels of four bytes each, after the 18-byte header.
    EXPECT_EQ(picture.writeTGA(out.stream(), PictureProperties::eOrientation(0)), 18u + 24u);
    const Bytes bytes = out.bytes();
    ASSERT_EQ(bytes.size(), 42u);
    const Bytes header(bytes.begin(), bytes.begin() + 18);
    EXPECT_EQ(header, tgaHeader(2, 3, 2, 32, 0));
    // Bottom row first, each pixel blue, green, red, alpha.
    EXPECT_EQ(Bytes(bytes.begin() + 18, bytes.begin() + 22), (Bytes{0x78, 0x56, 0x34, 0x12}));

    Picture back;
    ReadStream in(bytes);
    ASSERT_TRUE(back.readTGA(in.stream(), PictureProperties::eVertical, true));
    ASSERT_EQ(back.getWidth(), 3);
    ASSERT_EQ(back.getHeight(), 2);
    // The file holds the bottom row first, so equal indices here prove that reading turns the rows
    // back.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(back.getPixels()[i], pixels[i]) << i;
    EXPECT_TRUE(back.hasAlphaChannel());
}

// One file and what reading it must give. Pixels are listed top row first as 0xAARRGGBB. When `ok`
// is false the test stops before it looks at `pixels` or `alpha`, so those stay as fillers.
struct TgaCase
{
    const char* name;
    Bytes file;
    bool ok;
    std::vector<std::uint32_t> pixels;
    bool alpha;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of TgaCase.
// It makes a failure show the case name instead of a dump of the object.
void PrintTo(const TgaCase& c, std::ostream* os)
{
    *os << c.name;
}

class TgaRead : public ::testing::TestWithParam<TgaCase>
{
};

TEST_P(TgaRead, GivesPixelsOrFails)
{
    const TgaCase& c = GetParam();
    Picture picture;
    // Starting from true makes the cases that expect false meaningful: the reader has to clear the
    // flag itself when the pixels are opaque.
    picture.setAlphaChannel(true);
    ReadStream in(c.file);
    ASSERT_EQ(picture.readTGA(in.stream(), PictureProperties::eVertical, true), c.ok);
    if (!c.ok)
        return;
    // Must be an ASSERT, since the loop below indexes the picture by the expected count.
    ASSERT_EQ(std::size_t(picture.getWidth() * picture.getHeight()), c.pixels.size());
    for (std::size_t i = 0; i < c.pixels.size(); ++i)
        EXPECT_EQ(picture.getPixels()[i], c.pixels[i]) << std::hex << picture.getPixels()[i] << " at " << i;
    EXPECT_EQ(picture.hasAlphaChannel(), c.alpha);
}

const std::uint32_t W = 0xFFFFFFFF;

// In the run-length cases the top bit of a packet byte marks a repeat and the low seven bits hold
// the count less one: 0x83 repeats one pixel four times, 0x03 is followed by four separate pixels.
// "run past the end" therefore asks for four pixels in a picture of two. In the 16 bit cases each
// five-bit channel is shifted up by three, so 31 becomes 0xF8. The word 0x7FFF is expected opaque
// although its top bit is clear, while the word 0 is expected as 0.
INSTANTIATE_TEST_SUITE_P(
    Files, TgaRead,
    ::testing::Values(
        TgaCase{"32 bit opaque, top-left origin",
                tgaHeader(2, 2, 1, 32, 0x20) + Bytes{1, 2, 3, 255, 4, 5, 6, 255},
                true,
                {0xFF030201, 0xFF060504},
                false},
        TgaCase{
            "32 bit alpha 254", tgaHeader(2, 1, 1, 32, 0x20) + Bytes{1, 2, 3, 254}, true, {0xFE030201}, true},
        TgaCase{"24 bit, bottom-left origin",
                tgaHeader(2, 1, 2, 24, 0) + Bytes{1, 2, 3, 4, 5, 6},
                true,
                {0xFF060504, 0xFF030201},
                false},
        TgaCase{
            "16 bit", tgaHeader(2, 2, 1, 16, 0x20) + Bytes{0xFF, 0x7F, 0, 0}, true, {0xFFF8F8F8, 0}, true},
        TgaCase{"16 bit opaque", tgaHeader(2, 1, 1, 16, 0x20) + Bytes{0x1F, 0x80}, true, {0xFF0000F8}, false},
        TgaCase{"run-length repeat",
                tgaHeader(10, 5, 1, 32, 0x20) + Bytes{0x83, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 9, 8, 7, 255},
                true,
                {W, W, W, W, 0xFF070809},
                false},
        TgaCase{"run-length raw",
                tgaHeader(10, 4, 1, 32, 0x20) +
                    Bytes{0x03, 1, 0, 0, 255, 2, 0, 0, 255, 3, 0, 0, 255, 4, 0, 0, 255},
                true,
                {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004},
                false},
        TgaCase{"run-length 24 bit",
                tgaHeader(10, 3, 1, 24, 0x20) + Bytes{0x82, 1, 2, 3},
                true,
                {0xFF030201, 0xFF030201, 0xFF030201},
                false},
        TgaCase{
            "run past the end", tgaHeader(10, 2, 1, 32, 0x20) + Bytes{0x83, 1, 2, 3, 4}, false, {}, false},
        TgaCase{"raw packet past the end",
                tgaHeader(10, 1, 1, 32, 0x20) + Bytes{0x01, 1, 2, 3, 4, 5, 6, 7, 8},
                false,
                {},
                false},
        TgaCase{"run-length data missing",
                tgaHeader(10, 4, 1, 32, 0x20) + Bytes{0x81, 1, 2, 3, 4},
                false,
                {},
                false},
        TgaCase{"short pixel data", tgaHeader(2, 2, 2, 32, 0) + Bytes{1, 2, 3, 4}, false, {}, false},
        TgaCase{"short 24 bit data", tgaHeader(2, 2, 1, 24, 0) + Bytes{1, 2, 3}, false, {}, false},
        TgaCase{"short header", Bytes{0, 0, 2, 0, 0}, false, {}, false},
        TgaCase{"colour-mapped type", tgaHeader(1, 1, 1, 8, 0) + Bytes{0}, false, {}, false},
        TgaCase{"8 bit depth", tgaHeader(2, 1, 1, 8, 0) + Bytes{0}, false, {}, false},
        TgaCase{"too wide", tgaHeader(2, 20000, 1, 32, 0) + Bytes{0, 0, 0, 0}, false, {}, false}));

TEST(Tga, BigEndianStreamSwapsWords)
{
    ReadStream in(tgaHeader(2, 1, 1, 32, 0x20) + Bytes{1, 2, 3, 4});
    // Has to be set before the read, because the header is the first thing taken from the stream.
    in.stream().setByteOrder(VX::GP::Endian::eBigEndian);
    // The header's u16 fields are read big-endian too: width 1 becomes 0x0100 = 256.
    Picture picture;
    // The height becomes 256 as well, so the picture would need 256 x 256 x 4 = 262144 bytes where
    // four follow.
    EXPECT_FALSE(picture.readTGA(in.stream(), PictureProperties::eVertical, false));
}

TEST(Tga, WithoutAlphaDetectionKeepsFlag)
{
    // The pixel's alpha is 4, which detection would report as an alpha channel. Trying both
    // starting values shows that the flag is left alone, not forced one way.
    for (bool before : {false, true})
    {
        ReadStream in(tgaHeader(2, 1, 1, 32, 0x20) + Bytes{1, 2, 3, 4});
        Picture picture;
        picture.setAlphaChannel(before);
        ASSERT_TRUE(picture.readTGA(in.stream(), PictureProperties::eVertical, false));
        EXPECT_EQ(picture.hasAlphaChannel(), before);
    }
}

TEST(Tga, ReadDetectFallsBackToTga)
{
    Picture source;
    source.setSize(4, 3);
    // The largest step, 11 x 0x010203 = 0x0B1621, never carries into the top byte, so every pixel
    // stays opaque and the alpha flag must end up false.
    for (int i = 0; i < 12; ++i)
        source.getPixels()[i] = 0xFF000000u + std::uint32_t(i) * 0x010203;
    WriteStream out;
    out.stream().writeU32(0xDEADBEEF); // something before the picture
    source.writeTGA(out.stream(), PictureProperties::eVertical);
    ReadStream in(out.bytes());
    // Reading now starts at offset 4. A detection that went back to the start of the stream
    // between attempts would meet this word instead of the picture.
    in.stream().readU32();
    Picture picture;
    ASSERT_TRUE(picture.readDetect(in.stream(), PictureProperties::eVertical, true));
    ASSERT_EQ(picture.getWidth(), 4);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(picture.getPixels()[i], source.getPixels()[i]);
    EXPECT_FALSE(picture.hasAlphaChannel());
}

TEST(PictureProperties, WritesTheRecord)
{
    Picture defaults;
    WriteStream out;
    // The qualified call selects the record writer of the base class, whatever Picture itself
    // declares under that name.
    EXPECT_TRUE(defaults.PictureProperties::write(out.stream()));
    Bytes expected{1, 0, 0, 0, 0, 1, 0, 0, 0};
    // Pads with 24 zero bytes to the full record, so only bytes 0 and 5 differ from zero for a
    // default picture.
    expected.resize(33, 0);
    EXPECT_EQ(out.bytes(), expected);
}

TEST(PictureProperties, ReadsBackWhatWasWritten)
{
    PictureProperties properties;
    properties.setAlphaChannel(true);
    properties.setHorizontalAnimation(true);
    properties.setNumAnimations(5);
    properties.setVertResizable(true);
    properties.setFixedTop(3);
    // The four fixed values all differ and one is negative, so swapped fields or a lost sign would
    // show up below.
    properties.setFixedBottom(-4);
    properties.setFixedLeft(7);
    properties.setFixedRight(8);
    WriteStream out;
    properties.write(out.stream());
    Bytes bytes = out.bytes();
    ASSERT_EQ(bytes.size(), 33u);
    bytes[0] = 9; // the version is not checked
    // Counts the notifications. One is expected for the whole record, not one for each field that
    // was read.
    struct Counting : PictureProperties
    {
        int changes = 0;
        void propertiesChanged() override { ++changes; }
    } back;
    ReadStream in(bytes);
    EXPECT_TRUE(back.read(in.stream()));
    EXPECT_EQ(back.changes, 1);
    EXPECT_TRUE(back.hasAlphaChannel());
    EXPECT_EQ(back.getAnimationOrientation(), PictureProperties::eHorizontal);
    EXPECT_EQ(back.getNumAnimations(), 5u);
    // Only vertical resizing was switched on, so its bit alone is set.
    EXPECT_EQ(back.getResizeFlags(), 1u);
    EXPECT_EQ(back.getFixedTop(), 3);
    EXPECT_EQ(back.getFixedBottom(), -4);
    EXPECT_EQ(back.getFixedLeft(), 7);
    EXPECT_EQ(back.getFixedRight(), 8);
}

} // namespace

} // namespace PictureTgaTests
