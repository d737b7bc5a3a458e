#pragma once

#include <cstdint>
#include <vector>

namespace VX::HWL2::MIDI
{

/// A parsed system-exclusive message: the manufacturer id and the bytes between the id and the
/// end-of-exclusive byte 0xF7.
///
/// A one-byte id b1 is stored as b1 << 16, a three-byte id 0x00 b2 b3 as (b2 << 8) | b3: the low 16
/// bits are zero exactly for one-byte ids, and 0 means no id (an invalid record). The data may end
/// with 0xF7; that byte is then not written twice.
class SysEx
{
public:
    enum eCopyResult : int
    {
        eCopyComplete = 0,
        eCopyBufferFull = 1,
        eCopyInvalid = 2,
    };

    SysEx() = default;
    SysEx(std::uint32_t manufacturerId, std::vector<std::uint8_t> data)
        : m_nManufacturerId(manufacturerId), m_vecData(std::move(data))
    {
    }

    std::uint32_t getManufacturerId() const { return m_nManufacturerId; }
    void setManufacturerId(std::uint32_t id) { m_nManufacturerId = id; }
    const std::vector<std::uint8_t>& getData() const { return m_vecData; }
    std::vector<std::uint8_t>& getData() { return m_vecData; }

    /// True for a three-byte manufacturer id (its low 16 bits are not 0).
    bool hasThreeByteId() const { return (m_nManufacturerId & 0xFFFFu) != 0; }
    /// Bytes before the data in the complete message: 0xF0 and the id bytes (4 or 2).
    std::uint32_t getHeaderLength() const { return hasThreeByteId() ? 4 : 2; }
    /// Length of the data without a final 0xF7.
    std::uint32_t getDataPartLength() const;

    /// Writes the complete message (0xF0, the id bytes, the data, 0xF7) into the buffer, continuing
    /// at message byte `position`, and advances `position` by the bytes written. Complete when the
    /// final 0xF7 was written; buffer full when it ran out of room first (call again with more room
    /// and the same position); invalid, writing nothing, for id 0, no buffer or size 0.
    int copyToBuffer(unsigned char* buffer, unsigned long bufferSize, unsigned long& position) const;

private:
    std::uint32_t m_nManufacturerId = 0;
    std::vector<std::uint8_t> m_vecData;
};

} // namespace VX::HWL2::MIDI
