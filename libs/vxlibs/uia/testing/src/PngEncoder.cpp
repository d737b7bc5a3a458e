/*
 * Builds PNG files in memory for tests. The general encoder takes raw samples in a chosen libpng
 * format and collects the output in a byte vector through a write callback. The picture version
 * reorders its pixels to RGBA bytes and passes them to the general one.
 */
#include "vx/uia/testing/PngEncoder.h"

#include "vx/uia/Picture.h"

#include <png.h>

#include <stdexcept>

namespace VX::UIA::Testing
{
namespace
{

void appendPngBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Nothing is buffered outside the vector. The empty function is still needed: given null, libpng
// would use its own flush, which takes the io pointer for a FILE.
void flushPngBytes(png_structp) {}

} // namespace

Bytes encodePng(int width, int height, int colourType, int bitDepth, const Bytes& samples,
                const Bytes& palette, const Bytes& transparency, bool interlaced)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng errors land here; the structures are released before the exception leaves.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("png encode failed");
    }
    png_set_write_fn(png, &out, appendPngBytes, flushPngBytes);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), bitDepth, colourType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> entries;
    // Only whole triples are taken: 8 palette bytes give 2 entries and the last 2 bytes are
    // dropped.
    for (std::size_t i = 0; i + 2 < palette.size(); i += 3)
        entries.push_back(png_color{palette[i], palette[i + 1], palette[i + 2]});
    if (!entries.empty())
        png_set_PLTE(png, info, entries.data(), int(entries.size()));
    if (!transparency.empty())
        png_set_tRNS(png, info, transparency.data(), int(transparency.size()), nullptr);
    // Writes the chunks that precede the image data, so the palette and transparency must be set
    // by now.
    png_write_info(png, info);
    // The row length follows from the samples, not from the format: 6 bytes at height 2 make rows
    // at offsets 0 and 3. The caller must therefore supply complete rows of equal length. The test
    // for height avoids a division by zero.
    const std::size_t rowBytes = height > 0 ? samples.size() / std::size_t(height) : 0;
    std::vector<png_bytep> rows;
    for (int y = 0; y < height; ++y)
        rows.push_back(const_cast<png_bytep>(samples.data() + std::size_t(y) * rowBytes));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes encodePng(const Picture& picture)
{
    const int width = picture.getWidth();
    const int height = picture.getHeight();
    // Written through a plain pointer: the tests save screens of a million pixels, and a push_back per
    // byte costs seconds each in the sanitizer builds.
    const std::size_t count = std::size_t(width) * std::size_t(height);
    Bytes samples(count * 4);
    const std::uint32_t* pixels = picture.getPixels();
    std::uint8_t* out = samples.data();
    for (std::size_t i = 0; i < count; ++i, out += 4)
    {
        // Shifts make the result independent of the host's byte order: 0x80112233 is stored as 11
        // 22 33 80.
        const std::uint32_t argb = pixels[i];
        out[0] = std::uint8_t(argb >> 16);
        out[1] = std::uint8_t(argb >> 8);
        out[2] = std::uint8_t(argb);
        out[3] = std::uint8_t(argb >> 24);
    }
    return encodePng(width, height, PNG_COLOR_TYPE_RGB_ALPHA, 8, samples);
}

} // namespace VX::UIA::Testing
