#pragma once

#include "vx/gp/Rect.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

namespace VX::UIA
{
class Picture;
} // namespace VX::UIA

namespace VX::UIA::Testing
{

/// Probes that check what was drawn into a picture. Coordinates are pixels of the buffer (the picture's
/// origin and clipping play no part); rectangles are half-open and cut to the picture. The checks answer
/// an empty text when they hold and otherwise say what differs, so a test writes
/// `EXPECT_EQ(checkFilled(picture, rect, colour), "")` and reads the difference in the failure.

/// One expected pixel.
struct tPixelProbe
{
    int x = 0;
    int y = 0;
    std::uint32_t colour = 0;
};

/// The pixel at (x, y); none outside the picture.
std::optional<std::uint32_t> pixelAt(const Picture& picture, int x, int y);

/// How many pixels of the rectangle have exactly this colour.
std::size_t countPixels(const Picture& picture, const GP::Rect& rect, std::uint32_t colour);

/// The colour most pixels of the rectangle have (the lowest value among equals); none for an empty area.
std::optional<std::uint32_t> dominantColour(const Picture& picture, const GP::Rect& rect);

/// The smallest rectangle holding every pixel that is not `background`; empty (0, 0, 0, 0) when all are.
GP::Rect findBounds(const Picture& picture, std::uint32_t background);

/// Empty when every pixel of the rectangle has the colour (a rectangle reaching outside the picture
/// fails); otherwise the first differing pixel and the count of differing ones.
std::string checkFilled(const Picture& picture, const GP::Rect& rect, std::uint32_t colour);

/// Empty when each probed pixel has its colour; otherwise one line per pixel that has not.
std::string checkPixels(const Picture& picture, std::initializer_list<tPixelProbe> probes);

/// "0xAARRGGBB", the form the checks report colours in.
std::string colourText(std::uint32_t colour);

} // namespace VX::UIA::Testing
