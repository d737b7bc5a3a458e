/*
 * Reads and sorts all names of a folder up front, so the directory handle is already closed before
 * the first path is handed out.
 */
#include "linux/FolderIterator.h"

#include <algorithm>
#include <dirent.h>

namespace VX::GP::DETAIL
{

std::unique_ptr<FolderIterator> FolderIterator::open(const std::string& folderPath)
{
    if (folderPath.empty())
        return nullptr;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folderPath.c_str()), &::closedir);
    if (!dir)
        return nullptr;
    auto iterator = std::make_unique<FolderIterator>();
    // next() puts a slash before the name, so the root is kept as an empty string: "etc" becomes
    // "/etc", not "//etc".
    iterator->m_strFolder = folderPath == "/" ? std::string() : folderPath;
    while (const struct dirent* entry = ::readdir(dir.get()))
    {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            iterator->m_vecNames.push_back(name);
    }
    std::sort(iterator->m_vecNames.begin(), iterator->m_vecNames.end());
    return iterator;
}

bool FolderIterator::next(std::string& path)
{
    if (m_nNext >= m_vecNames.size())
        return false;
    path = m_strFolder + "/" + m_vecNames[m_nNext++];
    return true;
}

} // namespace VX::GP::DETAIL
