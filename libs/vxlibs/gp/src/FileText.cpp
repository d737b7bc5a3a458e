#include "FileText.h"

#include "vx/gp/GetTextDomain.h"
#include "vx/gp/StringUtil.h"

#include <stdexcept>

namespace VX::GP::DETAIL
{

bool equalsNoCase(const std::string& a, const std::string& b)
{
    // File names hold no NUL byte; one inside would end the comparison early.
    if (a.find('\0') != std::string::npos || b.find('\0') != std::string::npos)
        return false;
    try
    {
        return wstrcmpc<char>(a.c_str(), b.c_str(), false) == 0;
    }
    catch (const std::out_of_range&)
    {
        return false;
    }
}

std::string libraryText(const char* key)
{
    return GetLibraryTextDomain().get(key);
}

} // namespace VX::GP::DETAIL
