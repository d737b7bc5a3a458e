/*
 * Provides UTF-8 aware string helpers: comparison, case mapping, searching, number and wide text
 * formatting, and byte filtering. Code that works on characters lets DETAIL::decodeUtf8Strict move
 * a byte pointer forward, so positions, lengths and results are byte counts even where the
 * comparison is by code point. Case-insensitive work folds through DETAIL::toUpperCodePoint, so
 * letters above 0xFF compare exactly. Apart from one constant character list the helpers keep no
 * state; the modifying ones change the string passed by reference.
 */
#include "vx/gp/StringUtil.h"

#include "Utf8Strict.h"

#include <cctype>
#include <cstring>
#include <cwchar>
#include <vector>

namespace VX::GP
{

char32_t DETAIL::toUpperCodePoint(char32_t c)
{
    // toupper is defined for byte values only; every other code point has no mapping in the C locale.
    if (c > 0xFF)
        return c;
    // The argument fits an unsigned char here, as std::toupper requires. The result follows the C
    // locale in force: 'a' (0x61) gives 0x41, while values from 0x80 up change only if that locale
    // maps them.
    return static_cast<char32_t>(std::toupper(static_cast<int>(c)));
}

namespace
{

char32_t caseFold(char32_t c, bool caseSensitive)
{
    return caseSensitive ? c : DETAIL::toUpperCodePoint(c);
}

// A zero byte fails the test like a byte above 0x7F. An empty string passes because the loop never
// runs, so isAscii tests for that case itself.
bool allAscii(const std::string& s)
{
    for (char c : s)
    {
        // Where char is signed, a byte such as 0xC3 is negative and would slip past the upper
        // limit without this cast.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte == 0 || byte > 0x7F)
            return false;
    }
    return true;
}

/// Number of UTF-8 bytes of a code point.
std::size_t encodedLength(char32_t c)
{
    // For example 0x7F takes 1 byte, 0xE9 takes 2, 0x20AC takes 3 and 0x1F600 takes 4.
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

} // namespace

// Orders two zero-terminated, non-null strings by code point. Zero marks the end, so a prefix
// sorts first: "ab" against "abc" gives -1. Folding to upper case affects the order too: '_'
// (0x5F) sorts before 'a' (0x61) when case matters, but after it when 'a' is folded to 0x41.
template <>
int wstrcmpc<char>(const char* a, const char* b, bool caseSensitive)
{
    const char* endA = a + std::strlen(a);
    const char* endB = b + std::strlen(b);
    for (;;)
    {
        char32_t x = a == endA ? 0 : DETAIL::decodeUtf8Strict(a, endA);
        char32_t y = b == endB ? 0 : DETAIL::decodeUtf8Strict(b, endB);
        if (x == 0)
            return y == 0 ? 0 : -1;
        if (y == 0)
            return 1;
        // Equal code points stay equal after folding, so the case mapping is needed on a mismatch
        // only.
        if (x != y)
        {
            x = caseFold(x, caseSensitive);
            y = caseFold(y, caseSensitive);
            if (x != y)
                return x < y ? -1 : 1;
        }
    }
}

// Passes each code point decoded from the byte range through fn and stores the results. Both pos
// and len count bytes, and the decoder is given the range's end, so the range should start and
// stop on sequence boundaries.
void StringUtil::transformUtfStringRange(std::string& s, std::size_t pos, std::size_t len,
                                         char32_t (*fn)(char32_t))
{
    if (pos >= s.size())
        return;
    // Comparing len with the bytes left avoids a wrapping sum: for size 10, pos 4 and len npos the
    // range ends at 10, where pos + len would wrap to 3.
    const std::size_t rangeEnd = len > s.size() - pos ? s.size() : pos + len;
    const char* const begin = s.data();
    const char* const end = begin + rangeEnd;
    const char* p = begin + pos;
    while (p != end)
    {
        const char* start = p;
        const char32_t c = DETAIL::decodeUtf8Strict(p, end);
        const char32_t d = fn(c);
        if (d == c)
            continue;
        // Overwriting keeps the size of s, so nothing is reallocated and begin, p and end stay
        // valid for the next round.
        if (encodedLength(d) == static_cast<std::size_t>(p - start))
        {
            // Same length: write over the old sequence in place.
            std::string encoded;
            DETAIL::appendUtf8(encoded, d);
            std::memcpy(&s[static_cast<std::size_t>(start - begin)], encoded.data(), encoded.size());
            continue;
        }
        // The mapped code point needs another length: rebuild the string once from here on.
        std::string result(begin, start);
        DETAIL::appendUtf8(result, d);
        while (p != end)
            DETAIL::appendUtf8(result, fn(DETAIL::decodeUtf8Strict(p, end)));
        // Bytes behind the range are copied unchanged. They are read through pointers into s, so s
        // may be replaced only after this, and the loop cannot go on afterwards.
        result.append(end, begin + s.size());
        s = std::move(result);
        return;
    }
}

void StringUtil::toUpper(std::string& s)
{
    transformUtfStringRange(s, 0, s.size(), &DETAIL::toUpperCodePoint);
}

// Returns the byte offset of the first match, not a character index: "aB" in "xéAb" is found at 3,
// since x takes one byte and é two. An empty sub matches at startPos, but a startPos at or past
// the end gives npos even then.
std::size_t StringUtil::findPosOfSubStringNoCase(const std::string& s, const std::string& sub,
                                                 std::size_t startPos)
{
    if (startPos >= s.size())
        return npos;
    if (sub.empty())
        return startPos;

    // The needle is decoded and folded once, so each candidate position only has to decode s.
    std::vector<char32_t> needle;
    for (const char *p = sub.data(), *end = p + sub.size(); p != end;)
        needle.push_back(DETAIL::toUpperCodePoint(DETAIL::decodeUtf8Strict(p, end)));

    const char* const begin = s.data();
    const char* const end = begin + s.size();
    for (const char* candidate = begin + startPos; candidate != end;)
    {
        const char* p = candidate;
        std::size_t matched = 0;
        // The order of the tests matters: the index and the end of the text are checked before a
        // code point is read and compared.
        while (matched < needle.size() && p != end &&
               DETAIL::toUpperCodePoint(DETAIL::decodeUtf8Strict(p, end)) == needle[matched])
            ++matched;
        if (matched == needle.size())
            return static_cast<std::size_t>(candidate - begin);
        candidate = DETAIL::stepUtf8Strict(candidate, end);
    }
    return npos;
}

// Compares a from startA with b from its beginning and returns how many bytes of a matched. With
// "xéB", "éb", startA 1 and case ignored, é adds 2 and B adds 1, giving 3.
std::size_t StringUtil::countMatchingCharacters(const std::string& a, const std::string& b,
                                                std::size_t startA, bool caseSensitive)
{
    if (startA >= a.size())
        return 0;
    const char* pa = a.data() + startA;
    const char* const endA = a.data() + a.size();
    const char* pb = b.data();
    const char* const endB = pb + b.size();
    std::size_t count = 0;
    while (pa != endA && pb != endB)
    {
        const char* start = pa;
        const char32_t x = caseFold(DETAIL::decodeUtf8Strict(pa, endA), caseSensitive);
        const char32_t y = caseFold(DETAIL::decodeUtf8Strict(pb, endB), caseSensitive);
        if (x != y)
            break;
        count += static_cast<std::size_t>(pa - start);
    }
    return count;
}

// Pads with zeros on the left but never shortens: 7 with minDigits 3 gives "007", 1234 gives
// "1234".
void StringUtil::appendUnsigned(std::string& s, unsigned value, std::size_t minDigits)
{
    const std::string digits = std::to_string(value);
    if (digits.size() < minDigits)
        s.append(minDigits - digits.size(), '0');
    s += digits;
}

// The sign does not count towards minDigits: -5 with 3 gives "-005".
void StringUtil::appendInt(std::string& s, int value, std::size_t minDigits)
{
    unsigned magnitude = static_cast<unsigned>(value);
    if (value < 0)
    {
        s += '-';
        // Negating in unsigned arithmetic also works for the smallest int, whose magnitude does
        // not fit an int.
        magnitude = 0u - magnitude;
    }
    appendUnsigned(s, magnitude, minDigits);
}

// A length of npos means that text is zero-terminated and has to be measured; otherwise exactly
// length characters are read.
void StringUtil::appendWideString(std::string& s, const wchar_t* text, std::size_t length)
{
    if (text == nullptr || length == 0)
        return;
    if (length == npos)
        length = std::wcslen(text);
    DETAIL::appendUtfConverted<char>(text, text + length, s);
}

void StringUtil::appendCharASCII(std::string& s, char c)
{
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 1 && byte <= 0x7F)
        s += c;
}

// Clears out first, so an empty format or a failed formatting leaves an empty string. Calling
// printArgs directly keeps the old text in those cases.
void StringUtil::print(std::string& out, std::size_t maxChars, const wchar_t* format, ...)
{
    out.clear();
    if (format == nullptr || *format == L'\0')
        return;
    va_list args;
    va_start(args, format);
    printArgs(out, maxChars, format, args);
    va_end(args);
}

// The limit maxChars includes the terminator, and a text that does not fit makes vswprintf fail
// instead of being cut: with 4, "abc" is stored while "abcd" leaves out unchanged. The caller
// still has to end args.
void StringUtil::printArgs(std::string& out, std::size_t maxChars, const wchar_t* format, va_list args)
{
    if (format == nullptr || maxChars == 0)
        return;
    // Short texts are formatted on the stack; a large buffer comes from the heap.
    constexpr std::size_t kStackChars = 1024;
    wchar_t stackBuffer[kStackChars];
    std::vector<wchar_t> heapBuffer;
    wchar_t* buffer = stackBuffer;
    if (maxChars > kStackChars)
    {
        heapBuffer.resize(maxChars);
        buffer = heapBuffer.data();
    }
    const int n = std::vswprintf(buffer, maxChars, format, args);
    if (n <= 0)
        return;
    out = fromUTF(buffer, static_cast<std::size_t>(n));
}

const std::string& StringUtil::getInvalidFilenameChars()
{
    static const std::string s_strInvalid = "/\\?!*:\"<>|%";
    return s_strInvalid;
}

// Works byte by byte. The listed characters are ASCII and the cast keeps bytes from 0x80 up out of
// the control range, so multi-byte sequences stay whole.
void StringUtil::replaceInvalidFilenameChars(std::string& s, char replacement)
{
    const std::string& invalid = getInvalidFilenameChars();
    for (char& c : s)
    {
        if (static_cast<unsigned char>(c) < 0x20 || invalid.find(c) != std::string::npos)
            c = replacement;
    }
}

// Limits the removal to count bytes from pos, with npos meaning up to the end. Removing '-' from
// "a-b-c-" with pos 0 and count 4 gives "abc-".
void StringUtil::removeCharacter(std::string& s, char c, std::size_t pos, std::size_t count)
{
    if (pos >= s.size())
        return;
    std::size_t rangeEnd = count == npos || count > s.size() - pos ? s.size() : pos + count;
    // The search resumes at found itself because the erasure moves the next byte there, so runs of
    // c are removed completely.
    for (std::size_t found = s.find(c, pos); found != npos && found < rangeEnd; found = s.find(c, found))
    {
        s.erase(found, 1);
        // The range keeps covering the bytes it covered before the erasure.
        --rangeEnd;
    }
}

void StringUtil::removeFirst(std::string& s, std::size_t n)
{
    if (n >= s.size())
        s.clear();
    else
        s.erase(0, n);
}

void StringUtil::removeLast(std::string& s, std::size_t n)
{
    // Without this test s.size() - n would wrap for a larger n, and erase would throw.
    if (n >= s.size())
        s.clear();
    else
        s.erase(s.size() - n);
}

bool StringUtil::isAscii(const std::string& s)
{
    return !s.empty() && allAscii(s);
}

// All or nothing: a single zero byte or byte above 0x7F gives an empty string, not a filtered one.
std::string StringUtil::toAscii(const std::string& s)
{
    return allAscii(s) ? s : std::string();
}

std::string StringUtil::fromAscii(const std::string& s)
{
    return toAscii(s);
}

} // namespace VX::GP
