/*
 * Pins down the byte layout of the message records and the checks made on received ones. The
 * builder tests create a record, then read fixed offsets back, so a moved field fails even if the
 * getters still agree with the setters. In these layouts the type word sits at offset 12 and the
 * payload size counts from there, which is why a payload of 28 bytes ends at offset 40. The later
 * tests go the other way: they write counts, lengths or sizes that do not match the record and
 * expect isRecordConsistent or the readers to refuse them.
 */
#include "vx/hwl2/MessageCheck.h"
#include "vx/hwl2/MessageStrings.h"
#include "vx/hwl2/MsgControlEvents.h"
#include "vx/hwl2/MsgDeviceConnect.h"
#include "vx/hwl2/MsgMidi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace MessageRecordsTests
{

namespace
{

using namespace VX::HWL2;

// A failed read is recorded as a non-fatal failure and the caller still gets a vector of the
// requested size, so the comparison that follows runs as well.
std::vector<std::uint8_t> bytesOf(const Message& m, std::size_t offset, std::size_t count)
{
    std::vector<std::uint8_t> out(count);
    EXPECT_TRUE(m.readBytes(offset, out.data(), count));
    return out;
}

struct TypeWordCase
{
    // Only printed on failure. The suite passes no name generator, so its tests are numbered and a
    // label may hold characters such as '$' that a test name may not.
    const char* label;
    std::uint32_t code;
    std::uint32_t expectedWord;
};

void PrintTo(const TypeWordCase& c, std::ostream* os)
{
    *os << c.label;
}

class TypeWordTest : public testing::TestWithParam<TypeWordCase>
{
};

// The top byte of the type word is the version, 2, and the code's characters fill the bytes below
// it from the top. "SgV" is 0x53, 0x67, 0x56 and gives 0x02536756; a code of two characters leaves
// the lowest byte 0, as in 0x024D5300 for "MS".
TEST_P(TypeWordTest, CodeBecomesVersionedTypeWord)
{
    const TypeWordCase& c = GetParam();
    SimpleMessage<> m(c.code, 4);
    EXPECT_EQ(m.getType(), c.expectedWord);
    EXPECT_EQ(m.getVersion(), 2u);
    EXPECT_EQ(m.getCode(), c.code);
    // The type word travels little-endian at +12.
    const std::vector<std::uint8_t> expected = {
        std::uint8_t(c.expectedWord), std::uint8_t(c.expectedWord >> 8), std::uint8_t(c.expectedWord >> 16),
        std::uint8_t(c.expectedWord >> 24)};
    EXPECT_EQ(bytesOf(m, 12, 4), expected);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, TypeWordTest,
                         testing::Values(TypeWordCase{"SgV", eMsgGetServiceVersion, 0x02536756},
                                         TypeWordCase{"MS", eMsgMidi, 0x024D5300},
                                         TypeWordCase{"DNplus", eMsgDeviceArrived, 0x02444E2B},
                                         TypeWordCase{"Dg$", eMsgGetDeviceClassEnabled, 0x02446724},
                                         TypeWordCase{"hashhash", eMsgTraceClients, 0x02232300},
                                         TypeWordCase{"sN", eMsgSwitchesChanged, 0x02734E00}));

// Read as a number, the first character is the most significant byte: 't', 'r', 'u', 'e' is 0x74,
// 0x72, 0x75, 0x65. Shorter words are filled with a space, as the final 0x20 of the application
// mode shows.
TEST(FourCharacterWordTest, WordsHaveTheirFirstCharacterOnTop)
{
    EXPECT_EQ(s_nResultTrue, 0x74727565u);
    EXPECT_EQ(std::uint32_t(eDeviceModeApplication), 0x41505020u);
    EXPECT_EQ(std::uint32_t(eClientRolePrimary), 0x70726D79u);
    EXPECT_EQ(s_nApplicationCode, 0x56784D4Du);
}

TEST(MessageCatalogueTest, EveryCodeOnceAndAtLeastItsTypeWord)
{
    std::size_t count = 0;
    const MessageInfo* table = getMessageCatalogue(count);
    std::set<std::uint32_t> seen;
    for (std::size_t i = 0; i < count; ++i)
    {
        // insert reports false in its second member for a code already seen, so a duplicate entry
        // fails here with its name.
        EXPECT_TRUE(seen.insert(table[i].code).second) << getMessageName(table[i].code);
        // Four bytes is the type word itself, the least any payload can hold.
        EXPECT_GE(table[i].minPayloadSize, 4u) << getMessageName(table[i].code);
        // The lookup takes the complete type word, version included, and must return the table's
        // own entry, not merely an equal one.
        EXPECT_EQ(findMessageInfo(makeMessageTypeWord(table[i].code)), &table[i]);
    }
    EXPECT_EQ(findMessageInfo(makeMessageCode("zz")), nullptr);
    EXPECT_EQ(getMessageName(0x02536756), "SgV");
    EXPECT_EQ(getMessageName(eMsgMidi), "MS");
    // An unknown code is shown in hex without its version byte, so 0x01020304 loses the leading
    // 01.
    EXPECT_EQ(getMessageName(0x01020304), "0x020304");
}

// The stored length counts the terminator: 600 characters are cut to 511, plus one makes 512, and
// the payload is 16 + 512 = 528. The text starts at offset 28, directly behind its length at 24.
TEST(StringRecordTest, SetASCIIStringCutsLongTextTo511CharactersAndTerminator)
{
    MessageSetASCIIString m(eMsgConnectionEstablished, std::string(600, 'x'));
    EXPECT_EQ(m.readU32(24), 512u);
    EXPECT_EQ(m.getPayloadSize(), 528u);
    EXPECT_EQ(m.getReplyOffset(), 16u);
    EXPECT_EQ(m.getReplySize(), 0u);
    EXPECT_EQ(m.readU8(28 + 510), 'x');
    EXPECT_EQ(m.readU8(28 + 511), 0);
    EXPECT_EQ(m.getString(), std::string(511, 'x'));
}

TEST(StringRecordTest, GetStringRequestsAndTheirReplies)
{
    MessageGetASCIIString ascii(eMsgGetSerialNumber);
    // The request is nothing but its type word; the text travels only in the reply.
    EXPECT_EQ(ascii.getPayloadSize(), 4u);
    EXPECT_EQ(ascii.getReplyOffset(), 24u);
    // Before a result is set, the reply size is the room for the largest answer: a length word of
    // 4 bytes plus 512 units, so 516 here and 4 + 2 * 512 = 1028 for UTF-16. setResult shrinks it
    // to what is really used, for "SN123" 5 characters, a terminator and the length word.
    EXPECT_EQ(ascii.getReplySize(), 516u);
    ascii.setResult("SN123");
    EXPECT_EQ(ascii.getReplyOffset(), 24u);
    EXPECT_EQ(ascii.getReplySize(), 6u + 4u);
    EXPECT_EQ(ascii.getString(), "SN123");

    MessageGetUTF16String utf16(eMsgGetClientName);
    EXPECT_EQ(utf16.getReplySize(), 1028u);
    utf16.setResult(u"Näme");
    EXPECT_EQ(utf16.getReplySize(), 2u * 5u + 4u);
    EXPECT_EQ(utf16.getString(), u"Näme");
}

TEST(StringRecordTest, DeviceArrivalCarriesProductAndSerialNumber)
{
    MessageSetUTF16String m(eMsgDeviceArrived, u"A1");
    // The constructor takes only the string, so the word at offset 20 is written separately. The
    // length at 24 counts UTF-16 units, not bytes: two characters and a terminator are 3 units but
    // 6 bytes.
    m.writeU32(20, 0x1100);
    EXPECT_EQ(m.getPayloadSize(), 16u + 2u * 3u);
    EXPECT_EQ(m.readU32(20), 0x1100u);
    EXPECT_EQ(m.readU32(24), 3u);
    EXPECT_EQ(m.readU16(28), u'A');
    EXPECT_EQ(m.readU16(30), u'1');
    EXPECT_EQ(m.readU16(32), 0u);
    EXPECT_TRUE(isRecordConsistent(m));
}

TEST(StringRecordTest, LyingLengthReadsAsEmpty)
{
    MessageGetASCIIString m(eMsgGetDriverVersion);
    // Overwrites the length with one far above the 512 allowed. The reader then gives an empty
    // string and clears the flag, which starts as true so that the change is visible; getString
    // gives the same empty text without a flag.
    m.writeU32(24, 100000);
    bool valid = true;
    EXPECT_EQ(StringField::readASCII(m, 24, 512, &valid), "");
    EXPECT_FALSE(valid);
    EXPECT_EQ(m.getString(), "");
}

/// A field near the end of a record: the text is cut to the units that fit with their terminator, in either
/// width, and a stored length that the record cannot hold reads as invalid.
TEST(StringRecordTest, FieldsAtTheRecordsEndAreCutToTheRoomLeft)
{
    // 40 bytes: the length at 24, then 12 bytes of text (12 ASCII units or 6 UTF-16 units).
    SimpleMessage<40> ascii(eMsgConnectionEstablished, 0);
    // The result is the number of units written, terminator included. The room left decides here,
    // not the limit of 512: 40 - 28 = 12 bytes hold 11 characters and the terminator at offset 39.
    EXPECT_EQ(StringField::writeASCII(ascii, 24, std::string(30, 'a'), 512), 12u);
    EXPECT_EQ(ascii.readU8(39), 0u);
    EXPECT_EQ(StringField::readASCII(ascii, 24, 512), std::string(11, 'a'));

    SimpleMessage<40> utf16(eMsgConnectionEstablished, 0);
    EXPECT_EQ(StringField::writeUTF16(utf16, 24, std::u16string(30, u'\u00e4'), 512), 6u);
    EXPECT_EQ(utf16.readU16(38), 0u);
    EXPECT_EQ(StringField::readUTF16(utf16, 24, 512), std::u16string(5, u'\u00e4'));

    // No room for even a terminator, and no units allowed: nothing is written.
    SimpleMessage<40> full(eMsgConnectionEstablished, 0);
    // A length at 36 ends exactly at the record's end, and one at 35 leaves a single byte, too
    // little for a UTF-16 unit. The length word must stay unwritten too, as the zero at 24 shows
    // for the third call.
    EXPECT_EQ(StringField::writeASCII(full, 36, "abc", 512), 0u);
    EXPECT_EQ(StringField::writeUTF16(full, 35, u"abc", 512), 0u);
    EXPECT_EQ(StringField::writeUTF16(full, 24, u"abc", 0), 0u);
    EXPECT_EQ(full.readU32(24), 0u);

    bool valid = true;
    utf16.writeU32(24, 7);
    EXPECT_EQ(StringField::readUTF16(utf16, 24, 512, &valid), u"");
    EXPECT_FALSE(valid) << "7 UTF-16 units do not fit in 12 bytes";
    // The text was never altered, so restoring a length that fits makes the field readable again.
    utf16.writeU32(24, 6);
    EXPECT_EQ(StringField::readUTF16(utf16, 24, 512, &valid), std::u16string(5, u'\u00e4'));
    EXPECT_TRUE(valid);
}

// The name of 10 characters counts 11 units with its terminator and starts at offset 32, giving a
// payload of 20 + 22 bytes. The reply begins at 24, where the request keeps the role, so answering
// overwrites the role and the name behind it.
TEST(ConnectRecordTest, RequestLayout)
{
    MsgDeviceConnectBase m(eMsgDeviceConnectInstance, 0x1340, s_nApplicationCode, u"Don't care",
                           eClientRolePrimary);
    EXPECT_EQ(m.getType(), 0x02444900u);
    // Offset 15 is the highest byte of the little-endian type word, which is the version.
    EXPECT_EQ(m.readU8(15), 2u);
    EXPECT_EQ(m.readU32(16), 0x1340u);
    EXPECT_EQ(m.readU32(20), s_nApplicationCode);
    EXPECT_EQ(m.readU32(24), std::uint32_t(eClientRolePrimary));
    EXPECT_EQ(m.readU32(28), 11u);
    EXPECT_EQ(m.getPayloadSize(), 20u + 2u * 11u);
    EXPECT_EQ(m.getReplyOffset(), 24u);
    EXPECT_EQ(m.getReplySize(), 1032u);
    EXPECT_EQ(m.getName(), u"Don't care");
    EXPECT_TRUE(isRecordConsistent(m));
}

TEST(ConnectRecordTest, LongNameIsCutTo1023UnitsAndTerminator)
{
    MsgDeviceConnectBase m(eMsgDeviceConnect, 1, 2, std::u16string(3000, u'n'), eClientRoleMidi);
    EXPECT_EQ(m.readU32(28), 1024u);
    EXPECT_EQ(m.getPayloadSize(), 20u + 2048u);
    EXPECT_EQ(m.getName().size(), 1023u);
}

// The reply is the result word, then each name as a length with terminator followed by its bytes.
// The second length sits right behind the first name without padding, at 32 + 3 = 35, so it is
// read from an unaligned offset. The reply size is 16 plus both lengths, 16 + 3 + 4 = 23.
TEST(ConnectRecordTest, ReplyWithPortNamesByteForByte)
{
    MsgDeviceConnectBase m(eMsgDeviceConnect, 1, 2, u"App", eClientRolePrimary);
    m.setInOutPortNames("AB", "CDE");
    EXPECT_EQ(m.readU32(24), s_nResultTrue);
    EXPECT_EQ(m.readU32(28), 3u);
    EXPECT_EQ(bytesOf(m, 32, 3), (std::vector<std::uint8_t>{'A', 'B', 0}));
    EXPECT_EQ(m.readU32(35), 4u);
    EXPECT_EQ(bytesOf(m, 39, 4), (std::vector<std::uint8_t>{'C', 'D', 'E', 0}));
    EXPECT_EQ(m.getReplyOffset(), 24u);
    EXPECT_EQ(m.getReplySize(), 23u);
    EXPECT_EQ(m.getResult(), s_nResultTrue);
    EXPECT_EQ(m.getInPortName(), "AB");
    EXPECT_EQ(m.getOutPortName(), "CDE");
}

// One empty name is enough to fail the whole reply: the result and both lengths become 0, even
// though the other name was given. The getters then return "<null>", which differs from the empty
// string a bad length yields.
TEST(ConnectRecordTest, EmptyPortNameMakesTheReplyAFailure)
{
    MsgDeviceConnectBase m(eMsgDeviceConnect, 1, 2, u"App", eClientRolePrimary);
    m.setInOutPortNames("", "CDE");
    EXPECT_EQ(m.getResult(), 0u);
    EXPECT_EQ(m.readU32(28), 0u);
    EXPECT_EQ(m.readU32(32), 0u);
    EXPECT_EQ(m.getInPortName(), "<null>");
    EXPECT_EQ(m.getOutPortName(), "<null>");
}

TEST(ConnectRecordTest, LongPortNamesStillFitTheRequestersReply)
{
    MsgDeviceConnectBase m(eMsgDeviceConnect, 1, 2, u"App", eClientRolePrimary);
    m.setInOutPortNames(std::string(2000, 'i'), std::string(2000, 'o'));
    const std::uint32_t inLength = m.readU32(28);
    const std::uint32_t outLength = m.readU32(32 + inLength);
    EXPECT_EQ(inLength, 512u);
    EXPECT_LE(outLength, 508u);
    // The tightest bound of the three: with 16 fixed bytes, 1016 bytes of names just fill the 1032
    // the requester has room for. As the first name takes 512, at most 504 are left for the
    // second.
    EXPECT_LE(inLength + outLength, 1016u);
    EXPECT_LE(m.getReplySize(), 1032u);
    EXPECT_EQ(m.getOutPortName(), std::string(outLength - 1, 'o'));
}

TEST(ConnectRecordTest, ResultAloneSetsAMinimalReply)
{
    MsgDeviceConnectBase m(eMsgDeviceConnect, 1, 2, u"App", eClientRolePrimary);
    // Clears the reply range first, so the offset and size checked below must come from setResult
    // alone.
    m.setReply(0, 0);
    m.setResult(makeFourCC("eNoD"));
    EXPECT_EQ(m.getReplyOffset(), 24u);
    EXPECT_EQ(m.getReplySize(), 4u);
    EXPECT_EQ(m.getResult(), makeFourCC("eNoD"));
}

TEST(ConnectRecordTest, LyingInPortLengthGivesNoNames)
{
    MsgDeviceConnectBase m(eMsgDeviceConnect, 1, 2, u"App", eClientRolePrimary);
    m.setInOutPortNames("AB", "CDE");
    // The second name's position follows from the first name's length, so one bad length loses
    // both names.
    m.writeU32(28, 0xFFFFFF00u);
    EXPECT_EQ(m.getInPortName(), "");
    EXPECT_EQ(m.getOutPortName(), "");
}

TEST(ConnectionEstablishedTest, CarriesThePortNameAndAnswers)
{
    MsgConnectionEstablished m("vx.client.notify");
    EXPECT_EQ(m.getCode(), std::uint32_t(eMsgConnectionEstablished));
    // The port name has 16 characters, 17 with the terminator.
    EXPECT_EQ(m.getPayloadSize(), 16u + 17u);
    EXPECT_EQ(m.getReplyOffset(), 16u);
    EXPECT_EQ(m.getReplySize(), 4u);
    EXPECT_EQ(m.getPortName(), "vx.client.notify");
    m.setResult(true);
    EXPECT_TRUE(m.getResult());
}

// The timestamp goes out as two words, the high one first at 16 and the low one at 20, although
// each word is little-endian. Port type, port index and word count follow, and the events start at
// 36, so one event makes a payload of 24 + 4 = 28.
TEST(MidiRecordTest, NoteOnInOneWordRecord)
{
    const Timestamp t(0x0000000123456789LL);
    MsgMidiSend1 m(t, eMidiPortTypeExternal, 0, MIDI::Event{0x90, 0x3C, 0x7F, 0});
    EXPECT_EQ(m.getPayloadSize(), 28u);
    EXPECT_EQ(m.getType(), 0x024D5300u);
    EXPECT_EQ(m.getReplyOffset(), 16u);
    EXPECT_EQ(m.getReplySize(), 0u);
    EXPECT_EQ(m.readU32(16), 0x1u);
    EXPECT_EQ(m.readU32(20), 0x23456789u);
    EXPECT_EQ(m.readU32(24), 2u);
    EXPECT_EQ(m.readU32(28), 0u);
    EXPECT_EQ(m.readU32(32), 1u);
    EXPECT_EQ(bytesOf(m, 36, 4), (std::vector<std::uint8_t>{0x90, 0x3C, 0x7F, 0x00}));
    EXPECT_EQ(m.getTimestamp(), t);
    EXPECT_TRUE(isRecordConsistent(m));
}

// A one-byte ID sits in the top byte of the 24-bit number. The data begins with 0xF0 and the three
// ID bytes, then the data length as a word, then the data filled with zeros to whole words: 4 + 4
// + 8 bytes are 4 words. The length stays 5, so the filling can be told from data.
TEST(MidiRecordTest, SysExWithOneByteIdAndFiveDataBytes)
{
    const MIDI::SysEx sysex(0x430000, {1, 2, 3, 4, 5});
    auto m = MsgMidiSendMultiple::createMsg(Timestamp(7), eMidiPortTypeInternal, 0, sysex);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->getWordCount(), 4u);
    EXPECT_EQ(m->getPayloadSize(), 40u);
    EXPECT_EQ(bytesOf(*m, 36, 16),
              (std::vector<std::uint8_t>{0xF0, 0x43, 0, 0, 5, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0}));
}

// A three-byte ID starts with 0, so 0x2033 is sent as 00 20 33. The closing 0xF7 is dropped and
// not counted, leaving a length of 2.
TEST(MidiRecordTest, SysExWithThreeByteIdAndTrailingEndByte)
{
    const MIDI::SysEx sysex(0x2033, {0x10, 0x11, 0xF7});
    auto m = MsgMidiSendMultiple::createMsg(Timestamp(0), eMidiPortTypeInternal, 3, sysex);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->getWordCount(), 3u);
    EXPECT_EQ(m->getPortIndex(), 3u);
    EXPECT_EQ(bytesOf(*m, 36, 12),
              (std::vector<std::uint8_t>{0xF0, 0x00, 0x20, 0x33, 2, 0, 0, 0, 0x10, 0x11, 0, 0}));
}

