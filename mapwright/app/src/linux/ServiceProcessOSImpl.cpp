#include "ServiceProcessOSImpl.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <memory>

namespace VX::DETAIL
{

namespace
{

/// The kernel keeps 15 bytes of a command name.
constexpr std::size_t s_nCommandNameLength = 15;

struct tDirCloser
{
    void operator()(DIR* dir) const { ::closedir(dir); }
};

struct tFdCloser
{
    int m_nFd;
    ~tFdCloser()
    {
        if (m_nFd >= 0)
            ::close(m_nFd);
    }
};

bool isPidName(const char* name)
{
    if (*name == '\0')
        return false;
    for (; *name != '\0'; ++name)
        if (!std::isdigit(static_cast<unsigned char>(*name)))
            return false;
    return true;
}

/// The process's command name without the line end; empty when it cannot be read (it went).
std::string readCommandName(int procFd, const char* pid)
{
    const std::string path = std::string(pid) + "/comm";
    tFdCloser file{::openat(procFd, path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.m_nFd < 0)
        return {};
    char buffer[s_nCommandNameLength + 2];
    const ssize_t length = ::read(file.m_nFd, buffer, sizeof buffer);
    if (length <= 0)
        return {};
    std::string name(buffer, std::size_t(length));
    while (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

} // namespace

bool ServiceProcessOSImpl::isProcessOfUserRunning(const std::string& name)
{
    const std::string wanted = name.substr(0, s_nCommandNameLength);
    std::unique_ptr<DIR, tDirCloser> proc(::opendir("/proc"));
    if (!proc)
        return false;
    const int procFd = ::dirfd(proc.get());
    const uid_t user = ::getuid();
    while (const dirent* entry = ::readdir(proc.get()))
    {
        if (!isPidName(entry->d_name))
            continue;
        struct stat info
        {
        };
        if (::fstatat(procFd, entry->d_name, &info, 0) != 0 || info.st_uid != user)
            continue;
        if (readCommandName(procFd, entry->d_name) == wanted)
            return true;
    }
    return false;
}

} // namespace VX::DETAIL
