#pragma once

#include <cstdint>

namespace VX::GP::Endian
{

/// Byte order of the multi-byte values a stream reads and writes. The processors the programs run on
/// are little-endian, so `eLittleEndian` means "as the values lie in memory"; any other value makes
/// every multi-byte value byte-swapped.
enum eByteOrder : std::int32_t
{
    eLittleEndian = 1,
    eBigEndian = 2,
};

inline std::uint16_t swap(std::uint16_t value)
{
    return __builtin_bswap16(value);
}

inline std::uint32_t swap(std::uint32_t value)
{
    return __builtin_bswap32(value);
}

inline std::uint64_t swap(std::uint64_t value)
{
    return __builtin_bswap64(value);
}

} // namespace VX::GP::Endian