TEST(MidiRecordTest, SysExWithoutManufacturerIdGivesNoRecord)
{
    EXPECT_FALSE(
        MsgMidiSendMultiple::createMsg(Timestamp(0), eMidiPortTypeInternal, 0, MIDI::SysEx(0, {1, 2})));
}

TEST(MidiRecordTest, EventVectorAndEmptyRecord)
{
    const std::vector<MIDI::Event> events = {{0x90, 1, 2, 0}, {0x80, 1, 0, 0}};
    auto m = MsgMidiSendMultiple::createMsg(Timestamp(0), eMidiPortTypeInternal, 0, events);
    EXPECT_EQ(m->getWordCount(), 2u);
    EXPECT_EQ(m->getPayloadSize(), 32u);
    EXPECT_EQ(MIDI::Event::fromWord(m->getWord(1)), events[1]);

    // The explicit type selects the overload that takes a word count. Even with no words the
    // record keeps room for at least one, since 36 + 4 = 40.
    auto empty = MsgMidiSendMultiple::createMsg(Timestamp(0), eMidiPortTypeInternal, 0, std::uint32_t(0));
    EXPECT_EQ(empty->getWordCount(), 0u);
    EXPECT_EQ(empty->getPayloadSize(), 24u);
    EXPECT_GE(empty->getCapacity(), 40u);

    const std::uint32_t words[] = {0x11, 0x22};
    EXPECT_TRUE(m->setEventData(0, words, 2));
    EXPECT_EQ(m->getWord(1), 0x22u);
    // Start plus count must stay within the record's words: 1 + 2 is beyond its 2, so the call is
    // refused.
    EXPECT_FALSE(m->setEventData(1, words, 2));
}

