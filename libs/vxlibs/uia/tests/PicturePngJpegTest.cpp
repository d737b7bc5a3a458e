/*
 * Checks reading PNG and JPEG streams into ARGB words, for good files and for damaged or excessive
 * ones. The files are built in memory, by the shared encoders or byte by byte, and passed to the
 * reader through a ReadStream. Good files are compared with expected pixels, exactly for PNG and
 * within a tolerance for JPEG, because JPEG loses detail. Bad files must make the read return
 * false, and several tests also require the picture to stay at size zero. The later JPEG tests
 * build streams that are small but costly to decode, which have to be refused early.
 */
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
    // Samples are packed as the PNG format stores them, so several pixels can share a byte at low
    // bit depths.
    Bytes samples, palette, transparency;
    std::vector<std::uint32_t> pixels;
    // The alpha flag expected after reading, which depends on the pixels and not just on the
    // colour type.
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
    // The last argument asks the reader to find out whether the picture has any transparency.
    ASSERT_TRUE(picture.readPNG(in.stream(), PictureProperties::eOrientation(0), true));
    ASSERT_EQ(picture.getWidth(), c.width);
    ASSERT_EQ(picture.getHeight(), c.height);
    for (std::size_t i = 0; i < c.pixels.size(); ++i)
        EXPECT_EQ(picture.getPixels()[i], c.pixels[i]) << std::hex << picture.getPixels()[i] << " at " << i;
    // An RGBA file whose pixels are all opaque must report no alpha channel.
    EXPECT_EQ(picture.hasAlphaChannel(), c.alpha);
    EXPECT_FALSE(picture.isClipEnabled());
}

// In the 2-bit case 0x1B is 00 01 10 11, so the levels 0 to 3 are scaled by 85 to 0x00, 0x55, 0xAA
// and 0xFF. The palette case gives transparency for two of three colours, and the third counts as
// opaque. 16-bit samples keep their high byte: 0x1234 becomes 0x12. The interlaced case must yield
// the same row order as a plain file.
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
    // Set beforehand so that the test can see the flag being cleared. The pixel itself keeps its
    // alpha of 4.
    picture.setAlphaChannel(true);
    ASSERT_TRUE(picture.readPNG(in.stream(), PictureProperties::eVertical, false));
    EXPECT_FALSE(picture.hasAlphaChannel());
    EXPECT_EQ(picture.getPixels()[0], 0x04010203u);
}

TEST(Png, DamagedFilesFail)
{
    const Bytes good = encodePng(4, 4, PNG_COLOR_TYPE_RGB, 8, Bytes(48, 0x77));
    // The cuts fall inside the 8-byte signature, inside the header chunk, which ends at byte 33,
    // and near the end, where the 12-byte end chunk and the 8 bytes before it are missing. Even
    // the last one must fail, although most of the file is there.
    for (std::size_t cut : {std::size_t(4), std::size_t(30), good.size() - 20})
    {
        ReadStream in(Bytes(good.begin(), good.begin() + std::ptrdiff_t(cut)));
        Picture picture;
        EXPECT_FALSE(picture.readPNG(in.stream(), PictureProperties::eVertical, true)) << cut;
    }
    // One pixel wider than allowed. At one bit per pixel the row needs s_nMaxDimension / 8 + 1
    // bytes, so the file itself is valid and its width is the one reason to refuse it.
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
    // The caller does not name the format; the reader must recognise it from the data.
    ASSERT_TRUE(picture.readDetect(in.stream(), PictureProperties::eVertical, true));
    EXPECT_EQ(picture.getPixels()[0], 0xFF010203u);
}

/// A w x h picture of one RGB colour, as interleaved samples.
Bytes solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    Bytes samples;
    // Three samples per pixel, which matches the default of three components in JpegOptions.
    for (int i = 0; i < w * h; ++i)
        samples.insert(samples.end(), {r, g, b});
    return samples;
}

