#include "vx/gp/FileRef.h"

#include "linux/PathOSImpl.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace VX::GP
{
namespace
{

/// The path without closing '/' (except "/" itself), made absolute against the current folder.
bool normalisedPath(const std::string& posixPath, std::string& out)
{
    if (posixPath.empty() || posixPath.find('\0') != std::string::npos)
        return false;
    std::string path = posixPath;
    if (path.front() != '/')
    {
        std::string cwd;
        if (!DETAIL::PathOSImpl::currentFolder(cwd))
            return false;
        path = cwd + (cwd.back() == '/' ? "" : "/") + path;
    }
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    out = std::move(path);
    return true;
}

std::string lastComponent(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

bool FileRef::make(const std::string& posixPath, FileRef& ref, bool* isFolder)
{
    struct stat st
    {
    };
    // The path as given decides about a closing '/': "dir/" must be a folder.
    if (posixPath.empty() || ::stat(posixPath.c_str(), &st) != 0)
        return false;
    std::string path;
    if (!normalisedPath(posixPath, path))
        return false;
    ref.m_strPath = std::move(path);
    if (isFolder != nullptr)
        *isFolder = S_ISDIR(st.st_mode);
    return true;
}

bool FileRef::getInfo(FileRefInfo& info) const
{
    struct stat st
    {
    };
    // The link's own status first: for anything but a link it is what following would give, and names
    // are mostly no links (every file name is made from this), so one look-up is saved for each.
    if (m_strPath.empty() || ::lstat(m_strPath.c_str(), &st) != 0)
        return false;
    const bool alias = S_ISLNK(st.st_mode);
    if (alias && ::stat(m_strPath.c_str(), &st) != 0)
        return false;
    info = FileRefInfo{};
    info.m_bFolder = S_ISDIR(st.st_mode);
    info.m_bAlias = alias;
    info.m_bInvisible = lastComponent(m_strPath).rfind('.', 0) == 0;
    info.m_bNoAccess = info.m_bFolder && ::access(m_strPath.c_str(), R_OK | X_OK) != 0;
    info.m_nType = 0;
    return true;
}

bool FileRef::isAlias() const
{
    struct stat lst
    {
    };
    return !m_strPath.empty() && ::lstat(m_strPath.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode);
}

bool FileRef::resolveAlias(FileRef& target) const
{
    if (m_strPath.empty())
        return false;
    char* resolved = ::realpath(m_strPath.c_str(), nullptr);
    if (resolved == nullptr)
        return false;
    const std::string path(resolved);
    std::free(resolved);
    return make(path, target, nullptr);
}

} // namespace VX::GP
