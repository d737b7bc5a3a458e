#include "linux/ConfigFileOSImpl.h"

#include "vx/gp/SafeFile.h"
#include "vx/gp/UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace VX::HWL2::DETAIL
{

std::uint64_t ConfigFileOSImpl::currentProcessId()
{
    // Sign-extended from the system's 32-bit form, as the lock file stores it.
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(::getpid()));
}

bool ConfigFileOSImpl::processExists(std::uint64_t pid)
{
    if (pid == 0 || pid > static_cast<std::uint64_t>(INT32_MAX))
        return false;
    if (::getpgid(static_cast<pid_t>(pid)) >= 0)
        return true;
    // Refused means it exists but is not ours to ask about.
    return errno == EPERM;
}

ConfigFileOSImpl::eCreateResult
ConfigFileOSImpl::createExclusive(const std::string& path, const std::string& content, std::string& error)
{
    // Written first under a private name, then linked to the lock name: the link fails when the name
    // exists, which makes the creation exclusive like O_CREAT|O_EXCL, and the name never shows an empty
    // or half-written lock.
    GP::SafeFile::tReplaceOptions options;
    options.m_nNewMode = 0644;
    options.m_bKeepMode = false;
    options.m_bDurable = false;
    error.clear();
    switch (GP::SafeFile::createNew(path, content, options, error))
    {
    case GP::SafeFile::eCreated:
        return eCreated;
    case GP::SafeFile::eExists:
        return eExists;
    case GP::SafeFile::eCreateFailed:
        break;
    }
    return eFailed;
}

ConfigFileOSImpl::tLockFile ConfigFileOSImpl::examineLock(const std::string& path, std::size_t limit)
{
    tLockFile found;
    struct stat info
    {
    };
    if (::lstat(path.c_str(), &info) != 0)
    {
        found.m_eKind = errno == ENOENT || errno == ENOTDIR ? eLockAbsent : eLockUnreadable;
        return found;
    }
    found.m_nDevice = static_cast<std::uint64_t>(info.st_dev);
    found.m_nInode = static_cast<std::uint64_t>(info.st_ino);
    struct timespec now
    {
    };
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t age = (static_cast<std::int64_t>(now.tv_sec) - info.st_mtim.tv_sec) * 1000 +
                             (static_cast<std::int64_t>(now.tv_nsec) - info.st_mtim.tv_nsec) / 1000000;
    found.m_nAgeMs = age > 0 ? age : 0;

    if (S_ISLNK(info.st_mode))
    {
        struct stat target
        {
        };
        found.m_eKind = ::stat(path.c_str(), &target) != 0 && errno == ENOENT ? eLockDanglingLink : eLockLink;
        return found;
    }
    if (S_ISDIR(info.st_mode))
    {
        std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), &::closedir);
        found.m_eKind = eLockEmptyFolder;
        if (!dir)
        {
            found.m_eKind = eLockFolder;
            return found;
        }
        while (const dirent* entry = ::readdir(dir.get()))
        {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            {
                found.m_eKind = eLockFolder;
                break;
            }
        }
        return found;
    }
    if (!S_ISREG(info.st_mode))
    {
        found.m_eKind = eLockOther;
        return found;
    }

    GP::SafeFile::tInfo opened;
    switch (GP::SafeFile::read(path, limit, GP::SafeFile::eRefuseLinks, found.m_strContent, &opened))
    {
    case GP::SafeFile::eRead:
        found.m_eKind = eLockRegular;
        break;
    case GP::SafeFile::eTooLarge:
        // Longer than a lock: only its length matters.
        found.m_eKind = eLockRegular;
        found.m_strContent.assign(limit + 1, '\0');
        break;
    case GP::SafeFile::eMissing:
        found.m_eKind = eLockAbsent;
        return found;
    case GP::SafeFile::eLink:
    case GP::SafeFile::eNotRegular:
    case GP::SafeFile::eFailed:
        // Replaced meanwhile, or not readable: honoured until the next look.
        found.m_eKind = eLockUnreadable;
        return found;
    }
    // The file read is the one described (it may have been replaced since the look).
    found.m_nDevice = opened.m_nDevice;
    found.m_nInode = opened.m_nInode;
    return found;
}

bool ConfigFileOSImpl::removeIfSameFile(const std::string& path, std::uint64_t device, std::uint64_t inode)
{
    GP::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0)
        return false;
    struct stat info
    {
    };
    if (::fstat(fd.get(), &info) != 0 || static_cast<std::uint64_t>(info.st_dev) != device ||
        static_cast<std::uint64_t>(info.st_ino) != inode)
        return false;
    // Removers exclude each other on the file itself, so that one whose look is outdated cannot remove
    // a lock that a new writer created after the first remover took the stale one away.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return false;
    struct stat now
    {
    };
    if (::lstat(path.c_str(), &now) != 0 || now.st_dev != info.st_dev || now.st_ino != info.st_ino)
        return false;
    return ::unlink(path.c_str()) == 0;
}

bool ConfigFileOSImpl::removeFile(const std::string& path)
{
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool ConfigFileOSImpl::removeForeign(const std::string& path, const tLockFile& found)
{
    struct stat now
    {
    };
    if (::lstat(path.c_str(), &now) != 0 || static_cast<std::uint64_t>(now.st_dev) != found.m_nDevice ||
        static_cast<std::uint64_t>(now.st_ino) != found.m_nInode)
        return false;
    switch (found.m_eKind)
    {
    case eLockEmptyFolder:
        // rmdir refuses a folder that gained entries meanwhile.
        return S_ISDIR(now.st_mode) && ::rmdir(path.c_str()) == 0;
    case eLockDanglingLink:
    case eLockLink:
        // The link itself goes; whatever it points to is never touched.
        return S_ISLNK(now.st_mode) && ::unlink(path.c_str()) == 0;
    default:
        return false;
    }
}

std::vector<std::string> ConfigFileOSImpl::listNames(const std::string& folder, const std::string& prefix,
                                                     const std::string& suffix)
{
    std::vector<std::string> names;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir.get()))
    {
        const std::string name = entry->d_name;
        if (name.size() >= prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void ConfigFileOSImpl::sleepMs(unsigned milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace VX::HWL2::DETAIL
