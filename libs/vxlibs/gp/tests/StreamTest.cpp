/*
 * Checks typed reads and writes on memory streams: byte order, short data, UTF-16 strings turned
 * into UTF-8, and a stream without storage. Fixed bytes are read through a small wrapper, while
 * the round-trip test writes to a stream and rewinds it to read the values back. The storage state
 * tells whether a read ran short, since the returned value alone may look valid.
 */
#include "vx/gp/MemoryStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace StreamTests
{

namespace
{

using VX::GP::IStorage;
using VX::GP::MemoryStream;
namespace Endian = VX::GP::Endian;

class StreamOver
{
public:
    explicit StreamOver(std::vector<unsigned char> bytes) : m_vecBytes(std::move(bytes))
    {
        m_aStream.init(IStorage::eAccessRead, m_vecBytes.data(), m_vecBytes.size());
    }
    MemoryStream& stream() { return m_aStream; }
    IStorage::eState state() { return m_aStream.getStorage()->getState(); }

private:
    // Declared before the stream so that the bytes outlive it.
    std::vector<unsigned char> m_vecBytes;
    MemoryStream m_aStream;
};

TEST(StreamTest, ReadU32FollowsByteOrder)
{
    StreamOver little({1, 2, 3, 4});
    EXPECT_EQ(little.stream().readU32(), 0x04030201u);

    StreamOver big({1, 2, 3, 4});
    big.stream().setByteOrder(Endian::eBigEndian);
    EXPECT_EQ(big.stream().readU32(), 0x01020304u);

    StreamOver other({1, 2, 3, 4});
    // A value outside the enum is handled as big-endian.
    other.stream().setByteOrder(static_cast<Endian::eByteOrder>(7));
    EXPECT_EQ(other.stream().readU32(), 0x01020304u);
}

TEST(StreamTest, ShortTypedReadGivesZeroAndErrorState)
{
    StreamOver s({1, 2});
    // The two bytes present are not returned as a partial value such as 0x0201.
    EXPECT_EQ(s.stream().readU32(), 0u);
    EXPECT_EQ(s.state(), IStorage::eStateError);
}

class StreamRoundTripTest : public testing::TestWithParam<Endian::eByteOrder>
{
};

TEST_P(StreamRoundTripTest, WritesReadBack)
{
    MemoryStream out;
    // The integers below alone take 19 bytes, more than the 16 passed here, and the stream must
    // still end in the good state.
    out.init(IStorage::eAccessReadWrite, std::size_t{0}, std::size_t{16});
    out.setByteOrder(GetParam());
    out.writeS8(-5);
    out.writeU16(0xBEEF);
    out.writeU32(0xDEADBEEF);
    out.writeS32(-123456);
    out.writeU64(0x0102030405060708ull);
    out.writeBoolean(true);
    out.writeBoolean(false);
    // Reads continue at the position where the writes ended, so the stream is rewound first.
    out.getStorage()->seek64(0, IStorage::eSeekStart);

    EXPECT_EQ(out.readS8(), -5);
    EXPECT_EQ(out.readU16(), 0xBEEF);
    EXPECT_EQ(out.readU32(), 0xDEADBEEFu);
    EXPECT_EQ(out.readS32(), -123456);
    EXPECT_EQ(out.readU64(), 0x0102030405060708ull);
    EXPECT_TRUE(out.readBoolean());
    EXPECT_FALSE(out.readBoolean());
    EXPECT_EQ(out.getStorage()->getState(), IStorage::eStateGood);

    // Reading back would also succeed if both directions ignored the byte order, so the raw bytes
    // are checked. Byte 0 holds the S8 value, and 0xBEEF starts at byte 1.
    const unsigned char* bytes = out.getMemoryStorage().getBuffer();
    if (GetParam() == Endian::eLittleEndian)
        EXPECT_EQ(bytes[1], 0xEF);
    else
        EXPECT_EQ(bytes[1], 0xBE);
}

INSTANTIATE_TEST_SUITE_P(Orders, StreamRoundTripTest,
                         testing::Values(Endian::eLittleEndian, Endian::eBigEndian));

struct WStringCase
{
    const char* label;
    // A four-byte count of UTF-16 units, lowest byte first, and then the units.
    std::vector<unsigned char> bytes;
    std::string expected;
};

void PrintTo(const WStringCase& c, std::ostream* os)
{
    *os << c.label;
}

class ReadWStringTest : public testing::TestWithParam<WStringCase>
{
};

TEST_P(ReadWStringTest, ConvertsUnitsToUtf8)
{
    StreamOver s(GetParam().bytes);
    EXPECT_EQ(s.stream().readWString(), GetParam().expected);
}

// The pair D83D DE00 joins to U+1F600, four bytes in UTF-8. A lead without its trail is dropped
// together with the unit after it, while a lone trail is dropped alone. Where data runs out, the
// missing units count as zeros and stay in the string, so the last case has length 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadWStringTest,
    testing::Values(WStringCase{"empty", {0, 0, 0, 0}, ""},
                    WStringCase{"ascii", {2, 0, 0, 0, 'h', 0, 'i', 0}, "hi"},
                    WStringCase{"surrogate_pair", {2, 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE}, "\xF0\x9F\x98\x80"},
                    WStringCase{"lead_then_other", {2, 0, 0, 0, 0x3D, 0xD8, 0x41, 0x00}, ""},
                    WStringCase{"lone_trail", {2, 0, 0, 0, 0x00, 0xDE, 0x41, 0x00}, "A"},
                    WStringCase{"lead_last", {2, 0, 0, 0, 0x41, 0x00, 0x3D, 0xD8}, "A"},
                    WStringCase{"two_byte", {1, 0, 0, 0, 0xE9, 0x00}, "\xC3\xA9"},
                    WStringCase{"short_data_zero_filled", {3, 0, 0, 0, 'a', 0}, std::string("a\0\0", 3)}));

TEST(StreamTest, ReadWStringSwapsUnitsInBigEndian)
{
    StreamOver s({0, 0, 0, 2, 0, 'o', 0, 'k'});
    // The order applies to the count as well as to the units, so it must be set before the read.
    s.stream().setByteOrder(Endian::eBigEndian);
    EXPECT_EQ(s.stream().readWString(), "ok");
}

TEST(StreamTest, HugeWStringCountOverLittleDataStaysSmall)
{
    // A count of four billion units over four bytes of data: the string stays small and the state tells.
    StreamOver s({0xFF, 0xFF, 0xFF, 0xFF, 'x', 0, 'y', 0});
    const std::string text = s.stream().readWString();
    // The bound shows that the string is not sized by the count it reads; the two real units must
    // still come through.
    EXPECT_LE(text.size(), 65536u);
    EXPECT_EQ(text.substr(0, 2), "xy");
    EXPECT_EQ(s.state(), IStorage::eStateError);
}

TEST(StreamTest, NoStorageReadsZeroAndWritesNothing)
{
    // No init is called, so there is no storage behind it; reads yield zero or empty, and the
    // write reports 0 bytes.
    VX::GP::Stream stream;
    EXPECT_EQ(stream.readU16(), 0u);
    EXPECT_EQ(stream.writeRaw("a", 1), 0u);
    EXPECT_EQ(stream.readWString(), "");
}

} // namespace

} // namespace StreamTests