// Entries of 8 bytes, index then value, start at 28 behind their count at 24. Removing one closes
// the gap, so the entry with index 9 moves to position 0 and the payload shrinks by 8.
TEST(ControlEventsRecordTest, BuildsAndReadsEntries)
{
    ControlEventsRecord<MsgSwitchesChanged> m(Timestamp::fromWords(1, 2));
    EXPECT_TRUE(m.addEntry({4, 1}));
    EXPECT_TRUE(m.addEntry({9, 0}));
    EXPECT_EQ(m.getType(), 0x02734E00u);
    EXPECT_EQ(m.getPayloadSize(), 16u + 2u * 8u);
    EXPECT_EQ(m.readU32(24), 2u);
    EXPECT_EQ(m.readU32(28), 4u);
    EXPECT_EQ(m.readU32(32), 1u);
    EXPECT_EQ(m.readU32(36), 9u);
    EXPECT_TRUE(m.isConsistent());
    EXPECT_TRUE(isRecordConsistent(m));

    EXPECT_TRUE(m.removeEntry(0));
    EXPECT_EQ(m.getEntryCount(), 1u);
    EXPECT_EQ(m.getPayloadSize(), 24u);
    EXPECT_EQ(m.getEntry(0).m_nIndex, 9u);
}

TEST(ControlEventsRecordTest, FullRecordRefusesMoreEntries)
{
    ControlEventsRecord<MsgPedalsChanged> m(Timestamp(0));
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(m.addEntry({i, 0.5f}));
    }
    // The record has a fixed capacity, four entries for pedals; a fifth is refused and the count
    // stays as it was.
    EXPECT_FALSE(m.addEntry({4, 0.5f}));
    EXPECT_EQ(m.getEntryCount(), 4u);
}

