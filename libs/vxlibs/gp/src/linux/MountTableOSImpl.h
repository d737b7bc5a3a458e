#pragma once

#include "vx/gp/VolumeInfo.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace VX::GP::DETAIL
{

/// The kernel's mount table and what the volume list needs to know about each mount. The table file,
/// the file whose POLLPRI signals a change, and the root of /sys can be pointed elsewhere, so that tests
/// drive everything through fake files without mounting anything.
class MountTableOSImpl
{
public:
    struct tMount
    {
        std::int32_t m_nMountId = 0;
        std::uint32_t m_nMajor = 0;
        std::uint32_t m_nMinor = 0;
        std::string m_strMountPoint; ///< POSIX path, escapes decoded
        std::string m_strFsType;
        std::string m_strSource;
    };

    /// `mountInfo` replaces /proc/self/mountinfo, `changeSignal` /proc/self/mounts and `sysRoot` the
    /// folder below which /sys is looked for ("" for /sys itself). Set before device notifications start.
    static void setPaths(const std::string& mountInfo, const std::string& changeSignal,
                         const std::string& sysRoot);
    /// Back to the kernel's files.
    static void resetPaths();
    static std::string getMountInfoPath();
    static std::string getChangeSignalPath();

    /// The mounts in table order; false when the table cannot be read.
    static bool readMounts(std::vector<tMount>& mounts);
    /// A line of the table; false for a malformed line.
    static bool parseMountInfoLine(std::string_view line, tMount& mount);

    /// The volume name of a mount point: its colon form without the closing ':'; empty when it has none.
    static std::string volumeNameOf(const std::string& mountPoint);

    /// Whether the block device (or the whole disk it is a partition of) is an optical drive.
    static bool isOpticalDevice(std::uint32_t major, std::uint32_t minor);

    /// The volume kind of a mount by its file-system type (optical for a local file system on a CD or
    /// DVD drive); `VolumeInfo::eKindNone` for a file system that is not listed.
    static std::uint32_t kindOf(const tMount& mount);

    /// Appends an entry for every listed mount, in table order: mounts below "/Network" or "/automount",
    /// of unlisted file systems, or without a volume name are left out.
    static void appendMountedVolumes(std::vector<VolumeInfo>& volumes);

    /// The mount id of the first mount whose volume name is `name` (listed or not); false when none is.
    static bool findMountedVolume(const std::string& name, std::int32_t& refNum);

    /// Total and available bytes of the mounted volume with that mount id. False when the id is not in
    /// the table or its mount point does not belong to that mount any more.
    static bool getVolumeSpace(std::int32_t mountId, std::uint64_t& total, std::uint64_t& available);
};

} // namespace VX::GP::DETAIL
