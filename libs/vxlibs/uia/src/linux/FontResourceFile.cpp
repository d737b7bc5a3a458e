/*
 * Finds a substitute for a font resource that could not be read, and loads font files into memory.
 * The search inspects the resource's place, and only a link whose target is missing leads to a
 * lookup of the target's file name among the system's fonts. Every outcome of the search fills in
 * the reason, even when a substitute is found.
 */
#include "linux/FontResourceFile.h"

#include "linux/SystemFontsOSImpl.h"
#include "vx/gp/UniqueFd.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace VX::UIA::DETAIL
{

tFontResourceFile findFontResourceFile(const std::string& location)
{
    tFontResourceFile found;
    if (location.empty())
    {
        found.strReason = "the program's resource folder is not known";
        return found;
    }
    struct stat link
    {
    };
    // lstat looks at the link itself; stat would report a dangling link as missing and hide its
    // target.
    if (::lstat(location.c_str(), &link) != 0)
    {
        found.strReason = location + " does not exist";
        return found;
    }
    if (!S_ISLNK(link.st_mode))
    {
        found.strReason = location + " cannot be read as a font file";
        return found;
    }
    std::string target(std::size_t(PATH_MAX), '\0');
    const ssize_t length = ::readlink(location.c_str(), target.data(), target.size());
    // readlink adds no terminator and cuts silently, so a result that fills the buffer may be
    // incomplete and is refused.
    if (length <= 0 || std::size_t(length) >= target.size())
    {
        found.strReason = location + " is a link that cannot be read";
        return found;
    }
    target.resize(std::size_t(length));
    struct stat reached
    {
    };
    if (::stat(location.c_str(), &reached) == 0)
    {
        // The link reaches a file, which could not be read: not a tree that moved away from its fonts.
        found.strReason = location + " links to " + target + ", which cannot be read as a font file";
        return found;
    }
    found.strReason = location + " links to " + target + ", which does not exist";
    // Only the last part counts: `../fonts/A.ttf` gives `A.ttf`, and a target without a slash is
    // the name itself. A target ending in a slash gives an empty name and no lookup.
    const std::size_t slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (!name.empty())
        found.strPath = SystemFontsOSImpl::findFile(name);
    if (found.strPath.empty())
        found.strReason += ", and the system's fonts hold no " + (name.empty() ? target : name);
    return found;
}

std::shared_ptr<const std::vector<std::uint8_t>> readFontFile(const std::string& path)
{
    const GP::UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status
    {
    };
    // The type and size come from the opened descriptor, so they describe the same file that is
    // read below.
    if (!file.valid() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size <= 0 || std::uint64_t(status.st_size) > s_nMaxFontFileSize)
        return nullptr;
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::size_t(status.st_size));
    std::size_t done = 0;
    while (done < bytes->size())
    {
        // A read may deliver less than asked for, hence the loop. An interrupted call is repeated;
        // an end of file before the expected size gives null, not a partly filled buffer.
        const ssize_t got = ::read(file.get(), bytes->data() + done, bytes->size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return nullptr;
        done += std::size_t(got);
    }
    return bytes;
}

} // namespace VX::UIA::DETAIL
