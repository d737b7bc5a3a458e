/*
 * Converts text to numbers through string streams, in one form that wants the whole text to be a
 * number and one that parses from a position and reports where it stopped. Success or failure is
 * reported through ok, which may be null.
 */
#include "vx/gp/LexicalCast.h"

#include "vx/gp/StringUtil.h"

#include <sstream>

namespace VX::GP::DETAIL
{

template <typename T>
void LexicalCastHelper(const std::string& text, T& value, bool* ok)
{
    value = T();
    const std::string ascii = StringUtil::toAscii(text);
    if (ascii.size() != text.size())
    {
        if (ok != nullptr)
            *ok = false;
        return;
    }
    std::istringstream stream(ascii);
    stream >> value;
    bool success = !stream.fail();
    if (success)
    {
        // Whitespace after the number is allowed, other characters are not: "12 " succeeds, while
        // "12x" fails but leaves 12 in value.
        stream >> std::ws;
        success = stream.eof();
    }
    if (ok != nullptr)
        *ok = success;
}

template <typename T>
void LexicalCastHelper(const std::string& text, T& value, bool* ok, std::size_t& endPos, std::size_t startPos,
                       bool hex)
{
    value = T();
    std::istringstream stream(StringUtil::toAscii(text));
    const std::size_t length = stream.str().size();
    if (startPos != 0)
        stream.seekg(static_cast<std::streamoff>(startPos));
    if (hex)
        stream >> std::hex;
    else
        stream >> std::dec;
    stream >> value;
    const bool success = !stream.fail() && !stream.bad();
    if (ok != nullptr)
        *ok = success;
    // At the end of the stream tellg would fail and return -1, so the length is given instead.
    // Reading "1A," as hex gives 26 and endPos 2.
    if (!success)
        endPos = std::string::npos;
    else if (stream.eof())
        endPos = length;
    else
        endPos = static_cast<std::size_t>(stream.tellg());
}

template void LexicalCastHelper<int>(const std::string&, int&, bool*);
template void LexicalCastHelper<unsigned int>(const std::string&, unsigned int&, bool*);
template void LexicalCastHelper<float>(const std::string&, float&, bool*);
template void LexicalCastHelper<unsigned int>(const std::string&, unsigned int&, bool*, std::size_t&,
                                              std::size_t, bool);

} // namespace VX::GP::DETAIL