/// A receive buffer as the transport hands it over: payload bytes plus stale room behind them.
struct ReceivedRecord
{
    // Must be declared before the record, whose initializer takes this vector's data pointer. Its
    // 4096 bytes exceed every payload in the table below, so a refusal there comes from the
    // payload size and not from the buffer's end.
    std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(4096, 0);
    Message record{buffer.data(), buffer.size()};

    ReceivedRecord(std::uint32_t code, std::uint32_t payloadSize)
    {
        record.setPayloadSize(payloadSize);
        record.writeU32(12, makeMessageTypeWord(code));
    }
};

struct LyingCase
{
    const char* label;
    std::uint32_t code;
    std::uint32_t payloadSize;
    // Where the count or length word lies in this kind of record, measured from the record's
    // start.
    std::size_t countOffset;
    std::uint32_t count;
    bool consistent;
};

void PrintTo(const LyingCase& c, std::ostream* os)
{
    *os << c.label;
}

class RecordCountTest : public testing::TestWithParam<LyingCase>
{
};

TEST_P(RecordCountTest, CountsAreCheckedAgainstThePayload)
{
    const LyingCase& c = GetParam();
    ReceivedRecord r(c.code, c.payloadSize);
    r.record.writeU32(c.countOffset, c.count);
    EXPECT_EQ(isRecordConsistent(r.record), c.consistent);
}

