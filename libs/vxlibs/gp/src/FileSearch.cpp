/*
 * Walks a folder tree one item per call: findNext resumes where the last call stopped and returns
 * the next file or folder that fits the wanted type. Every depth has its own iterator, so the walk
 * is depth-first and a folder is returned before its contents. To enter a folder, its reference is
 * stored and a flag is set for the new depth; the next pass of the loop then opens it.
 */
#include "vx/gp/FileSearch.h"

#include "vx/gp/FileTypeManager.h"

#include "linux/FolderIterator.h"

namespace VX::GP
{

FileSearch::FileSearch(FileTypeHandle type, const FileName& folder, unsigned flags)
    : m_nFlags(flags), m_hType(type)
{
    m_abNeedOpen[0] = true;
    FileRef ref;
    const std::string posix = folder.getSystemPath(false, true);
    if (!posix.empty() && FileRef::make(posix, ref))
    {
        // A start folder given as an alias is followed whatever the flags say; eIncludeAliases
        // governs only the items found inside it.
        FileRef target;
        if (ref.isAlias() && ref.resolveAlias(target))
            ref = target;
        m_aFolderRef = ref;
    }
}

FileSearch::~FileSearch() = default;

bool FileSearch::findNext(FileName& name, int* depthOut)
{
    const FileTypeHandle unknown = FileTypeManager::getStdType(FileTypeManager::eUnknown);
    const FileTypeHandle directory = FileTypeManager::getStdType(FileTypeManager::eDirectory);
    const bool resolveAliases = (m_nFlags & eIncludeAliases) != 0;
    name.clear();

    for (;;)
    {
        auto& level = m_aIterators[std::size_t(m_nDepth)];
        if (m_abNeedOpen[std::size_t(m_nDepth)])
        {
            m_abNeedOpen[std::size_t(m_nDepth)] = false;
            level = DETAIL::FolderIterator::open(m_aFolderRef.getPath());
        }

        std::string path;
        if (!level || !level->next(path))
        {
            // A level that is finished or could not be opened hands back to its parent's iterator,
            // which still stands just after the folder being left.
            if (m_nDepth == 0)
                return false;
            level.reset();
            --m_nDepth;
            continue;
        }

        // Dot-files are the hidden items; they are never returned.
        if (path[path.rfind('/') + 1] == '.')
            continue;
        FileRef ref;
        FileRefInfo info;
        if (!FileRef::make(path, ref) || !ref.getInfo(info))
            continue;
        if (info.m_bInvisible || info.m_bNoAccess || (info.m_bAlias && !resolveAliases))
            continue;
        if (!name.setFullFromFileRef(ref, &info, resolveAliases))
        {
            name.clear();
            continue;
        }

        // Taken before the descent raises m_nDepth, so a folder reports the level it lies in: 0
        // for items directly in the start folder.
        const int depth = m_nDepth;
        const bool folderLike = name.getMode() == FileName::eModeDirectory ||
                                (name.isPackage() && (m_nFlags & ePackagesAsFolders) != 0);
        if (folderLike)
        {
            // A linked folder is not entered (no cycles), nor a folder below the deepest level.
            if ((m_nFlags & eRecursive) != 0 && !info.m_bAlias && m_nDepth + 1 < s_nMaxDepth)
            {
                // The descent is set up even if the folder itself is not returned, so a search for
                // one file type still reaches the files below.
                ++m_nDepth;
                m_abNeedOpen[std::size_t(m_nDepth)] = true;
                m_aFolderRef = ref;
            }
            if (m_hType == unknown || m_hType == directory)
            {
                if (depthOut != nullptr)
                    *depthOut = depth;
                return true;
            }
            name.clear();
            continue;
        }

        const bool match = m_hType != directory &&
                           (m_hType == unknown || (name.getType() != nullptr && name.getType() == m_hType));
        if (match)
        {
            if (depthOut != nullptr)
                *depthOut = depth;
            return true;
        }
        name.clear();
    }
}

} // namespace VX::GP
