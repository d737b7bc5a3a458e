/*
 * Works out the folders and file names of preference domains from environment variables, with
 * fixed fallbacks, and creates missing folders. The user's folder builds on getUserDir unless
 * XDG_CONFIG_HOME gives an absolute path. getFileName joins its parts unchecked, so a name from
 * outside has to pass isValidDomainName first.
 */
#include "linux/PreferenceFolders.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace VX::GP::DETAIL
{
namespace
{

/// An environment variable holding an absolute path; relative or empty values are ignored, as the XDG
/// base directory rules ask.
bool absolutePathFromEnv(const char* variable, std::string& path)
{
    const char* value = std::getenv(variable);
    if (value == nullptr || value[0] != '/')
        return false;
    path = value;
    return true;
}

void dropTrailingSlash(std::string& path)
{
    // The size test keeps the root folder: "/home/a//" becomes "/home/a", but "/" stays "/".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
}

} // namespace

std::string PreferenceFolders::getUserDir()
{
    std::string home;
    if (!absolutePathFromEnv("HOME", home))
    {
        // The entry's strings lie in this buffer, so pw_dir is copied into `home` before the
        // buffer goes away. When the lookup finds nothing, `home` stays empty.
        std::vector<char> buffer(16384);
        passwd entry;
        passwd* found = nullptr;
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
            found->pw_dir != nullptr)
            home = found->pw_dir;
    }
    dropTrailingSlash(home);
    return home;
}

std::string PreferenceFolders::getUserFolder()
{
    std::string config;
    if (!absolutePathFromEnv("XDG_CONFIG_HOME", config))
        config = getUserDir() + "/.config";
    dropTrailingSlash(config);
    return config + "/" + s_strVendorFolder;
}

std::string PreferenceFolders::getSystemFolder()
{
    std::string folder;
    // The vendor folder is added only to the default; a folder named by the variable is used as it
    // is.
    if (!absolutePathFromEnv("VX_SYSTEM_CONFIG_DIR", folder))
        folder = std::string("/etc/xdg/") + s_strVendorFolder;
    dropTrailingSlash(folder);
    return folder;
}

bool PreferenceFolders::isValidDomainName(const std::string& name)
{
    // A null character would end the path early once it is passed on as a C string, and so name
    // another file.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::string PreferenceFolders::getFileName(const std::string& folder, const std::string& domain)
{
    return folder + "/" + domain + s_strExtension;
}

// Works from the deepest folder upwards: for "/a/b/c" with only "/a" present, it calls itself for
// "/a/b", which finds "/a", and then creates "b" and "c" on the way back. Folders that exist keep
// their permissions.
bool PreferenceFolders::makeFolder(const std::string& folder, bool bPrivate)
{
    struct stat info;
    if (::stat(folder.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    const std::size_t slash = folder.rfind('/');
    if (slash != std::string::npos && slash > 0 && !makeFolder(folder.substr(0, slash), bPrivate))
        return false;
    // Another process may create the folder between stat and mkdir, so EEXIST is no failure.
    return ::mkdir(folder.c_str(), bPrivate ? 0700 : 0755) == 0 || errno == EEXIST;
}

} // namespace VX::GP::DETAIL
