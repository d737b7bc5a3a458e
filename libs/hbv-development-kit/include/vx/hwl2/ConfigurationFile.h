#pragma once

#include "vx/gp/FileName.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace VX::HWL2
{

/// The per-controller configuration file: where it lives, and how it is written so that a reader (or a
/// crash) never meets a torn file.
class ConfigurationFile
{
public:
    /// The most templates a configuration file is sized for, and the most bytes one template takes in it
    /// (the largest model's template, every assignment with a label, is about a third of that).
    static constexpr std::size_t s_nMaxTemplates = 500;
    static constexpr std::size_t s_nMaxTemplateBytes = 512u << 10;
    /// The largest configuration or template file read; a larger one is refused unread. It follows from
    /// what is written: a collection of the most templates of the largest size fits.
    static constexpr std::size_t s_nMaxFileSize = s_nMaxTemplates * s_nMaxTemplateBytes;
    /// How many copies of unloadable files are kept beside a configuration file; older ones go.
    static constexpr std::size_t s_nKeptCopies = 5;

    /// The identity of the file's current version: every save makes a new file whose modification time
    /// is later than the one before, to the nanosecond.
    struct tStamp
    {
        bool m_bValid = false;
        std::int64_t m_nSeconds = 0;
        std::int64_t m_nNanoseconds = 0;
        std::uint64_t m_nDevice = 0;
        std::uint64_t m_nInode = 0;
        std::int64_t m_nSize = 0;

        /// Equal only when both are valid and every field is the same.
        bool sameVersionAs(const tStamp& other) const;
    };

    /// The folder "Mapwright" in the vendor folder of the user's application data folder, made on first
    /// use (with every missing level) and kept for the life of the program. False when the application
    /// data folder cannot be named.
    static bool getConfigurationDir(GP::FileName& dir);
    /// Forgets the folder, so that the next use names it again (for tests that move the home folder).
    static void forgetConfigurationDir();
    /// "<type>.mws", or "<type>-<id>.mws" for a device id other than 0, in that folder, with the standard
    /// file type "Unknown". False for an empty type name or without a folder.
    static bool makeFileName(const std::string& typeName, unsigned deviceId, GP::FileName& file);

    /// Replaces the file by one holding `bytes` (`GP::SafeFile::replace`: temporary file in the same
    /// folder, synced, renamed over the old one); the folder is made when it is missing. A symbolic link
    /// stays and its target is replaced. False, with `error` set and the old file untouched, on failure,
    /// and for `bytes` larger than `s_nMaxFileSize`: what would not be read back is never written.
    /// With `syncFolderLater` the folder is not synced: the caller calls `syncFolder` once it has
    /// released the lock file.
    static bool writeAtomically(const GP::FileName& file, const std::string& bytes, std::string& error,
                                tStamp* stamp = nullptr, bool syncFolderLater = false);
    /// Syncs the folder that holds the file (its target's, for a link), so that the last rename is stored.
    static void syncFolder(const GP::FileName& file);
    /// The whole file and the stamp of the version read; false when it does not exist or cannot be read.
    /// Only a regular file of at most `s_nMaxFileSize` is read (a link to one is followed); anything
    /// else is refused at once, without blocking, and traced.
    static bool read(const GP::FileName& file, std::string& bytes, tStamp& stamp);
    /// Keeps `bytes` (what was read from `file` and could not be loaded) beside it as
    /// "<name>.<time stamp>.bad", a new file every time, so that the file survives the next save. Of
    /// these copies the newest `s_nKeptCopies` are kept (the one just made always). False when that fails.
    static bool copyAside(const GP::FileName& file, const std::string& bytes);
    /// The POSIX paths of those copies, oldest first.
    static std::vector<std::string> getCopiesAside(const GP::FileName& file);
    /// The file's stamp; an invalid one when it does not exist.
    static tStamp getStamp(const GP::FileName& file);

private:
    static std::mutex s_fnNameLock;
    static GP::FileName s_fnConfigurationDir;
};

} // namespace VX::HWL2
