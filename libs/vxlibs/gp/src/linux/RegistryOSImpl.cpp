/*
 * Serves typed reads and writes on two preference domains, one for the user and one system-wide,
 * which initSystemAndUser binds. Reads go through find, which tries the scopes of the get mode in
 * order and returns the first value that the caller's test accepts. Single values are written
 * through store, while lists and removals work on the domain directly. Unsigned and float values
 * travel as the integer with the same bits. Until the domains are bound, reads and writes report
 * failure.
 */
#include "linux/RegistryOSImpl.h"

#include "linux/PreferenceAdmin.h"
#include "vx/gp/Authentication.h"
#include "vx/gp/UtfConversion.h"

#include <charconv>
#include <cstring>

namespace VX::GP::DETAIL
{
namespace
{

/// Keys must be valid UTF-8; the tolerant conversion drops what is not, so a change means invalid.
bool isValidKey(const char* key)
{
    if (key == nullptr)
        return false;
    const std::string text(key);
    return utf_to_utf<char>(text) == text;
}

/// Values are stored as UTF-8; undecodable bytes are dropped.
std::string toUtf8(const std::string& value)
{
    return utf_to_utf<char>(value);
}

/// The platform's integer reading of a user value: an integer, or a text that is a whole decimal
/// integer in range.
bool readIntegerLenient(const PreferenceValue& value, std::int32_t& number)
{
    // The low 32 bits of the stored number count, so 4294967295 reads as -1.
    if (value.isInteger())
    {
        number = static_cast<std::int32_t>(static_cast<std::uint32_t>(value.m_nInteger));
        return true;
    }
    if (!value.isString() || value.m_strText.empty())
        return false;
    const char* first = value.m_strText.data();
    const char* last = first + value.m_strText.size();
    // "42" is accepted; "42 ", "4.2" and the too large "3000000000" are not. A refused text may
    // already have set `number` (to 42 for "42 "), so callers must go by the return value.
    const auto result = std::from_chars(first, last, number);
    return result.ec == std::errc() && result.ptr == last;
}

// Copies the bits instead of converting the value: 1.0f becomes 1065353216, and the unsigned
// 4294967295 becomes -1. Copying with memcpy keeps clear of the aliasing rules that a pointer cast
// would break.
template <typename To, typename From>
To sameBits(From from)
{
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

} // namespace

bool RegistryOSImpl::initSystemAndUser(const std::string& systemDomain, const std::string& userDomain)
{
    // On a second call the old domains are synchronized while the pointers still refer to them.
    if (m_bInitialized)
        flush();
    m_pUser.reset();
    m_pSystem.reset();
    m_strSystemDomain = systemDomain;
    m_strUserDomain = userDomain;
    m_pSystem = PreferenceDomain::get(PreferenceAdmin::getSystemFile(systemDomain), false);
    m_pUser = PreferenceDomain::get(PreferenceAdmin::getUserFile(userDomain), true);
    m_bInitialized = true;
    return true;
}

// `accept` gets the value and whether it came from the user's domain. A user value it refuses does
// not end the search: with eGetUserThenSystem, a user text under a key read as a list still lets
// the system-wide list through. After a "false", `value` may hold a refused value and must not be
// used.
template <typename Accept>
bool RegistryOSImpl::find(const char* key, Registry::eGetMode mode, PreferenceValue& value,
                          Accept accept) const
{
    if (!m_bInitialized || !isValidKey(key))
        return false;
    if (mode == Registry::eGetUser || mode == Registry::eGetUserThenSystem)
    {
        if (m_pUser->getValue(key, value) && accept(value, true))
            return true;
    }
    if (mode == Registry::eGetSystem || mode == Registry::eGetUserThenSystem)
    {
        if (m_pSystem->getValue(key, value) && accept(value, false))
            return true;
    }
    return false;
}

bool RegistryOSImpl::get(const char* key, std::string& result, Registry::eGetMode mode)
{
    PreferenceValue value;
    if (!find(key, mode, value, [](const PreferenceValue& v, bool) { return v.isString(); }))
        return false;
    result = value.m_strText;
    return true;
}

bool RegistryOSImpl::get(const char* key, int defaultValue, int& result, Registry::eGetMode mode)
{
    std::int32_t number = 0;
    PreferenceValue value;
    // The test also does the conversion and leaves its result in `number`, so the value need not
    // be interpreted again afterwards.
    const bool found = find(key, mode, value,
                            [&](const PreferenceValue& v, bool user)
                            {
                                if (user)
                                    return readIntegerLenient(v, number);
                                // System-wide values count only as integers.
                                if (!v.isInteger())
                                    return false;
                                number = static_cast<std::int32_t>(static_cast<std::uint32_t>(v.m_nInteger));
                                return true;
                            });
    // A refused user text may have left digits in `number`; the default is therefore chosen by
    // `found` alone.
    result = found ? number : defaultValue;
    return found;
}

bool RegistryOSImpl::get(const char* key, unsigned defaultValue, unsigned& result, Registry::eGetMode mode)
{
    int number = 0;
    // The default makes the round trip through int as well, so on a miss the caller gets back
    // exactly the bits passed in.
    const bool found = get(key, sameBits<int>(defaultValue), number, mode);
    result = sameBits<unsigned>(number);
    return found;
}

bool RegistryOSImpl::get(const char* key, float defaultValue, float& result, Registry::eGetMode mode)
{
    int number = 0;
    // Only integers, or in the user's domain their decimal text, can hold a float here: 1065353216
    // reads as 1.0f, while a value of the real kind is not found.
    const bool found = get(key, sameBits<int>(defaultValue), number, mode);
    result = sameBits<float>(number);
    return found;
}

bool RegistryOSImpl::get(const char* key, std::vector<std::string>& result, Registry::eGetMode mode)
{
    result.clear();
    PreferenceValue value;
    if (!find(key, mode, value,
              [](const PreferenceValue& v, bool) { return v.m_eKind == PreferenceValue::eKindArray; }))
        return false;
    // Items that are not strings are left out, so a list that was found can still give an empty
    // result together with "true".
    for (const PreferenceValue& item : value.m_vecItems)
    {
        if (item.isString())
            result.push_back(item.m_strText);
    }
    return true;
}

bool RegistryOSImpl::store(const char* key, const PreferenceValue& value, Registry::eSetMode mode)
{
    if (!m_bInitialized || !isValidKey(key))
        return false;
    switch (mode)
    {
    case Registry::eSetUser:
        return m_pUser->setValue(key, value);
    case Registry::eSetSystem:
        return m_pSystem->setValue(key, value);
    case Registry::eSetSystemAsAdmin:
        // This write goes by the domain's name through PreferenceAdmin; synchronizing afterwards
        // lets m_pSystem see the new value.
        if (!PreferenceAdmin::writeKeyValue(m_strSystemDomain, key, value))
            return false;
        m_pSystem->synchronize();
        return true;
    }
    return false;
}

bool RegistryOSImpl::set(const char* key, const std::string& value, Registry::eSetMode mode)
{
    return store(key, PreferenceValue::makeString(toUtf8(value)), mode);
}

bool RegistryOSImpl::set(const char* key, int value, Registry::eSetMode mode)
{
    return store(key, PreferenceValue::makeInteger(value), mode);
}

bool RegistryOSImpl::set(const char* key, unsigned value, Registry::eSetMode mode)
{
    return set(key, sameBits<int>(value), mode);
}

bool RegistryOSImpl::set(const char* key, float value, Registry::eSetMode mode)
{
    // Writes an integer, not a real, to match the float version of get: 1.0f is stored as
    // 1065353216.
    return set(key, sameBits<int>(value), mode);
}

bool RegistryOSImpl::set(const char* key, const std::vector<std::string>& value, Registry::eSetMode mode)
{
    if (!m_bInitialized || !isValidKey(key))
        return false;
    PreferenceDomain& domain = mode == Registry::eSetUser ? *m_pUser : *m_pSystem;
    // An empty list is stored as no entry at all, so a later get reports it as not found.
    if (value.empty())
        return domain.removeValue(key);
    std::vector<PreferenceValue> items;
    for (const std::string& text : value)
        items.push_back(PreferenceValue::makeString(toUtf8(text)));
    return domain.setValue(key, PreferenceValue::makeArray(std::move(items)));
}

bool RegistryOSImpl::remove(const char* key, Registry::eSetMode mode)
{
    if (!m_bInitialized || !isValidKey(key))
        return false;
    return (mode == Registry::eSetUser ? *m_pUser : *m_pSystem).removeValue(key);
}

bool RegistryOSImpl::removeSubKey(const char* key, Registry::eSetMode mode)
{
    // A domain is a flat map of keys, so only the entry with exactly this name goes.
    return remove(key, mode);
}

bool RegistryOSImpl::removeAll(Registry::eSetMode mode)
{
    if (!m_bInitialized)
        return false;
    PreferenceDomain& domain = mode == Registry::eSetUser ? *m_pUser : *m_pSystem;
    const std::vector<std::string> keys = domain.getKeys();
    // A domain without keys gives "false": nothing was removed.
    if (keys.empty())
        return false;
    return domain.removeValues(keys);
}

bool RegistryOSImpl::flush()
{
    if (!m_bInitialized)
        return false;
    // Both results are taken before they are combined. Joining the calls with && would skip the
    // system domain whenever the user's failed.
    const bool user = m_pUser->synchronize();
    const bool system = m_pSystem->synchronize();
    return user && system;
}

bool RegistryOSImpl::needElevation() const
{
    return Authentication::isAuthenticationNeeded();
}

} // namespace VX::GP::DETAIL

namespace VX::GP
{

// The batch lasts as long as the object: the destructor ends it on early returns and exceptions
// too, so each beginBatch gets its endBatch.
Registry::tBatch::tBatch()
{
    DETAIL::PreferenceDomain::beginBatch();
}

Registry::tBatch::~tBatch()
{
    DETAIL::PreferenceDomain::endBatch();
}

} // namespace VX::GP
