/*
 * Runs escapeControlCharacters over a table of inputs and compares each result with the exact
 * expected bytes. Every row becomes one parameterised test, and its name serves as both test
 * suffix and failure text. The rows divide the input into bytes that turn into a backslash, x and
 * two hex digits, and text that passes through unchanged.
 */
#include "vx/gp/PrintableText.h"

#include <gtest/gtest.h>

#include <string>

namespace PrintableTextTests
{

namespace
{

struct tEscapeCase
{
    const char* m_pName;
    // A std::string so that the Nul row can carry its length: three bytes are kept, where a plain
    // pointer would end after "a".
    std::string m_strText;
    std::string m_strPrinted;
};

void PrintTo(const tEscapeCase& c, std::ostream* os)
{
    *os << c.m_pName;
}

class EscapeControlCharacters : public ::testing::TestWithParam<tEscapeCase>
{
};

TEST_P(EscapeControlCharacters, ShowsControlsAndBrokenBytesAndKeepsTheRest)
{
    EXPECT_EQ(VX::GP::escapeControlCharacters(GetParam().m_strText), GetParam().m_strPrinted);
}

// Literals such as "a\x9b" "2J" are split because a hex escape swallows every hex digit after it,
// here the 2. The bytes c2 9b encode the control U+009B and are escaped, while c2 a0 is U+00A0 and
// stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, EscapeControlCharacters,
    ::testing::Values(
        tEscapeCase{"PlainTextStays", "Grovelle Zentro, serial 0042", "Grovelle Zentro, serial 0042"},
        tEscapeCase{"OtherScriptsStay", "K\xc3\xb6ln \xe6\x9d\xb1\xe4\xba\xac \xf0\x9f\x8e\xb9",
                    "K\xc3\xb6ln \xe6\x9d\xb1\xe4\xba\xac \xf0\x9f\x8e\xb9"},
        tEscapeCase{"NewlineAndReturn", "a\nb\rc", "a\\x0ab\\x0dc"},
        tEscapeCase{"TabAndBell", "a\tb\a", "a\\x09b\\x07"},
        tEscapeCase{"EscapeSequence", "\x1b[2J", "\\x1b[2J"},
        tEscapeCase{"Nul", std::string("a\0b", 3), "a\\x00b"}, tEscapeCase{"Delete", "a\x7f", "a\\x7f"},
        tEscapeCase{"C1ControlAsUtf8",
                    "a\xc2\x9b"
                    "2J",
                    "a\\xc2\\x9b2J"},
        tEscapeCase{"C1ControlAsRawByte",
                    "a\x9b"
                    "2J",
                    "a\\x9b2J"},
        tEscapeCase{"NoBreakSpaceIsNoControl",
                    "a\xc2\xa0"
                    "b",
                    "a\xc2\xa0"
                    "b"},
        tEscapeCase{"CutSequenceAtTheEnd", "ab\xe6\x9d", "ab\\xe6\\x9d"},
        tEscapeCase{"BrokenLeadBeforeText", "\xc3(ok)", "\\xc3(ok)"},
        tEscapeCase{"BackslashIsDoubled", "C:\\x1b", "C:\\\\x1b"}, tEscapeCase{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<tEscapeCase>& info) { return std::string(info.param.m_pName); });

} // namespace

} // namespace PrintableTextTests
