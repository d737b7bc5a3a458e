#pragma once

#include "vx/gp/CharSequence.h"

#include <iosfwd>
#include <string>

namespace VX::GP
{

/// A text taken byte for byte: nothing is tested or filtered.
class StringASCII
{
public:
    StringASCII(const CharSequence<char>& text) : m_str(text.m_pData, text.m_nLength) {}

    const std::string& str() const { return m_str; }
    operator const std::string&() const { return m_str; }

private:
    std::string m_str;
};

/// A text known to be valid UTF-8: invalid sequences of the source are dropped.
class StringUTF8
{
public:
    StringUTF8(const CharSequence<char>& text);

    const std::string& str() const { return m_str; }
    operator const std::string&() const { return m_str; }

private:
    std::string m_str;
};

/// Formatting and streams write the held text.
std::ostream& operator<<(std::ostream& os, const StringASCII& text);
std::ostream& operator<<(std::ostream& os, const StringUTF8& text);

/// The sequence's bytes as a new string; 8-bit text needs no conversion.
std::string wstrToUTF8(const CharSequence<char>& text);

} // namespace VX::GP
