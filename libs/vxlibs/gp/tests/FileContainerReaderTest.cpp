/*
 * Tests the functions that read a container's tables of contents and find items in them, on
 * containers built in memory. MemoryContainer reads the tables once in its constructor; the tests
 * then look items up by name or id and compare the range, version or content they get. The damage
 * cases overwrite one number field of a valid table and expect the lookup to fail. A table
 * consists of a header block, an optional id map, one block per entry, a closing block and then
 * the item data.
 */
#include "vx/gp/MemoryStorage.h"

#include "../src/FileContainerReader.h"
#include "ContainerBuilder.h"

#include <gtest/gtest.h>

namespace FileContainerReaderTests
{

namespace
{

using namespace VX::GP;
using VX::GP::Testing::ContainerBuilder;
using tItem = ContainerBuilder::tItem;
using tTable = ContainerBuilder::tTable;
using tTocTableInfo = FileContainerParser::tTocTableInfo;
using tContentParseInfo = FileContainerParser::tContentParseInfo;

constexpr std::uint32_t s_nAny = FileContainer::s_nAnyVersion;

/// A container held in memory, with its tables read.
class MemoryContainer
{
public:
    // The storage gets a pointer into m_strBytes, so that member is declared first: it is filled
    // before init runs and destroyed after the storage.
    explicit MemoryContainer(std::string bytes) : m_strBytes(std::move(bytes))
    {
        m_aStorage.init(IStorage::eAccessRead, m_strBytes.data(), m_strBytes.size());
        // The range has no real upper end, so the reader has to stop by itself where the data
        // ends.
        m_bTocs = DETAIL::readTocsFromRange(m_aStorage, m_vecTocs, 0, u64(INT64_MAX), m_nLastVersion);
    }

    bool detect()
    {
        // The constructor has already read from the storage, so the position is put back to the
        // first byte.
        m_aStorage.seek64(0, IStorage::eSeekStart);
        return DETAIL::detectContainer(m_aStorage, nullptr);
    }
    bool byName(const std::string& name, std::uint32_t version, tContentParseInfo& info)
    {
        return DETAIL::findItemByName(m_aStorage, m_vecTocs, name, version, info, singlePart);
    }
    bool byId(std::uint32_t id, std::uint32_t version, tContentParseInfo& info)
    {
        return DETAIL::findItemById(m_aStorage, m_vecTocs, id, version, info, singlePart);
    }
    std::string content(const tContentParseInfo& info) const
    {
        // substr shortens a length that runs past the end and throws std::out_of_range for a start
        // beyond it.
        return m_strBytes.substr(info.m_aRange.m_nStart, info.m_aRange.m_nLength);
    }

    // Maps each position to part 0 starting at 0, so positions in the container and in the memory
    // block are the same.
    static bool singlePart(u64, s64& index, s64& partStart)
    {
        index = 0;
        partStart = 0;
        return true;
    }

