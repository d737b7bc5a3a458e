/*
 * Converts UTF-16 to UTF-8 in one pass: plain units are encoded directly, surrogate pairs are
 * first joined into one code point. Undecodable units vanish without an error, so the result can
 * be shorter than expected or empty.
 */
#include "Utf16.h"

namespace VX::GP::DETAIL
{
namespace
{

void appendUtf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80)
    {
        out += char(cp);
    }
    else if (cp < 0x800)
    {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
    else
    {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::string utf16ToUtf8(const std::uint16_t* units, std::size_t count)
{
    std::string out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint32_t unit = units[i];
        if (unit < 0xD800 || unit > 0xDFFF)
        {
            appendUtf8(out, unit);
        }
        else if (unit <= 0xDBFF)
        {
            if (i + 1 >= count)
                break;
            const std::uint32_t trail = units[++i];
            // Each surrogate carries 10 bits: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
            // 0x1F600, which becomes the four bytes F0 9F 98 80.
            if (trail >= 0xDC00 && trail <= 0xDFFF)
                appendUtf8(out, 0x10000 + ((unit & 0x3FF) << 10) + (trail & 0x3FF));
        }
    }
    return out;
}

} // namespace VX::GP::DETAIL
