/*
 * Lays out MIDI records: port type, port index and word count at bytes 24, 28 and 32, then the
 * event words from s_nWordsOffset. initMidi writes the fixed part for the single-event record and
 * for the heap-backed one, whose size is set when it is created. The createMsg overloads for
 * events and SysEx build on the plain one, which leaves the words for the caller to fill, for
 * instance through setEventData. A reader should call isConsistent before it relies on the word
 * count.
 */
#include "vx/hwl2/MsgMidi.h"

namespace VX::HWL2
{

bool MsgMidiBase::isConsistent() const
{
    // The fixed part must be covered before the count in it can be read.
    if (!payloadCovers(s_nWordsOffset))
    {
        return false;
    }
    // In 32 bits a count of 0x40000000 would multiply to 0 and pass; in 64 bits it is refused.
    const std::uint64_t end = std::uint64_t(s_nWordsOffset) + 4 * std::uint64_t(getWordCount());
    return end <= getPayloadEnd();
}

// Writes all the words or none, and leaves the record's word count as it is. The limit is the
// storage, not the payload: firstWord 2 with count 3 fills bytes 8 to 19 after s_nWordsOffset.
bool MsgMidiBase::setEventData(std::uint32_t firstWord, const std::uint32_t* words, std::uint32_t count)
{
    const std::uint64_t begin = s_nWordsOffset + 4 * std::uint64_t(firstWord);
    if (begin + 4 * std::uint64_t(count) > getCapacity())
    {
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        writeU32(std::size_t(begin) + 4 * std::size_t(i), words[i]);
    }
    return true;
}

void MsgMidiBase::initMidi(const Timestamp& t, eMidiPortType portType, std::uint32_t portIndex,
                           std::uint32_t wordCount)
{
    // The payload is 24 fixed bytes plus 4 for each word, so 3 words give 36.
    initHeader(eMsgMidi, 24 + 4 * wordCount, 16, 0);
    setTimestamp(t);
    writeU32(24, portType);
    writeU32(28, portIndex);
    writeU32(32, wordCount);
}

MsgMidiSend1::MsgMidiSend1(const Timestamp& t, eMidiPortType portType, std::uint32_t portIndex,
                           MIDI::Event event)
    : MsgMidiBase(m_aRecord.data(), m_aRecord.size())
{
    initMidi(t, portType, portIndex, 1);
    writeU32(s_nWordsOffset, event.toWord());
}

// Room for at least one word is reserved even when none is asked for; the count written by
// createMsg still stays 0.
MsgMidiSendMultiple::MsgMidiSendMultiple(std::uint32_t wordRoom)
    : DETAIL::tHeapStorage(s_nWordsOffset + 4 * std::size_t(wordRoom == 0 ? 1 : wordRoom)),
      MsgMidiBase(m_vecRecord.data(), m_vecRecord.size())
{
}

std::unique_ptr<MsgMidiSendMultiple> MsgMidiSendMultiple::createMsg(const Timestamp& t,
                                                                    eMidiPortType portType,
                                                                    std::uint32_t portIndex,
                                                                    std::uint32_t wordCount)
{
    std::unique_ptr<MsgMidiSendMultiple> record(new MsgMidiSendMultiple(wordCount));
    record->initMidi(t, portType, portIndex, wordCount);
    return record;
}

std::unique_ptr<MsgMidiSendMultiple> MsgMidiSendMultiple::createMsg(const Timestamp& t,
                                                                    eMidiPortType portType,
                                                                    std::uint32_t portIndex,
                                                                    const std::vector<MIDI::Event>& events)
{
    auto record = createMsg(t, portType, portIndex, std::uint32_t(events.size()));
    for (std::size_t i = 0; i < events.size(); ++i)
    {
        record->writeU32(s_nWordsOffset + 4 * i, events[i].toWord());
    }
    return record;
}

// Stores the SysEx header in the first word, the data length in the second and the data bytes from
// the third on. Returns null for a message without a manufacturer id, so callers have to check the
// result.
std::unique_ptr<MsgMidiSendMultiple> MsgMidiSendMultiple::createMsg(const Timestamp& t,
                                                                    eMidiPortType portType,
                                                                    std::uint32_t portIndex,
                                                                    const MIDI::SysEx& sysex)
{
    if (sysex.getManufacturerId() == 0)
    {
        // Without an id there is no message to send; a zero header word would read as a short message.
        return nullptr;
    }
    const std::uint32_t dataLength = sysex.getDataPartLength();
    const std::uint32_t headerLength = sysex.getHeaderLength();
    std::vector<unsigned char> bytes(headerLength + dataLength + 1, 0);
    unsigned long position = 0;
    sysex.copyToBuffer(bytes.data(), bytes.size(), position);

    auto record = createMsg(t, portType, portIndex, std::uint32_t(sysExEntryWords(dataLength)));
    // The flat copy holds header and data back to back, and is split here. With a header of 3 and
    // data of 5 bytes, bytes 0 to 2 go to the first word and bytes 3 to 7 start at +8.
    record->writeBytes(s_nWordsOffset, bytes.data(), headerLength);
    record->writeU32(s_nWordsOffset + 4, dataLength);
    record->writeBytes(s_nWordsOffset + 8, bytes.data() + headerLength, dataLength);
    return record;
}

} // namespace VX::HWL2
