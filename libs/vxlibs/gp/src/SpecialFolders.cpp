/*
 * Finds the user's and the shared special folders and returns them as FileName values. Each query
 * asks the Linux layer for a POSIX path, turns it into colon form and, where the caller wants it,
 * appends a vendor folder and a sub-folder. If the lookup or the conversion fails, the query
 * returns false and the name stays as it was.
 */
#include "vx/gp/FileManager.h"

#include "FileText.h"
#include "linux/FileSystemOSImpl.h"

namespace VX::GP
{
namespace
{

using DETAIL::SpecialFoldersOSImpl;

/// Sets the name to the folder at `posix`, in folder form whether or not the folder exists yet.
bool nameFolder(bool found, const std::string& posix, FileName& name)
{
    if (!found)
        return false;
    const std::string colon = FileName::POSIX2HFSPath(posix + "/");
    if (colon.empty())
        return false;
    name.setFull(colon);
    return true;
}

void appendFolder(FileName& name, const std::string& folder)
{
    // The volume is put in front of the path again, which is what the flag announces.
    name.setPath(name.getVolume() + name.getPath() + folder, FileName::eIncludesVolume);
}

/// Appends the vendor folder and the sub-folder as asked.
bool finish(FileName& name, bool addVendor, const char* subFolder)
{
    // The vendor folder comes first, so the sub-folder ends up inside it.
    if (addVendor)
        appendFolder(name, DETAIL::libraryText("Velmora"));
    if (subFolder != nullptr && subFolder[0] != '\0')
        appendFolder(name, subFolder);
    return true;
}

} // namespace

bool FileManager::getUserHomeDir(FileName& name)
{
    std::string posix;
    return nameFolder(SpecialFoldersOSImpl::homeFolder(posix), posix, name);
}

bool FileManager::getSharedProgramFilesDir(FileName& name, bool addVendor)
{
    std::string posix;
    // finish runs only if the base folder was found, and the null sub-folder adds nothing.
    return nameFolder(SpecialFoldersOSImpl::sharedProgramFilesFolder(posix), posix, name) &&
           finish(name, addVendor, nullptr);
}

bool FileManager::getSharedProgramFiles64Dir(FileName& name, bool addVendor)
{
    // Both program folder queries give the same answer here.
    return getSharedProgramFilesDir(name, addVendor);
}

bool FileManager::getUserApplicationDataDir(FileName& name, bool addVendor, const char* subFolder)
{
    std::string posix;
    return nameFolder(SpecialFoldersOSImpl::userDataFolder(posix), posix, name) &&
           finish(name, addVendor, subFolder);
}

bool FileManager::getUserDocumentsDir(FileName& name, bool addVendor, const char* subFolder)
{
    std::string posix;
    return nameFolder(SpecialFoldersOSImpl::documentsFolder(posix), posix, name) &&
           finish(name, addVendor, subFolder);
}

bool FileManager::getUserDesktopDir(FileName& name)
{
    std::string posix;
    return nameFolder(SpecialFoldersOSImpl::desktopFolder(posix), posix, name);
}

} // namespace VX::GP
