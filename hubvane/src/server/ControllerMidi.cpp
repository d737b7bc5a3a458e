// The MIDI paths of the service controller: MIDI of clients and of the mapping client goes out to the
// device in small buffers; MIDI of the device is parsed per port and handed to the focus client.
#include "vx/hubvane/ControllerBase.h"

#include "ControllerMidiState.h"
#include "ControllerTrace.h"
#include "Trace.h"
#include "vx/gp/Format.h"
#include "vx/hwl2/ABEvent.h"
#include "vx/hwl2/USBMidiBuffer.h"

#include <functional>

namespace VX::HWL2::SERVER
{

namespace
{

// Carries MIDI between clients and the device in both directions. Outgoing events, SysEx and
// request words are cut into buffers of at most 61 bytes and passed to sendMidiEventsToDevice.
// Incoming bytes run through the parser of their port's MidiState, which collects events and SysEx
// until sendCollectedMidi publishes them to the focus client. setMidiStateCounts has to set up the
// ports first: input for a port without a state is not parsed, and canSendMidi refuses while there
// are no external states. Incoming delivery holds the focus lock while it checks the holder and
// publishes.
constexpr const char* s_szMidiTimingGroup = "+HWL.Server.Midi";
/// The most bytes one buffer to the device carries.
constexpr std::uint32_t s_nMidiBufferBytes = 61;

/// The client MIDI-port mask bit of a port type (bit 0 internal, bit 1 external).
std::uint32_t midiPortMaskBit(eMidiPortType portType)
{
    switch (portType)
    {
    case eMidiPortTypeInternal:
        return 1u;
    case eMidiPortTypeExternal:
        return 2u;
    // No bit matches, so the client mask tests let nothing through for such a port type.
    default:
        return 0u;
    }
}

} // namespace

/// Fills buffers of one port type and hands each to the device once it holds 61 bytes.
class ControllerBase::MidiBufferWriter
{
public:
    // The destructor does not flush. Whoever uses a writer has to end with flush(), or the last
    // partly filled buffer is lost.
    MidiBufferWriter(ControllerBase& owner, eMidiPortType portType, std::uint8_t portIndex)
        : m_rOwner(owner), m_ePortType(portType)
    {
        m_aBuffer.portIndex = portIndex;
    }

    bool isEmpty() const { return m_aBuffer.byteCount == 0; }
    void setPortIndex(std::uint8_t portIndex) { m_aBuffer.portIndex = portIndex; }

    // Flushing at the 61st byte keeps byteCount below the limit between calls, so the next write
    // stays in range. A message may be split: with 60 bytes waiting, a three-byte message puts one
    // byte in this buffer and two in the next.
    void put(std::uint8_t byte)
    {
        m_aBuffer.data[m_aBuffer.byteCount++] = byte;
        if (m_aBuffer.byteCount == s_nMidiBufferBytes)
            flush();
    }
    /// The first `count` bytes of a word, least significant first.
    void putWord(std::uint32_t word, unsigned count)
    {
        // For the word 0x7F3C90 and a count of 3 this puts 0x90, 0x3C, 0x7F. The count must not
        // exceed 4, as a 32-bit word cannot be shifted by 32.
        for (unsigned i = 0; i < count; ++i)
            put(std::uint8_t(word >> (8 * i)));
    }
    // The status byte is the lowest byte of the word and determines how many of its bytes are
    // sent.
    void putEvent(std::uint32_t word) { putWord(word, getMidiMessageLength(std::uint8_t(word))); }

