/*
 * Builds UTF-8 strings through StringUtil::fromUTF_filter and writes the string types to streams,
 * while wstrToUTF8 copies its bytes as they are, without conversion.
 */
#include "vx/gp/Strings.h"

#include "vx/gp/StringUtil.h"

#include <ostream>

namespace VX::GP
{

StringUTF8::StringUTF8(const CharSequence<char>& text)
    : m_str(StringUtil::fromUTF_filter(text.m_pData, text.m_nLength))
{
}

std::ostream& operator<<(std::ostream& os, const StringASCII& text)
{
    return os << text.str();
}

std::ostream& operator<<(std::ostream& os, const StringUTF8& text)
{
    return os << text.str();
}

std::string wstrToUTF8(const CharSequence<char>& text)
{
    return std::string(text.m_pData, text.m_nLength);
}

} // namespace VX::GP
