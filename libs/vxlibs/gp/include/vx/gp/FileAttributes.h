#pragma once

#include "vx/gp/DateTime.h"

#include <cstdint>

namespace VX::GP
{

/// Times, sizes and flags of a file as `FileManager::getFileAttributes` reads them.
struct FileAttributes
{
    enum eFlags : std::uint32_t
    {
        eReadOnly = 0x01,   ///< the current user may not write it
        eHidden = 0x02,     ///< a dot-file
        eRestricted = 0x04, ///< a folder whose contents the user may not list or enter
        eOwned = 0x10       ///< the current user owns it
    };

    DateTime creationTime;
    DateTime modificationTime; ///< when its contents last changed
    DateTime accessTime;
    std::uint32_t sizeKB = 0; ///< allocated size in KiB, to the nearest KiB
    std::uint32_t size = 0;   ///< allocated size in bytes, low 32 bits
    std::uint32_t flags = 0;
};

} // namespace VX::GP
