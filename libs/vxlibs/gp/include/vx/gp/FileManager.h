#pragma once

#include "vx/gp/FileAttributes.h"
#include "vx/gp/FileName.h"

#include <cstdint>

namespace VX::GP
{

/// Static file-system operations on file names, and the special folders where the programs keep their
/// data. Failures are results; nothing here throws or keeps state.
class FileManager
{
public:
    /// A file exists at the name; a folder counts only for a name in file mode (a package). For a name
    /// with a container sub-path: whether the container holds that item.
    static bool existsFile(const FileName& name);
    /// The name's folder exists (for a file name: the file's folder).
    static bool existsDir(const FileName& name);
    /// Creates an empty file for a file name with a type, in an existing folder; true when it exists.
    static bool createFile(const FileName& name);
    /// Creates the name's folder; `recursive` creates every missing level from the top.
    static bool createDir(const FileName& name, bool recursive);
    /// Deletes a file (or an empty folder).
    static bool deleteFile(const FileName& name);
    /// Deletes an empty folder.
    static bool removeDir(const FileName& name);
    static bool getFileAttributes(const FileName& name, FileAttributes& attributes);
    /// Size in bytes; 0 when the file cannot be examined. For a name with a container sub-path: the
    /// length of that item.
    static std::int64_t getFileSize(const FileName& name);
    /// The process's current folder.
    static bool getCurDir(FileName& name);

    // Special folders. They are only named, never created. `addVendor` appends the vendor folder
    // ("Velmora"), `subFolder` (may be null or empty) one more folder below it.
    /// $HOME.
    static bool getUserHomeDir(FileName& name);
    /// $VX_SHARED_DIR, else `<prefix>/share` of the running program (`<prefix>/bin/<program>`).
    static bool getSharedProgramFilesDir(FileName& name, bool addVendor);
    /// The same folder: there is no separate 64-bit one.
    static bool getSharedProgramFiles64Dir(FileName& name, bool addVendor);
    /// $XDG_DATA_HOME, else $HOME/.local/share.
    static bool getUserApplicationDataDir(FileName& name, bool addVendor, const char* subFolder);
    /// XDG_DOCUMENTS_DIR of user-dirs.dirs, else $HOME/Documents.
    static bool getUserDocumentsDir(FileName& name, bool addVendor, const char* subFolder);
    /// XDG_DESKTOP_DIR of user-dirs.dirs, else $HOME/Desktop.
    static bool getUserDesktopDir(FileName& name);

    /// The version of a bundle (a `ResourceBundle*`; null: none) as four bytes from the top, read from the
    /// "CFBundleVersion" line of its Info.txt (see `parseVersionString`). False, and 0, when there is none.
    static bool getFileVersion(const void* bundle, unsigned int& version);
    /// Skips to the first decimal digit, then reads up to four dot-separated numbers, each cut to 8 bits,
    /// into bits 24-31, 16-23, 8-15 and 0-7; stops at a character after a number that is not '.', or at a
    /// '.' that ends the text. "v1.12.3.4" gives 0x010C0304, "7" gives 0x07000000, no digit gives 0.
    static unsigned int parseVersionString(const std::string& text);

private:
    static bool createDirImpl(const FileName& name);
};

} // namespace VX::GP
