/*
 * Assembles container images in memory as byte strings. `metaHeader` yields the leading 256-byte
 * block with its filler, and `table` yields a table of contents followed by its data, so joining
 * the results gives a whole container. The put functions overwrite bytes in place and never grow
 * the string, so each block is first created at full size, filled with zeros. `blockSizeFor` gives
 * the block size that `table` expects.
 */
#pragma once

#include "vx/gp/FileContainerFormat.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace VX::GP::Testing
{

/// Builds container bytes by hand, as another tool of the same format would write them.
class ContainerBuilder
{
public:
    struct tItem
    {
        std::string m_strName;
        std::uint32_t m_nId = 0;
        std::uint32_t m_nVersion = 0;
        std::string m_strContent;
    };

    struct tTable
    {
        std::uint32_t m_nVersion = 0;
        // Adds a list of index and id pairs between the header and the entry blocks, and sets the
        // flag at header offset 20.
        bool m_bIdMap = false;
        std::vector<tItem> m_vecItems;
        /// The closing block carries 0 instead of the data size.
        bool m_bZeroClosing = false;
    };

    // Writes the lowest byte first, whatever the host's byte order: 0x01020304 becomes 04 03 02
    // 01. The four bytes at `at` must exist already.
    static void putU32(std::string& bytes, std::size_t at, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((value >> (8 * i)) & 0xFF);
    }

    static void putU64(std::string& bytes, std::size_t at, std::uint64_t value)
    {
        putU32(bytes, at, std::uint32_t(value));
        putU32(bytes, at + 4, std::uint32_t(value >> 32));
    }

    /// ASCII text as NUL-terminated UTF-16LE at `at`, cut to `room` bytes.
    static void putName(std::string& bytes, std::size_t at, const std::string& text, std::size_t room)
    {
        // The terminator is not written but comes from the zeros already in the block. A `room` of
        // 66 takes at most 33 characters.
        for (std::size_t i = 0; i < text.size() && 2 * i + 1 < room; ++i)
        {
            bytes[at + 2 * i] = text[i];
            bytes[at + 2 * i + 1] = 0;
        }
    }

    static std::string metaHeader(std::uint32_t type, std::uint32_t skip, std::uint32_t partCount = 1,
                                  std::uint32_t value = 0, const std::string& description = {})
    {
        std::string bytes(256, '\0');
        std::memcpy(&bytes[0], FileContainer::s_aMetaMagic, 16);
        // The description field covers bytes 66 to 131 and so ends right where the type begins.
        putName(bytes, 66, description, 66);
        putU32(bytes, 132, type);
        putU32(bytes, 136, value);
        putU32(bytes, 144, partCount);
        putU32(bytes, 148, skip);
        // The filler follows the 256 bytes, and its length is the value stored at offset 148.
        return bytes + std::string(skip, 'S');
    }

    /// One table of contents with its entry blocks and data area. `blockSize` is the block size of the
    /// container's first table.
    static std::string table(const tTable& table, std::size_t blockSize)
    {
        const std::size_t n = table.m_vecItems.size();
        std::string data;
        std::vector<std::uint64_t> offsets;
        for (const auto& item : table.m_vecItems)
        {
            // Offsets count from the start of the data area: contents of 3 and 5 bytes get offsets
            // 0 and 3, with a data size of 8.
            offsets.push_back(data.size());
            data += item.m_strContent;
        }
        std::string header(blockSize, '\0');
        putU32(header, 0, table.m_nVersion);
        std::memset(&header[8], 0xF0, 8);
        putU32(header, 16, std::uint32_t(n));
        putU32(header, 20, table.m_bIdMap ? 1 : 0);
        putU64(header, 24, data.size());
        std::memcpy(&header[32], FileContainer::s_aTocMagic, 16);

        std::string map;
        if (table.m_bIdMap)
        {
            std::vector<std::pair<std::uint32_t, std::uint32_t>> ids;
            for (std::size_t i = 0; i < n; ++i)
                ids.push_back({table.m_vecItems[i].m_nId, std::uint32_t(i)});
            // Sorts by id, then by position for equal ids. Items with ids 9 and 4 give the pairs
            // (index 1, id 4) and (index 0, id 9).
            std::sort(ids.begin(), ids.end());
            for (const auto& [id, index] : ids)
            {
                std::string entry(8, '\0');
                putU32(entry, 0, index);
                putU32(entry, 4, id);
                map += entry;
            }
        }

        std::string entries;
        for (std::size_t i = 0; i < n; ++i)
        {
            std::string block(blockSize, '\0');
            const auto& item = table.m_vecItems[i];
            putU64(block, 0, offsets[i]);
            putU32(block, 8, item.m_nId);
            putU32(block, 12, item.m_nVersion);
            // Differs from item to item: 0x11, then 0x22; the sixteenth, 0x110, is cut to 0x10.
            block[16] = char(0x11 * (i + 1));
            putName(block, 32, item.m_strName, blockSize - 32);
            entries += block;
        }
        std::string closing(blockSize, '\0');
        putU64(closing, 0, table.m_bZeroClosing ? 0 : data.size());
        return header + map + entries + closing + data;
    }

    // The name starts at byte 32 of an entry block, so 640 leaves room for 304 characters and 160
    // for 64.
    static std::size_t blockSizeFor(std::uint32_t firstVersion) { return firstVersion == 1 ? 640 : 160; }
};

} // namespace VX::GP::Testing
