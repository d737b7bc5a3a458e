#include "linux/ConfigFileOSImpl.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace VX::HWL2::DETAIL
{

namespace
{

/// Closes a descriptor at the end of its scope.
class FdGuard
{
public:
    explicit FdGuard(int fd) : m_hFd(fd) {}
    ~FdGuard()
    {
        if (m_hFd >= 0)
            ::close(m_hFd);
    }
    FdGuard(const FdGuard&) = delete;
    FdGuard& operator=(const FdGuard&) = delete;

    int get() const { return m_hFd; }
    void reset(int fd)
    {
        if (m_hFd >= 0)
            ::close(m_hFd);
        m_hFd = fd;
    }
    /// Closes now; false when the close reported an error (for a written file: data not stored).
    bool close()
    {
        const int fd = m_hFd;
        m_hFd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_hFd;
};

std::string errnoText(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

bool writeAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void splitPath(const std::string& path, std::string& folder, std::string& name)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
    {
        folder = ".";
        name = path;
    }
    else
    {
        folder = slash == 0 ? std::string("/") : path.substr(0, slash);
        name = path.substr(slash + 1);
    }
}

/// A name for a temporary file beside `name` that no other writer of this or another process picks.
std::string temporaryName(const std::string& folder, const std::string& name)
{
    static std::atomic<unsigned> s_nCounter{0};
    return folder + "/." + name + "." + std::to_string(::getpid()) + "." + std::to_string(++s_nCounter) +
           ".tmp";
}

bool isEarlierOrEqual(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec <= b.tv_nsec);
}

void fillStamp(const struct stat& info, tFileStampOS& stamp)
{
    stamp.m_nSeconds = info.st_mtim.tv_sec;
    stamp.m_nNanoseconds = info.st_mtim.tv_nsec;
    stamp.m_nDevice = static_cast<std::uint64_t>(info.st_dev);
    stamp.m_nInode = static_cast<std::uint64_t>(info.st_ino);
    stamp.m_nSize = info.st_size;
}

} // namespace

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

ConfigFileOSImpl::eCreateResult ConfigFileOSImpl::createExclusive(const std::string& path,
                                                                  const std::string& content)
{
    std::string folder, name;
    splitPath(path, folder, name);

    // Written first as a file without a name (or under a private name), then linked to the lock name:
    // the link fails when the name exists, which makes the creation exclusive like O_CREAT|O_EXCL, and
    // the name never shows an empty or half-written lock.
    FdGuard fd(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    std::string privateName;
    if (fd.get() < 0)
    {
        for (int attempt = 0; attempt < 100 && fd.get() < 0; ++attempt)
        {
            privateName = temporaryName(folder, name);
            fd.reset(::open(privateName.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666));
            if (fd.get() < 0 && errno != EEXIST)
                break;
        }
        if (fd.get() < 0)
        {
            privateName.clear();
            // No temporary file possible: fall back to the exclusive creation of the name itself.
            FdGuard direct(::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666));
            if (direct.get() < 0)
                return errno == EEXIST ? eExists : eFailed;
            const bool ok = writeAll(direct.get(), content) && direct.close();
            if (!ok)
                ::unlink(path.c_str());
            return ok ? eCreated : eFailed;
        }
    }
    if (!writeAll(fd.get(), content))
    {
        if (!privateName.empty())
            ::unlink(privateName.c_str());
        return eFailed;
    }

    int linked;
    if (privateName.empty())
    {
        const std::string self = "/proc/self/fd/" + std::to_string(fd.get());
        linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
    }
    else
    {
        linked = ::link(privateName.c_str(), path.c_str());
    }
    const int linkError = errno;
    if (!privateName.empty())
        ::unlink(privateName.c_str());
    if (linked == 0)
        return eCreated;
    return linkError == EEXIST ? eExists : eFailed;
}

ConfigFileOSImpl::eReadResult ConfigFileOSImpl::readSmallFile(const std::string& path, std::size_t limit,
                                                              std::string& content, std::uint64_t* device,
                                                              std::uint64_t* inode)
{
    content.clear();
    FdGuard fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0)
        return errno == ENOENT ? eReadAbsent : eReadFailed;
    struct stat info
    {
    };
    if (::fstat(fd.get(), &info) != 0)
        return eReadFailed;
    if (device != nullptr)
        *device = static_cast<std::uint64_t>(info.st_dev);
    if (inode != nullptr)
        *inode = static_cast<std::uint64_t>(info.st_ino);
    content.resize(limit);
    std::size_t done = 0;
    while (done < limit)
    {
        const ssize_t n = ::read(fd.get(), &content[done], limit - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return eReadFailed;
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    content.resize(done);
    return eReadDone;
}

bool ConfigFileOSImpl::removeIfSameFile(const std::string& path, std::uint64_t device, std::uint64_t inode)
{
    FdGuard fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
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

bool ConfigFileOSImpl::writeAtomically(const std::string& path, const std::string& bytes, std::string& error,
                                       tFileStampOS* stamp)
{
    std::string folder, name;
    splitPath(path, folder, name);

    struct stat old
    {
    };
    const bool hasOld = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);

    // Anonymous while it is written, so that a process killed meanwhile leaves nothing behind.
    FdGuard fd(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    const bool anonymous = fd.get() >= 0;
    std::string temporary;
    if (!anonymous)
    {
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            temporary = temporaryName(folder, name);
            fd.reset(::open(temporary.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666));
            if (fd.get() >= 0 || errno != EEXIST)
                break;
        }
        if (fd.get() < 0)
        {
            error = errnoText("cannot create a temporary file");
            return false;
        }
    }
    auto fail = [&](const char* what)
    {
        error = errnoText(what);
        if (!temporary.empty())
            ::unlink(temporary.c_str());
        return false;
    };

    if (hasOld)
        (void)::fchmod(fd.get(), old.st_mode & 07777);
    if (!writeAll(fd.get(), bytes))
        return fail("cannot write");
    if (::fsync(fd.get()) != 0)
        return fail("cannot flush");

    // Readers decide whether to reload by the modification time: it must move forward with every save,
    // also when two saves fall into one tick of the file system's clock.
    struct stat written
    {
    };
    if (hasOld && ::fstat(fd.get(), &written) == 0 && isEarlierOrEqual(written.st_mtim, old.st_mtim))
    {
        struct timespec times[2];
        times[0].tv_sec = 0;
        times[0].tv_nsec = UTIME_OMIT;
        times[1] = old.st_mtim;
        if (++times[1].tv_nsec >= 1000000000L)
        {
            times[1].tv_nsec = 0;
            ++times[1].tv_sec;
        }
        if (::futimens(fd.get(), times) != 0)
            return fail("cannot set the modification time");
    }

    // The stamp of the new version, taken before anyone else can replace it.
    if (stamp != nullptr && ::fstat(fd.get(), &written) == 0)
        fillStamp(written, *stamp);

    if (anonymous)
    {
        const std::string self = "/proc/self/fd/" + std::to_string(fd.get());
        bool linked = false;
        for (int attempt = 0; attempt < 100 && !linked; ++attempt)
        {
            temporary = temporaryName(folder, name);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0)
                linked = true;
            else if (errno != EEXIST)
                break;
        }
        if (!linked)
        {
            temporary.clear();
            return fail("cannot name the temporary file");
        }
    }
    if (!fd.close())
        return fail("cannot close");
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        return fail("cannot replace the file");

    // The rename itself reaches the disk with the folder.
    FdGuard dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        (void)::fsync(dir.get());
    return true;
}

bool ConfigFileOSImpl::readFile(const std::string& path, std::string& bytes, tFileStampOS* stamp)
{
    bytes.clear();
    FdGuard fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    struct stat info
    {
    };
    if (stamp != nullptr)
    {
        if (::fstat(fd.get(), &info) != 0)
            return false;
        fillStamp(info, *stamp);
    }
    char buffer[65536];
    for (;;)
    {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

bool ConfigFileOSImpl::getStamp(const std::string& path, tFileStampOS& stamp)
{
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0)
        return false;
    fillStamp(info, stamp);
    return true;
}

void ConfigFileOSImpl::sleepMs(unsigned milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace VX::HWL2::DETAIL
