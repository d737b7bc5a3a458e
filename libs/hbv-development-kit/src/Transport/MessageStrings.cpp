#include "vx/hwl2/MessageStrings.h"

namespace VX::HWL2
{

namespace StringField
{

std::uint32_t writeASCII(Message& record, std::size_t lengthOffset, const std::string& text,
                         std::uint32_t maxUnits)
{
    if (maxUnits == 0)
    {
        return 0;
    }
    std::size_t chars = text.size() < maxUnits - 1 ? text.size() : maxUnits - 1;
    // Never write past the record's memory, whatever the caller's maximum.
    const std::size_t textOffset = lengthOffset + 4;
    if (textOffset >= record.getCapacity())
    {
        return 0;
    }
    const std::size_t room = record.getCapacity() - textOffset;
    if (chars + 1 > room)
    {
        chars = room - 1;
    }
    record.writeBytes(textOffset, text.data(), chars);
    record.writeU8(textOffset + chars, 0);
    const auto length = std::uint32_t(chars + 1);
    record.writeU32(lengthOffset, length);
    return length;
}

std::uint32_t writeUTF16(Message& record, std::size_t lengthOffset, const std::u16string& text,
                         std::uint32_t maxUnits)
{
    if (maxUnits == 0)
    {
        return 0;
    }
    std::size_t units = text.size() < maxUnits - 1 ? text.size() : maxUnits - 1;
    const std::size_t textOffset = lengthOffset + 4;
    if (textOffset + 2 > record.getCapacity())
    {
        return 0;
    }
    const std::size_t room = (record.getCapacity() - textOffset) / 2;
    if (units + 1 > room)
    {
        units = room - 1;
    }
    for (std::size_t i = 0; i < units; ++i)
    {
        record.writeU16(textOffset + 2 * i, std::uint16_t(text[i]));
    }
    record.writeU16(textOffset + 2 * units, 0);
    const auto length = std::uint32_t(units + 1);
    record.writeU32(lengthOffset, length);
    return length;
}

std::string readASCII(const Message& record, std::size_t lengthOffset, std::uint32_t maxUnits, bool* valid)
{
    const std::uint32_t length = record.readU32(lengthOffset);
    const std::size_t textOffset = lengthOffset + 4;
    const bool fits = length <= maxUnits && textOffset <= record.getCapacity() &&
                      record.getCapacity() - textOffset >= length;
    if (valid)
    {
        *valid = fits;
    }
    if (!fits)
    {
        return {};
    }
    std::string text;
    for (std::uint32_t i = 0; i < length; ++i)
    {
        const std::uint8_t c = record.readU8(textOffset + i);
        if (c == 0)
        {
            break;
        }
        text += char(c);
    }
    return text;
}

std::u16string readUTF16(const Message& record, std::size_t lengthOffset, std::uint32_t maxUnits, bool* valid)
{
    const std::uint32_t length = record.readU32(lengthOffset);
    const std::size_t textOffset = lengthOffset + 4;
    const bool fits = length <= maxUnits && textOffset <= record.getCapacity() &&
                      (record.getCapacity() - textOffset) / 2 >= length;
    if (valid)
    {
        *valid = fits;
    }
    if (!fits)
    {
        return {};
    }
    std::u16string text;
    for (std::uint32_t i = 0; i < length; ++i)
    {
        const std::uint16_t c = record.readU16(textOffset + 2 * std::size_t(i));
        if (c == 0)
        {
            break;
        }
        text += char16_t(c);
    }
    return text;
}

} // namespace StringField

using namespace StringField;

MessageGetASCIIString::MessageGetASCIIString(eMessageType type)
{
    initHeader(type, 4, s_nLengthOffset, 4 + s_nMaxUnits);
}

void MessageGetASCIIString::setResult(const std::string& text)
{
    const std::uint32_t length = writeASCII(*this, s_nLengthOffset, text, s_nMaxUnits);
    setReply(s_nLengthOffset, length + 4);
}

std::string MessageGetASCIIString::getString() const
{
    return readASCII(*this, s_nLengthOffset, s_nMaxUnits);
}

MessageSetASCIIString::MessageSetASCIIString(eMessageType type, const std::string& text)
{
    const std::uint32_t length = writeASCII(*this, s_nLengthOffset, text, s_nMaxUnits);
    initHeader(type, 16 + length, 16, 0);
}

std::string MessageSetASCIIString::getString() const
{
    return readASCII(*this, s_nLengthOffset, s_nMaxUnits);
}

MessageGetUTF16String::MessageGetUTF16String(eMessageType type)
{
    initHeader(type, 4, s_nLengthOffset, 4 + 2 * s_nMaxUnits);
}

void MessageGetUTF16String::setResult(const std::u16string& text)
{
    const std::uint32_t length = writeUTF16(*this, s_nLengthOffset, text, s_nMaxUnits);
    setReply(s_nLengthOffset, 2 * length + 4);
}

std::u16string MessageGetUTF16String::getString() const
{
    return readUTF16(*this, s_nLengthOffset, s_nMaxUnits);
}

MessageSetUTF16String::MessageSetUTF16String(eMessageType type, const std::u16string& text)
{
    const std::uint32_t length = writeUTF16(*this, s_nLengthOffset, text, s_nMaxUnits);
    initHeader(type, 16 + 2 * length, 16, 0);
}

std::u16string MessageSetUTF16String::getString() const
{
    return readUTF16(*this, s_nLengthOffset, s_nMaxUnits);
}

} // namespace VX::HWL2
