/*
 * Stores strings in records as a 32-bit unit count followed by the text and a terminating zero,
 * and reads them back. One pair of templates serves both character widths, with the unit type
 * choosing byte or 16-bit access. The message classes build on it: a get message reserves a reply
 * area that setResult fills and getString reads, while a set message carries its string in the
 * request. Text that is too long is cut, not rejected.
 */
#include "vx/hwl2/MessageStrings.h"

namespace VX::HWL2
{

namespace StringField
{

namespace
{

/// One unit of a field: a byte of an ASCII field, a word of a UTF-16 field.
template <typename TChar>
struct tUnit;

template <>
struct tUnit<char>
{
    static void write(Message& record, std::size_t offset, char c)
    {
        record.writeU8(offset, std::uint8_t(c));
    }
    static char read(const Message& record, std::size_t offset) { return char(record.readU8(offset)); }
};

// Going through readU16 and writeU16 fixes the byte order: 0x0041 is stored as 41 00 on any host.
template <>
struct tUnit<char16_t>
{
    static void write(Message& record, std::size_t offset, char16_t c)
    {
        record.writeU16(offset, std::uint16_t(c));
    }
    static char16_t read(const Message& record, std::size_t offset)
    {
        return char16_t(record.readU16(offset));
    }
};

// Returns the units stored including the terminator, which is also the value of the length field:
// "abc" gives 4. On 0 nothing was written, and the length field keeps its old content.
template <typename TChar>
std::uint32_t writeField(Message& record, std::size_t lengthOffset, const std::basic_string<TChar>& text,
                         std::uint32_t maxUnits)
{
    constexpr std::size_t unitSize = sizeof(TChar);
    if (maxUnits == 0)
        return 0;
    // One unit is kept for the terminator: with maxUnits 8, a text of 10 units is cut to 7 and the
    // length becomes 8.
    std::size_t units = text.size() < maxUnits - 1 ? text.size() : maxUnits - 1;
    // Never write past the record's memory, whatever the caller's maximum.
    const std::size_t textOffset = lengthOffset + 4;
    if (textOffset + unitSize > record.getCapacity())
        return 0;
    // The test above guarantees room for at least one unit, so neither this subtraction nor room -
    // 1 can wrap. With 5 bytes left, a UTF-16 field has room for 2 units: one of text and the
    // terminator.
    const std::size_t room = (record.getCapacity() - textOffset) / unitSize;
    if (units + 1 > room)
        units = room - 1;
    for (std::size_t i = 0; i < units; ++i)
        tUnit<TChar>::write(record, textOffset + unitSize * i, text[i]);
    tUnit<TChar>::write(record, textOffset + unitSize * units, TChar(0));
    const auto length = std::uint32_t(units + 1);
    record.writeU32(lengthOffset, length);
    return length;
}

// Returns an empty string both for an empty field and for one that does not fit; only valid, which
// may be null, tells them apart.
template <typename TChar>
std::basic_string<TChar> readField(const Message& record, std::size_t lengthOffset, std::uint32_t maxUnits,
                                   bool* valid)
{
    constexpr std::size_t unitSize = sizeof(TChar);
    const std::uint32_t length = record.readU32(lengthOffset);
    const std::size_t textOffset = lengthOffset + 4;
    // The offset is compared before the subtraction so that it cannot wrap, and dividing the room
    // avoids multiplying a length taken from the record. The bound is the capacity, not the
    // payload size.
    const bool fits = length <= maxUnits && textOffset <= record.getCapacity() &&
                      (record.getCapacity() - textOffset) / unitSize >= length;
    if (valid)
        *valid = fits;
    std::basic_string<TChar> text;
    if (!fits)
        return text;
    for (std::uint32_t i = 0; i < length; ++i)
    {
        const TChar c = tUnit<TChar>::read(record, textOffset + unitSize * i);
        // The text ends at the first zero even if the length says more; without a zero, all length
        // units are taken.
        if (c == 0)
            break;
        text += c;
    }
    return text;
}

} // namespace

std::uint32_t writeASCII(Message& record, std::size_t lengthOffset, const std::string& text,
                         std::uint32_t maxUnits)
{
    return writeField(record, lengthOffset, text, maxUnits);
}

std::uint32_t writeUTF16(Message& record, std::size_t lengthOffset, const std::u16string& text,
                         std::uint32_t maxUnits)
{
    return writeField(record, lengthOffset, text, maxUnits);
}

std::string readASCII(const Message& record, std::size_t lengthOffset, std::uint32_t maxUnits, bool* valid)
{
    return readField<char>(record, lengthOffset, maxUnits, valid);
}

std::u16string readUTF16(const Message& record, std::size_t lengthOffset, std::uint32_t maxUnits, bool* valid)
{
    return readField<char16_t>(record, lengthOffset, maxUnits, valid);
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
    // Narrows the reply to what was written, the 4-byte length field plus the text: "abc" replies
    // 8 bytes, not the whole reserved area.
    setReply(s_nLengthOffset, length + 4);
}

std::string MessageGetASCIIString::getString() const
{
    return readASCII(*this, s_nLengthOffset, s_nMaxUnits);
}

MessageSetASCIIString::MessageSetASCIIString(eMessageType type, const std::string& text)
{
    const std::uint32_t length = writeASCII(*this, s_nLengthOffset, text, s_nMaxUnits);
    // The header comes after the text because the payload size depends on the units actually
    // stored: "abc" gives 16 + 4 = 20. The reply size of 0 means that no answer is expected.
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
    // The length counts 16-bit units, so it is doubled to get bytes: "abc" replies 2 * 4 + 4 = 12.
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
