// Makes a picture-font sheet ("PFnt") of the Brannik screens from a TrueType face: the glyphs of the code
// points 0..255 (Latin-1) side by side in code order, each as wide as its advance, in opaque black on a
// transparent ground; row 0 marks the first column of every glyph. Control characters are one empty
// column. Run by the build:
//   hubvane_picture_font <font file> <pixel size> <glyph height> <output PNG>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr std::uint32_t kInk = 0xFF000000u;
constexpr std::uint32_t kMarker = 0xFFFF0000u;
constexpr int kMaxPixelSize = 64;

struct tGlyph
{
    int width = 1;
    int left = 0;
    int top = 0;
    int rows = 0;
    int columns = 0;
    std::vector<std::uint8_t> ink; ///< rows x columns, 1 where the glyph is black
};

bool isControl(int code)
{
    return code < 0x20 || (code >= 0x7F && code < 0xA0);
}

struct tFreeTypeDeleter
{
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

bool renderGlyph(FT_Face face, int code, tGlyph& glyph)
{
    if (isControl(code))
        return true;
    if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
        return false;
    const FT_GlyphSlot slot = face->glyph;
    glyph.width = std::max(1, int((slot->advance.x + 32) >> 6));
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.rows = int(slot->bitmap.rows);
    glyph.columns = int(slot->bitmap.width);
    glyph.ink.assign(std::size_t(glyph.rows) * std::size_t(glyph.columns), 0);
    for (int y = 0; y < glyph.rows; ++y)
    {
        const unsigned char* row = slot->bitmap.buffer + std::ptrdiff_t(y) * slot->bitmap.pitch;
        for (int x = 0; x < glyph.columns; ++x)
        {
            const bool set = slot->bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                 ? ((row[x / 8] >> (7 - x % 8)) & 1) != 0
                                 : row[x] >= 128;
            glyph.ink[std::size_t(y) * std::size_t(glyph.columns) + std::size_t(x)] = set ? 1 : 0;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf(stderr, "usage: %s <font file> <pixel size> <glyph height> <output PNG>\n", argv[0]);
        return 2;
    }
    const int size = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    if (size <= 0 || size > kMaxPixelSize || height <= 0 || height > 2 * kMaxPixelSize)
    {
        std::fprintf(stderr, "pixel size 1..%d and glyph height 1..%d\n", kMaxPixelSize, 2 * kMaxPixelSize);
        return 2;
    }
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0)
        return 1;
    const std::unique_ptr<FT_LibraryRec_, tFreeTypeDeleter> library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(rawLibrary, argv[1], 0, &rawFace) != 0)
    {
        std::fprintf(stderr, "cannot read the font %s\n", argv[1]);
        return 1;
    }
    const std::unique_ptr<FT_FaceRec_, tFreeTypeDeleter> face(rawFace);
    if (FT_Set_Pixel_Sizes(rawFace, 0, FT_UInt(size)) != 0)
        return 1;

    std::vector<tGlyph> glyphs(256);
    int sheetWidth = 0;
    for (int code = 0; code < 256; ++code)
    {
        if (!renderGlyph(rawFace, code, glyphs[std::size_t(code)]))
        {
            std::fprintf(stderr, "cannot render code point %d\n", code);
            return 1;
        }
        sheetWidth += glyphs[std::size_t(code)].width;
    }

    // The baseline leaves the face's descent below it, centred in the glyph rows.
    const int ascent = int((rawFace->size->metrics.ascender + 63) >> 6);
    const int descent = int((-rawFace->size->metrics.descender + 63) >> 6);
    const int baseline = 1 + ascent - std::max(0, (ascent + descent - height + 1) / 2);
    const int sheetHeight = height + 1;
    std::vector<std::uint32_t> pixels(std::size_t(sheetWidth) * std::size_t(sheetHeight), 0);
    int x = 0;
    for (const tGlyph& glyph : glyphs)
    {
        pixels[std::size_t(x)] = kMarker;
        for (int y = 0; y < glyph.rows; ++y)
            for (int column = 0; column < glyph.columns; ++column)
            {
                const int px = x + glyph.left + column;
                const int py = baseline - glyph.top + y;
                // Each glyph keeps to its own columns and to the glyph rows.
                if (px < x || px >= x + glyph.width || py < 1 || py >= sheetHeight)
                    continue;
                if (glyph.ink[std::size_t(y) * std::size_t(glyph.columns) + std::size_t(column)] != 0)
                    pixels[std::size_t(py) * std::size_t(sheetWidth) + std::size_t(px)] = kInk;
            }
        x += glyph.width;
    }

    std::vector<std::uint8_t> bytes;
    bytes.reserve(pixels.size() * 4);
    for (const std::uint32_t pixel : pixels)
        for (const int shift : {16, 8, 0, 24})
            bytes.push_back(std::uint8_t(pixel >> shift));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(sheetWidth);
    image.height = png_uint_32(sheetHeight);
    image.format = PNG_FORMAT_RGBA;
    const std::string output = argv[4];
    if (png_image_write_to_file(&image, output.c_str(), 0, bytes.data(), 0, nullptr) == 0)
    {
        std::fprintf(stderr, "cannot write %s: %s\n", output.c_str(), image.message);
        return 1;
    }
    return 0;
}
