/*
 * Supplies the defaults that derived controllers replace: no display or meter interfaces, no
 * device id, and MIDI sends that do nothing. It also packs a list of MIDI events into one send
 * record, walking the list twice, once to size the record and once to fill it; both walks must
 * accept the same events. Debug records read or set the trace code and the time threshold, which
 * are atomic because other threads may read them meanwhile.
 */
#include "vx/hwl2/ControllerBase.h"

#include <cmath>

namespace VX::HWL2
{

ControllerBase::ControllerBase(const ControllerUIConfig& config) : m_aConfig(config)
{
    setMaxLEDLevel(63);
    setLEDCount(0);
}

Interfaces::LCDDisplay* ControllerBase::getLCDDisplayInterface()
{
    return nullptr;
}

Interfaces::LEDDisplay* ControllerBase::getLEDDisplayInterface()
{
    return nullptr;
}

Interfaces::LevelMeter* ControllerBase::getLevelMeterInterface()
{
    return nullptr;
}

void ControllerBase::setDeviceMode(std::uint32_t) {}

bool ControllerBase::getDeviceID(std::uint8_t& id) const
{
    id = 255;
    return false;
}

void ControllerBase::setDeviceID(std::uint8_t) {}

void ControllerBase::sendMidiEvent(const Timestamp&, eMidiPortType, const AB::Event&) {}

void ControllerBase::sendMidiEvents(const Timestamp&, eMidiPortType,
                                    const std::list<std::shared_ptr<AB::Event>>&)
{
}

namespace
{

// Gives null for an event of another type as well as for a bad length. Both walks below use it, so
// they skip the same events.
const AB::MidiSysExEvent* asSysEx(const AB::Event& event)
{
    if (event.m_nType != AB::Event::eTypeMidiSysEx)
    {
        return nullptr;
    }
    const auto* sysex = static_cast<const AB::MidiSysExEvent*>(&event);
    // A data length beyond the block cannot be sent.
    return sysex->getDataLength() <= sysex->getCapacity() ? sysex : nullptr;
}

} // namespace

std::shared_ptr<MsgMidiBase>
ControllerBase::createMessageForMidiEvents(const Timestamp& t, eMidiPortType portType,
                                           const std::list<std::shared_ptr<AB::Event>>& events)
{
    // Summed in 64 bits, so many long events cannot wrap the count before the limit is checked.
    std::uint64_t wordCount = 0;
    bool havePortIndex = false;
    std::int32_t portIndex = 0;
    for (const auto& event : events)
    {
        if (!event)
        {
            continue;
        }
        std::uint64_t words = 0;
        if (event->m_nType == AB::Event::eTypeMidi)
        {
            words = 1;
        }
        else if (const AB::MidiSysExEvent* sysex = asSysEx(*event))
        {
            words = sysExEntryWords(sysex->getDataLength());
        }
        if (words == 0)
        {
            continue;
        }
        if (!havePortIndex)
        {
            // The record has one port index for all its events; the first event that counts sets
            // it.
            portIndex = event->m_nPortIndex;
            havePortIndex = true;
        }
        wordCount += words;
    }
    // The largest count allowed makes 0xFFFFFFC0 bytes, 64 short of what 32 bits can hold.
    if (wordCount == 0 || wordCount > 0x3FFFFFF0u)
    {
        return nullptr;
    }

    std::shared_ptr<MsgMidiSendMultiple> record = MsgMidiSendMultiple::createMsg(
        t, portType, std::uint32_t(portIndex < 0 ? 0 : portIndex), std::uint32_t(wordCount));
    std::size_t offset = MsgMidiBase::s_nWordsOffset;
    for (const auto& event : events)
    {
        if (!event)
        {
            continue;
        }
        if (event->m_nType == AB::Event::eTypeMidi)
        {
            record->writeU32(offset, static_cast<const AB::MidiEvent&>(*event).m_nMessage);
            offset += 4;
        }
        else if (const AB::MidiSysExEvent* sysex = asSysEx(*event))
        {
            const std::uint32_t length = sysex->getDataLength();
            record->writeU32(offset, sysex->getHeaderWord());
            record->writeU32(offset + 4, length);
            record->writeBytes(offset + 8, sysex->getData(), length);
            // Steps by whole words: 5 data bytes take a header word, a length word and two data
            // words, so the offset grows by 16 though only 13 bytes were written.
            offset += 4 * std::size_t(sysExEntryWords(length));
        }
    }
    return record;
}

bool ControllerBase::onDebugMessage(Message& record)
{
    if (!record.hasType())
    {
        return false;
    }
    switch (record.getCode())
    {
    case eMsgDebugGetTraceCode:
        // The answer is written into the request record itself, and setReply marks the 4 bytes at
        // 20 as the reply.
        record.writeU32(20, getTraceCode());
        record.setReply(20, 4);
        return true;
    case eMsgDebugGetThreshold:
        // The reply is a whole number, so a threshold of 2.7 is reported as 2.
        record.writeU32(20, std::uint32_t(std::trunc(getEventTimeThreshold())));
        record.setReply(20, 4);
        return true;
    case eMsgDebugSetTraceCode:
        // The word at 20 ends at byte 24; a shorter payload is refused and the old value stays.
        if (!record.payloadCovers(24))
        {
            return false;
        }
        m_nTraceCode.store(record.readU32(20), std::memory_order_relaxed);
        return true;
    case eMsgDebugSetThreshold:
        if (!record.payloadCovers(24))
        {
            return false;
        }
        m_fEventTimeThreshold.store(double(record.readU32(20)), std::memory_order_relaxed);
        return true;
    default:
        return false;
    }
}

} // namespace VX::HWL2
