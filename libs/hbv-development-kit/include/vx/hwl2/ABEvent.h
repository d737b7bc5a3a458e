#pragma once

#include <cstdint>
#include <memory>

namespace VX::AB
{

/// The common head of the event records in which a client controller hands received MIDI to its
/// callback: total block size, event type, a zero word and the port index (cable). Consumers tell
/// the kinds apart by the type and cast to the record of that type.
struct Event
{
    enum eType : std::uint32_t
    {
        eTypeMidi = 1,
        eTypeMidiSysEx = 2,
    };

    std::uint32_t m_nSize = 0;
    std::uint32_t m_nType = 0;
    std::uint32_t m_nReserved = 0;
    std::int32_t m_nPortIndex = 0;
};

/// One short MIDI message (40 bytes): the four message bytes as one little-endian word.
struct MidiEvent : Event
{
    MidiEvent() : MidiEvent(0, 0) {}
    MidiEvent(std::int32_t portIndex, std::uint32_t messageWord);

    std::uint32_t m_nMessage = 0;
    std::uint32_t m_aUnused[5] = {};
};

/// A system-exclusive message as one variable-length block:
/// +0 total size, +4 type 2, +8 0, +12 0, +16 header (0xF0 and the id bytes at 17, 18, 19),
/// +24 data length, +32 a zero u64, +40 the data. Made by `create`, which sizes the block.
class MidiSysExEvent : public Event
{
public:
    static constexpr std::uint32_t s_nDataOffset = 40;

    /// A new block with room for `capacity` data bytes: 48 bytes for at most 4, else capacity + 47
    /// with the two lowest bits cleared.
    static std::shared_ptr<MidiSysExEvent> create(unsigned int capacity);

    /// Stores a whole message (starting with 0xF0, whose id bytes are then taken over) or its data
    /// part. A final 0xF7 is dropped; data longer than the capacity is dropped (length 0); empty
    /// input changes nothing.
    void setSysExData(const unsigned char* data, unsigned int length);

    /// The header bytes 16..19 as one little-endian word (0xF0 in its lowest byte).
    std::uint32_t getHeaderWord() const;
    void setHeaderWord(std::uint32_t word);
    std::uint32_t getDataLength() const { return m_nDataLength; }
    std::uint32_t getCapacity() const { return m_nSize >= 48 ? m_nSize - 44 : 0; }
    const unsigned char* getData() const;

    MidiSysExEvent(const MidiSysExEvent&) = delete;
    MidiSysExEvent& operator=(const MidiSysExEvent&) = delete;

private:
    MidiSysExEvent() = default;
    unsigned char* dataArea();

    std::uint8_t m_aHeader[4] = {};
    // Reserved words of the record's layout, kept zero.
    [[maybe_unused]] std::uint32_t m_nUnused0 = 0;
    std::uint32_t m_nDataLength = 0;
    [[maybe_unused]] std::uint32_t m_nUnused1 = 0;
    [[maybe_unused]] std::uint64_t m_nZero = 0;
};

} // namespace VX::AB
