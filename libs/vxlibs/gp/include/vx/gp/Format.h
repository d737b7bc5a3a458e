#pragma once

// Positional formatting in the boost.format language: "%1%_%2%", printf-style directives ("%02d",
// "X%04X", "%.2f") and "%%". Every call parses the format anew with all error checks on; errors reach the
// caller as boost::io::format_error: bad_format_string for a malformed format, too_many_args when more
// arguments are given than the format refers to, too_few_args when fewer are given.
//
// The format engine lives in Format.cpp; arguments reach it type-erased, each written through its own
// type's stream insertion, so the directive's flags, width, fill and precision apply as usual.

#include <boost/format/exceptions.hpp>

#include <array>
#include <cstddef>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

namespace VX::GP::DETAIL
{

template <typename CharT>
struct FormatHelper
{
    using FormatResultStringType = std::basic_string<CharT>;
};

/// One argument of a format call: its address and the function that writes it to a stream.
struct FormatArgument
{
    const void* m_pValue;
    void (*m_fnWrite)(std::ostream& os, const void* value);
};

template <typename T>
void writeFormatArgument(std::ostream& os, const void* value)
{
    const T& v = *static_cast<const T*>(value);
    if constexpr (std::is_array_v<T>)
    {
        // A character buffer is written up to its first NUL, and never past its end.
        static_assert(std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, char>,
                      "only character arrays can be formatted");
        os << std::string_view(v, strnlen(v, std::extent_v<T>));
    }
    else if constexpr (std::is_enum_v<T>)
    {
        // Enumerations as their integer value, never as a character.
        os << +static_cast<std::underlying_type_t<T>>(v);
    }
    else
    {
        os << v;
    }
}

template <typename T>
FormatArgument makeFormatArgument(const T& value)
{
    return FormatArgument{static_cast<const void*>(&value), &writeFormatArgument<T>};
}

/// Runs the engine over the arguments in order and returns its text.
std::string formatArguments(const char* format, const FormatArgument* arguments, std::size_t count);

/// Formats `args` by `format` (a null format is the empty format). Throws boost::io::format_error.
template <typename CharT, typename... Args>
typename FormatHelper<CharT>::FormatResultStringType BasicFormat(const CharT* format, const Args&... args)
{
    static_assert(std::is_same_v<CharT, char>, "formats are UTF-8 char texts");
    const std::array<FormatArgument, sizeof...(Args)> arguments = {makeFormatArgument(args)...};
    return formatArguments(format, arguments.data(), arguments.size());
}

} // namespace VX::GP::DETAIL

namespace VX::GP
{

/// The library's formatting call: `format("%1%_%2%", "Knob", 'A')`.
template <typename... Args>
std::string format(const char* formatText, const Args&... args)
{
    return DETAIL::BasicFormat<char>(formatText, args...);
}

} // namespace VX::GP
