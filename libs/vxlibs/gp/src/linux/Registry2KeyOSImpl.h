#pragma once

#include "PreferenceDomain.h"

#include <cstdint>
#include <memory>
#include <string>

namespace VX::GP::DETAIL
{

/// The record behind `Registry2::tKey`: the domain name, the open mode and the two files it may use.
///
/// Scopes: reading uses the user's file with `eOpenUserScope`, else the system-wide file; writing uses
/// the system-wide file with `eOpenSystemScope`, else the user's file.
class Registry2KeyOSImpl
{
public:
    bool open(const char* name, std::uint32_t mode);
    void close();
    void flush();

    /// Only string values count.
    bool getValue(const std::string& key, std::string& result);
    /// Only integer values count (their low 32 bits).
    bool getValue(const std::string& key, std::int32_t& result);
    /// Writes nothing when the stored string is already `value`.
    bool setValue(const std::string& key, const std::string& value);
    /// Writes nothing when the stored integer is already `value`.
    bool setValue(const std::string& key, std::int32_t value);

    bool isOpened() const { return m_bOpened; }

private:
    bool hasMode(std::uint32_t bits) const { return (m_nMode & bits) != 0; }
    PreferenceDomain& readingDomain() const;
    PreferenceDomain& writingDomain() const;
    /// The value of `key` in the reading scope, else in the fallback scope.
    bool findValue(const std::string& key, PreferenceValue& value) const;
    /// Writes `value` into the writing scope (the caller holds the preferences lock).
    bool storeValue(const std::string& key, const PreferenceValue& value);
    /// The final checks of `open` once the handle is bound.
    bool finishOpen();

    std::string m_strName;
    std::uint32_t m_nMode = 0;
    /// 0, or the scope bit (user or system) read when the reading scope lacks a value.
    std::uint32_t m_nFallbackScope = 0;
    bool m_bOpened = false;
    std::shared_ptr<PreferenceDomain> m_pUser;
    std::shared_ptr<PreferenceDomain> m_pSystem;
};

} // namespace VX::GP::DETAIL
