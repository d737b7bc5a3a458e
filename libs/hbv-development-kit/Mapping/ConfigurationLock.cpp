#include "vx/hwl2/ConfigurationLock.h"

#include "linux/ConfigFileOSImpl.h"

#include "vx/gp/DebugTrace.h"

#include <algorithm>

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

struct tLookResult
{
    ConfigurationLock::eState m_eState = ConfigurationLock::eStateAbsent;
    std::uint64_t m_nPid = 0;
    std::uint64_t m_nDevice = 0;
    std::uint64_t m_nInode = 0;
};

tLookResult look(const std::string& lockPath)
{
    tLookResult result;
    std::string content;
    // One byte more than a lock holds, to tell a longer file from a lock.
    switch (ConfigFileOSImpl::readSmallFile(lockPath, kLockSize + 1, content, &result.m_nDevice,
                                            &result.m_nInode))
    {
    case ConfigFileOSImpl::eReadAbsent:
        result.m_eState = ConfigurationLock::eStateAbsent;
        return result;
    case ConfigFileOSImpl::eReadFailed:
        // Present but unreadable: nothing tells that its writer is gone, so it is honoured.
        result.m_eState = ConfigurationLock::eStateHeld;
        return result;
    case ConfigFileOSImpl::eReadDone:
        break;
    }
    if (content.size() != kLockSize)
    {
        result.m_eState = ConfigurationLock::eStateStale;
        return result;
    }
    result.m_nPid = decodePid(content);
    result.m_eState = ConfigFileOSImpl::processExists(result.m_nPid) ? ConfigurationLock::eStateHeld
                                                                     : ConfigurationLock::eStateStale;
    return result;
}

/// Removes the lock when it is stale; the state found (absent after a removal).
ConfigurationLock::eState removeStale(const std::string& lockPath)
{
    const tLookResult found = look(lockPath);
    if (found.m_eState != ConfigurationLock::eStateStale)
        return found.m_eState;
    if (ConfigFileOSImpl::removeIfSameFile(lockPath, found.m_nDevice, found.m_nInode))
    {
        GP::DebugTrace::printLine("+HWL.Config", "removed the stale lock " + lockPath + " of process " +
                                                     std::to_string(found.m_nPid));
        return ConfigurationLock::eStateAbsent;
    }
    // Someone else removed or replaced it meanwhile: look again.
    return look(lockPath).m_eState == ConfigurationLock::eStateAbsent ? ConfigurationLock::eStateAbsent
                                                                      : ConfigurationLock::eStateHeld;
}

/// Polls until the lock is absent; false when the budget ran out.
bool waitForLock(const std::string& lockPath, unsigned budgetMs)
{
    long remaining = static_cast<long>(budgetMs);
    for (;;)
    {
        if (removeStale(lockPath) == ConfigurationLock::eStateAbsent)
            return true;
        if (remaining <= 0)
            return false;
        const unsigned pause =
            static_cast<unsigned>(std::min<long>(remaining, ConfigurationLock::s_nPollIntervalMs));
        ConfigFileOSImpl::sleepMs(pause);
        remaining -= pause;
    }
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
    return look(lockPath).m_eState == eStateStale && removeStale(lockPath) == eStateAbsent;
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
    if (isHeld())
        return true;
    const std::string lockPath = lockPathOf(config);
    if (lockPath.empty())
        return false;
    const std::string content = encodePid(ConfigFileOSImpl::currentProcessId());
    long remaining = static_cast<long>(budgetMs);
    for (;;)
    {
        switch (ConfigFileOSImpl::createExclusive(lockPath, content))
        {
        case ConfigFileOSImpl::eCreated:
            m_strLockPath = lockPath;
            return true;
        case ConfigFileOSImpl::eFailed:
            GP::DebugTrace::printLine("+HWL.Config", "cannot create the lock " + lockPath);
            return false;
        case ConfigFileOSImpl::eExists:
            break;
        }
        if (removeStale(lockPath) == eStateAbsent)
            continue;
        if (remaining <= 0)
        {
            GP::DebugTrace::printLine("+HWL.Config", "gave up waiting for the lock " + lockPath);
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
