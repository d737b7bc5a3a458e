/*
 * Translates file names between the colon form and POSIX paths, in both directions, working purely
 * on text. Both directions split the name into components and swap ':' and '/' inside each one, so
 * a name containing the other form's separator survives the round trip. The file system is
 * consulted only for the current folder, when a relative POSIX path has to be made absolute.
 * Results are built in a local string and handed over at the end, so a failed conversion leaves
 * the output empty.
 */
#include "linux/PathOSImpl.h"

#include "FileText.h"

#include <cerrno>
#include <climits>
#include <unistd.h>

namespace VX::GP::DETAIL
{
namespace
{

std::string swapped(std::string component, char from, char to)
{
    for (char& c : component)
        if (c == from)
            c = to;
    return component;
}

/// Appends the POSIX form of the ':'-separated components in `text` to `posix`; false for an empty,
/// "." or ".." component.
bool appendComponents(const std::string& text, std::string& posix)
{
    // Nothing to append is valid: "Root:" leaves an empty rest and stays "/".
    if (text.empty())
        return true;
    std::size_t start = 0;
    for (;;)
    {
        std::size_t end = text.find(':', start);
        const bool last = end == std::string::npos;
        if (last)
            end = text.size();
        const std::string component = text.substr(start, end - start);
        if (component.empty() || component == "." || component == "..")
            return false;
        // No separator after the leading "/" or at the start of a relative path: "/" plus "a:b/c"
        // gives "/a/b:c".
        if (!posix.empty() && posix.back() != '/')
            posix += '/';
        posix += swapped(component, '/', ':');
        if (last)
            return true;
        start = end + 1;
    }
}

} // namespace

const std::vector<std::string>& PathOSImpl::volumeNames()
{
    static const std::vector<std::string> s_collVolumes{s_strRootVolume};
    return s_collVolumes;
}

bool PathOSImpl::colonToPosix(const std::string& colon, bool asFolder, std::string& posix)
{
    posix.clear();
    if (colon.empty() || colon.find('\0') != std::string::npos)
        return false;

    const bool closingColon = colon.back() == ':';
    const std::size_t firstColon = colon.find(':');
    std::string result;
    if (firstColon == std::string::npos)
    {
        // Without a colon the volume name wins in any letter case, so an entry called "Root" in
        // the current folder has to be written ":Root".
        if (equalsNoCase(colon, s_strRootVolume))
        {
            posix = "/";
            return true;
        }
        if (!appendComponents(colon, result))
            return false;
    }
    else
    {
        // A relative name (":" alone is the current folder) or one that starts with the volume.
        const bool relative = firstColon == 0;
        if (!relative && !equalsNoCase(colon.substr(0, firstColon), s_strRootVolume))
            return false;
        std::string inner = colon.substr(firstColon + 1);
        // For ":" and "Root:" the first colon is also the closing one and is already cut off, so
        // there is nothing left to pop.
        if (closingColon && !inner.empty())
        {
            inner.pop_back();
            if (inner.empty())
                return false; // "::" would be an empty component
        }
        if (relative && inner.empty())
            result = ".";
        else
        {
            if (!relative)
                result = "/";
            if (!appendComponents(inner, result))
                return false;
        }
    }
    // `result` holds at least ".", "/" or one component here, so back() is defined; ":" becomes
    // "./".
    if ((asFolder || closingColon) && result.back() != '/')
        result += '/';
    posix = std::move(result);
    return true;
}

bool PathOSImpl::posixToColon(const std::string& posix, std::string& colon)
{
    colon.clear();
    if (posix.empty() || posix.find('\0') != std::string::npos)
        return false;

    std::string absolute = posix;
    if (absolute.front() != '/')
    {
        std::string cwd;
        if (!currentFolder(cwd))
            return false;
        // A current folder of "/" gives a double slash here, which the loop below drops as an
        // empty component.
        absolute = cwd + "/" + absolute;
    }

    std::vector<std::string> components;
    bool folder = absolute.back() == '/';
    std::size_t start = 0;
    while (start <= absolute.size())
    {
        std::size_t end = absolute.find('/', start);
        if (end == std::string::npos)
            end = absolute.size();
        const std::string component = absolute.substr(start, end - start);
        const bool last = end == absolute.size();
        if (component == "." || component == "..")
        {
            // A ".." with nothing left to remove is ignored, so "/../a" stays below the root and
            // gives "Root:a".
            if (component == ".." && !components.empty())
                components.pop_back();
            if (last)
                folder = true;
        }
        else if (!component.empty())
            components.push_back(swapped(component, ':', '/'));
        // After the last component this passes the end of the string, which ends the loop.
        start = end + 1;
    }

    std::string result = std::string(s_strRootVolume) + ":";
    for (std::size_t i = 0; i < components.size(); ++i)
    {
        result += components[i];
        // "/a/./b:c/" ends as "Root:a:b/c:", while "/" has no components and stays "Root:".
        if (i + 1 < components.size() || folder)
            result += ':';
    }
    colon = std::move(result);
    return true;
}

bool PathOSImpl::isPackageName(const std::string& name)
{
    // The name needs something before the extension: ".app" alone is no package.
    return name.size() > 4 && equalsNoCase(name.substr(name.size() - 4), ".app");
}

bool PathOSImpl::currentFolder(std::string& posix)
{
    char buffer[PATH_MAX];
    if (::getcwd(buffer, sizeof(buffer)) == nullptr)
        return false;
    posix = buffer;
    return true;
}

} // namespace VX::GP::DETAIL
