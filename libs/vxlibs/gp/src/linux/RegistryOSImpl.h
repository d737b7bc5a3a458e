#pragma once

#include "../RegistryImpl.h"
#include "PreferenceDomain.h"

#include <memory>
#include <string>

namespace VX::GP::DETAIL
{

/// The registry over two preference files: the user's domain file and the system-wide one.
/// Integers are stored as integers; unsigned numbers, truth values and floats as the int with the same
/// bits; strings as strings; lists as arrays of strings.
class RegistryOSImpl : public IRegistryImpl
{
public:
    /// Binds the two domains (flushing the ones bound before).
    bool initSystemAndUser(const std::string& systemDomain, const std::string& userDomain);

    bool get(const char* key, std::string& result, Registry::eGetMode mode) override;
    bool get(const char* key, int defaultValue, int& result, Registry::eGetMode mode) override;
    bool get(const char* key, unsigned defaultValue, unsigned& result, Registry::eGetMode mode) override;
    bool get(const char* key, float defaultValue, float& result, Registry::eGetMode mode) override;

    bool set(const char* key, const std::string& value, Registry::eSetMode mode) override;
    bool set(const char* key, int value, Registry::eSetMode mode) override;
    bool set(const char* key, unsigned value, Registry::eSetMode mode) override;
    bool set(const char* key, float value, Registry::eSetMode mode) override;

    bool get(const char* key, std::vector<std::string>& result, Registry::eGetMode mode) override;
    bool set(const char* key, const std::vector<std::string>& value, Registry::eSetMode mode) override;

    bool remove(const char* key, Registry::eSetMode mode) override;
    bool removeSubKey(const char* key, Registry::eSetMode mode) override;
    bool removeAll(Registry::eSetMode mode) override;
    bool flush() override;

    bool needElevation() const override;
    void setForceElevation() override {}

    const std::string& getSystemDomain() const { return m_strSystemDomain; }
    const std::string& getUserDomain() const { return m_strUserDomain; }

private:
    /// The value of `key` by `mode`: the user's value first for modes 0 and 2, then the system-wide value
    /// for modes 1 and 2, each accepted only when `accept` says so.
    template <typename Accept>
    bool find(const char* key, Registry::eGetMode mode, PreferenceValue& value, Accept accept) const;
    bool store(const char* key, const PreferenceValue& value, Registry::eSetMode mode);

    bool m_bInitialized = false;
    std::string m_strSystemDomain;
    std::string m_strUserDomain;
    std::shared_ptr<PreferenceDomain> m_pUser;
    std::shared_ptr<PreferenceDomain> m_pSystem;
};

} // namespace VX::GP::DETAIL