::testing::AssertionResult near(std::uint32_t pixel, std::uint32_t expected, int tolerance)
{
    // Goes through all four bytes, so a wrong alpha fails as well as a wrong colour.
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
    // Whether readJPG is expected to succeed; a failing case is not checked any further.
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
    // Grey needs one sample per pixel and colour three, so the buffer has to follow the component
    // count.
    const Bytes samples = c.options.components == 1 ? Bytes(16 * 8, 0x60) : solid(16, 8, 200, 100, 50);
    ReadStream in(encodeJpeg(16, 8, samples, c.options));
    Picture picture;
    // A JPEG has no alpha, so a flag left over from earlier use must be cleared by the read.
    picture.setAlphaChannel(true);
    ASSERT_EQ(picture.readJPG(in.stream(), PictureProperties::eVertical, true), c.ok);
    if (!c.ok)
        return;
    ASSERT_EQ(picture.getWidth(), 16);
    ASSERT_EQ(picture.getHeight(), 8);
    const std::uint32_t expected = c.options.components == 1 ? 0xFF606060 : 0xFFC86432;
    // 128 pixels in all: the first, one in the third row and the last.
    for (int i : {0, 37, 127})
        EXPECT_TRUE(near(picture.getPixels()[i], expected, 4)) << i;
    EXPECT_FALSE(picture.hasAlphaChannel());
}

JpegOptions withChunks(std::vector<Bytes> chunks, bool rgb = true)
{
    // RGB storage is the default here because the profile matters for such files; YCbCr files
    // ignore it, as the last case of the table shows.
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
    // Long enough to be split into chunks, but not a profile that can be opened.
    Bytes bytes(600, 0x5A);
    return bytes;
}

JpegOptions progressive()
{
    JpegOptions options;
    options.progressive = true;
    return options;
}

// A profile is used when the file stores RGB and its chunks are complete and agree on their
// number. In the case {2, 3} they disagree, and in the next one chunk is missing; such a set is
// dropped and the picture still reads. A complete set that does not open fails the whole read.
INSTANTIATE_TEST_SUITE_P(
    Files, JpegDecode,
    ::testing::Values(
        JpegCase{"ycbcr", JpegOptions{}, true}, JpegCase{"grey", grey(), true},
        JpegCase{"progressive", progressive(), true}, JpegCase{"rgb without profile", withChunks({}), true},
        JpegCase{"rgb with srgb profile in three chunks", withChunks(iccChunks(srgbProfile(), 3)), true},
        JpegCase{"chunks disagree on count", withChunks(iccChunks(garbageProfile(), 2, {2, 3})), true},
        JpegCase{"a chunk is missing", withChunks({iccChunks(garbageProfile(), 2)[0]}), true},
        JpegCase{"complete profile that does not open", withChunks(iccChunks(garbageProfile(), 2)), false},
        JpegCase{"ycbcr ignores the profile", withChunks(iccChunks(garbageProfile(), 1), false), true}));

TEST(Jpeg, TruncatedFileFails)
{
    const Bytes good = encodeJpeg(32, 32, solid(32, 32, 10, 20, 30), JpegOptions{});
    // 2 bytes leave just the start marker, and size - 2 takes away just the end marker. All pixel
    // data is present in that last case, yet the read must fail.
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
        // 0xC0 and 0xC2 start the frame header of a baseline and a progressive file. After the
        // marker come two length bytes and one precision byte, then height before width, high byte
        // first, hence offsets 5 to 8. The first match is changed and the data behind it stays the
        // same, so it no longer fits the declared size.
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
    // 4096 x 4096 is half the pixels of the 5792 x 5792 file that gets as far as its scans in a
    // later test, so pixel count alone does not decide; that file is far longer than this one.
    for (const auto& size : declared)
    {
        ReadStream in(withDeclaredSize(small, size.width, size.height));
        Picture picture;
        EXPECT_FALSE(picture.readJPG(in.stream(), PictureProperties::eVertical, true)) << size.width;
        EXPECT_EQ(picture.getWidth(), 0) << size.width;
        EXPECT_EQ(picture.getHeight(), 0) << size.width;
    }
}

