#pragma once

#include "vx/hwl2/Message.h"
#include "vx/hwl2/MidiEvent.h"
#include "vx/hwl2/MidiSysEx.h"

#include <memory>
#include <vector>

namespace VX::HWL2
{

/// The MIDI record 'MS', the same in both directions: +16/+20 time stamp, +24 port type, +28 port
/// index (cable), +32 word count n, +36 n event words; payload 24 + 4n.
///
/// The words are entries: a short message is one word (a `MIDI::Event`); a word whose first byte is
/// 0xF0 starts a system-exclusive entry (header word with the id bytes, a length word L, then
/// ceil(L / 4) data words, the last padded with zeros).
class MsgMidiBase : public Message
{
public:
    static constexpr std::uint32_t s_nWordsOffset = 36;

    /// A view of a received or built record.
    explicit MsgMidiBase(Message& record) : Message(record) {}

    eMidiPortType getPortType() const { return eMidiPortType(readU32(24)); }
    std::uint32_t getPortIndex() const { return readU32(28); }
    /// The stored word count, as the record claims it.
    std::uint32_t getWordCount() const { return readU32(32); }
    /// True when the stored word count fits the payload (and the memory of the view).
    bool isConsistent() const;
    /// Word i (0 outside the view).
    std::uint32_t getWord(std::uint32_t i) const { return readU32(s_nWordsOffset + 4 * std::size_t(i)); }

    /// Copies `count` words into the record from word `firstWord` on; false (nothing copied) when
    /// they would not fit the record's memory.
    bool setEventData(std::uint32_t firstWord, const std::uint32_t* words, std::uint32_t count);

protected:
    MsgMidiBase(std::uint8_t* data, std::size_t capacity) : Message(data, capacity) {}
    void initMidi(const Timestamp& t, eMidiPortType portType, std::uint32_t portIndex,
                  std::uint32_t wordCount);
};

/// A one-word 'MS' record: payload 28, reply 16 / 0.
class MsgMidiSend1 : private DETAIL::tFixedStorage<40>, public MsgMidiBase
{
public:
    MsgMidiSend1(const Timestamp& t, eMidiPortType portType, std::uint32_t portIndex, MIDI::Event event);
    MsgMidiSend1(const MsgMidiSend1&) = delete;
    MsgMidiSend1& operator=(const MsgMidiSend1&) = delete;
};

/// An 'MS' record with any number of words, allocated by `createMsg` and owned by the caller.
class MsgMidiSendMultiple : private DETAIL::tHeapStorage, public MsgMidiBase
{
public:
    /// A record with room for max(n, 1) words and the count n; the caller fills the words.
    static std::unique_ptr<MsgMidiSendMultiple> createMsg(const Timestamp& t, eMidiPortType portType,
                                                          std::uint32_t portIndex, std::uint32_t wordCount);
    /// A record with one word per event, in order.
    static std::unique_ptr<MsgMidiSendMultiple> createMsg(const Timestamp& t, eMidiPortType portType,
                                                          std::uint32_t portIndex,
                                                          const std::vector<MIDI::Event>& events);
    /// A record with one system-exclusive entry; none for a record without manufacturer id.
    static std::unique_ptr<MsgMidiSendMultiple> createMsg(const Timestamp& t, eMidiPortType portType,
                                                          std::uint32_t portIndex, const MIDI::SysEx& sysex);

    MsgMidiSendMultiple(const MsgMidiSendMultiple&) = delete;
    MsgMidiSendMultiple& operator=(const MsgMidiSendMultiple&) = delete;

private:
    explicit MsgMidiSendMultiple(std::uint32_t wordRoom);
};

/// Words taken by a system-exclusive entry of L data bytes: header, length and ceil(L / 4) data words.
constexpr std::uint64_t sysExEntryWords(std::uint64_t dataLength)
{
    return 2 + (dataLength + 3) / 4;
}

} // namespace VX::HWL2
