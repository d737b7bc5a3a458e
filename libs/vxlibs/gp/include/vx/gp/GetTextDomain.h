#pragma once

#include "vx/gp/GetTextLoader.h"

#include <map>
#include <mutex>
#include <string>

namespace VX::GP
{

template <typename TKey, typename TValue>
class GetTextDomain;

/// A text domain: user-visible texts looked up by their English text. The catalogue of the locale set at
/// the domain's first use is loaded once; each key's translation is cached under the key's address, so
/// the returned reference stays valid as long as the domain lives. Callers pass string literals.
template <>
class GetTextDomain<const char*, std::string>
{
public:
    explicit GetTextDomain(const char* domainName);
    GetTextDomain(const GetTextDomain&) = delete;
    GetTextDomain& operator=(const GetTextDomain&) = delete;

    /// The translation of `key` (valid UTF-8), or its own text when the catalogue lacks it.
    const std::string& get(const char* const& key);

    const GetTextLoader& getLoader() const { return m_aLoader; }

private:
    std::map<const char*, std::string> m_mapCache;
    GetTextLoader m_aLoader;
    /// Lookups come from several threads (note names on device screens); the first one of a key writes.
    std::mutex m_mtxCache;
};

/// The library's domain "lib" and the application's domain "application", made on first use.
GetTextDomain<const char*, std::string>& GetLibraryTextDomain();
GetTextDomain<const char*, std::string>& GetApplicationTextDomain();

} // namespace VX::GP