// Most kinds come as a pair, a count that just fits and one that is one too high. Some counts
// would slip through 32-bit arithmetic: 0x20000000 entries of 8 bytes wrap to 0, and 0x40000001
// words of 4 bytes wrap to 4. The name of 1025 units does fit its payload and fails only on the
// limit of 1024. The short records fail even with a count of 0.
INSTANTIATE_TEST_SUITE_P(
    Records, RecordCountTest,
    testing::Values(LyingCase{"switches_fit", eMsgSwitchesChanged, 16 + 3 * 8, 24, 3, true},
                    LyingCase{"switches_lie", eMsgSwitchesChanged, 16 + 3 * 8, 24, 4, false},
                    LyingCase{"switches_huge_count", eMsgSwitchesChanged, 16, 24, 0x20000000u, false},
                    LyingCase{"touch_fit", eMsgTouchControlsChanged, 16 + 32, 24, 1, true},
                    LyingCase{"touch_lie", eMsgTouchControlsChanged, 16 + 32, 24, 2, false},
                    LyingCase{"pads_short", eMsgPadsChanged, 12, 24, 0, false},
                    LyingCase{"midi_fit", eMsgMidi, 24 + 8, 32, 2, true},
                    LyingCase{"midi_lie", eMsgMidi, 24 + 8, 32, 3, false},
                    LyingCase{"midi_wrap", eMsgMidi, 24 + 8, 32, 0x40000001u, false},
                    LyingCase{"connect_name_fit", eMsgDeviceConnect, 20 + 2 * 4, 28, 4, true},
                    LyingCase{"connect_name_lie", eMsgDeviceConnect, 20 + 2 * 4, 28, 5, false},
                    LyingCase{"connect_name_too_long", eMsgDeviceConnect, 20 + 2 * 1025, 28, 1025, false},
                    LyingCase{"instance_name_lie", eMsgSetInstanceName, 16 + 4, 24, 3, false},
                    LyingCase{"port_name_fit", eMsgConnectionEstablished, 16 + 5, 24, 5, true},
                    LyingCase{"port_name_lie", eMsgConnectionEstablished, 16 + 5, 24, 6, false},
                    LyingCase{"leds_fit", eMsgLEDUpdate, 8 + 10, 16, 10, true},
                    LyingCase{"leds_lie", eMsgLEDUpdate, 8 + 10, 16, 11, false},
                    LyingCase{"incremental_leds_over_32", eMsgLEDUpdateIncremental, 136, 16, 33, false},
                    LyingCase{"display_data_lie", eMsgDisplayDraw, 20 + 100, 28, 101, false},
                    LyingCase{"property_short", eMsgSetUIntProperty, 8, 16, 0, false},
                    LyingCase{"no_type", eMsgPing, 3, 16, 0, false}));

TEST(RecordCheckTest, PayloadBeyondTheBufferIsALie)
{
    ReceivedRecord r(eMsgDeviceState, 8);
    // The payload starts 12 bytes into the buffer, so a size equal to the whole buffer reaches 12
    // bytes past its end.
    r.record.setPayloadSize(std::uint32_t(r.buffer.size()));
    EXPECT_FALSE(isRecordConsistent(r.record));
}

TEST(RecordCheckTest, AccessOutsideTheViewIsHarmless)
{
    std::uint8_t buffer[20] = {};
    Message m(buffer, sizeof(buffer));
    EXPECT_TRUE(m.writeU32(16, 0xAABBCCDD));
    EXPECT_FALSE(m.writeU32(17, 1));
    EXPECT_EQ(m.readU32(17), 0u);
    // Adding 4 to this offset wraps round to 2, so a bounds check that simply adds would accept
    // it. Like the read at 17, which would need a 21st byte, it must give 0.
    EXPECT_EQ(m.readU32(std::size_t(-2)), 0u);
    std::uint8_t out[8];
    EXPECT_FALSE(m.readBytes(16, out, 8));
}

} // namespace

} // namespace MessageRecordsTests
