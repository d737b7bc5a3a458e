/*
 * Makes image data in memory for tests: JPEG files, colour profiles, and profiles cut into the
 * marker chunks that a JPEG carries. The chunks from iccChunks() can be passed to encodeJpeg() as
 * its app2 option, which writes them ahead of the pixels. The caller can make the chunk headers
 * state wrong counts, so that readers can be tested on damaged input as well.
 */
#include "ImageEncoders.h"

#include <cstdio>

#include <jpeglib.h>
#include <lcms2.h>

#include <cstring>
#include <stdexcept>

namespace VX::UIA::TEST
{
// The samples are rows from top to bottom without padding and must hold width x height x
// components bytes. One component means grey, and other counts are declared as RGB.
Bytes encodeJpeg(int width, int height, const Bytes& samples, const JpegOptions& options)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = options.components;
    info.in_color_space = options.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space and overwrite later settings, so this comes
    // after the one and before the others. For RGB input they choose YCbCr, which storeRgb then
    // undoes.
    jpeg_set_defaults(&info);
    if (options.storeRgb)
        jpeg_set_colorspace(&info, JCS_RGB);
    jpeg_set_quality(&info, options.quality, TRUE);
    if (options.progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    // libjpeg takes extra markers only between the start of the compression and the first row.
    for (const Bytes& marker : options.app2)
        jpeg_write_marker(&info, JPEG_APP0 + 2, marker.data(), unsigned(marker.size()));
    const std::size_t rowBytes = std::size_t(width) * std::size_t(options.components);
    for (int y = 0; y < height; ++y)
    {
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + std::size_t(y) * rowBytes);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // The buffer and its size are final only once the compression is finished. The library
    // allocated the buffer but leaves freeing it to the caller, hence the copy.
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

std::vector<Bytes> iccChunks(const Bytes& profile, int chunkCount, const std::vector<int>& statedCounts)
{
    std::vector<Bytes> chunks;
    // Rounded up, so that no byte is left over: 10 bytes in 4 chunks give a step of 3 and the
    // sizes 3, 3, 3 and 1. The chunk count must not be 0.
    const std::size_t step = (profile.size() + std::size_t(chunkCount) - 1) / std::size_t(chunkCount);
    for (int i = 0; i < chunkCount; ++i)
    {
        Bytes chunk{'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0};
        // Chunks are numbered from 1, in a single byte.
        chunk.push_back(std::uint8_t(i + 1));
        chunk.push_back(
            std::uint8_t(std::size_t(i) < statedCounts.size() ? statedCounts[std::size_t(i)] : chunkCount));
        // Both ends are limited to the profile, so late chunks may be empty: 5 bytes in 4 chunks
        // give 2, 2, 1 and 0.
        const std::size_t begin = std::min(profile.size(), std::size_t(i) * step);
        const std::size_t end = std::min(profile.size(), begin + step);
        chunk.insert(chunk.end(), profile.begin() + std::ptrdiff_t(begin),
                     profile.begin() + std::ptrdiff_t(end));
        chunks.push_back(chunk);
    }
    return chunks;
}

Bytes srgbProfile()
{
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    // Without a buffer the call only reports the size needed, and the second call writes the
    // profile.
    cmsSaveProfileToMem(profile, nullptr, &size);
    Bytes bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

} // namespace VX::UIA::TEST
