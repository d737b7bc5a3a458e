#pragma once

#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/Timestamp.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace VX::HWL2
{

/// A protocol record: a view over the record's memory, which belongs to whoever made the record
/// (a record class below, a `create` function, or a receive port's buffer).
///
/// Layout, all little-endian: +0 payload size (bytes counted from +12, the type word included),
/// +4 reply offset, +8 reply size (0 = one-way), +12 type word, +16 payload. Only bytes
/// 12 .. 12 + payload size - 1 travel. Every access is bounded by the memory the view covers: a read
/// outside it gives 0 and a write outside it is dropped, so a record that lies about its sizes
/// cannot make a reader leave its buffer.
class Message
{
public:
    static constexpr std::uint32_t s_nHeaderSize = 12;
    static constexpr std::uint32_t s_nTypeOffset = 12;
    static constexpr std::uint32_t s_nPayloadOffset = 16;
    /// A receive record has room for at least this many bytes: the largest fixed reply of the
    /// catalogue (a UTF-16 string at +24, reply size 1028) fits.
    static constexpr std::uint32_t s_nMinReceiveCapacity = 2048;

    /// A view over `capacity` bytes at `data` (at least the 16 bytes of the header and type word).
    Message(std::uint8_t* data, std::size_t capacity);

    Message(const Message&) = default;
    Message& operator=(const Message&) = delete;

    std::uint32_t getPayloadSize() const { return readU32(0); }
    void setPayloadSize(std::uint32_t size) { writeU32(0, size); }
    std::uint32_t getReplyOffset() const { return readU32(4); }
    std::uint32_t getReplySize() const { return readU32(8); }
    void setReply(std::uint32_t offset, std::uint32_t size)
    {
        writeU32(4, offset);
        writeU32(8, size);
    }

    /// A record whose payload size is below 4 carries no type: readers ignore it.
    bool hasType() const { return getPayloadSize() >= 4; }
    std::uint32_t getType() const { return readU32(s_nTypeOffset); }
    /// The 24-bit code of the type word.
    std::uint32_t getCode() const { return getType() & 0x00FFFFFFu; }
    std::uint32_t getVersion() const { return getType() >> 24; }
    /// Sets the type word from a code, with the protocol version byte.
    void setCode(std::uint32_t code) { writeU32(s_nTypeOffset, makeMessageTypeWord(code)); }

    /// Bytes of the record that this view covers, from +0.
    std::size_t getCapacity() const { return m_nCapacity; }
    /// Bytes from +0 that belong to the record's payload: 12 + payload size, but never more than
    /// the capacity.
    std::size_t getPayloadEnd() const;
    /// True when the payload reaches at least to byte `end` (exclusive) of the record.
    bool payloadCovers(std::size_t end) const { return getPayloadEnd() >= end && end <= m_nCapacity; }

    std::uint8_t* data() { return m_pData; }
    const std::uint8_t* data() const { return m_pData; }

    /// Little-endian words at a record offset; 0 (or nothing written) outside the view.
    std::uint32_t readU32(std::size_t offset) const;
    bool writeU32(std::size_t offset, std::uint32_t value);
    std::uint16_t readU16(std::size_t offset) const;
    bool writeU16(std::size_t offset, std::uint16_t value);
    std::uint8_t readU8(std::size_t offset) const { return offset < m_nCapacity ? m_pData[offset] : 0; }
    bool writeU8(std::size_t offset, std::uint8_t value);
    float readF32(std::size_t offset) const;
    bool writeF32(std::size_t offset, float value);
    /// Copies bytes in or out; false (and nothing copied) when the range leaves the view.
    bool readBytes(std::size_t offset, void* out, std::size_t size) const;
    bool writeBytes(std::size_t offset, const void* in, std::size_t size);

    /// The time stamp words at +16 (high) and +20 (low).
    Timestamp getTimestamp() const { return Timestamp::fromWords(readU32(16), readU32(20)); }
    void setTimestamp(const Timestamp& t)
    {
        writeU32(16, t.getHighWord());
        writeU32(20, t.getLowWord());
    }

protected:
    /// Fills the header: payload size, reply offset and size, type word from the code.
    void initHeader(std::uint32_t code, std::uint32_t payloadSize, std::uint32_t replyOffset,
                    std::uint32_t replySize);

private:
    std::uint8_t* m_pData;
    std::size_t m_nCapacity;
};

// Inline: a control event reads a dozen words and entries of its record, each a few instructions, and
// its record is made with as many writes; a record of fixed size has its bounds known where it is
// written, so the writes become plain stores (a device report's record was ten calls into this class
// before its event reached the MIDI port).

inline Message::Message(std::uint8_t* data, std::size_t capacity)
    : m_pData(data), m_nCapacity(data ? capacity : 0)
{
    assert(m_nCapacity >= s_nPayloadOffset);
}

inline std::size_t Message::getPayloadEnd() const
{
    const std::size_t end = std::size_t(s_nHeaderSize) + getPayloadSize();
    return end < m_nCapacity ? end : m_nCapacity;
}

inline std::uint32_t Message::readU32(std::size_t offset) const
{
    if (offset > m_nCapacity || m_nCapacity - offset < 4)
    {
        return 0;
    }
    const std::uint8_t* p = m_pData + offset;
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

inline bool Message::writeU32(std::size_t offset, std::uint32_t value)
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

inline float Message::readF32(std::size_t offset) const
{
    const std::uint32_t bits = readU32(offset);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

inline bool Message::writeF32(std::size_t offset, float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return writeU32(offset, bits);
}

inline bool Message::writeBytes(std::size_t offset, const void* in, std::size_t size)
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

inline void Message::initHeader(std::uint32_t code, std::uint32_t payloadSize, std::uint32_t replyOffset,
                                std::uint32_t replySize)
{
    setPayloadSize(payloadSize);
    setReply(replyOffset, replySize);
    setCode(code);
}

inline bool Message::readBytes(std::size_t offset, void* out, std::size_t size) const
{
    if (offset > m_nCapacity || m_nCapacity - offset < size)
    {
        return false;
    }
    if (size != 0)
    {
        std::memcpy(out, m_pData + offset, size);
    }
    return true;
}

namespace DETAIL
{

/// Zeroed storage of a fixed-size record; a base class placed before `Message` so that the memory
/// exists before the view is made.
template <std::size_t N>
struct tFixedStorage
{
    alignas(8) std::array<std::uint8_t, N> m_aRecord{};
};

/// Zeroed heap storage of a variable-size record.
struct tHeapStorage
{
    explicit tHeapStorage(std::size_t size) : m_vecRecord(size, 0) {}
    std::vector<std::uint8_t> m_vecRecord;
};

} // namespace DETAIL

/// An owned record of fixed size: the memory lives inside the object. Not copyable, since a copy
/// would have to re-point its view.
template <std::size_t N>
class FixedMessage : private DETAIL::tFixedStorage<N>, public Message
{
public:
    static constexpr std::size_t s_nRecordSize = N;
    FixedMessage() : Message(DETAIL::tFixedStorage<N>::m_aRecord.data(), N) {}
    FixedMessage(const FixedMessage&) = delete;
    FixedMessage& operator=(const FixedMessage&) = delete;
};

/// A plain record for requests without record class: header, type and the given payload size, in
/// `N` bytes of storage (payload words are written with `writeU32`).
template <std::size_t N = 64>
class SimpleMessage : public FixedMessage<N>
{
public:
    SimpleMessage(std::uint32_t code, std::uint32_t payloadSize, std::uint32_t replyOffset = 0,
                  std::uint32_t replySize = 0)
    {
        this->initHeader(code, payloadSize, replyOffset, replySize);
    }
};

} // namespace VX::HWL2
