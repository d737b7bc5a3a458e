#pragma once

#include "vx/gp/FileName.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace VX::HWL2
{

/// The per-controller configuration file: where it lives, and how it is written so that a reader (or a
/// crash) never meets a torn file.
class ConfigurationFile
{
public:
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

    /// Replaces the file by one holding `bytes` (temporary file in the same folder, flushed, renamed
    /// over the old one); the folder is made when it is missing. False, with `error` set and the old
    /// file untouched, on failure.
    static bool writeAtomically(const GP::FileName& file, const std::string& bytes, std::string& error,
                                tStamp* stamp = nullptr);
    /// The whole file and the stamp of the version read; false when it does not exist or cannot be read.
    static bool read(const GP::FileName& file, std::string& bytes, tStamp& stamp);
    /// Keeps `bytes` (what was read from `file` and could not be loaded) as "<name>.bad" beside it,
    /// replacing an older copy, so that the file survives the next save. False when that fails.
    static bool copyAside(const GP::FileName& file, const std::string& bytes);
    /// The name of that copy.
    static GP::FileName getCopyAsideName(const GP::FileName& file);
    /// The file's stamp; an invalid one when it does not exist.
    static tStamp getStamp(const GP::FileName& file);

private:
    static std::mutex s_fnNameLock;
    static GP::FileName s_fnConfigurationDir;
};

} // namespace VX::HWL2
