#pragma once

#include "vx/hwl2/DisplayEncoding.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace VX::UIA
{
class Picture;
} // namespace VX::UIA

namespace VX::HWL2::TESTING
{

struct tFX2Call;

/// What a display does with the data it receives, for tests that check pictures on the device side: the
/// reverse of the display encodings. Colours come back with each component widened to 8 bits (a 5-bit
/// component c as c << 3 | c >> 2), so pure colours survive the trip; monochrome pixels are black when set,
/// white when clear.

/// Reads one pixel of `format` (4 or 2 bytes, high byte first) at `in` and advances it; 0 and nothing read
/// for a format without a per-pixel encoding.
std::uint32_t decodePixel(const std::uint8_t*& in, Display::eDataFormat format);

/// Applies one HID pixel report of a display in `format` (header x, y, width, height little-endian, then
/// the pixel bytes; monochrome formats count pages or bytes as the encoders do) to `picture`. Pixels
/// outside the picture are left out. False for a short report or a format without HID pixel reports.
bool applyPixelReport(UIA::Picture& picture, Display::eDataFormat format, const std::uint8_t* report,
                      std::size_t size);

/// Applies one bulk transfer (window request, pixel data, end request; several updates in a row) to the
/// pictures of displays 0 .. `count` - 1; compressed data keeps the skipped units. False when the transfer
/// is malformed (the updates before the fault stay applied).
bool applyBulkTransfer(UIA::Picture* const* pictures, std::size_t count, const std::uint8_t* bytes,
                       std::size_t size);

/// The two 255 x 64 gray-level panels on ST7529 controllers of a legacy-driver device, rebuilt from the long
/// display transfers among `calls` (in the order the driver received them; other calls are skipped): line
/// and column windows, scan mode (three pixels in two bytes, or a byte per pixel), inversion and memory
/// writes. Each written pixel gets its gray level (0 black, 255 white) in all three channels; pixels
/// nothing was written to are 0. `pictures` are resized to 255 x 64. False when a transfer is malformed
/// (it is skipped).
bool applyST7529Transfers(UIA::Picture* const (&pictures)[2], const std::vector<tFX2Call>& calls);

} // namespace VX::HWL2::TESTING
