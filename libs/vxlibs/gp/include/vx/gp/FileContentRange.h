#pragma once

#include <cstdint>

namespace VX::GP
{

/// Where an item's content lies in a container: the part it starts in, its offset in that part, and its
/// start and length in the whole storage.
struct FileContentRange
{
    std::uint32_t m_nPartIndex = 0;
    std::uint64_t m_nPartOffset = 0;
    std::uint64_t m_nStart = 0;
    std::uint64_t m_nLength = 0;
};

} // namespace VX::GP
