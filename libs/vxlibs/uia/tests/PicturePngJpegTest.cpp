#include "ImageEncoders.h"
#include "PictureTestUtil.h"

#include "vx/uia/Picture.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>

namespace PicturePngJpegTests
{

using namespace VX::UIA;
using namespace VX::UIA::TEST;

namespace
{

struct PngCase
{
    const char* name;
    int width, height, colourType, bitDepth;
    Bytes samples, palette, transparency;
    std::vector<std::uint32_t> pixels;
    bool alpha;
    bool interlaced = false;
};

void PrintTo(const PngCase& c, std::ostream* os)
{
    *os << c.name;
}

class PngRoundTrip : public ::testing::TestWithParam<PngCase>
{
};

TEST_P(PngRoundTrip, DecodesToArgbWords)
{
    const PngCase& c = GetParam();
    ReadStream in(encodePng(c.width, c.height, c.colourType, c.bitDepth, c.samples, c.palette, c.transparency,
                            c.interlaced));
    Picture picture;
    ASSERT_TRUE(picture.readPNG(in.stream(), PictureProperties::eOrientation(0), true));
    ASSERT_EQ(picture.getWidth(), c.width);
    ASSERT_EQ(picture.getHeight(), c.height);
    for (std::size_t i = 0; i < c.pixels.size(); ++i)
        EXPECT_EQ(picture.getPixels()[i], c.pixels[i]) << std::hex << picture.getPixels()[i] << " at " << i;
    EXPECT_EQ(picture.hasAlphaChannel(), c.alpha);
    EXPECT_FALSE(picture.isClipEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    ColourTypes, PngRoundTrip,
    ::testing::Values(
        PngCase{"rgba",
                2,
                1,
                PNG_COLOR_TYPE_RGB_ALPHA,
                8,
                {1, 2, 3, 4, 5, 6, 7, 255},
                {},
                {},
                {0x04010203, 0xFF050607},
                true},
        PngCase{
            "rgba opaque", 1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {9, 8, 7, 255}, {}, {}, {0xFF090807}, false},
        PngCase{"rgb",
                2,
                2,
                PNG_COLOR_TYPE_RGB,
                8,
                {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                {},
                {},
                {0xFF010203, 0xFF040506, 0xFF070809, 0xFF0A0B0C},
                false},
        PngCase{"grey", 2, 1, PNG_COLOR_TYPE_GRAY, 8, {0x10, 0xF0}, {}, {}, {0xFF101010, 0xFFF0F0F0}, false},
        PngCase{"grey 2 bit",
                4,
                1,
                PNG_COLOR_TYPE_GRAY,
                2,
                {0x1B},
                {},
                {},
                {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF},
                false},
        PngCase{"grey alpha", 1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {0x40, 0x80}, {}, {}, {0x80404040}, true},
        PngCase{"palette with transparency",
                3,
                1,
                PNG_COLOR_TYPE_PALETTE,
                8,
                {0, 1, 2},
                {255, 0, 0, 0, 255, 0, 0, 0, 255},
                {0, 128},
                {0x00FF0000, 0x8000FF00, 0xFF0000FF},
                true},
        PngCase{"16 bit rgb",
                1,
                1,
                PNG_COLOR_TYPE_RGB,
                16,
                {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC},
                {},
                {},
                {0xFF12569A},
                false},
        PngCase{"interlaced",
                3,
                3,
                PNG_COLOR_TYPE_GRAY,
                8,
                {1, 2, 3, 4, 5, 6, 7, 8, 9},
                {},
                {},
                {0xFF010101, 0xFF020202, 0xFF030303, 0xFF040404, 0xFF050505, 0xFF060606, 0xFF070707,
                 0xFF080808, 0xFF090909},
                false,
                true}));

TEST(Png, WithoutAlphaDetectionClearsFlag)
{
    ReadStream in(encodePng(1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {1, 2, 3, 4}));
    Picture picture;
    picture.setAlphaChannel(true);
    ASSERT_TRUE(picture.readPNG(in.stream(), PictureProperties::eVertical, false));
    EXPECT_FALSE(picture.hasAlphaChannel());
    EXPECT_EQ(picture.getPixels()[0], 0x04010203u);
}

TEST(Png, DamagedFilesFail)
{
    const Bytes good = encodePng(4, 4, PNG_COLOR_TYPE_RGB, 8, Bytes(48, 0x77));
    for (std::size_t cut : {std::size_t(4), std::size_t(30), good.size() - 20})
    {
        ReadStream in(Bytes(good.begin(), good.begin() + std::ptrdiff_t(cut)));
        Picture picture;
        EXPECT_FALSE(picture.readPNG(in.stream(), PictureProperties::eVertical, true)) << cut;
    }
    ReadStream wide(encodePng(Picture::s_nMaxDimension + 1, 1, PNG_COLOR_TYPE_GRAY, 1,
                              Bytes(std::size_t(Picture::s_nMaxDimension / 8 + 1), 0)));
    Picture picture;
    EXPECT_FALSE(picture.readPNG(wide.stream(), PictureProperties::eVertical, true));
    EXPECT_EQ(picture.getWidth(), 0);
}

TEST(Png, ReadDetectFindsPng)
{
    ReadStream in(encodePng(1, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3}));
    Picture picture;
    ASSERT_TRUE(picture.readDetect(in.stream(), PictureProperties::eVertical, true));
    EXPECT_EQ(picture.getPixels()[0], 0xFF010203u);
}

/// A w x h picture of one RGB colour, as interleaved samples.
Bytes solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    Bytes samples;
    for (int i = 0; i < w * h; ++i)
        samples.insert(samples.end(), {r, g, b});
    return samples;
}

::testing::AssertionResult near(std::uint32_t pixel, std::uint32_t expected, int tolerance)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        const int a = int((pixel >> shift) & 0xFF), b = int((expected >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance)
            return ::testing::AssertionFailure() << std::hex << pixel << " is not near " << expected;
    }
    return ::testing::AssertionSuccess();
}

struct JpegCase
{
    const char* name;
    JpegOptions options;
    bool ok;
};

void PrintTo(const JpegCase& c, std::ostream* os)
{
    *os << c.name;
}

class JpegDecode : public ::testing::TestWithParam<JpegCase>
{
};

TEST_P(JpegDecode, DecodesOrFails)
{
    const JpegCase& c = GetParam();
    const Bytes samples = c.options.components == 1 ? Bytes(16 * 8, 0x60) : solid(16, 8, 200, 100, 50);
    ReadStream in(encodeJpeg(16, 8, samples, c.options));
    Picture picture;
    picture.setAlphaChannel(true);
    ASSERT_EQ(picture.readJPG(in.stream(), PictureProperties::eVertical, true), c.ok);
    if (!c.ok)
        return;
    ASSERT_EQ(picture.getWidth(), 16);
    ASSERT_EQ(picture.getHeight(), 8);
    const std::uint32_t expected = c.options.components == 1 ? 0xFF606060 : 0xFFC86432;
    for (int i : {0, 37, 127})
        EXPECT_TRUE(near(picture.getPixels()[i], expected, 4)) << i;
    EXPECT_FALSE(picture.hasAlphaChannel());
}

JpegOptions withChunks(std::vector<Bytes> chunks, bool rgb = true)
{
    JpegOptions options;
    options.storeRgb = rgb;
    options.app2 = std::move(chunks);
    return options;
}

JpegOptions grey()
{
    JpegOptions options;
    options.components = 1;
    return options;
}

Bytes garbageProfile()
{
    Bytes bytes(600, 0x5A);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, JpegDecode,
    ::testing::Values(
        JpegCase{"ycbcr", JpegOptions{}, true}, JpegCase{"grey", grey(), true},
        JpegCase{"rgb without profile", withChunks({}), true},
        JpegCase{"rgb with srgb profile in three chunks", withChunks(iccChunks(srgbProfile(), 3)), true},
        JpegCase{"chunks disagree on count", withChunks(iccChunks(garbageProfile(), 2, {2, 3})), true},
        JpegCase{"a chunk is missing", withChunks({iccChunks(garbageProfile(), 2)[0]}), true},
        JpegCase{"complete profile that does not open", withChunks(iccChunks(garbageProfile(), 2)), false},
        JpegCase{"ycbcr ignores the profile", withChunks(iccChunks(garbageProfile(), 1), false), true}));

TEST(Jpeg, TruncatedFileFails)
{
    const Bytes good = encodeJpeg(32, 32, solid(32, 32, 10, 20, 30), JpegOptions{});
    for (std::size_t cut : {std::size_t(2), std::size_t(100), good.size() / 2, good.size() - 2})
    {
        ReadStream in(Bytes(good.begin(), good.begin() + std::ptrdiff_t(cut)));
        Picture picture;
        EXPECT_FALSE(picture.readJPG(in.stream(), PictureProperties::eVertical, true)) << cut;
    }
}

/// A small JPEG whose frame header declares `width` x `height` instead: a decompression bomb.
Bytes withDeclaredSize(Bytes jpeg, unsigned width, unsigned height)
{
    for (std::size_t i = 0; i + 8 < jpeg.size(); ++i)
    {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2))
        {
            jpeg[i + 5] = std::uint8_t(height >> 8);
            jpeg[i + 6] = std::uint8_t(height);
            jpeg[i + 7] = std::uint8_t(width >> 8);
            jpeg[i + 8] = std::uint8_t(width);
            break;
        }
    }
    return jpeg;
}

