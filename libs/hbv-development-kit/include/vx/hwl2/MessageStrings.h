#pragma once

#include "vx/hwl2/Message.h"

#include <string>

namespace VX::HWL2
{

/// String fields of records: a u32 length in units (the terminating 0 included) followed by the
/// units. The ASCII and UTF-16 fields at +24 hold at most 512 units; longer strings are cut to 511
/// units plus the terminator.
namespace StringField
{

constexpr std::uint32_t s_nLengthOffset = 24;
constexpr std::uint32_t s_nTextOffset = 28;
constexpr std::uint32_t s_nMaxUnits = 512;

/// Writes the field at `lengthOffset` (text right after the length) with at most `maxUnits` units;
/// returns the stored length in units, terminator included.
std::uint32_t writeASCII(Message& record, std::size_t lengthOffset, const std::string& text,
                         std::uint32_t maxUnits);
std::uint32_t writeUTF16(Message& record, std::size_t lengthOffset, const std::u16string& text,
                         std::uint32_t maxUnits);

/// Reads the field at `lengthOffset` up to its terminator. `valid` (when given) is false, and the
/// text empty, when the stored length exceeds `maxUnits` or the text leaves the record's memory.
std::string readASCII(const Message& record, std::size_t lengthOffset, std::uint32_t maxUnits,
                      bool* valid = nullptr);
std::u16string readUTF16(const Message& record, std::size_t lengthOffset, std::uint32_t maxUnits,
                         bool* valid = nullptr);

} // namespace StringField

/// Request for an ASCII string (serial number 'CgS', driver version 'DgD'): payload 4, the reply is an
/// ASCII string field at +24 (reply 24 / 516).
class MessageGetASCIIString : public FixedMessage<28 + StringField::s_nMaxUnits>
{
public:
    explicit MessageGetASCIIString(eMessageType type);

    /// Service side: writes the answer; reply 24 / length + 4.
    void setResult(const std::string& text);
    /// Requester side: the answer.
    std::string getString() const;
};

/// Record carrying an ASCII string field at +24: payload 16 + length, reply 16 / 0.
class MessageSetASCIIString : public FixedMessage<28 + StringField::s_nMaxUnits>
{
public:
    MessageSetASCIIString(eMessageType type, const std::string& text);
    std::string getString() const;
};

/// Request for a UTF-16 string: payload 4, the reply is a UTF-16 string field at +24 (reply 24 / 1028).
class MessageGetUTF16String : public FixedMessage<28 + 2 * StringField::s_nMaxUnits>
{
public:
    explicit MessageGetUTF16String(eMessageType type);

    /// Service side: writes the answer; reply 24 / 2 x length + 4.
    void setResult(const std::u16string& text);
    std::u16string getString() const;
};

/// Record carrying a UTF-16 string field at +24: payload 16 + 2 x length, reply 16 / 0; +16 and +20
/// are free for the caller's words (writeU32).
class MessageSetUTF16String : public FixedMessage<28 + 2 * StringField::s_nMaxUnits>
{
public:
    MessageSetUTF16String(eMessageType type, const std::u16string& text);
    std::u16string getString() const;
};

} // namespace VX::HWL2
