/*
 * Reads files under a size limit and replaces them so that other processes see either the old
 * content or the new, not a half-written file. Both replace and createNew fill a TemporaryFile in
 * the target's own folder and then give it the final name, by rename or by hard link; its
 * destructor removes the temporary name if it is still held. Errors come from errno, so the text
 * is built right after the failing call. Durable writes sync the file before it gets its name and
 * the folder after.
 */
#include "vx/gp/SafeFile.h"

#include "vx/gp/UniqueFd.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace VX::GP
{
namespace
{

// Bounds the walk in resolveLinks, so links that form a cycle end it too.
constexpr int s_nMaxLinkSteps = 40;

std::string errnoText(const char* what, int code)
{
    return std::string(what) + ": " + std::strerror(code);
}

// "/a/b" gives "/a", "/b" gives "/", and a bare "b" gives ".", so the result can always be opened
// as a folder.
std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void fillInfo(const struct stat& st, SafeFile::tInfo& info)
{
    info.m_nSeconds = st.st_mtim.tv_sec;
    info.m_nNanoseconds = st.st_mtim.tv_nsec;
    info.m_nDevice = static_cast<std::uint64_t>(st.st_dev);
    info.m_nInode = static_cast<std::uint64_t>(st.st_ino);
    info.m_nSize = st.st_size;
    // Keeps the permission bits with set-user-ID, set-group-ID and sticky, and drops the file
    // type.
    info.m_nMode = st.st_mode & 07777;
}

bool writeAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size())
    {
        // A write may take only part of the bytes; the loop goes on from where it stopped.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

/// A temporary name beside `name` in `folder` that nobody can guess ahead: a random part, so that no
/// other user can prepare a link under it (the file is created exclusively anyway).
std::string temporaryName(const std::string& folder, const std::string& name)
{
    // Shared by all threads, so two threads saving the same file get different names even within
    // one process.
    static std::atomic<unsigned> s_nCounter{0};
    thread_local std::mt19937_64 t_aRandom{std::random_device{}()};
    char random[17];
    std::snprintf(random, sizeof random, "%016llx", static_cast<unsigned long long>(t_aRandom()));
    return folder + "/." + name + "." + std::to_string(::getpid()) + "." + std::to_string(++s_nCounter) +
           "." + random + ".tmp";
}

bool isEarlierOrEqual(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec <= b.tv_nsec);
}

void syncFolder(const std::string& folder)
{
    // A rename or link is an entry in the folder, so the folder itself must be synced for it to
    // outlast a crash. Failure is ignored: the file already has its name by then.
    UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid())
        (void)::fsync(dir.get());
}

/// A written, synced temporary file with a name in the target's folder; removed again unless handed on.
class TemporaryFile
{
public:
    TemporaryFile() = default;
    ~TemporaryFile()
    {
        // Runs on every failed path, and after createNew as well, where it drops the second name
        // of the linked file.
        if (!m_strName.empty())
            ::unlink(m_strName.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    /// Creates, fills and syncs the file; false with `error` set when any step fails.
    bool make(const std::string& target, const std::string& bytes, const SafeFile::tReplaceOptions& options,
              std::string& error, SafeFile::tInfo* info)
    {
        const std::string folder = folderOf(target);
        const std::string name = nameOf(target);
        struct stat old
        {
        };
        // Only a regular file counts as the old one; otherwise neither its mode nor its time is
        // taken over.
        const bool hasOld = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);

        UniqueFd fd;
        for (int attempt = 0; attempt < 100 && !fd.valid(); ++attempt)
        {
            m_strName = temporaryName(folder, name);
            // Created readable by the owner alone; the final mode is set below, before any content
            // is written.
            fd.reset(::open(m_strName.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0600));
            // Only a name already taken is worth another try.
            if (!fd.valid() && errno != EEXIST)
                break;
        }
        if (!fd.valid())
        {
            error = errnoText("cannot create a temporary file", errno);
            m_strName.clear();
            return false;
        }
        const unsigned mode = hasOld && options.m_bKeepMode ? (old.st_mode & 07777) : options.m_nNewMode;
        // Set with fchmod because the mode given to open is reduced by the umask.
        if (::fchmod(fd.get(), mode) != 0)
            return fail(error, "cannot set the permissions");
        if (!writeAll(fd.get(), bytes))
            return fail(error, "cannot write");
        // Must come before the rename: otherwise a crash could leave the final name on a file
        // whose content never reached the disk.
        if (options.m_bDurable && ::fsync(fd.get()) != 0)
            return fail(error, "cannot flush");

        struct stat written
        {
        };
        if (options.m_bLaterThanOld && hasOld && ::fstat(fd.get(), &written) == 0 &&
            isEarlierOrEqual(written.st_mtim, old.st_mtim))
        {
            // Two saves within one tick of the file system's clock must still look different.
            struct timespec times[2];
            times[0].tv_sec = 0;
            times[0].tv_nsec = UTIME_OMIT;
            // One nanosecond after the old time, with the carry into the seconds: 5 s and
            // 999999999 ns becomes 6 s and 0 ns. The access time is left alone.
            times[1] = old.st_mtim;
            if (++times[1].tv_nsec >= 1000000000L)
            {
                times[1].tv_nsec = 0;
                ++times[1].tv_sec;
            }
            if (::futimens(fd.get(), times) != 0)
                return fail(error, "cannot set the modification time");
        }
        // Measured again after the time may have been moved, so the caller gets the time the file
        // really carries. The later rename keeps inode, size and modification time.
        if (info != nullptr && ::fstat(fd.get(), &written) == 0)
            fillInfo(written, *info);
        // Some file systems report a write error only on close. The descriptor is released first,
        // so that UniqueFd doesn't close it a second time.
        if (::close(fd.release()) != 0)
            return fail(error, "cannot close");
        return true;
    }

    const std::string& name() const { return m_strName; }
    /// The file now has its final name: nothing to remove.
    void handedOn() { m_strName.clear(); }

private:
    // Call directly after the failing system call, before anything else can change errno. The name
    // is kept, so the destructor removes the file.
    bool fail(std::string& error, const char* what)
    {
        error = errnoText(what, errno);
        return false;
    }

    std::string m_strName;
};

} // namespace

