#include "vx/hwl2/ConfigurationLock.h"

#include "linux/ConfigFileOSImpl.h"

#include "vx/gp/DebugTrace.h"

#include <algorithm>
#include <chrono>

namespace VX::HWL2
{

using DETAIL::ConfigFileOSImpl;

namespace
{

thread_local unsigned t_nWaitBudgetMs = ConfigurationLock::s_nWaitBudgetMs;

constexpr std::size_t kLockSize = 8;

std::string lockPathOf(const GP::FileName& config)
{
    return ConfigurationLock::getLockFileName(config).getPosixPath();
}

std::string encodePid(std::uint64_t pid)
{
    std::string bytes(kLockSize, '\0');
    for (std::size_t i = 0; i < kLockSize; ++i)
        bytes[i] = static_cast<char>((pid >> (8 * i)) & 0xFF);
    return bytes;
}

std::uint64_t decodePid(const std::string& bytes)
{
    std::uint64_t pid = 0;
    for (std::size_t i = 0; i < kLockSize; ++i)
        pid |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return pid;
}

/// One waiter's memory of a lock that is not filled yet: how long it has looked so to this waiter, on
/// the monotonic clock, so that a wrong wall clock cannot make a filling writer's lock look old.
struct tUnfilledWatch
{
    bool m_bSeen = false;
    std::uint64_t m_nDevice = 0;
    std::uint64_t m_nInode = 0;
    std::chrono::steady_clock::time_point m_aSince;

