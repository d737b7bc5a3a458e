/*
 * Checks how the default batch operations of ControllerCallback take a record apart. A control
 * record is unpacked into one call per entry, while a MIDI record is walked word by word into a
 * list of events that is delivered in one call. RecordingCallback overrides the receiving end and
 * keeps what arrives as text or as events, so a test fills a record, passes it to a batch
 * operation and compares the log. Further tests forge counts and lengths to pin down what is
 * dropped and what still gets through, and MinimalCallback shows the defaults of the single-event
 * calls.
 */
#include "vx/hwl2/ControllerCallback.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ControllerCallbackTests
{

namespace
{

using namespace VX::HWL2;

/// Records the single-event calls that the batch defaults make, and the MIDI lists.
class RecordingCallback : public ControllerCallback
{
public:
    // One line of text per call, in order of arrival, so a single comparison covers kind, index,
    // value and order.
    std::vector<std::string> m_vecCalls;
    // The shared pointers keep the events alive after the callback has returned.
    std::vector<std::shared_ptr<VX::AB::Event>> m_vecMidi;
    // Counts list deliveries, which tells an empty list apart from no call at all.
    int m_nMidiLists = 0;
    eMidiPortType m_eMidiPort = eMidiPortType(0);

    bool onSwitchEvent(std::uint32_t index, bool pressed) override
    {
        m_vecCalls.push_back("switch " + std::to_string(index) + (pressed ? " down" : " up"));
        return true;
    }
    bool onPedalEvent(std::uint32_t index, float value) override
    {
        m_vecCalls.push_back("pedal " + std::to_string(index) + " " + std::to_string(value));
        return true;
    }
    bool onPotiEvent(std::uint32_t index, float value) override
    {
        m_vecCalls.push_back("poti " + std::to_string(index) + " " + std::to_string(value));
        return true;
    }
    bool onEncoderEvent(std::uint32_t index, std::int32_t steps) override
    {
        m_vecCalls.push_back("encoder " + std::to_string(index) + " " + std::to_string(steps));
        return true;
    }
    bool onJogwheelEvent(std::uint32_t index, const JogwheelEvent& e) override
    {
        m_vecCalls.push_back("jog " + std::to_string(index) + " " + std::to_string(e.m_nSteps));
        return true;
    }
    bool onPadEvent(std::uint32_t index, ePadEventType type, float value) override
    {
        m_vecCalls.push_back("pad " + std::to_string(index) + " " + std::to_string(type) + " " +
                             std::to_string(value));
        return true;
    }
    bool onTouchEvent(std::uint32_t index, const TouchEvent& e) override
    {
        // Logs the second position, so the test sees that the position array travels along with
        // the entry.
        m_vecCalls.push_back("touch " + std::to_string(index) + " " + std::to_string(e.m_aPositions[1]));
        return true;
    }
    // Needed although it adds nothing: the list overload below hides the inherited overload of the
    // same name, and a call with a record on this class would no longer compile. The base version
    // does the walk and ends in the list overload.
    void onMidiEvents(MsgMidiBase& record) override { ControllerCallback::onMidiEvents(record); }
    void onMidiEvents(eMidiPortType portType,
                      const std::list<std::shared_ptr<VX::AB::Event>>& events) override
    {
        ++m_nMidiLists;
        m_eMidiPort = portType;
        // Replaces the earlier contents, so a test that reuses one callback sees just the last
        // delivery.
        m_vecMidi.assign(events.begin(), events.end());
    }
    void onUIntPropertyChanged(std::uint32_t, std::uint32_t) override {}
    void onFloatPropertyChanged(std::uint32_t, float) override {}
    void onDeviceEvent(bool) override {}
    void onFocusEvent(bool) override {}
};

// The indices 3, 7, 1 are not sorted, so a loop that reordered the entries would fail here. A
// second value of 1 means pressed, 0 released.
TEST(ControllerCallbackTest, SwitchBatchBecomesSingleCallsInOrder)
{
    ControlEventsRecord<MsgSwitchesChanged> record(Timestamp(0));
    record.addEntry({3, 1});
    record.addEntry({7, 0});
    record.addEntry({1, 1});
    RecordingCallback cb;
    cb.onSwitchEvents(record);
    EXPECT_EQ(cb.m_vecCalls, (std::vector<std::string>{"switch 3 down", "switch 7 up", "switch 1 down"}));
}

TEST(ControllerCallbackTest, EveryBatchKindReachesItsSingleCall)
{
    RecordingCallback cb;
    ControlEventsRecord<MsgPadsChanged> pads(Timestamp(0));
    // std::to_string writes floats with six decimals, so 0.25 is logged as 0.250000. The pad type
    // appears as its number, 3 for ePadHitOff and 0 for ePadSwitchOn.
    pads.addEntry({5, ePadHitOff, 0.25f});
    pads.addEntry({6, ePadSwitchOn, 0.5f});
    cb.onPadEvents(pads);
    ControlEventsRecord<MsgPedalsChanged> pedals(Timestamp(0));
    pedals.addEntry({1, 0.75f});
    cb.onPedalEvents(pedals);
    ControlEventsRecord<MsgPotisChanged> potis(Timestamp(0));
    potis.addEntry({2, 0.5f});
    cb.onPotiEvents(potis);
    ControlEventsRecord<MsgEncodersChanged> encoders(Timestamp(0));
    encoders.addEntry({4, -3});
    cb.onEncoderEvents(encoders);
    ControlEventsRecord<MsgJogwheelsChanged> jogs(Timestamp(0));
    // The log shows the index 1 and the 7 steps; 1234 and the last 1 are not logged.
    jogs.addEntry({1, 1234, 7, 1});
    cb.onJogwheelEvents(jogs);
    ControlEventsRecord<MsgTouchControlsChanged> touch(Timestamp(0));
    TouchEvent t;
    t.m_nIndex = 2;
    t.m_nPositionCount = 2;
    t.m_aPositions[0] = 100;
    t.m_aPositions[1] = 200;
    touch.addEntry(t);
    cb.onTouchEvents(touch);
    EXPECT_EQ(cb.m_vecCalls,
              (std::vector<std::string>{"pad 5 3 0.250000", "pad 6 0 0.500000", "pedal 1 0.750000",
                                        "poti 2 0.500000", "encoder 4 -3", "jog 1 7", "touch 2 200"}));
}

TEST(ControllerCallbackTest, RecordThatLiesAboutItsCountIsDropped)
{
    ControlEventsRecord<MsgSwitchesChanged> record(Timestamp(0));
    record.addEntry({3, 1});
    record.writeU32(24, 2); // claims a second entry beyond the payload
    RecordingCallback cb;
    cb.onSwitchEvents(record);
    // The first entry is intact, yet it is not delivered either: the count is checked before an
    // entry is handed out.
    EXPECT_TRUE(cb.m_vecCalls.empty());

    // A switch entry has 8 bytes, so this count times 8 wraps to 0xFFFFFFF8 in 32-bit arithmetic,
    // which acts like minus 8: added to an offset of 28 it would give a harmless looking 20. The
    // record still has to be dropped.
    record.writeU32(24, 0xFFFFFFFFu);
    cb.onSwitchEvents(record);
    EXPECT_TRUE(cb.m_vecCalls.empty());
}

/// A received MIDI record with the given words.
struct MidiRecord
{
    std::unique_ptr<MsgMidiSendMultiple> record;

    explicit MidiRecord(const std::vector<std::uint32_t>& words, std::uint32_t portIndex = 0)
    {
        // The record is created for the exact number of words; setEventData then fills it from
        // word 0.
        record = MsgMidiSendMultiple::createMsg(Timestamp(0), eMidiPortTypeExternal, portIndex,
                                                std::uint32_t(words.size()));
        // An empty vector may return a null data pointer, so the copy is left out and the record
        // keeps a count of 0.
        if (!words.empty())
        {
            record->setEventData(0, words.data(), std::uint32_t(words.size()));
        }
    }
};

TEST(ControllerCallbackMidiTest, ShortSysExShortBecomesThreeEvents)
{
    // Short message, SysEx with id 0x43 and 6 data bytes, short message.
    MidiRecord m({0x007F3C90, 0x000043F0, 6, 0x04030201, 0x00000605, 0x00003C80}, 2);
    RecordingCallback cb;
    cb.onMidiEvents(*m.record);
    ASSERT_EQ(cb.m_nMidiLists, 1);
    EXPECT_EQ(cb.m_eMidiPort, eMidiPortTypeExternal);
    ASSERT_EQ(cb.m_vecMidi.size(), 3u);

    // The type is asserted before the static_cast, because reading a different event class through
    // it would be undefined behaviour.
    ASSERT_EQ(cb.m_vecMidi[0]->m_nType, VX::AB::Event::eTypeMidi);
    const auto& first = static_cast<const VX::AB::MidiEvent&>(*cb.m_vecMidi[0]);
    EXPECT_EQ(first.m_nSize, 40u);
    EXPECT_EQ(first.m_nMessage, 0x007F3C90u);
    // The port index of the record is handed on to the event.
    EXPECT_EQ(first.m_nPortIndex, 2);

    ASSERT_EQ(cb.m_vecMidi[1]->m_nType, VX::AB::Event::eTypeMidiSysEx);
    const auto& sysex = static_cast<const VX::AB::MidiSysExEvent&>(*cb.m_vecMidi[1]);
    EXPECT_EQ(sysex.getHeaderWord(), 0x000043F0u);
    // The two data words hold 8 bytes; the length word 6 cuts off the two zero bytes of padding.
    ASSERT_EQ(sysex.getDataLength(), 6u);
    EXPECT_EQ(std::vector<unsigned char>(sysex.getData(), sysex.getData() + 6),
              (std::vector<unsigned char>{1, 2, 3, 4, 5, 6}));

    ASSERT_EQ(cb.m_vecMidi[2]->m_nType, VX::AB::Event::eTypeMidi);
    EXPECT_EQ(static_cast<const VX::AB::MidiEvent&>(*cb.m_vecMidi[2]).m_nMessage, 0x00003C80u);
}

TEST(ControllerCallbackMidiTest, SysExRunningPastTheCountEndsTheWalk)
{
    // The SysEx announces 9 bytes (3 data words) but only 1 data word follows.
    MidiRecord m({0x007F3C90, 0x000043F0, 9, 0x04030201});
    RecordingCallback cb;
    cb.onMidiEvents(*m.record);
    // The short message ahead of the broken SysEx survives: (9 + 3) / 4 = 3 data words are needed,
    // 1 is left, and the walk stops there with what it has collected.
    ASSERT_EQ(cb.m_vecMidi.size(), 1u);
    EXPECT_EQ(cb.m_vecMidi[0]->m_nType, VX::AB::Event::eTypeMidi);

    // A header word as the last word: its length word is missing.
    MidiRecord truncated({0x00003C80, 0x000043F0});
    cb.onMidiEvents(*truncated.record);
    EXPECT_EQ(cb.m_vecMidi.size(), 1u);

    // A length beyond any record.
    MidiRecord huge({0x000043F0, 0xFFFFFFFFu, 0});
    cb.onMidiEvents(*huge.record);
    // One event was stored before, so the vector can be empty now only because a list call with no
    // events arrived. Rounding 0xFFFFFFFF up by adding 3 would wrap to 2 in 32 bits, which must
    // not pass for a SysEx without data words.
    EXPECT_TRUE(cb.m_vecMidi.empty());
}

// A broken SysEx costs the rest of the walk; a count of zero, or one larger than the payload,
// leads to no list call at all.
TEST(ControllerCallbackMidiTest, EmptyOrLyingRecordCallsNothing)
{
    MidiRecord empty({});
    RecordingCallback cb;
    cb.onMidiEvents(*empty.record);
    EXPECT_EQ(cb.m_nMidiLists, 0);

    MidiRecord lying({0x007F3C90});
    // Byte 32 holds the word count. It now says 5, while the payload of 28 bytes has room for 1.
    lying.record->writeU32(32, 5);
    cb.onMidiEvents(*lying.record);
    EXPECT_EQ(cb.m_nMidiLists, 0);
}

/// Only the pure operations: the defaults of everything else.
class MinimalCallback : public ControllerCallback
{
public:
    void onUIntPropertyChanged(std::uint32_t, std::uint32_t) override {}
    void onFloatPropertyChanged(std::uint32_t, float) override {}
    void onDeviceEvent(bool) override {}
    void onFocusEvent(bool) override {}
};

// A result of false means that nobody handled the event. MinimalCallback also has to compile with
// its four overrides, so a further pure operation in ControllerCallback would break it.
TEST(ControllerCallbackTest, SingleEventDefaultsHandleNothing)
{
    MinimalCallback cb;
    EXPECT_FALSE(cb.onSwitchEvent(0, true));
    EXPECT_FALSE(cb.onPedalEvent(0, 0.5f));
    EXPECT_FALSE(cb.onPotiEvent(0, 0.5f));
    EXPECT_FALSE(cb.onEncoderEvent(0, 1));
    EXPECT_FALSE(cb.onJogwheelEvent(0, JogwheelEvent{}));
    EXPECT_FALSE(cb.onPadEvent(0, ePadHitOn, 1.0f));
    EXPECT_FALSE(cb.onTouchEvent(0, TouchEvent{}));
    MidiRecord m({0x007F3C90});
    cb.onMidiEvents(*m.record); // reaches the empty list operation
}

} // namespace

} // namespace ControllerCallbackTests
