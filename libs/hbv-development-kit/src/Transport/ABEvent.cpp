/*
 * Builds MIDI event records with a fixed memory layout: a short message as one 40-byte record, a
 * system exclusive message as a block of variable size whose data directly follows the head
 * object. `create` makes that block, and `setSysExData` splits a message between the head's header
 * bytes and the data area, leaving out the closing 0xF7.
 */
#include "vx/hwl2/ABEvent.h"

#include <cstddef>
#include <cstring>
#include <new>

namespace VX::AB
{

static_assert(sizeof(Event) == 16, "event head is 16 bytes");
static_assert(sizeof(MidiEvent) == 40, "a MIDI event record is 40 bytes");

MidiEvent::MidiEvent(std::int32_t portIndex, std::uint32_t messageWord)
{
    m_nSize = sizeof(MidiEvent);
    m_nType = eTypeMidi;
    m_nPortIndex = portIndex;
    m_nMessage = messageWord;
}

std::shared_ptr<MidiSysExEvent> MidiSysExEvent::create(unsigned int capacity)
{
    // Head and data together, a multiple of 4 with at least 4 bytes to spare: a capacity of 100
    // gives 144, which is 40 for the head and 104 for the data.
    const std::size_t size = capacity <= 4 ? 48 : ((std::size_t(capacity) + 47) & ~std::size_t(3));
    static_assert(sizeof(MidiSysExEvent) == s_nDataOffset, "the data follows the 40-byte head");

    // One block: the head object followed by its data area.
    void* block = ::operator new(size);
    std::memset(block, 0, size);
    auto* event = new (block) MidiSysExEvent();
    event->m_nSize = std::uint32_t(size);
    event->m_nType = eTypeMidiSysEx;
    event->m_aHeader[0] = 0xF0;
    // The object sits in a raw block larger than its type, so a plain delete would not match: it
    // is destroyed first, then the block is freed.
    return std::shared_ptr<MidiSysExEvent>(event,
                                           [](MidiSysExEvent* p)
                                           {
                                               p->~MidiSysExEvent();
                                               ::operator delete(static_cast<void*>(p));
                                           });
}

unsigned char* MidiSysExEvent::dataArea()
{
    return reinterpret_cast<unsigned char*>(this) + s_nDataOffset;
}

const unsigned char* MidiSysExEvent::getData() const
{
    return reinterpret_cast<const unsigned char*>(this) + s_nDataOffset;
}

// The first header byte is the lowest whatever the host's byte order: F0 00 20 29 reads as
// 0x292000F0.
std::uint32_t MidiSysExEvent::getHeaderWord() const
{
    return std::uint32_t(m_aHeader[0]) | (std::uint32_t(m_aHeader[1]) << 8) |
           (std::uint32_t(m_aHeader[2]) << 16) | (std::uint32_t(m_aHeader[3]) << 24);
}

void MidiSysExEvent::setHeaderWord(std::uint32_t word)
{
    m_aHeader[0] = std::uint8_t(word);
    m_aHeader[1] = std::uint8_t(word >> 8);
    m_aHeader[2] = std::uint8_t(word >> 16);
    m_aHeader[3] = std::uint8_t(word >> 24);
}

// The manufacturer ID goes to the header: one byte, or three when the first is 0. F0 47 7F 01 F7
// puts 47 there and stores 7F 01; F0 00 20 29 02 F7 puts 00 20 29 there and stores 02. Data
// without a leading 0xF0 leaves the header as it is.
void MidiSysExEvent::setSysExData(const unsigned char* data, unsigned int length)
{
    if (data == nullptr || length == 0)
    {
        return;
    }
    if (data[0] == 0xF0)
    {
        if (length == 1)
        {
            return;
        }
        m_aHeader[1] = data[1];
        if (length == 2)
        {
            return;
        }
        if (data[1] != 0)
        {
            data += 2;
            length -= 2;
        }
        else
        {
            m_aHeader[2] = data[2];
            if (length == 3)
            {
                return;
            }
            m_aHeader[3] = data[3];
            data += 4;
            length -= 4;
        }
        if (length == 0)
        {
            return;
        }
    }
    if (data[length - 1] == 0xF7)
    {
        --length;
        if (length == 0)
        {
            return;
        }
    }
    // A payload that does not fit is not cut short: the length becomes 0 and nothing is copied.
    if (length > getCapacity())
    {
        m_nDataLength = 0;
        return;
    }
    m_nDataLength = length;
    std::memcpy(dataArea(), data, length);
}

} // namespace VX::AB
