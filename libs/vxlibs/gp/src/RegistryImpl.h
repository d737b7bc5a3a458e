#pragma once

#include "vx/gp/Registry.h"

#include <string>
#include <vector>

namespace VX::GP::DETAIL
{

/// The store behind `Registry`. Keys are UTF-8 texts; a key that is null or not valid UTF-8 makes every
/// operation return false. Getters set the result to the default on a miss.
class IRegistryImpl
{
public:
    virtual ~IRegistryImpl() = default;

    virtual bool get(const char* key, std::string& result, Registry::eGetMode mode) = 0;
    virtual bool get(const char* key, int defaultValue, int& result, Registry::eGetMode mode) = 0;
    /// The int with the same 32 bits.
    virtual bool get(const char* key, unsigned defaultValue, unsigned& result, Registry::eGetMode mode) = 0;
    /// The int holding the float's IEEE-754 bits.
    virtual bool get(const char* key, float defaultValue, float& result, Registry::eGetMode mode) = 0;

    virtual bool set(const char* key, const std::string& value, Registry::eSetMode mode) = 0;
    virtual bool set(const char* key, int value, Registry::eSetMode mode) = 0;
    virtual bool set(const char* key, unsigned value, Registry::eSetMode mode) = 0;
    virtual bool set(const char* key, float value, Registry::eSetMode mode) = 0;

    virtual bool get(const char* key, std::vector<std::string>& result, Registry::eGetMode mode) = 0;
    virtual bool set(const char* key, const std::vector<std::string>& value, Registry::eSetMode mode) = 0;

    virtual bool remove(const char* key, Registry::eSetMode mode) = 0;
    virtual bool removeSubKey(const char* key, Registry::eSetMode mode) = 0;
    /// Removes every key of the mode's domain; false when it has none.
    virtual bool removeAll(Registry::eSetMode mode) = 0;
    virtual bool flush() = 0;

    /// Whether system-wide changes need administrator rights (the process is not the superuser).
    virtual bool needElevation() const = 0;
    virtual void setForceElevation() = 0;
};

} // namespace VX::GP::DETAIL