TEST(Jpeg, DecompressionBombsAreRefusedBeforeAnyPixelIsAllocated)
{
    // Once a 277-byte file declaring 10498 x 8464 cost 351 MB and seconds, and a 16384 x 16384 one a
    // gigabyte: both are refused from their headers, the picture untouched.
    const Bytes small = encodeJpeg(16, 16, solid(16, 16, 1, 2, 3), JpegOptions{});
    struct
    {
        unsigned width, height;
    } const declared[] = {{10498, 8464}, {16384, 16384}, {4096, 4096}, {8192, 4096}};
    for (const auto& size : declared)
    {
        ReadStream in(withDeclaredSize(small, size.width, size.height));
        Picture picture;
        EXPECT_FALSE(picture.readJPG(in.stream(), PictureProperties::eVertical, true)) << size.width;
        EXPECT_EQ(picture.getWidth(), 0) << size.width;
        EXPECT_EQ(picture.getHeight(), 0) << size.width;
    }
}

TEST(Jpeg, ReadingStopsWhereTheCompressedDataEnds)
{
    // Few enough pixels to pass the header checks, but the data runs out after the first block: the
    // reader gives up there instead of making up every remaining line from nothing.
    const Bytes small = encodeJpeg(16, 16, solid(16, 16, 1, 2, 3), JpegOptions{});
    const unsigned width = 64, height = 64;
    ReadStream in(withDeclaredSize(small, width, height));
    Picture picture;
    EXPECT_FALSE(picture.readJPG(in.stream(), PictureProperties::eVertical, true));
}

TEST(Jpeg, ReadDetectFindsJpeg)
{
    ReadStream in(encodeJpeg(8, 8, solid(8, 8, 0, 0, 255), JpegOptions{}));
    Picture picture;
    ASSERT_TRUE(picture.readDetect(in.stream(), PictureProperties::eVertical, false));
    EXPECT_TRUE(near(picture.getPixels()[9], 0xFF0000FF, 4));
}

} // namespace

} // namespace PicturePngJpegTests
