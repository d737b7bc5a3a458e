#pragma once

#include <string>

namespace VX::UIA
{

/// Detects a second running instance of the program: each instance holds a lock on "<program>.lock" in
/// the user's runtime folder (`$XDG_RUNTIME_DIR`, else a private folder of the user) for its life.
class ApplicationInstanceSingleton
{
public:
    enum Mode
    {
        eModeUser = 0,
        eModeSystem = 1,
    };

    /// False for an empty name (the name only switches the check on); else true when another process
    /// holds the lock. The first call takes the lock when it is free; the mode is not used.
    static bool hasConflictingInstance(const std::string& name, Mode mode = eModeUser);
};

} // namespace VX::UIA
