/*
 * Steps through UTF-8 in either direction and throws std::out_of_range on bad input. The range is
 * checked here before boost's iterator runs, because the iterator is given a bare pointer and does
 * not know where the text ends. Counting is repeated decoding, so it validates the whole range as
 * well.
 */
#include "Utf8Strict.h"

#include <boost/locale/utf.hpp>
#include <boost/regex/pending/unicode_iterator.hpp>

#include <iterator>
#include <stdexcept>

namespace VX::GP::DETAIL
{
namespace
{

/// Sequence length announced by a lead byte: its leading 1 bits, capped at 4 (1 for ASCII).
std::ptrdiff_t announcedLength(unsigned char lead)
{
    std::ptrdiff_t count = 0;
    for (unsigned char mask = 0x80; (lead & mask) != 0 && count < 4; mask >>= 1)
        ++count;
    return count == 0 ? 1 : count;
}

bool isContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

using Iterator = boost::u8_to_u32_iterator<const char*, char32_t>;

} // namespace

void throwInvalidUtf8()
{
    throw std::out_of_range("Invalid UTF-8 sequence encountered while trying to encode UTF-32 character");
}

char32_t decodeUtf8Strict(const char*& p, const char* end)
{
    const unsigned char lead = static_cast<unsigned char>(*p);
    // A lead byte 0xE2 announces 3 bytes; with only 2 left before end, the iterator would read
    // past the range.
    if (isContinuation(static_cast<char>(lead)) || end - p < announcedLength(lead))
        throwInvalidUtf8();
    Iterator it(p);
    const char32_t c = *it;
    ++it;
    p = it.base();
    return c;
}

const char* stepBackUtf8Strict(const char* begin, const char* p)
{
    const char* q = p;
    do
    {
        --q;
    } while (q != begin && isContinuation(*q));
    // Reached when begin itself is a continuation byte. Stepping the iterator back would then look
    // for a lead byte in front of begin.
    if (isContinuation(*q))
        throwInvalidUtf8();
    Iterator it(p);
    --it;
    // The iterator checks that the continuation bytes passed match the lead byte's length.
    return it.base();
}

std::size_t countUtf8Strict(const char* begin, const char* end)
{
    std::size_t count = 0;
    while (begin != end)
    {
        // Moves begin forward itself, by at least one byte or by throwing, so the loop ends.
        decodeUtf8Strict(begin, end);
        ++count;
    }
    return count;
}

void appendUtf8(std::string& out, char32_t c)
{
    boost::locale::utf::utf_traits<char>::encode(c, std::back_inserter(out));
}

} // namespace VX::GP::DETAIL
