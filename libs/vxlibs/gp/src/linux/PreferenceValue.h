#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace VX::GP::DETAIL
{

/// One typed value of a preferences file. The kinds are those another program may have stored, so that
/// readers can tell an integer from a real, a truth value or a text.
struct PreferenceValue
{
    enum eKind : std::uint8_t
    {
        eKindString,
        eKindInteger,
        eKindReal,
        eKindBoolean,
        eKindData,
        eKindArray,
    };

    eKind m_eKind = eKindString;
    /// String kind: UTF-8 text.
    std::string m_strText;
    /// Integer kind.
    std::int64_t m_nInteger = 0;
    /// Real kind.
    double m_fReal = 0.0;
    /// Boolean kind.
    bool m_bBoolean = false;
    /// Data kind.
    std::vector<unsigned char> m_vecData;
    /// Array kind.
    std::vector<PreferenceValue> m_vecItems;

    static PreferenceValue makeString(std::string text);
    static PreferenceValue makeInteger(std::int64_t value);
    static PreferenceValue makeReal(double value);
    static PreferenceValue makeBoolean(bool value);
    static PreferenceValue makeData(std::vector<unsigned char> bytes);
    static PreferenceValue makeArray(std::vector<PreferenceValue> items);

    bool isString() const { return m_eKind == eKindString; }
    bool isInteger() const { return m_eKind == eKindInteger; }

    /// Same kind and same content (reals compared by bits, so a NaN equals itself).
    bool operator==(const PreferenceValue& other) const;
    bool operator!=(const PreferenceValue& other) const { return !(*this == other); }
};

using tPreferenceMap = std::map<std::string, PreferenceValue>;

} // namespace VX::GP::DETAIL
