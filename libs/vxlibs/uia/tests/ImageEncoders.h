#pragma once

// Small encoders the tests use to make their own PNG and JPEG files (the PNG one is shared by every test
// program that draws).

#include "StreamTestUtil.h"
#include "vx/uia/testing/PngEncoder.h"

#include <cstdint>
#include <vector>

namespace VX::UIA::TEST
{

using Testing::encodePng;

struct JpegOptions
{
    int components = 3;      ///< 1 grey, 3 colour
    bool storeRgb = false;   ///< keep RGB (no YCbCr conversion)
    std::vector<Bytes> app2; ///< APP2 markers to write after the header
    int quality = 95;
    bool progressive = false; ///< the library's usual progression of scans
};

/// A JPEG of interleaved 8-bit samples.
Bytes encodeJpeg(int width, int height, const Bytes& samples, const JpegOptions& options);

/// `profile` split into ICC_PROFILE APP2 chunks; `statedCounts` overrides the chunk count per chunk.
std::vector<Bytes> iccChunks(const Bytes& profile, int chunkCount, const std::vector<int>& statedCounts = {});

/// An sRGB profile as bytes.
Bytes srgbProfile();

} // namespace VX::UIA::TEST
