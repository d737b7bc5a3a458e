/*
 * Reads true-colour TGA images, plain or run-length packed, at 16, 24 or 32 bits per pixel, and
 * writes plain 32-bit ones. Reading goes through the header, the checks and the sizing of the
 * picture, then takes one of three pixel paths, looks for alpha and finally flips the rows if the
 * file stores them bottom first. The pixel decoder serves two of the paths; plain 32-bit data goes
 * directly into the picture.
 */
#include "vx/uia/Picture.h"

#include "vx/gp/IStorage.h"
#include "vx/gp/Stream.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace VX::UIA
{
namespace
{

bool storageGood(const GP::Stream& stream)
{
    return stream.getStorage() != nullptr && stream.getStorage()->isGood();
}

/// Turns one stored pixel of `bytesPerPixel` bytes into a picture word.
class TgaPixelDecoder
{
public:
    // `swapped` is for streams that are not little-endian: it reverses the bytes of 16-bit and
    // 32-bit pixels. Three-byte pixels are read as blue, green, red either way.
    TgaPixelDecoder(int bytesPerPixel, bool swapped) : m_nBytes(bytesPerPixel), m_bSwapped(swapped) {}

    std::uint32_t decode(const std::uint8_t* p) const
    {
        switch (m_nBytes)
        {
        case 4:
        {
            std::uint32_t word = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                 std::uint32_t(p[3]) << 24;
            return m_bSwapped ? __builtin_bswap32(word) : word;
        }
        case 3:
            return 0xFF000000u | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | std::uint32_t(p[0]);
        default:
        {
            // Five bits per colour, moved to the top of each byte: 0x7C00 becomes 0xFFF80000. The
            // low three bits stay zero, so full red is 0xF8 and not 0xFF.
            const std::uint32_t v =
                m_bSwapped ? (std::uint32_t(p[0]) << 8 | p[1]) : (std::uint32_t(p[1]) << 8 | p[0]);
            // Only the value 0 is transparent. The top bit is not looked at, so 0x8000 becomes
            // opaque black, 0xFF000000.
            if (v == 0)
                return 0;
            return 0xFF000000u | ((v >> 10) & 0x1F) << 19 | ((v >> 5) & 0x1F) << 11 | (v & 0x1F) << 3;
        }
        }
    }

private:
    int m_nBytes;
    bool m_bSwapped;
};

} // namespace

// The orientation is not used. The header fields must be read in exactly this order, including
// those whose values are dropped, because each read moves the stream on.
bool Picture::readTGA(GP::Stream& stream, eOrientation, bool detectAlpha)
{
    stream.readU8(); // ID length (an ID field is not skipped)
    stream.readU8(); // colour-map type
    const std::uint8_t imageType = stream.readU8();
    stream.readU16(); // colour-map first entry
    stream.readU16(); // colour-map length
    stream.readU8();  // colour-map entry size
    stream.readU16(); // x origin
    stream.readU16(); // y origin
    const int width = stream.readU16();
    const int height = stream.readU16();
    const std::uint8_t depth = stream.readU8();
    const std::uint8_t descriptor = stream.readU8();
    // One check after the last header field covers the reads above; the values are not used before
    // it.
    if (!storageGood(stream))
        return false;
    // Type 2 is uncompressed true colour and type 10 the same with run-length packets;
    // colour-mapped and grey images are refused.
    if (imageType != 2 && imageType != 10)
        return false;
    if (width > s_nMaxDimension || height > s_nMaxDimension)
        return false;
    if (!sizeForReading(width, height))
        return false;
    // Cleared up front because the scan further down is skipped for 24-bit images, which have no
    // alpha.
    if (detectAlpha)
        m_bAlphaChannel = false;
    if (depth != 32 && depth != 24 && depth != 16)
        return false;

    const int bytesPerPixel = depth / 8;
    const bool swapped = stream.getByteOrder() != GP::Endian::eLittleEndian;
    const TgaPixelDecoder decoder(bytesPerPixel, swapped);
    const std::size_t count = std::size_t(width) * std::size_t(height);

    if (imageType == 2 && depth == 32)
    {
        // One raw read straight into the pixels.
        if (stream.readRaw(m_pPixels, count * 4) != count * 4)
            return false;
        // The raw read does not go through the decoder, so the byte reversal it would do is made
        // up for here.
        if (swapped)
            for (std::size_t i = 0; i < count; ++i)
                m_pPixels[i] = __builtin_bswap32(m_pPixels[i]);
    }
    else if (imageType == 2)
    {
        // Holds one row at a time; a short row fails the read, with the rows before it already in
        // the picture.
        std::vector<std::uint8_t> row(std::size_t(width) * bytesPerPixel);
        for (int y = 0; y < height; ++y)
        {
            if (stream.readRaw(row.data(), row.size()) != row.size())
                return false;
            std::uint32_t* out = m_pPixels + std::size_t(y) * width;
            for (int x = 0; x < width; ++x)
                out[x] = decoder.decode(&row[std::size_t(x) * bytesPerPixel]);
        }
    }
    else
    {
        // Run-length packets; a packet that would run past the last pixel fails the read.
        std::uint8_t raw[128 * 4];
        // Counts pixels across the whole image, not per row, so a packet may run over the end of a
        // row. An image without pixels reads no packet.
        std::size_t filled = 0;
        while (filled < count)
        {
            std::uint8_t header = 0;
            if (stream.readRaw(&header, 1) != 1)
                return false;
            // The low seven bits hold the length less one, giving 1 to 128 pixels, which is why
            // `raw` has room for 128 pixels of four bytes. 0x83 repeats one pixel four times; 0x03
            // is followed by four separate pixels.
            const std::size_t run = (header & 0x7F) + 1u;
            // Written as a subtraction from `count`, which cannot wrap because the loop holds
            // `filled` below `count`.
            if (run > count - filled)
                return false;
            if (header & 0x80)
            {
                if (stream.readRaw(raw, bytesPerPixel) != std::size_t(bytesPerPixel))
                    return false;
                std::fill(m_pPixels + filled, m_pPixels + filled + run, decoder.decode(raw));
            }
            else
            {
                if (stream.readRaw(raw, run * bytesPerPixel) != run * bytesPerPixel)
                    return false;
                for (std::size_t i = 0; i < run; ++i)
                    m_pPixels[filled + i] = decoder.decode(raw + i * bytesPerPixel);
            }
            filled += run;
        }
    }

    // At 32 bits any alpha byte below 255 counts. At 16 bits the decoder yields either 0 or an
    // opaque colour, so looking for 0 is enough.
    if (detectAlpha && depth != 24)
    {
        std::uint32_t* end = m_pPixels + count;
        if (depth == 32)
            m_bAlphaChannel = std::any_of(m_pPixels, end, [](std::uint32_t p) { return (p >> 24) < 255; });
        else
            m_bAlphaChannel = std::any_of(m_pPixels, end, [](std::uint32_t p) { return p == 0; });
    }

    // Bit 0x20 set means the top row comes first. Otherwise the rows are exchanged in place from
    // both ends: with 5 rows, 0 and 4, then 1 and 3, while row 2 stays.
    if (!(descriptor & 0x20))
        for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(m_pPixels + std::size_t(top) * width, m_pPixels + std::size_t(top + 1) * width,
                             m_pPixels + std::size_t(bottom) * width);
    return true;
}

// The result is worked out from the dimensions, not from what the stream accepted: an 18-byte
// header plus four bytes per pixel, so 34 for a 2 x 2 picture.
std::uint32_t Picture::writeTGA(GP::Stream& stream, eOrientation)
{
    stream.writeS8(0);                        // ID length
    stream.writeS8(0);                        // colour-map type
    stream.writeS8(2);                        // uncompressed true colour
    stream.writeU16(0);                       // colour-map first entry
    stream.writeU16(0);                       // colour-map length
    stream.writeS8(0);                        // colour-map entry size
    stream.writeU16(0);                       // x origin
    stream.writeU16(0);                       // y origin
    stream.writeU16(std::uint16_t(m_nWidth)); // low 16 bits of the width
    stream.writeU16(std::uint16_t(m_nHeight));
    stream.writeS8(32);
    stream.writeS8(0); // bottom-left origin
    // Bottom row first, to agree with the origin just written; readTGA turns the rows round again.
    for (int y = m_nHeight - 1; y >= 0; --y)
        stream.writeRaw(m_pPixels + std::size_t(y) * m_nWidth, std::size_t(m_nWidth) * 4);
    return 18u + std::uint32_t(m_nWidth) * std::uint32_t(m_nHeight) * 4u;
}

} // namespace VX::UIA
