#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace VX::HWL2::DETAIL
{

/// The POSIX file operations behind the configuration file's lock file (the configuration file itself is
/// read and replaced through `VX::GP::SafeFile`). Paths are POSIX paths.
class ConfigFileOSImpl
{
public:
    /// This process's id.
    static std::uint64_t currentProcessId();
    /// Whether a process with this id exists (the process-group query succeeds or is refused).
    static bool processExists(std::uint64_t pid);

    enum eCreateResult
    {
        eCreated,
        eExists,
        eFailed
    };
    /// Creates `path` exclusively with `content` in it: the name appears with its whole content at once,
    /// so no reader ever sees a half-written lock. On failure `error` says why ("cannot create a temporary
    /// file: Read-only file system").
    static eCreateResult createExclusive(const std::string& path, const std::string& content,
                                         std::string& error);

    /// What is found in the place of a lock file. Links are never followed.
    enum eLockKind
    {
        eLockAbsent,
        eLockRegular,     ///< a regular file: `content` holds up to `limit` of its bytes
        eLockEmptyFolder, ///< a folder without entries
        eLockFolder,      ///< a folder with entries
        eLockDanglingLink,
        eLockLink,      ///< a link to something that exists
        eLockOther,     ///< a FIFO, socket or device
        eLockUnreadable ///< a regular file that cannot be opened or read
    };
    struct tLockFile
    {
        eLockKind m_eKind = eLockAbsent;
        std::string m_strContent;
        std::uint64_t m_nDevice = 0;
        std::uint64_t m_nInode = 0;
        /// How long ago the item was last modified, in milliseconds (0 for a time in the future).
        std::int64_t m_nAgeMs = 0;
    };
    /// Looks at the item at `path` without following a link or blocking; reads at most `limit` bytes.
    static tLockFile examineLock(const std::string& path, std::size_t limit);
    /// Unlinks `path` only while it is still the file (device, inode) and no other caller of this
    /// function works on that file; true when it was removed.
    static bool removeIfSameFile(const std::string& path, std::uint64_t device, std::uint64_t inode);
    /// Removes an empty folder or a symbolic link of any kind, never following it (still the item device,
    /// inode); true when removed.
    static bool removeForeign(const std::string& path, const tLockFile& found);
    static bool removeFile(const std::string& path);

    /// The names of the entries of `folder` that begin with `prefix` and end with `suffix`, sorted.
    static std::vector<std::string> listNames(const std::string& folder, const std::string& prefix,
                                              const std::string& suffix);

    static void sleepMs(unsigned milliseconds);
};

} // namespace VX::HWL2::DETAIL
