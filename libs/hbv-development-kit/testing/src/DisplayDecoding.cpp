// The receiving end of the display encodings: HID pixel reports and bulk updates turned back into pixels.
#include "vx/hwl2/testing/DisplayDecoding.h"

#include "vx/hwl2/testing/SimulatedFX2Driver.h"
#include "vx/uia/Picture.h"

namespace VX::HWL2::TESTING
{

namespace
{

constexpr std::uint32_t s_nOpaque = 0xFF000000u;
constexpr std::uint32_t s_nBlack = 0xFF000000u;
constexpr std::uint32_t s_nWhite = 0xFFFFFFFFu;
// Four 16-bit fields, x, y, width and height, two bytes each.
constexpr std::size_t s_nReportHeader = 8;
constexpr std::uint8_t s_nWindowRequest = 0x84;
constexpr std::uint8_t s_nEndRequest = 0x40;

std::uint32_t argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Masks to the low 5 bits itself, so callers pass a shifted word without clearing the fields
// above. Repeating the top bits in the low ones makes both ends exact: 0 stays 0, 31 becomes 248 +
// 7 = 255, and 16 becomes 128 + 4 = 132.
std::uint32_t widen5(std::uint32_t value)
{
    value &= 0x1F;
    return (value << 3) | (value >> 2);
}

// A column is the panel's addressing unit and holds three pixels, so the picture is 85 * 3 = 255
// pixels wide.
constexpr unsigned s_nGrayPanelColumns = 85;
constexpr unsigned s_nGrayPanelLines = 64;

/// One ST7529 panel as its commands leave it: the memory of gray levels (-1 unwritten), the windows and
/// the write position.
struct tGrayPanel
{
    // Kept as int so that -1 stays apart from the levels 0 to 255; the drawing loop of
    // `applyST7529Transfers` relies on that to leave unwritten pixels out.
    std::vector<int> collMemory = std::vector<int>(s_nGrayPanelColumns * 3 * s_nGrayPanelLines, -1);
    unsigned nLine0 = 0, nLine1 = s_nGrayPanelLines - 1, nColumn0 = 0, nColumn1 = s_nGrayPanelColumns - 1;
    unsigned nLine = 0, nColumn = 0;
    unsigned nScanMode = 1;
    bool bInverted = false;

