#pragma once

#include <string>
#include <vector>

namespace VX::GP::DETAIL
{

/// How the colon form maps to POSIX paths on Linux: one volume "Root" standing for '/', components
/// separated by ':' instead of '/', and a ':' inside a POSIX component written as '/' (and back).
class PathOSImpl
{
public:
    static constexpr const char* s_strRootVolume = "Root";

    /// The names of the mounted volumes as the colon form knows them.
    static const std::vector<std::string>& volumeNames();

    /// The POSIX path of a colon-form name; `asFolder` (or a closing ':') makes it a folder path ending
    /// with '/'. A name without volume gives a relative path. False for a volume other than "Root", an
    /// empty, "." or ".." component inside the name, or a NUL byte.
    static bool colonToPosix(const std::string& colon, bool asFolder, std::string& posix);

    /// The colon form of a POSIX path: a relative path is taken from the current folder, "." and ".."
    /// are resolved as text, repeated '/' collapse, and a closing '/' (or a closing "." or "..") gives a
    /// closing ':'. False for an empty path or when the current folder cannot be had.
    static bool posixToColon(const std::string& posix, std::string& colon);

    /// Whether a folder of this name (its last component) is a package: the name ends with ".app".
    static bool isPackageName(const std::string& name);

    /// The process's current folder; false when it cannot be had.
    static bool currentFolder(std::string& posix);
};

} // namespace VX::GP::DETAIL
