/*
 * Splits incoming records into single events and calls a hook for each, so a derived class can
 * override either the record level or the event level. Control records share one loop, while MIDI
 * words are decoded into event objects and delivered as one list. The default event hooks return
 * false, and the loops ignore that result.
 */
#include "vx/hwl2/ControllerCallback.h"

namespace VX::HWL2
{

namespace
{

/// Calls `fn` with every entry of a consistent record, in record order.
template <class TMsg, class Fn>
void forEachEntry(TMsg& record, Fn fn)
{
    // An inconsistent record is dropped whole, so no hook sees part of it.
    if (!record.isConsistent())
    {
        return;
    }
    const std::uint32_t count = record.getEntryCount();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        fn(record.getEntry(i));
    }
}

} // namespace

void ControllerCallback::onSwitchEvents(MsgSwitchesChanged& record)
{
    // Any state other than 0 counts as on.
    forEachEntry(record, [this](const SwitchEvent& e) { onSwitchEvent(e.m_nIndex, e.m_nState != 0); });
}

void ControllerCallback::onPedalEvents(MsgPedalsChanged& record)
{
    forEachEntry(record, [this](const ValueEvent& e) { onPedalEvent(e.m_nIndex, e.m_fValue); });
}

void ControllerCallback::onPotiEvents(MsgPotisChanged& record)
{
    forEachEntry(record, [this](const ValueEvent& e) { onPotiEvent(e.m_nIndex, e.m_fValue); });
}

void ControllerCallback::onEncoderEvents(MsgEncodersChanged& record)
{
    forEachEntry(record, [this](const EncoderEvent& e) { onEncoderEvent(e.m_nIndex, e.m_nSteps); });
}

void ControllerCallback::onJogwheelEvents(MsgJogwheelsChanged& record)
{
    forEachEntry(record, [this](const JogwheelEvent& e) { onJogwheelEvent(e.m_nIndex, e); });
}

void ControllerCallback::onPadEvents(MsgPadsChanged& record)
{
    forEachEntry(record,
                 [this](const PadEvent& e) { onPadEvent(e.m_nPad, ePadEventType(e.m_eType), e.m_fValue); });
}

void ControllerCallback::onTouchEvents(MsgTouchControlsChanged& record)
{
    forEachEntry(record, [this](const TouchEvent& e) { onTouchEvent(e.m_nIndex, e); });
}

void ControllerCallback::onMidiEvents(MsgMidiBase& record)
{
    if (!record.isConsistent())
    {
        return;
    }
    const std::uint32_t count = record.getWordCount();
    if (count == 0)
    {
        return;
    }
    const auto portIndex = std::int32_t(record.getPortIndex());
    std::list<std::shared_ptr<AB::Event>> events;
    std::uint32_t i = 0;
    while (i < count)
    {
        const std::uint32_t word = record.getWord(i);
        // The low byte is the MIDI status. 0x00403C90 ends in 0x90 and is a complete event in one
        // word; only 0xF0 opens an entry of several words.
        if ((word & 0xFFu) != 0xF0u)
        {
            events.push_back(std::make_shared<AB::MidiEvent>(portIndex, word));
            ++i;
            continue;
        }
        // System exclusive: header word, length word, ceil(L / 4) data words.
        if (std::uint64_t(i) + 1 >= count)
        {
            // A header without its length word ends the decoding, but the events found so far are
            // still delivered.
            break;
        }
        const std::uint32_t length = record.getWord(i + 1);
        const std::uint64_t entryWords = sysExEntryWords(length);
        // Added in 64 bits, so a huge length cannot wrap and pass. With i = 2 and 5 data bytes the
        // entry takes 4 words, so count must be at least 6.
        if (std::uint64_t(i) + entryWords > count)
        {
            break;
        }
        auto sysex = AB::MidiSysExEvent::create(length);
        sysex->setHeaderWord(word);
        // Skips the header and length words: with i = 2 the data starts 16 bytes behind the first
        // word.
        const std::size_t dataOffset = MsgMidiBase::s_nWordsOffset + 4 * (std::size_t(i) + 2);
        sysex->setSysExData(record.data() + dataOffset, length);
        events.push_back(std::move(sysex));
        // The cast loses nothing, as the check above keeps the entry within the 32-bit count.
        i += std::uint32_t(entryWords);
    }
    // Runs even with an empty list, for example when the first entry was cut short.
    onMidiEvents(record.getPortType(), events);
}

void ControllerCallback::onMidiEvents(eMidiPortType, const std::list<std::shared_ptr<AB::Event>>&) {}

bool ControllerCallback::onSwitchEvent(std::uint32_t, bool)
{
    return false;
}

bool ControllerCallback::onPedalEvent(std::uint32_t, float)
{
    return false;
}

bool ControllerCallback::onPotiEvent(std::uint32_t, float)
{
    return false;
}

bool ControllerCallback::onEncoderEvent(std::uint32_t, std::int32_t)
{
    return false;
}

bool ControllerCallback::onJogwheelEvent(std::uint32_t, const JogwheelEvent&)
{
    return false;
}

bool ControllerCallback::onPadEvent(std::uint32_t, ePadEventType, float)
{
    return false;
}

bool ControllerCallback::onTouchEvent(std::uint32_t, const TouchEvent&)
{
    return false;
}

void ControllerCallback::onUpdateStates() {}

} // namespace VX::HWL2