    std::string m_strBytes;
    MemoryStorage m_aStorage;
    std::vector<tTocTableInfo> m_vecTocs;
    std::uint32_t m_nLastVersion = 1;
    bool m_bTocs = false;
};

/// The small container of the format description: a 160-byte table (version 0, one entry, five data
/// bytes, no id map) whose entry and closing block both say id 7, version 2, name "a".
std::string smallExample()
{
    // One entry and no id map put the entry at 160, the closing block at 320 and the data at 480.
    // The closing block is then replaced by one that repeats the entry's id, version and name; its
    // first field, 5, is the offset where the item's data ends.
    std::string bytes = ContainerBuilder::table({0, false, {{"a", 7, 2, "hello"}}}, 160);
    std::string closing(160, '\0');
    ContainerBuilder::putU64(closing, 0, 5);
    ContainerBuilder::putU32(closing, 8, 7);
    ContainerBuilder::putU32(closing, 12, 2);
    ContainerBuilder::putName(closing, 32, "a", 128);
    bytes.replace(320, 160, closing);
    return bytes;
}

TEST(FileContainerReaderTest, SmallExampleByNameAndById)
{
    MemoryContainer c(smallExample());
    ASSERT_EQ(c.m_strBytes.size(), 485u);
    EXPECT_TRUE(c.detect());
    ASSERT_TRUE(c.m_bTocs);
    ASSERT_EQ(c.m_vecTocs.size(), 1u);
    for (int byId = 0; byId < 2; ++byId)
    {
        tContentParseInfo info;
        ASSERT_TRUE(byId ? c.byId(7, s_nAny, info) : c.byName("a", s_nAny, info));
        EXPECT_EQ(info.m_aRange.m_nStart, 480u);
        EXPECT_EQ(info.m_aRange.m_nLength, 5u);
        EXPECT_EQ(info.m_strName, "a");
        EXPECT_EQ(info.m_nVersion, 2u);
        EXPECT_EQ(c.content(info), "hello");
    }
}

TEST(FileContainerReaderTest, MetaHeaderAloneIsAContainerWithoutTables)
{
    MemoryContainer c(ContainerBuilder::metaHeader(2, 0));
    EXPECT_TRUE(c.detect());
    EXPECT_TRUE(c.m_vecTocs.empty());
    tContentParseInfo info;
    EXPECT_FALSE(c.byName("a", s_nAny, info));
}

TEST(FileContainerReaderTest, NewestVersionAcrossTables)
{
    // Id 5 is in the first table as version 2 and in the second as version 3, so a search for any
    // version must not stop at the first match.
    const std::string bytes =
        ContainerBuilder::metaHeader(1, 12, 1, 0, "demo") +
        ContainerBuilder::table({0, true, {{"x", 5, 2, "two"}, {"y", 9, 1, "nine"}}}, 160) +
        ContainerBuilder::table({0, true, {{"x", 5, 3, "three"}}}, 160);
    MemoryContainer c(bytes);
    ASSERT_TRUE(c.m_bTocs);
    ASSERT_EQ(c.m_vecTocs.size(), 2u);
    struct
    {
        std::uint32_t version;
        const char* content;
    } cases[] = {{s_nAny, "three"}, {2, "two"}, {3, "three"}};
    for (const auto& k : cases)
    {
        tContentParseInfo byId;
        tContentParseInfo byName;
        ASSERT_TRUE(c.byId(5, k.version, byId)) << k.version;
        ASSERT_TRUE(c.byName("x", k.version, byName)) << k.version;
        EXPECT_EQ(c.content(byId), k.content);
        EXPECT_EQ(c.content(byName), k.content);
    }
    tContentParseInfo info;
    EXPECT_FALSE(c.byId(5, 4, info));
    EXPECT_FALSE(c.byName("X", s_nAny, info)); // names are compared byte for byte
    ASSERT_TRUE(c.byId(9, s_nAny, info));
    EXPECT_EQ(c.content(info), "nine");
}

TEST(FileContainerReaderTest, IdMapIsPartOfTheContentStart)
{
    const std::string bytes =
        ContainerBuilder::table({0, true, {{"a", 7, 1, "abc"}, {"b", 3, 1, "de"}}}, 160);
    MemoryContainer c(bytes);
    tContentParseInfo info;
    ASSERT_TRUE(c.byId(3, s_nAny, info));
    // Header, two entries and closing block take 4 * 160 bytes and the id map 2 * 8, so the data
    // starts at 656; "de" follows the 3 bytes of "abc" at 659.
    EXPECT_EQ(info.m_aRange.m_nStart, 160u * 4 + 16 + 3);
    EXPECT_EQ(c.content(info), "de");
}

TEST(FileContainerReaderTest, SameNameTwiceInOneTableGivesTheNewer)
{
    MemoryContainer c(ContainerBuilder::table({0, false, {{"a", 1, 1, "old"}, {"a", 2, 2, "new"}}}, 160));
    tContentParseInfo info;
    ASSERT_TRUE(c.byName("a", s_nAny, info));
    EXPECT_EQ(info.m_nVersion, 2u);
    EXPECT_EQ(c.content(info), "new");
}

TEST(FileContainerReaderTest, LargeBlocksAndZeroClosingOffset)
{
    // With a closing offset of 0 the last item has no end offset, so its length must come from the
    // size of the data area.
    tTable table{1, false, {{"first", 1, 1, "12"}, {"second", 2, 1, "3456"}}, true};
    MemoryContainer c(ContainerBuilder::table(table, 640));
    tContentParseInfo info;
    ASSERT_TRUE(c.byName("second", s_nAny, info));
    EXPECT_EQ(c.content(info), "3456"); // runs to the end of the data area
    // Four blocks of 640 bytes precede the data and "12" takes its first 2, which gives 2562.
    EXPECT_EQ(info.m_aRange.m_nStart, 640u * 4 + 2);
}

struct DamageCase
{
    const char* label;
    std::size_t offset;
    std::uint64_t value;
    int width;
};

void PrintTo(const DamageCase& c, std::ostream* os)
{
    *os << c.label;
}

class FileContainerDamageTest : public testing::TestWithParam<DamageCase>
{
};

TEST_P(FileContainerDamageTest, FailsWithoutCrashOrHugeAllocation)
{
    std::string bytes = ContainerBuilder::table({0, true, {{"a", 7, 1, "abc"}, {"b", 8, 1, "de"}}}, 160);
    if (GetParam().width == 4)
        ContainerBuilder::putU32(bytes, GetParam().offset, std::uint32_t(GetParam().value));
    else
        ContainerBuilder::putU64(bytes, GetParam().offset, GetParam().value);
    MemoryContainer c(bytes);
    tContentParseInfo info;
    const bool found = c.m_bTocs && c.byId(8, s_nAny, info);
    if (found)
    {
        // whatever was taken must at least lie inside the data
        EXPECT_LE(info.m_aRange.m_nStart + info.m_aRange.m_nLength, bytes.size());
    }
    // Lying inside the data is not enough. In entry_offset_huge item b starts at 2^64 - 5; with
    // wrapping sums that becomes position 651 and length 10, ending exactly at 661, the size of
    // the data. The offset itself has to be refused.
    EXPECT_FALSE(found);
}

// Offsets: header 0..160, id map 160..176, entries 176, 336, closing 496, data 656.
INSTANTIATE_TEST_SUITE_P(Cases, FileContainerDamageTest,
                         testing::Values(DamageCase{"huge_count", 16, 0xFFFFFFFF, 4},
                                         DamageCase{"huge_data_size", 24, 0x7FFFFFFFFFFFFFF0ull, 8},
                                         DamageCase{"largest_data_size", 24, ~0ull, 8},
                                         DamageCase{"next_offset_before_entry", 496, 1, 8},
                                         DamageCase{"entry_offset_huge", 336, ~0ull - 4, 8}));

} // namespace

} // namespace FileContainerReaderTests
