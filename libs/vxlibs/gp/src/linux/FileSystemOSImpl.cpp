#include "linux/FileSystemOSImpl.h"

#include "vx/gp/UniqueFd.h"

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace VX::GP::DETAIL
{
namespace
{

/// A file time as `DateTime`; not-a-date-time for a time boost.date_time cannot hold.
DateTime timeOf(const struct timespec& time)
{
    try
    {
        return DateTime::makeFrom(time);
    }
    catch (const std::exception&)
    {
        return DateTime{};
    }
}

bool isHiddenName(const std::string& posix)
{
    const std::size_t slash = posix.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    return start < posix.size() && posix[start] == '.';
}

} // namespace

bool FileSystemOSImpl::createEmptyFile(const std::string& posix)
{
    const int fd = ::open(posix.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool FileSystemOSImpl::createFolder(const std::string& posix)
{
    return ::mkdir(posix.c_str(), 0777) == 0;
}

bool FileSystemOSImpl::removeItem(const std::string& posix)
{
    struct stat st
    {
    };
    if (::lstat(posix.c_str(), &st) != 0)
        return false;
    if (S_ISDIR(st.st_mode))
        return ::rmdir(posix.c_str()) == 0;
    return ::unlink(posix.c_str()) == 0;
}

bool FileSystemOSImpl::removeFolder(const std::string& posix)
{
    return ::rmdir(posix.c_str()) == 0;
}

bool FileSystemOSImpl::itemExists(const std::string& posix)
{
    struct stat st
    {
    };
    return ::lstat(posix.c_str(), &st) == 0;
}

bool FileSystemOSImpl::readAttributes(const std::string& posix, FileAttributes& attributes)
{
    struct statx sx
    {
    };
    if (::statx(AT_FDCWD, posix.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
        return false;

    const auto toTimespec = [](const struct statx_timestamp& t)
    {
        struct timespec ts
        {
        };
        ts.tv_sec = t.tv_sec;
        ts.tv_nsec = t.tv_nsec;
        return ts;
    };
    FileAttributes result;
    result.modificationTime = timeOf(toTimespec(sx.stx_mtime));
    result.accessTime = timeOf(toTimespec(sx.stx_atime));
    // Without a birth time the earlier of the status-change and modification times stands for it.
    if ((sx.stx_mask & STATX_BTIME) != 0)
        result.creationTime = timeOf(toTimespec(sx.stx_btime));
    else
    {
        const auto& earlier = sx.stx_ctime.tv_sec < sx.stx_mtime.tv_sec ? sx.stx_ctime : sx.stx_mtime;
        result.creationTime = timeOf(toTimespec(earlier));
    }

    const std::uint64_t allocated = std::uint64_t(sx.stx_blocks) * 512u;
    result.sizeKB = std::uint32_t((allocated + 512u) >> 10);
    result.size = std::uint32_t(allocated);

    const bool folder = S_ISDIR(sx.stx_mode);
    if (::access(posix.c_str(), W_OK) != 0)
        result.flags |= FileAttributes::eReadOnly;
    if (sx.stx_uid == ::geteuid())
        result.flags |= FileAttributes::eOwned;
    if (folder && ::access(posix.c_str(), R_OK | X_OK) != 0)
        result.flags |= FileAttributes::eRestricted;
    if (isHiddenName(posix))
        result.flags |= FileAttributes::eHidden;
    attributes = result;
    return true;
}

std::int64_t FileSystemOSImpl::fileSize(const std::string& posix)
{
    struct stat st
    {
    };
    if (posix.empty() || ::stat(posix.c_str(), &st) != 0)
        return 0;
    return std::int64_t(st.st_size);
}

bool FileSystemOSImpl::readWholeFile(const std::string& posix, std::string& text)
{
    // Plain reads: a file stream and a string stream cost about 50,000 instructions of set-up, more than
    // reading the few bytes of a kernel file, and the service reads some at every start. Kernel files give
    // no size, so the file is read in blocks until its end; what a failed read leaves unread is missing,
    // as with a stream.
    const UniqueFd fd(::open(posix.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid())
        return false;
    std::string content;
    char block[16384];
    for (;;)
    {
        const ssize_t got = ::read(fd.get(), block, sizeof block);
        if (got > 0)
            content.append(block, std::size_t(got));
        else if (got < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    text = std::move(content);
    return true;
}

} // namespace VX::GP::DETAIL
