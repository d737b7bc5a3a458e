#include "linux/ExecutablePrefix.h"

#include <unistd.h>

namespace VX::GP::DETAIL
{

bool executablePrefix(std::string& prefix, std::string& program)
{
    std::string exe(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", exe.data(), exe.size() - 1);
    if (length <= 0)
        return false;
    exe.resize(static_cast<std::size_t>(length));
    const auto slash = exe.rfind('/');
    if (slash == std::string::npos)
        return false;
    program = exe.substr(slash + 1);
    const std::string binDir = exe.substr(0, slash);
    const auto parentSlash = binDir.rfind('/');
    prefix = parentSlash == std::string::npos ? std::string() : binDir.substr(0, parentSlash);
    return true;
}

} // namespace VX::GP::DETAIL
