#pragma once

// Conversions between UTF-8, UTF-16 and UTF-32. They never fail: a sequence that the UTF codec reports
// as illegal or incomplete is skipped without replacement, so a result can be shorter than its input.
// Decoding is bounded by the input's end; nothing past it is read.

#include <boost/locale/utf.hpp>

#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

namespace VX::GP
{

namespace DETAIL
{

/// Appends the tolerant conversion of [first, last) from the code unit type `From` to `To` onto `out`.
template <typename To, typename From, typename Container>
void appendUtfConverted(const From* first, const From* last, Container& out)
{
    namespace utf = boost::locale::utf;
    out.reserve(out.size() + static_cast<std::size_t>(last - first));
    auto inserter = std::back_inserter(out);
    while (first != last)
    {
        const utf::code_point c = utf::utf_traits<From>::decode(first, last);
        if (c == utf::illegal || c == utf::incomplete)
            continue;
        inserter = utf::utf_traits<To>::encode(c, inserter);
    }
}

} // namespace DETAIL

/// Converts [first, last) from the code units `From` to a string of code units `To`.
template <typename To, typename From>
std::basic_string<To> utf_to_utf(const From* first, const From* last)
{
    std::basic_string<To> result;
    DETAIL::appendUtfConverted<To>(first, last, result);
    return result;
}

/// Converts a whole string: `utf_to_utf<char16_t, char>(text)` is the UTF-16 form of UTF-8 `text`.
template <typename To, typename From, typename Traits, typename Alloc>
std::basic_string<To> utf_to_utf(const std::basic_string<From, Traits, Alloc>& text)
{
    return utf_to_utf<To>(text.data(), text.data() + text.size());
}

namespace details
{

/// Owns the converted form of a text and hands out its code units, NUL-terminated at `length()`.
/// Used where a platform or library interface wants a pointer to UTF-16 units.
template <typename To, typename From, bool Filter = true>
class utf_to_utf_chseqref
{
    static_assert(Filter, "conversions always drop what they cannot decode");

public:
    static utf_to_utf_chseqref create(const From* first, const From* last)
    {
        utf_to_utf_chseqref result;
        DETAIL::appendUtfConverted<To>(first, last, result.m_vecUnits);
        result.m_vecUnits.push_back(To());
        return result;
    }

    template <typename Traits, typename Alloc>
    static utf_to_utf_chseqref create(const std::basic_string<From, Traits, Alloc>& text)
    {
        return create(text.data(), text.data() + text.size());
    }

    const To* data() const { return m_vecUnits.data(); }
    std::size_t length() const { return m_vecUnits.size() - 1; }
    std::basic_string<To> str() const { return std::basic_string<To>(data(), length()); }

private:
    utf_to_utf_chseqref() = default;

    std::vector<To> m_vecUnits;
};

} // namespace details

/// The holder of the converted form of a NUL-terminated text; a null pointer gives the empty text.
template <typename To, typename From>
details::utf_to_utf_chseqref<To, From, true> utf_to_utf_chseqref(const From* text)
{
    const From* last = text;
    if (last != nullptr)
        while (*last != From())
            ++last;
    return details::utf_to_utf_chseqref<To, From, true>::create(text, last);
}

} // namespace VX::GP
