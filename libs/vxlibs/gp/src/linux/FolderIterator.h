#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace VX::GP::DETAIL
{

/// The entries of one folder, read when it is opened and handed out in byte order of their names, so
/// that a walk is the same on every file system.
class FolderIterator
{
public:
    /// Null when the folder cannot be read.
    static std::unique_ptr<FolderIterator> open(const std::string& folderPath);

    /// The POSIX path of the next entry; false at the end.
    bool next(std::string& path);

private:
    std::string m_strFolder;
    std::vector<std::string> m_vecNames;
    std::size_t m_nNext = 0;
};

} // namespace VX::GP::DETAIL
