// Hands outside bytes to the running editor as the text a second start writes on the hand-over socket,
// then turns the text into the file name the editor opens. The reader takes exactly the texts of at most
// its limit without a NUL, unchanged, and refuses every other; the file name is made of any text taken.
#include "linux/InstanceHandOffOSImpl.h"
#include "vx/gp/FileName.h"
#include "vx/gp/UniqueFd.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/socket.h>
#include <unistd.h>

using VX::DETAIL::InstanceHandOffOSImpl;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Twice the limit shows the refusal; more would only fill the socket's buffer.
    size = std::min(size, 2 * InstanceHandOffOSImpl::s_nMaxMessage);
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return 0;
    VX::GP::UniqueFd reader(fds[0]);
    {
        VX::GP::UniqueFd writer(fds[1]);
        std::size_t written = 0;
        while (written < size)
        {
            const ssize_t n = ::send(writer.get(), data + written, size - written, MSG_NOSIGNAL);
            if (n <= 0)
                return 0;
            written += std::size_t(n);
        }
    }
    const std::string sent(reinterpret_cast<const char*>(data), size);
    const bool acceptable =
        size <= InstanceHandOffOSImpl::s_nMaxMessage && sent.find('\0') == std::string::npos;
    const auto taken = InstanceHandOffOSImpl::readHandOver(reader.get());
    if (taken.has_value() != acceptable || (taken && *taken != sent))
        __builtin_trap();
    if (!taken || taken->empty())
        return 0;
    // As the editor opens it.
    const std::string path = InstanceHandOffOSImpl::absolutePath(*taken);
    const VX::GP::FileName file(VX::GP::FileName::POSIX2HFSPath(path));
    static_cast<void>(file.getPosixPath());
    static_cast<void>(file.getName());
    return 0;
}
