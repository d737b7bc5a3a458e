#include "InstanceHandOffOSImpl.h"

#include <glib-unix.h>

#include <cstdlib>
#include <cstring>

#include <limits.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace VX::DETAIL
{

namespace
{

/// How long the first start waits for a connected second start's text.
constexpr int s_nHandOffReadTimeoutMs = 500;

bool makeHandOffAddress(const std::string& path, sockaddr_un& address)
{
    if (path.empty() || path.size() >= sizeof(address.sun_path))
        return false;
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

} // namespace

std::string InstanceHandOffOSImpl::socketPath()
{
    // Where the single-instance lock lives: the runtime folder when it is the user's own.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info
    {
    };
    if (runtime != nullptr && runtime[0] == '/' && ::stat(runtime, &info) == 0 && S_ISDIR(info.st_mode) &&
        info.st_uid == ::getuid())
        return std::string(runtime) + "/mapwright.handoff";
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder =
        std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/vxuia-" + std::to_string(::getuid());
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
        (info.st_mode & 077) != 0)
        return {};
    return folder + "/mapwright.handoff";
}

std::string InstanceHandOffOSImpl::absolutePath(const std::string& file)
{
    if (file.empty() || file[0] == '/')
        return file;
    char folder[PATH_MAX];
    if (::getcwd(folder, sizeof(folder)) == nullptr)
        return file;
    return std::string(folder) + "/" + file;
}

InstanceHandOffOSImpl::~InstanceHandOffOSImpl()
{
    if (m_nSource != 0)
        g_source_remove(m_nSource);
    if (m_aSocket.valid() && !m_strPath.empty())
        ::unlink(m_strPath.c_str());
}

bool InstanceHandOffOSImpl::listen(tReceiver receiver)
{
    sockaddr_un address{};
    const std::string path = socketPath();
    if (!makeHandOffAddress(path, address))
        return false;
    GP::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.valid())
        return false;
    // The caller holds the single-instance lock: a socket left there is a crashed start's.
    ::unlink(path.c_str());
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(fd.get(), 4) != 0)
        return false;
    m_aSocket = std::move(fd);
    m_strPath = path;
    m_fnReceiver = std::move(receiver);
    m_nSource = g_unix_fd_add(
        m_aSocket.get(), G_IO_IN,
        [](gint, GIOCondition, gpointer self) -> gboolean
        {
            static_cast<InstanceHandOffOSImpl*>(self)->acceptOne();
            return G_SOURCE_CONTINUE;
        },
        this);
    return true;
}

void InstanceHandOffOSImpl::acceptOne()
{
    GP::UniqueFd client(::accept4(m_aSocket.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!client.valid())
        return;
    // Bounded in time and size: a client that says nothing or too much is dropped.
    timeval timeout{0, s_nHandOffReadTimeoutMs * 1000};
    ::setsockopt(client.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    const std::optional<std::string> text = readHandOver(client.get());
    if (text && m_fnReceiver)
        m_fnReceiver(*text);
}

std::optional<std::string> InstanceHandOffOSImpl::readHandOver(int fd)
{
    std::string text;
    char buffer[512];
    for (;;)
    {
        const ssize_t got = ::read(fd, buffer, sizeof(buffer));
        if (got == 0)
            break;
        if (got < 0 || text.size() + std::size_t(got) > s_nMaxMessage)
            return std::nullopt;
        text.append(buffer, std::size_t(got));
    }
    if (text.find('\0') != std::string::npos)
        return std::nullopt;
    return text;
}

bool InstanceHandOffOSImpl::handOver(const std::string& file)
{
    sockaddr_un address{};
    if (file.size() > s_nMaxMessage || !makeHandOffAddress(socketPath(), address))
        return false;
    GP::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.valid() || ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        return false;
    std::size_t written = 0;
    while (written < file.size())
    {
        const ssize_t n = ::send(fd.get(), file.data() + written, file.size() - written, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        written += std::size_t(n);
    }
    return true;
}

} // namespace VX::DETAIL
