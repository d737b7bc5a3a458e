#pragma once

#include <cstdint>
#include <vector>

namespace VX::UIA
{
class Picture;
} // namespace VX::UIA

namespace VX::UIA::Testing
{

using Bytes = std::vector<std::uint8_t>;

/// A PNG file of `colourType` and `bitDepth` (libpng's values) from rows of samples as libpng expects
/// them; `palette` is RGB triples and `transparency` the tRNS bytes (palette alphas) when given. Throws
/// `std::runtime_error` when libpng refuses the description.
Bytes encodePng(int width, int height, int colourType, int bitDepth, const Bytes& samples,
                const Bytes& palette = {}, const Bytes& transparency = {}, bool interlaced = false);

/// The picture as an 8-bit RGBA PNG, pixel for pixel (straight alpha, as the picture keeps it).
Bytes encodePng(const Picture& picture);

} // namespace VX::UIA::Testing
