#include "vx/hwl2/Message.h"

#include <cassert>
#include <cstring>

namespace VX::HWL2
{

Message::Message(std::uint8_t* data, std::size_t capacity) : m_pData(data), m_nCapacity(data ? capacity : 0)
{
    assert(m_nCapacity >= s_nPayloadOffset);
}

bool Message::writeU32(std::size_t offset, std::uint32_t value)
{
    if (offset > m_nCapacity || m_nCapacity - offset < 4)
    {
        return false;
    }
    std::uint8_t* p = m_pData + offset;
    p[0] = std::uint8_t(value);
    p[1] = std::uint8_t(value >> 8);
    p[2] = std::uint8_t(value >> 16);
    p[3] = std::uint8_t(value >> 24);
    return true;
}

std::uint16_t Message::readU16(std::size_t offset) const
{
    if (offset > m_nCapacity || m_nCapacity - offset < 2)
    {
        return 0;
    }
    return std::uint16_t(m_pData[offset] | (m_pData[offset + 1] << 8));
}

bool Message::writeU16(std::size_t offset, std::uint16_t value)
{
    if (offset > m_nCapacity || m_nCapacity - offset < 2)
    {
        return false;
    }
    m_pData[offset] = std::uint8_t(value);
    m_pData[offset + 1] = std::uint8_t(value >> 8);
    return true;
}

bool Message::writeU8(std::size_t offset, std::uint8_t value)
{
    if (offset >= m_nCapacity)
    {
        return false;
    }
    m_pData[offset] = value;
    return true;
}

float Message::readF32(std::size_t offset) const
{
    const std::uint32_t bits = readU32(offset);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

bool Message::writeF32(std::size_t offset, float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return writeU32(offset, bits);
}

bool Message::writeBytes(std::size_t offset, const void* in, std::size_t size)
{
    if (offset > m_nCapacity || m_nCapacity - offset < size)
    {
        return false;
    }
    if (size != 0)
    {
        std::memcpy(m_pData + offset, in, size);
    }
    return true;
}

void Message::initHeader(std::uint32_t code, std::uint32_t payloadSize, std::uint32_t replyOffset,
                         std::uint32_t replySize)
{
    setPayloadSize(payloadSize);
    setReply(replyOffset, replySize);
    setCode(code);
}

} // namespace VX::HWL2
