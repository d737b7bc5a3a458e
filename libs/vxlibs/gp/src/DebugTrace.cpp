/*
 * Writes trace lines to stderr, filtered by the group each line belongs to. The first character of
 * a group name steers the filter: '+' prints in every mode, '-' needs the group to be enabled by
 * name, and no group at all counts like '+'. printLine asks isGroupEnabled first and builds the
 * text only for lines that pass.
 */
#include "vx/gp/DebugTrace.h"

#include "vx/gp/PrintableText.h"

#include <cstdio>
#include <cstring>

namespace VX::GP
{

std::atomic<DebugTrace::eMode> DebugTrace::s_theMode{DebugTrace::eModeUnconditional};
std::set<std::string> DebugTrace::s_collEnabledGroups;
std::string DebugTrace::s_strProgramName;

void DebugTrace::setProgramName(const std::string& name)
{
    s_strProgramName = name;
}

void DebugTrace::setMode(eMode mode)
{
    s_theMode.store(mode, std::memory_order_relaxed);
}

DebugTrace::eMode DebugTrace::getMode()
{
    return s_theMode.load(std::memory_order_relaxed);
}

void DebugTrace::enableGroup(const char* name)
{
    if (name == nullptr || *name == '\0')
        return;
    s_collEnabledGroups.insert(name);
}

void DebugTrace::clearGroupFilter()
{
    s_collEnabledGroups.clear();
}

// An entry matches the whole name or a prefix that ends at a dot: "net" matches "net" and
// "net.tcp" but not "network".
bool DebugTrace::matchesEnabledGroup(const char* name)
{
    const std::size_t nameLength = std::strlen(name);
    for (const std::string& entry : s_collEnabledGroups)
    {
        if (entry.empty() || entry.size() > nameLength)
            continue;
        if (std::memcmp(name, entry.data(), entry.size()) != 0)
            continue;
        // The length check above keeps this index within the name, at most on its final NUL.
        const char next = name[entry.size()];
        if (next == '\0' || next == '.')
            return true;
    }
    return false;
}

bool DebugTrace::isGroupEnabled(const char* group)
{
    if (group == nullptr || *group == '\0' || *group == '+')
        return true;
    switch (getMode())
    {
    case eModeEnabledGroups:
        return matchesEnabledGroup(*group == '-' ? group + 1 : group);
    case eModeAllGroups:
        // Even with all groups on, a '-' group prints only if it was enabled by name.
        return *group != '-' || matchesEnabledGroup(group + 1);
    default:
        return false;
    }
}

void DebugTrace::printLine(const char* group, const CharSequence<char>& text)
{
    if (!isGroupEnabled(group))
        return;
    // The whole text, a NUL in it too: a device's serial may hold one, and what follows it is shown
    // escaped like every other control byte instead of being lost.
    const std::string_view body(text.getData(), text.getLength());
    const bool always = group == nullptr || *group == '\0' || *group == '+';
    const char* name = group == nullptr ? "" : (*group == '+' || *group == '-') ? group + 1 : group;
    std::string line;
    if (always && !s_strProgramName.empty())
    {
        line = s_strProgramName + ": ";
        // Avoids a doubled prefix: program "app" with group "+app" prints "app: text", not "app:
        // app: text".
        if (s_strProgramName == name)
            name = "";
    }
    if (*name != '\0')
        line += escapeControlCharacters(name) + ": ";
    line += escapeControlCharacters(body);
    line += '\n';
    // One write for the whole line, so that lines of several threads do not interleave.
    std::fputs(line.c_str(), stderr);
}

} // namespace VX::GP
