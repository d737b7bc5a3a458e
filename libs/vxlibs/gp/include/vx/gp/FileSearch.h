#pragma once

#include "vx/gp/FileName.h"
#include "vx/gp/FileRef.h"

#include <array>
#include <memory>

namespace VX::GP
{

namespace DETAIL
{
class FolderIterator;
}

/// Walks a folder, optionally recursively, and returns the items of one type one at a time. A folder is
/// returned (when it matches) before its contents. Dot-files are never returned; aliases (symbolic links)
/// only with `eIncludeAliases`, as their targets with the name as found kept as alias name, and a
/// linked folder is never entered. The walk reaches at most `s_nMaxDepth` levels: deeper folders are
/// returned but not entered. A search belongs to one thread.
class FileSearch
{
public:
    enum eFlags : unsigned
    {
        eRecursive = 0x01,        ///< descend into sub-folders
        eIncludeAliases = 0x02,   ///< return aliases, resolved
        ePackagesAsFolders = 0x08 ///< treat packages as folders
    };

    static constexpr int s_nMaxDepth = 100;

    /// Prepares a search for items of `type` below `folder` ("Unknown" matches every item, "Directory"
    /// every folder).
    FileSearch(FileTypeHandle type, const FileName& folder, unsigned flags);
    ~FileSearch();
    FileSearch(const FileSearch&) = delete;
    FileSearch& operator=(const FileSearch&) = delete;

    /// The next matching item and true, or false when the search is over. `depthOut` (may be null)
    /// receives the item's level, 0 for the items of the starting folder.
    bool findNext(FileName& name, int* depthOut = nullptr);

private:
    unsigned m_nFlags;
    FileTypeHandle m_hType;
    int m_nDepth = 0;
    std::array<std::unique_ptr<DETAIL::FolderIterator>, s_nMaxDepth> m_aIterators;
    std::array<bool, s_nMaxDepth> m_abNeedOpen{};
    FileRef m_aFolderRef;
};

} // namespace VX::GP
