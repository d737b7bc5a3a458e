/*
 * Collects the names of the files below a folder by a recursive walk over its directories. build()
 * drops the earlier listing and marks the index as built before the walk, so an unreadable folder
 * counts as built too.
 */
#include "ResourceFileIndex.h"

#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace VX::TWL::DETAIL
{
namespace
{

struct tCloseDir
{
    void operator()(DIR* dir) const { ::closedir(dir); }
};

} // namespace

void ResourceFileIndex::build(const std::string& folder)
{
    clear();
    m_strFolder = folder;
    m_bBuilt = true;
    listFolder({}, 0);
}

void ResourceFileIndex::clear()
{
    m_strFolder.clear();
    m_setFiles.clear();
    m_bBuilt = false;
}

// `relative` is empty or ends in '/', so it can be joined directly with the folder in front and a
// name behind.
void ResourceFileIndex::listFolder(const std::string& relative, int depth)
{
    const std::string path = m_strFolder + relative;
    const std::unique_ptr<DIR, tCloseDir> dir(::opendir(path.c_str()));
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir.get()))
    {
        // The set stays full, so the outer levels stop as well at their next entry.
        if (m_setFiles.size() >= s_nMaxFiles)
            return;
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        unsigned char type = entry->d_type;
        // Some file systems report no type, so those entries need a stat too.
        if (type == DT_LNK || type == DT_UNKNOWN)
        {
            // What the link leads to decides, as for an open of the name.
            struct stat st;
            if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, 0) != 0)
                continue;
            type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_UNKNOWN;
        }
        // The depth limit also ends the walk where a link leads back to a folder above it.
        if (type == DT_REG)
            m_setFiles.insert(relative + name);
        else if (type == DT_DIR && depth + 1 < s_nMaxDepth)
            listFolder(relative + name + "/", depth + 1);
    }
}

} // namespace VX::TWL::DETAIL