    /// Sends a non-empty buffer; the port index stays for the next one.
    void flush()
    {
        // After an exact multiple of 61 bytes the closing flush finds nothing to send, so no empty
        // buffer goes out.
        if (m_aBuffer.byteCount == 0)
            return;
        m_rOwner.sendMidiEventsToDevice(m_ePortType, m_aBuffer);
        m_aBuffer.byteCount = 0;
    }

private:
    ControllerBase& m_rOwner;
    const eMidiPortType m_ePortType;
    USBMidiBuffer m_aBuffer;
};

namespace
{

/// Walks the words of an 'MS' request: SysEx entries (header word, byte count, data words, a closing
/// 0xF7 added) and short messages. With a null writer it only checks that every SysEx byte count lies
/// inside the words that follow it.
template <class tWordReader>
bool walkMidiRequestWords(tWordReader&& wordAt, std::uint32_t wordCount,
                          std::function<void(std::uint32_t, unsigned)> const* put)
{
    enum eWalkState
    {
        eNormal,
        eLength,
        eData,
    } state = eNormal;
    // SysEx data bytes still to come, not counting those in the header word.
    std::uint32_t remaining = 0;
    for (std::uint32_t i = 0; i < wordCount; ++i)
    {
        const std::uint32_t word = wordAt(i);
        switch (state)
        {
        case eNormal:
            if ((word & 0xFFu) == 0xF0u)
            {
                // In MIDI a zero after 0xF0 announces a three-byte manufacturer id, otherwise the
                // id is one byte. So 0x030200F0 yields F0 00 02 03, while 0x47F0 yields F0 47.
                if (put)
                    (*put)(word, ((word >> 8) & 0xFFu) == 0 ? 4 : 2);
                state = eLength;
            }
            else if (put)
            {
                (*put)(word, ControllerBase::getMidiMessageLength(std::uint8_t(word)));
            }
            break;
        case eLength:
            remaining = word;
            // The words after this one hold four bytes each. With 4 words and the count at index
            // 1, two words follow, so 8 passes and 9 is rejected. The 64-bit product keeps a huge
            // word count from wrapping round.
            if (std::uint64_t(remaining) > 4 * std::uint64_t(wordCount - i - 1))
                return false;
            // A count of 0 has no data words, so the next word begins a new entry.
            state = remaining == 0 ? eNormal : eData;
            break;
        case eData:
            // Comparing with 5 and not 4 leaves one to four bytes for the last word, where the
            // closing 0xF7 is added. A count of 9 goes out as 4, 4 and 1 bytes, then 0xF7; a count
            // of 4 takes the last branch at once.
            if (remaining >= 5)
            {
                if (put)
                    (*put)(word, 4);
                remaining -= 4;
            }
            else
            {
                if (put)
                {
                    (*put)(word, remaining);
                    (*put)(0xF7u, 1);
                }
                state = eNormal;
            }
            break;
        }
    }
    return true;
}

} // namespace

unsigned ControllerBase::getMidiMessageLength(std::uint8_t status)
{
    // Channel messages carry the channel in the low four bits, which are masked off; from 0xF0 up
    // the whole byte is the kind. So 0x93 counts as 0x90 and gives 3, while 0xF3 stays as it is
    // and gives 2.
    const std::uint8_t kind = status >= 0xF0 ? status : std::uint8_t(status & 0xF0);
    switch (kind)
    {
    case 0x80:
    case 0x90:
    case 0xA0:
    case 0xB0:
    case 0xE0:
    case 0xF2:
        return 3;
    case 0xC0:
    case 0xD0:
    case 0xF1:
    case 0xF3:
        return 2;
    // Covers single-byte system messages, 0xF0 and 0xF7 themselves, and bytes below 0x80, which
    // are no status at all.
    default:
        return 1;
    }
}

unsigned ControllerBase::getMidiStateCount(eMidiPortType portType) const
{
    if (portType == eMidiPortTypeInternal)
        return m_nInternalMidiStates;
    return portType == eMidiPortTypeExternal ? m_nExternalMidiStates : 0;
}

// Replaces all states, so half-parsed input is dropped and pointers from findMidiState become
// invalid. No lock is taken here; it must not run while input is being delivered. The internal
// ports come first in the list, and findMidiState counts on that.
void ControllerBase::setMidiStateCounts(unsigned internalCount, unsigned externalCount)
{
    m_nInternalMidiStates = internalCount;
    m_nExternalMidiStates = externalCount;
    m_vecMidiStates.clear();
    for (unsigned i = 0; i < internalCount + externalCount; ++i)
        m_vecMidiStates.push_back(std::make_unique<MidiState>());
}

// External states are required whatever port type the caller sends to.
bool ControllerBase::canSendMidi() const
{
    return m_bConnected.load() && m_nExternalMidiStates != 0;
}

// True means that the bytes were passed on, not that the device took them.
bool ControllerBase::sendMIDIEvent(const MIDI::Event& event, eMidiPortType portType, std::uint32_t portIndex)
{
    if (!canSendMidi())
        return false;
    MidiBufferWriter writer(*this, portType, std::uint8_t(portIndex));
    writer.putEvent(event.toWord());
    writer.flush();
    return true;
}

// One writer serves the whole list, so short messages share buffers and the final flush sends what
// is left over.
void ControllerBase::sendMIDIEvents(const std::vector<MIDI::Event>& events, eMidiPortType portType,
                                    std::uint32_t portIndex)
{
    if (!canSendMidi())
        return;
    MidiBufferWriter writer(*this, portType, std::uint8_t(portIndex));
    for (const MIDI::Event& event : events)
        writer.putEvent(event.toWord());
    writer.flush();
}

void ControllerBase::sendMIDISysEx(const MIDI::SysEx& sysex, eMidiPortType portType, std::uint32_t portIndex)
{
    if (!canSendMidi())
        return;
    USBMidiBuffer buffer;
    buffer.portIndex = std::uint8_t(portIndex);
    unsigned long position = 0;
    for (;;)
    {
        const unsigned long before = position;
        const int result = sysex.copyToBuffer(buffer.data, s_nMidiBufferBytes, position);
        // A result of 1 means another piece follows and 0 marks the last. Anything else ends the
        // transfer, and pieces sent before that are not taken back.
        if (result != 0 && result != 1)
            return;
        // copyToBuffer moves `position` on by what it copied: going from 61 to 100 makes this
        // piece 39 bytes long.
        buffer.byteCount = std::uint32_t(position - before);
        sendMidiEventsToDevice(portType, buffer);
        if (result == 0)
            return;
    }
}

// Asks only for a connection, not for external states as canSendMidi does. An event that is not
// MIDI sends nothing but still reaches the timing trace.
void ControllerBase::sendMidiEvent(const Timestamp& t, eMidiPortType portType, const AB::Event& event)
{
    const Timestamp arrival = Timestamp::now();
    if (!m_bConnected.load())
        return;
    if (event.m_nType == AB::Event::eTypeMidi)
    {
        const std::int32_t portIndex = event.m_nPortIndex;
        // A negative port index becomes 0; otherwise the cast would turn -1 into 255.
        MidiBufferWriter writer(*this, portType, std::uint8_t(portIndex > 0 ? portIndex : 0));
        writer.putEvent(static_cast<const AB::MidiEvent&>(event).m_nMessage);
        writer.flush();
    }
    traceMidiTiming(portType, t, arrival);
}

void ControllerBase::sendMidiEvents(const Timestamp& t, eMidiPortType portType,
                                    const std::list<std::shared_ptr<AB::Event>>& events)
{
    const Timestamp arrival = Timestamp::now();
    if (!canSendMidi())
        return;
    MidiBufferWriter writer(*this, portType, 0);
    for (const auto& event : events)
    {
        // Skips null entries and other event types; the cast to MidiEvent below relies on this
        // test.
        if (!event || event->m_nType != AB::Event::eTypeMidi)
            continue;
        if (writer.isEmpty() && event->m_nPortIndex > 0)
            writer.setPortIndex(std::uint8_t(event->m_nPortIndex));
        writer.putEvent(static_cast<const AB::MidiEvent&>(*event).m_nMessage);
    }
    writer.flush();
    traceMidiTiming(portType, t, arrival);
}

// Walks the words twice, first only to check them and then to write. A fault near the end thus
// stops the request before its first byte has gone out.
void ControllerBase::onMidiMessage(std::uint64_t, Message& message)
{
    const Timestamp arrival = Timestamp::now();
    if (!canSendMidi())
        return;
    const MsgMidiBase record(message);
    // Has to come before the words are read, since getWord is then called for each index up to the
    // stated word count.
    if (!record.isConsistent())
    {
        HBV1::DETAIL::trace(DETAIL::s_szDeviceGroup, "MIDI request with more words than its payload dropped");
        return;
    }
    const std::uint32_t wordCount = record.getWordCount();
    if (wordCount == 0)
        return;
    const auto wordAt = [&record](std::uint32_t i) { return record.getWord(i); };
    // A SysEx whose byte count runs past the request would read beyond it: the request goes nowhere.
    if (!walkMidiRequestWords(wordAt, wordCount, nullptr))
    {
        HBV1::DETAIL::trace(DETAIL::s_szDeviceGroup,
                            "MIDI request with a SysEx longer than its words dropped");
        return;
    }
    const eMidiPortType portType = record.getPortType();
    MidiBufferWriter writer(*this, portType, std::uint8_t(record.getPortIndex()));
    const std::function<void(std::uint32_t, unsigned)> put = [&writer](std::uint32_t word, unsigned count)
    { writer.putWord(word, count); };
    // The result needs no check, because the same words passed the first walk.
    walkMidiRequestWords(wordAt, wordCount, &put);
    writer.flush();
    traceMidiTiming(portType, message.getTimestamp(), arrival);
}

// The total time since the stamp splits at `arrival` into waiting before it and processing after
// it.
void ControllerBase::traceMidiTiming(eMidiPortType portType, const Timestamp& stamp,
                                     const Timestamp& arrival) const
{
    // Other trace codes leave here, before the clock is read or text is built.
    const std::uint32_t code = getTraceCode();
    if (code != GP::makeFourCC("All ") && code != GP::makeFourCC("ipc "))
        return;
    const Timestamp now = Timestamp::now();
    const Timestamp total = now - stamp;
    // The ticks are scaled down before the comparison: 2500000 ticks are held against the
    // threshold as 2.5.
    if (double(total.getTicks()) / 1000000.0 < getEventTimeThreshold())
        return;
    const Timestamp processing = now - arrival;
    const Timestamp waiting = arrival - stamp;
    HBV1::DETAIL::trace(s_szMidiTimingGroup, GP::format("Send(%1%): %2%, Proc.: %3%, Total: %4%",
                                                        portType == eMidiPortTypeInternal ? "Int" : "Ext",
                                                        processing.str(Timestamp::eFormatAuto, 2),
                                                        waiting.str(Timestamp::eFormatAuto, 2),
                                                        total.str(Timestamp::eFormatAuto, 2)));
}

// External ports sit behind the internal ones: with 2 internal states, external port 1 is at index
// 3. An index past the end gives null, which callers treat as no such port.
ControllerBase::MidiState* ControllerBase::findMidiState(eMidiPortType portType, unsigned portIndex) const
{
    const std::size_t index =
        portType == eMidiPortTypeExternal ? std::size_t(m_nInternalMidiStates) + portIndex : portIndex;
    return index < m_vecMidiStates.size() ? m_vecMidiStates[index].get() : nullptr;
}

// All short messages go out in one record, followed by one record for each SysEx, so the order
// between the two kinds is not kept. The lists are emptied at the end, and the next delivery
// starts afresh.
void ControllerBase::sendCollectedMidi(std::uint64_t key, MidiState& state, eMidiPortType portType,
                                       const Timestamp& t)
{
    if (!state.m_vecEvents.empty())
    {
        auto record = MsgMidiSendMultiple::createMsg(t, portType, 0, state.m_vecEvents);
        publishToClient(key, *record);
    }
    for (const MIDI::SysEx& sysex : state.m_vecSysEx)
    {
        if (auto record = MsgMidiSendMultiple::createMsg(t, portType, 0, sysex))
            publishToClient(key, *record);
    }
    state.clear();
}

void ControllerBase::deliverMidiInput(eMidiPortType portType, unsigned portIndex, const std::uint8_t* data,
                                      std::size_t length, const Timestamp& t)
{
    MidiState* state = findMidiState(portType, portIndex);
    if (state == nullptr)
        return;
    // Held through parsing and publishing, so the focus cannot move between the check of the
    // holder's port mask and the sending.
    std::lock_guard<std::recursive_mutex> lock(m_mtxFocus);
    const std::uint64_t key = m_nFocusKey.load();
    const bool deliver = key != 0 && (m_aFocusProperties.m_nFlags & midiPortMaskBit(portType)) != 0;
    // The parser is fed even when nobody is to receive the result; otherwise it would lose its
    // place in the stream and could meet a message in the middle later.
    state->m_aParser.parseData(data, length, deliver);
    if (deliver)
        sendCollectedMidi(key, *state, portType, t);
}

bool ControllerBase::deliverDriverMidiInput(eMidiPortType portType, unsigned portIndex,
                                            const std::uint8_t* data, std::size_t length, const Timestamp& t,
                                            bool lastOfBatch)
{
    // Reported as handled, though the bytes are not parsed on this path.
    if (m_bOwnMidi.load())
        return true;
    // External port numbers from 64 up are folded down, so 64 becomes 0 and 65 becomes 1.
    if (portType == eMidiPortTypeExternal && portIndex >= 64)
        portIndex -= 64;
    return deliverMidiModeInput(portType, portIndex, data, length, t, lastOfBatch);
}

// A batch may come in several calls. Those with `complete` false only parse and collect, and the
// last one delivers everything or drops it. False is returned only when the port has no state.
bool ControllerBase::deliverMidiModeInput(eMidiPortType portType, unsigned portIndex,
                                          const std::uint8_t* data, std::size_t length, const Timestamp& t,
                                          bool complete)
{
    MidiState* state = findMidiState(portType, portIndex);
    if (state == nullptr)
        return false;
    // Read once, so that parsing and delivery within this call go by the same mode.
    const bool midiMode = m_eDeviceMode.load() == eModeMidi;
    state->m_aParser.parseData(data, length, midiMode);
    if (!complete)
        return true;
    if (midiMode)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mtxFocus);
        const std::uint64_t key = m_nFocusKey.load();
        const std::uint32_t type = m_aFocusProperties.m_nClientType;
        // A MIDI-role client must have the port type's mask bit set, while the mapping client gets
        // external input whatever its mask says.
        const bool target =
            key != 0 &&
            ((type == eClientRoleMidi && (m_aFocusProperties.m_nFlags & midiPortMaskBit(portType)) != 0) ||
             (type == eClientRoleServiceMapping && portType == eMidiPortTypeExternal));
        if (target)
            sendCollectedMidi(key, *state, portType, t);
    }
    // Also empties the lists when nobody was entitled to them, so that old events do not reach a
    // client that takes the focus later.
    state->clear();
    return true;
}

} // namespace VX::HWL2::SERVER
