#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace VX::GP::FileContainer
{

/// The 256 raw bytes of a meta header.
struct tMetaHeader
{
    std::array<unsigned char, 256> m_aBytes{};
};

/// Name of an item that has not been looked up.
inline constexpr const char INVALID_ENTRY[] = "/\\/\\";

inline constexpr std::size_t s_nMetaHeaderSize = 256;
inline constexpr char s_aMetaMagic[] = "/\\ VX FC MTD  /\\";
inline constexpr char s_aTocMagic[] = "/\\ VX FC TOC  /\\";
inline constexpr std::size_t s_nMagicSize = 16;

/// Meta header fields.
inline constexpr std::size_t s_nMetaDescriptionOffset = 66;
inline constexpr std::size_t s_nMetaTypeOffset = 132;
inline constexpr std::size_t s_nMetaValueOffset = 136;
inline constexpr std::size_t s_nMetaPartCountOffset = 144;
inline constexpr std::size_t s_nMetaSkipOffset = 148;
inline constexpr std::uint32_t s_nMetaTypeDescription = 1;
inline constexpr std::uint32_t s_nMetaTypePartTable = 2;

/// Table-of-contents blocks: 640 bytes when the first table's version is 1, else 160.
inline constexpr std::uint64_t s_nSmallBlock = 160;
inline constexpr std::uint64_t s_nLargeBlock = 640;
inline constexpr std::size_t s_nTocCountOffset = 16;
inline constexpr std::size_t s_nTocFlagsOffset = 20;
inline constexpr std::size_t s_nTocDataSizeOffset = 24;
inline constexpr std::size_t s_nTocMagicOffset = 32;
inline constexpr std::size_t s_nEntryIdOffset = 8;
inline constexpr std::size_t s_nEntryVersionOffset = 12;
inline constexpr std::size_t s_nEntryInfoOffset = 16;
inline constexpr std::size_t s_nEntryNameOffset = 32;

inline constexpr std::uint32_t s_nAnyVersion = 0xFFFFFFFF;

inline std::uint64_t blockSizeForVersion(std::uint32_t version)
{
    return version == 1 ? s_nLargeBlock : s_nSmallBlock;
}

} // namespace VX::GP::FileContainer
