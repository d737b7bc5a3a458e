/*
 * Finds out whether another instance of the program is running by trying an exclusive lock on a
 * file. The file lies in a folder whose mode shuts out other users, found or made by
 * getPrivateFolder(), and is named after the executable. A lock once gained stays in a static
 * descriptor, which holdsLock() looks at. If the lock cannot be tried at all, the answer is that
 * there is no conflict, and getLockProblem() tells the reason.
 */
#include "vx/uia/ApplicationInstanceSingleton.h"

#include "vx/gp/UniqueFd.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace VX::UIA
{

namespace
{

/// Whether `folder` itself (not a link) is a folder of this user that nobody else may enter.
bool isPrivateFolder(const std::string& folder, std::string& whyNot)
{
    struct stat info
    {
    };
    // The tests stop at the first that fails, so whyNot names one reason. The last wants all group
    // and other bits clear: mode 0700 passes, while 0750 leaves 050 and is refused.
    if (::lstat(folder.c_str(), &info) != 0)
        whyNot = folder + " cannot be read: " + std::strerror(errno);
    else if (!S_ISDIR(info.st_mode))
        whyNot = folder + " is not a folder";
    else if (info.st_uid != ::getuid())
        whyNot = folder + " belongs to another user";
    else if ((info.st_mode & 077) != 0)
        whyNot = folder + " is open to other users";
    else
        return true;
    return false;
}

std::string hostName()
{
    char name[HOST_NAME_MAX + 1] = {};
    // The last byte is kept out of the call and stays zero, so a name cut short is still
    // terminated.
    if (::gethostname(name, sizeof(name) - 1) != 0 || name[0] == '\0')
        return "localhost";
    std::string host(name);
    // The name becomes part of a folder name, where a slash would split it into two levels.
    for (char& c : host)
        if (c == '/')
            c = '_';
    return host;
}

std::string programName()
{
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return "program";
    // readlink() writes no terminating zero, so the string is built from the returned length.
    const std::string full(path, static_cast<std::size_t>(length));
    // "/usr/bin/tool" gives "tool". Without a slash, npos + 1 wraps to 0 and the whole string is
    // kept.
    return full.substr(full.rfind('/') + 1);
}

/// Held for the process's life: the lock ends with the process, however it ends.
GP::UniqueFd& heldLock()
{
    static GP::UniqueFd s_aLock;
    return s_aLock;
}

std::string& lockProblem()
{
    static std::string s_strProblem;
    return s_strProblem;
}

} // namespace

std::string ApplicationInstanceSingleton::getPrivateFolder(std::string* whyNot)
{
    std::string reason;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/' && isPrivateFolder(runtime, reason))
        return runtime;
    // Without a runtime folder of our own: a folder below the user's own cache folder, where no other user
    // can make one first (a folder of the shared temporary folder anybody could).
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    // XDG_CACHE_HOME goes before HOME, and a relative path in either counts as unset.
    std::string parent;
    if (cache != nullptr && cache[0] == '/')
        parent = cache;
    else if (home != nullptr && home[0] == '/')
        parent = std::string(home) + "/.cache";
    if (parent.empty())
    {
        if (whyNot != nullptr)
            *whyNot = "neither XDG_RUNTIME_DIR, XDG_CACHE_HOME nor HOME names a folder";
        return {};
    }
    ::mkdir(parent.c_str(), 0700);
    // The mkdir() results are not looked at: a folder that exists already is fine, and a real
    // failure shows in the test below. The host name gives machines that share a home folder a
    // folder each.
    const std::string folder = parent + "/vxuia-" + hostName();
    ::mkdir(folder.c_str(), 0700);
    if (!isPrivateFolder(folder, reason))
    {
        if (whyNot != nullptr)
            *whyNot = reason;
        return {};
    }
    return folder;
}

bool ApplicationInstanceSingleton::hasConflictingInstance(const std::string& name, Mode /*mode*/)
{
    // The name only switches the check on or off; the lock file is named after the executable.
    if (name.empty())
        return false;
    GP::UniqueFd& held = heldLock();
    // A second try would fail against our own lock, because flock() ties a lock to the open file
    // and not to the process.
    if (held.valid())
        return false;
    std::string whyNot;
    const std::string folder = getPrivateFolder(&whyNot);
    if (folder.empty())
    {
        lockProblem() = whyNot;
        return false;
    }
    const std::string file = folder + "/" + programName() + ".lock";
    // O_CLOEXEC keeps the descriptor, and the lock with it, from living on in programs started by
    // this one. O_NOFOLLOW refuses a link in the file's place.
    GP::UniqueFd fd(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd.valid())
    {
        lockProblem() = file + " cannot be opened: " + std::strerror(errno);
        return false;
    }
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
    {
        // Only this error means that somebody else holds the lock. Other failures are noted and do
        // not count as a conflict.
        if (errno == EWOULDBLOCK)
            return true;
        lockProblem() = file + " cannot be locked: " + std::strerror(errno);
        return false;
    }
    lockProblem().clear();
    // Moved to the static holder, because closing the descriptor at the end of this call would
    // give up the lock.
    held = std::move(fd);
    return false;
}

bool ApplicationInstanceSingleton::holdsLock()
{
    return heldLock().valid();
}

const std::string& ApplicationInstanceSingleton::getLockProblem()
{
    return lockProblem();
}

} // namespace VX::UIA