/// Writes entropy-coded bits, stuffing a zero byte after each 0xFF and padding the last byte with ones.
class BitWriter
{
public:
    // Keeps a reference, so the buffer must outlive the writer, and nothing else may append to it
    // until finish() has written the last partial byte.
    explicit BitWriter(Bytes& out) : m_rOut(out) {}
    void put(std::uint32_t bits, int count)
    {
        // The highest of the `count` bits goes first, as JPEG expects.
        for (int i = count - 1; i >= 0; --i)
        {
            m_nByte = std::uint8_t(m_nByte << 1 | ((bits >> i) & 1));
            if (++m_nBits == 8)
                flushByte();
        }
    }
    void finish()
    {
        // flushByte resets the count, which ends the loop; at a byte boundary nothing is added. A
        // single 0 bit ends up as 0x7F.
        while (m_nBits != 0)
            put(1, 1);
    }

private:
    void flushByte()
    {
        m_rOut.push_back(m_nByte);
        // Inside scan data 0xFF would otherwise be read as the start of a marker.
        if (m_nByte == 0xFF)
            m_rOut.push_back(0);
        m_nByte = 0;
        m_nBits = 0;
    }
    Bytes& m_rOut;
    std::uint8_t m_nByte = 0;
    int m_nBits = 0;
};

void putMarker(Bytes& out, std::uint8_t marker, const Bytes& body)
{
    // The length counts its own two bytes but not the marker: a table of 65 bytes is written as
    // 67. It has 16 bits, so a body can hold at most 65533 bytes.
    out.insert(out.end(),
               {0xFF, marker, std::uint8_t((body.size() + 2) >> 8), std::uint8_t(body.size() + 2)});
    out.insert(out.end(), body.begin(), body.end());
}

