/*
 * Loads fonts through the FreeType library and renders their characters to bitmaps on demand. A
 * font comes in by resource id or as a named stream; its bytes are kept per FreeType object, and
 * every pixel size in use has one face with its own glyph cache and reference count. Bytes of
 * resource fonts are also shared across objects through a table of weak pointers guarded by a
 * mutex. init must succeed before allocateFont returns a font, releaseFont gives back one
 * allocation, and deInit destroys whatever is left.
 */
#include "vx/uia/FreeType.h"

#include "linux/FontResourceFile.h"
#include "vx/gp/DebugTrace.h"
#include "vx/gp/Format.h"
#include "vx/gp/IStorage.h"
#include "vx/gp/Stream.h"
#include "vx/uia/AppModule.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>

namespace VX::UIA::DETAIL
{

namespace
{

using tFontBytes = std::shared_ptr<const std::vector<std::uint8_t>>;
using tResourceKey = std::pair<const AppModule*, std::uint32_t>;

/// Font resources already read, by module and id. The entries do not keep the bytes: they go with the last
/// face made of them, and a later font reads the file again.
std::mutex s_mtxSharedFonts;
std::map<tResourceKey, std::weak_ptr<const std::vector<std::uint8_t>>> s_mapSharedFonts;
/// Font resources already named as not loaded, each once per process (guarded by the same mutex).
std::set<tResourceKey> s_setReportedFonts;

/// A line about a font resource: `group` "+UIA.Font" (a resource that cannot be loaded: the program draws
/// no text with it) prints whatever the trace settings, once per resource; "UIA.Font" only when traced.
/// Called with s_mtxSharedFonts held.
void reportFontResource(const tResourceKey& key, const char* group, const std::string& text)
{
    // The group is tested first, so a '+' line that is not printed does not use up the one report
    // of its resource. The insert fails for a key already in the set, which is what keeps a
    // repeated failure quiet.
    if (!GP::DebugTrace::isGroupEnabled(group) || (group[0] == '+' && !s_setReportedFonts.insert(key).second))
        return;
    GP::DebugTrace::printLine(group, GP::format("font resource %u: %s", unsigned(key.second), text));
}

/// The bytes of the system's font file that stands for a font resource that cannot be read (see
/// `tFontResourceFile`), or null, saying either way what it found. Called with s_mtxSharedFonts held.
tFontBytes readFontResourceFallback(const AppModule& module, const tResourceKey& key)
{
    const tFontResourceFile file = findFontResourceFile(module.getResourceLocation(key.second, "TTFd"));
    tFontBytes bytes = file.strPath.empty() ? nullptr : readFontFile(file.strPath);
    if (bytes)
        reportFontResource(key, "UIA.Font", file.strReason + "; reading the system's " + file.strPath);
    else if (!file.strPath.empty())
        reportFontResource(key, "+UIA.Font",
                           "cannot be loaded: " + file.strReason + ", and the system's " + file.strPath +
                               " cannot be read");
    else
        reportFontResource(key, "+UIA.Font", "cannot be loaded: " + file.strReason);
    return bytes;
}

} // namespace

// FreeType gives the advance in 1/64 pixel. An advance of 600 is 9.375 and becomes 9; an exact
// half such as 544, or 8.5, goes to the even neighbour 8 in the default rounding mode.
int FTCharBitmap::advancePixels() const
{
    return int(std::nearbyint(double(advance) / 64.0));
}

// The cache owns its face, so the FreeType library must still be open when it is destroyed. deInit
// keeps to that by emptying the font maps before it closes the library.
FTRenderCache::~FTRenderCache()
{
    glyphs.clear();
    if (face)
        FT_Done_Face(face);
}

// Returns the cached bitmap of a character or renders it now. The cache owns the result, so the
// pointer is good until the cache is destroyed. It is null when neither the character nor '?' can
// be loaded.
const FTCharBitmap* FTRenderCache::getCharBitmap(char32_t c)
{
    auto found = glyphs.find(c);
    if (found != glyphs.end())
        return found->second.get();
    char32_t tried = c;
    FT_Error error = FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER | FT_LOAD_NO_HINTING);
    if (error)
    {
        // A character that fails to load is shown as '?'. The result is filed under '?' and not
        // under the character, so the next request for that character tries to load it again
        // before it comes back here.
        tried = U'?';
        found = glyphs.find(tried);
        if (found != glyphs.end())
            return found->second.get();
        error = FT_Load_Char(face, FT_ULong(tried), FT_LOAD_RENDER | FT_LOAD_NO_HINTING);
    }
    std::unique_ptr<FTCharBitmap> bitmap;
    if (!error)
    {
        const FT_GlyphSlot slot = face->glyph;
        bitmap = std::make_unique<FTCharBitmap>();
        bitmap->advance = slot->advance.x;
        bitmap->top = slot->bitmap_top;
        bitmap->left = slot->bitmap_left;
        bitmap->width = int(slot->bitmap.width);
        bitmap->rows = int(slot->bitmap.rows);
        const int pitch = std::abs(slot->bitmap.pitch);
        bitmap->pitch = pitch;
        // Other pixel formats and glyphs without rows, such as a space, take the else branch. They
        // still get an entry with their advance, so text moves on correctly although nothing is
        // drawn.
        if (slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap->rows > 0 && pitch > 0)
        {
            bitmap->data.resize(std::size_t(bitmap->rows) * std::size_t(pitch));
            // Rows are stored top row first whatever the sign of FreeType's pitch.
            for (int r = 0; r < bitmap->rows; ++r)
            {
                // With a negative pitch the bottom row comes first in memory. For 3 rows of 8
                // bytes, the top row is then read from offset 16 and the bottom one from offset 0.
                const unsigned char* row =
                    slot->bitmap.pitch >= 0
                        ? slot->bitmap.buffer + std::ptrdiff_t(r) * pitch
                        : slot->bitmap.buffer + std::ptrdiff_t(bitmap->rows - 1 - r) * pitch;
                std::memcpy(bitmap->data.data() + std::size_t(r) * pitch, row, std::size_t(pitch));
            }
        }
        else
        {
            // No pixels were stored, so the size must say so too, or a reader would run past the
            // empty data.
            bitmap->width = 0;
            bitmap->rows = 0;
        }
    }
    const FTCharBitmap* result = bitmap.get();
    glyphs[tried] = std::move(bitmap);
    return result;
}

