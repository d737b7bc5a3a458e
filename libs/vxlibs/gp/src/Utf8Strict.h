#pragma once

// Strict stepping through UTF-8 by code point, for the operations that must refuse invalid text. The
// decoding is boost's UTF-8 to UTF-32 iterator; these helpers only keep it inside [begin, end), so a
// sequence cut off by the end of a range is refused instead of read beyond it.

#include <cstddef>
#include <string>

namespace VX::GP::DETAIL
{

/// Throws std::out_of_range("Invalid UTF-8 sequence encountered while trying to encode UTF-32 character").
[[noreturn]] void throwInvalidUtf8();

/// Decodes the code point at `p` (p < end) and moves `p` past it; throws on invalid UTF-8.
char32_t decodeUtf8Strict(const char*& p, const char* end);

/// The start of the code point that ends at `p` (begin < p); throws when the bytes before `p` do not
/// form one sequence.
const char* stepBackUtf8Strict(const char* begin, const char* p);

/// Moves `p` past one code point (p < end), validating it.
inline const char* stepUtf8Strict(const char* p, const char* end)
{
    decodeUtf8Strict(p, end);
    return p;
}

/// Number of code points in [begin, end); throws on invalid UTF-8.
std::size_t countUtf8Strict(const char* begin, const char* end);

/// Appends the UTF-8 form of a code point.
void appendUtf8(std::string& out, char32_t c);

} // namespace VX::GP::DETAIL