    /// Whether this waiter has seen the file unfilled for the whole grace time.
    bool longEnough(std::uint64_t device, std::uint64_t inode)
    {
        const auto now = std::chrono::steady_clock::now();
        if (!m_bSeen || m_nDevice != device || m_nInode != inode)
        {
            m_bSeen = true;
            m_nDevice = device;
            m_nInode = inode;
            m_aSince = now;
        }
        return now - m_aSince >= std::chrono::milliseconds(ConfigurationLock::s_nUnfilledGraceMs);
    }
};

struct tLookResult
{
    ConfigurationLock::eState m_eState = ConfigurationLock::eStateAbsent;
    std::uint64_t m_nPid = 0;
    ConfigFileOSImpl::tLockFile m_aFile;
};

tLookResult look(const std::string& lockPath, tUnfilledWatch* watch = nullptr)
{
    tLookResult result;
    // One byte more than a lock holds, to tell a longer file from a lock.
    result.m_aFile = ConfigFileOSImpl::examineLock(lockPath, kLockSize + 1);
    const ConfigFileOSImpl::tLockFile& file = result.m_aFile;
    switch (file.m_eKind)
    {
    case ConfigFileOSImpl::eLockAbsent:
        result.m_eState = ConfigurationLock::eStateAbsent;
        return result;
    case ConfigFileOSImpl::eLockUnreadable:
        // Present but unreadable: nothing tells that its writer is gone, so it is honoured.
        result.m_eState = ConfigurationLock::eStateHeld;
        return result;
    case ConfigFileOSImpl::eLockRegular:
        break;
    default:
        result.m_eState = ConfigurationLock::eStateForeign;
        return result;
    }
    if (file.m_strContent.size() == kLockSize)
        result.m_nPid = decodePid(file.m_strContent);
    if (file.m_strContent.size() != kLockSize || result.m_nPid == 0)
    {
        // A writer that creates its lock first and fills it after shows an empty or short lock for a
        // moment; only one that stays so is left behind by a writer that died.
        const bool old = file.m_nAgeMs >= static_cast<std::int64_t>(ConfigurationLock::s_nUnfilledGraceMs);
        const bool watched = watch != nullptr && watch->longEnough(file.m_nDevice, file.m_nInode);
        result.m_eState = old || watched ? ConfigurationLock::eStateStale : ConfigurationLock::eStateHeld;
        return result;
    }
    result.m_eState = ConfigFileOSImpl::processExists(result.m_nPid) ? ConfigurationLock::eStateHeld
                                                                     : ConfigurationLock::eStateStale;
    return result;
}

const char* describeForeign(ConfigFileOSImpl::eLockKind kind)
{
    switch (kind)
    {
    case ConfigFileOSImpl::eLockEmptyFolder:
        return "an empty folder";
    case ConfigFileOSImpl::eLockFolder:
        return "a folder with entries";
    case ConfigFileOSImpl::eLockDanglingLink:
        return "a symbolic link to nothing";
    case ConfigFileOSImpl::eLockLink:
        return "a symbolic link";
    default:
        return "a special file";
    }
}

/// Removes the lock when it is stale, and a foreign item in its place when it is an empty folder or a
/// symbolic link; the state found (absent after a removal).
ConfigurationLock::eState removeStale(const std::string& lockPath, tUnfilledWatch* watch = nullptr)
{
    const tLookResult found = look(lockPath, watch);
    if (found.m_eState == ConfigurationLock::eStateForeign)
    {
        if (!ConfigFileOSImpl::removeForeign(lockPath, found.m_aFile))
            return look(lockPath).m_eState;
        GP::DebugTrace::printLine("+HWL.Config", std::string("removed ") +
                                                     describeForeign(found.m_aFile.m_eKind) +
                                                     " in the place of the lock " + lockPath);
        return ConfigurationLock::eStateAbsent;
    }
    if (found.m_eState != ConfigurationLock::eStateStale)
        return found.m_eState;
    if (ConfigFileOSImpl::removeIfSameFile(lockPath, found.m_aFile.m_nDevice, found.m_aFile.m_nInode))
    {
        GP::DebugTrace::printLine("+HWL.Config", "removed the stale lock " + lockPath + " of process " +
                                                     std::to_string(found.m_nPid));
        return ConfigurationLock::eStateAbsent;
    }
    // Someone else removed or replaced it meanwhile: look again.
    return look(lockPath).m_eState == ConfigurationLock::eStateAbsent ? ConfigurationLock::eStateAbsent
                                                                      : ConfigurationLock::eStateHeld;
}

void traceForeign(const std::string& lockPath, const char* consequence)
{
    const ConfigFileOSImpl::tLockFile file = ConfigFileOSImpl::examineLock(lockPath, 0);
    GP::DebugTrace::printLine("+HWL.Config", lockPath + " is " + describeForeign(file.m_eKind) +
                                                 ", not a lock file; remove it by hand. " + consequence);
}

/// Polls until the lock is absent; false when the budget ran out. Something other than a lock file in
/// its place holds no writer, so a reader goes on at once.
bool waitForLock(const std::string& lockPath, unsigned budgetMs)
{
    long remaining = static_cast<long>(budgetMs);
    tUnfilledWatch watch;
    for (;;)
    {
        const ConfigurationLock::eState state = removeStale(lockPath, &watch);
        if (state == ConfigurationLock::eStateAbsent)
            return true;
        if (state == ConfigurationLock::eStateForeign)
        {
            traceForeign(lockPath, "Not waited for.");
            return true;
        }
        if (remaining <= 0)
            return false;
        const unsigned pause =
            static_cast<unsigned>(std::min<long>(remaining, ConfigurationLock::s_nPollIntervalMs));
        ConfigFileOSImpl::sleepMs(pause);
        remaining -= pause;
    }
}

/// The process id of a temporary named `name` that begins with `prefix` ("<pid>.<n>.<random>.tmp"
/// follows); false when the name is not of that form.
bool temporaryPid(const std::string& name, const std::string& prefix, std::uint64_t& pid)
{
    const std::size_t end = name.find('.', prefix.size());
    if (end == std::string::npos || end == prefix.size() || end - prefix.size() > 10)
        return false;
    pid = 0;
    for (std::size_t i = prefix.size(); i < end; ++i)
    {
        if (name[i] < '0' || name[i] > '9')
            return false;
        pid = pid * 10 + std::uint64_t(name[i] - '0');
    }
    return true;
}

} // namespace

ConfigurationLock::tWaitLimit::tWaitLimit(unsigned budgetMs) : m_nPrevious(t_nWaitBudgetMs)
{
    t_nWaitBudgetMs = std::min(t_nWaitBudgetMs, budgetMs);
}

ConfigurationLock::tWaitLimit::~tWaitLimit()
{
    t_nWaitBudgetMs = m_nPrevious;
}

GP::FileName ConfigurationLock::getLockFileName(const GP::FileName& config)
{
    GP::FileName lock(config);
    lock.setName(config.getNameBody() + config.getExtension() + ".lock", GP::FileName::eIncludesExtension);
    return lock;
}

unsigned ConfigurationLock::getWaitBudgetMs()
{
    return t_nWaitBudgetMs;
}

bool ConfigurationLock::processExists(std::uint64_t pid)
{
    return ConfigFileOSImpl::processExists(pid);
}

ConfigurationLock::eState ConfigurationLock::examine(const GP::FileName& config, std::uint64_t* pid)
{
    const tLookResult found = look(lockPathOf(config));
    if (pid != nullptr)
        *pid = found.m_nPid;
    return found.m_eState;
}

bool ConfigurationLock::removeIfStale(const GP::FileName& config)
{
    const std::string lockPath = lockPathOf(config);
    const eState state = look(lockPath).m_eState;
    return (state == eStateStale || state == eStateForeign) && removeStale(lockPath) == eStateAbsent;
}

unsigned ConfigurationLock::removeDeadTemporaries(const GP::FileName& config)
{
    const std::string path = config.getPosixPath();
    const std::size_t slash = path.rfind('/');
    if (path.empty() || slash == std::string::npos)
        return 0;
    const std::string folder = path.substr(0, slash);
    const std::string name = path.substr(slash + 1);
    const std::uint64_t self = ConfigFileOSImpl::currentProcessId();
    unsigned removed = 0;
    // The lock's temporaries first: their names also begin like the configuration's.
    for (const std::string& prefix : {"." + name + ".lock.", "." + name + "."})
    {
        for (const std::string& entry : ConfigFileOSImpl::listNames(folder, prefix, ".tmp"))
        {
            std::uint64_t pid = 0;
            if (!temporaryPid(entry, prefix, pid))
                continue;
            const std::string temporary = folder + "/" + entry;
            const ConfigFileOSImpl::tLockFile found = ConfigFileOSImpl::examineLock(temporary, 0);
            const bool old = found.m_nAgeMs >= static_cast<std::int64_t>(s_nUnfilledGraceMs);
            if (pid == self && !old)
                continue; // this process may be writing it right now
            if (ConfigFileOSImpl::processExists(pid) && !old)
                continue;
            bool gone = false;
            if (found.m_eKind == ConfigFileOSImpl::eLockRegular ||
                found.m_eKind == ConfigFileOSImpl::eLockUnreadable)
                gone = ConfigFileOSImpl::removeIfSameFile(temporary, found.m_nDevice, found.m_nInode);
            else if (found.m_eKind == ConfigFileOSImpl::eLockDanglingLink ||
                     found.m_eKind == ConfigFileOSImpl::eLockLink)
                gone = ConfigFileOSImpl::removeForeign(temporary, found);
            if (gone)
            {
                ++removed;
                GP::DebugTrace::printLine("+HWL.Config", "removed the temporary " + temporary +
                                                             " of process " + std::to_string(pid));
            }
        }
    }
    return removed;
}

bool ConfigurationLock::waitWhileLocked(const GP::FileName& config, unsigned budgetMs)
{
    const std::string lockPath = lockPathOf(config);
    if (lockPath.empty())
        return true;
    const bool free = waitForLock(lockPath, budgetMs);
    if (!free)
        GP::DebugTrace::printLine("+HWL.Config", "gave up waiting for the lock " + lockPath);
    return free;
}

ConfigurationLock::~ConfigurationLock()
{
    release();
}

bool ConfigurationLock::acquire(const GP::FileName& config, unsigned budgetMs)
{
    m_strFailure.clear();
    if (isHeld())
        return true;
    const std::string lockPath = lockPathOf(config);
    if (lockPath.empty())
    {
        m_strFailure = "the configuration file has no path";
        return false;
    }
    const std::string content = encodePid(ConfigFileOSImpl::currentProcessId());
    long remaining = static_cast<long>(budgetMs);
    tUnfilledWatch watch;
    std::string error;
    for (;;)
    {
        switch (ConfigFileOSImpl::createExclusive(lockPath, content, error))
        {
        case ConfigFileOSImpl::eCreated:
            m_strLockPath = lockPath;
            removeDeadTemporaries(config);
            return true;
        case ConfigFileOSImpl::eFailed:
            // A read-only or full file system, or a folder without write permission: no lock is involved.
            m_strFailure = "the lock " + lockPath + " cannot be created (" + error + ")";
            return false;
        case ConfigFileOSImpl::eExists:
            break;
        }
        std::uint64_t holder = 0;
        const eState state = removeStale(lockPath, &watch);
        if (state == eStateAbsent)
            continue;
        if (state == eStateForeign)
        {
            traceForeign(lockPath, "The configuration is not saved.");
            m_strFailure = "something that is no lock file is in the place of the lock " + lockPath;
            return false;
        }
        if (remaining <= 0)
        {
            examine(config, &holder);
            m_strFailure = "the configuration file is locked by process " + std::to_string(holder) + " (" +
                           lockPath + ")";
            return false;
        }
        const unsigned pause = static_cast<unsigned>(std::min<long>(remaining, s_nPollIntervalMs));
        ConfigFileOSImpl::sleepMs(pause);
        remaining -= pause;
    }
}

bool ConfigurationLock::release()
{
    if (!isHeld())
        return true;
    const std::string lockPath = m_strLockPath;
    m_strLockPath.clear();
    for (unsigned attempt = 0; attempt < s_nDeleteAttempts; ++attempt)
    {
        if (attempt > 0)
            ConfigFileOSImpl::sleepMs(s_nDeleteRetryMs);
        if (ConfigFileOSImpl::removeFile(lockPath))
            return true;
    }
    GP::DebugTrace::printLine("+HWL.Config", "cannot delete the lock " + lockPath);
    return false;
}

} // namespace VX::HWL2
