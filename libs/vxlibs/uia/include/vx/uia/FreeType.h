#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct FT_FaceRec_;
struct FT_LibraryRec_;

namespace VX::GP
{
class Stream;
}

namespace VX::UIA::DETAIL
{

struct FTFontData;

/// One rendered glyph: 8-bit coverage rows plus the placement FreeType reported.
struct FTCharBitmap
{
    long advance = 0; ///< horizontal advance, 26.6 fixed point
    int top = 0;      ///< rows from the baseline up to the first bitmap row
    int left = 0;
    int width = 0;
    int rows = 0;
    int pitch = 0; ///< bytes per bitmap row
    std::vector<std::uint8_t> data;

    /// The advance in whole pixels, rounded to nearest with ties to even.
    int advancePixels() const;
};

/// One face at one pixel size, shared by every font of that file and size.
struct FTRenderCache
{
    FTRenderCache() = default;
    ~FTRenderCache();
    FTRenderCache(const FTRenderCache&) = delete;
    FTRenderCache& operator=(const FTRenderCache&) = delete;

    /// The glyph of a code point; '?' when it cannot be loaded; null when that fails too.
    const FTCharBitmap* getCharBitmap(char32_t c);

    FT_FaceRec_* face = nullptr;
    int size = 0;
    int lineHeight = 0;
    int baseline = 0;
    int underlinePosition = 0;
    int underlineThickness = 0;
    int refCount = 0;
    FTFontData* fontData = nullptr;
    std::map<char32_t, std::unique_ptr<FTCharBitmap>> glyphs;
};

/// One loaded font file; FreeType reads its faces from `bytes`. A module's font resource is read once for
/// the whole process: every instance making faces of it holds the same read-only bytes.
struct FTFontData
{
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    std::map<int, std::unique_ptr<FTRenderCache>> caches;

    std::size_t length() const { return bytes ? bytes->size() : 0; }
};

/// A FreeType library instance with its font files, faces per pixel size and glyph caches. One instance
/// serves one thread.
class FreeType
{
public:
    FreeType() = default;
    ~FreeType();
    FreeType(const FreeType&) = delete;
    FreeType& operator=(const FreeType&) = delete;

    bool init();
    /// Releases every font file and face; every font made on this instance must be destroyed first.
    void deInit();
    bool isInitialised() const { return m_bInitialised; }

    /// A face of the module's font resource (type "TTFd") at a pixel size, or null.
    FTRenderCache* allocateFont(std::uint32_t resourceId, int size);
    /// A face of the font file in `stream` (from its position to its end), kept under `name`, or null.
    FTRenderCache* allocateFont(GP::Stream& stream, const std::string& name, int size);
    FTRenderCache* generateFontFace(FTFontData* data, int size);
    void releaseFont(FTRenderCache* cache);

    std::size_t getResourceFontCount() const { return m_mapResourceFonts.size(); }
    std::size_t getNamedFontCount() const { return m_mapNamedFonts.size(); }

private:
    static std::shared_ptr<const std::vector<std::uint8_t>> readFontData(GP::Stream& stream);
    /// The bytes of the current module's font resource, read by the first instance that asks while any
    /// instance still holds them; null when the resource cannot be read.
    static std::shared_ptr<const std::vector<std::uint8_t>> sharedResourceFontData(std::uint32_t resourceId);

    bool m_bInitialised = false;
    FT_LibraryRec_* m_pLibrary = nullptr;
    std::map<std::uint32_t, std::unique_ptr<FTFontData>> m_mapResourceFonts;
    std::map<std::string, std::unique_ptr<FTFontData>> m_mapNamedFonts;
};

} // namespace VX::UIA::DETAIL
