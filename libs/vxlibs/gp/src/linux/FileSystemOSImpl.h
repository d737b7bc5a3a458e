#pragma once

#include "vx/gp/FileAttributes.h"

#include <cstdint>
#include <string>

namespace VX::GP::DETAIL
{

/// The file operations of the file manager on POSIX paths.
class FileSystemOSImpl
{
public:
    /// Creates an empty file; fails when anything exists at the path (a link is never followed).
    static bool createEmptyFile(const std::string& posix);
    static bool createFolder(const std::string& posix);
    /// Removes the item itself: a file or link with unlink, a folder (when empty) with rmdir.
    static bool removeItem(const std::string& posix);
    static bool removeFolder(const std::string& posix);
    /// True when something (even a dangling link) exists at the path.
    static bool itemExists(const std::string& posix);
    static bool readAttributes(const std::string& posix, FileAttributes& attributes);
    /// Size in bytes, 0 when it cannot be examined.
    static std::int64_t fileSize(const std::string& posix);
    /// The whole content of a file as bytes; false when it cannot be opened.
    static bool readWholeFile(const std::string& posix, std::string& text);
};

/// The special folders as POSIX paths; see `FileManager`.
class SpecialFoldersOSImpl
{
public:
    static bool homeFolder(std::string& posix);
    static bool sharedProgramFilesFolder(std::string& posix);
    static bool userDataFolder(std::string& posix);
    static bool documentsFolder(std::string& posix);
    static bool desktopFolder(std::string& posix);
    /// XDG_MUSIC_DIR of user-dirs.dirs, else $HOME/Music.
    static bool musicFolder(std::string& posix);
    /// XDG_PICTURES_DIR of user-dirs.dirs, else $HOME/Pictures.
    static bool picturesFolder(std::string& posix);
};

} // namespace VX::GP::DETAIL
