#pragma once

#include "vx/gp/CharSequence.h"

#include <atomic>
#include <cstdint>
#include <set>
#include <string>

namespace VX::GP
{

/// Trace lines "group: text" on the standard error stream, filtered by dotted group names ("IPC.Port",
/// "HWL.Server.Startup") and a process-wide mode. A group name may start with "+" (printed in every mode)
/// or "-" (printed only when enabled by name); the prefix is not part of the name.
///
/// Callers ask `isGroupEnabled` before they build the text, so that disabled groups cost no formatting.
/// `printLine` and `isGroupEnabled` take no lock: set the mode and the groups at start-up and shutdown,
/// while no other thread traces.
class DebugTrace
{
public:
    enum eMode : std::int32_t
    {
        /// Only "+" groups.
        eModeUnconditional = 0,
        /// Only enabled groups (and "+" groups).
        eModeEnabledGroups = 1,
        /// Every group except "-" groups that are not enabled.
        eModeAllGroups = 2,
    };

    static void setMode(eMode mode);
    static eMode getMode();

    /// Adds a group name or a leading part of one; null or empty names are ignored.
    static void enableGroup(const char* name);
    /// Empties the enabled-group set.
    static void clearGroupFilter();

    /// Whether lines of `group` are printed now. A null or empty group and a "+" group always are.
    static bool isGroupEnabled(const char* group);

    /// Prints "group: text\n" (the group without its "+" or "-"), or just the text when the group is null
    /// or only a prefix character. The text ends at its first NUL. Output errors are ignored.
    static void printLine(const char* group, const CharSequence<char>& text);

private:
    /// True when an enabled entry equals `name` or is a leading part of it that ends before a ".".
    static bool matchesEnabledGroup(const char* name);

    static std::atomic<eMode> s_theMode;
    static std::set<std::string> s_collEnabledGroups;
};

} // namespace VX::GP
