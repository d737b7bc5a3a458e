/*
 * Turns 32-bit ARGB picture pixels into the byte layouts of the display data formats and builds
 * the requests that frame them. A caller widens its rectangle with adjustUpdateRectForFormat,
 * writes a window request, lets renderPixelData append the pixels and closes with an end request.
 * Plain formats go pixel by pixel through renderPixel, while formats 80 and 96 go through
 * tCompressor, which emits literal, repeat and skip runs. The page functions are a separate route
 * to 1-bit data: calcPageDataParams fixes the rectangle and size that renderPageData then expects.
 */
#include "vx/hwl2/DisplayEncoding.h"

#include "Display/PageData.h"

#include "vx/uia/Picture.h"

#include <cstring>

namespace VX::HWL2::Display
{

namespace
{

void putU16(unsigned char*& out, unsigned int value)
{
    *out++ = static_cast<unsigned char>(value >> 8);
    *out++ = static_cast<unsigned char>(value);
}

void putBE32(unsigned char* at, std::uint32_t value)
{
    at[0] = static_cast<unsigned char>(value >> 24);
    at[1] = static_cast<unsigned char>(value >> 16);
    at[2] = static_cast<unsigned char>(value >> 8);
    at[3] = static_cast<unsigned char>(value);
}

void putCommand(unsigned char* at, unsigned char command, std::uint32_t count)
{
    // The code fills the top byte and the count the lower 24 bits, so code 1 with count 3 becomes
    // 0x01000003.
    putBE32(at, (std::uint32_t(command) << 24) | (count & 0xFFFFFF));
}

/// Whether the window lies inside the picture.
bool windowInside(const UIA::Picture& picture, unsigned int x, unsigned int y, unsigned int width,
                  unsigned int height)
{
    // The sums are made in 64 bits because a 32-bit x + width could wrap to a small number and
    // pass the test.
    return picture.getPixels() != nullptr && std::uint64_t(x) + width <= std::uint64_t(picture.getWidth()) &&
           std::uint64_t(y) + height <= std::uint64_t(picture.getHeight());
}

unsigned int roundDown(int value, int step)
{
    // C++ remainders take the sign of the value, hence the second modulo: -3 with step 8 gives -3,
    // then 5, and the result -8. Callers cast the unsigned result back to signed.
    return unsigned(value - ((value % step) + step) % step);
}

} // namespace

bool getDataFormatProperties(eDataFormat format, unsigned int& bytesPerPixel, unsigned int& pixelsPerByte,
                             bool& flagA, bool& flagB)
{
    // Defaults come first, so an unknown format returns false with 0 bytes per pixel and no flag
    // set. The 1-bit formats 0 and 1 also report 0 bytes per pixel.
    bytesPerPixel = 0;
    pixelsPerByte = 1;
    flagA = false;
    flagB = false;
    const unsigned value = format;
    if (value == 0 || value == 1)
        pixelsPerByte = 8;
    else if ((value >= 16 && value <= 23) || value == 80)
        bytesPerPixel = 4;
    else if ((value >= 24 && value <= 33) || value == 96)
        bytesPerPixel = 2;
    else
        return false;
    switch (value)
    {
    case 18:
    case 22:
    case 26:
    case 30:
        flagA = true;
        break;
    case 19:
    case 23:
    case 27:
    case 31:
        flagA = true;
        flagB = true;
        break;
    case 25:
    case 29:
        flagB = true;
        break;
    default:
        break;
    }
    return true;
}

void renderPixel(unsigned int argb, eDataFormat format, unsigned char*& out)
{
    const unsigned a = (argb >> 24) & 0xFF;
    const unsigned r = (argb >> 16) & 0xFF;
    const unsigned g = (argb >> 8) & 0xFF;
    const unsigned b = argb & 0xFF;
    // Narrowing keeps the top bits: alpha counts as set from 128 up, and the colour 0xFF8040
    // becomes 31, 16 and 8. Format 24 packs that as 0x7E08, and format 32, with six bits of green,
    // as 0xFC08.
    const unsigned a1 = a >> 7;
    const unsigned r5 = r >> 3, g5 = g >> 3, b5 = b >> 3;
    auto bytes4 = [&out](unsigned c0, unsigned c1, unsigned c2, unsigned c3)
    {
        *out++ = static_cast<unsigned char>(c0);
        *out++ = static_cast<unsigned char>(c1);
        *out++ = static_cast<unsigned char>(c2);
        *out++ = static_cast<unsigned char>(c3);
    };
    const unsigned plain = unsigned(format) & ~unsigned(eDataFormatCompressed);
    if (plain >= 16 && plain <= 23)
    {
        // The 32-bit formats are three choices in the bits of (format - 16): bit 0 puts alpha last rather
        // than first, bit 1 sends the pixel's alpha rather than 0xFF, bit 2 orders blue before red.
        const unsigned choices = plain - 16;
        const unsigned alpha = (choices & 2) != 0 ? a : 0xFF;
        const unsigned first = (choices & 4) != 0 ? b : r;
        const unsigned last = (choices & 4) != 0 ? r : b;
        return (choices & 1) != 0 ? bytes4(first, g, last, alpha) : bytes4(alpha, first, g, last);
    }
    // A format not listed here writes nothing and leaves `out` where it was, so callers that rely
    // on a fixed pixel size must check the format first.
    switch (plain)
    {
    case 24:
        return putU16(out, (r5 << 10) | (g5 << 5) | b5);
    case 25:
        return putU16(out, (r5 << 11) | (g5 << 6) | (b5 << 1));
    case 26:
        return putU16(out, (a1 << 15) | (r5 << 10) | (g5 << 5) | b5);
    case 27:
        return putU16(out, (r5 << 11) | (g5 << 6) | (b5 << 1) | a1);
    case 28:
        return putU16(out, (b5 << 10) | (g5 << 5) | r5);
    case 29:
        return putU16(out, (b5 << 11) | (g5 << 6) | (r5 << 1));
    case 30:
        return putU16(out, (a1 << 15) | (b5 << 10) | (g5 << 5) | r5);
    case 31:
        return putU16(out, (b5 << 11) | (g5 << 6) | (r5 << 1) | a1);
    case 32:
        return putU16(out, (r5 << 11) | ((g >> 2) << 5) | b5);
    case 33:
        return putU16(out, (b5 << 11) | ((g >> 2) << 5) | r5);
    default:
        return;
    }
}

// Grows the rectangle outward to what the format can address and never shrinks it. The far edge
// may end up beyond the display, so a caller has to clip again afterwards.
void adjustUpdateRectForFormat(GP::Rect& rect, eDataFormat format)
{
    const unsigned value = format;
    if (value == 0)
    {
        rect.y1 = std::int32_t(roundDown(rect.y1, 8));
        rect.y2 = std::int32_t(roundDown(rect.y2 + 7, 8));
    }
    else if (value == 1)
    {
        rect.x1 = std::int32_t(roundDown(rect.x1, 8));
        rect.x2 = std::int32_t(roundDown(rect.x2 + 7, 8));
    }
    else if ((value >= 24 && value <= 33) || value == 96)
    {
        if ((rect.x1 & 1) != 0)
            --rect.x1;
        // Tested after x1 has moved, since that changes the width: 3 to 6 becomes 2 to 6 and is
        // done, while 3 to 7 becomes 2 to 7 and then 2 to 8.
        if (((rect.x2 - rect.x1) & 1) != 0)
            ++rect.x2;
    }
}

namespace Bulk
{

// Writes 16 bytes at `at`, which must have room for them. The fields are big-endian, and
// coordinates and sizes are cut to 16 bits.
WriteWindowRequest::WriteWindowRequest(unsigned char* at, unsigned char display, unsigned int value,
                                       unsigned int x, unsigned int y, unsigned int width,
                                       unsigned int height, eDataFormat format)
{
    at[0] = 0x84;
    at[1] = 0x00;
    at[2] = display;
    at[3] = static_cast<unsigned char>(format);
    putBE32(at + 4, value);
    unsigned char* out = at + 8;
    putU16(out, x);
    putU16(out, y);
    putU16(out, width);
    putU16(out, height);
}

EndOfUpdateRequest::EndOfUpdateRequest(unsigned char* at, unsigned char display)
{
    at[0] = 0x40;
    at[1] = 0x00;
    at[2] = display;
    at[3] = 0x00;
}

namespace
{

/// The compressed stream of one window: command words with their data words, built in place.
class tCompressor
{
public:
    // The modes match the command codes: 0 for literal words that follow, 1 for one word to
    // repeat, 2 for units left as they are, without data. Code 3 ends the stream. The units A B B
    // B C become literal 1, A, repeat 3, B, literal 1, C, end: seven words.
    enum eMode
    {
        eLiteral,
        eRepeat,
        eSkip,
    };

