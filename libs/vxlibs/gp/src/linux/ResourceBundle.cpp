/*
 * Finds resource files under one folder, which for the main bundle comes from VX_RESOURCE_DIR or,
 * failing that, from the prefix the program runs from. The constructor makes the folder end in a
 * slash, and the lookups build paths by plain concatenation on top of that. An empty folder means
 * there is no bundle, and every lookup then returns an empty result. Named lookups check their
 * parts before they touch the disk; numbered ones go through getResourceLocation, which builds a
 * path without asking whether the file exists.
 */
#include "vx/gp/ResourceBundle.h"

#include "linux/ExecutablePrefix.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace VX::GP
{
namespace
{

bool isRegularFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

/// A name taken into a path must stay one component: no separators, no "." or "..".
bool isPlainComponent(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

std::string mainFolder()
{
    // A variable that is set but empty counts as unset.
    if (const char* dir = std::getenv("VX_RESOURCE_DIR"); dir && *dir)
        return dir;
    std::string prefix;
    std::string program;
    if (!DETAIL::executablePrefix(prefix, program))
        return {};
    return prefix + "/share/" + program;
}

} // namespace

ResourceBundle::ResourceBundle(std::string folder) : m_strFolder(std::move(folder))
{
    // An empty folder stays empty: a slash added here would turn "no bundle" into the root folder.
    if (!m_strFolder.empty() && m_strFolder.back() != '/')
        m_strFolder += '/';
}

ResourceBundle* ResourceBundle::getMain()
{
    // The folder is worked out on the first call only; later changes to the environment have no
    // effect. The object is static, so callers must not delete it.
    static ResourceBundle s_aMain(mainFolder());
    return &s_aMain;
}

std::vector<std::string> ResourceBundle::getLocalizations() const
{
    std::vector<std::string> names;
    if (m_strFolder.empty())
        return names;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(m_strFolder.c_str()), ::closedir);
    if (!dir)
        return names;
    static const std::string s_strSuffix = ".lproj";
    while (const dirent* entry = ::readdir(dir.get()))
    {
        const std::string name = entry->d_name;
        // The size test is strict, so a folder named just ".lproj" gives no empty name; "en.lproj"
        // gives "en".
        if (name.size() > s_strSuffix.size() &&
            name.compare(name.size() - s_strSuffix.size(), s_strSuffix.size(), s_strSuffix) == 0 &&
            isFolder(m_strFolder + name))
            names.push_back(name.substr(0, name.size() - s_strSuffix.size()));
    }
    // readdir returns entries in no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string ResourceBundle::getResourcePath(const std::string& name, const std::string& type,
                                            const std::string& subfolder) const
{
    // Name and type are checked joined, as they appear in the path: two empty strings give "." and
    // are refused.
    if (m_strFolder.empty() || !isPlainComponent(name + "." + type))
        return {};
    if (!subfolder.empty() && !isPlainComponent(subfolder))
        return {};
    const std::string path = m_strFolder + (subfolder.empty() ? "" : subfolder + "/") + name + "." + type;
    return isRegularFile(path) ? path : std::string();
}

std::string ResourceBundle::getResourcePath(const char* type, unsigned id) const
{
    const std::string path = getResourceLocation(type, id);
    return !path.empty() && isRegularFile(path) ? path : std::string();
}

std::string ResourceBundle::getResourceLocation(const char* type, unsigned id) const
{
    if (m_strFolder.empty() || !type)
        return {};
    std::string folder;
    // The folder name has exactly four characters: longer types are cut, shorter ones padded, and
    // other characters replaced. "ab" gives "ab__" and "a/b" gives "a_b_", so no separator gets
    // through.
    for (int i = 0; i < 4 && type[i]; ++i)
    {
        const char c = type[i];
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        folder += plain ? c : '_';
    }
    while (folder.size() < 4)
        folder += '_';
    // Only the low 16 bits of the id count: 65537 names the same file as 1.
    return m_strFolder + "res/" + folder + "/" + std::to_string(id & 0xFFFFu);
}

} // namespace VX::GP
