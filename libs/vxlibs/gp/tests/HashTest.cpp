/*
 * Tests digests, Base64 encoding and UUIDs against known values and by round trips. Digests are
 * checked both as hex text and as raw bytes, which must agree. The Base64 encoder is checked with
 * a separate decoder built here from Boost iterators, so an encoding error cannot cancel itself
 * out. UUIDs are parsed from text, written back and generated at random, and a failed parse must
 * leave the old value alone.
 */
#include "vx/gp/Hash.h"
#include "vx/gp/Base64.h"
#include "vx/gp/UUID.h"

#include <boost/archive/iterators/binary_from_base64.hpp>
#include <boost/archive/iterators/transform_width.hpp>

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace HashTests
{

namespace
{

using VX::GP::HASH;
using VX::GP::UUID;

// The text is a std::string rather than a plain pointer, so that it can contain a NUL byte.
struct DigestCase
{
    HASH::eHashType type;
    std::string text;
    std::string hex;
};

void PrintTo(const DigestCase& c, std::ostream* os)
{
    *os << "type " << int(c.type) << " of '" << c.text << "'";
}

class DigestTest : public testing::TestWithParam<DigestCase>
{
};

TEST_P(DigestTest, MatchesKnownDigest)
{
    const DigestCase& c = GetParam();
    EXPECT_EQ(HASH::getHash(c.text, c.type), c.hex);
    const std::vector<unsigned char> binary = HASH::getHashBinary(c.text.data(), c.text.size(), c.type);
    // Each byte stands for two hex digits, so byte i is compared with the digits at 2 * i and 2 *
    // i + 1. The size check must be fatal, or the loop could run past the end of the expected
    // text.
    ASSERT_EQ(binary.size() * 2, c.hex.size());
    for (std::size_t i = 0; i < binary.size(); ++i)
        EXPECT_EQ(binary[i], std::stoul(c.hex.substr(2 * i, 2), nullptr, 16)) << i;
}

// The last case passes its length explicitly to keep the NUL in the middle. Hashing only up to
// that NUL would give the digest of "a".
INSTANTIATE_TEST_SUITE_P(
    Cases, DigestTest,
    testing::Values(DigestCase{HASH::eHashMD5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
                    DigestCase{HASH::eHashSHA1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
                    DigestCase{HASH::eHashSHA256, "abc",
                               "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
                    DigestCase{HASH::eHashMD5, "", "d41d8cd98f00b204e9800998ecf8427e"},
                    DigestCase{HASH::eHashSHA256, std::string("a\0b", 3),
                               "59b271ae1bbcb1d31d41929817f4b16fb439eb4f31520b5ad1d5ce98920a7138"}));

TEST(HashTest, NoDigestAndNullData)
{
    EXPECT_TRUE(HASH::getHashBinary("abc", 3, HASH::eHashNone).empty());
    EXPECT_EQ(HASH::getHash("abc", HASH::eHashNone), "");
    // A number without a digest behind it is treated like eHashNone and gives an empty result
    // instead of an error.
    EXPECT_EQ(HASH::getHash("abc", static_cast<HASH::eHashType>(4)), "");
    // A null pointer hashes as the empty range, whatever length is given.
    EXPECT_EQ(HASH::getHash(nullptr, 10, HASH::eHashMD5), "d41d8cd98f00b204e9800998ecf8427e");
}

std::vector<unsigned char> bytesOf(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

// Regroups the 6-bit values of the characters into bytes. The iterators know no padding, so each
// "=" is first replaced by "A", which stands for zero bits, and as many bytes are cut off the end
// afterwards: "Zg==" has padding 2, is decoded as "ZgAA" to three bytes and keeps one, the "f".
std::vector<unsigned char> decodeBase64(std::string text)
{
    using namespace boost::archive::iterators;
    using Decoder = transform_width<binary_from_base64<std::string::const_iterator>, 8, 6>;
    const std::size_t padding = text.size() - text.find_last_not_of('=') - 1;
    text.replace(text.size() - padding, padding, padding, 'A');
    std::vector<unsigned char> bytes(Decoder(text.cbegin()), Decoder(text.cend()));
    bytes.resize(bytes.size() - padding);
    return bytes;
}

TEST(Base64Test, StandardVectors)
{
    const std::pair<const char*, const char*> cases[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, encoded] : cases)
        EXPECT_EQ(VX::GP::binaryToBase64(bytesOf(plain)), encoded) << plain;
    // These 24 bits split into the values 62, 63, 62 and 63, which are the two characters where
    // the standard alphabet differs from the URL-safe one.
    EXPECT_EQ(VX::GP::binaryToBase64({0xFB, 0xFF, 0xBF}), "+/+/");
}

TEST(Base64Test, RoundTripsEveryLengthAndByte)
{
    std::vector<unsigned char> data;
    for (int length = 0; length < 64; ++length)
    {
        const std::string text = VX::GP::binaryToBase64(data);
        // Each started group of three bytes gives four characters: 4 bytes give (4 + 2) / 3 * 4 =
        // 8 in integer arithmetic.
        EXPECT_EQ(text.size(), (data.size() + 2) / 3 * 4);
        EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        if (!text.empty())
        {
            EXPECT_EQ(decodeBase64(text), data) << length;
        }
        // Appended after the checks, so the pass numbered length tests exactly that many bytes,
        // beginning with none. The factor 97 is odd, so the values do not repeat within the loop:
        // 13, 110, 207, then 304 - 256 = 48.
        data.push_back(static_cast<unsigned char>(length * 97 + 13));
    }
}

TEST(UUIDTest, TextRoundTrip)
{
    // Braces and capitals are accepted on input, but output is lower case without braces. The
    // bytes are stored in the order of the text, so the first digit pair is byte 0 and the last is
    // byte 15.
    UUID uuid("{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}");
    EXPECT_EQ(uuid.toString(), "6ba7b810-9dad-11d1-80b4-00c04fd430c8");
    EXPECT_EQ(uuid.getBytes()[0], 0x6B);
    EXPECT_EQ(uuid.getBytes()[15], 0xC8);
    EXPECT_EQ(UUID(uuid.toString()), uuid);
    // Anything that is not a hexadecimal digit is ignored, non-ASCII bytes included.
    EXPECT_EQ(UUID(" 6ba7b810 9dad\xC3\xA9 11d1 80b4 00c04fd430c8 "), uuid);
    EXPECT_TRUE(UUID().isNil());
    EXPECT_EQ(UUID().toString(), "00000000-0000-0000-0000-000000000000");
}

TEST(UUIDTest, WrongDigitCountThrowsAndKeepsValue)
{
    UUID uuid("6ba7b810-9dad-11d1-80b4-00c04fd430c8");
    // These hold 31, 33, 0, 0 and 33 hex digits. The last one shows that digits after the closing
    // brace are counted too.
    for (const char* bad : {"6ba7b810-9dad-11d1-80b4-00c04fd430c", "6ba7b810-9dad-11d1-80b4-00c04fd430c8a",
                            "", "zz-zz", "{6ba7b810-9dad-11d1-80b4-00c04fd430c8-0}"})
    {
        try
        {
            uuid.createFromString(bad);
            // Reached only if the call did not throw. It records the failure and lets the loop go
            // on to the next text.
            ADD_FAILURE() << "no exception for '" << bad << "'";
        }
        catch (const std::invalid_argument& e)
        {
            EXPECT_STREQ(e.what(),
                         "input string cannot be interpreted as UUID (must contain exactly 32 hex digits)");
        }
        // The value must be replaced only after the whole text has been accepted, or a text with
        // too few digits would leave it half overwritten.
        EXPECT_EQ(uuid.toString(), "6ba7b810-9dad-11d1-80b4-00c04fd430c8") << bad;
    }
}

TEST(UUIDTest, RandomUuidsAreVersion4WithRfcVariant)
{
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i)
    {
        UUID uuid;
        uuid.generateRandom();
        const std::string text = uuid.toString();
        ASSERT_EQ(text.size(), 36u);
        // With the dashes counted, index 14 is the first digit of the third group and holds the
        // version. Index 19 starts the fourth group, where the variant fixes the top two bits to
        // 10 and so leaves only 8, 9, a or b.
        EXPECT_EQ(text[14], '4') << text;
        EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
        EXPECT_EQ(UUID(text), uuid);
        seen.insert(text);
    }
    // The set drops duplicates, so a size of 100 means that no value came up twice.
    EXPECT_EQ(seen.size(), 100u);
}

} // namespace

} // namespace HashTests
