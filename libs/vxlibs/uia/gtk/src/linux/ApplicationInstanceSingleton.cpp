#include "vx/uia/ApplicationInstanceSingleton.h"

#include "vx/gp/UniqueFd.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace VX::UIA
{

namespace
{

/// A folder only this user can enter: the runtime folder, else one of our own under the temporary folder.
std::string lockFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info
    {
    };
    if (runtime && runtime[0] == '/' && ::stat(runtime, &info) == 0 && S_ISDIR(info.st_mode) &&
        info.st_uid == ::getuid())
        return runtime;
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder =
        std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/vxuia-" + std::to_string(::getuid());
    ::mkdir(folder.c_str(), 0700);
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
        (info.st_mode & 077) != 0)
        return {};
    return folder;
}

std::string programName()
{
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return "program";
    const std::string full(path, static_cast<std::size_t>(length));
    return full.substr(full.rfind('/') + 1);
}

} // namespace

bool ApplicationInstanceSingleton::hasConflictingInstance(const std::string& name, Mode /*mode*/)
{
    if (name.empty())
        return false;
    // Held for the process's life: the lock ends with the process, however it ends.
    static GP::UniqueFd s_aLock;
    if (s_aLock.valid())
        return false;
    const std::string folder = lockFolder();
    if (folder.empty())
        return false;
    const std::string file = folder + "/" + programName() + ".lock";
    GP::UniqueFd fd(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd.valid())
        return false;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK;
    s_aLock = std::move(fd);
    return false;
}

} // namespace VX::UIA
