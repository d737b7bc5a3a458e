#include "vx/gp/Registry.h"

#include "RegistryImpl.h"
#include "linux/RegistryOSImpl.h"
#include "vx/gp/Assertion.h"
#include "vx/gp/Registry2.h"

namespace VX::GP
{
namespace
{

std::string domainName(const std::string& name, const std::string& suffix)
{
    return suffix.empty() ? name : Registry::s_strDomainPrefix + suffix;
}

} // namespace

std::unique_ptr<DETAIL::IRegistryImpl> Registry::s_pImpl;

DETAIL::IRegistryImpl& Registry::impl()
{
    VX_ASSERT_MSG(s_pImpl != nullptr, "The registry is used while it is not open");
    return *s_pImpl;
}

bool Registry::initSystemAndUser(const std::string& systemName, const std::string& userName,
                                 const std::string& systemSuffix, const std::string& userSuffix)
{
    Registry2::tSyncHelper sync;
    if (s_pImpl)
        s_pImpl->flush();
    auto registry = std::make_unique<DETAIL::RegistryOSImpl>();
    registry->initSystemAndUser(domainName(systemName, systemSuffix), domainName(userName, userSuffix));
    s_pImpl = std::move(registry);
    return true;
}

bool Registry::init(const std::string& name, const std::string& suffix)
{
    return initSystemAndUser(name, name, suffix, suffix);
}

bool Registry::deInit()
{
    Registry2::tSyncHelper sync;
    if (s_pImpl)
        s_pImpl->flush();
    s_pImpl.reset();
    return true;
}

bool Registry::isInitialized()
{
    Registry2::tSyncHelper sync;
    return s_pImpl != nullptr;
}

bool Registry::get(const char* key, const char* defaultValue, std::string& result, eGetMode mode)
{
    return get(key, std::string(defaultValue != nullptr ? defaultValue : ""), result, mode);
}

bool Registry::get(const char* key, const std::string& defaultValue, std::string& result, eGetMode mode)
{
    Registry2::tSyncHelper sync;
    if (impl().get(key, result, mode))
        return true;
    result = defaultValue;
    return false;
}

bool Registry::get(const char* key, int defaultValue, int& result, eGetMode mode)
{
    Registry2::tSyncHelper sync;
    return impl().get(key, defaultValue, result, mode);
}

bool Registry::get(const char* key, bool defaultValue, bool& result, eGetMode mode)
{
    Registry2::tSyncHelper sync;
    unsigned number = 0;
    const bool found = impl().get(key, defaultValue ? 1u : 0u, number, mode);
    result = number != 0;
    return found;
}

bool Registry::get(const char* key, std::vector<std::string>& result, eGetMode mode)
{
    Registry2::tSyncHelper sync;
    return impl().get(key, result, mode);
}

bool Registry::set(const char* key, const std::string& value, eSetMode mode)
{
    Registry2::tSyncHelper sync;
    DETAIL::IRegistryImpl& registry = impl();
    if (mode == eSetSystemAsAdmin && registry.needElevation())
    {
        std::string current;
        if (registry.get(key, current, eGetSystem) && current == value)
            return true;
    }
    return registry.set(key, value, mode);
}

bool Registry::set(const char* key, const char* value, eSetMode mode)
{
    return set(key, std::string(value != nullptr ? value : ""), mode);
}

bool Registry::get(const char* key, unsigned int defaultValue, unsigned int& result, eGetMode mode)
{
    Registry2::tSyncHelper sync;
    return impl().get(key, defaultValue, result, mode);
}

bool Registry::get(const char* key, float defaultValue, float& result, eGetMode mode)
{
    Registry2::tSyncHelper sync;
    return impl().get(key, defaultValue, result, mode);
}

namespace
{
/// A system-wide write as administrator of the value that is already stored there needs no rights.
template <typename T>
bool setNumber(DETAIL::IRegistryImpl& registry, const char* key, T value, Registry::eSetMode mode)
{
    if (mode == Registry::eSetSystemAsAdmin && registry.needElevation())
    {
        T current{};
        if (registry.get(key, T{}, current, Registry::eGetSystem) && current == value)
            return true;
    }
    return registry.set(key, value, mode);
}
} // namespace

bool Registry::set(const char* key, unsigned int value, eSetMode mode)
{
    Registry2::tSyncHelper sync;
    return setNumber(impl(), key, value, mode);
}

bool Registry::set(const char* key, float value, eSetMode mode)
{
    Registry2::tSyncHelper sync;
    return setNumber(impl(), key, value, mode);
}

bool Registry::set(const char* key, int value, eSetMode mode)
{
    Registry2::tSyncHelper sync;
    DETAIL::IRegistryImpl& registry = impl();
    if (mode == eSetSystemAsAdmin && registry.needElevation())
    {
        int current = 0;
        if (registry.get(key, 0, current, eGetSystem) && current == value)
            return true;
    }
    return registry.set(key, value, mode);
}

bool Registry::set(const char* key, bool value, eSetMode mode)
{
    Registry2::tSyncHelper sync;
    DETAIL::IRegistryImpl& registry = impl();
    if (mode == eSetSystemAsAdmin && registry.needElevation())
    {
        unsigned current = 0;
        if (registry.get(key, 0u, current, eGetSystem) && (current != 0) == value)
            return true;
    }
    return registry.set(key, value ? 1u : 0u, mode);
}

bool Registry::set(const char* key, const std::vector<std::string>& value, eSetMode mode)
{
    Registry2::tSyncHelper sync;
    return impl().set(key, value, mode);
}

bool Registry::remove(const char* key, eSetMode mode)
{
    Registry2::tSyncHelper sync;
    return impl().remove(key, mode);
}

bool Registry::flush()
{
    Registry2::tSyncHelper sync;
    return impl().flush();
}

} // namespace VX::GP
