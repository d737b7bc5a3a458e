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
/// `printLine` and `isGroupEnabled` take no lock: set the mode, the groups and the program name at start-up
/// and shutdown, while no other thread traces.
///
/// Texts often carry what came from outside (device strings, client names, paths): every line is printed
/// with its control characters escaped (`escapeControlCharacters`), so one call is one line.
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

    /// Names the program in front of the lines that print in every mode (null, empty and "+" groups):
    /// "Program: group: text", or "Program: text" when the group is the program's name or there is none.
    /// Empty (the default): those lines carry no name.
    static void setProgramName(const std::string& name);

    /// Prints "group: text\n" (the group without its "+" or "-"), or just the text when the group is null
    /// or only a prefix character, with the program's name in front as `setProgramName` says. Control
    /// characters of group and text are escaped, a NUL in the text as "\x00" (the text's length counts, not
    /// its first NUL). Output errors are ignored.
    static void printLine(const char* group, const CharSequence<char>& text);

private:
    /// True when an enabled entry equals `name` or is a leading part of it that ends before a ".".
    static bool matchesEnabledGroup(const char* name);

    static std::atomic<eMode> s_theMode;
    static std::set<std::string> s_collEnabledGroups;
    static std::string s_strProgramName;
};

} // namespace VX::GP
