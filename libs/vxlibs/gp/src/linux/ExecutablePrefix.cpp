#include "linux/ExecutablePrefix.h"

#include <unistd.h>

namespace VX::GP::DETAIL
{

namespace
{
struct tExecutablePlace
{
    bool bRead = false;
    std::string strPrefix;
    std::string strProgram;
    std::string strFolder;
};

tExecutablePlace readExecutablePlace()
{
    tExecutablePlace place;
    std::string exe(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", exe.data(), exe.size() - 1);
    if (length <= 0)
        return place;
    exe.resize(static_cast<std::size_t>(length));
    const auto slash = exe.rfind('/');
    if (slash == std::string::npos)
        return place;
    place.strProgram = exe.substr(slash + 1);
    const std::string binDir = exe.substr(0, slash);
    place.strFolder = binDir;
    const auto parentSlash = binDir.rfind('/');
    place.strPrefix = parentSlash == std::string::npos ? std::string() : binDir.substr(0, parentSlash);
    place.bRead = true;
    return place;
}

const tExecutablePlace& executablePlace()
{
    // Read once: the program's place does not change while it runs, and the service asks at its start
    // for its bundle and for the shared folder of every device class.
    static const tExecutablePlace s_aPlace = readExecutablePlace();
    return s_aPlace;
}
} // namespace

bool executablePrefix(std::string& prefix, std::string& program)
{
    const tExecutablePlace& place = executablePlace();
    if (!place.bRead)
        return false;
    prefix = place.strPrefix;
    program = place.strProgram;
    return true;
}

bool executableFolder(std::string& folder)
{
    const tExecutablePlace& place = executablePlace();
    if (!place.bRead)
        return false;
    folder = place.strFolder;
    return true;
}

} // namespace VX::GP::DETAIL
