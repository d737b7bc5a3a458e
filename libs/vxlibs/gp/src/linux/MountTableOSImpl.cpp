/*
 * Turns the text of the kernel's mount table into volume names, kinds and sizes. readMounts loads
 * the table file and has parseMountInfoLine split each line; the volume queries then work on that
 * fresh list, so no mount is cached between calls. The kind comes from a table of file-system
 * types, with a look into sysfs to tell an optical drive from a disk. The file paths are the only
 * shared state, and they are read and replaced under one mutex.
 */
#include "linux/MountTableOSImpl.h"

#include "linux/FileSystemOSImpl.h"

#include "vx/gp/FileName.h"

#include <algorithm>
#include <charconv>
#include <fcntl.h>
#include <mutex>
#include <string_view>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <system_error>

namespace VX::GP::DETAIL
{
namespace
{

const char* const s_strMountInfo = "/proc/self/mountinfo";
const char* const s_strMounts = "/proc/self/mounts";

struct tPaths
{
    // Guards the three strings below. The accessors return copies made under the lock, so no
    // caller holds a reference while setPaths replaces the text.
    std::mutex m_mtx;
    std::string m_strMountInfo = s_strMountInfo;
    std::string m_strChangeSignal = s_strMounts;
    std::string m_strSysRoot;
};

tPaths& paths()
{
    // Built on first use, which the language makes safe between threads and independent of the
    // order in which other static objects are set up.
    static tPaths s_aPaths;
    return s_aPaths;
}

std::string sysRoot()
{
    std::lock_guard<std::mutex> lock(paths().m_mtx);
    return paths().m_strSysRoot;
}

/// The table writes space, tab, newline and backslash in paths as \040, \011, \012 and \134.
std::string decodeOctalEscapes(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // An escape needs three characters after the backslash. A shorter tail, or one that is not
        // octal, is copied as it stands.
        if (text[i] == '\\' && i + 3 < text.size())
        {
            const char a = text[i + 1], b = text[i + 2], c = text[i + 3];
            // The first digit stops at 3 because \377 is 255, the largest value of a byte.
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7')
            {
                // For \040 this gives 0 * 64 + 4 * 8 + 0 = 32, a space.
                out += static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0'));
                // Skips the three digits; the loop's own step passes the backslash.
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

/// The next field of a table line from `at` on (the fields are parted by white space); empty at the end.
std::string_view nextField(std::string_view line, std::size_t& at)
{
    constexpr std::string_view space = " \t\n\v\f\r";
    const std::size_t first = line.find_first_not_of(space, at);
    if (first == std::string_view::npos)
    {
        at = line.size();
        return std::string_view();
    }
    // `at` is left just behind the field, so repeated calls walk along the line. For the last
    // field the search finds nothing and min turns npos into the line's length.
    at = std::min(line.find_first_of(space, first), line.size());
    return line.substr(first, at - first);
}

/// The number at the start of `text`, as the kernel writes it; false when there is none or it is too large.
template <typename T>
bool leadingNumber(std::string_view text, T& value)
{
    // from_chars accepts no leading blank or plus sign, reports an overflow as an error, and stops
    // quietly at the first character that is not a digit.
    return std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc();
}

enum eKindRule
{
    eRuleLocalOrOptical, ///< a disk file system: optical when the drive is a CD or DVD drive
    // The kind in the table holds as it is, without a look at the drive.
    eRuleFixed,
};

struct tFileSystemKind
{
    const char* m_strType;
    eKindRule m_eRule;
    std::uint32_t m_nKind;
};

/// The kinds of the file systems that the volume list shows: the names the kernel uses for disk,
/// optical and network file systems, and the names other systems give the same ones.
constexpr tFileSystemKind s_aFileSystemKinds[] = {
    {"hfs", eRuleLocalOrOptical, VolumeInfo::eKindLocalDisk},
    {"hfsplus", eRuleLocalOrOptical, VolumeInfo::eKindLocalDisk},
    {"ufs", eRuleLocalOrOptical, VolumeInfo::eKindLocalDisk},
    {"msdos", eRuleLocalOrOptical, VolumeInfo::eKindLocalDisk},
    {"vfat", eRuleLocalOrOptical, VolumeInfo::eKindLocalDisk},
    {"exfat", eRuleLocalOrOptical, VolumeInfo::eKindLocalDisk},
    {"ntfs", eRuleLocalOrOptical, VolumeInfo::eKindLocalDisk},
    {"ntfs3", eRuleLocalOrOptical, VolumeInfo::eKindLocalDisk},
    {"fuseblk", eRuleLocalOrOptical, VolumeInfo::eKindLocalDisk},
    {"ext2", eRuleLocalOrOptical, VolumeInfo::eKindLocalDisk},
    {"ext3", eRuleLocalOrOptical, VolumeInfo::eKindLocalDisk},
    {"ext4", eRuleLocalOrOptical, VolumeInfo::eKindLocalDisk},
    {"xfs", eRuleLocalOrOptical, VolumeInfo::eKindLocalDisk},
    {"btrfs", eRuleLocalOrOptical, VolumeInfo::eKindLocalDisk},
    {"f2fs", eRuleLocalOrOptical, VolumeInfo::eKindLocalDisk},
    {"jfs", eRuleLocalOrOptical, VolumeInfo::eKindLocalDisk},
    {"nfs", eRuleFixed, VolumeInfo::eKindNetwork},
    {"nfs4", eRuleFixed, VolumeInfo::eKindNetwork},
    {"afpfs", eRuleFixed, VolumeInfo::eKindNetwork},
    {"smbfs", eRuleFixed, VolumeInfo::eKindNetwork},
    {"cifs", eRuleFixed, VolumeInfo::eKindNetwork},
    {"smb3", eRuleFixed, VolumeInfo::eKindNetwork},
    {"fuse.sshfs", eRuleFixed, VolumeInfo::eKindNetwork},
    {"cd9660", eRuleFixed, VolumeInfo::eKindOptical},
    {"iso9660", eRuleFixed, VolumeInfo::eKindOptical},
    {"udf", eRuleFixed, VolumeInfo::eKindOptical},
    {"cddafs", eRuleFixed, VolumeInfo::eKindAudioCD},
};

bool startsWith(const std::string& text, const char* prefix)
{
    // compare cuts the range to the length of `text`, so a text shorter than the prefix simply
    // does not match.
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

} // namespace

void MountTableOSImpl::setPaths(const std::string& mountInfo, const std::string& changeSignal,
                                const std::string& root)
{
    // One lock covers all three assignments. A watcher that is already running keeps the change
    // signal file it opened in start(), which is why the paths have to be set before it.
    std::lock_guard<std::mutex> lock(paths().m_mtx);
    paths().m_strMountInfo = mountInfo;
    paths().m_strChangeSignal = changeSignal;
    paths().m_strSysRoot = root;
}

void MountTableOSImpl::resetPaths()
{
    // Takes no lock here: setPaths locks the mutex itself, and a std::mutex must not be locked
    // twice by one thread.
    setPaths(s_strMountInfo, s_strMounts, "");
}

std::string MountTableOSImpl::getMountInfoPath()
{
    std::lock_guard<std::mutex> lock(paths().m_mtx);
    return paths().m_strMountInfo;
}

std::string MountTableOSImpl::getChangeSignalPath()
{
    std::lock_guard<std::mutex> lock(paths().m_mtx);
    return paths().m_strChangeSignal;
}

bool MountTableOSImpl::parseMountInfoLine(std::string_view line, tMount& mount)
{
    // id parent major:minor root mount-point options [optional fields...] - fstype source super-options
    std::size_t at = 0;
    // In "36 25 8:1 / /mnt/a rw shared:1 - ext4 /dev/sda1 rw" the id is 36, the device 8:1, the
    // mount point /mnt/a, the type ext4 and the source /dev/sda1.
    const std::string_view id = nextField(line, at);
    nextField(line, at); // parent
    const std::string_view device = nextField(line, at);
    nextField(line, at); // root
    const std::string_view mountPoint = nextField(line, at);
    if (mountPoint.empty())
        return false;
    bool separator = false;
    // The number of optional fields varies and may be zero, so the type cannot be found by
    // position. This loop skips the options and the optional fields up to the lone "-".
    for (std::string_view field = nextField(line, at); !field.empty(); field = nextField(line, at))
    {
        if (field == "-")
        {
            separator = true;
            break;
        }
    }
    const std::string_view fsType = nextField(line, at);
    if (!separator || fsType.empty())
        return false;
    const std::string_view source = nextField(line, at);

    const std::size_t colon = device.find(':');
    if (colon == std::string_view::npos)
        return false;
    long long idValue = 0;
    unsigned long major = 0;
    unsigned long minor = 0;
    // The kernel's id has to fit the signed 32-bit reference number that the volume functions use.
    if (!leadingNumber(id, idValue) || idValue < 0 || idValue > INT32_MAX ||
        !leadingNumber(device.substr(0, colon), major) || !leadingNumber(device.substr(colon + 1), minor))
        return false;
    // `mount` is written only after every check has passed, so a rejected line leaves it
    // untouched. Decoding comes after the split, because a decoded space would otherwise look like
    // the end of a field.
    mount.m_nMountId = static_cast<std::int32_t>(idValue);
    mount.m_nMajor = static_cast<std::uint32_t>(major);
    mount.m_nMinor = static_cast<std::uint32_t>(minor);
    mount.m_strMountPoint = decodeOctalEscapes(mountPoint);
    mount.m_strFsType = decodeOctalEscapes(fsType);
    mount.m_strSource = decodeOctalEscapes(source);
    return true;
}

bool MountTableOSImpl::readMounts(std::vector<tMount>& mounts)
{
    std::string text;
    if (!FileSystemOSImpl::readWholeFile(getMountInfoPath(), text))
        return false;
    // Cleared only once the text has been read; on failure the caller keeps its old list.
    mounts.clear();
    // Views into the text: the service reads the table at every start, and a desktop with containers or
    // snaps has hundreds of lines.
    const std::string_view all(text);
    for (std::size_t start = 0; start < all.size();)
    {
        // A last line without a newline ends at the end of the text, and `start` then moves past
        // it, which ends the loop.
        const std::size_t end = std::min(all.find('\n', start), all.size());
        tMount mount;
        // A malformed line is skipped and the rest of the table is still read.
        if (parseMountInfoLine(all.substr(start, end - start), mount))
            mounts.push_back(std::move(mount));
        start = end + 1;
    }
    return true;
}

std::string MountTableOSImpl::volumeNameOf(const std::string& mountPoint)
{
    // Only an absolute path has a volume name; an empty result tells the callers to pass over the
    // mount.
    if (mountPoint.empty() || mountPoint[0] != '/')
        return std::string();
    std::string name = FileName::POSIX2HFSPath(mountPoint);
    if (!name.empty() && name.back() == FileName::DIR_SEPARATOR)
        name.pop_back();
    return name;
}

bool MountTableOSImpl::isOpticalDevice(std::uint32_t major, std::uint32_t minor)
{
    // /sys/dev/block/M:m is the device; a partition's parent folder is its whole disk. SCSI peripheral
    // type 5 is a CD or DVD drive.
    const std::string device =
        sysRoot() + "/sys/dev/block/" + std::to_string(major) + ":" + std::to_string(minor);
    struct stat st;
    std::string disk = device;
    // The entry in /sys/dev/block is a link that is followed before ".." applies, so for partition
    // 8:1 this reaches the folder of the disk holding it, not /sys/dev/block.
    if (::stat((device + "/partition").c_str(), &st) == 0)
        disk = device + "/..";
    std::string type;
    // A device without this attribute counts as not optical.
    if (!FileSystemOSImpl::readWholeFile(disk + "/device/type", type))
        return false;
    // Accepts "5" and "5\n", but not a longer number that begins with 5.
    return type.compare(0, 1, "5") == 0 && (type.size() == 1 || type[1] == '\n');
}

std::uint32_t MountTableOSImpl::kindOf(const tMount& mount)
{
    for (const tFileSystemKind& entry : s_aFileSystemKinds)
    {
        if (mount.m_strFsType != entry.m_strType)
            continue;
        // The rule is tested first, so sysfs is read only for local types: an ext4 mount on a DVD
        // drive becomes optical, while nfs returns its listed kind at once.
        if (entry.m_eRule == eRuleLocalOrOptical && isOpticalDevice(mount.m_nMajor, mount.m_nMinor))
            return VolumeInfo::eKindOptical;
        return entry.m_nKind;
    }
    return VolumeInfo::eKindNone;
}

void MountTableOSImpl::appendMountedVolumes(std::vector<VolumeInfo>& volumes)
{
    std::vector<tMount> mounts;
    // When the table cannot be read, `volumes` stays as the caller passed it.
    if (!readMounts(mounts))
        return;
    for (const tMount& mount : mounts)
    {
        if (startsWith(mount.m_strMountPoint, "/Network") || startsWith(mount.m_strMountPoint, "/automount"))
            continue;
        const std::uint32_t kind = kindOf(mount);
        // Id 0 is left out here as in findMountedVolume, since getVolumeSpace refuses it as a
        // reference number.
        if (kind == VolumeInfo::eKindNone || mount.m_nMountId == 0)
            continue;
        std::string name = volumeNameOf(mount.m_strMountPoint);
        if (name.empty())
            continue;
        volumes.emplace_back(std::move(name), kind, mount.m_nMountId);
    }
}

bool MountTableOSImpl::findMountedVolume(const std::string& name, std::int32_t& refNum)
{
    std::vector<tMount> mounts;
    if (!readMounts(mounts))
        return false;
    for (const tMount& mount : mounts)
    {
        // The name must match exactly, without a closing colon, and the kind of file system plays
        // no part.
        if (mount.m_nMountId != 0 && volumeNameOf(mount.m_strMountPoint) == name)
        {
            refNum = mount.m_nMountId;
            return true;
        }
    }
    return false;
}

bool MountTableOSImpl::getVolumeSpace(std::int32_t mountId, std::uint64_t& total, std::uint64_t& available)
{
    std::vector<tMount> mounts;
    if (mountId == 0 || !readMounts(mounts))
        return false;
    for (const tMount& mount : mounts)
    {
        if (mount.m_nMountId != mountId)
            continue;
        // The mount point must still lead to this mount (nothing mounted over it since).
        struct statx sx;
        // The mask has to be checked as well, because a kernel that does not supply the mount id
        // leaves that bit clear and the field means nothing. AT_NO_AUTOMOUNT keeps the query from
        // triggering a mount itself.
        if (::statx(AT_FDCWD, mount.m_strMountPoint.c_str(), AT_NO_AUTOMOUNT, STATX_MNT_ID, &sx) != 0 ||
            (sx.stx_mask & STATX_MNT_ID) == 0 || sx.stx_mnt_id != static_cast<std::uint64_t>(mountId))
            return false;
        struct statvfs vfs;
        if (::statvfs(mount.m_strMountPoint.c_str(), &vfs) != 0)
            return false;
        // Block counts are in units of f_frsize, not f_bsize: 1000 blocks of 4096 make 4096000
        // bytes. The cast makes the product 64 bits wide.
        total = static_cast<std::uint64_t>(vfs.f_blocks) * vfs.f_frsize;
        // f_bavail leaves out the blocks reserved for privileged users, so this can be less than
        // the free space.
        available = static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
        return true;
    }
    return false;
}

} // namespace VX::GP::DETAIL
