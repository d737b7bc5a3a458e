/*
 * Builds and compares typed preference values. The make functions start from a default value and
 * set the kind together with the one member that belongs to it, leaving the other members at their
 * defaults. Comparison relies on this pairing: it looks at the kind first and then only at that
 * kind's member.
 */
#include "linux/PreferenceValue.h"

#include <cstring>

namespace VX::GP::DETAIL
{

PreferenceValue PreferenceValue::makeString(std::string text)
{
    PreferenceValue value;
    value.m_eKind = eKindString;
    value.m_strText = std::move(text);
    return value;
}

PreferenceValue PreferenceValue::makeInteger(std::int64_t number)
{
    PreferenceValue value;
    value.m_eKind = eKindInteger;
    value.m_nInteger = number;
    return value;
}

PreferenceValue PreferenceValue::makeReal(double number)
{
    PreferenceValue value;
    value.m_eKind = eKindReal;
    value.m_fReal = number;
    return value;
}

PreferenceValue PreferenceValue::makeBoolean(bool flag)
{
    PreferenceValue value;
    value.m_eKind = eKindBoolean;
    value.m_bBoolean = flag;
    return value;
}

PreferenceValue PreferenceValue::makeData(std::vector<unsigned char> bytes)
{
    PreferenceValue value;
    value.m_eKind = eKindData;
    value.m_vecData = std::move(bytes);
    return value;
}

PreferenceValue PreferenceValue::makeArray(std::vector<PreferenceValue> items)
{
    PreferenceValue value;
    value.m_eKind = eKindArray;
    value.m_vecItems = std::move(items);
    return value;
}

bool PreferenceValue::operator==(const PreferenceValue& other) const
{
    // Values of different kinds differ even when they look alike, such as the integer 1 and the
    // real 1.0.
    if (m_eKind != other.m_eKind)
        return false;
    switch (m_eKind)
    {
    case eKindString:
        return m_strText == other.m_strText;
    case eKindInteger:
        return m_nInteger == other.m_nInteger;
    case eKindReal:
        // Comparing bits also makes 0.0 and -0.0 different.
        return std::memcmp(&m_fReal, &other.m_fReal, sizeof m_fReal) == 0;
    case eKindBoolean:
        return m_bBoolean == other.m_bBoolean;
    case eKindData:
        return m_vecData == other.m_vecData;
    case eKindArray:
        // The vector comparison comes back to this operator for the items, so nested arrays are
        // compared in depth, with order and length counting.
        return m_vecItems == other.m_vecItems;
    }
    return false;
}

} // namespace VX::GP::DETAIL
