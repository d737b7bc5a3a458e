/*
 * Checks how 32-bit ARGB pictures become the byte layouts that displays take, and how the decoders
 * of the testing namespace turn those bytes back into pictures. The helper picture() builds a
 * frame, encode() returns its bare pixel stream as words, and bulkUpdate() wraps such a stream
 * between a window request and an end request. The streams are compared with literal words or
 * given to applyBulkTransfer, which must rebuild the frame on top of the previous one. Further
 * tests cover rectangle alignment, pixel reports and the page layout of ST7565P.
 */
#include "vx/hwl2/DisplayEncoding.h"
#include "vx/hwl2/testing/DisplayDecoding.h"
#include "vx/uia/Picture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <random>
#include <vector>

namespace DisplayEncodingTests
{

namespace
{

using namespace VX::HWL2::Display;
using Bytes = std::vector<unsigned char>;

// Alpha 0x11, red 0x22, green 0x33 and blue 0x44 all differ, so a swapped or dropped component
// shows in the expected bytes.
constexpr unsigned kPixel = 0x11223344;

TEST(DisplayEncodingTest, PixelsEncodeInEveryFormat)
{
    struct tCase
    {
        // A plain number, so the table can also hold values such as 34 and 0x41, for which no
        // bytes may be written.
        unsigned nFormat;
        unsigned nPixel;
        Bytes collBytes;
    };
    // Two-byte formats store the high byte first. Format 32 keeps 5, 6 and 5 bits: 0x22 >> 3 is 4,
    // 0x33 >> 2 is 12 and 0x44 >> 3 is 8, so 4 << 11 | 12 << 5 | 8 gives 0x2188. Formats 26, 27
    // and 31 carry alpha in one bit and are tested with alpha 0x80: format 26 puts that bit on top
    // and yields 0xFA08, while 27 and 31 put it lowest.
    const tCase cases[] = {
        {16, kPixel, {0xFF, 0x22, 0x33, 0x44}},
        {17, kPixel, {0x22, 0x33, 0x44, 0xFF}},
        {18, kPixel, {0x11, 0x22, 0x33, 0x44}},
        {19, kPixel, {0x22, 0x33, 0x44, 0x11}},
        {20, kPixel, {0xFF, 0x44, 0x33, 0x22}},
        {21, kPixel, {0x44, 0x33, 0x22, 0xFF}},
        {22, kPixel, {0x11, 0x44, 0x33, 0x22}},
        {23, kPixel, {0x44, 0x33, 0x22, 0x11}},
        {24, kPixel, {0x10, 0xC8}},
        {25, kPixel, {0x21, 0x90}},
        {28, kPixel, {0x20, 0xC4}},
        {32, kPixel, {0x21, 0x88}},
        {33, kPixel, {0x41, 0x84}},
        {26, 0x80F08040, {0xFA, 0x08}},
        {27, 0x80F08040, {0xF4, 0x11}},
        {31, 0x80F08040, {0x44, 0x3D}},
        {80, kPixel, {0xFF, 0x22, 0x33, 0x44}},
        {96, kPixel, {0x21, 0x88}},
        {0, kPixel, {}},
        {1, kPixel, {}},
        {34, kPixel, {}},
        {0x41, kPixel, {}},
    };
    for (const tCase& c : cases)
    {
        unsigned char buffer[8] = {};
        unsigned char* out = buffer;
        // renderPixel advances out past what it wrote, so the range from buffer to out is exactly
        // one encoded pixel, and it stays empty when the format is not supported.
        renderPixel(c.nPixel, eDataFormat(c.nFormat), out);
        EXPECT_EQ(Bytes(buffer, out), c.collBytes) << "format " << c.nFormat;
    }
}

TEST(DisplayEncodingTest, FormatPropertiesAndRectangleAlignment)
{
    struct tCase
    {
        unsigned nFormat;
        bool bKnown;
        unsigned nBytes, nPerByte;
        bool bA, bB;
        // Edges are left, top, right, bottom, with right and bottom exclusive.
        VX::GP::Rect aIn, aOut;
    };
    // Alignment only ever widens the rectangle. Format 0 packs eight rows into a byte, so rows 3
    // to 10 grow to 0 to 16; format 1 packs eight columns, so columns 3 to 9 grow to 0 to 16.
    // Two-byte pixels need even columns, because two of them fill a 32-bit word: 3 to 9 becomes 2
    // to 10, and 2 to 5 becomes 2 to 6. Four-byte pixels and the unknown format 34 leave it
    // unchanged.
    const tCase cases[] = {
        {0, true, 0, 8, false, false, {3, 3, 9, 10}, {3, 0, 9, 16}},
        {1, true, 0, 8, false, false, {3, 3, 9, 10}, {0, 3, 16, 10}},
        {16, true, 4, 1, false, false, {3, 3, 9, 10}, {3, 3, 9, 10}},
        {19, true, 4, 1, true, true, {3, 3, 9, 10}, {3, 3, 9, 10}},
        {25, true, 2, 1, false, true, {3, 3, 9, 10}, {2, 3, 10, 10}},
        {26, true, 2, 1, true, false, {2, 3, 5, 10}, {2, 3, 6, 10}},
        {96, true, 2, 1, false, false, {4, 0, 8, 1}, {4, 0, 8, 1}},
        {80, true, 4, 1, false, false, {3, 3, 9, 10}, {3, 3, 9, 10}},
        {34, false, 0, 1, false, false, {3, 3, 9, 10}, {3, 3, 9, 10}},
    };
    for (const tCase& c : cases)
    {
        // The outputs start with values that differ from the zeros, ones and false flags expected
        // below, so an output left unwritten is noticed. That includes format 34, where the call
        // returns false but still has to set them.
        unsigned bytes = 9, perByte = 9;
        bool a = true, b = true;
        EXPECT_EQ(getDataFormatProperties(eDataFormat(c.nFormat), bytes, perByte, a, b), c.bKnown);
        EXPECT_EQ(bytes, c.nBytes) << c.nFormat;
        EXPECT_EQ(perByte, c.nPerByte) << c.nFormat;
        EXPECT_EQ(a, c.bA) << c.nFormat;
        EXPECT_EQ(b, c.bB) << c.nFormat;
        VX::GP::Rect rect = c.aIn;
        adjustUpdateRectForFormat(rect, eDataFormat(c.nFormat));
        EXPECT_EQ(rect, c.aOut) << c.nFormat;
    }
}

TEST(DisplayEncodingTest, WindowAndEndRequests)
{
    // The window request takes 16 bytes and the end request the 4 behind it. Byte 2 of each holds
    // the display number, and byte 3 of the window request the format. Position and size follow as
    // 16-bit values, high byte first: 480 is 0x01E0 and 272 is 0x0110.
    unsigned char bytes[20] = {};
    Bulk::WriteWindowRequest(bytes, 1, 0, 0x0102, 3, 480, 272, eDataFormat(96));
    Bulk::EndOfUpdateRequest(bytes + 16, 1);
    EXPECT_EQ(Bytes(bytes, bytes + 20),
              (Bytes{0x84, 0, 1, 96, 0, 0, 0, 0, 0x01, 0x02, 0, 3, 0x01, 0xE0, 0x01, 0x10, 0x40, 0, 1, 0}));
}

/// A picture of `width` x `height` with the given pixels, row by row.
std::unique_ptr<VX::UIA::Picture> picture(int width, int height, const std::vector<unsigned>& pixels)
{
    auto result = std::make_unique<VX::UIA::Picture>();
    result->setSize(width, height);
    // The flat index relies on rows lying one after the other without padding. The caller must not
    // pass more than width times height pixels.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        result->getPixels()[i] = pixels[i];
    return result;
}

/// The stream as words; `ok` whether it was written.
std::vector<std::uint32_t> encode(const VX::UIA::Picture& current, unsigned x, unsigned y, unsigned width,
                                  unsigned height, unsigned format, const VX::UIA::Picture* previous,
                                  bool& ok, unsigned bufferSize = 4096)
{
    // The buffer is 1024 words larger than the limit told to the encoder, and its filler
    // 0xEEEEEEEE would stand out in the words if out moved past something that was never written.
    std::vector<unsigned int> buffer(1024 + bufferSize / 4, 0xEEEEEEEE);
    unsigned int* out = buffer.data();
    // The encoder moves out to the end of the stream. When it refuses, out has to stay at the
    // start, which makes the returned list empty.
    ok = Bulk::renderPixelData(current, x, y, width, height, eDataFormat(format), out, bufferSize, previous);
    std::vector<std::uint32_t> words;
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.data());
    // The words are put together from bytes, first byte highest, so the expected values read in
    // transfer order whatever the byte order of the host.
    for (const auto* at = bytes; at < reinterpret_cast<const unsigned char*>(out); at += 4)
        words.push_back((std::uint32_t(at[0]) << 24) | (at[1] << 16) | (at[2] << 8) | at[3]);
    return words;
}

// Closes a compressed stream; the uncompressed formats are written without it.
constexpr std::uint32_t kEnd = 0x03000000;

std::uint32_t word80(unsigned pixel)
{
    // In format 80 a unit is one pixel, stored as a 0xFF byte followed by red, green and blue.
    return 0xFF000000u | pixel;
}

TEST(DisplayEncodingTest, CompressedStreams)
{
    struct tCase
    {
        const char* strName;
        unsigned nFormat;
        int nWidth, nHeight;
        std::vector<unsigned> collCurrent;
        std::vector<unsigned> collPrevious; // empty: no previous picture
        std::vector<std::uint32_t> collWords;
    };
    const unsigned A = 0xFF102030, B = 0xFF405060, C = 0xFF708090, D = 0xFFA0B0C0;
    // The top byte of a command word selects the kind and the low part counts units: 0x00 is
    // followed by that many literal units, 0x01 by one unit to repeat, and 0x02 skips units that
    // stay as they are. A unit is one word, so format 96 puts two pixels in each and eight pixels
    // count as 4. A repeat needs at least three equal units and a skip at least two unchanged
    // ones; shorter runs join the literal data.
    const tCase cases[] = {
        {"eight different pixels in pairs",
         96,
         4,
         2,
         {0xFFFFFFFF, 0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF808080, 0xFF102030, 0xFFFFFF00},
         {},
         {0x00000004, 0xFFFF0000, 0xF80007E0, 0x001F8410, 0x1106FFE0, kEnd}},
        {"all unchanged", 80, 4, 1, {A, B, C, D}, {A, B, C, D}, {0x02000004, kEnd}},
        {"a single unchanged unit", 80, 1, 1, {A}, {A}, {0x00000001, word80(A), kEnd}},
        {"six equal then two different",
         80,
         8,
         1,
         {A, A, A, A, A, A, B, C},
         {},
         {0x01000006, word80(A), 0x00000002, word80(B), word80(C), kEnd}},
        {"three equal after one",
         80,
         4,
         1,
         {B, A, A, A},
         {},
         {0x00000001, word80(B), 0x01000003, word80(A), kEnd}},
        {"two equal stay literal",
         80,
         3,
         1,
         {A, A, B},
         {},
         {0x00000003, word80(A), word80(A), word80(B), kEnd}},
        {"unchanged before changed is data",
         80,
         3,
         1,
         {A, B, C},
         {A, A, A},
         {0x00000003, word80(A), word80(B), word80(C), kEnd}},
        {"skip runs over rows, the last unit has no successor",
         80,
         2,
         3,
         {A, B, C, C, D, A},
         {A, A, C, C, B, A},
         {0x00000002, word80(A), word80(B), 0x02000002, 0x00000002, word80(D), word80(A), kEnd}},
        {"a previous picture of another size is ignored",
         80,
         2,
         1,
         {A, B},
         {A, B, C},
         {0x00000002, word80(A), word80(B), kEnd}},
        {"uncompressed rows are padded to words",
         32,
         3,
         1,
         {kPixel, kPixel, kPixel},
         {},
         {0x21882188, 0x21880000}},
    };
    for (const tCase& c : cases)
    {
        auto current = picture(c.nWidth, c.nHeight, c.collCurrent);
        std::unique_ptr<VX::UIA::Picture> previous;
        // An empty list leaves the pointer null, which encodes without skips. A list whose length
        // differs from the current one becomes a 3 x 1 picture, which fits the single entry that
        // uses it: its first two pixels match, so a skip would appear if the size were not
        // compared.
        if (!c.collPrevious.empty())
            previous = picture(c.collPrevious.size() == c.collCurrent.size() ? c.nWidth : 3,
                               c.collPrevious.size() == c.collCurrent.size() ? c.nHeight : 1, c.collPrevious);
        bool ok = false;
        EXPECT_EQ(
            encode(*current, 0, 0, unsigned(c.nWidth), unsigned(c.nHeight), c.nFormat, previous.get(), ok),
            c.collWords)
            << c.strName;
        EXPECT_TRUE(ok) << c.strName;
    }
}

TEST(DisplayEncodingTest, StreamsThatCannotBeWrittenAreRefused)
{
    auto current = picture(4, 2, std::vector<unsigned>(8, 0xFF123456));
    struct tCase
    {
        unsigned nX, nY, nWidth, nHeight, nFormat, nBufferSize;
    };
    // In order: an odd start column and an odd width for paired pixels, three formats without a
    // pixel stream, a limit of 7 bytes, and rectangles past the right edge (2 + 4 > 4) and the
    // bottom edge (1 + 2 > 2). The last two need 8 * 4 = 32 bytes uncompressed, and a limit of
    // exactly 32 is refused as well as 31.
    for (const tCase& c :
         {tCase{1, 0, 2, 1, 96, 4096}, tCase{0, 0, 3, 1, 96, 4096}, tCase{0, 0, 4, 2, 0, 4096},
          tCase{0, 0, 4, 2, 1, 4096}, tCase{0, 0, 4, 2, 0x41, 4096}, tCase{0, 0, 4, 2, 80, 7},
          tCase{2, 0, 4, 2, 80, 4096}, tCase{0, 1, 4, 2, 16, 4096}, tCase{0, 0, 4, 2, 16, 32},
          tCase{0, 0, 4, 2, 16, 31}})
    {
        bool ok = true;
        const auto words =
            encode(*current, c.nX, c.nY, c.nWidth, c.nHeight, c.nFormat, nullptr, ok, c.nBufferSize);
        EXPECT_FALSE(ok) << c.nFormat << " " << c.nBufferSize;
        EXPECT_TRUE(words.empty());
    }
    // Eight different units need more than 16 bytes of literal data.
    auto varied = picture(8, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    bool ok = true;
    encode(*varied, 0, 0, 8, 1, 80, nullptr, ok, 20);
    EXPECT_FALSE(ok);
    // One command word, eight literal words and the end word make 4 + 32 + 4 = 40 bytes, so here a
    // limit equal to the length is accepted.
    encode(*varied, 0, 0, 8, 1, 80, nullptr, ok, 40);
    EXPECT_TRUE(ok);
}

/// One bulk update of the whole picture in `format` against `previous`, as the display receives it.
Bytes bulkUpdate(const VX::UIA::Picture& current, unsigned format, const VX::UIA::Picture* previous)
{
    const unsigned width = unsigned(current.getWidth()), height = unsigned(current.getHeight());
    // Allocated as words because the encoder writes through an unsigned int pointer. The limit
    // passed below is 32 bytes less than the buffer, which leaves room for the 16 bytes of the
    // window request and the 4 of the end request.
    std::vector<unsigned int> buffer(16 + 2 * width * height);
    auto* bytes = reinterpret_cast<unsigned char*>(buffer.data());
    Bulk::WriteWindowRequest(bytes, 0, 0, 0, 0, width, height, eDataFormat(format));
    unsigned int* out = buffer.data() + Bulk::WriteWindowRequest::s_nSize / 4;
    EXPECT_TRUE(Bulk::renderPixelData(current, 0, 0, width, height, eDataFormat(format), out,
                                      unsigned(4 * buffer.size() - 32), previous));
    // The end request can be placed only after encoding, since the length of a compressed stream
    // is not known before out has moved.
    auto* end = reinterpret_cast<unsigned char*>(out);
    Bulk::EndOfUpdateRequest(end, 0);
    return Bytes(bytes, end + Bulk::EndOfUpdateRequest::s_nSize);
}

TEST(DisplayEncodingTest, ACompressedStreamRebuildsTheFrameFromThePreviousOne)
{
    // The fixed seed gives the same frames on each run, so a reported round can be reproduced.
    std::mt19937 random(7);
    // Colours whose components survive 5 and 6 bits, so format 96 gives them back exactly.
    const unsigned colours[] = {0xFF000000u, 0xFFFF0000u, 0xFF00FFFFu};
    for (unsigned format : {80u, 96u})
        for (int round = 0; round < 200; ++round)
        {
            // The width is even, from 2 to 12, because format 96 refuses half a pair.
            const int width = 2 * (1 + int(random() % 6)), height = 1 + int(random() % 4);
            std::vector<unsigned> before(std::size_t(width * height)), after(before.size());
            for (std::size_t i = 0; i < before.size(); ++i)
            {
                before[i] = colours[random() % 3];
                // About two thirds of the pixels stay unchanged: half are copied and a third of
                // the others draw the same colour again. With three colours this mixes skips,
                // repeats and literal data.
                after[i] = random() % 2 == 0 ? before[i] : colours[random() % 3];
            }
            auto current = picture(width, height, after);
            auto previous = picture(width, height, before);
            const Bytes update = bulkUpdate(*current, format, previous.get());
            // The display starts with the previous frame, since skipped units are not in the
            // stream and keep what is already shown.
            auto shown = picture(width, height, before);
            VX::UIA::Picture* displays[] = {shown.get()};
            ASSERT_TRUE(VX::HWL2::TESTING::applyBulkTransfer(displays, 1, update.data(), update.size()));
            EXPECT_EQ(std::vector<unsigned>(shown->getPixels(), shown->getPixels() + after.size()), after)
                << "format " << format << " round " << round;
        }
}

TEST(DisplayEncodingTest, PixelsOfEveryFormatDecodeBack)
{
    // Pure colours, opaque and (for the formats that carry it) transparent.
    for (unsigned format = 16; format <= 33; ++format)
        for (unsigned pixel : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu, 0x00FFFF00u})
        {
            unsigned bytesPerPixel = 0, pixelsPerByte = 0;
            bool alpha = false, flagB = false;
            ASSERT_TRUE(
                getDataFormatProperties(eDataFormat(format), bytesPerPixel, pixelsPerByte, alpha, flagB));
            unsigned char buffer[4] = {};
            unsigned char* out = buffer;
            renderPixel(pixel, eDataFormat(format), out);
            const unsigned char* in = buffer;
            // A format without alpha decodes as opaque, so 0x00FFFF00 comes back as 0xFFFFFF00.
            const unsigned expected = alpha ? pixel : (pixel | 0xFF000000u);
            EXPECT_EQ(VX::HWL2::TESTING::decodePixel(in, eDataFormat(format)), expected)
                << "format " << format;
            // The decoder must consume as many bytes as the encoder produced, or the following
            // pixels of a stream would shift.
            EXPECT_EQ(in, out) << "format " << format;
        }
}

TEST(DisplayEncodingTest, MalformedBulkTransfersAreRefused)
{
    auto current = picture(2, 1, {0xFFFF0000u, 0xFF0000FFu});
    const Bytes update = bulkUpdate(*current, 96, nullptr);
    auto shown = picture(2, 1, {0, 0});
    VX::UIA::Picture* displays[] = {shown.get()};
    // The cuts take the last byte, the whole end request, and everything but the 16-byte window
    // request.
    for (std::size_t cut : {std::size_t(1), std::size_t(4), std::size_t(update.size() - 16)})
        EXPECT_FALSE(VX::HWL2::TESTING::applyBulkTransfer(displays, 1, update.data(), update.size() - cut));
    Bytes otherDisplay = update;
    // Byte 2 is the display number; with one display in the list only 0 is valid.
    otherDisplay[2] = 1;
    EXPECT_FALSE(VX::HWL2::TESTING::applyBulkTransfer(displays, 1, otherDisplay.data(), otherDisplay.size()));
    Bytes tooMany = update;
    tooMany[16 + 3] = 9; // a literal run of nine units in a window of one
    EXPECT_FALSE(VX::HWL2::TESTING::applyBulkTransfer(displays, 1, tooMany.data(), tooMany.size()));
}

TEST(DisplayEncodingTest, PixelReportsDecodeIntoTheirRectangle)
{
    struct tCase
    {
        unsigned nFormat;
        Bytes collReport;
        std::vector<std::pair<int, int>> collBlack; // every other pixel touched is white
        int nTouched;
    };
    const unsigned kRed = 0xFFFF0000u;
    // A report starts with x, y, width and height as 16-bit values, low byte first, then the data.
    // In format 0 the height counts pages of eight rows, so 2 columns by 1 page touch 16 pixels;
    // in format 1 x and width count bytes, so x = 1 begins at pixel 8. A set bit is black.
    const tCase cases[] = {
        // Columns 1 and 2 of page 0: the least significant bit on top.
        {0, {1, 0, 0, 0, 2, 0, 1, 0, 0x01, 0x80}, {{1, 0}, {2, 7}}, 16},
        // Byte 1 of row 2: the most significant bit leftmost.
        {1, {1, 0, 2, 0, 1, 0, 1, 0, 0x81}, {{8, 2}, {15, 2}}, 8},
    };
    for (const tCase& c : cases)
    {
        auto shown = picture(16, 8, std::vector<unsigned>(16 * 8, 0));
        ASSERT_TRUE(VX::HWL2::TESTING::applyPixelReport(*shown, eDataFormat(c.nFormat), c.collReport.data(),
                                                        c.collReport.size()));
        int touched = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
            {
                const unsigned pixel = shown->getPixels()[y * 16 + x];
                const bool black = std::find(c.collBlack.begin(), c.collBlack.end(), std::make_pair(x, y)) !=
                                   c.collBlack.end();
                // The picture starts as zeros and decoded pixels are opaque, so a nonzero value
                // means the report wrote it.
                if (pixel != 0)
                    ++touched;
                const unsigned expected = black ? 0xFF000000u : pixel != 0 ? 0xFFFFFFFFu : 0u;
                EXPECT_EQ(pixel, expected) << c.nFormat << " at " << x << "," << y;
            }
        // The loop accepts a pixel that stayed zero where white was due; this count catches it.
        EXPECT_EQ(touched, c.nTouched) << c.nFormat;
    }
    auto shown = picture(4, 2, std::vector<unsigned>(8, 0));
    // One pixel at column 3, row 1. The header has the low byte first, but the pixel 0xF800 has
    // the high byte first.
    const Bytes colour{3, 0, 1, 0, 1, 0, 1, 0, 0xF8, 0x00};
    ASSERT_TRUE(VX::HWL2::TESTING::applyPixelReport(*shown, eDataFormatRGB565, colour.data(), colour.size()));
    EXPECT_EQ(shown->getPixels()[4 + 3], kRed);
    EXPECT_FALSE(
        VX::HWL2::TESTING::applyPixelReport(*shown, eDataFormatRGB565, colour.data(), colour.size() - 1))
        << "data shorter than the rectangle";
    EXPECT_FALSE(VX::HWL2::TESTING::applyPixelReport(*shown, eDataFormatCompressedRGB565, colour.data(),
                                                     colour.size()));
}

TEST(DisplayEncodingTest, ST7565PPagesSetDarkPixels)
{
    struct tCase
    {
        VX::GP::Rect aIn, aOut;
        unsigned nSize;
    };
    // Rows widen to whole pages of eight and each column of a page takes one byte: rows 9 to 17
    // become 8 to 24, so 2 columns by 2 pages need 4 bytes.
    for (const tCase& c :
         {tCase{{0, 3, 128, 10}, {0, 0, 128, 16}, 256}, tCase{{0, 0, 128, 64}, {0, 0, 128, 64}, 1024},
          tCase{{4, 9, 6, 17}, {4, 8, 6, 24}, 4}})
    {
        VX::GP::Rect rect = c.aIn;
        unsigned size = 0;
        ST7565P::calcDrawDataParams(rect, size);
        EXPECT_EQ(rect, c.aOut);
        EXPECT_EQ(size, c.nSize);
    }
    auto screen = picture(128, 64, std::vector<unsigned>(128 * 64, 0xFFFFFFFF));
    screen->getPixels()[8 * 128 + 2] = 0xFF000000;  // column 2, row 8: page 1, bit 0
    screen->getPixels()[15 * 128 + 3] = 0xFFFFFF7F; // column 3, row 15: dark in channel 0 only
    unsigned char data[4] = {};
    // Bytes run through the columns of page 1, then of page 2, with the top row in bit 0: row 8
    // gives 0x01 and row 15 gives 0x80.
    ASSERT_TRUE(ST7565P::renderDrawData(*screen, 0, {2, 8, 4, 24}, data, 4));
    EXPECT_EQ(Bytes(data, data + 4), (Bytes{0x01, 0x80, 0x00, 0x00}));
    // Channel 1 of the second pixel is 0xFF, so its bit disappears while the black pixel remains.
    ASSERT_TRUE(ST7565P::renderDrawData(*screen, 1, {2, 8, 4, 24}, data, 4));
    EXPECT_EQ(Bytes(data, data + 4), (Bytes{0x01, 0x00, 0x00, 0x00}));
    EXPECT_FALSE(ST7565P::renderDrawData(*screen, 0, {2, 8, 4, 24}, data, 3));
    // Rows 60 to 72 start off a page boundary and reach past the 64 rows of the picture.
    EXPECT_FALSE(ST7565P::renderDrawData(*screen, 0, {2, 60, 4, 72}, data, 4));
}

} // namespace

} // namespace DisplayEncodingTests