    /// Three pixels of the current column; then the next column, the next line at the window's end.
    void put(const int (&levels)[3])
    {
        // The window bounds come straight from command bytes and may lie beyond the panel. Such a
        // column is not stored, but the position below still advances, so the columns after it
        // land where they belong.
        if (nLine < s_nGrayPanelLines && nColumn < s_nGrayPanelColumns)
            for (unsigned i = 0; i < 3; ++i)
                collMemory[nLine * s_nGrayPanelColumns * 3 + nColumn * 3 + i] = levels[i];
        // The window's end is inclusive. After its last line the position returns to the first, so
        // a longer run of data overwrites the window from the top.
        if (++nColumn > nColumn1)
        {
            nColumn = nColumn0;
            if (++nLine > nLine1)
                nLine = nLine0;
        }
    }
    void write(const std::uint8_t* data, std::size_t size)
    {
        // 5-bit levels widened to 8 bits.
        if (nScanMode == 1)
            for (std::size_t i = 0; i + 1 < size; i += 2)
            {
                // Two bytes pack three levels: bits 7-3 of a, then bits 2-0 of a joined with bits
                // 7-6 of b, then bits 4-0 of b; bit 5 of b is ignored. For example 0xF8 0x1F gives
                // 255, 0, 255. A leftover odd byte is not used.
                const unsigned a = data[i], b = data[i + 1];
                put({int(widen5(a >> 3)), int(widen5(((a & 7) << 2) | (b >> 6))), int(widen5(b & 0x1F))});
            }
        else
            for (std::size_t i = 0; i + 2 < size; i += 3)
                put({data[i], data[i + 1], data[i + 2]});
    }
};

// The 6-bit counterpart of `widen5`, for the middle field of the 565 layouts: 63 becomes 252 + 3 =
// 255, and 32 becomes 128 + 2 = 130.
std::uint32_t widen6(std::uint32_t value)
{
    value &= 0x3F;
    return (value << 2) | (value >> 4);
}

// The header of a pixel report is little-endian, while bulk requests, command words and 16-bit
// pixels are big-endian; the two readers must not be swapped.
std::uint32_t readLE16(const std::uint8_t* at)
{
    return std::uint32_t(at[0]) | (std::uint32_t(at[1]) << 8);
}

std::uint32_t readBE16(const std::uint8_t* at)
{
    return (std::uint32_t(at[0]) << 8) | at[1];
}

std::uint32_t readBE32(const std::uint8_t* at)
{
    return (readBE16(at) << 16) | readBE16(at + 2);
}

// Clips instead of failing: a pixel outside the picture, or a picture without pixels, is ignored,
// so a window may reach over the edge and its decoding still succeeds. The coordinates are 64-bit
// so that the callers' sums and products do not wrap back into the picture.
void setPixel(UIA::Picture& picture, std::uint64_t x, std::uint64_t y, std::uint32_t colour)
{
    if (picture.getPixels() == nullptr || x >= std::uint64_t(picture.getWidth()) ||
        y >= std::uint64_t(picture.getHeight()))
        return;
    picture.getPixels()[y * std::uint64_t(picture.getWidth()) + x] = colour;
}

/// Bytes per pixel of the formats with a per-pixel encoding; 0 for the others.
unsigned pixelBytes(Display::eDataFormat format)
{
    unsigned bytesPerPixel = 0, pixelsPerByte = 0;
    bool flagA = false, flagB = false;
    if (!Display::getDataFormatProperties(format, bytesPerPixel, pixelsPerByte, flagA, flagB))
        return 0;
    return bytesPerPixel;
}

/// The window of one bulk update.
struct tWindow
{
    std::size_t nDisplay;
    Display::eDataFormat nFormat;
    std::uint32_t x, y, nWidth, nHeight;
};

/// The compressed data of a window: command words (literal units, a repeated unit, skipped units, end).
/// Advances `at` past the end word; false when the data runs out or names units beyond the window.
bool applyCompressed(UIA::Picture& picture, const tWindow& window, const std::uint8_t*& at,
                     const std::uint8_t* end)
{
    // Data comes in 32-bit words. A 16-bit format puts two pixels into each, so its unit is a pair
    // of neighbouring pixels and counts are in pairs: a window 10 wide has 5 units per row.
    const bool pairs = window.nFormat == Display::eDataFormatCompressedRGB565;
    const std::uint32_t step = pairs ? 2 : 1;
    const std::uint64_t unitsPerRow = window.nWidth / step;
    const std::uint64_t units = unitsPerRow * window.nHeight;
    std::uint64_t unit = 0;
    auto put = [&](const std::uint8_t* word)
    {
        // Units run row by row through the window. With 5 pairs per row, unit 7 starts at column
        // (7 % 5) * 2 = 4 of row 1.
        const std::uint64_t x = window.x + (unit % unitsPerRow) * step, y = window.y + unit / unitsPerRow;
        for (std::uint32_t i = 0; i < step; ++i)
            setPixel(picture, x + i, y, decodePixel(word, window.nFormat));
        ++unit;
    };
    while (end - at >= 4)
    {
        // The top byte is the command and the low 24 bits are its count in units. 0x01000003
        // repeats the word after it over 3 units, which are 6 pixels in the paired format.
        const std::uint32_t command = readBE32(at) >> 24, count = readBE32(at) & 0xFFFFFF;
        at += 4;
        if (command == 3)
            return true;
        // Must come before units are put: it keeps them inside the window, and for a window
        // without units it refuses a nonzero count, so `put` never divides by a zero
        // `unitsPerRow`.
        if (command > 3 || unit + count > units)
            return false;
        if (command == 2)
        {
            // Skipped units keep what the picture already shows, so the picture passed in has to
            // hold the previous frame.
            unit += count;
            continue;
        }
        // Literal units bring one word each, a repeated unit a single word whatever its count.
        const std::size_t words = command == 0 ? count : 1;
        if (std::size_t(end - at) < 4 * words)
            return false;
        for (std::uint32_t i = 0; i < count; ++i)
            put(at + (command == 0 ? 4 * i : 0));
        at += 4 * words;
    }
    // Data that stops without an end word counts as a failure, though the units decoded so far
    // stay in the picture.
    return false;
}

/// Uncompressed rows of the window, padded to whole words at the end.
bool applyUncompressed(UIA::Picture& picture, const tWindow& window, const std::uint8_t*& at,
                       const std::uint8_t* end)
{
    const unsigned bytes = pixelBytes(window.nFormat);
    const std::uint64_t size = std::uint64_t(window.nWidth) * window.nHeight * bytes;
    // Only the total is rounded up to a multiple of 4, not the single rows: 3 x 1 pixels of 2
    // bytes take 6 bytes and are followed by 2 of padding.
    const std::uint64_t padded = (size + 3) & ~std::uint64_t(3);
    if (bytes == 0 || std::uint64_t(end - at) < padded)
        return false;
    // Pixels are read through a separate pointer, so that `at` moves by the padded size from the
    // start of the data.
    const std::uint8_t* in = at;
    for (std::uint32_t row = 0; row < window.nHeight; ++row)
        for (std::uint32_t column = 0; column < window.nWidth; ++column)
            setPixel(picture, window.x + column, window.y + row, decodePixel(in, window.nFormat));
    at += padded;
    return true;
}

} // namespace

// Reads one pixel as ARGB and moves `in` past it, by 4 bytes for layouts 16 to 23 and by 2 for 24
// to 33. Other layouts give 0 and leave `in` where it is, so a caller has to check the format
// first.
std::uint32_t decodePixel(const std::uint8_t*& in, Display::eDataFormat format)
{
    const std::uint8_t* b = in;
    // The compressed formats use the pixel layout of their plain counterparts, so the flag is
    // removed before the layout is chosen.
    const unsigned layout = unsigned(format) & ~unsigned(Display::eDataFormatCompressed);
    if (layout >= 16 && layout <= 23)
    {
        in += 4;
        switch (layout)
        {
        case 16:
            return argb(0xFF, b[1], b[2], b[3]);
        case 17:
            return argb(0xFF, b[0], b[1], b[2]);
        case 18:
            return argb(b[0], b[1], b[2], b[3]);
        case 19:
            return argb(b[3], b[0], b[1], b[2]);
        case 20:
            return argb(0xFF, b[3], b[2], b[1]);
        case 21:
            return argb(0xFF, b[2], b[1], b[0]);
        case 22:
            return argb(b[0], b[3], b[2], b[1]);
        default:
            return argb(b[3], b[2], b[1], b[0]);
        }
    }
    if (layout < 24 || layout > 33)
        return 0;
    in += 2;
    const std::uint32_t v = readBE16(b);
    // A one-bit alpha becomes fully opaque or fully transparent; it sits in the top bit for
    // layouts 26 and 30 and in the lowest for 27 and 31.
    const std::uint32_t top = v & 0x8000 ? 0xFF : 0, low = v & 1 ? 0xFF : 0;
    switch (layout)
    {
    case 24:
        return argb(0xFF, widen5(v >> 10), widen5(v >> 5), widen5(v));
    case 25:
        return argb(0xFF, widen5(v >> 11), widen5(v >> 6), widen5(v >> 1));
    case 26:
        return argb(top, widen5(v >> 10), widen5(v >> 5), widen5(v));
    case 27:
        return argb(low, widen5(v >> 11), widen5(v >> 6), widen5(v >> 1));
    case 28:
        return argb(0xFF, widen5(v), widen5(v >> 5), widen5(v >> 10));
    case 29:
        return argb(0xFF, widen5(v >> 1), widen5(v >> 6), widen5(v >> 11));
    case 30:
        return argb(top, widen5(v), widen5(v >> 5), widen5(v >> 10));
    case 31:
        return argb(low, widen5(v >> 1), widen5(v >> 6), widen5(v >> 11));
    case 32:
        // 0xF800 has only the upper five bits set and gives 0xFFFF0000, red; the next layout swaps
        // the outer fields and makes it 0xFF0000FF, blue.
        return argb(0xFF, widen5(v >> 11), widen6(v >> 5), widen5(v));
    default:
        return argb(0xFF, widen5(v), widen6(v >> 5), widen5(v >> 11));
    }
}

bool applyPixelReport(UIA::Picture& picture, Display::eDataFormat format, const std::uint8_t* report,
                      std::size_t size)
{
    if (report == nullptr || size < s_nReportHeader)
        return false;
    const std::uint32_t x = readLE16(report), y = readLE16(report + 2);
    const std::uint32_t width = readLE16(report + 4), height = readLE16(report + 6);
    const std::uint8_t* in = report + s_nReportHeader;
    const std::size_t data = size - s_nReportHeader;
    const unsigned bytes = pixelBytes(format);
    const bool mono =
        format == Display::eDataFormatMonoVertical || format == Display::eDataFormatMonoHorizontal;
    // The size is checked before a pixel is written, in 64 bits, so the loops cannot read past the
    // report. In the mono formats width * height counts bytes of 8 pixels. Data beyond the
    // rectangle is ignored.
    if ((!mono && (bytes == 0 || unsigned(format) >= 80)) ||
        std::uint64_t(width) * height * (mono ? 1 : bytes) > data)
        return false;
    for (std::uint32_t row = 0; row < height; ++row)
        for (std::uint32_t column = 0; column < width; ++column)
        {
            if (!mono)
            {
                setPixel(picture, x + column, y + row, decodePixel(in, format));
                continue;
            }
            const std::uint8_t byte = *in++;
            for (std::uint32_t k = 0; k < 8; ++k)
            {
                // Vertical: `row` counts pages, bit k is row 8p + k; horizontal: `column` counts bytes,
                // the most significant bit leftmost.
                const bool dark =
                    format == Display::eDataFormatMonoVertical ? (byte >> k) & 1 : (byte << k) & 0x80;
                if (format == Display::eDataFormatMonoVertical)
                    setPixel(picture, x + column, 8 * std::uint64_t(y + row) + k, dark ? s_nBlack : s_nWhite);
                else
                    setPixel(picture, 8 * std::uint64_t(x + column) + k, y + row, dark ? s_nBlack : s_nWhite);
            }
        }
    return true;
}

// Takes a run of updates, each a window request, its pixel data and an end request. Returns false
// at the first malformed one; what was drawn before it stays. An empty transfer succeeds as long
// as `bytes` is not null.
bool applyBulkTransfer(UIA::Picture* const* pictures, std::size_t count, const std::uint8_t* bytes,
                       std::size_t size)
{
    if (bytes == nullptr)
        return false;
    const std::uint8_t* at = bytes;
    const std::uint8_t* end = bytes + size;
    while (at < end)
    {
        if (end - at < Display::Bulk::WriteWindowRequest::s_nSize || at[0] != s_nWindowRequest)
            return false;
        const tWindow window{at[2],
                             Display::eDataFormat(at[3]),
                             readBE16(at + 8),
                             readBE16(at + 10),
                             readBE16(at + 12),
                             readBE16(at + 14)};
        at += Display::Bulk::WriteWindowRequest::s_nSize;
        if (window.nDisplay >= count || pictures == nullptr)
            return false;
        if (pictures[window.nDisplay] == nullptr)
            return false;
        UIA::Picture& picture = *pictures[window.nDisplay];
        const bool compressed = window.nFormat == Display::eDataFormatCompressedXRGB ||
                                window.nFormat == Display::eDataFormatCompressedRGB565;
        // Both functions move `at` past the data they consume, which is the only way the position
        // of the end request is known.
        if (!(compressed ? applyCompressed(picture, window, at, end)
                         : applyUncompressed(picture, window, at, end)))
            return false;
        // The end request must name the display of the window it closes.
        if (end - at < Display::Bulk::EndOfUpdateRequest::s_nSize || at[0] != s_nEndRequest ||
            at[2] != window.nDisplay)
            return false;
        at += Display::Bulk::EndOfUpdateRequest::s_nSize;
    }
    return true;
}

// Replays the calls on two fresh panels and then draws them, so `calls` has to hold the windows
// and modes set earlier as well as the data. A malformed display call makes the result false but
// is passed over, and the rest still applies. Both pictures must exist.
bool applyST7529Transfers(UIA::Picture* const (&pictures)[2], const std::vector<tFX2Call>& calls)
{
    tGrayPanel panels[2];
    bool ok = true;
    for (const tFX2Call& call : calls)
    {
        if (call.nKind != tFX2Call::eLongDisplay)
            continue;
        // The display select (0 or 2) and the byte count; the command byte leads the bytes.
        if (call.collScalars.size() < 2 || call.collScalars[1] != call.collBytes.size() ||
            call.collBytes.empty() || call.collScalars[0] > 2)
        {
            ok = false;
            continue;
        }
        tGrayPanel& panel = panels[call.collScalars[0] / 2];
        const std::uint8_t* p = call.collBytes.data() + 1;
        const std::size_t n = call.collBytes.size() - 1;
        switch (call.collBytes[0])
        {
        case 0x75:
            if (n >= 2)
            {
                // Setting a window also moves the write position to its start, in this direction
                // only; the column command does the same for columns.
                panel.nLine0 = panel.nLine = p[0];
                panel.nLine1 = p[1];
            }
            break;
        case 0x15:
            if (n >= 2)
            {
                panel.nColumn0 = panel.nColumn = p[0];
                panel.nColumn1 = p[1];
            }
            break;
        case 0xBC:
            if (n >= 3)
                panel.nScanMode = p[2];
            break;
        case 0xA6:
        case 0xA7:
            // Only noted here and applied when drawing, so it also affects levels written before
            // it.
            panel.bInverted = call.collBytes[0] == 0xA7;
            break;
        case 0x5C:
            // Continues at the current position, so one image may be split over several of these
            // calls.
            panel.write(p, n);
            break;
        default:
            break;
        }
    }
    for (unsigned d = 0; d < 2; ++d)
    {
        UIA::Picture& picture = *pictures[d];
        picture.setSize(int(s_nGrayPanelColumns * 3), int(s_nGrayPanelLines));
        // Unwritten pixels keep this 0, which tells them apart from a written black, 0xFF000000.
        picture.clear(0);
        for (unsigned y = 0; y < s_nGrayPanelLines; ++y)
            for (unsigned x = 0; x < s_nGrayPanelColumns * 3; ++x)
            {
                int level = panels[d].collMemory[y * s_nGrayPanelColumns * 3 + x];
                if (level < 0)
                    continue;
                if (panels[d].bInverted)
                    level = 255 - level;
                const std::uint32_t v = std::uint32_t(level);
                picture.setPixelUC(int(x), int(y), 0xFF000000u | (v << 16) | (v << 8) | v);
            }
    }
    return ok;
}

} // namespace VX::HWL2::TESTING
