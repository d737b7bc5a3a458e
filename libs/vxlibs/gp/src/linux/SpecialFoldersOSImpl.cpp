#include "linux/ExecutablePrefix.h"
#include "linux/FileSystemOSImpl.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace VX::GP::DETAIL
{
namespace
{

/// An environment variable holding an absolute path; relative or empty values are ignored, as the XDG
/// base directory rules ask.
bool absoluteFromEnv(const char* variable, std::string& posix)
{
    const char* value = std::getenv(variable);
    if (value == nullptr || value[0] != '/')
        return false;
    posix = value;
    return true;
}

/// The value of `key` in user-dirs.dirs: lines KEY="$HOME/Path" or KEY="/Path", with '\' escaping the
/// next character. The file is read as data, never run.
bool userDirFromFile(const std::string& key, const std::string& home, std::string& posix)
{
    std::string config;
    if (!absoluteFromEnv("XDG_CONFIG_HOME", config))
        config = home + "/.config";
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    bool found = false;
    while (std::getline(in, line))
    {
        std::size_t pos = line.find_first_not_of(" \t");
        if (pos == std::string::npos || line[pos] == '#' || line.compare(pos, key.size(), key) != 0)
            continue;
        pos += key.size();
        if (pos + 1 >= line.size() || line[pos] != '=' || line[pos + 1] != '"')
            continue;
        std::string value;
        bool closed = false;
        for (std::size_t i = pos + 2; i < line.size(); ++i)
        {
            if (line[i] == '\\' && i + 1 < line.size())
                value += line[++i];
            else if (line[i] == '"')
            {
                closed = true;
                break;
            }
            else
                value += line[i];
        }
        if (!closed)
            continue;
        if (value == "$HOME" || value.compare(0, 6, "$HOME/") == 0)
            value = home + value.substr(5);
        else if (value.empty() || value[0] != '/')
            continue;
        posix = value; // the last valid line wins, as when the file is sourced
        found = true;
    }
    return found;
}

bool userDir(const char* key, const char* fallback, std::string& posix)
{
    std::string home;
    if (!SpecialFoldersOSImpl::homeFolder(home))
        return false;
    if (!userDirFromFile(key, home, posix))
        posix = home + "/" + fallback;
    return true;
}

} // namespace

bool SpecialFoldersOSImpl::homeFolder(std::string& posix)
{
    if (absoluteFromEnv("HOME", posix))
        return true;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(std::size_t(size > 0 ? size : 16384));
    struct passwd entry
    {
    };
    struct passwd* result = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || result == nullptr ||
        result->pw_dir == nullptr || result->pw_dir[0] != '/')
        return false;
    posix = result->pw_dir;
    return true;
}

bool SpecialFoldersOSImpl::sharedProgramFilesFolder(std::string& posix)
{
    if (absoluteFromEnv("VX_SHARED_DIR", posix))
        return true;
    // `<prefix>/share` of the prefix the program runs from, so that an install under any prefix (and the
    // build tree, which has the same layout) finds its own files; no prefix is assumed.
    std::string prefix;
    std::string program;
    if (!executablePrefix(prefix, program))
        return false;
    posix = prefix + "/share";
    return true;
}

bool SpecialFoldersOSImpl::userDataFolder(std::string& posix)
{
    if (absoluteFromEnv("XDG_DATA_HOME", posix))
        return true;
    std::string home;
    if (!homeFolder(home))
        return false;
    posix = home + "/.local/share";
    return true;
}

bool SpecialFoldersOSImpl::documentsFolder(std::string& posix)
{
    return userDir("XDG_DOCUMENTS_DIR", "Documents", posix);
}

bool SpecialFoldersOSImpl::desktopFolder(std::string& posix)
{
    return userDir("XDG_DESKTOP_DIR", "Desktop", posix);
}

bool SpecialFoldersOSImpl::musicFolder(std::string& posix)
{
    return userDir("XDG_MUSIC_DIR", "Music", posix);
}

bool SpecialFoldersOSImpl::picturesFolder(std::string& posix)
{
    return userDir("XDG_PICTURES_DIR", "Pictures", posix);
}

} // namespace VX::GP::DETAIL
