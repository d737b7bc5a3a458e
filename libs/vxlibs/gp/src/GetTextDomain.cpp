#include "vx/gp/GetTextDomain.h"

#include "vx/gp/Strings.h"

namespace VX::GP
{

GetTextDomain<const char*, std::string>::GetTextDomain(const char* domainName)
{
    // The locale is read only here: a domain keeps the catalogue of the locale set at its first use.
    if (GetTextLoader::hasLocale())
        m_aLoader.loadLocaleDomain(domainName, GetTextLoader::s_Locale);
}

const std::string& GetTextDomain<const char*, std::string>::get(const char* const& key)
{
    std::lock_guard<std::mutex> lock(m_mtxCache);
    const auto found = m_mapCache.find(key);
    if (found != m_mapCache.end())
        return found->second;
    return m_mapCache.emplace(key, StringUTF8(m_aLoader.getLoadedText(key)).str()).first->second;
}

GetTextDomain<const char*, std::string>& GetLibraryTextDomain()
{
    static GetTextDomain<const char*, std::string> s_aDomain("lib");
    return s_aDomain;
}

GetTextDomain<const char*, std::string>& GetApplicationTextDomain()
{
    static GetTextDomain<const char*, std::string> s_aDomain("application");
    return s_aDomain;
}

} // namespace VX::GP
