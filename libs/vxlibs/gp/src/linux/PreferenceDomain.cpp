#include "linux/PreferenceDomain.h"

#include "linux/PreferenceFile.h"
#include "linux/PreferenceFolders.h"
#include "vx/gp/DebugTrace.h"
#include "vx/gp/SafeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <unistd.h>

namespace VX::GP::DETAIL
{
namespace
{

const char* const s_szTraceGroup = "GP.Preferences";
/// Lost values are always reported.
const char* const s_szAlwaysTraceGroup = "+GP.Preferences";

/// An exclusive advisory lock on a folder, held for its lifetime. Files are replaced by rename, so the
/// lock is taken on the folder, whose identity stays.
class FolderLock
{
public:
    explicit FolderLock(const std::string& folder)
        : m_hFolder(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_hFolder < 0)
        {
            m_nError = errno;
            return;
        }
        int result;
        do
            result = ::flock(m_hFolder, LOCK_EX);
        while (result != 0 && errno == EINTR);
        m_bLocked = result == 0;
        if (!m_bLocked)
            m_nError = errno;
    }
    ~FolderLock()
    {
        if (m_hFolder >= 0)
            ::close(m_hFolder); // also releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool isLocked() const { return m_bLocked; }
    /// The system's reason when the folder could not be opened or locked.
    int getError() const { return m_nError; }

private:
    int m_hFolder;
    bool m_bLocked = false;
    int m_nError = 0;
};

std::string describeError(const char* what, int error)
{
    return std::string(what) + ": " + std::strerror(error);
}

/// The batches of the process: how many are open and the domains holding changes. Taken before a
/// domain's own lock.
std::mutex s_mtxBatch;
int s_nBatchDepth = 0;
std::vector<std::shared_ptr<PreferenceDomain>> s_vecBatched;

} // namespace

std::shared_ptr<PreferenceDomain> PreferenceDomain::get(const std::string& path, bool bPrivate)
{
    static std::mutex s_mtxTable;
    static std::map<std::string, std::weak_ptr<PreferenceDomain>> s_mapDomains;
    std::lock_guard<std::mutex> lock(s_mtxTable);
    std::weak_ptr<PreferenceDomain>& slot = s_mapDomains[path];
    std::shared_ptr<PreferenceDomain> domain = slot.lock();
    if (!domain)
    {
        domain = std::make_shared<PreferenceDomain>(path, bPrivate);
        slot = domain;
    }
    return domain;
}

PreferenceDomain::PreferenceDomain(const std::string& path, bool bPrivate)
    : m_fnPath(path), m_bPrivate(bPrivate)
{
}

bool PreferenceDomain::isReadable() const
{
    return ::access(m_fnPath.c_str(), R_OK) == 0;
}

std::string PreferenceDomain::getFolder() const
{
    const std::size_t slash = m_fnPath.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : m_fnPath.substr(0, slash);
}

void PreferenceDomain::loadOnce()
{
    if (m_bLoaded)
        return;
    m_bLoaded = true;
    if (readPreferenceFile(m_fnPath, m_mapValues) == ePreferenceRead::eDamaged &&
        DebugTrace::isGroupEnabled(s_szTraceGroup))
        DebugTrace::printLine(s_szTraceGroup, "damaged preferences file ignored: " + m_fnPath);
}

bool PreferenceDomain::getValue(const std::string& key, PreferenceValue& value)
{
    std::lock_guard<std::mutex> lock(m_mtxValues);
    loadOnce();
    const auto found = m_mapValues.find(key);
    if (found == m_mapValues.end())
        return false;
    value = found->second;
    return true;
}

std::vector<std::string> PreferenceDomain::getKeys()
{
    std::lock_guard<std::mutex> lock(m_mtxValues);
    loadOnce();
    std::vector<std::string> keys;
    for (const auto& entry : m_mapValues)
        keys.push_back(entry.first);
    return keys;
}

void PreferenceDomain::beginBatch()
{
    std::lock_guard<std::mutex> lock(s_mtxBatch);
    ++s_nBatchDepth;
}

bool PreferenceDomain::endBatch()
{
    std::vector<std::shared_ptr<PreferenceDomain>> batched;
    {
        std::lock_guard<std::mutex> lock(s_mtxBatch);
        if (s_nBatchDepth == 0 || --s_nBatchDepth > 0)
            return true;
        batched.swap(s_vecBatched);
    }
    bool written = true;
    for (const std::shared_ptr<PreferenceDomain>& domain : batched)
    {
        std::vector<tChange> pending;
        {
            std::lock_guard<std::mutex> lock(domain->m_mtxValues);
            pending.swap(domain->m_vecPending);
        }
        // A file that cannot be written says so itself, once.
        const bool ok = domain->write(
            [&pending](tPreferenceMap& values)
            {
                bool changed = false;
                for (const tChange& change : pending)
                    changed = change(values) || changed;
                return changed;
            });
        written = ok && written;
    }
    return written;
}

bool PreferenceDomain::update(const std::function<bool(tPreferenceMap&)>& change)
{
    {
        std::lock_guard<std::mutex> batchLock(s_mtxBatch);
        // A domain not shared (made on its own) is not kept by a batch: it writes at once.
        std::shared_ptr<PreferenceDomain> self = weak_from_this().lock();
        if (s_nBatchDepth > 0 && self)
        {
            std::lock_guard<std::mutex> lock(m_mtxValues);
            loadOnce();
            if (!change(m_mapValues))
                return true;
            if (m_vecPending.empty())
                s_vecBatched.push_back(std::move(self));
            m_vecPending.push_back(change);
            return true;
        }
    }
    return write(change);
}

bool PreferenceDomain::write(const tChange& change)
{
    std::lock_guard<std::mutex> lock(m_mtxValues);
    std::string cause;
    if (writeLocked(change, cause))
    {
        m_strReportedFailure.clear();
        return true;
    }
    // Said once: the callers save again at every change, and a folder that stays read-only or full would
    // repeat the line each time. A new cause, or the same after a save that worked, is said again.
    if (!cause.empty() && cause != m_strReportedFailure)
    {
        m_strReportedFailure = cause;
        DebugTrace::printLine(s_szAlwaysTraceGroup, "preferences not saved: " + m_fnPath + ": " + cause);
    }
    return false;
}

bool PreferenceDomain::writeLocked(const tChange& change, std::string& cause)
{
    const std::string folder = getFolder();
    if (::access(folder.c_str(), F_OK) != 0)
    {
        // No folder, so no file: a change that changes nothing (a removal) needs no folder either.
        tPreferenceMap none;
        if (!change(none))
        {
            m_mapValues.clear();
            m_bLoaded = true;
            return true;
        }
    }
    errno = 0;
    if (!PreferenceFolders::makeFolder(folder, m_bPrivate))
    {
        // No error of the system: something other than a folder has the folder's name.
        cause = describeError(("cannot make the folder " + folder).c_str(), errno != 0 ? errno : ENOTDIR);
        return false;
    }
    FolderLock folderLock(folder);
    if (!folderLock.isLocked())
    {
        cause = describeError(("cannot lock the folder " + folder).c_str(), folderLock.getError());
        return false;
    }

    tPreferenceMap current;
    switch (readPreferenceFile(m_fnPath, current))
    {
    case ePreferenceRead::eUnreadable:
        // Writing would throw away values this process cannot see.
        cause = "the file cannot be read, and replacing it would lose its values";
        return false;
    case ePreferenceRead::eDamaged:
    {
        // Its values are lost to this program, but the file is kept under a name of its own before a
        // new one takes its place, so that they can still be recovered by hand.
        const std::string aside = SafeFile::setAside(m_fnPath, ".damaged");
        if (aside.empty())
        {
            cause = "the file is damaged and cannot be set aside, so it is not replaced";
            return false;
        }
        DebugTrace::printLine(s_szAlwaysTraceGroup, "damaged preferences file " + m_fnPath +
                                                        " set aside as " + aside + "; its values are lost");
        break;
    }
    case ePreferenceRead::eRead:
    case ePreferenceRead::eMissing:
        break;
    }
    if (change(current) && !writePreferenceFile(m_fnPath, current, m_bPrivate ? 0600 : 0644, &cause))
        return false;
    m_mapValues = std::move(current);
    m_bLoaded = true;
    return true;
}

bool PreferenceDomain::setValue(const std::string& key, const PreferenceValue& value)
{
    // The change may be kept by a batch: it holds its own copies.
    return update(
        [key, value](tPreferenceMap& values)
        {
            auto found = values.find(key);
            if (found != values.end() && found->second == value)
                return false;
            values[key] = value;
            return true;
        });
}

bool PreferenceDomain::removeValue(const std::string& key)
{
    return removeValues({key});
}

bool PreferenceDomain::removeValues(const std::vector<std::string>& keys)
{
    return update(
        [keys](tPreferenceMap& values)
        {
            bool changed = false;
            for (const std::string& key : keys)
                changed = values.erase(key) > 0 || changed;
            return changed;
        });
}

bool PreferenceDomain::removeFile()
{
    std::lock_guard<std::mutex> lock(m_mtxValues);
    FolderLock folderLock(getFolder());
    if (::unlink(m_fnPath.c_str()) != 0 && errno != ENOENT && errno != ENOTDIR)
        return false;
    m_mapValues.clear();
    m_bLoaded = true;
    return true;
}

bool PreferenceDomain::synchronize()
{
    std::lock_guard<std::mutex> lock(m_mtxValues);
    tPreferenceMap values;
    if (readPreferenceFile(m_fnPath, values) == ePreferenceRead::eUnreadable)
        return false;
    m_mapValues = std::move(values);
    m_bLoaded = true;
    return true;
}

} // namespace VX::GP::DETAIL
