/*
 * Serialises a system exclusive message into buffers that may be smaller than the message. The
 * caller keeps the position between calls, starting at 0, and calls again while the result is
 * eCopyBufferFull; the object itself is not changed. Position advances by one for each byte
 * written, so its growth tells how much of the buffer was filled.
 */
#include "vx/hwl2/MidiSysEx.h"

namespace VX::HWL2::MIDI
{

// A trailing 0xF7 is left out of the count because copyToBuffer adds the end byte itself.
std::uint32_t SysEx::getDataPartLength() const
{
    std::size_t length = m_vecData.size();
    if (length != 0 && m_vecData.back() == 0xF7)
    {
        --length;
    }
    return std::uint32_t(length);
}

// With a header length of 4, data 01 02 F7 and a 4-byte buffer, the first call writes the header
// and stops at position 4; the second writes 01 02 F7 and completes at position 7.
int SysEx::copyToBuffer(unsigned char* buffer, unsigned long bufferSize, unsigned long& position) const
{
    if (m_nManufacturerId == 0 || buffer == nullptr || bufferSize == 0)
    {
        return eCopyInvalid;
    }
    unsigned long written = 0;
    const unsigned long headerLength = getHeaderLength();
    while (position < headerLength)
    {
        std::uint8_t byte = 0xF0;
        switch (position)
        {
        case 1:
            byte = std::uint8_t(m_nManufacturerId >> 16);
            break;
        case 2:
            byte = std::uint8_t(m_nManufacturerId >> 8);
            break;
        case 3:
            byte = std::uint8_t(m_nManufacturerId);
            break;
        default:
            break;
        }
        buffer[written++] = byte;
        ++position;
        if (written == bufferSize)
        {
            return eCopyBufferFull;
        }
    }

    const unsigned long dataLength = getDataPartLength();
    if (position < headerLength + dataLength)
    {
        const unsigned long dataIndex = position - headerLength;
        unsigned long count = dataLength - dataIndex;
        if (count > bufferSize - written)
        {
            count = bufferSize - written;
        }
        for (unsigned long i = 0; i < count; ++i)
        {
            buffer[written++] = m_vecData[dataIndex + i];
        }
        position += count;
        if (written == bufferSize)
        {
            return eCopyBufferFull;
        }
    }

    if (position > headerLength + dataLength)
    {
        // Already complete: the end byte is never written twice.
        return eCopyComplete;
    }
    // A full buffer has already returned above, so there is room for this byte; if the data filled
    // the buffer exactly, the next call writes it.
    buffer[written] = 0xF7;
    ++position;
    return eCopyComplete;
}

} // namespace VX::HWL2::MIDI
