#pragma once

#include <cstdint>
#include <string>

namespace VX::GP
{

/// What happened to a volume, as volume listeners are told.
enum eVolumeChange : std::int32_t
{
    eVolumeAdded = 0,
    eVolumeRemoved = 1,
};

/// One entry of the volume list. The name is the colon form of the volume's folder without the closing
/// ':' ("Root" for the mount at '/', "Root:media:ann:USB" for a stick); the reference number is the
/// kernel's mount id, 0 for the home entry.
class VolumeInfo
{
public:
    enum eKind : std::uint32_t
    {
        eKindNone = 0,
        eKindLocalDisk = 1,
        eKindOptical = 2,
        eKindNetwork = 16,
        eKindAudioCD = 32,
        eKindHome = 64,
    };

    VolumeInfo() = default;
    VolumeInfo(std::string name, std::uint32_t kind, std::int32_t refNum)
        : m_strName(std::move(name)), m_nKind(kind), m_nRefNum(refNum)
    {
    }

    /// Total size in KiB; 0 for the home entry and when the volume cannot be asked.
    std::uint64_t getTotalSpace() const;
    /// Space available in KiB; 0 for optical discs, network volumes, audio CDs, the home entry, and when
    /// the volume cannot be asked.
    std::uint64_t getFreeSpace() const;

    std::string m_strName;
    std::uint32_t m_nKind = eKindNone;
    std::int32_t m_nRefNum = 0;
};

} // namespace VX::GP
