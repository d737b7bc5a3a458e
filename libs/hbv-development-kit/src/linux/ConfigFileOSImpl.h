#pragma once

#include <cstdint>
#include <string>

namespace VX::HWL2::DETAIL
{

/// What a configuration file's identity on disk is made of: a save always replaces the file by a new
/// one (a new inode) whose modification time is later than the old one's, to the nanosecond.
struct tFileStampOS
{
    std::int64_t m_nSeconds = 0;
    std::int64_t m_nNanoseconds = 0;
    std::uint64_t m_nDevice = 0;
    std::uint64_t m_nInode = 0;
    std::int64_t m_nSize = 0;
};

/// The POSIX file operations behind the configuration file and its lock file. Paths are POSIX paths.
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
    /// so no reader ever sees a half-written lock.
    static eCreateResult createExclusive(const std::string& path, const std::string& content);

    enum eReadResult
    {
        eReadAbsent,
        eReadDone,
        eReadFailed
    };
    /// Reads at most `limit` bytes of the file; with `identity` the file's device and inode.
    static eReadResult readSmallFile(const std::string& path, std::size_t limit, std::string& content,
                                     std::uint64_t* device = nullptr, std::uint64_t* inode = nullptr);
    /// Unlinks `path` only while it is still the file (device, inode) and no other caller of this
    /// function works on that file; true when it was removed.
    static bool removeIfSameFile(const std::string& path, std::uint64_t device, std::uint64_t inode);
    static bool removeFile(const std::string& path);

    /// Replaces the file at `path` by one holding `bytes`: written to a temporary file in the same
    /// folder, flushed to disk and renamed over the old one. The new file keeps the old one's permission
    /// bits and gets a modification time later than the old one's. False (and `error` set) on failure,
    /// when the old file is untouched.
    static bool writeAtomically(const std::string& path, const std::string& bytes, std::string& error,
                                tFileStampOS* stamp = nullptr);
    /// The whole file, with the stamp of the very version read; false when it cannot be read.
    static bool readFile(const std::string& path, std::string& bytes, tFileStampOS* stamp = nullptr);
    static bool getStamp(const std::string& path, tFileStampOS& stamp);
    static void sleepMs(unsigned milliseconds);
};

} // namespace VX::HWL2::DETAIL
