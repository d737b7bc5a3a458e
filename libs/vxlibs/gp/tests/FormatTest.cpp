/*
 * Tests the type-safe formatter, which takes both numbered and printf-style directives and reports
 * errors with the exceptions of Boost.Format. The strings are formatted while the parameter table
 * is built, and the parameterised test only compares them with the expected text. Errors are
 * tested separately, because an exception inside the table would strike before any case could run.
 */
#include "vx/gp/Format.h"
#include "vx/gp/Strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

namespace FormatTests
{

namespace
{

using VX::GP::DETAIL::BasicFormat;

// The underlying type is a character type, so treating the value as its underlying type would
// print the character with code 3 instead of the digit "3".
enum eSmallEnum : unsigned char
{
    eSmallFirst = 3
};

// A scoped enumeration does not convert to a number implicitly, so the formatter has to convert it
// explicitly.
enum class eScoped
{
    eA = 12
};

struct Streamable
{
    int m_nValue;
};

// Lives in the namespace of Streamable so that argument-dependent lookup finds it from inside the
// formatter.
std::ostream& operator<<(std::ostream& os, const Streamable& s)
{
    return os << "<" << s.m_nValue << ">";
}

// Holds the finished text rather than the arguments, since the argument types differ from case to
// case and could not share one struct.
struct FormatCase
{
    const char* label;
    std::string result;
    std::string expected;
};

void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.label;
}

class FormatTest : public testing::TestWithParam<FormatCase>
{
};

TEST_P(FormatTest, WritesEachArgumentAsItsTypeAsks)
{
    EXPECT_EQ(GetParam().result, GetParam().expected);
}

// The 297 elements after "abc" are zero. Only the text before the first of them may be written,
// not the full array.
const char kBuffer300[300] = "abc";

// The argument's type outranks the directive's letter: an unsigned char under %d still prints as a
// character, so 66 gives "B". Doubles default to six significant digits, hence "0.3" for 0.1 +
// 0.2. The ASCII holder passes the byte 0xFF through, while the UTF-8 holder drops it as invalid.
// The split literals keep the "e" from being read as another digit of the hex escape before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatTest,
    testing::Values(
        FormatCase{"numbered", BasicFormat<char>("%1%_%2%", std::string("Knob"), "A"), "Knob_A"},
        FormatCase{"numbered twice", BasicFormat<char>("%1%-%2%-%1%", 1, 2), "1-2-1"},
        FormatCase{"numbered out of order", BasicFormat<char>("%2%/%1%", "a", "b"), "b/a"},
        FormatCase{"zero padded", BasicFormat<char>("%02d", 7u), "07"},
        FormatCase{"upper hex", BasicFormat<char>("X%04X", 255), "X00FF"},
        FormatCase{"hex prefix", BasicFormat<char>("0x%X", 0xBEEFu), "0xBEEF"},
        FormatCase{"literal percent", BasicFormat<char>("%1%%%", 50), "50%"},
        FormatCase{"bool", BasicFormat<char>("%1%", true), "1"},
        FormatCase{"unsigned char", BasicFormat<char>("%1%", static_cast<unsigned char>(65)), "A"},
        FormatCase{"unsigned char under %d", BasicFormat<char>("%d", static_cast<unsigned char>(66)), "B"},
        FormatCase{"double sum", BasicFormat<char>("%1%", 0.1 + 0.2), "0.3"},
        FormatCase{"double million", BasicFormat<char>("%1%", 1000000.0), "1e+06"},
        FormatCase{"float", BasicFormat<char>("%1%", 0.5f), "0.5"},
        FormatCase{"fixed decimals", BasicFormat<char>("%.2f", 3.14159), "3.14"},
        FormatCase{"printf in order", BasicFormat<char>("v%d.%d.%d", 1u, 2u, 3u), "v1.2.3"},
        FormatCase{"width", BasicFormat<char>("[%3d]", 5), "[  5]"},
        FormatCase{"long long", BasicFormat<char>("%1%:%2%", 18446744073709551615ull, 0ull),
                   "18446744073709551615:0"},
        FormatCase{"buffer up to its NUL", BasicFormat<char>("%1%|", kBuffer300), "abc|"},
        FormatCase{"string holders",
                   BasicFormat<char>("%1%+%2%", VX::GP::StringASCII("a\xFF"), VX::GP::StringUTF8("b\xFF")),
                   "a\xFF+b"},
        FormatCase{"enumeration as number", BasicFormat<char>("%1%/%2%", eSmallFirst, eScoped::eA), "3/12"},
        FormatCase{"own stream insertion", BasicFormat<char>("%1%", Streamable{4}), "<4>"},
        FormatCase{"six arguments", BasicFormat<char>("%6%%4%%5%%2%%3%%1%", std::string("f"), 4, 5, 2, 3, 1),
                   "12345f"},
        FormatCase{"UTF-8 unchanged",
                   BasicFormat<char>("%1%!", std::string("Gr\xC3\xB6\xC3\x9F"
                                                         "e")),
                   "Gr\xC3\xB6\xC3\x9F"
                   "e!"},
        FormatCase{"no arguments", BasicFormat<char>("plain 100%%"), "plain 100%"},
        FormatCase{"null format", BasicFormat<char>(static_cast<const char*>(nullptr)), ""},
        FormatCase{"public front", VX::GP::format("%1%_TRIGGER", "Pad"), "Pad_TRIGGER"}));

// Numbered and printf-style directives are counted alike: two directives with one argument are too
// few, and text without any directive makes a single argument one too many. A lone percent sign at
// the end is a syntax error.
TEST(FormatErrorsTest, ArgumentCountAndSyntaxErrorsThrow)
{
    EXPECT_THROW(BasicFormat<char>("%1% %2%", 1), boost::io::too_few_args);
    EXPECT_THROW(BasicFormat<char>("%1%", 1, 2), boost::io::too_many_args);
    EXPECT_THROW(BasicFormat<char>("%d %d", 1), boost::io::too_few_args);
    EXPECT_THROW(BasicFormat<char>("50%", 1), boost::io::bad_format_string);
    EXPECT_THROW(BasicFormat<char>("no directive", 1), boost::io::too_many_args);
    // All of them share the library's base class, so one handler can catch every formatting error.
    EXPECT_THROW(VX::GP::format("%1%"), boost::io::format_error);
}

// A character array without NUL is written to its end, not beyond it.
TEST(FormatErrorsTest, UnterminatedBufferStopsAtItsEnd)
{
    // Filled with memcpy because a string literal would need a fifth element for its NUL. The
    // formatter has just the array's size to tell it where to stop.
    char buffer[4];
    std::memcpy(buffer, "wxyz", 4);
    EXPECT_EQ(BasicFormat<char>("%1%.", buffer), "wxyz.");
}

} // namespace

} // namespace FormatTests