FreeType::~FreeType()
{
    if (m_bInitialised)
        deInit();
}

// A second call on an open library changes nothing. After a failure the object stays
// uninitialised, so init can be called again.
bool FreeType::init()
{
    if (m_bInitialised)
        return true;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    m_pLibrary = library;
    m_bInitialised = true;
    return true;
}

void FreeType::deInit()
{
    if (!m_bInitialised)
        return;
    // The faces must go before the library: FT_Done_FreeType destroys the faces it still has, and
    // closing them afterwards would touch freed memory. Every FTRenderCache pointer handed out
    // earlier is invalid from here on.
    m_mapResourceFonts.clear();
    m_mapNamedFonts.clear();
    FT_Done_FreeType(m_pLibrary);
    m_pLibrary = nullptr;
    m_bInitialised = false;
}

// Reads from the stream's current position to its end. The size is found by seeking to the end and
// back, so the stream needs a storage that can seek. An empty rest or a short read gives null, not
// part of a font.
tFontBytes FreeType::readFontData(GP::Stream& stream)
{
    GP::IStorage* storage = stream.getStorage();
    if (!storage)
        return nullptr;
    const GP::s64 start = storage->getPos64();
    storage->seek64(0, GP::IStorage::eSeekEnd);
    const GP::s64 end = storage->getPos64();
    storage->seek64(start, GP::IStorage::eSeekStart);
    if (start < 0 || end <= start || !storage->isGood())
        return nullptr;
    // Read through a small buffer into reserved room: a font is hundreds of kilobytes, and zeroing the
    // vector first would touch every page twice.
    const std::size_t size = std::size_t(end - start);
    auto bytes = std::make_shared<std::vector<std::uint8_t>>();
    bytes->reserve(size);
    std::uint8_t chunk[16384];
    while (bytes->size() < size)
    {
        // The last piece is cut to what is left: 40000 bytes are read as 16384, 16384 and 7232.
        const std::size_t want = std::min(sizeof(chunk), size - bytes->size());
        if (stream.readRaw(chunk, want) != want)
            return nullptr;
        bytes->insert(bytes->end(), chunk, chunk + want);
    }
    return bytes;
}

// Finds the bytes in the shared table, else in the module's resource, else in the system's font
// file. The caller's shared pointer is what keeps them alive, since the table has weak ones.
tFontBytes FreeType::sharedResourceFontData(std::uint32_t resourceId)
{
    AppModule* module = AppModule::getCurrentModule();
    if (!module)
        return nullptr;
    const tResourceKey key(module, resourceId);
    // Held while reading, so two threads asking for the same file at once read it once.
    std::lock_guard<std::mutex> lock(s_mtxSharedFonts);
    auto found = s_mapSharedFonts.find(key);
    if (found != s_mapSharedFonts.end())
    {
        if (tFontBytes bytes = found->second.lock())
            return bytes;
    }
    std::unique_ptr<GP::Stream> stream(module->getResource(resourceId, "TTFd", GP::Endian::eLittleEndian));
    tFontBytes bytes = stream ? readFontData(*stream) : nullptr;
    if (!bytes)
        bytes = readFontResourceFallback(*module, key);
    // A failure is not remembered in the table, so a later request tries the resource and the
    // fallback again.
    if (!bytes)
        return nullptr;
    // Entries of files no longer held are dropped here, so the table stays as small as the fonts in use.
    for (auto entry = s_mapSharedFonts.begin(); entry != s_mapSharedFonts.end();)
        entry = entry->second.expired() ? s_mapSharedFonts.erase(entry) : std::next(entry);
    s_mapSharedFonts[key] = bytes;
    return bytes;
}

