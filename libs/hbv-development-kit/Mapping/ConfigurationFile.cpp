/*
 * Maps a device type and id to a configuration file in a per-user folder and saves, loads and
 * versions that file. A caller gets the name from makeFileName(), then uses writeAtomically() or
 * read(); both hand back a stamp of the file's state. Comparing that stamp with a later getStamp()
 * through sameVersionAs() tells whether the file has changed. Bytes that could not be fully loaded
 * can go to copyAside(), which keeps a limited number of copies beside the file. The only state
 * shared between calls is the cached folder name, guarded by a mutex.
 */
#include "vx/hwl2/ConfigurationFile.h"

#include "linux/ConfigFileOSImpl.h"

#include "vx/gp/DebugTrace.h"
#include "vx/gp/FileManager.h"
#include "vx/gp/FileTypeManager.h"
#include "vx/gp/Format.h"
#include "vx/gp/SafeFile.h"

#include <algorithm>
#include <string>

namespace VX::HWL2
{

using DETAIL::ConfigFileOSImpl;

std::mutex ConfigurationFile::s_fnNameLock;
GP::FileName ConfigurationFile::s_fnConfigurationDir;

// An invalid stamp matches nothing, not even another invalid one, so a file that is missing both
// times still counts as changed.
bool ConfigurationFile::tStamp::sameVersionAs(const tStamp& other) const
{
    return m_bValid && other.m_bValid && m_nSeconds == other.m_nSeconds &&
           m_nNanoseconds == other.m_nNanoseconds && m_nDevice == other.m_nDevice &&
           m_nInode == other.m_nInode && m_nSize == other.m_nSize;
}

// On failure dir is left untouched and nothing is cached, so the next call asks for the
// application data folder again.
bool ConfigurationFile::getConfigurationDir(GP::FileName& dir)
{
    std::lock_guard<std::mutex> guard(s_fnNameLock);
    // eModeNone marks the cached name as not resolved yet. Only the lookup is skipped on later
    // calls; the existence check below runs each time, so a folder deleted meanwhile is made
    // again.
    if (s_fnConfigurationDir.getMode() == GP::FileName::eModeNone)
    {
        GP::FileName vendor;
        if (!GP::FileManager::getUserApplicationDataDir(vendor, true, nullptr))
            return false;
        GP::FileName folder;
        folder.setPath(vendor.getFull() + "Mapwright", GP::FileName::eIncludesVolume);
        s_fnConfigurationDir = folder;
    }
    // Every missing level is made: on a fresh account the application data folder itself may not exist,
    // and without the folder no configuration could ever be saved.
    if (!GP::FileManager::existsDir(s_fnConfigurationDir))
        GP::FileManager::createDir(s_fnConfigurationDir, true);
    dir = s_fnConfigurationDir;
    return true;
}

void ConfigurationFile::forgetConfigurationDir()
{
    std::lock_guard<std::mutex> guard(s_fnNameLock);
    s_fnConfigurationDir.clear();
}

// Type "Pen" with id 7 gives Pen-7.mws, with id 0 just Pen.mws. An empty type or an unavailable
// folder returns false before file is changed.
bool ConfigurationFile::makeFileName(const std::string& typeName, unsigned deviceId, GP::FileName& file)
{
    if (typeName.empty())
        return false;
    GP::FileName dir;
    if (!getConfigurationDir(dir))
        return false;
    file.setFull(dir.getFull());
    file.setNameBody(deviceId != 0 ? GP::format("%1%-%2%", typeName, deviceId) : typeName);
    file.setNameExt("mws", false);
    file.setType(GP::FileTypeManager::getStdType(GP::FileTypeManager::eUnknown));
    return true;
}

namespace
{

// The only place here that marks a stamp valid, so a valid stamp always comes from a file
// operation that succeeded.
ConfigurationFile::tStamp toStamp(const GP::SafeFile::tInfo& info)
{
    ConfigurationFile::tStamp stamp;
    stamp.m_bValid = true;
    stamp.m_nSeconds = info.m_nSeconds;
    stamp.m_nNanoseconds = info.m_nNanoseconds;
    stamp.m_nDevice = info.m_nDevice;
    stamp.m_nInode = info.m_nInode;
    stamp.m_nSize = info.m_nSize;
    return stamp;
}

void traceConfigFile(const std::string& text)
{
    GP::DebugTrace::printLine("+HWL.Config", text);
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // "/a/b.mws" gives "/a" and a bare "b.mws" gives "."; for "/b.mws" the slash is at 0, and the
    // minimum length of 1 keeps the root "/" instead of an empty string.
    return slash == std::string::npos ? std::string(".") : path.substr(0, std::max<std::size_t>(slash, 1));
}

// Used both to name copies and to find them again; after a change, copies with the old suffix
// would be neither listed nor pruned.
const char* const s_szCopySuffix = ".bad";

} // namespace

bool ConfigurationFile::writeAtomically(const GP::FileName& file, const std::string& bytes,
                                        std::string& error, tStamp* stamp, bool syncFolderLater)
{
    const std::string path = file.getPosixPath();
    if (path.empty())
    {
        error = "the file has no path";
        return false;
    }
    // What could not be read back is not written: the file that can be read stays.
    if (bytes.size() > s_nMaxFileSize)
    {
        // Rounds up to whole megabytes: 5 MB plus one byte is reported as 6 MB, so a slight excess
        // does not read as equal to the limit.
        error = "the configuration would be " + std::to_string((bytes.size() + (1u << 20) - 1) >> 20) +
                " MB, more than the " + std::to_string(s_nMaxFileSize >> 20) +
                " MB a configuration file may have; it was not saved and the previous file was kept";
        return false;
    }
    GP::FileName folder(file, GP::FileName::eModeDirectory);
    if (!folder.empty() && !GP::FileManager::existsDir(folder))
        GP::FileManager::createDir(folder, true);
    GP::SafeFile::tReplaceOptions options;
    options.m_nNewMode = 0644;
    // Users who keep the file elsewhere and link it here keep their link.
    options.m_eLinks = GP::SafeFile::eFollowLinks;
    // Readers decide whether to reload by the modification time: it moves forward with every save.
    options.m_bLaterThanOld = true;
    options.m_bSyncFolderLater = syncFolderLater;
    GP::SafeFile::tInfo info;
    if (!GP::SafeFile::replace(path, bytes, options, error, &info))
        return false;
    // Set only after a successful replace; on any failure the caller's stamp keeps its earlier
    // value.
    if (stamp != nullptr)
        *stamp = toStamp(info);
    return true;
}

void ConfigurationFile::syncFolder(const GP::FileName& file)
{
    const std::string path = file.getPosixPath();
    // Saving follows links, so the folder whose entry changed is the one holding the link's
    // target, not the one holding the link.
    const std::string target = path.empty() ? path : GP::SafeFile::resolveLinks(path);
    if (!target.empty())
        GP::SafeFile::syncFolderOf(target);
}

bool ConfigurationFile::read(const GP::FileName& file, std::string& bytes, tStamp& stamp)
{
    // Reset first so that every failure path leaves an invalid stamp, which never matches a later
    // one.
    stamp = tStamp();
    bytes.clear();
    const std::string path = file.getPosixPath();
    if (path.empty())
        return false;
    GP::SafeFile::tInfo info;
    const GP::SafeFile::eReadResult result =
        GP::SafeFile::read(path, s_nMaxFileSize, GP::SafeFile::eFollowLinks, bytes, &info);
    if (result != GP::SafeFile::eRead)
    {
        // A missing file is an ordinary case and stays silent; other failures are traced with
        // their reason.
        if (result != GP::SafeFile::eMissing)
            traceConfigFile("configuration file not read, " + std::string(GP::SafeFile::describe(result)) +
                            ": " + path);
        return false;
    }
    stamp = toStamp(info);
    return true;
}

std::vector<std::string> ConfigurationFile::getCopiesAside(const GP::FileName& file)
{
    const std::string path = file.getPosixPath();
    const std::string folder = folderOf(path);
    // For "/a/Pen.mws" the prefix is "Pen.mws.". Without a slash, npos + 1 wraps to 0 and the
    // whole path is taken as the name.
    const std::string prefix = path.substr(path.rfind('/') + 1) + ".";
    std::vector<std::string> copies;
    for (const std::string& name : ConfigFileOSImpl::listNames(folder, prefix, s_szCopySuffix))
        copies.push_back(folder + "/" + name);
    return copies;
}

// Returns true when a copy of these bytes exists afterwards, whether made now or found as the
// latest one. Failing to prune old copies does not change the result.
bool ConfigurationFile::copyAside(const GP::FileName& file, const std::string& bytes)
{
    const std::string path = file.getPosixPath();
    if (path.empty())
        return false;
    GP::SafeFile::tReplaceOptions options;
    options.m_nNewMode = 0600;
    options.m_bKeepMode = false;
    // A file that stays as it is would otherwise leave a new copy at every load.
    const std::vector<std::string> earlier = getCopiesAside(file);
    std::string newest;
    // Only the last listed copy is compared, so content that returns after a different version is
    // copied again. The empty check must come first, as back() needs an element.
    if (!earlier.empty() &&
        GP::SafeFile::read(earlier.back(), s_nMaxFileSize, GP::SafeFile::eRefuseLinks, newest) ==
            GP::SafeFile::eRead &&
        newest == bytes)
        return true;

    const std::string stamp = GP::SafeFile::makeTimeStamp();
    std::string copy, error;
    // Starting at eExists lets the loop run at least once. A taken name is retried with "-1" up to
    // "-99" after the time stamp; any other result ends the loop at once.
    GP::SafeFile::eCreateResult result = GP::SafeFile::eExists;
    for (int attempt = 0; attempt < 100 && result == GP::SafeFile::eExists; ++attempt)
    {
        copy = path + "." + stamp + (attempt > 0 ? "-" + std::to_string(attempt) : std::string()) +
               s_szCopySuffix;
        result = GP::SafeFile::createNew(copy, bytes, options, error);
    }
    if (result != GP::SafeFile::eCreated)
    {
        traceConfigFile("cannot keep a copy of " + path + ": " + error);
        return false;
    }
    traceConfigFile("could not load all of " + path + "; kept a copy as " + copy);

    // Time stamps sort as text, oldest first; the copy just made is the newest and always stays.
    std::vector<std::string> copies = getCopiesAside(file);
    // With 5 copies and a limit of 3, indexes 0 and 1 are removed. Adding to i rather than
    // subtracting from size() avoids unsigned wraparound when there are fewer copies than the
    // limit.
    for (std::size_t i = 0; i + s_nKeptCopies < copies.size(); ++i)
    {
        // The name check matters because '-' sorts before '.': in text order a "-1" copy precedes
        // the plain one with the same time stamp, so the new copy need not be last.
        if (copies[i] != copy && ConfigFileOSImpl::removeFile(copies[i]))
            traceConfigFile("removed the old copy " + copies[i]);
    }
    return true;
}

// Yields an invalid stamp when the path is empty or the file's details cannot be had, which
// sameVersionAs() then treats as a change.
ConfigurationFile::tStamp ConfigurationFile::getStamp(const GP::FileName& file)
{
    const std::string path = file.getPosixPath();
    GP::SafeFile::tInfo info;
    if (path.empty() || !GP::SafeFile::getInfo(path, info))
        return tStamp();
    return toStamp(info);
}

} // namespace VX::HWL2
