#pragma once

// Text helpers around the library's rule that every text is UTF-8 in a std::string.
//
// Conversions (fromUTF, fromUTF_filter) drop what they cannot decode. Operations by code point
// (wstrcmpc, transformUtfStringRange, toUpper, findPosOfSubStringNoCase, countMatchingCharacters) refuse
// invalid UTF-8 with std::out_of_range ("Invalid UTF-8 sequence encountered while trying to encode UTF-32
// character"). The remaining helpers work on bytes.

#include "vx/gp/UtfConversion.h"

#include <cstdarg>
#include <cstddef>
#include <string>

namespace VX::GP
{

namespace DETAIL
{

/// Case mapping of one code point: the C library's toupper, so in the default C locale only a-z change.
char32_t toUpperCodePoint(char32_t c);

} // namespace DETAIL

/// Compares two NUL-terminated UTF-8 texts code point by code point: -1, 0 or 1. Without case
/// sensitivity differing code points are compared by their upper-case mapping.
template <typename CharT>
int wstrcmpc(const CharT* a, const CharT* b, bool caseSensitive);

template <>
int wstrcmpc<char>(const char* a, const char* b, bool caseSensitive);

class StringUtil
{
public:
    static constexpr std::size_t npos = std::string::npos;

    // Conversions to UTF-8 (invalid input dropped).

    /// UTF-16 (char16_t) or UTF-32 (wchar_t) text to UTF-8.
    template <typename CharT>
    static std::string fromUTF(const CharT* text, std::size_t length)
    {
        return utf_to_utf<char>(text, text + length);
    }

    /// UTF-8 with invalid sequences removed, or UTF-16 to UTF-8.
    template <typename CharT>
    static std::string fromUTF_filter(const CharT* text, std::size_t length)
    {
        return utf_to_utf<char>(text, text + length);
    }

    template <typename CharT>
    static std::string fromUTF_filter(const std::basic_string<CharT>& text)
    {
        return utf_to_utf<char>(text.data(), text.data() + text.size());
    }

    // Operations by code point.

    /// Maps the code points of the bytes [pos, pos + len) in place. `pos` must start a code point; the
    /// string is copied at most once, when a mapped code point changes its encoded length.
    static void transformUtfStringRange(std::string& s, std::size_t pos, std::size_t len,
                                        char32_t (*fn)(char32_t));
    static void toUpper(std::string& s);
    /// Byte offset of the first case-blind match of `sub` in `s` at or after byte `startPos`, or npos.
    static std::size_t findPosOfSubStringNoCase(const std::string& s, const std::string& sub,
                                                std::size_t startPos);
    /// Bytes of `a` (from `startA`) covered by the code points it has in common with the start of `b`.
    static std::size_t countMatchingCharacters(const std::string& a, const std::string& b, std::size_t startA,
                                               bool caseSensitive);

    // Appending.

    /// `value` in decimal, zero-padded to at least `minDigits` digits ('007'); the sign is not counted.
    static void appendInt(std::string& s, int value, std::size_t minDigits);
    static void appendUnsigned(std::string& s, unsigned value, std::size_t minDigits);
    /// The UTF-8 form of `length` wide characters (npos: up to the NUL); nothing for null or 0.
    static void appendWideString(std::string& s, const wchar_t* text, std::size_t length);
    /// Appends `c` only when it is ASCII 1..127.
    static void appendCharASCII(std::string& s, char c);

    // Wide printf.

    /// Empties `out`, then formats as printArgs does.
    static void print(std::string& out, std::size_t maxChars, const wchar_t* format, ...);
    /// Formats with vswprintf into at most `maxChars` wide characters (terminator included) and stores
    /// the UTF-8 result in `out`; a failing or overlong format leaves `out` unchanged.
    static void printArgs(std::string& out, std::size_t maxChars, const wchar_t* format, va_list args);

    // File names.

    /// Overwrites control bytes and the characters of getInvalidFilenameChars() with `replacement`.
    static void replaceInvalidFilenameChars(std::string& s, char replacement);
    static const std::string& getInvalidFilenameChars();

    // Trimming.

    /// Erases every `c` among the bytes [pos, pos + count) as they were before the call (npos: to the end).
    static void removeCharacter(std::string& s, char c, std::size_t pos, std::size_t count);
    static void removeFirst(std::string& s, std::size_t n);
    static void removeLast(std::string& s, std::size_t n);

    // ASCII.

    /// True for a non-empty text whose bytes all lie in 1..127.
    static bool isAscii(const std::string& s);
    /// A copy when every byte lies in 1..127, otherwise the empty string (never a truncated copy).
    static std::string toAscii(const std::string& s);
    static std::string fromAscii(const std::string& s);
};

} // namespace VX::GP
