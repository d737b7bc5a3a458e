#pragma once

#include "vx/gp/FourCC.h"

#include <string>

namespace VX::GP
{

/// What the file system tells about an existing item.
struct FileRefInfo
{
    bool m_bFolder = false;       ///< a folder (symbolic links followed)
    bool m_bAlias = false;        ///< the item itself is a symbolic link (the Linux alias)
    bool m_bInvisible = false;    ///< hidden: its name starts with '.'
    bool m_bNoAccess = false;     ///< a folder whose contents the user may not list or enter
    FileTypeMacMagic m_nType = 0; ///< Mac type code; Linux items carry none (0)
};

/// A reference to an existing item of the file system: its absolute POSIX path. Symbolic links stand for
/// aliases: a reference made from a path is the link itself, `resolveAlias` leads to its final target.
class FileRef
{
public:
    FileRef() = default;

    /// A reference to the item at `posixPath` (an absolute path; symbolic links along it are followed for
    /// the kind). False when nothing exists there. `isFolder` receives whether the path is a folder.
    static bool make(const std::string& posixPath, FileRef& ref, bool* isFolder = nullptr);

    const std::string& getPath() const { return m_strPath; }
    bool empty() const { return m_strPath.empty(); }

    /// Reads what the file system tells about the item; false when it is gone.
    bool getInfo(FileRefInfo& info) const;
    /// True when the item itself is a symbolic link.
    bool isAlias() const;
    /// The final target of a symbolic link (chains followed); false when it cannot be reached.
    bool resolveAlias(FileRef& target) const;

private:
    std::string m_strPath;
};

} // namespace VX::GP
