/*
 * Works out the type of a file name from its extension, and looks at the disk only when the
 * extension settles nothing and no such file exists. If no type is found, it returns false without
 * setting one.
 */
#include "vx/gp/FileManager.h"
#include "vx/gp/FileTypeManager.h"

namespace VX::GP
{

bool FileTypeManager::determineType(FileName& name)
{
    if (name.getMode() != FileName::eModeFile)
        return false;

    // Stays null without an extension and can also be null when several types share it; substr(1)
    // drops the leading dot.
    FileTypeHandle candidate = nullptr;
    if (!name.getExtension().empty())
        candidate = getUniqueTypeForExtension(name.getExtension().substr(1));
    const FileTypeHandle unknown = getStdType(eUnknown);

    if (!FileManager::existsFile(name) && (candidate == nullptr || candidate == unknown))
    {
        // Ask the disk: a folder is a folder; otherwise the item's Mac type code (none on Linux).
        const std::string posix = name.getSystemPath(true, true);
        FileRef ref;
        bool folder = false;
        if (!posix.empty() && FileRef::make(posix, ref, &folder))
        {
            if (folder)
            {
                name.setType(getStdType(eDirectory));
                return true;
            }
            FileRefInfo info;
            if (ref.getInfo(info))
                candidate = getUniqueTypeForMacMagic(info.m_nType);
        }
    }

    if (candidate == nullptr || candidate == unknown)
        return false;
    return name.setType(candidate);
}

} // namespace VX::GP
