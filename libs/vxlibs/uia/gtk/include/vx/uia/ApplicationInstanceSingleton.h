#pragma once

#include <string>

namespace VX::UIA
{

/// Detects a second running instance of the program: each instance holds a lock on "<program>.lock" in
/// the user's private folder (`getPrivateFolder`) for its life.
class ApplicationInstanceSingleton
{
public:
    enum Mode
    {
        eModeUser = 0,
        eModeSystem = 1,
    };

    /// False for an empty name (the name only switches the check on); else true when another process
    /// holds the lock. The first call takes the lock when it is free; the mode is not used. Without a
    /// private folder or a lock file it answers false and `holdsLock` stays false.
    static bool hasConflictingInstance(const std::string& name, Mode mode = eModeUser);
    /// Whether this process holds the lock: a single instance is guaranteed only then.
    static bool holdsLock();
    /// Why the lock could not be taken; empty when it was or was not asked for.
    static const std::string& getLockProblem();

    /// A folder only this user can own, for the lock and what lives beside it: the runtime folder
    /// (`$XDG_RUNTIME_DIR`) when it is the user's own, else "vxuia-<host>" in the user's cache folder
    /// (`$XDG_CACHE_HOME`, else `~/.cache`, both absolute), made with mode 0700 when missing. Owner and mode
    /// are checked on the folder itself (not through a link): it must be the user's and closed to others.
    /// Empty, with the reason in `whyNot` when given, when there is no such folder.
    static std::string getPrivateFolder(std::string* whyNot = nullptr);
};

} // namespace VX::UIA