SafeFile::eReadResult SafeFile::read(const std::string& path, std::size_t limit, eLinkRule links,
                                     std::string& bytes, tInfo* info)
{
    bytes.clear();
    // O_NONBLOCK keeps the open from hanging on a FIFO without a writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one; neither is a regular file, and both are turned
    // away below.
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    if (links == eRefuseLinks)
        flags |= O_NOFOLLOW;
    UniqueFd fd(::open(path.c_str(), flags));
    if (!fd.valid())
    {
        if (errno == ENOENT || errno == ENOTDIR)
            return eMissing;
        // With O_NOFOLLOW, open reports a link in the last component as ELOOP.
        if (errno == ELOOP && links == eRefuseLinks)
            return eLink;
        // A FIFO without a writer may refuse a non-blocking open on some systems.
        return errno == ENXIO ? eNotRegular : eFailed;
    }
    struct stat st
    {
    };
    // Type and size are asked of the open descriptor, so they describe the file that is read even
    // if the path is replaced meanwhile.
    if (::fstat(fd.get(), &st) != 0)
        return eFailed;
    if (!S_ISREG(st.st_mode))
        return eNotRegular;
    // Taken before the content is read and also filled in when the file turns out too large.
    if (info != nullptr)
        fillInfo(st, *info);
    if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > limit)
        return eTooLarge;

    // Regular files never block; the flag is cleared so that a slow file system is simply waited for.
    (void)::fcntl(fd.get(), F_SETFL, O_RDONLY);
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    // The file may have grown since it was measured: past its measured size it is read on through a small
    // buffer, never beyond the limit, so that the string (a whole configuration, megabytes) is not moved
    // into a larger one only to learn that the file ends where it was measured.
    char more[4096];
    // Runs until done passes the limit, so one byte more than allowed is asked for. With a limit
    // of 10 and a file of 10 bytes, the last read asks for 1 byte: end of file means success, a
    // byte makes done 11 and the result eTooLarge.
    while (done <= limit)
    {
        const bool inPlace = done < bytes.size();
        const std::size_t room = inPlace ? bytes.size() - done : std::min(sizeof more, limit + 1 - done);
        const ssize_t n = ::read(fd.get(), inPlace ? &bytes[done] : more, room);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            bytes.clear();
            return eFailed;
        }
        if (n == 0)
            break;
        if (!inPlace)
            bytes.append(more, static_cast<std::size_t>(n));
        done += static_cast<std::size_t>(n);
    }
    if (done > limit)
    {
        bytes.clear();
        return eTooLarge;
    }
    // Cuts the unused tail if the file shrank after it was measured.
    bytes.resize(done);
    return eRead;
}

