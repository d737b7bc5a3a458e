/*
 * Checks how a display emulation turns text messages into a byte buffer, and how one line of that
 * buffer is split into two C strings. Each test builds its own display, feeds it messages through
 * onSysExEvent, then compares the buffer or the split halves with expected text. Message offsets
 * and buffer positions differ: the two lines of 55 characters start at offsets 0 and 56, but lie
 * back to back in the buffer at 0 and 55.
 */
#include "vx/hwl2/MCUDisplay.h"
#include "vx/hwl2/MidiSysEx.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace MCUDisplayTests
{

namespace
{

using VX::HWL2::MCUDisplay;
using VX::HWL2::MIDI::SysEx;

// The defaults give a message the display takes as text; a test overrides one of them to get a
// message that must write nothing.
SysEx textMessage(std::uint8_t offset, const std::string& text, std::uint8_t command = 0x12,
                  std::uint32_t id = 0x66)
{
    // Three header bytes come before the text, so an empty text leaves a message of exactly these
    // three.
    std::vector<std::uint8_t> data{0x14, command, offset};
    data.insert(data.end(), text.begin(), text.end());
    return SysEx(id, std::move(data));
}

// Takes bytes by count, so zeros in the range stay in the result. The range must lie inside the
// buffer.
std::string bufferText(const MCUDisplay& d, std::size_t from, std::size_t count)
{
    return std::string(d.getBuffer().begin() + std::ptrdiff_t(from),
                       d.getBuffer().begin() + std::ptrdiff_t(from + count));
}

struct tWriteCase
{
    const char* strName;
    // Offset as sent in the message; on the second line it is one more than the buffer position.
    std::uint8_t nOffset;
    std::string strText;
    // True means the display took the message as its own, even if no byte was written.
    bool bResult;
    std::size_t nWrittenAt; ///< first buffer byte written (ignored when nothing is written)
    std::size_t nWritten;   ///< bytes written
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const tWriteCase& c, std::ostream* os)
{
    *os << c.strName;
}

class MCUDisplayWriteTest : public ::testing::TestWithParam<tWriteCase>
{
};

TEST_P(MCUDisplayWriteTest, WritesOnlyInsideItsLine)
{
    const tWriteCase& c = GetParam();
    MCUDisplay display;
    EXPECT_EQ(display.onSysExEvent(textMessage(c.nOffset, c.strText)), c.bResult);
    // A new display holds only zeros, so comparing the whole buffer also catches a stray write
    // outside the expected range.
    std::vector<std::uint8_t> expected(MCUDisplay::kBufferSize, 0);
    for (std::size_t i = 0; i < c.nWritten; ++i)
        expected[c.nWrittenAt + i] = std::uint8_t(c.strText[i]);
    EXPECT_EQ(display.getBuffer(), expected);
}

// Offset 50 has room for five characters, 50 to 54, so "FGHIJ" is dropped and does not run on into
// the second line. Offset 55 belongs to neither line. Offset 108 maps to 107 and leaves room for
// "ABC" up to 109.
INSTANTIATE_TEST_SUITE_P(Offsets, MCUDisplayWriteTest,
                         ::testing::Values(tWriteCase{"FirstLineStart", 0, "Vol", true, 0, 3},
                                           tWriteCase{"CutAtFirstLineEnd", 50, "ABCDEFGHIJ", true, 50, 5},
                                           tWriteCase{"BetweenLinesIgnored", 55, "X", true, 0, 0},
                                           tWriteCase{"SecondLineStartsAt56", 56, "Pan", true, 55, 3},
                                           tWriteCase{"CutAtSecondLineEnd", 108, "ABCDE", true, 107, 3},
                                           tWriteCase{"LastSecondLineOffset", 110, "QR", true, 109, 1},
                                           tWriteCase{"PastSecondLineIgnored", 111, "X", true, 0, 0},
                                           tWriteCase{"HighOffsetIgnored", 127, "X", true, 0, 0}),
                         [](const ::testing::TestParamInfo<tWriteCase>& info)
                         { return std::string(info.param.strName); });

TEST(MCUDisplayTest, OtherMessagesWriteNothing)
{
    MCUDisplay display;
    const std::vector<std::uint8_t> empty(MCUDisplay::kBufferSize, 0);
    // Another manufacturer is not for this emulation.
    EXPECT_FALSE(display.onSysExEvent(textMessage(0, "AB", 0x12, 0x430000)));
    // Another command, or too short a message, is for it but carries no text.
    EXPECT_TRUE(display.onSysExEvent(textMessage(0, "AB", 0x13)));
    EXPECT_TRUE(display.onSysExEvent(SysEx(0x66, {0x14, 0x12, 0x00})));
    // One comparison after all three messages is enough, since a write by any of them would
    // remain.
    EXPECT_EQ(display.getBuffer(), empty);
}

TEST(MCUDisplayTest, TextStaysUntilOverwritten)
{
    MCUDisplay display;
    display.onSysExEvent(textMessage(0, "Kick Snare"));
    // Replaces only positions 5 to 7, "Sna", so "re" of the older text remains.
    display.onSysExEvent(textMessage(5, "Hat"));
    EXPECT_EQ(bufferText(display, 0, 10), "Kick Hatre");
}

struct tSplitCase
{
    const char* strName;
    std::string strLine; ///< written at offset 0 of line 1 (offset 56)
    std::string strLeft;
    std::string strRight;
};

void PrintTo(const tSplitCase& c, std::ostream* os)
{
    *os << c.strName;
}

class MCUDisplaySplitTest : public ::testing::TestWithParam<tSplitCase>
{
};

TEST_P(MCUDisplaySplitTest, SplitsTheSecondLine)
{
    const tSplitCase& c = GetParam();
    MCUDisplay display;
    // Fills the other line with a letter no case expects, so a split that reads the wrong line
    // shows.
    display.onSysExEvent(textMessage(0, std::string(55, 'z')));
    std::string line = c.strLine;
    // Padding with zeros makes the message cover the full line; the zeros travel as text bytes and
    // end the shorter cases.
    line.resize(55, '\0');
    display.onSysExEvent(textMessage(56, line));
    // The halves hold 28 and 27 characters, together the 55 of a line, plus a terminator each.
    char left[29];
    char right[28];
    // With a known filler, a position the split skips shows up as '#' in the compared string.
    std::fill(std::begin(left), std::end(left), '#');
    std::fill(std::begin(right), std::end(right), '#');
    display.copyAndSplitTextLineToDisplayBuffers(1, left, right);
    EXPECT_EQ(std::string(left), c.strLeft);
    EXPECT_EQ(std::string(right), c.strRight);
}

// No character repeats within or across the two halves, so a split that is off by one cannot match
// by chance.
const std::string k28 = "abcdefghijklmnopqrstuvwxyzAB";
const std::string k27 = "CDEFGHIJKLMNOPQRSTUVWXYZ012";

// When the 28th character is a space, the left half ends after 27, yet the right half still starts
// at the 29th.
INSTANTIATE_TEST_SUITE_P(Lines, MCUDisplaySplitTest,
                         ::testing::Values(tSplitCase{"FullLine", k28 + k27, k28, k27},
                                           tSplitCase{"SpaceAt28Dropped", k28.substr(0, 27) + " " + k27,
                                                      k28.substr(0, 27), k27},
                                           tSplitCase{"ZeroInLeftHalf", "ab", "ab", ""},
                                           tSplitCase{"ZeroInRightHalf", k28 + "CD", k28, "CD"}),
                         [](const ::testing::TestParamInfo<tSplitCase>& info)
                         { return std::string(info.param.strName); });

// No separator lies between the lines: the last 'a' is at buffer position 54 and the first 'b' at
// 55, so only the length limit ends the right half.
TEST(MCUDisplayTest, FirstLineDoesNotReachIntoSecond)
{
    MCUDisplay display;
    display.onSysExEvent(textMessage(0, std::string(55, 'a')));
    display.onSysExEvent(textMessage(56, std::string(55, 'b')));
    char left[29];
    char right[28];
    display.copyAndSplitTextLineToDisplayBuffers(0, left, right);
    EXPECT_EQ(std::string(left), std::string(28, 'a'));
    EXPECT_EQ(std::string(right), std::string(27, 'a'));
}

} // namespace

} // namespace MCUDisplayTests
