#pragma once

#include "vx/gp/FileContainerParser.h"

#include <functional>
#include <string>
#include <vector>

namespace VX::GP::DETAIL
{

/// Reading the container format from any storage. These functions move the storage's position and leave
/// its state as the transfers set it; remembering and restoring the position is the caller's business.
/// Every number taken from the data is checked before it sizes an allocation or an offset.

bool hasMetaMagic(const unsigned char* block);
/// First 8 bytes below 2^32, eight bytes 0xF0 at 8, the table magic at 32 (needs 48 bytes).
bool passesTableTest(const unsigned char* block);
std::uint32_t getU32(const unsigned char* at);
std::uint64_t getU64(const unsigned char* at);
/// NUL-terminated UTF-16 (little-endian) in at most `bytes` bytes, as UTF-8.
std::string utf16FieldToUtf8(const unsigned char* at, std::size_t bytes);

/// Detection from the storage's current position: meta headers are appended to `headers` when given.
bool detectContainer(IStorage& storage, std::vector<FileContainer::tMetaHeader>* headers);

/// What the meta headers at the start of a container say.
struct tMetaHeaderScan
{
    std::vector<FileContainer::tMetaHeader> m_vecHeaders;
    bool m_bDescription = false;
    bool m_bPartTable = false;
    bool m_bOtherType = false;
    bool m_bValue = false;
    std::uint32_t m_nValue = 0;
    std::string m_strDescription;
    /// The largest part count of the part-table headers read.
    std::uint32_t m_nPartCount = 0;
    /// Position of the last part-table header, -1 when there is none.
    s64 m_nPartTablePos = -1;
};

/// Reads the meta headers from position 0.
void scanMetaHeaders(IStorage& storage, tMetaHeaderScan& scan);

/// The tables of contents in [start, start + length); the version of the last table read goes to
/// `lastVersion`.
bool readTocsFromRange(IStorage& storage, std::vector<FileContainerParser::tTocTableInfo>& tocs, u64 start,
                       u64 length, std::uint32_t& lastVersion);

/// Every table's entries, map and data area can be reached by seeking.
bool checkTocIntegrity(IStorage& storage, const std::vector<FileContainerParser::tTocTableInfo>& tocs);

/// Maps a position of the whole storage to its part: index and start of that part.
using PartIndexFn = std::function<bool(u64 position, s64& index, s64& partStart)>;

bool findItemById(IStorage& storage, const std::vector<FileContainerParser::tTocTableInfo>& tocs,
                  std::uint32_t id, std::uint32_t version, FileContainerParser::tContentParseInfo& info,
                  const PartIndexFn& partIndex);
bool findItemByName(IStorage& storage, const std::vector<FileContainerParser::tTocTableInfo>& tocs,
                    const std::string& name, std::uint32_t version,
                    FileContainerParser::tContentParseInfo& info, const PartIndexFn& partIndex);

} // namespace VX::GP::DETAIL
