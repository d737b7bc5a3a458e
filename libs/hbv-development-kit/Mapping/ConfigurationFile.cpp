#include "vx/hwl2/ConfigurationFile.h"

#include "linux/ConfigFileOSImpl.h"

#include "vx/gp/DebugTrace.h"
#include "vx/gp/FileManager.h"
#include "vx/gp/FileTypeManager.h"
#include "vx/gp/Format.h"

namespace VX::HWL2
{

using DETAIL::ConfigFileOSImpl;

std::mutex ConfigurationFile::s_fnNameLock;
GP::FileName ConfigurationFile::s_fnConfigurationDir;

bool ConfigurationFile::tStamp::sameVersionAs(const tStamp& other) const
{
    return m_bValid && other.m_bValid && m_nSeconds == other.m_nSeconds &&
           m_nNanoseconds == other.m_nNanoseconds && m_nDevice == other.m_nDevice &&
           m_nInode == other.m_nInode && m_nSize == other.m_nSize;
}

bool ConfigurationFile::getConfigurationDir(GP::FileName& dir)
{
    std::lock_guard<std::mutex> guard(s_fnNameLock);
    if (s_fnConfigurationDir.getMode() == GP::FileName::eModeNone)
    {
        GP::FileName vendor;
        if (!GP::FileManager::getUserApplicationDataDir(vendor, true, nullptr))
            return false;
        GP::FileName folder;
        folder.setPath(vendor.getFull() + "Mapwright", GP::FileName::eIncludesVolume);
        s_fnConfigurationDir = folder;
    }
    // Every missing level is made: on a fresh account the application data folder itself may not exist,
    // and without the folder no configuration could ever be saved.
    if (!GP::FileManager::existsDir(s_fnConfigurationDir))
        GP::FileManager::createDir(s_fnConfigurationDir, true);
    dir = s_fnConfigurationDir;
    return true;
}

void ConfigurationFile::forgetConfigurationDir()
{
    std::lock_guard<std::mutex> guard(s_fnNameLock);
    s_fnConfigurationDir.clear();
}

bool ConfigurationFile::makeFileName(const std::string& typeName, unsigned deviceId, GP::FileName& file)
{
    if (typeName.empty())
        return false;
    GP::FileName dir;
    if (!getConfigurationDir(dir))
        return false;
    file.setFull(dir.getFull());
    file.setNameBody(deviceId != 0 ? GP::format("%1%-%2%", typeName, deviceId) : typeName);
    file.setNameExt("mws", false);
    file.setType(GP::FileTypeManager::getStdType(GP::FileTypeManager::eUnknown));
    return true;
}

namespace
{

ConfigurationFile::tStamp toStamp(const DETAIL::tFileStampOS& os)
{
    ConfigurationFile::tStamp stamp;
    stamp.m_bValid = true;
    stamp.m_nSeconds = os.m_nSeconds;
    stamp.m_nNanoseconds = os.m_nNanoseconds;
    stamp.m_nDevice = os.m_nDevice;
    stamp.m_nInode = os.m_nInode;
    stamp.m_nSize = os.m_nSize;
    return stamp;
}

} // namespace

bool ConfigurationFile::writeAtomically(const GP::FileName& file, const std::string& bytes,
                                        std::string& error, tStamp* stamp)
{
    const std::string path = file.getPosixPath();
    if (path.empty())
    {
        error = "the file has no path";
        return false;
    }
    GP::FileName folder(file, GP::FileName::eModeDirectory);
    if (!folder.empty() && !GP::FileManager::existsDir(folder))
        GP::FileManager::createDir(folder, true);
    DETAIL::tFileStampOS os;
    if (!ConfigFileOSImpl::writeAtomically(path, bytes, error, &os))
        return false;
    if (stamp != nullptr)
        *stamp = toStamp(os);
    return true;
}

bool ConfigurationFile::read(const GP::FileName& file, std::string& bytes, tStamp& stamp)
{
    stamp = tStamp();
    const std::string path = file.getPosixPath();
    DETAIL::tFileStampOS os;
    if (path.empty() || !ConfigFileOSImpl::readFile(path, bytes, &os))
        return false;
    stamp = toStamp(os);
    return true;
}

GP::FileName ConfigurationFile::getCopyAsideName(const GP::FileName& file)
{
    GP::FileName copy(file);
    copy.setName(file.getNameBody() + file.getExtension() + ".bad", GP::FileName::eIncludesExtension);
    return copy;
}

bool ConfigurationFile::copyAside(const GP::FileName& file, const std::string& bytes)
{
    const GP::FileName copy = getCopyAsideName(file);
    std::string error;
    if (!ConfigFileOSImpl::writeAtomically(copy.getPosixPath(), bytes, error))
    {
        GP::DebugTrace::printLine("+HWL.Config",
                                  "cannot keep a copy of " + file.getPosixPath() + ": " + error);
        return false;
    }
    GP::DebugTrace::printLine("+HWL.Config", "could not load " + file.getPosixPath() + "; kept a copy as " +
                                                 copy.getPosixPath());
    return true;
}

ConfigurationFile::tStamp ConfigurationFile::getStamp(const GP::FileName& file)
{
    DETAIL::tFileStampOS os;
    const std::string path = file.getPosixPath();
    if (path.empty() || !ConfigFileOSImpl::getStamp(path, os))
        return tStamp();
    return toStamp(os);
}

} // namespace VX::HWL2
