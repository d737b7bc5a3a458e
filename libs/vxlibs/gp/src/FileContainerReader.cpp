/*
 * Finds the tables in a container and looks up items in them, treating every count and offset read
 * from the data as possibly damaged. The layout is a chain of optional meta headers, then tables,
 * each made of a header block, an optional id map, the entry blocks, one closing block and the
 * data area. readTocsFromRange collects the tables, and the find functions then read entries
 * through that list, keep the best candidate and let the caller's partIndex function place it
 * within a part. The functions move the storage position and do not restore it.
 */
#include "FileContainerReader.h"

#include "vx/gp/StringUtil.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace VX::GP::DETAIL
{

namespace FC = FileContainer;
using tTocTableInfo = FileContainerParser::tTocTableInfo;
using tContentParseInfo = FileContainerParser::tContentParseInfo;

namespace
{

// Positions are computed unsigned but passed to seek64 as signed, so this is the highest one that
// can be used.
constexpr u64 s_nMaxOffset = static_cast<u64>(std::numeric_limits<s64>::max());
/// Id-map entries read per step: a damaged count costs at most one step beyond the data really there.
constexpr std::size_t s_nIdMapChunk = 4096;

/// a + b, or false when the sum would not fit a signed 64-bit position.
bool addOffset(u64 a, u64 b, u64& sum)
{
    // Compares by subtraction because the sum itself could wrap. The first test keeps the
    // subtraction from going below zero.
    if (a > s_nMaxOffset || b > s_nMaxOffset - a)
        return false;
    sum = a + b;
    return true;
}

/// a * b, or false when the product would not fit a signed 64-bit position.
bool mulOffset(u64 a, u64 b, u64& product)
{
    // The zero test guards the division; a product with a = 0 is 0 and fits.
    if (a != 0 && b > s_nMaxOffset / a)
        return false;
    product = a * b;
    return true;
}

// Success is judged by the state of the storage after the seek, so a storage that is still in an
// error state fails here too.
bool seekTo(IStorage& storage, u64 position)
{
    if (position > s_nMaxOffset)
        return false;
    storage.seek64(static_cast<s64>(position), IStorage::eSeekStart);
    return storage.isGood();
}

// Anything short of the full size counts as failure. The buffer must hold size bytes, which is why
// the callers size theirs for the largest block.
bool readFull(IStorage& storage, unsigned char* block, u64 size)
{
    return storage.read(block, static_cast<std::size_t>(size)) == size;
}

/// Start of the entry blocks of a table: after its header block and its id map.
u64 entriesStart(const tTocTableInfo& toc, u64 block)
{
    // For a table at 1000 with 3 entries and, say, blocks of 100 bytes, this is 1100, or 1124 with
    // an id map of 8 bytes per entry.
    return toc.m_nPos + block + (toc.m_bIdMap ? 8 * u64(toc.m_nEntries) : 0);
}

// The best match so far, carried from table to table. Its part index and part offset are filled in
// only by finish.
struct tCandidate
{
    bool m_bTaken = false;
    tContentParseInfo m_aInfo;
};

/// Takes `entry` (followed by `next`) of `toc` when nothing is taken yet or its version is newer.
/// False when the entry's offsets are damaged.
bool consider(tCandidate& best, const tTocTableInfo& toc, u64 block, const unsigned char* entry,
              const unsigned char* next)
{
    const std::uint32_t version = getU32(entry + FC::s_nEntryVersionOffset);
    // An equal version does not replace the earlier find, so among equals the first in table order
    // wins.
    if (best.m_bTaken && version <= best.m_aInfo.m_nVersion)
        return true;
    const u64 offset = getU64(entry);
    const u64 nextOffset = getU64(next);
    // An entry stores only where its content starts; the end is the start of the next one. Offsets
    // 100 and 250 give a length of 150. A next offset of 0 means that the content runs to the end
    // of the data area.
    const u64 end = nextOffset ? nextOffset : toc.m_nDataSize;
    u64 dataStart = 0;
    u64 areaStart = 0;
    u64 start = 0;
    // The data area follows entries + 2 blocks, for the header block and the closing block, plus
    // the id map. Testing end against offset first keeps the length from wrapping below zero. The
    // plain addition of the map size cannot wrap, since dataStart is below 2^63 and the map is
    // smaller than 2^35 bytes.
    if (end < offset || !mulOffset(u64(toc.m_nEntries) + 2, block, dataStart) ||
        !addOffset(toc.m_nPos, dataStart + (toc.m_bIdMap ? 8 * u64(toc.m_nEntries) : 0), areaStart) ||
        !addOffset(areaStart, offset, start))
        return false;
    tContentParseInfo& info = best.m_aInfo;
    // The name field reaches to the end of the block, so a larger block leaves room for a longer
    // name. Nothing in best changes before all offset checks have passed.
    info.m_strName = utf16FieldToUtf8(entry + FC::s_nEntryNameOffset, block - FC::s_nEntryNameOffset);
    info.m_nId = getU32(entry + FC::s_nEntryIdOffset);
    info.m_nVersion = version;
    std::memcpy(info.m_aInfo.data(), entry + FC::s_nEntryInfoOffset, info.m_aInfo.size());
    info.m_aRange.m_nStart = start;
    info.m_aRange.m_nLength = end - offset;
    info.m_nTocPos = toc.m_nPos;
    best.m_bTaken = true;
    return true;
}

// Turns the candidate's position into a part index and an offset within that part: a start of 5000
// in a part that begins at 4096 gives offset 904. The caller's info is written only on success.
bool finish(tCandidate& best, tContentParseInfo& info, const PartIndexFn& partIndex)
{
    if (!best.m_bTaken)
        return false;
    s64 index = 0;
    s64 partStart = 0;
    if (!partIndex(best.m_aInfo.m_aRange.m_nStart, index, partStart) || index < 0 || partStart < 0 ||
        static_cast<u64>(partStart) > best.m_aInfo.m_aRange.m_nStart)
        return false;
    best.m_aInfo.m_aRange.m_nPartIndex = static_cast<std::uint32_t>(index);
    best.m_aInfo.m_aRange.m_nPartOffset = best.m_aInfo.m_aRange.m_nStart - static_cast<u64>(partStart);
    info = best.m_aInfo;
    return true;
}

/// Reads the entries of one table in order from its first entry block and considers the ones `matches`
/// accepts. False on a short read or damaged offsets.
template <typename Matches>
bool scanEntries(IStorage& storage, const tTocTableInfo& toc, u64 block, tCandidate& best, Matches matches)
{
    if (!seekTo(storage, toc.m_nPos))
        return false;
    unsigned char entry[FC::s_nLargeBlock];
    unsigned char next[FC::s_nLargeBlock];
    // The header block is read only to get past it. Without an id map the first entry follows
    // directly; with one, the seek below jumps over the map.
    if (!readFull(storage, entry, block))
        return false;
    if (toc.m_bIdMap && !seekTo(storage, entriesStart(toc, block)))
        return false;
    for (std::uint32_t i = 0; i < toc.m_nEntries; ++i)
    {
        if (!readFull(storage, entry, block))
            return false;
        if (!matches(entry))
            continue;
        // The following block closes the entry's content; the scan goes on right after the entry.
        const s64 resume = storage.getPos64();
        // For the last entry this reads the closing block, so the entry after it need not exist.
        if (!readFull(storage, next, block) || resume < 0 || !seekTo(storage, static_cast<u64>(resume)))
            return false;
        if (!consider(best, toc, block, entry, next))
            return false;
    }
    return true;
}

bool versionMatches(std::uint32_t asked, const unsigned char* entry)
{
    return asked == FC::s_nAnyVersion || getU32(entry + FC::s_nEntryVersionOffset) == asked;
}

} // namespace

// Puts the value together byte by byte, lowest byte first, so neither the byte order of the host
// nor the alignment of the pointer matters. The bytes 01 02 00 00 give 513.
std::uint32_t getU32(const unsigned char* at)
{
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 |
           std::uint32_t(at[3]) << 24;
}

std::uint64_t getU64(const unsigned char* at)
{
    return std::uint64_t(getU32(at)) | std::uint64_t(getU32(at + 4)) << 32;
}

bool hasMetaMagic(const unsigned char* block)
{
    return std::memcmp(block, FC::s_aMetaMagic, FC::s_nMagicSize) == 0;
}

// A table block must pass three tests: its first 8 bytes, read as one number, stay below 2^32,
// which leaves the upper four zero; bytes 8 to 15 are all 0xF0; and the table magic stands at its
// offset.
bool passesTableTest(const unsigned char* block)
{
    if (getU64(block) >= (u64(1) << 32))
        return false;
    for (int i = 8; i < 16; ++i)
        if (block[i] != 0xF0)
            return false;
    return std::memcmp(block + FC::s_nTocMagicOffset, FC::s_aTocMagic, FC::s_nMagicSize) == 0;
}

std::string utf16FieldToUtf8(const unsigned char* at, std::size_t bytes)
{
    std::u16string units;
    // Stops at the first zero unit or at the end of the field, so a field that is filled
    // completely needs no terminator. An odd last byte is ignored.
    for (std::size_t i = 0; i + 1 < bytes; i += 2)
    {
        const char16_t unit = char16_t(at[i] | at[i + 1] << 8);
        if (unit == 0)
            break;
        units.push_back(unit);
    }
    return StringUtil::fromUTF(units.data(), units.size());
}

// Starts at the current position of the storage, unlike scanMetaHeaders, which goes back to 0. The
// headers list may be null; otherwise each meta header that is passed is appended to it, even if
// the answer is false in the end.
bool detectContainer(IStorage& storage, std::vector<FC::tMetaHeader>* headers)
{
    unsigned char block[FC::s_nLargeBlock];
    std::size_t got = storage.read(block, FC::s_nMetaHeaderSize);
    const bool firstHasMagic = got == FC::s_nMetaHeaderSize && hasMetaMagic(block);
    while (got == FC::s_nMetaHeaderSize && hasMetaMagic(block))
    {
        if (headers)
        {
            FC::tMetaHeader header;
            std::memcpy(header.m_aBytes.data(), block, header.m_aBytes.size());
            headers->push_back(header);
        }
        const s64 here = storage.getPos64();
        // The skip value counts from the end of the header, which is where the storage stands
        // after the read.
        if (here < 0 || !seekTo(storage, u64(here) + getU32(block + FC::s_nMetaSkipOffset)))
            return false;
        got = storage.read(block, FC::s_nMetaHeaderSize);
    }
    // One leading meta header is enough for a yes; whether a table follows is not tested then.
    if (firstHasMagic)
        return true;
    if (got != FC::s_nMetaHeaderSize)
        return false;
    const s64 here = storage.getPos64();
    // The bytes just read were no meta header but may begin a table, so they are read again as a
    // table block.
    if (here < static_cast<s64>(FC::s_nMetaHeaderSize) || !seekTo(storage, u64(here) - FC::s_nMetaHeaderSize))
        return false;
    if (!readFull(storage, block, FC::s_nSmallBlock))
        return false;
    // Version 1 tables use the larger block, so the rest of it is read before the test.
    if (getU32(block) == 1 &&
        !readFull(storage, block + FC::s_nSmallBlock, FC::s_nLargeBlock - FC::s_nSmallBlock))
        return false;
    return passesTableTest(block);
}

// Walks the header chain from the start of the storage and records what it finds in scan. It
// reports no errors: a short read, a foreign block or a failed seek just ends the walk, and what
// was gathered so far stays.
void scanMetaHeaders(IStorage& storage, tMetaHeaderScan& scan)
{
    if (!seekTo(storage, 0))
        return;
    unsigned char block[FC::s_nMetaHeaderSize];
    s64 blockPos = 0;
    while (readFull(storage, block, sizeof block) && hasMetaMagic(block))
    {
        FC::tMetaHeader header;
        std::memcpy(header.m_aBytes.data(), block, sizeof block);
        const std::uint32_t type = getU32(block + FC::s_nMetaTypeOffset);
        if (type == FC::s_nMetaTypePartTable)
        {
            scan.m_bPartTable = true;
            scan.m_nPartTablePos = blockPos;
            // Moved on by hand because this branch does not seek; the read has already left the
            // storage at the next block.
            blockPos += FC::s_nMetaHeaderSize;
            scan.m_vecHeaders.push_back(header);
            scan.m_bValue = true;
            scan.m_nValue = getU32(block + FC::s_nMetaValueOffset);
            // With several part tables the largest count is kept, while position and value come
            // from the last one.
            scan.m_nPartCount = std::max(scan.m_nPartCount, getU32(block + FC::s_nMetaPartCountOffset));
            continue; // the next block follows directly, whatever the skip field says
        }
        if (type == FC::s_nMetaTypeDescription)
        {
            scan.m_bDescription = true;
            scan.m_vecHeaders.push_back(header);
            scan.m_strDescription = utf16FieldToUtf8(block + FC::s_nMetaDescriptionOffset,
                                                     FC::s_nMetaTypeOffset - FC::s_nMetaDescriptionOffset);
        }
        else
        {
            // Headers of other types are only noted; their bytes are not added to the list.
            scan.m_bOtherType = true;
        }
        const s64 here = storage.getPos64();
        if (here < 0 || !seekTo(storage, u64(here) + getU32(block + FC::s_nMetaSkipOffset)))
            return;
        blockPos = storage.getPos64();
    }
}

// Appends each table in the range to tocs and leaves the version of the last one in lastVersion.
// The answer is true if the data ends cleanly, also with no table at all, and false for damage.
// Tables found before the damage stay in the list.
bool readTocsFromRange(IStorage& storage, std::vector<tTocTableInfo>& tocs, u64 start, u64 length,
                       std::uint32_t& lastVersion)
{
    u64 end = 0;
    // Cuts the length so that the end still fits a signed position: start 100 with a length of
    // 2^64 - 1 ends at 2^63 - 1. A start beyond that limit fails in addOffset.
    if (!addOffset(start, std::min(length, s_nMaxOffset - std::min(start, s_nMaxOffset)), end))
        return false;
    if (!seekTo(storage, start))
        return false;
    unsigned char block[FC::s_nLargeBlock];
    std::size_t got = storage.read(block, FC::s_nMetaHeaderSize);
    if (got == 0)
        return true; // nothing there: no tables
    bool first = true;
    while (got == FC::s_nMetaHeaderSize && hasMetaMagic(block))
    {
        const s64 here = storage.getPos64();
        u64 next = 0;
        if (here < 0 || !addOffset(u64(here), getU32(block + FC::s_nMetaSkipOffset), next) ||
            !seekTo(storage, next))
            return false;
        // A header whose skip leads to the end of the range or past it counts as damage.
        if (next >= end)
            return false;
        got = storage.read(block, FC::s_nMetaHeaderSize);
        first = false;
    }
    // Step back over the block just read when it may hold the first table.
    if (first || got == FC::s_nMetaHeaderSize)
    {
        const s64 here = storage.getPos64();
        // Steps back by what was really read, because the first read may have been shorter than a
        // header.
        if (here < static_cast<s64>(got) || !seekTo(storage, u64(here) - got))
            return false;
    }
    else if (got == 0)
    {
        return true; // headers up to the end of the data and no table
    }
    else
    {
        return false; // a block cut off after the headers
    }

    // The block size is settled by the first table and then used for all that follow, just as the
    // find functions take it from the front table.
    u64 blockSize = FC::s_nSmallBlock;
    got = storage.read(block, FC::s_nSmallBlock);
    if (got == FC::s_nSmallBlock && getU32(block) == 1)
    {
        blockSize = FC::s_nLargeBlock;
        got += storage.read(block + FC::s_nSmallBlock, FC::s_nLargeBlock - FC::s_nSmallBlock);
    }
    while (true)
    {
        // Can only happen on the first pass, since later blocks are checked for length at the end
        // of the loop. Data too short for one table block counts as holding no table.
        if (got < blockSize)
            return true;
        if (!passesTableTest(block))
            return false;
        const s64 here = storage.getPos64();
        if (here < static_cast<s64>(blockSize))
            return false;
        tTocTableInfo toc;
        // The storage stands right behind the header block, so going back one block gives the
        // start of the table.
        toc.m_nPos = u64(here) - blockSize;
        toc.m_nEntries = getU32(block + FC::s_nTocCountOffset);
        toc.m_nDataSize = getU64(block + FC::s_nTocDataSizeOffset);
        toc.m_nVersion = getU32(block);
        toc.m_bIdMap = (getU32(block + FC::s_nTocFlagsOffset) & 1) != 0;
        if (toc.m_bIdMap)
        {
            // The map grows only with entries really read.
            std::size_t left = toc.m_nEntries;
            while (left > 0)
            {
                const std::size_t step = std::min(left, s_nIdMapChunk);
                std::vector<unsigned char> raw(step * 8);
                if (storage.read(raw.data(), raw.size()) != raw.size())
                    return false;
                for (std::size_t i = 0; i < step; ++i)
                    toc.m_vecIdMap.push_back({getU32(&raw[8 * i]), getU32(&raw[8 * i + 4])});
                left -= step;
            }
        }
        lastVersion = toc.m_nVersion;
        const u64 entries = u64(toc.m_nEntries);
        tocs.push_back(std::move(toc));
        const s64 afterMap = storage.getPos64();
        u64 skip = 0;
        u64 next = 0;
        // From the end of the map the next table lies entries + 1 blocks and the data area further
        // on. With 3 entries, blocks of, say, 100 bytes and 500 bytes of data that is 400 + 500 =
        // 900 bytes.
        if (afterMap < 0 || !mulOffset(entries + 1, blockSize, skip) ||
            !addOffset(skip, tocs.back().m_nDataSize, skip) || !addOffset(u64(afterMap), skip, next) ||
            !seekTo(storage, next))
            return false;
        got = storage.read(block, static_cast<std::size_t>(blockSize));
        if (got == 0)
            return true; // the last data area ends with the data
        if (got < blockSize)
            return false; // cut off
        const s64 after = storage.getPos64();
        if (after < 0 || u64(after) >= end)
            return false;
    }
}

// Seeks to the start of each table, to its data area and to the end of that area, without reading
// anything. One failed seek or a sum that overflows gives false; an empty list passes.
bool checkTocIntegrity(IStorage& storage, const std::vector<tTocTableInfo>& tocs)
{
    if (tocs.empty())
        return true;
    const u64 block = FC::blockSizeForVersion(tocs.front().m_nVersion);
    for (const tTocTableInfo& toc : tocs)
    {
        u64 blocks = 0;
        u64 data = 0;
        u64 end = 0;
        if (!seekTo(storage, toc.m_nPos) || !mulOffset(u64(toc.m_nEntries) + 2, block, blocks) ||
            !addOffset(toc.m_nPos, blocks + (toc.m_bIdMap ? 8 * u64(toc.m_nEntries) : 0), data) ||
            !seekTo(storage, data) || !addOffset(data, toc.m_nDataSize, end) || !seekTo(storage, end))
            return false;
    }
    return true;
}

bool findItemById(IStorage& storage, const std::vector<tTocTableInfo>& tocs, std::uint32_t id,
                  std::uint32_t version, tContentParseInfo& info, const PartIndexFn& partIndex)
{
    if (tocs.empty())
        return false;
    const u64 block = FC::blockSizeForVersion(tocs.front().m_nVersion);
    tCandidate best;
    for (const tTocTableInfo& toc : tocs)
    {
        if (toc.m_bIdMap)
        {
            const auto& map = toc.m_vecIdMap;
            // The binary search relies on the map being sorted by ascending id.
            const auto found = std::lower_bound(map.begin(), map.end(), id,
                                                [](const FileContainerParser::tIdMapEntry& e,
                                                   std::uint32_t wanted) { return e.m_nId < wanted; });
            // The index comes from the data, so it is checked against the entry count before it is
            // turned into a position.
            if (found != map.end() && found->m_nId == id && found->m_nIndex < toc.m_nEntries)
            {
                unsigned char entry[FC::s_nLargeBlock];
                unsigned char next[FC::s_nLargeBlock];
                if (!seekTo(storage, entriesStart(toc, block) + u64(found->m_nIndex) * block) ||
                    !readFull(storage, entry, block))
                    return false;
                if (versionMatches(version, entry))
                {
                    // The read continues right behind the entry, so next is the following block,
                    // which consider needs for the length.
                    if (!readFull(storage, next, block) || !consider(best, toc, block, entry, next))
                        return false;
                }
            }
        }
        else
        {
            const bool ok = scanEntries(storage, toc, block, best,
                                        [&](const unsigned char* entry) {
                                            return versionMatches(version, entry) &&
                                                   getU32(entry + FC::s_nEntryIdOffset) == id;
                                        });
            if (!ok)
                return false;
        }
        // A hit with exactly the asked version ends the search. When any version will do, the
        // later tables are searched as well, since they may hold a newer one.
        if (best.m_bTaken && best.m_aInfo.m_nVersion == version)
            break;
    }
    return finish(best, info, partIndex);
}

// Works like findItemById but scans the entries of each table even if it has an id map, because
// the map holds no names. Names are compared exactly, as UTF-8, so upper and lower case differ.
bool findItemByName(IStorage& storage, const std::vector<tTocTableInfo>& tocs, const std::string& name,
                    std::uint32_t version, tContentParseInfo& info, const PartIndexFn& partIndex)
{
    if (tocs.empty())
        return false;
    const u64 block = FC::blockSizeForVersion(tocs.front().m_nVersion);
    tCandidate best;
    for (const tTocTableInfo& toc : tocs)
    {
        const bool ok = scanEntries(storage, toc, block, best,
                                    [&](const unsigned char* entry)
                                    {
                                        return versionMatches(version, entry) &&
                                               utf16FieldToUtf8(entry + FC::s_nEntryNameOffset,
                                                                block - FC::s_nEntryNameOffset) == name;
                                    });
        // A damaged table ends the search with false, even if an earlier table already gave a
        // match.
        if (!ok)
            return false;
        if (best.m_bTaken && best.m_aInfo.m_nVersion == version)
            break;
    }
    return finish(best, info, partIndex);
}

} // namespace VX::GP::DETAIL
