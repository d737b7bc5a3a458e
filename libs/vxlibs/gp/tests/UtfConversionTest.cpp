/*
 * Tests conversion between UTF-8, UTF-16 and UTF-32, with the rule that input which cannot be
 * decoded is dropped, not replaced or reported. The same rule is checked through the string
 * helpers, the string classes, the utf_to_utf templates and the holder that gives terminated
 * units. Other tests cover the bounds of the input, null pointers and the CharSequence views that
 * carry text into these calls.
 */
#include "vx/gp/UtfConversion.h"
#include "vx/gp/StringUtil.h"
#include "vx/gp/Strings.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace UtfConversionTests
{

namespace
{

using VX::GP::CharSequence;
using VX::GP::StringASCII;
using VX::GP::StringUTF8;
using VX::GP::StringUtil;

struct Utf8FilterCase
{
    const char* label;
    std::string input;
    std::string expected;
};

void PrintTo(const Utf8FilterCase& c, std::ostream* os)
{
    *os << c.label;
}

class Utf8FilterTest : public testing::TestWithParam<Utf8FilterCase>
{
};

TEST_P(Utf8FilterTest, DropsWhatCannotBeDecoded)
{
    const Utf8FilterCase& c = GetParam();
    EXPECT_EQ(StringUtil::fromUTF_filter(c.input), c.expected);
    // The constructor of StringUTF8 must filter exactly as the helper does.
    EXPECT_EQ(StringUTF8(c.input).str(), c.expected);
    // Byte for byte, nothing is tested.
    EXPECT_EQ(StringASCII(c.input).str(), c.input);
}

// A sequence is dropped as a unit: C3 asks for a continuation byte, so the 41 after it is lost
// too, while FF cannot start a sequence and goes alone. C0 AF and E0 80 AF are longer spellings of
// the slash, ED A0 80 would be U+D800, and F4 90 80 80 would be U+110000, one past the last code
// point. Some literals are split because a following "e" would be read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8FilterTest,
    testing::Values(Utf8FilterCase{"valid text passes",
                                   "Gr\xC3\xB6\xC3\x9F"
                                   "e \xF0\x9F\x98\x80",
                                   "Gr\xC3\xB6\xC3\x9F"
                                   "e \xF0\x9F\x98\x80"},
                    Utf8FilterCase{"bad lead swallows the byte that showed it", "\xC3\x41", ""},
                    Utf8FilterCase{"stray byte dropped alone", "\x41\xFF\x42", "AB"},
                    Utf8FilterCase{"lone continuation dropped", "a\x80z", "az"},
                    Utf8FilterCase{"overlong form dropped",
                                   "\xC0\xAF"
                                   "x\xE0\x80\xAFy",
                                   "xy"},
                    Utf8FilterCase{"surrogate code point dropped", "a\xED\xA0\x80z", "az"},
                    Utf8FilterCase{"above U+10FFFF dropped", "a\xF4\x90\x80\x80z", "az"},
                    Utf8FilterCase{"sequence cut by the end dropped", "ab\xE2\x82", "ab"},
                    Utf8FilterCase{"all invalid gives empty", "\xFF\xFE\xC1", ""}));

struct Utf16Case
{
    const char* label;
    std::u16string units;
    std::string expected;
};

void PrintTo(const Utf16Case& c, std::ostream* os)
{
    *os << c.label;
}

class Utf16ToUtf8Test : public testing::TestWithParam<Utf16Case>
{
};

TEST_P(Utf16ToUtf8Test, ConvertsAndDropsBrokenSurrogates)
{
    const Utf16Case& c = GetParam();
    // The pointer-and-length form and the string form must agree.
    EXPECT_EQ(StringUtil::fromUTF(c.units.data(), c.units.size()), c.expected);
    EXPECT_EQ(StringUtil::fromUTF_filter(c.units), c.expected);
}

// The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high surrogate without its
// partner takes the next unit with it, as a bad lead byte does in UTF-8, but a lone low surrogate
// costs only itself.
INSTANTIATE_TEST_SUITE_P(Cases, Utf16ToUtf8Test,
                         testing::Values(Utf16Case{"surrogate pair", u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
                                         Utf16Case{
                                             "high surrogate then other unit drops both", {0xD83D, 0x41}, ""},
                                         Utf16Case{"lone low surrogate dropped", {0xDE00, 0x41}, "A"},
                                         Utf16Case{"high surrogate at the end dropped", {0x41, 0xD83D}, "A"},
                                         Utf16Case{"BMP text", u"Gr\u00F6\u00DFe \u20AC",
                                                   "Gr\xC3\xB6\xC3\x9F"
                                                   "e \xE2\x82\xAC"}));

TEST(UtfConversionTest, Utf32DropsInvalidValues)
{
    // Needs a 32-bit wchar_t, as on Linux. The first value is one past the last code point, the
    // second is a surrogate and the fourth has all bits set, so only 0x41 and 0x1F600 remain.
    const wchar_t values[] = {0x110000, 0xD800, 0x41, static_cast<wchar_t>(-1), 0x1F600};
    EXPECT_EQ(StringUtil::fromUTF(values, 5), "A\xF0\x9F\x98\x80");
}

TEST(UtfConversionTest, Utf8ToUtf16RoundTrip)
{
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    const std::u16string units = VX::GP::utf_to_utf<char16_t>(text);
    // The characters take 1, 2, 3 and 4 bytes in UTF-8 but 1, 1, 1 and 2 units here, so 10 bytes
    // become 5 units.
    EXPECT_EQ(units, (std::u16string{u'a', 0xE9, 0x20AC, 0xD83D, 0xDE00}));
    EXPECT_EQ(StringUtil::fromUTF_filter(units), text);
}

TEST(UtfConversionTest, HolderGivesNulTerminatedUnits)
{
    const auto holder = VX::GP::utf_to_utf_chseqref<unsigned short>("x\xC3\xA9\xFFy");
    // The FF byte is dropped, so five input bytes give three units. The terminator read at index 3
    // is not part of the length.
    ASSERT_EQ(holder.length(), 3u);
    EXPECT_EQ(holder.data()[0], u'x');
    EXPECT_EQ(holder.data()[1], 0xE9);
    EXPECT_EQ(holder.data()[2], u'y');
    EXPECT_EQ(holder.data()[3], 0);

    // There is no terminator, so the end pointer alone bounds the input. The middle two units form
    // a pair, and the last is a lone low surrogate that is dropped.
    const unsigned short units[] = {0x48, 0xD83D, 0xDE00, 0xDC00};
    using Holder = VX::GP::details::utf_to_utf_chseqref<char, unsigned short, true>;
    const auto back = Holder::create(units, units + 4);
    EXPECT_EQ(std::string(back.data(), back.length()), "H\xF0\x9F\x98\x80");

    // A null source counts as empty text.
    const char* none = nullptr;
    EXPECT_EQ((VX::GP::utf_to_utf_chseqref<unsigned short, char>(none).length()), 0u);
}

// Decoding stops at the given end: a sequence cut off by it is dropped, never completed from the bytes
// behind it (which ASan would report as an overflow of the exact-size buffer).
TEST(UtfConversionTest, NeverReadsPastTheInput)
{
    for (const std::string tail : {"\xC3", "\xE2\x82", "\xF0\x9F\x98"})
    {
        // The size leaves out the literal's terminator, so no NUL follows the cut sequence to stop
        // a decoder that runs on.
        const std::unique_ptr<char[]> exact(new char[tail.size()]);
        std::copy(tail.begin(), tail.end(), exact.get());
        EXPECT_EQ(StringUtil::fromUTF_filter(exact.get(), tail.size()), "");
        EXPECT_TRUE(VX::GP::utf_to_utf<char16_t>(exact.get(), exact.get() + tail.size()).empty());
    }
    // The same bound for UTF-16: a high surrogate is the whole buffer, with no unit behind it to
    // look at.
    const std::unique_ptr<char16_t[]> high(new char16_t[1]{0xD83D});
    EXPECT_EQ(StringUtil::fromUTF(high.get(), 1), "");
}

TEST(UtfConversionTest, AppendWideStringConvertsUpToLengthOrNul)
{
    std::string s = "x";
    // With npos as the length, the terminator alone ends the text.
    StringUtil::appendWideString(s, L"\u00E9t\u00E9", StringUtil::npos);
    EXPECT_EQ(s, "x\xC3\xA9t\xC3\xA9");
    // The limit of 2 cuts "abc" to "ab". The null pointer and the zero length after it append
    // nothing, even though one has a length and the other has text.
    StringUtil::appendWideString(s, L"abc", 2);
    StringUtil::appendWideString(s, nullptr, 5);
    StringUtil::appendWideString(s, L"zzz", 0);
    EXPECT_EQ(s, "x\xC3\xA9t\xC3\xA9"
                 "ab");
}

TEST(UtfConversionTest, CharSequenceViews)
{
    const std::string owned = "abc";
    const CharSequence<char> fromString(owned);
    // The view points into the string and copies nothing, so the string must outlive it.
    EXPECT_EQ(fromString.m_pData, owned.data());
    EXPECT_EQ(fromString.m_nLength, 3u);
    const char buffer[16] = "hi";
    // The length runs to the first NUL, not to the array's 16 elements.
    EXPECT_EQ(CharSequence<char>(buffer).m_nLength, 2u);
    const char* none = nullptr;
    EXPECT_EQ(CharSequence<char>(none).m_nLength, 0u);
    // For char input wstrToUTF8 passes the bytes through unchecked: the FF that fromUTF_filter
    // would drop is kept.
    EXPECT_EQ(VX::GP::wstrToUTF8(CharSequence<char>("a\xFF", 2)), "a\xFF");
}

} // namespace

} // namespace UtfConversionTests