    // The first word stays free for the command, whose count is known only when its run closes.
    // The end is rounded down to whole words.
    tCompressor(unsigned char* start, unsigned int bufferSize)
        : m_pCommand(start), m_pWrite(start + 4), m_pEnd(start + (bufferSize & ~3u))
    {
    }

    /// One unit; `unchanged` when it equals the previous frame's, `nextUnchanged` when its successor does.
    bool add(std::uint32_t word, bool unchanged, bool nextUnchanged)
    {
        if (unchanged)
        {
            if (m_eMode == eSkip)
            {
                ++m_nCount;
                return true;
            }
            // A skip starts only when the next unit is unchanged too: for a lone unit it would
            // cost a command word and split the run around it. Such a unit is encoded like a
            // changed one.
            if (nextUnchanged)
            {
                closeRun();
                m_pWrite = m_pCommand + 4;
                if (m_pWrite >= m_pEnd)
                    return false;
                m_nSame = 0;
                m_nCount = 1;
                m_eMode = eSkip;
                return true;
            }
        }
        if (m_eMode == eSkip)
        {
            putCommand(m_pCommand, 2, m_nCount);
            m_pCommand += 4;
            m_pWrite = m_pCommand + 4;
            if (m_pWrite >= m_pEnd)
                return false;
            m_nCount = 0;
            m_nSame = 1;
            return writeLiteral(word);
        }
        if (m_eMode == eLiteral)
        {
            if (m_nCount == 0 || word != m_nLast)
            {
                m_nSame = 1;
                return writeLiteral(word);
            }
            // Two equal words stay literal. The third turns them into a repeat, whose command and
            // data word take no more room than those two literals.
            if (++m_nSame <= 2)
                return writeLiteral(word);
            ++m_nCount;
            // k is the number of literals before the equal words. For A B B B the count is 4 and
            // m_nSame is 3, so k is 1: the literal command covers A, and m_pCommand moves onto the
            // first B. That slot will take the repeat command, and the second B behind it already
            // serves as its data word.
            const std::uint32_t k = m_nCount - m_nSame;
            if (k > 0)
            {
                putCommand(m_pCommand, 0, k);
                m_pCommand += 4 + 4 * k;
                m_nCount = m_nSame;
            }
            m_pWrite = m_pCommand + 8;
            m_eMode = eRepeat;
            return m_pWrite < m_pEnd;
        }
        // Repeat mode.
        if (word == m_nLast)
        {
            ++m_nSame;
            ++m_nCount;
            return true;
        }
        putCommand(m_pCommand, 1, m_nSame);
        m_pCommand += 8;
        m_pWrite = m_pCommand + 4;
        m_nCount = 0;
        m_nSame = 1;
        return writeLiteral(word);
    }

