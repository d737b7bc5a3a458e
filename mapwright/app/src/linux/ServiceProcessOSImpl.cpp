#include "ServiceProcessOSImpl.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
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

/// The environment a process started with is read up to this size; a longer one counts as its start.
constexpr std::size_t s_nEnvironmentLimit = 256 * 1024;
/// The setting that places the service's ports; the default when absent.
constexpr const char* s_strPortPrefixSetting = "VXHW_PORT_PREFIX";
constexpr const char* s_strDefaultPortPrefix = "vxhw";

std::string portPrefixOf(const char* value)
{
    return value != nullptr && *value != '\0' ? std::string(value) : std::string(s_strDefaultPortPrefix);
}

/// The port prefix in the environment the process started with; empty when it cannot be read.
std::string readPortPrefix(int procFd, const char* pid)
{
    const std::string path = std::string(pid) + "/environ";
    tFdCloser file{::openat(procFd, path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.m_nFd < 0)
        return {};
    std::string environment;
    char buffer[4096];
    ssize_t length = 0;
    while (environment.size() < s_nEnvironmentLimit &&
           (length = ::read(file.m_nFd, buffer, sizeof buffer)) > 0)
        environment.append(buffer, std::size_t(length));
    const std::string setting = std::string(s_strPortPrefixSetting) + "=";
    for (std::size_t at = 0; at < environment.size();)
    {
        const std::size_t end = std::min(environment.find('\0', at), environment.size());
        if (environment.compare(at, setting.size(), setting) == 0)
            return portPrefixOf(environment.substr(at + setting.size(), end - at - setting.size()).c_str());
        at = end + 1;
    }
    return s_strDefaultPortPrefix;
}

} // namespace

bool ServiceProcessOSImpl::isProcessOfUserRunning(const std::string& name)
{
    const std::string wanted = name.substr(0, s_nCommandNameLength);
    const std::string prefix = portPrefixOf(std::getenv(s_strPortPrefixSetting));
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
        // A service of another port prefix (another test's, another session's) serves other ports.
        if (readCommandName(procFd, entry->d_name) == wanted &&
            readPortPrefix(procFd, entry->d_name) == prefix)
            return true;
    }
    return false;
}

} // namespace VX::DETAIL
