#include "vx/gp/PrintableText.h"

#include "Utf8Strict.h"

#include <stdexcept>

namespace VX::GP
{

namespace
{

void appendByteEscape(std::string& out, unsigned char byte)
{
    static constexpr char s_szDigits[] = "0123456789abcdef";
    out += "\\x";
    out += s_szDigits[byte >> 4];
    out += s_szDigits[byte & 0x0F];
}

bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

} // namespace

std::string escapeControlCharacters(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    const char* p = text.data();
    const char* const end = text.data() + text.size();
    while (p < end)
    {
        const unsigned char lead = static_cast<unsigned char>(*p);
        if (lead < 0x80)
        {
            if (lead == '\\')
                out += "\\\\";
            else if (isControl(lead))
                appendByteEscape(out, lead);
            else
                out += char(lead);
            ++p;
            continue;
        }
        const char* const start = p;
        char32_t c = 0;
        try
        {
            c = DETAIL::decodeUtf8Strict(p, end);
        }
        catch (const std::out_of_range&)
        {
            // Not UTF-8: the byte alone is shown, and what follows is read anew.
            appendByteEscape(out, lead);
            p = start + 1;
            continue;
        }
        if (isControl(c))
        {
            for (const char* byte = start; byte < p; ++byte)
                appendByteEscape(out, static_cast<unsigned char>(*byte));
        }
        else
            out.append(start, p);
    }
    return out;
}

} // namespace VX::GP