    /// Closes the last run and writes the end word; the end of the stream, or null when it does not fit.
    unsigned char* finish()
    {
        closeRun();
        if (m_pCommand + 4 > m_pEnd)
            return nullptr;
        putCommand(m_pCommand, 3, 0);
        return m_pCommand + 4;
    }

private:
    // Fills in the command of the open run and steps past its data. An empty literal run writes
    // nothing, so a stream can begin with a skip.
    void closeRun()
    {
        if (m_eMode == eSkip)
        {
            putCommand(m_pCommand, 2, m_nCount);
            m_pCommand += 4;
        }
        else if (m_eMode == eRepeat)
        {
            putCommand(m_pCommand, 1, m_nSame);
            m_pCommand += 8;
        }
        else if (m_nCount > 0)
        {
            putCommand(m_pCommand, 0, m_nCount);
            m_pCommand += 4 + 4 * m_nCount;
        }
        m_nCount = 0;
    }

    bool writeLiteral(std::uint32_t word)
    {
        if (m_pWrite + 4 > m_pEnd)
            return false;
        putBE32(m_pWrite, word);
        m_pWrite += 4;
        m_eMode = eLiteral;
        ++m_nCount;
        m_nLast = word;
        return true;
    }

    unsigned char* m_pCommand;
    unsigned char* m_pWrite;
    unsigned char* m_pEnd;
    eMode m_eMode = eLiteral;
    std::uint32_t m_nCount = 0;
    std::uint32_t m_nSame = 0;
    std::uint32_t m_nLast = 0;
};

std::uint32_t rgb565(std::uint32_t argb)
{
    return (((argb >> 19) & 0x1F) << 11) | (((argb >> 10) & 0x3F) << 5) | ((argb >> 3) & 0x1F);
}

// Encodes the window as one sequence of units, so runs may cross row ends. `out` moves only on
// success; a failure can leave a partial stream in the buffer. A previous frame of another size is
// ignored.
bool renderCompressed(const UIA::Picture& picture, unsigned int x, unsigned int y, unsigned int width,
                      unsigned int height, bool pairs, unsigned int*& out, unsigned int bufferSize,
                      const UIA::Picture* previous)
{
    if (bufferSize <= 7)
        return false;
    const std::uint32_t* pixels = picture.getPixels();
    const std::uint32_t* before = nullptr;
    if (previous != nullptr && previous->getPixels() != nullptr &&
        previous->getWidth() == picture.getWidth() && previous->getHeight() == picture.getHeight())
        before = previous->getPixels();
    const std::size_t stride = std::size_t(picture.getWidth());
    const unsigned step = pairs ? 2 : 1;
    const unsigned units = width / step;

    auto unchangedAt = [&](unsigned row, unsigned unit)
    {
        // Whole ARGB values are compared, so a change in alpha alone makes a unit changed although
        // the encoded word drops the picture's alpha.
        const std::size_t at = (y + row) * stride + x + unit * step;
        return before[at] == pixels[at] && (!pairs || before[at + 1] == pixels[at + 1]);
    };
    auto wordAt = [&](unsigned row, unsigned unit)
    {
        const std::size_t at = (y + row) * stride + x + unit * step;
        // The left pixel of a pair takes the high half and so leaves first in the big-endian word.
        return pairs ? (rgb565(pixels[at]) << 16) | rgb565(pixels[at + 1]) : (0xFF000000u | pixels[at]);
    };

    unsigned char* start = reinterpret_cast<unsigned char*>(out);
    tCompressor compressor(start, bufferSize);
    for (unsigned row = 0; row < height; ++row)
        for (unsigned unit = 0; unit < units; ++unit)
        {
            bool unchanged = false;
            bool nextUnchanged = false;
            if (before != nullptr && unchangedAt(row, unit))
            {
                unchanged = true;
                if (unit + 1 < units)
                    nextUnchanged = unchangedAt(row, unit + 1);
                else if (row + 1 < height)
                    nextUnchanged = unchangedAt(row + 1, 0);
            }
            if (!compressor.add(wordAt(row, unit), unchanged, nextUnchanged))
                return false;
        }
    unsigned char* end = compressor.finish();
    if (end == nullptr)
        return false;
    out = reinterpret_cast<unsigned int*>(end);
    return true;
}

} // namespace

// `bufferSize` is the room in bytes from `out` on. On success `out` stands behind the data, ready
// for the next request; on failure it has not moved, and whatever was written must be dropped.
bool renderPixelData(const UIA::Picture& picture, unsigned int x, unsigned int y, unsigned int width,
                     unsigned int height, eDataFormat format, unsigned int*& out, unsigned int bufferSize,
                     const UIA::Picture* previous)
{
    const unsigned value = format;
    if (out == nullptr || !windowInside(picture, x, y, width, height))
        return false;
    if (value == 80 || value == 96)
    {
        if (value == 96 && ((x & 1) != 0 || (width & 1) != 0))
            return false;
        return renderCompressed(picture, x, y, width, height, value == 96, out, bufferSize, previous);
    }
    unsigned int bytesPerPixel = 0, pixelsPerByte = 0;
    bool flagA = false, flagB = false;
    if ((value & eDataFormatCompressed) != 0 || value < 16 ||
        !getDataFormatProperties(format, bytesPerPixel, pixelsPerByte, flagA, flagB))
        return false;
    unsigned char* start = reinterpret_cast<unsigned char*>(out);
    unsigned char* write = start;
    const std::uint64_t rowBytes = std::uint64_t(width) * bytesPerPixel;
    const std::uint32_t* pixels = picture.getPixels();
    const std::size_t stride = std::size_t(picture.getWidth());
    for (unsigned row = 0; row < height; ++row)
    {
        // A row that would reach the end of the buffer is refused before it is written.
        if (std::uint64_t(write - start) + rowBytes >= bufferSize)
            return false;
        const std::uint32_t* source = pixels + (y + row) * stride + x;
        for (unsigned column = 0; column < width; ++column)
            renderPixel(source[column], format, write);
    }
    // Zero bytes fill up the last word because `out` counts in words: three 2-byte pixels make 6
    // bytes and get 2 more.
    while (((write - start) & 3) != 0)
    {
        if (std::uint64_t(write - start) >= bufferSize)
            return false;
        *write++ = 0;
    }
    out = reinterpret_cast<unsigned int*>(write);
    return true;
}

} // namespace Bulk

namespace DETAIL
{

// One byte holds eight rows of a column, so only y is rounded: columns 10 to 20 and rows 3 to 13
// become rows 0 to 16 and 20 bytes. The full-size case is a shortcut to the same result.
// renderPageData must be given the altered rectangle.
void calcPageDataParams(GP::Rect& rect, unsigned int& size)
{
    if (rect == GP::Rect{0, 0, 128, 64})
    {
        size = 64 * 128 / 8;
        return;
    }
    rect.y1 = std::int32_t(roundDown(rect.y1, 8));
    rect.y2 = std::int32_t(roundDown(rect.y2 + 7, 8));
    size = rect.isEmpty() ? 0u : unsigned(rect.getHeight() * rect.getWidth() / 8);
}

bool renderPageData(const UIA::Picture& picture, unsigned int channel, const GP::Rect& rect,
                    unsigned char* data, unsigned int size, bool setWhen)
{
    if (rect.isEmpty() || rect.x1 < 0 || rect.y1 < 0 || (rect.y1 % 8) != 0 || (rect.y2 % 8) != 0 ||
        channel > 3 ||
        !windowInside(picture, unsigned(rect.x1), unsigned(rect.y1), unsigned(rect.getWidth()),
                      unsigned(rect.getHeight())))
        return false;
    if (std::uint64_t(rect.getWidth()) * unsigned(rect.getHeight() / 8) > size || data == nullptr)
        return false;
    const std::uint32_t* pixels = picture.getPixels();
    const std::size_t stride = std::size_t(picture.getWidth());
    // The tested bit is the top bit of one channel byte, counted from blue: channel 1 gives bit
    // 15, the top of green. Values from 128 up read as 1.
    const unsigned bit = 8 * channel + 7;
    const unsigned wanted = setWhen ? 1u : 0u;
    for (int page = rect.y1 / 8; page < rect.y2 / 8; ++page)
        for (int x = rect.x1; x < rect.x2; ++x)
        {
            // Bit k stands for row 8 * page + k, so bit 0 is the topmost row. Pages follow each
            // other in `data` without a gap.
            unsigned char byte = 0;
            for (int k = 0; k < 8; ++k)
                if (((pixels[std::size_t(8 * page + k) * stride + std::size_t(x)] >> bit) & 1u) == wanted)
                    byte = static_cast<unsigned char>(byte | (1u << k));
            *data++ = byte;
        }
    return true;
}

} // namespace DETAIL

void ST7565P::calcDrawDataParams(GP::Rect& rect, unsigned int& size)
{
    DETAIL::calcPageDataParams(rect, size);
}

bool ST7565P::renderDrawData(const UIA::Picture& picture, unsigned int channel, const GP::Rect& rect,
                             unsigned char* data, unsigned int size)
{
    return DETAIL::renderPageData(picture, channel, rect, data, size, false);
}

} // namespace VX::HWL2::Display
