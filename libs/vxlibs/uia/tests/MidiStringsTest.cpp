/*
 * Checks the conversion between MIDI note numbers and note names in both directions. Numbers 0 to
 * 127 map to names from C-2 to G8, and parsing such a name must give back its number. The two
 * directions report failure differently: naming yields an empty string, parsing yields 0xFFFF.
 */
#include "vx/uia/MidiStrings.h"

#include <gtest/gtest.h>

#include <ostream>

namespace MidiStringsTests
{

using VX::UIA::MidiStrings;

namespace
{

TEST(MidiNoteName, NamesTheWholeRange)
{
    // The octave is the note divided by 12, less 2: note 60 gives 5 - 2 = 3 with remainder 0,
    // hence C3.
    EXPECT_EQ(MidiStrings::getMidiNoteName(0), "C-2");
    EXPECT_EQ(MidiStrings::getMidiNoteName(11), "B-2");
    EXPECT_EQ(MidiStrings::getMidiNoteName(12), "C-1");
    EXPECT_EQ(MidiStrings::getMidiNoteName(24), "C0");
    EXPECT_EQ(MidiStrings::getMidiNoteName(60), "C3");
    EXPECT_EQ(MidiStrings::getMidiNoteName(61), "C#3");
    EXPECT_EQ(MidiStrings::getMidiNoteName(127), "G8");
}

TEST(MidiNoteName, KeepsOneStringPerNote)
{
    // Addresses are compared, not text: callers may hold the reference across later calls.
    const std::string& first = MidiStrings::getMidiNoteName(64);
    EXPECT_EQ(&first, &MidiStrings::getMidiNoteName(64));
}

TEST(MidiNoteName, OutOfRangeGivesEmptyText)
{
    EXPECT_EQ(MidiStrings::getMidiNoteName(-1), "");
    EXPECT_EQ(MidiStrings::getMidiNoteName(128), "");
    EXPECT_EQ(MidiStrings::getMidiNoteName(100000), "");
}

TEST(MidiNoteName, EveryNameParsesBack)
{
    for (int note = 0; note < 128; ++note)
    {
        const std::string& name = MidiStrings::getMidiNoteName(note);
        EXPECT_EQ(MidiStrings::parseMidiNoteName(name), note) << name;
    }
}

struct ParseCase
{
    const char* text;
    int note;
};

void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << '"' << c.text << "\" -> " << c.note;
}

class ParseNoteName : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseNoteName, MatchesTable)
{
    const ParseCase& c = GetParam();
    EXPECT_EQ(MidiStrings::parseMidiNoteName(c.text), c.note);
}

// Case and spaces do not matter, and one octave digit is read, so "C10" is C1 = 36. Sharps that
// have a plain name, such as B# and E#, are refused. "G#8" would be 128 and "C9" 132, both past
// 127.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseNoteName,
    ::testing::Values(ParseCase{"C-2", 0}, ParseCase{"c3", 60}, ParseCase{"C # 3", 61}, ParseCase{"A-1", 21},
                      ParseCase{"G8", 127}, ParseCase{"  d - 2", 2}, ParseCase{"C10", 36},
                      ParseCase{"G#8", 0xFFFF}, ParseCase{"H3", 0xFFFF}, ParseCase{"B#2", 0xFFFF},
                      ParseCase{"E#2", 0xFFFF}, ParseCase{"C9", 0xFFFF}, ParseCase{"C", 0xFFFF},
                      ParseCase{"", 0xFFFF}, ParseCase{"C-3", 0xFFFF}, ParseCase{"#3", 0xFFFF}));

TEST(ParseNoteName, StopsAtTheGivenLength)
{
    // The digit lies beyond the length: the text is "C", which is not a note.
    EXPECT_EQ(MidiStrings::parseMidiNoteName(VX::GP::CharSequence<char>("C3", 1)), 0xFFFF);
    EXPECT_EQ(MidiStrings::parseMidiNoteName(VX::GP::CharSequence<char>(nullptr)), 0xFFFF);
}

} // namespace

} // namespace MidiStringsTests
