/*
 * Byte streams go into a MIDI parser and what it delivers is compared with an expected list, order
 * included. Recorder turns each delivered event or system-exclusive message into one line of text,
 * so most tests reduce to comparing string vectors. The table-driven test covers message lengths,
 * running status, real-time bytes, system-exclusive framing and the ignore mask, running each case
 * twice. The single tests cover what a table row cannot express: suppressed delivery, reset, the
 * lifetime of message data, the length limit and trace output.
 */
#include "vx/hwl2/MidiParser.h"

#include "vx/gp/DebugTrace.h"
#include "vx/gp/testing/ScopedTraceReset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace MidiParserTests
{

namespace
{

using VX::HWL2::MIDI::Event;
using VX::HWL2::MIDI::Parser;
using VX::HWL2::MIDI::SysEx;
using tBytes = std::vector<unsigned char>;

/// Everything a parser delivered, in order, as text: "E 90 3C 64" for events, "S 430000: 01 02" for
/// system-exclusive messages.
class Recorder
{
public:
    // Has to be constructed before the first parseData call, since nothing delivered earlier
    // reaches the log.
    explicit Recorder(Parser& parser)
    {
        // Both lambdas capture this, so the recorder must stay alive and at the same address for
        // as long as the parser may deliver.
        parser.setCallbacks([this](const Event& e) { m_vecLog.push_back(describe(e)); },
                            [this](const SysEx& s) { m_vecLog.push_back(describe(s)); });
    }
    // Pads with zeros to at least the given number of digits, in upper case: 5 gives "05". A
    // larger value is not cut.
    static std::string hex(unsigned value, int digits = 2)
    {
        // A 32-bit value needs at most 8 digits and the terminator, so 16 characters leave room.
        char text[16];
        std::snprintf(text, sizeof text, "%0*X", digits, value);
        return text;
    }
    static std::string describe(const Event& e)
    {
        // Both data bytes are printed for every event, so a shorter message shows 00 for what it
        // lacks: C4 05 becomes "E C4 05 00".
        return "E " + hex(e.status) + " " + hex(e.data1) + " " + hex(e.data2);
    }
    static std::string describe(const SysEx& s)
    {
        // Six digits show the id as a 24-bit number. A one-byte id stands in the top byte, so 43
        // prints as 430000, while the three bytes 00 20 33 print as 002033.
        std::string text = "S " + hex(s.getManufacturerId(), 6) + ":";
        // Each data byte brings its own leading space, so a message without data ends at the
        // colon, as in "S 430000:".
        for (auto b : s.getData())
            text += " " + hex(b);
        return text;
    }
    std::vector<std::string> m_vecLog;
};

struct tParseCase
{
    // Becomes part of the test name, so it must be unique in the table and use only characters
    // GoogleTest accepts there.
    const char* name;
    // Bit n concerns status F0 + n: 0x0004 suppresses F2 and 0x0100 suppresses F8. Bit 7 is
    // different in effect: the system-exclusive message is still assembled up to F7, but not
    // delivered.
    unsigned int mask;
    tBytes bytes;
    std::vector<std::string> expected;
};

class MidiParserTableTest : public ::testing::TestWithParam<tParseCase>
{
};

TEST_P(MidiParserTableTest, DeliversTheCompletedMessages)
{
    const auto& c = GetParam();
    Parser parser;
    parser.setIgnoreMask(c.mask);
    Recorder recorder(parser);
    parser.parseData(c.bytes.data(), c.bytes.size(), true);
    // Comparing whole vectors also checks the order. A clock inside a note comes out first,
    // because the note completes only with its last data byte.
    EXPECT_EQ(recorder.m_vecLog, c.expected);

    // The same bytes one at a time give the same messages: the state carries over between calls.
    Parser bytewise;
    // The second parser starts from scratch and needs its own mask, otherwise the masked cases
    // would differ between the two runs.
    bytewise.setIgnoreMask(c.mask);
    Recorder bytewiseRecorder(bytewise);
    for (unsigned char b : c.bytes)
        bytewise.parseData(&b, 1, true);
    EXPECT_EQ(bytewiseRecorder.m_vecLog, c.expected);
}

// The last two masks differ only in bit 7: 0xE3F2 - 0xE372 = 0x80. Both ignore the clock (bit 8),
// but only the second lets the system-exclusive message through. In 0xE3F2 bits 2, 3 and 10 are
// clear, which is why F2, F3 and FA still arrive.
const tParseCase s_theCases[] = {
    // Every message length.
    {"NoteOff", 0, {0x80, 0x3C, 0x40}, {"E 80 3C 40"}},
    {"NoteOn", 0, {0x91, 0x3C, 0x64}, {"E 91 3C 64"}},
    {"PolyPressure", 0, {0xA2, 0x3C, 0x10}, {"E A2 3C 10"}},
    {"ControlChange", 0, {0xB3, 0x07, 0x7F}, {"E B3 07 7F"}},
    {"ProgramChange", 0, {0xC4, 0x05}, {"E C4 05 00"}},
    {"ChannelPressure", 0, {0xD5, 0x33}, {"E D5 33 00"}},
    {"PitchBend", 0, {0xE6, 0x00, 0x40}, {"E E6 00 40"}},
    {"TimeCodeQuarterFrame", 0, {0xF1, 0x25}, {"E F1 25 00"}},
    {"SongPosition", 0, {0xF2, 0x10, 0x20}, {"E F2 10 20"}},
    {"SongSelect", 0, {0xF3, 0x03}, {"E F3 03 00"}},
    {"TuneRequest", 0, {0xF6}, {"E F6 00 00"}},
    {"Clock", 0, {0xF8}, {"E F8 00 00"}},
    {"Start", 0, {0xFA}, {"E FA 00 00"}},
    {"ActiveSensing", 0, {0xFE}, {"E FE 00 00"}},
    {"Reset", 0, {0xFF}, {"E FF 00 00"}},
    // Running status after channel messages, none after system common messages.
    {"RunningStatusNotes", 0, {0x90, 0x3C, 0x64, 0x3C, 0x00}, {"E 90 3C 64", "E 90 3C 00"}},
    {"RunningStatusPrograms", 0, {0xC0, 0x05, 0x06}, {"E C0 05 00", "E C0 06 00"}},
    {"NoRunningStatusAfterSongPosition", 0, {0xF2, 0x10, 0x20, 0x30}, {"E F2 10 20"}},
    {"SystemCommonEndsRunningStatus", 0, {0x90, 0x3C, 0x64, 0xF6, 0x3C, 0x00}, {"E 90 3C 64", "E F6 00 00"}},
    {"DataWithoutStatusDropped", 0, {0x3C, 0x64, 0x90, 0x3C, 0x64}, {"E 90 3C 64"}},
    {"UndefinedSystemCommonDropsData", 0, {0xF4, 0x01, 0xF5, 0x02, 0xF7, 0x03}, {}},
    {"IncompleteNoteReplacedByNewStatus", 0, {0x90, 0x3C, 0xB0, 0x07, 0x7F}, {"E B0 07 7F"}},
    // Real-time bytes anywhere, without breaking the message they stand in.
    {"ClockInsideNote", 0, {0x90, 0x3C, 0xF8, 0x64}, {"E F8 00 00", "E 90 3C 64"}},
    {"ClockInsideSysEx", 0, {0xF0, 0x43, 0x01, 0xF8, 0x02, 0xF7}, {"E F8 00 00", "S 430000: 01 02"}},
    {"UndefinedRealTimeNeverDelivered", 0, {0xFD, 0xF9, 0xFD}, {"E F9 00 00"}},
    // System-exclusive messages.
    {"SysExOneByteId", 0, {0xF0, 0x43, 0x01, 0x02, 0xF7}, {"S 430000: 01 02"}},
    {"SysExThreeByteId", 0, {0xF0, 0x00, 0x20, 0x33, 0x7F, 0xF7}, {"S 002033: 7F"}},
    {"SysExIdOnly", 0, {0xF0, 0x43, 0xF7}, {"S 430000:"}},
    {"SysExWithoutId", 0, {0xF0, 0xF7}, {}},
    {"SysExIncompleteThreeByteId", 0, {0xF0, 0x00, 0x20, 0xF7}, {}},
    {"SysExCutByNote", 0, {0xF0, 0x43, 0x01, 0x90, 0x3C, 0x64}, {"E 90 3C 64"}},
    {"SysExCutBySysEx", 0, {0xF0, 0x43, 0x01, 0xF0, 0x41, 0x02, 0xF7}, {"S 410000: 02"}},
    {"TwoSysExInARow", 0, {0xF0, 0x43, 0x01, 0xF7, 0xF0, 0x41, 0xF7}, {"S 430000: 01", "S 410000:"}},
    // The ignore mask.
    {"MaskIgnoresSysExStart", 0x0001, {0xF0, 0x43, 0x01, 0xF7}, {}},
    {"MaskBit7AssemblesButKeepsSysEx", 0x0080, {0xF0, 0x43, 0x01, 0xF7, 0x90, 0x3C, 0x64}, {"E 90 3C 64"}},
    {"MaskIgnoresSongPositionAndItsData", 0x0004, {0xF2, 0x10, 0x20}, {}},
    {"MaskIgnoresClock", 0x0100, {0x90, 0x3C, 0xF8, 0x64}, {"E 90 3C 64"}},
    {"ServiceMask",
     0xE3F2,
     {0xF8, 0xF1, 0x01, 0xF2, 0x01, 0x02, 0xF3, 0x04, 0xF6, 0xFA, 0xFE, 0xFF, 0xF0, 0x43, 0x01, 0xF7, 0xB0,
      0x01, 0x02},
     {"E F2 01 02", "E F3 04 00", "E FA 00 00", "E B0 01 02"}},
    {"VirtualPortMask", 0xE372, {0xF0, 0x43, 0x01, 0xF7, 0xF8}, {"S 430000: 01"}},
};

// The generator replaces the default numeric suffix with the name of the case, so a failure or a
// test filter shows which row is meant.
INSTANTIATE_TEST_SUITE_P(Messages, MidiParserTableTest, ::testing::ValuesIn(s_theCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MidiParserTest, WithoutDeliveryTheStateStillAdvances)
{
    Parser parser;
    Recorder recorder(parser);
    // The clock would be delivered at once if delivery were on. Without it an empty log would
    // prove nothing, as the note is still incomplete.
    const tBytes first = {0x90, 0x3C, 0xF8};
    parser.parseData(first.data(), first.size(), false);
    EXPECT_TRUE(recorder.m_vecLog.empty());
    // This one byte completes the note only if 90 and 3C were remembered from the undelivered
    // call.
    const tBytes second = {0x64};
    parser.parseData(second.data(), second.size(), true);
    EXPECT_EQ(recorder.m_vecLog, (std::vector<std::string>{"E 90 3C 64"}));
}

TEST(MidiParserTest, ResetLosesRunningStatusAndTheSysExUnderWay)
{
    Parser parser;
    Recorder recorder(parser);
    // One finished note, then a system-exclusive message left open after its id and one data byte.
    const tBytes note = {0x90, 0x3C, 0x64, 0xF0, 0x43, 0x01};
    parser.parseData(note.data(), note.size(), true);
    parser.reset();
    // After the reset 3C 00 have no status to belong to and F7 closes nothing. With the message
    // still open, these bytes would end in "S 430000: 01 3C 00 02".
    const tBytes rest = {0x3C, 0x00, 0x02, 0xF7};
    parser.parseData(rest.data(), rest.size(), true);
    EXPECT_EQ(recorder.m_vecLog, (std::vector<std::string>{"E 90 3C 64"}));
}

TEST(MidiParserTest, SysExDataIsEmptiedAfterTheCallback)
{
    Parser parser;
    std::vector<std::size_t> sizes;
    // Keeps the address of the delivered object to look at it again after parseData has returned,
    // while the parser still exists.
    const SysEx* delivered = nullptr;
    parser.setCallbacks(nullptr,
                        [&](const SysEx& s)
                        {
                            sizes.push_back(s.getData().size());
                            delivered = &s;
                        });
    const tBytes bytes = {0xF0, 0x43, 0x01, 0x02, 0x03, 0xF7};
    parser.parseData(bytes.data(), bytes.size(), true);
    // Three bytes, since the id 43 is not part of the data. The assertion also stops the test
    // before the pointer is used if no message arrived.
    ASSERT_EQ(sizes, (std::vector<std::size_t>{3}));
    EXPECT_TRUE(delivered->getData().empty());
}

TEST(MidiParserTest, SysExUpToTheLimitIsDeliveredALongerOneIsDroppedWhole)
{
    VX::GP::Testing::ScopedTraceReset traceReset;
    // Runs the same stream at the limit and one byte above it. The conversions give both list
    // entries one type.
    for (const std::size_t dataLength :
         {std::size_t(Parser::s_nMaxSysExLength), std::size_t(Parser::s_nMaxSysExLength) + 1})
    {
        SCOPED_TRACE(dataLength);
        Parser parser;
        std::vector<std::size_t> sizes;
        parser.setCallbacks(nullptr, [&](const SysEx& s) { sizes.push_back(s.getData().size()); });
        tBytes bytes = {0xF0, 0x43};
        // 0x11 has its top bit clear, so it counts as data. The limit applies to these bytes
        // alone, without the id before them.
        bytes.insert(bytes.end(), dataLength, 0x11);
        bytes.push_back(0xF7);
        // The message that follows is unharmed.
        bytes.insert(bytes.end(), {0xF0, 0x41, 0x05, 0xF7});
        // Capturing begins before tracing is switched on, and tracing is switched down again
        // before the text is fetched, so any trace line of this parse ends up in the captured
        // text.
        testing::internal::CaptureStderr();
        VX::GP::DebugTrace::setMode(VX::GP::DebugTrace::eModeAllGroups);
        parser.parseData(bytes.data(), bytes.size(), true);
        VX::GP::DebugTrace::setMode(VX::GP::DebugTrace::eModeUnconditional);
        const std::string trace = testing::internal::GetCapturedStderr();
        if (dataLength <= Parser::s_nMaxSysExLength)
        {
            // The 1 is the single data byte 05 of the message that follows.
            EXPECT_EQ(sizes, (std::vector<std::size_t>{dataLength, 1}));
            EXPECT_EQ(trace, "");
        }
        else
        {
            // No shortened version may arrive: the only size recorded belongs to the following
            // message.
            EXPECT_EQ(sizes, (std::vector<std::size_t>{1}));
            // The limit is spelled out in this text as 65536, so a change to the parser's wording
            // or limit has to be carried over here.
            EXPECT_NE(trace.find("HWL.MIDI.Parser: Dropped a SysEx message longer than 65536 bytes."),
                      std::string::npos)
                << trace;
        }
    }
}

TEST(MidiParserTest, CancelledSysExIsTracedWhenTheGroupIsOn)
{
    VX::GP::Testing::ScopedTraceReset traceReset;
    Parser parser;
    // The note's status byte 90 arrives before any F7 and so cancels the open message.
    const tBytes bytes = {0xF0, 0x43, 0x01, 0x90, 0x3C, 0x64};
    VX::GP::DebugTrace::setMode(VX::GP::DebugTrace::eModeEnabledGroups);
    VX::GP::DebugTrace::enableGroup("HWL.MIDI.Parser");
    testing::internal::CaptureStderr();
    parser.parseData(bytes.data(), bytes.size(), true);
    // Comparing the entire output shows that the cancellation gives exactly one line and that the
    // completed note after it gives none.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "HWL.MIDI.Parser: Cancelled invalid SysEx message.\n");
}

} // namespace

} // namespace MidiParserTests
