#pragma once

#include <cstdint>
#include <string>

namespace VX::GP
{

/// Reading and replacing whole files that come from outside the program (configuration, preferences,
/// templates): a reader never blocks, never follows a link it was not told to, reads regular files only
/// and stops at a stated size; a writer replaces the file in one step, so a reader or a crash meets the
/// old or the new file, never a torn one.
class SafeFile
{
public:
    /// The identity and size of the version read or written.
    struct tInfo
    {
        std::int64_t m_nSeconds = 0; ///< modification time
        std::int64_t m_nNanoseconds = 0;
        std::uint64_t m_nDevice = 0;
        std::uint64_t m_nInode = 0;
        std::int64_t m_nSize = 0;
        unsigned m_nMode = 0; ///< permission bits
    };

    enum eReadResult
    {
        eRead,       ///< the whole file is in `bytes`
        eMissing,    ///< no file (or a missing folder on the way)
        eLink,       ///< a symbolic link where none is followed
        eNotRegular, ///< a folder, FIFO, socket or device
        eTooLarge,   ///< more than the limit
        eFailed      ///< any other failure (permissions, read errors)
    };

    enum eLinkRule
    {
        eFollowLinks,
        eRefuseLinks
    };

    /// Reads the whole regular file at `path`, at most `limit` bytes. The file is opened without
    /// blocking (a FIFO is refused at once, not waited on); its kind and size are checked before a byte
    /// is read, and a file that grows beyond the limit while read is refused as well. `info` is filled
    /// for a regular file, also one that is too large.
    static eReadResult read(const std::string& path, std::size_t limit, eLinkRule links, std::string& bytes,
                            tInfo* info = nullptr);
    /// The information of the file at `path` (a link is followed); false when there is none.
    static bool getInfo(const std::string& path, tInfo& info);
    /// A short English description of a read result, for traces.
    static const char* describe(eReadResult result);

    struct tReplaceOptions
    {
        /// Permission bits of a new file; an existing regular file keeps its own.
        unsigned m_nNewMode = 0644;
        /// Whether the permission bits of an existing file are kept (else `m_nNewMode` is set).
        bool m_bKeepMode = true;
        /// With `eFollowLinks`, a symbolic link at `path` stays and its final target is replaced;
        /// otherwise the link itself is replaced by the file.
        eLinkRule m_eLinks = eRefuseLinks;
        /// The new file's modification time is made later than the old one's (to the nanosecond), so
        /// that readers who compare times see every save.
        bool m_bLaterThanOld = false;
        /// Whether the file and its folder are synced to disk (a lock file that dies with its process
        /// needs no sync).
        bool m_bDurable = true;
        /// The folder is not synced here: a caller that holds a lock while it replaces the file syncs
        /// it with `syncFolderOf` after releasing the lock, so that the lock is held for less time.
        bool m_bSyncFolderLater = false;
    };

    /// Replaces the file at `path` by one holding `bytes`: a temporary file created exclusively in the
    /// same folder (never under a name another user could prepare), written, flushed and synced, renamed
    /// over the old file, then the folder synced so that the rename itself is stored. False with `error`
    /// set, the old file untouched and no temporary file left, on failure. `info` receives the new file's.
    static bool replace(const std::string& path, const std::string& bytes, const tReplaceOptions& options,
                        std::string& error, tInfo* info = nullptr);

    enum eCreateResult
    {
        eCreated,
        eExists,
        eCreateFailed
    };
    /// Like `replace`, but only under a name that does not exist yet: `eExists` when it does.
    static eCreateResult createNew(const std::string& path, const std::string& bytes,
                                   const tReplaceOptions& options, std::string& error);

    /// Syncs the folder of `path` (a link's folder, not its target's), so that a rename in it is stored.
    static void syncFolderOf(const std::string& path);

    /// The final target of `path` when it is a symbolic link (relative links resolved against their
    /// folder, at most 40 steps); `path` itself otherwise. Empty for a loop of links.
    static std::string resolveLinks(const std::string& path);

    /// A time stamp for names of kept copies, "YYYYMMDD-HHMMSS-uuuuuu" in UTC.
    static std::string makeTimeStamp();
    /// Renames `path` to `<path>.<time stamp><suffix>` (a new name that exists nowhere yet; never
    /// replaces another file); the new path, or empty when it could not be done.
    static std::string setAside(const std::string& path, const std::string& suffix);
};

} // namespace VX::GP
