/*
 * Checks string helpers for UTF-8 and ASCII text: comparing, searching, upper-casing, number
 * formatting, trimming and wide-format printing. Where one operation has many inputs, a small
 * struct holds the arguments and the expected value, a PrintTo overload names the row in a
 * failure, and a parameterised test makes the call. Offsets and counts are in bytes, while
 * matching goes by whole code points, and case mapping covers just a to z. Operations that decode
 * text throw on invalid UTF-8 instead of skipping it.
 */
#include "vx/gp/StringUtil.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

namespace StringUtilTests
{

namespace
{

using VX::GP::StringUtil;
using VX::GP::wstrcmpc;

constexpr std::size_t npos = StringUtil::npos;
// Seven bytes for five characters. The literal is split before the e because e is a hex digit and
// would otherwise be read as part of the escape in front of it.
const std::string kGroesse = "Gr\xC3\xB6\xC3\x9F"
                             "e";

struct CompareCase
{
    std::string a;
    std::string b;
    bool caseSensitive;
    // Exactly -1, 0 or 1: the test compares for equality, not just for the sign.
    int expected;
};

void PrintTo(const CompareCase& c, std::ostream* os)
{
    *os << "'" << c.a << "' vs '" << c.b << "'" << (c.caseSensitive ? " sensitive" : " blind");
}

class WstrcmpcTest : public testing::TestWithParam<CompareCase>
{
};

TEST_P(WstrcmpcTest, ComparesByCodePoint)
{
    const CompareCase& c = GetParam();
    EXPECT_EQ(wstrcmpc(c.a.c_str(), c.b.c_str(), c.caseSensitive), c.expected);
}

// A sensitive comparison of abc with ABC gives 1 because a is 0x61 and A is 0x41. The accented
// letter in the row with z is U+00E9, 233, and so above z, 122; as a signed byte its 0xC3 would be
// negative and sort first. A text that is the beginning of the other sorts before it.
INSTANTIATE_TEST_SUITE_P(Cases, WstrcmpcTest,
                         testing::Values(CompareCase{"abc", "ABC", false, 0},
                                         CompareCase{"abc", "ABC", true, 1},
                                         CompareCase{"ab", "abc", false, -1},
                                         CompareCase{"ab", "abc", true, -1},
                                         CompareCase{"abc", "ab", true, 1}, CompareCase{"", "", true, 0},
                                         // Code points compare as unsigned values, not as signed bytes.
                                         CompareCase{"\xC3\xA9", "z", true, 1},
                                         // Only a-z have a case mapping: accented letters stay apart.
                                         CompareCase{"\xC3\xB6", "\xC3\x96", false, 1},
                                         CompareCase{"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x81", false, -1}));

struct InvalidCase
{
    // Shown in a failure in place of the bytes, which would not print readably.
    const char* label;
    std::string text;
};

void PrintTo(const InvalidCase& c, std::ostream* os)
{
    *os << c.label;
}

class InvalidUtf8Test : public testing::TestWithParam<InvalidCase>
{
};

// Every code-point operation refuses invalid UTF-8 with the same exception and message.
TEST_P(InvalidUtf8Test, CodePointOperationsThrow)
{
    const std::string text = GetParam().text;
    const char* message = "Invalid UTF-8 sequence encountered while trying to encode UTF-32 character";
    try
    {
        // EXPECT_THROW checks only the type, so the message needs a try block. The row "cut off by
        // the end" begins with the same a as the other text, so the comparison has to go on and
        // decode the broken bytes although the other text has ended there.
        wstrcmpc(text.c_str(), "a", true);
        FAIL() << "no exception";
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ(e.what(), message);
    }
    // toUpper changes its argument in place, so it works on a copy and the calls below still get
    // the same text.
    std::string copy = text;
    EXPECT_THROW(StringUtil::toUpper(copy), std::out_of_range);
    // Here the broken bytes are in the text being searched, in the next call in the text being
    // looked for.
    EXPECT_THROW(StringUtil::findPosOfSubStringNoCase(text, "zz", 0), std::out_of_range);
    EXPECT_THROW(StringUtil::findPosOfSubStringNoCase("abc", text, 0), std::out_of_range);
    EXPECT_THROW(StringUtil::countMatchingCharacters(text, text, 0, true), std::out_of_range);
}

// Each row breaks UTF-8 in another way. 0xC1 0x81 would decode to 0x41, which fits in one byte;
// 0xED 0xA0 0x80 would be U+D800; 0xF4 0x90 0x80 0x80 would be U+110000, one above the highest
// code point.
INSTANTIATE_TEST_SUITE_P(Cases, InvalidUtf8Test,
                         testing::Values(InvalidCase{"continuation at start", "\x80"
                                                                              "a"},
                                         InvalidCase{"missing continuation", "\xC3\x41"},
                                         InvalidCase{"cut off by the end", "a\xE2\x82"},
                                         InvalidCase{"overlong", "\xC1\x81"},
                                         InvalidCase{"surrogate", "\xED\xA0\x80"},
                                         InvalidCase{"above U+10FFFF", "\xF4\x90\x80\x80"}));

TEST(StringUtilTest, ToUpperMapsOnlyAsciiLetters)
{
    std::string s = "abc " + kGroesse + " xyz";
    StringUtil::toUpper(s);
    // The two-byte letters keep their bytes, while the plain e behind them becomes E.
    EXPECT_EQ(s, "ABC GR\xC3\xB6\xC3\x9F"
                 "E XYZ");
}

// Turns a three-byte character into one byte and the one-byte e into three, so that a transformed
// text changes its length in both directions.
char32_t shrinkEuro(char32_t c)
{
    return c == 0x20AC ? U'E' : c == U'e' ? 0x20AC : c;
}

TEST(StringUtilTest, TransformRangeRebuildsWhenLengthsChangeAndKeepsOutsideBytes)
{
    // Outside the range even invalid bytes are left alone.
    std::string s = "\xFF"
                    "e\xE2\x82\xAC"
                    "e\xFF";
    // Start 1 and count 5 are bytes: e, the three bytes of U+20AC and the second e. They become 3
    // + 1 + 3 = 7 bytes, so the string grows from 7 to 9 and the last 0xFF has to move.
    StringUtil::transformUtfStringRange(s, 1, 5, &shrinkEuro);
    EXPECT_EQ(s, "\xFF\xE2\x82\xAC"
                 "E\xE2\x82\xAC\xFF");

    std::string whole = "abc";
    // A count of npos reaches to the end of the text.
    StringUtil::transformUtfStringRange(whole, 1, npos, &VX::GP::DETAIL::toUpperCodePoint);
    EXPECT_EQ(whole, "aBC");

    // A sequence that crosses the end of the range is not decoded from the bytes behind it.
    std::string crossing = "a\xC3\xA9";
    // Two bytes cover a and the lead byte 0xC3; the continuation byte lies just outside the range.
    EXPECT_THROW(StringUtil::transformUtfStringRange(crossing, 0, 2, &shrinkEuro), std::out_of_range);
}

struct FindCase
{
    std::string s;
    std::string sub;
    // Like expected, a byte offset into s; npos as the expected value means no match.
    std::size_t start;
    std::size_t expected;
};

void PrintTo(const FindCase& c, std::ostream* os)
{
    *os << "'" << c.sub << "' in '" << c.s << "' from " << c.start;
}

class FindNoCaseTest : public testing::TestWithParam<FindCase>
{
};

TEST_P(FindNoCaseTest, FindsByteOffset)
{
    const FindCase& c = GetParam();
    EXPECT_EQ(StringUtil::findPosOfSubStringNoCase(c.s, c.sub, c.start), c.expected);
}

// A start at the end of the text finds nothing, not even an empty text, which is found at 3 in
// "Hello World" but not at 5 in "Hello". The sharp s does not match SS. In kGroesse it starts at
// byte 4, behind G, r and a two-byte letter.
INSTANTIATE_TEST_SUITE_P(Cases, FindNoCaseTest,
                         testing::Values(FindCase{"Hello World", "WORLD", 0, 6},
                                         FindCase{"Hello World", "WORLD", 7, npos},
                                         FindCase{"Hello World", "", 3, 3}, FindCase{"Hello", "", 5, npos},
                                         FindCase{"Hello", "l", 5, npos}, FindCase{"Hello", "LO", 0, 3},
                                         FindCase{"Hello", "lox", 0, npos},
                                         // Offsets are bytes: the match starts after a two-byte letter.
                                         FindCase{kGroesse, "SSE", 0, npos},
                                         FindCase{kGroesse,
                                                  "\xC3\x9F"
                                                  "E",
                                                  0, 4},
                                         FindCase{"x" + kGroesse, "gr\xC3\xB6", 0, 1}));

struct MatchCase
{
    std::string a;
    std::string b;
    // A byte offset into a alone; b is compared from its beginning.
    std::size_t startA;
    bool caseSensitive;
    std::size_t expected;
};

void PrintTo(const MatchCase& c, std::ostream* os)
{
    *os << "'" << c.a << "' vs '" << c.b << "' from " << c.startA
        << (c.caseSensitive ? " sensitive" : " blind");
}

class MatchingCharactersTest : public testing::TestWithParam<MatchCase>
{
};

TEST_P(MatchingCharactersTest, CountsBytesOfTheFirstText)
{
    const MatchCase& c = GetParam();
    EXPECT_EQ(StringUtil::countMatchingCharacters(c.a, c.b, c.startA, c.caseSensitive), c.expected);
}

// Counting stops at the first difference. Three equal characters, one of them two bytes long, give
// 4; with case regarded, G against g already ends it at 0. From offset 1, "abc" against "ABD"
// gives 2.
INSTANTIATE_TEST_SUITE_P(Cases, MatchingCharactersTest,
                         testing::Values(MatchCase{kGroesse, "gr\xC3\xB6", 0, false, 4},
                                         MatchCase{kGroesse, "gr\xC3\xB6", 0, true, 0},
                                         MatchCase{kGroesse, "Gr\xC3\xB6x", 0, true, 4},
                                         MatchCase{"xabc", "ABD", 1, false, 2},
                                         MatchCase{"abc", "abc", 3, false, 0},
                                         MatchCase{"abc", "", 0, false, 0}));

TEST(StringUtilTest, AppendNumbersZeroPads)
{
    struct Case
    {
        bool isSigned;
        int value;
        // The least number of digits. A sign comes on top of it, and longer numbers are not cut.
        std::size_t digits;
        const char* expected;
    };
    // -5 with 2 digits gives -05, and 1000 with 3 stays 1000. The smallest int is written as a
    // subtraction because 2147483648 does not fit into an int; its 10 digits are padded to 12.
    const Case cases[] = {{false, 7, 3, "007"},
                          {false, 1000, 3, "1000"},
                          {false, 0, 0, "0"},
                          {false, 0, 1, "0"},
                          {true, -5, 2, "-05"},
                          {true, 42, 0, "42"},
                          {true, -2147483647 - 1, 12, "-002147483648"}};
    for (const Case& c : cases)
    {
        // The leading character shows that the number is appended and does not replace the text.
        std::string s = ">";
        if (c.isSigned)
            StringUtil::appendInt(s, c.value, c.digits);
        else
            StringUtil::appendUnsigned(s, static_cast<unsigned>(c.value), c.digits);
        EXPECT_EQ(s, std::string(">") + c.expected) << c.value << " with " << c.digits;
    }
    std::string big;
    // Too large for the int in the table above, so it is tested on its own.
    StringUtil::appendUnsigned(big, 4294967295u, 0);
    EXPECT_EQ(big, "4294967295");
}

TEST(StringUtilTest, ReplaceInvalidFilenameChars)
{
    std::string s = "a/b:c%";
    StringUtil::replaceInvalidFilenameChars(s, '_');
    EXPECT_EQ(s, "a_b_c_");
    // The nine characters from the tab to the bar become nine dashes; the byte 0x7F, the accented
    // letter and the space stay.
    std::string other = "\t\\?!*\"<>|\x7F\xC3\xA9 ok";
    StringUtil::replaceInvalidFilenameChars(other, '-');
    EXPECT_EQ(other, "---------\x7F\xC3\xA9 ok");
    // The two texts above have twelve different characters replaced, one more than this list
    // holds, so the list alone does not tell what gets replaced.
    EXPECT_EQ(StringUtil::getInvalidFilenameChars().size(), 11u);
}

TEST(StringUtilTest, Trimming)
{
    struct Case
    {
        std::string text;
        std::size_t pos;
        std::size_t count;
        const char* expected;
    };
    // The first text has 8 characters: start 2 keeps its first space, and start 9 lies behind the
    // end and changes nothing. A count of 1000 is held to the end of the text.
    const Case cases[] = {
        {" a b  c ", 0, npos, "abc"},
        {" a b  c ", 2, npos, " abc"},
        {" a b  c ", 9, npos, " a b  c "},
        // A bounded range removes only what lay inside it before the first erasure.
        {"a  b  c", 0, 3, "ab  c"},
        {"a b c", 1, 1000, "abc"},
    };
    for (const Case& c : cases)
    {
        std::string s = c.text;
        StringUtil::removeCharacter(s, ' ', c.pos, c.count);
        EXPECT_EQ(s, c.expected) << "'" << c.text << "' at " << c.pos;
    }

    std::string s = "abcdef";
    StringUtil::removeFirst(s, 2);
    EXPECT_EQ(s, "cdef");
    StringUtil::removeLast(s, 1);
    EXPECT_EQ(s, "cde");
    StringUtil::removeLast(s, 0);
    EXPECT_EQ(s, "cde");
    StringUtil::removeFirst(s, 3);
    EXPECT_EQ(s, "");
    s = "xy";
    // Asking for more than there is, 5 of 2 characters, empties the text.
    StringUtil::removeLast(s, 5);
    EXPECT_EQ(s, "");
}

TEST(StringUtilTest, AsciiAllOrNothing)
{
    EXPECT_EQ(StringUtil::toAscii("abc\x80"), "");
    // The length 4 is needed: without it the string would end at the embedded NUL and be just
    // "ab".
    EXPECT_EQ(StringUtil::toAscii(std::string("ab\0c", 4)), "");
    EXPECT_EQ(StringUtil::toAscii("abc"), "abc");
    EXPECT_EQ(StringUtil::fromAscii("ab\xC3\xA9"), "");
    EXPECT_FALSE(StringUtil::isAscii(""));
    EXPECT_TRUE(StringUtil::isAscii("a~\x7F"));
    EXPECT_FALSE(StringUtil::isAscii("\xC3\xA9"));

    std::string s;
    // Here NUL and bytes from 0x80 up are left out one by one, where toAscii gives up the whole
    // text.
    for (char c : {'a', '\0', '\x80', '\x7F', '\xFF'})
        StringUtil::appendCharASCII(s, c);
    EXPECT_EQ(s, "a\x7F");
}

TEST(StringUtilTest, WidePrint)
{
    std::string out = "old";
    // The former text is replaced, and the wide U+00E9 arrives as two UTF-8 bytes.
    StringUtil::print(out, 64, L"%ls=%d", L"n\u00E9", 42);
    EXPECT_EQ(out, "n\xC3\xA9=42");

    // Output that does not fit (terminator included) leaves the text empty after print ...
    StringUtil::print(out, 4, L"%d", 12345);
    // Five digits and the terminator need 6 places, more than the 4 allowed.
    EXPECT_EQ(out, "");
    StringUtil::print(out, 64, L"", 1);
    EXPECT_EQ(out, "");

    // ... and unchanged after printArgs.
    out = "keep";
    // printArgs takes a va_list, so a variadic lambda has to build one. va_start names format
    // because it is the last parameter before the dots, and va_end must follow in the same
    // function.
    auto callPrintArgs = [](std::string& target, std::size_t maxChars, const wchar_t* format, ...)
    {
        va_list args;
        va_start(args, format);
        StringUtil::printArgs(target, maxChars, format, args);
        va_end(args);
    };
    // Four digits and the terminator need 5 places, and 3 are allowed.
    callPrintArgs(out, 3, L"%d", 1234);
    EXPECT_EQ(out, "keep");
    callPrintArgs(out, 5000, L"%04d", 7);
    EXPECT_EQ(out, "0007");
}

} // namespace

} // namespace StringUtilTests
