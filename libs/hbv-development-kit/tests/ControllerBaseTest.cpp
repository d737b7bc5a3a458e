/*
 * Checks what a controller does without a real device: the defaults of the base class, its
 * handling of debug messages, the packing of MIDI events into one record, and the bookkeeping of
 * the fake controller. Debug messages are built by hand in ReceiveRecord, passed to onDebugMessage
 * and answered in place, so the tests read the reply out of the buffer they sent. The packing
 * tests build events with shortEvent and sysExEvent, hand them to the static
 * createMessageForMidiEvents and compare the words of the record that comes back.
 */
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/testing/FakeController.h"

#include <gtest/gtest.h>

#include <list>
#include <vector>

namespace ControllerBaseTests
{

namespace
{

using namespace VX::HWL2;
using VX::HWL2::TESTING::FakeController;

/// A receive record with room for replies.
struct ReceiveRecord
{
    // Must stay declared before record: members are initialised in declaration order, and record
    // is built from this buffer's address and size.
    std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(Message::s_nMinReceiveCapacity, 0);
    Message record{buffer.data(), buffer.size()};

    ReceiveRecord(std::uint32_t code, std::uint32_t payloadSize, std::uint32_t word20 = 0)
    {
        // The payload is counted from the type word at byte 12, so a size of 12 covers bytes 12 to
        // 23 with the value at 20, while a size of 4 covers the type word alone.
        record.setPayloadSize(payloadSize);
        record.writeU32(12, makeMessageTypeWord(code));
        record.writeU32(20, word20);
    }
};

TEST(ControllerBaseTest, DefaultsOfTheBase)
{
    ControllerUIConfig config;
    config.numLEDs = 12;
    config.numPads = 16;
    FakeController controller(0, config);
    EXPECT_EQ(controller.getUIConfig().numLEDs, 12u);
    EXPECT_EQ(controller.getUIConfig().numPads, 16u);
    EXPECT_EQ(controller.getMaxLEDLevel(), 63);
    // The fake was built with 0, and the 12 in config.numLEDs does not change that: the UI
    // configuration and the LED count are separate values.
    EXPECT_EQ(controller.getLEDCount(), 0u);
    EXPECT_EQ(controller.getTraceCode(), 0u);
    EXPECT_DOUBLE_EQ(controller.getEventTimeThreshold(), 5.0);
    EXPECT_EQ(controller.getLCDDisplayInterface(), nullptr);
    EXPECT_EQ(controller.getLEDDisplayInterface(), nullptr);
    EXPECT_EQ(controller.getLevelMeterInterface(), nullptr);
    EXPECT_EQ(controller.getColorPalette(), &ColorDB::s_arrDeviceToColors[0]);

    std::uint8_t id = 0;
    // The qualified call skips virtual dispatch and so reaches the base version even where a
    // subclass overrides it. It fails, yet still replaces the 0 in id by 255.
    EXPECT_FALSE(controller.ControllerBase::getDeviceID(id));
    EXPECT_EQ(id, 255);
}

TEST(ControllerBaseTest, DebugRequestsSetAndAnswer)
{
    FakeController controller;
    // The first 12 is the payload size, the second the threshold itself.
    ReceiveRecord setThreshold(eMsgDebugSetThreshold, 12, 12);
    EXPECT_TRUE(controller.onDebugMessage(setThreshold.record));
    ReceiveRecord getThreshold(eMsgDebugGetThreshold, 4);
    EXPECT_TRUE(controller.onDebugMessage(getThreshold.record));
    // The answer lands at byte 20, the place where the set request carries its value. The record
    // was created with 0 there, so the 12 comes from the handler.
    EXPECT_EQ(getThreshold.record.getReplyOffset(), 20u);
    EXPECT_EQ(getThreshold.record.getReplySize(), 4u);
    EXPECT_EQ(getThreshold.record.readU32(20), 12u);

    ReceiveRecord setCode(eMsgDebugSetTraceCode, 12, s_nTraceCodeIPC);
    EXPECT_TRUE(controller.onDebugMessage(setCode.record));
    ReceiveRecord getCode(eMsgDebugGetTraceCode, 4);
    EXPECT_TRUE(controller.onDebugMessage(getCode.record));
    EXPECT_EQ(getCode.record.readU32(20), s_nTraceCodeIPC);
    EXPECT_EQ(controller.getTraceCode(), s_nTraceCodeIPC);

    // The default threshold 5.0 reads as 5.
    FakeController fresh;
    ReceiveRecord getDefault(eMsgDebugGetThreshold, 4);
    EXPECT_TRUE(fresh.onDebugMessage(getDefault.record));
    EXPECT_EQ(getDefault.record.readU32(20), 5u);
}

TEST(ControllerBaseTest, DebugSetWithoutItsValueAndOtherCodesAreNotHandled)
{
    FakeController controller;
    // A payload of 4 ends at byte 16, so the 99 at byte 20 lies outside it. The request is refused
    // and the threshold keeps its 5.0.
    ReceiveRecord shortSet(eMsgDebugSetThreshold, 4, 99);
    EXPECT_FALSE(controller.onDebugMessage(shortSet.record));
    EXPECT_DOUBLE_EQ(controller.getEventTimeThreshold(), 5.0);
    ReceiveRecord other(eMsgPing, 12);
    EXPECT_FALSE(controller.onDebugMessage(other.record));
}

std::shared_ptr<VX::AB::Event> shortEvent(std::uint32_t word, std::int32_t portIndex = 0)
{
    return std::make_shared<VX::AB::MidiEvent>(portIndex, word);
}

std::shared_ptr<VX::AB::Event> sysExEvent(std::vector<unsigned char> data)
{
    auto e = VX::AB::MidiSysExEvent::create(unsigned(data.size()));
    // Status byte F0 in the lowest byte, then the id 43; data holds just the bytes that follow
    // these two.
    e->setHeaderWord(0x000043F0);
    e->setSysExData(data.data(), unsigned(data.size()));
    return e;
}

// The SysEx takes four words: header, byte length 6, and two data words because 6 bytes round up
// to 8. With one word for each short message that makes 1 + 4 + 1 = 6.
TEST(MidiRecordForEventsTest, ShortSysExShortGivesSixWordsInOrder)
{
    const std::list<std::shared_ptr<VX::AB::Event>> events = {
        shortEvent(0x007F3C90, 3), sysExEvent({1, 2, 3, 4, 5, 6}), shortEvent(0x3C80)};
    auto m = ControllerBase::createMessageForMidiEvents(Timestamp(5), eMidiPortTypeInternal, events);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->getWordCount(), 6u);
    // 24 fixed bytes plus 6 words of 4 bytes.
    EXPECT_EQ(m->getPayloadSize(), 24u + 24u);
    // Taken from the first event; the last one carries port 0.
    EXPECT_EQ(m->getPortIndex(), 3u);
    EXPECT_EQ(m->getPortType(), eMidiPortTypeInternal);
    // Data bytes fill a word from its lowest byte upwards, so 1, 2, 3, 4 become 0x04030201, and
    // the spare upper bytes of the second data word are zero.
    const std::vector<std::uint32_t> expected = {0x007F3C90, 0x000043F0, 6, 0x04030201, 0x00000605, 0x3C80};
    for (std::uint32_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(m->getWord(i), expected[i]) << i;
    }
}

TEST(MidiRecordForEventsTest, OneShortMessageGivesTheOneWordShape)
{
    auto m = ControllerBase::createMessageForMidiEvents(Timestamp(5), eMidiPortTypeExternal,
                                                        {shortEvent(0x007F3C90, -4)});
    ASSERT_TRUE(m);
    EXPECT_EQ(m->getPayloadSize(), 28u);
    EXPECT_EQ(m->getWordCount(), 1u);
    EXPECT_EQ(m->getPortIndex(), 0u); // negative port index reads as 0
    EXPECT_EQ(m->getWord(0), 0x007F3C90u);
}

TEST(MidiRecordForEventsTest, OtherRecordsAreSkippedAndNothingGivesNoRecord)
{
    auto other = std::make_shared<VX::AB::Event>();
    other->m_nType = 7;
    other->m_nPortIndex = 9;
    EXPECT_FALSE(ControllerBase::createMessageForMidiEvents(Timestamp(0), eMidiPortTypeInternal, {other}));
    EXPECT_FALSE(ControllerBase::createMessageForMidiEvents(Timestamp(0), eMidiPortTypeInternal, {}));

    // The skipped event comes first and has port 9, yet the result has port 1: the index is taken
    // from the first event that is packed.
    auto m = ControllerBase::createMessageForMidiEvents(Timestamp(0), eMidiPortTypeInternal,
                                                        {other, shortEvent(0x90, 1)});
    ASSERT_TRUE(m);
    EXPECT_EQ(m->getWordCount(), 1u);
    EXPECT_EQ(m->getPortIndex(), 1u);
}

TEST(FakeControllerTest, RecordsSendsAndFailsWithoutService)
{
    FakeController controller(4);
    // An empty list is not recorded, which is why one send is counted below after two calls.
    controller.sendMIDIEvents({}, eMidiPortTypeInternal, 0);
    controller.sendMIDIEvents({{0x90, 60, 100, 0}}, eMidiPortTypeExternal, 1);
    EXPECT_TRUE(controller.setUIntProperty(makeFourCC("LED0"), 40));
    EXPECT_TRUE(controller.subscribeToMidiEvents(2));
    ASSERT_EQ(controller.getMidiSends().size(), 1u);
    EXPECT_EQ(controller.getMidiSends()[0].m_ePortType, eMidiPortTypeExternal);
    EXPECT_EQ(controller.getPropertySets().size(), 1u);
    EXPECT_EQ(controller.getMidiSubscriptions(), (std::vector<std::uint32_t>{2}));

    // From here the service calls fail: version keeps its 77, and the event is not added to the
    // sends.
    controller.setConnected(false);
    std::uint32_t version = 77;
    EXPECT_FALSE(controller.getServiceVersion(version));
    EXPECT_EQ(version, 77u);
    EXPECT_FALSE(controller.sendMIDIEvent({0x90, 1, 1, 0}, eMidiPortTypeInternal, 0));
    EXPECT_EQ(controller.getMidiSends().size(), 1u);

    // LED levels work while disconnected: setting one marks it dirty, and updateLEDs clears the
    // marks and notes its argument.
    EXPECT_TRUE(controller.setLEDLevelByte(1, 9));
    EXPECT_EQ(controller.getDirtyLEDs(), (std::vector<std::uint32_t>{1}));
    controller.updateLEDs(true);
    EXPECT_TRUE(controller.getDirtyLEDs().empty());
    EXPECT_EQ(controller.getLEDUpdates(), (std::vector<bool>{true}));
}

} // namespace

} // namespace ControllerBaseTests
