/*
 * Answers questions about files and folders given as a FileName, and creates or removes them. A
 * name is turned into a POSIX path, checked, and handed to FileSystemOSImpl, which does the work
 * on disk. Names with a container sub-path take another way: the container is opened and the item
 * inside it is asked. The create methods succeed for an item that is already there and need its
 * parent folder to exist; only a recursive createDir() makes the missing levels above it.
 */
#include "vx/gp/FileManager.h"

#include "vx/gp/FileContainer.h"
#include "vx/gp/FileContainerStorage.h"

#include "linux/FileSystemOSImpl.h"
#include "linux/PathOSImpl.h"

namespace VX::GP
{
namespace
{

using DETAIL::FileSystemOSImpl;

/// The folder that holds the item at `posix`: the path without a closing '/' cut at its last '/'.
bool parentFolderOf(const std::string& posix, std::string& parent)
{
    std::string path = posix;
    // "/a/b/" and "/a/b" both give the parent "/a", and "/a" gives "/". The root itself has no
    // parent and fails below.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || path.size() <= 1)
        return false;
    parent = slash == 0 ? std::string("/") : path.substr(0, slash);
    FileRef ref;
    bool folder = false;
    return FileRef::make(parent, ref, &folder) && folder;
}

} // namespace

bool FileManager::existsFile(const FileName& name)
{
    // A name with a container sub-path names an item inside the container file.
    if (!name.getSubpath().empty() && name.getMode() != FileName::eModeDirectory)
        return FileContainer::isContainerFileContent(name, name.getSubpath());
    const std::string posix = name.getSystemPath(false, true);
    FileRef ref;
    bool folder = false;
    if (posix.empty() || !FileRef::make(posix, ref, &folder))
        return false;
    // A folder on disk counts as a file only when the name is in file mode, which is the mode
    // FileName gives to a package folder.
    if (folder)
        return name.getMode() == FileName::eModeFile;
    return true;
}

// Uses only the volume and the path, so for a file name it tells whether the folder holding the
// file exists.
bool FileManager::existsDir(const FileName& name)
{
    if (name.getFull().empty())
        return false;
    FileName folder;
    folder.setPath(name.getVolume() + name.getPath(), FileName::eIncludesVolume);
    FileRef ref;
    bool isFolder = false;
    return folder.getFileRef(ref, true, &isFolder) && isFolder;
}

// Needs a name in file mode with a type set; the type is only a condition and is not stored with
// the file.
bool FileManager::createFile(const FileName& name)
{
    if (name.getMode() != FileName::eModeFile || name.getType() == nullptr)
        return false;
    if (existsFile(name))
        return true;
    const std::string posix = name.getSystemPath(false, true);
    std::string parent;
    if (posix.empty() || !parentFolderOf(posix, parent))
        return false;
    // Linux files carry no Mac type code or creator: the file is created empty and nothing else.
    return FileSystemOSImpl::createEmptyFile(posix);
}

bool FileManager::createDir(const FileName& name, bool recursive)
{
    if (!recursive)
        return createDirImpl(name);

    FileName level;
    // For "Disk:a:b:" the levels are "Disk:", "Disk:a:" and "Disk:a:b:", from the top down,
    // because each needs its parent. Levels that exist pass at once. After a failure the levels
    // already made stay on disk.
    for (FileName::DirPartIterator it(name.getVolume() + name.getPath(), false); !it.atEnd(); it.next())
    {
        level.setPath(level.getVolume() + level.getPath() + it.getPart(), FileName::eIncludesVolume);
        if (!createDirImpl(level))
            return false;
    }
    return true;
}

bool FileManager::createDirImpl(const FileName& name)
{
    if (existsDir(name))
        return true;
    std::string folderText = name.getVolume() + name.getPath();
    // The closing colon goes first, so that the text after the last colon is the folder's own
    // name: "Disk:a:b:" gives "b". A path of only ":" leaves nothing to create and fails.
    if (!folderText.empty() && folderText.back() == ':')
        folderText.pop_back();
    const std::size_t colon = folderText.rfind(':');
    const std::string newFolder = colon == std::string::npos ? folderText : folderText.substr(colon + 1);
    if (newFolder.empty())
        return false;

    const std::string posix = name.getSystemPath(false, true);
    std::string parent;
    if (posix.empty() || !parentFolderOf(posix, parent))
        return false;
    // For a folder name the path is the folder's own; for a file name the folder already had to exist.
    return FileSystemOSImpl::createFolder(posix);
}

bool FileManager::deleteFile(const FileName& name)
{
    const std::string posix = name.getSystemPath(false, true);
    if (posix.empty() || !FileSystemOSImpl::itemExists(posix))
        return false;
    return FileSystemOSImpl::removeItem(posix);
}

bool FileManager::removeDir(const FileName& name)
{
    const std::string posix = name.getSystemPath(false, true);
    FileRef ref;
    if (posix.empty() || !FileRef::make(posix, ref))
        return false;
    return FileSystemOSImpl::removeFolder(posix);
}

// For a symbolic link the attributes are those of its target; a link that cannot be resolved gives
// false.
bool FileManager::getFileAttributes(const FileName& name, FileAttributes& attributes)
{
    FileRef ref;
    if (!name.getFileRef(ref, true))
        return false;
    return FileSystemOSImpl::readAttributes(ref.getPath(), attributes);
}

// For a name with a sub-path this is the length of the item inside the container. Items without
// bytes cannot be opened, so 0 there means that the item was not reached.
std::int64_t FileManager::getFileSize(const FileName& name)
{
    if (!name.getSubpath().empty())
    {
        FileContainerStorage container;
        if (!container.open(name, IStorage::eAccessRead, false, MultiPartStorage<FileStorage>::s_nNoLimit))
            return 0;
        const FileContainerParser* item = container.getOpenItem();
        return item ? static_cast<std::int64_t>(item->getItemInfo().m_aRange.m_nLength) : 0;
    }
    return FileSystemOSImpl::fileSize(name.getSystemPath(false, true));
}

bool FileManager::getCurDir(FileName& name)
{
    // Cleared first, so a failure leaves an empty name and not the caller's old one.
    name.clear();
    std::string cwd;
    if (!DETAIL::PathOSImpl::currentFolder(cwd))
        return false;
    const std::string colon = FileName::POSIX2HFSPath(cwd);
    if (colon.empty())
        return false;
    // setPath() adds the closing colon, which makes the result a folder name.
    name.setPath(colon, FileName::eIncludesVolume);
    return true;
}

} // namespace VX::GP
