#pragma once

#include "vx/gp/Rect.h"

#include <cstdint>

namespace VX::UIA
{
class Picture;
} // namespace VX::UIA

namespace VX::HWL2::Display
{

/// Pixel formats of device displays, as stored in requests and device reports.
enum eDataFormat : std::uint32_t
{
    /// Monochrome, one byte = 8 rows of a column (least significant bit on top), pages of 8 rows.
    eDataFormatMonoVertical = 0,
    /// Monochrome, one byte = 8 pixels of a row (most significant bit leftmost).
    eDataFormatMonoHorizontal = 1,
    eDataFormatXRGB = 16,
    eDataFormatRGBX = 17,
    eDataFormatARGB = 18,
    eDataFormatRGBA = 19,
    eDataFormatXBGR = 20,
    eDataFormatBGRX = 21,
    eDataFormatABGR = 22,
    eDataFormatBGRA = 23,
    eDataFormatXRGB1555 = 24,
    eDataFormatRGBX5551 = 25,
    eDataFormatARGB1555 = 26,
    eDataFormatRGBA5551 = 27,
    eDataFormatXBGR1555 = 28,
    eDataFormatBGRX5551 = 29,
    eDataFormatABGR1555 = 30,
    eDataFormatBGRA5551 = 31,
    eDataFormatRGB565 = 32,
    eDataFormatBGR565 = 33,
    /// The compressed bulk stream; bit 0x40 marks it.
    eDataFormatCompressed = 0x40,
    /// Compressed, units of one pixel as format 16.
    eDataFormatCompressedXRGB = 80,
    /// Compressed, units of two horizontally adjacent pixels, each as format 32.
    eDataFormatCompressedRGB565 = 96,
};

/// Bytes per pixel (0 for the monochrome formats), pixels per byte and the two layout flags (alpha
/// present; components shifted to the low end). False for values without a layout.
bool getDataFormatProperties(eDataFormat format, unsigned int& bytesPerPixel, unsigned int& pixelsPerByte,
                             bool& flagA, bool& flagB);

/// Writes one ARGB pixel in `format` (4 or 2 bytes, high byte first) and advances `out`; writes nothing
/// for a format without a per-pixel encoding.
void renderPixel(unsigned int argb, eDataFormat format, unsigned char*& out);

/// Widens `rect` to the granularity of `format` (8-row pages, 8-pixel bytes, pixel pairs).
void adjustUpdateRectForFormat(GP::Rect& rect, eDataFormat format);

namespace Bulk
{

/// One request of the bulk display protocol: bytes as they go over the pipe.
struct Request
{
    unsigned char aBytes[4];
};

/// The 16-byte window request (big-endian fields), filled in place at `at`.
struct WriteWindowRequest
{
    static constexpr unsigned int s_nSize = 16;
    WriteWindowRequest(unsigned char* at, unsigned char display, unsigned int value, unsigned int x,
                       unsigned int y, unsigned int width, unsigned int height, eDataFormat format);
};

/// The 4-byte end-of-update request, filled in place at `at`.
struct EndOfUpdateRequest
{
    static constexpr unsigned int s_nSize = 4;
    EndOfUpdateRequest(unsigned char* at, unsigned char display);
};

/// Writes the pixel data of the window (x, y, width, height) of `picture` at `out` and advances it past the
/// data. Compressed formats send only units that differ from `previous` (when it has the picture's size)
/// and fold runs of three or more equal units. False, with nothing usable written, when the data does not
/// fit into `bufferSize` bytes, for formats without encoding, for a window outside the picture and for an
/// odd x or width in format 96.
bool renderPixelData(const UIA::Picture& picture, unsigned int x, unsigned int y, unsigned int width,
                     unsigned int height, eDataFormat format, unsigned int*& out, unsigned int bufferSize,
                     const UIA::Picture* previous);

} // namespace Bulk

/// Page data of 128 x 64 monochrome displays with the ST7565P controller.
class ST7565P
{
public:
    /// Widens `rect` to whole 8-row pages; `size` the bytes of its page data.
    static void calcDrawDataParams(GP::Rect& rect, unsigned int& size);
    /// Page by page, columns left to right: bit k is 1 when pixel (x, 8p + k) has the top bit of `channel`
    /// clear (dark pixels set). At most `size` bytes; false when the rectangle needs more or lies outside.
    static bool renderDrawData(const UIA::Picture& picture, unsigned int channel, const GP::Rect& rect,
                               unsigned char* data, unsigned int size);
};

} // namespace VX::HWL2::Display
