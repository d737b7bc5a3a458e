#pragma once

// Small encoders the tests use to make their own PNG and JPEG files.

#include "StreamTestUtil.h"

#include <cstdint>
#include <vector>

namespace VX::UIA::TEST
{

/// A PNG of `colourType` and `bitDepth` from rows of samples as libpng expects them; `palette` is RGB
/// triples and `transparency` the tRNS bytes (palette alphas) when given.
Bytes encodePng(int width, int height, int colourType, int bitDepth, const Bytes& samples,
                const Bytes& palette = {}, const Bytes& transparency = {}, bool interlaced = false);

struct JpegOptions
{
    int components = 3;      ///< 1 grey, 3 colour
    bool storeRgb = false;   ///< keep RGB (no YCbCr conversion)
    std::vector<Bytes> app2; ///< APP2 markers to write after the header
    int quality = 95;
};

/// A JPEG of interleaved 8-bit samples.
Bytes encodeJpeg(int width, int height, const Bytes& samples, const JpegOptions& options);

/// `profile` split into ICC_PROFILE APP2 chunks; `statedCounts` overrides the chunk count per chunk.
std::vector<Bytes> iccChunks(const Bytes& profile, int chunkCount, const std::vector<int>& statedCounts = {});

/// An sRGB profile as bytes.
Bytes srgbProfile();

} // namespace VX::UIA::TEST