bool SafeFile::getInfo(const std::string& path, tInfo& info)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0)
        return false;
    fillInfo(st, info);
    return true;
}

const char* SafeFile::describe(eReadResult result)
{
    switch (result)
    {
    case eRead:
        return "read";
    case eMissing:
        return "no such file";
    case eLink:
        return "a symbolic link, not followed";
    case eNotRegular:
        return "not a regular file";
    case eTooLarge:
        return "larger than allowed";
    case eFailed:
        break;
    }
    return "cannot be read";
}

// Follows links in the last component until a path is no link or doesn't exist, so a dangling link
// yields the place where its target would be created. An empty result means the walk was given up.
std::string SafeFile::resolveLinks(const std::string& path)
{
    std::string current = path;
    for (int step = 0; step < s_nMaxLinkSteps; ++step)
    {
        struct stat st
        {
        };
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        // One byte more than the reported length, because readlink cuts silently: a completely
        // filled buffer can't be told from a cut one. Some file systems report length 0 for links,
        // hence 255.
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n < 0)
            return current;
        if (static_cast<std::size_t>(n) >= target.size())
            return std::string(); // changed while read
        target.resize(static_cast<std::size_t>(n));
        // A relative target counts from the folder of the link: "/a/b" pointing to "c" gives
        // "/a/c".
        current = !target.empty() && target[0] == '/' ? target : folderOf(current) + "/" + target;
    }
    return std::string();
}

bool SafeFile::replace(const std::string& path, const std::string& bytes, const tReplaceOptions& options,
                       std::string& error, tInfo* info)
{
    // rename replaces a link itself, not what it points to, so links are resolved first if the
    // file behind them is meant. The temporary file then also lands in the real target's folder,
    // as rename can't cross file systems.
    const std::string target = options.m_eLinks == eFollowLinks ? resolveLinks(path) : path;
    if (target.empty())
    {
        error = "too many symbolic links";
        return false;
    }
    TemporaryFile temporary;
    if (!temporary.make(target, bytes, options, error, info))
        return false;
    if (::rename(temporary.name().c_str(), target.c_str()) != 0)
    {
        error = errnoText("cannot replace the file", errno);
        return false;
    }
    temporary.handedOn();
    // With m_bSyncFolderLater the caller takes over this step, for which syncFolderOf is there.
    if (options.m_bDurable && !options.m_bSyncFolderLater)
        syncFolder(folderOf(target));
    return true;
}

void SafeFile::syncFolderOf(const std::string& path)
{
    syncFolder(folderOf(path));
}

SafeFile::eCreateResult SafeFile::createNew(const std::string& path, const std::string& bytes,
                                            const tReplaceOptions& options, std::string& error)
{
    TemporaryFile temporary;
    // The file is written in full before the name is tried, so the new name appears with its whole
    // content.
    if (!temporary.make(path, bytes, options, error, nullptr))
        return eCreateFailed;
    // A hard link fails when the name exists, so another file is never replaced.
    if (::link(temporary.name().c_str(), path.c_str()) != 0)
    {
        if (errno == EEXIST)
            return eExists;
        error = errnoText("cannot name the file", errno);
        return eCreateFailed;
    }
    // handedOn is not called: the link is a second name, and the destructor removes the temporary
    // one.
    if (options.m_bDurable)
        syncFolder(folderOf(path));
    return eCreated;
}

std::string SafeFile::makeTimeStamp()
{
    struct timespec now
    {
    };
    ::clock_gettime(CLOCK_REALTIME, &now);
    struct tm parts
    {
    };
    ::gmtime_r(&now.tv_sec, &parts);
    char text[64];
    // UTC down to the microsecond, with fixed widths so that the names sort by time; 123456789 ns
    // gives 123456.
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d-%06d", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                  static_cast<int>(now.tv_nsec / 1000));
    return text;
}

std::string SafeFile::setAside(const std::string& path, const std::string& suffix)
{
    const std::string stamp = makeTimeStamp();
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        // The first try has no number; later ones add "-1", "-2" and so on after the same stamp.
        const std::string aside =
            path + "." + stamp + (attempt > 0 ? "-" + std::to_string(attempt) : std::string()) + suffix;
        // An existing name is never replaced.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
        {
            syncFolder(folderOf(path));
            return aside;
        }
        // Only a taken name is retried; any other error, such as a missing source, ends with an
        // empty string.
        if (errno != EEXIST)
            return std::string();
    }
    return std::string();
}

} // namespace VX::GP
