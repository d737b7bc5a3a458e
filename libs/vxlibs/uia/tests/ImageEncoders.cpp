#include "ImageEncoders.h"

#include <cstdio>

#include <jpeglib.h>
#include <lcms2.h>
#include <png.h>

#include <cstring>
#include <stdexcept>

namespace VX::UIA::TEST
{
namespace
{

void appendPng(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flushPng(png_structp) {}

} // namespace

Bytes encodePng(int width, int height, int colourType, int bitDepth, const Bytes& samples,
                const Bytes& palette, const Bytes& transparency, bool interlaced)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("png encode failed");
    }
    png_set_write_fn(png, &out, appendPng, flushPng);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), bitDepth, colourType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> entries;
    for (std::size_t i = 0; i + 2 < palette.size(); i += 3)
        entries.push_back(png_color{palette[i], palette[i + 1], palette[i + 2]});
    if (!entries.empty())
        png_set_PLTE(png, info, entries.data(), int(entries.size()));
    if (!transparency.empty())
        png_set_tRNS(png, info, transparency.data(), int(transparency.size()), nullptr);
    png_write_info(png, info);
    const std::size_t rowBytes = samples.size() / std::size_t(height);
    std::vector<png_bytep> rows;
    for (int y = 0; y < height; ++y)
        rows.push_back(const_cast<png_bytep>(samples.data() + std::size_t(y) * rowBytes));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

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
    jpeg_set_defaults(&info);
    if (options.storeRgb)
        jpeg_set_colorspace(&info, JCS_RGB);
    jpeg_set_quality(&info, options.quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    for (const Bytes& marker : options.app2)
        jpeg_write_marker(&info, JPEG_APP0 + 2, marker.data(), unsigned(marker.size()));
    const std::size_t rowBytes = std::size_t(width) * std::size_t(options.components);
    for (int y = 0; y < height; ++y)
    {
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + std::size_t(y) * rowBytes);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

std::vector<Bytes> iccChunks(const Bytes& profile, int chunkCount, const std::vector<int>& statedCounts)
{
    std::vector<Bytes> chunks;
    const std::size_t step = (profile.size() + std::size_t(chunkCount) - 1) / std::size_t(chunkCount);
    for (int i = 0; i < chunkCount; ++i)
    {
        Bytes chunk{'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0};
        chunk.push_back(std::uint8_t(i + 1));
        chunk.push_back(
            std::uint8_t(std::size_t(i) < statedCounts.size() ? statedCounts[std::size_t(i)] : chunkCount));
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
    cmsSaveProfileToMem(profile, nullptr, &size);
    Bytes bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

} // namespace VX::UIA::TEST
