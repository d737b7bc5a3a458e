/*
 * Checks how a SysEx message is copied out into byte buffers and how a MidiSysExEvent takes bytes
 * in. The copy tests go through copyAll, where the position is carried from call to call so that
 * one message can be spread over several buffers. The event tests look at the block size, at the
 * header word, which holds the start byte and the maker's id, and at the data kept apart from it.
 */
#include "vx/hwl2/ABEvent.h"
#include "vx/hwl2/MidiSysEx.h"

#include <gtest/gtest.h>

#include <vector>

namespace SysExTests
{

namespace
{

using VX::AB::MidiSysExEvent;
using VX::HWL2::MIDI::SysEx;

// Fills the buffer with 0xEE, which is no valid SysEx data byte, so bytes the copy did not touch
// stand out. The position is both input and output: pass it on unchanged to continue a message.
std::vector<unsigned char> copyAll(const SysEx& s, unsigned long bufferSize, int& result,
                                   unsigned long& position)
{
    std::vector<unsigned char> buffer(bufferSize, 0xEE);
    result = s.copyToBuffer(buffer.data(), bufferSize, position);
    return buffer;
}

TEST(SysExCopyTest, WholeMessageInOneBuffer)
{
    // The id 0x43 sits in the top one of three bytes and is sent as one byte: F0 43 01 02 F7 makes
    // five.
    const SysEx s(0x430000, {0x01, 0x02});
    unsigned long position = 0;
    int result = -1;
    const auto buffer = copyAll(s, 16, result, position);
    EXPECT_EQ(result, SysEx::eCopyComplete);
    EXPECT_EQ(position, 5u);
    EXPECT_EQ(std::vector<unsigned char>(buffer.begin(), buffer.begin() + 6),
              (std::vector<unsigned char>{0xF0, 0x43, 0x01, 0x02, 0xF7, 0xEE}));
}

TEST(SysExCopyTest, ContinuesWhereTheFullBufferStopped)
{
    const SysEx s(0x430000, {0x01, 0x02});
    unsigned long position = 0;
    int result = -1;
    auto first = copyAll(s, 2, result, position);
    EXPECT_EQ(result, SysEx::eCopyBufferFull);
    EXPECT_EQ(position, 2u);
    EXPECT_EQ(first, (std::vector<unsigned char>{0xF0, 0x43}));

    auto second = copyAll(s, 16, result, position);
    EXPECT_EQ(result, SysEx::eCopyComplete);
    EXPECT_EQ(position, 5u);
    EXPECT_EQ(std::vector<unsigned char>(second.begin(), second.begin() + 3),
              (std::vector<unsigned char>{0x01, 0x02, 0xF7}));

    // Asking again after the end writes nothing more.
    auto third = copyAll(s, 16, result, position);
    EXPECT_EQ(result, SysEx::eCopyComplete);
    EXPECT_EQ(position, 5u);
    EXPECT_EQ(third[0], 0xEE);
}

TEST(SysExCopyTest, ThreeByteIdAndFinalEndByteInData)
{
    // With the top byte zero the id is sent as three bytes, 00 20 33.
    const SysEx plain(0x2033, {0x10});
    const SysEx withEnd(0x2033, {0x10, 0xF7});
    unsigned long p1 = 0;
    unsigned long p2 = 0;
    int r1 = -1;
    int r2 = -1;
    const auto a = copyAll(plain, 16, r1, p1);
    const auto b = copyAll(withEnd, 16, r2, p2);
    EXPECT_EQ(std::vector<unsigned char>(a.begin(), a.begin() + 6),
              (std::vector<unsigned char>{0xF0, 0x00, 0x20, 0x33, 0x10, 0xF7}));
    // Compares all 16 bytes, filler included, so a second F7 after the one already in the data
    // would show.
    EXPECT_EQ(a, b);
    EXPECT_EQ(p1, p2);
    EXPECT_EQ(r1, r2);
}

TEST(SysExCopyTest, InvalidRecordOrBufferWritesNothing)
{
    unsigned long position = 0;
    int result = -1;
    const auto buffer = copyAll(SysEx(0, {1}), 8, result, position);
    EXPECT_EQ(result, SysEx::eCopyInvalid);
    EXPECT_EQ(position, 0u);
    EXPECT_EQ(buffer, std::vector<unsigned char>(8, 0xEE));
    EXPECT_EQ(SysEx(0x430000, {}).copyToBuffer(nullptr, 8, position), SysEx::eCopyInvalid);
    unsigned char one = 0;
    // The pointer is valid here, so the size of 0 alone must cause the refusal.
    EXPECT_EQ(SysEx(0x430000, {}).copyToBuffer(&one, 0, position), SysEx::eCopyInvalid);
}

TEST(SysExEventTest, BlockSizesFollowTheCapacity)
{
    EXPECT_EQ(MidiSysExEvent::create(0)->m_nSize, 48u);
    EXPECT_EQ(MidiSysExEvent::create(4)->m_nSize, 48u);
    const auto big = MidiSysExEvent::create(100);
    // 144 is 48 plus the 96 bytes by which 100 exceeds a capacity of 4.
    EXPECT_EQ(big->m_nSize, 144u);
    EXPECT_EQ(big->getCapacity(), 100u);
    EXPECT_EQ(big->m_nType, 2u);
    EXPECT_EQ(big->getHeaderWord(), 0xF0u);
    EXPECT_EQ(big->getDataLength(), 0u);
}

TEST(SysExEventTest, WholeMessageSetsIdAndData)
{
    auto e = MidiSysExEvent::create(8);
    const unsigned char message[] = {0xF0, 0x00, 0x20, 0x33, 0x10, 0x11, 0xF7};
    e->setSysExData(message, sizeof(message));
    // The first four bytes F0 00 20 33 form the word, lowest byte first. The closing F7 is not
    // counted as data, which leaves 10 and 11.
    EXPECT_EQ(e->getHeaderWord(), 0x332000F0u);
    ASSERT_EQ(e->getDataLength(), 2u);
    EXPECT_EQ(e->getData()[0], 0x10);
    EXPECT_EQ(e->getData()[1], 0x11);

    auto plain = MidiSysExEvent::create(8);
    plain->setHeaderWord(0x000043F0u);
    const unsigned char data[] = {0x10, 0x11};
    plain->setSysExData(data, sizeof(data));
    // Data that does not begin with F0 leaves the header set before as it was.
    EXPECT_EQ(plain->getHeaderWord(), 0x000043F0u);
    EXPECT_EQ(plain->getDataLength(), 2u);
}

TEST(SysExEventTest, TooMuchDataIsDroppedAndEmptyInputIgnored)
{
    auto e = MidiSysExEvent::create(4);
    const unsigned char fits[] = {1, 2, 3};
    e->setSysExData(fits, sizeof(fits));
    EXPECT_EQ(e->getDataLength(), 3u);
    const unsigned char tooMuch[] = {1, 2, 3, 4, 5};
    e->setSysExData(tooMuch, sizeof(tooMuch));
    // Five bytes for a capacity of 4 are not cut to four: the event ends up empty, and the three
    // earlier bytes are gone too.
    EXPECT_EQ(e->getDataLength(), 0u);
    e->setSysExData(nullptr, 3);
    e->setSysExData(fits, 0);
    EXPECT_EQ(e->getDataLength(), 0u);
    const unsigned char headerOnly[] = {0xF0, 0x00, 0x21};
    e->setSysExData(headerOnly, sizeof(headerOnly));
    // The message ends before the fourth header byte, which therefore counts as 0: F0 00 21 00
    // gives 0x002100F0.
    EXPECT_EQ(e->getHeaderWord(), 0x002100F0u);
}

} // namespace

} // namespace SysExTests