/// A grey progressive JPEG of `size` x `size` whose DC scan is followed by `acScans` scans that each cover
/// every block again (a few bytes each: one end-of-band run per 32767 blocks). The library decodes such
/// repeats with a warning, and each one costs a pass over every block.
Bytes scanBomb(unsigned size, int acScans)
{
    Bytes out{0xFF, 0xD8};
    // Quantisation table 0 with 8-bit entries, all 64 of them 1.
    Bytes table{0x00};
    table.insert(table.end(), 64, 1);
    putMarker(out, 0xDB, table);
    // Frame header: 8-bit precision, height, width, then one component with id 1, sampling 1 x 1
    // and table 0. `size` must fit in 16 bits.
    putMarker(out, 0xC2,
              {8, std::uint8_t(size >> 8), std::uint8_t(size), std::uint8_t(size >> 8), std::uint8_t(size), 1,
               1, 0x11, 0});
    // DC table 0: one code "0" for difference category 0; AC table 0: one code "0" for EOB14.
    Bytes dc{0x00, 1};
    dc.insert(dc.end(), 15, 0);
    dc.push_back(0x00);
    putMarker(out, 0xC4, dc);
    Bytes ac{0x10, 1};
    ac.insert(ac.end(), 15, 0);
    ac.push_back(0xE0);
    putMarker(out, 0xC4, ac);
    // Rounded up to whole 8 x 8 blocks: 5792 / 8 = 724, and 724 * 724 = 524,176.
    const std::uint32_t blocks = ((size + 7) / 8) * ((size + 7) / 8);
    // The first scan covers coefficient 0 alone. Each block takes one 0 bit, which means no
    // difference from the block before.
    putMarker(out, 0xDA, {1, 1, 0x00, 0, 0, 0x00});
    {
        BitWriter bits(out);
        for (std::uint32_t b = 0; b < blocks; ++b)
            bits.put(0, 1);
        // The scan has to end on a whole byte before the next marker is appended to the same
        // buffer.
        bits.finish();
    }
    for (int scan = 0; scan < acScans; ++scan)
    {
        // Covers coefficients 1 to 63 at full precision, the same range in every repeat.
        putMarker(out, 0xDA, {1, 1, 0x00, 1, 63, 0x00});
        BitWriter bits(out);
        // EOB14 ends 16384 + r blocks (r the 14 bits after the code); a run may reach past the scan's end.
        for (std::uint32_t left = blocks; left > 0;)
        {
            // An EOB14 run is at least 16384 and at most 32767 blocks. 524,176 blocks take 15 full
            // runs and one of 32,671, so a scan needs 16 * 15 bits, 30 bytes before stuffing. A 64
            // x 64 picture has 64 blocks, and its single run of 16384 goes past the end.
            const std::uint32_t run = std::min<std::uint32_t>(std::max<std::uint32_t>(left, 16384), 32767);
            bits.put(0, 1);
            bits.put(run - 16384, 14);
            // Limited to what is left, because the unsigned count would wrap around and the loop
            // would go on.
            left -= std::min(left, run);
        }
        bits.finish();
    }
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

TEST(Jpeg, AProgressiveFileWhoseScansPassOverEveryBlockAgainAndAgainIsRefused)
{
    // 5792 x 5792 passes both size checks; 2000 scans over all 524,176 blocks decoded for about a minute.
    const Bytes bomb = scanBomb(5792, 2000);
    ReadStream in(bomb);
    Picture picture;
    // The reason for the refusal appears on stderr. Capturing it proves that the scan limit
    // stopped the file and not a size check or a malformed stream.
    testing::internal::CaptureStderr();
    const bool read = picture.readJPG(in.stream(), PictureProperties::eVertical, true);
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(read);
    EXPECT_EQ(picture.getWidth(), 0);
    // The DC scan and 12 further passes are allowed; the 13th scan is one too many.
    EXPECT_NE(output.find("JPEG picture of 5792x5792 refused: its progressive scans pass over its blocks "
                          "more than 12 times (13 scans so far)"),
              std::string::npos)
        << output;
    // The same file with a usual number of scans, or with as many as are allowed, still decodes.
    for (int acScans : {3, 11})
    {
        ReadStream few(scanBomb(64, acScans));
        EXPECT_TRUE(picture.readJPG(few.stream(), PictureProperties::eVertical, true)) << acScans;
        EXPECT_EQ(picture.getWidth(), 64) << acScans;
    }
    ReadStream oneTooMany(scanBomb(64, 12));
    EXPECT_FALSE(picture.readJPG(oneTooMany.stream(), PictureProperties::eVertical, true));
}

TEST(Jpeg, ReadingStopsWhereTheCompressedDataEnds)
{
    // Few enough pixels to pass the header checks, but the data runs out after the first block: the
    // reader gives up there instead of making up every remaining line from nothing.
    const Bytes small = encodeJpeg(16, 16, solid(16, 16, 1, 2, 3), JpegOptions{});
    const unsigned width = 64, height = 64;
    // The header promises 64 x 64 while the data holds 16 x 16, a quarter of each side.
    ReadStream in(withDeclaredSize(small, width, height));
    Picture picture;
    EXPECT_FALSE(picture.readJPG(in.stream(), PictureProperties::eVertical, true));
}

TEST(Jpeg, ReadDetectFindsJpeg)
{
    ReadStream in(encodeJpeg(8, 8, solid(8, 8, 0, 0, 255), JpegOptions{}));
    Picture picture;
    ASSERT_TRUE(picture.readDetect(in.stream(), PictureProperties::eVertical, false));
    // Index 9 is the second pixel of the second row in a picture eight pixels wide.
    EXPECT_TRUE(near(picture.getPixels()[9], 0xFF0000FF, 4));
}

} // namespace

} // namespace PicturePngJpegTests