FTRenderCache* FreeType::allocateFont(std::uint32_t resourceId, int size)
{
    if (!m_bInitialised)
        return nullptr;
    // This object's own map is asked first, so a further size of a known font needs neither the
    // lock nor the shared table.
    auto found = m_mapResourceFonts.find(resourceId);
    if (found == m_mapResourceFonts.end())
    {
        tFontBytes bytes = sharedResourceFontData(resourceId);
        if (!bytes)
            return nullptr;
        auto data = std::make_unique<FTFontData>();
        data->bytes = std::move(bytes);
        found = m_mapResourceFonts.emplace(resourceId, std::move(data)).first;
    }
    FTRenderCache* face = generateFontFace(found->second.get(), size);
    // The bytes were found but gave no face. A size of zero or less is left out, because then
    // generateFontFace refused the request before FreeType saw the font.
    if (!face && size > 0)
    {
        if (const AppModule* module = AppModule::getCurrentModule())
        {
            // reportFontResource needs this lock. sharedResourceFontData has already released it,
            // which matters because a std::mutex cannot be locked twice by one thread.
            std::lock_guard<std::mutex> lock(s_mtxSharedFonts);
            const std::string place = ResourceMap::find(GP::makeFourCC("TTFd"), resourceId)
                                          ? std::string("its bytes in memory")
                                          : module->getResourceLocation(resourceId, "TTFd");
            reportFontResource(
                tResourceKey(module, resourceId), "+UIA.Font",
                GP::format("cannot be loaded: FreeType reads no face of %s at %d pixels", place, size));
        }
    }
    return face;
}

// The name alone identifies the font. Once its bytes are stored, later calls with that name do not
// read the stream, whatever it contains.
FTRenderCache* FreeType::allocateFont(GP::Stream& stream, const std::string& name, int size)
{
    if (!m_bInitialised)
        return nullptr;
    auto found = m_mapNamedFonts.find(name);
    if (found == m_mapNamedFonts.end())
    {
        tFontBytes bytes = readFontData(stream);
        if (!bytes)
            return nullptr;
        auto data = std::make_unique<FTFontData>();
        data->bytes = std::move(bytes);
        found = m_mapNamedFonts.emplace(name, std::move(data)).first;
    }
    return generateFontFace(found->second.get(), size);
}

FTRenderCache* FreeType::generateFontFace(FTFontData* data, int size)
{
    if (!data || !data->bytes || size <= 0)
        return nullptr;
    // This creates an empty slot for a new size. If the face cannot be made the slot stays null,
    // and the next request for the size tries again.
    std::unique_ptr<FTRenderCache>& slot = data->caches[size];
    if (slot)
    {
        ++slot->refCount;
        return slot.get();
    }
    FT_Face face = nullptr;
    // FreeType does not copy the bytes of a memory face, so they must outlive it; the FTFontData
    // that owns the cache holds them.
    if (FT_New_Memory_Face(m_pLibrary, data->bytes->data(), FT_Long(data->bytes->size()), 0, &face) != 0)
        return nullptr;
    // units_per_EM is the divisor of all the metrics below, so a face without it is refused. The
    // face has no owner yet and must be closed by hand.
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(size)) != 0 || face->units_per_EM == 0)
    {
        FT_Done_Face(face);
        return nullptr;
    }
    auto cache = std::make_unique<FTRenderCache>();
    cache->face = face;
    cache->size = size;
    const double u = face->units_per_EM;
    // Font units are scaled by size / units_per_EM. With a box from -500 to 1900, 2048 units and
    // size 16, the line height is 18.75, rounded to 19, and the baseline 14.84, rounded to 15.
    cache->lineHeight = int(std::nearbyint(double(face->bbox.yMax - face->bbox.yMin) * size / u));
    cache->baseline = int(std::nearbyint(double(face->bbox.yMax) * size / u));
    cache->underlinePosition = int(std::nearbyint(size * double(face->underline_position) / u));
    cache->underlineThickness = int(std::ceil(size * double(face->underline_thickness) / u));
    // underlinePosition is negative below the baseline. Baseline 15 and position -4 put the
    // underline on row 19, just outside a height of 19, so the line grows to 20.
    if (cache->baseline - cache->underlinePosition >= cache->lineHeight)
        cache->lineHeight += 1;
    cache->refCount = 1;
    cache->fontData = data;
    slot = std::move(cache);
    return slot.get();
}

// Each successful allocateFont needs one call here. The last one destroys the face and its glyphs,
// but the font's bytes stay in the map until deInit, so another size can be made without reading
// them again.
void FreeType::releaseFont(FTRenderCache* cache)
{
    if (!cache)
        return;
    if (cache->refCount > 1)
    {
        --cache->refCount;
        return;
    }
    auto& caches = cache->fontData->caches;
    auto found = caches.find(cache->size);
    if (found != caches.end() && found->second.get() == cache)
        found->second.reset();
}

} // namespace VX::UIA::DETAIL
