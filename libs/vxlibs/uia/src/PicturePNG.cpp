/*
 * Decodes a PNG stream into the picture's 32-bit pixels, alpha in the top byte. The picture's read
 * method creates the libpng structures in a scope object, hands them with a row table to the
 * decoder, and then settles the alpha flag. Inside the decoder the order is fixed: jump point,
 * read function, header, conversions, buffer, rows. A failure inside libpng or a short stream
 * jumps back to the decoder's start and comes out as false.
 */
#include "vx/uia/Picture.h"

#include "vx/gp/Stream.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <vector>

namespace VX::UIA
{
namespace
{

// Runs inside libpng, with the stream arriving through the io pointer. png_error does not return,
// so a truncated file abandons the decode instead of continuing with unread bytes.
void readFromStream(png_structp png, png_bytep data, png_size_t length)
{
    auto* stream = static_cast<GP::Stream*>(png_get_io_ptr(png));
    if (stream->readRaw(data, length) != length)
        png_error(png, "short read");
}

// Makes the setjmp in decodePng return 1. It must not return, because libpng does not expect its
// error handler to come back.
[[noreturn]] void jumpBack(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

/// Owns the libpng structures for one read.
class PngReadScope
{
public:
    // Either creation can fail and leave its pointer null, so the user has to check both before
    // decoding.
    PngReadScope()
    {
        m_pPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpBack, ignoreWarning);
        if (m_pPng)
            m_pInfo = png_create_info_struct(m_pPng);
    }
    ~PngReadScope()
    {
        png_destroy_read_struct(m_pPng ? &m_pPng : nullptr, m_pInfo ? &m_pInfo : nullptr, nullptr);
    }
    PngReadScope(const PngReadScope&) = delete;
    PngReadScope& operator=(const PngReadScope&) = delete;

    png_structp png() const { return m_pPng; }
    png_infop info() const { return m_pInfo; }

private:
    png_structp m_pPng = nullptr;
    png_infop m_pInfo = nullptr;
};

/// The decode proper. Everything that changes after setjmp lives in the caller's frame (`rows`) or in the
/// picture, so a jump back from libpng leaves no object in an undetermined state.
bool decodePng(Picture& picture, GP::Stream& stream, png_structp png, png_infop info,
               std::vector<png_bytep>& rows, int& colourTypeOut)
{
    // The jump target is valid only while this function runs, so the libpng calls that may raise
    // an error while decoding belong below this line.
    if (setjmp(png_jmpbuf(png)))
        return false;

    png_set_read_fn(png, &stream, readFromStream);
    // Lets libpng refuse an oversized header while reading it, before any pixel memory is
    // requested.
    png_set_user_limits(png, Picture::s_nMaxDimension, Picture::s_nMaxDimension);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0, interlace = 0;
    if (!png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr))
        return false;
    if (width > png_uint_32(Picture::s_nMaxDimension) || height > png_uint_32(Picture::s_nMaxDimension))
        return false;
    // Taken before png_read_update_info, which rewrites the info to the converted format; a
    // palette image would then show up as RGB.
    colourTypeOut = colourType;

    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (bitDepth == 16)
        png_set_strip_16(png);
    // Each case aims at four bytes per pixel in the order blue, green, red, alpha. The filler
    // supplies alpha 255 where there is none. The grey cases need no BGR swap because their three
    // colour bytes are equal.
    switch (colourType)
    {
    case PNG_COLOR_TYPE_GRAY:
        png_set_filler(png, 255, PNG_FILLER_AFTER);
        png_set_gray_to_rgb(png);
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        png_set_gray_to_rgb(png);
        break;
    case PNG_COLOR_TYPE_RGB:
        png_set_filler(png, 255, PNG_FILLER_AFTER);
        png_set_bgr(png);
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        png_set_bgr(png);
        break;
    case PNG_COLOR_TYPE_PALETTE:
        png_set_filler(png, 255, PNG_FILLER_AFTER);
        png_set_palette_to_rgb(png);
        png_set_bgr(png);
        break;
    default:
        return false;
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Whatever the transformations made of the image, each row must be exactly one picture row.
    if (png_get_rowbytes(png, info) != png_size_t(width) * 4)
        return false;

    if (!picture.sizeForReading(int(width), int(height)))
        return false;
    // The row table points straight into the picture, so it can be built only after the buffer has
    // its size. With a width of 10, row 3 starts at pixel 30.
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(picture.getPixels() + std::size_t(y) * width);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

} // namespace

bool Picture::readPNG(GP::Stream& stream, eOrientation, bool detectAlpha)
{
    PngReadScope scope;
    if (!scope.png() || !scope.info())
        return false;
    std::vector<png_bytep> rows;
    int colourType = -1;
    if (!decodePng(*this, stream, scope.png(), scope.info(), rows, colourType))
        return false;

    if (detectAlpha)
    {
        // The file's colour type only permits alpha; the flag is set when at least one pixel is
        // really below 255. A fully opaque RGBA file therefore ends with the flag off.
        const bool mayHaveAlpha = colourType == PNG_COLOR_TYPE_PALETTE ||
                                  colourType == PNG_COLOR_TYPE_GRAY_ALPHA ||
                                  colourType == PNG_COLOR_TYPE_RGB_ALPHA;
        std::uint32_t* end = m_pPixels + std::size_t(m_nWidth) * m_nHeight;
        m_bAlphaChannel =
            mayHaveAlpha && std::any_of(m_pPixels, end, [](std::uint32_t p) { return (p >> 24) < 255; });
    }
    else
        m_bAlphaChannel = false;
    return true;
}

} // namespace VX::UIA
