/*
 * Reads and writes the fields of a record in little-endian order within its capacity: a read that
 * does not fit yields 0, a write that does not fit changes nothing and returns false.
 */
#include "vx/hwl2/Message.h"

namespace VX::HWL2
{

std::uint16_t Message::readU16(std::size_t offset) const
{
    // Testing the room left, not offset + 2, keeps a huge offset from wrapping round.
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

} // namespace VX::HWL2
