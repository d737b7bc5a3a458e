#pragma once

#include "vx/gp/FileName.h"

#include <cstdint>
#include <string>

namespace VX::HWL2
{

/// The lock file beside a configuration file ("<name>.<ext>.lock"): 8 bytes, the writer's process id as
/// an unsigned 64-bit little-endian number. Its presence means that a program writes the configuration
/// file. It is created exclusively, so two writers never write at once; readers wait while it exists.
/// A lock whose process is gone is stale, and so is one that holds 0 or whose size is not 8 bytes once it
/// has stayed so for `s_nUnfilledGraceMs` (a writer may create its lock first and fill it after):
/// whoever finds a stale lock removes it. Something other than a regular file in the lock's place is no
/// lock: an empty folder or a symbolic link (to anything or nothing; never followed) is removed, anything
/// else is reported and makes saves fail.
///
/// A writer killed while it wrote leaves its temporaries beside the file (".<name>.<pid>.<n>.<random>.tmp"
/// of the configuration, ".<name>.lock.<pid>.<n>.<random>.tmp" of the lock). The next writer removes
/// those of a process that no longer runs, and those older than `s_nUnfilledGraceMs` whatever their
/// process (its id may have been taken by another process since), once it holds the lock.
class ConfigurationLock
{
public:
    /// The poll interval of every wait for a lock.
    static constexpr unsigned s_nPollIntervalMs = 200;
    /// The longest wait for a lock of a living process; then the waiter goes on without it.
    static constexpr unsigned s_nWaitBudgetMs = 300000;
    /// The longest wait on a thread inside a `tWaitLimit` scope (a receive thread must answer).
    static constexpr unsigned s_nShortWaitBudgetMs = 2000;
    /// Deleting the lock after a save: attempts and the pause between them.
    static constexpr unsigned s_nDeleteAttempts = 21;
    static constexpr unsigned s_nDeleteRetryMs = 10;
    /// How long an empty, short or zero lock is honoured before it counts as stale.
    static constexpr unsigned s_nUnfilledGraceMs = 2000;

    enum eState
    {
        eStateAbsent = 0, ///< no lock file
        eStateHeld = 1,   ///< a living process holds it
        eStateStale = 2,  ///< its process is gone, or it has not held a process id for the grace time
        eStateForeign = 3 ///< something other than a regular file is in its place
    };

    /// Within its scope, waits of the calling thread for a lock end after `s_nShortWaitBudgetMs` (or the
    /// given budget, when shorter). Scopes nest; the shortest budget wins.
    class tWaitLimit
    {
    public:
        explicit tWaitLimit(unsigned budgetMs = s_nShortWaitBudgetMs);
        ~tWaitLimit();
        tWaitLimit(const tWaitLimit&) = delete;
        tWaitLimit& operator=(const tWaitLimit&) = delete;

    private:
        unsigned m_nPrevious;
    };

    /// The lock file of a configuration file: its name body and extension followed by ".lock".
    static GP::FileName getLockFileName(const GP::FileName& config);
    /// The budget for a wait on this thread: `s_nWaitBudgetMs`, or less inside a `tWaitLimit`.
    static unsigned getWaitBudgetMs();
    /// Whether a process with this id exists; 0 and ids beyond the system's range never do.
    static bool processExists(std::uint64_t pid);

    /// Looks at the lock file of `config` (not at `config` itself); `pid` receives the id it holds.
    static eState examine(const GP::FileName& config, std::uint64_t* pid = nullptr);
    /// Removes the lock file of `config` when it is stale, or an empty folder or a symbolic link in its
    /// place; true when it removed it. A lock that a new writer created meanwhile is never removed.
    static bool removeIfStale(const GP::FileName& config);
    /// Removes the temporaries beside `config` left by writers that died (see above); the number removed.
    static unsigned removeDeadTemporaries(const GP::FileName& config);
    /// Waits while a living process holds the lock of `config`, polling every `s_nPollIntervalMs` and
    /// removing a stale lock whenever one is found. True when the lock is gone, or when something that
    /// is no lock file stays in its place (reported); false when `budgetMs` ran out (the lock is left in
    /// place).
    static bool waitWhileLocked(const GP::FileName& config, unsigned budgetMs);

    ConfigurationLock() = default;
    /// Releases a lock still held.
    ~ConfigurationLock();
    ConfigurationLock(const ConfigurationLock&) = delete;
    ConfigurationLock& operator=(const ConfigurationLock&) = delete;

    /// Creates the lock file of `config` holding this process's id. While another living process (or
    /// another writer of this one) holds it, waits for it as `waitWhileLocked` does. False when the
    /// budget ran out, the lock file cannot be created, or something that is no lock file and cannot be
    /// removed is in its place (reported). Holding the lock, removes the temporaries of dead writers.
    bool acquire(const GP::FileName& config, unsigned budgetMs);
    bool isHeld() const { return !m_strLockPath.empty(); }
    /// Why the last `acquire` failed, for the caller to tell: the lock file cannot be created (with the
    /// system's reason: a read-only file system, no space left, no permission), a living process holds
    /// it, or something that is no lock file is in its place. Empty after a successful `acquire`.
    const std::string& getFailure() const { return m_strFailure; }
    /// Deletes the lock file: up to `s_nDeleteAttempts` tries, `s_nDeleteRetryMs` apart. False when it
    /// stays (it is then stale once this process ends).
    bool release();

private:
    std::string m_strLockPath;
    std::string m_strFailure;
};

} // namespace VX::HWL2
