#pragma once

#include <boost/locale/utf.hpp>

namespace VX::UIA::DETAIL
{

/// Decodes the next code point of [p, end) and moves p past it. A byte that does not start a complete,
/// valid sequence is skipped on its own (the walk resumes at the byte after it), so damaged text never
/// throws and never swallows the valid characters that follow. False at the end.
inline bool nextCodePoint(const char*& p, const char* end, char32_t& out)
{
    namespace utf = boost::locale::utf;
    while (p < end)
    {
        const char* start = p;
        const utf::code_point c = utf::utf_traits<char>::decode(p, end);
        if (c != utf::illegal && c != utf::incomplete)
        {
            out = char32_t(c);
            return true;
        }
        p = start + 1;
    }
    return false;
}

} // namespace VX::UIA::DETAIL
