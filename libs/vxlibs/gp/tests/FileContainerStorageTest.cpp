/*
 * Tests containers stored on disk: opening them by sub-path, reading and writing single items,
 * spreading one container over several part files, and the headers in front of the tables. The
 * tests write files made by ContainerBuilder into a temporary tree, open them through
 * FileContainerStorage, FileStream or FileManager, and where writing matters read the raw bytes
 * back. In a name, "<a" selects an item by its name and "<<7>" one by its id. Opening for reading
 * maps positions by the real part sizes, opening for writing by the given maximum part size.
 */
#include "vx/gp/FileContainerStorage.h"
#include "vx/gp/FileContainer.h"
#include "vx/gp/FileManager.h"
#include "vx/gp/FileStream.h"
#include "vx/gp/FileTypeManager.h"

#include "ContainerBuilder.h"
#include "vx/gp/testing/FileTree.h"

#include <gtest/gtest.h>

#include <string>

namespace FileContainerStorageTests
{

namespace
{

using namespace VX::GP;
using VX::GP::Testing::ContainerBuilder;
using VX::GP::Testing::FileTree;
using VX::GP::Testing::TempFolder;

constexpr s64 s_nNoLimit = MultiPartStorage<FileStorage>::s_nNoLimit;

/// The small container of the format description: one table (version 0, no id map) with the item "a",
/// id 7, version 2, holding "hello" at position 480.
std::string smallExample()
{
    return ContainerBuilder::table({0, false, {{"a", 7, 2, "hello"}}}, 160);
}

class FileContainerTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(FileTypeManager::init()); }
    void TearDown() override { FileTypeManager::deInit(); }

    std::string colon(const std::string& relative) const
    {
        return FileName::POSIX2HFSPath(m_aTree.path(relative));
    }
    FileName name(const std::string& relative) const
    {
        FileName file(colon(relative));
        // FileManager::createFile refuses a name without a type, so a name whose extension gives
        // none gets the unknown type. A type found from the extension is kept.
        if (!file.getType())
            file.setType(FileTypeManager::getStdType(FileTypeManager::eUnknown));
        return file;
    }

    FileTree m_aTree;
};

TEST_F(FileContainerTest, PartNamesFollowTheRootName)
{
    FileContainerStorage c;
    c.setRootFilePath("V:data:song.bin");
    EXPECT_EQ(c.getFolder(), "V:data:");
    EXPECT_EQ(c.getFolder() + c.getPartName(0), "V:data:song.bin");
    EXPECT_EQ(c.getFolder() + c.getPartName(1), "V:data:song.part1");
    EXPECT_EQ(c.getFolder() + c.getPartName(2), "V:data:song.part2");

    c.setRootFilePath("V:data:.hidden");
    // The only '.' comes first, so the body is empty, and without a body there is no part name
    // either.
    EXPECT_EQ(c.getNameBody(), "");
    EXPECT_EQ(c.getExtension(), "hidden");
    EXPECT_FALSE(c.isOpen());
    EXPECT_EQ(c.getPartName(0), "");

    c.setRootFilePath("V:data.d:song"); // a '.' in a folder name is no extension
    EXPECT_EQ(c.getNameBody(), "song");
    EXPECT_EQ(c.getExtension(), "");
}

TEST_F(FileContainerTest, SmallExampleOpensByNameAndById)
{
    m_aTree.write("f.bin", smallExample());
    for (const char* subpath : {"<a", "<<7>"})
    {
        FileContainerStorage c;
        ASSERT_TRUE(c.open(FileName(colon("f.bin") + subpath), IStorage::eAccessRead, false, s_nNoLimit))
            << subpath;
        const FileContainerParser* item = c.getOpenItem();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getItemInfo().m_aRange.m_nStart, 480u);
        EXPECT_EQ(item->getItemInfo().m_aRange.m_nLength, 5u);
        // The id form is turned back into the item's name, so both spellings give the same
        // sub-path.
        EXPECT_EQ(c.getOpenSubpath(), "<a");

        FileStream stream;
        ASSERT_TRUE(
            stream.open(FileName(colon("f.bin") + subpath), IStorage::eAccessRead, IStorage::eLockNone));
        char buffer[16] = {};
        EXPECT_EQ(stream.readRaw(buffer, sizeof buffer), 5u);
        EXPECT_EQ(std::string(buffer, 5), "hello");
    }
    EXPECT_TRUE(FileContainer::isContainerFile(name("f.bin"), nullptr));
    EXPECT_TRUE(FileContainer::isContainerFileContent(name("f.bin"), "<a"));
    EXPECT_FALSE(FileContainer::isContainerFileContent(name("f.bin"), "<b"));

    EXPECT_TRUE(FileManager::existsFile(FileName(colon("f.bin") + "<a")));
    EXPECT_FALSE(FileManager::existsFile(FileName(colon("f.bin") + "<b")));
    // With a sub-path the size is that of the item, or 0 when there is no such item; without one
    // it is the size of the whole file, 480 + 5.
    EXPECT_EQ(FileManager::getFileSize(FileName(colon("f.bin") + "<<7>")), 5);
    EXPECT_EQ(FileManager::getFileSize(FileName(colon("f.bin") + "<b")), 0);
    EXPECT_EQ(FileManager::getFileSize(name("f.bin")), 485);
}

class FileContainerBadSubpathTest : public FileContainerTest, public testing::WithParamInterface<const char*>
{
};

TEST_P(FileContainerBadSubpathTest, Fails)
{
    m_aTree.write("f.bin", smallExample());
    FileContainerStorage c;
    EXPECT_FALSE(c.open(FileName(colon("f.bin") + GetParam()), IStorage::eAccessRead, false, s_nNoLimit));
    EXPECT_FALSE(c.isOpen());
    FileStream stream;
    EXPECT_FALSE(
        stream.open(FileName(colon("f.bin") + GetParam()), IStorage::eAccessRead, IStorage::eLockNone));
}

// In order: an item inside "a", which holds plain text and no container; an id that is not a
// number; an id without the closing '>'; a name and an id that are not in the table.
INSTANTIATE_TEST_SUITE_P(Subpaths, FileContainerBadSubpathTest,
                         testing::Values("<a<b", "<<x>", "<<12", "<b", "<<8>"));

TEST_F(FileContainerTest, PlainFileIsNoContainer)
{
    // 600 bytes are more than the 256-byte header or the 485-byte sample needs, so the file is
    // refused for its content and not for being short.
    m_aTree.write("plain.txt", std::string(600, 'p'));
    EXPECT_FALSE(FileContainer::isContainerFile(name("plain.txt"), nullptr));
    FileContainerStorage c;
    EXPECT_FALSE(c.open(FileName(colon("plain.txt") + "<a"), IStorage::eAccessRead, false, s_nNoLimit));
    EXPECT_FALSE(c.open(FileName(colon("missing.bin")), IStorage::eAccessRead, false, s_nNoLimit));
    // Opening it for writing through a sub-path never writes a header over its first bytes.
    EXPECT_FALSE(c.open(FileName(colon("plain.txt") + "<a"), IStorage::eAccessReadWrite, false, s_nNoLimit));
    EXPECT_EQ(TempFolder::read(m_aTree.path("plain.txt")), std::string(600, 'p'));
}

TEST_F(FileContainerTest, NewFileOpenedForWritingGetsPartCountHeader)
{
    FileContainerStorage c;
    // The open fails because the new file has no item "a", but the file and its header stay
    // behind.
    EXPECT_FALSE(c.open(name("new.bin<a"), IStorage::eAccessReadWrite, false, s_nNoLimit));
    const std::string bytes = TempFolder::read(m_aTree.path("new.bin"));
    ASSERT_EQ(bytes.size(), 256u);
    EXPECT_EQ(bytes.compare(0, 16, FileContainer::s_aMetaMagic), 0);
    // Byte 132 holds the kind of header, 2 for the part count, and byte 144 the count itself.
    EXPECT_EQ(bytes[132], 2);
    EXPECT_EQ(bytes[144], 1);
}

TEST_F(FileContainerTest, ItemWritesStopAtTheItemsEnd)
{
    const std::string original =
        ContainerBuilder::table({0, false, {{"a", 1, 1, "hello"}, {"b", 2, 1, "world"}}}, 160);
    m_aTree.write("w.bin", original);
    {
        FileStream stream;
        ASSERT_TRUE(stream.open(name("w.bin<a"), IStorage::eAccessReadWrite, IStorage::eLockNone));
        EXPECT_EQ(stream.writeRaw("HEL", 3), 3u);
        // Item a is 5 bytes long and 3 are written, so only 2 of these 4 still fit; the short
        // write also sets the error state.
        EXPECT_EQ(stream.writeRaw("LO!!", 4), 2u); // "!!" would land in item b
        EXPECT_EQ(stream.getStorage()->getState(), IStorage::eStateError);
    }
    std::string expected = original;
    expected.replace(expected.size() - 10, 5, "HELLO");
    EXPECT_EQ(TempFolder::read(m_aTree.path("w.bin")), expected);
    FileStream b(name("w.bin<b"), IStorage::eAccessRead);
    char buffer[5];
    EXPECT_EQ(b.readRaw(buffer, 5), 5u);
    EXPECT_EQ(std::string(buffer, 5), "world");
}

/// A container over two part files: a part-count header saying 2, a table whose data area runs from
/// part 0 into part 1.
class MultiPartContainerTest : public FileContainerTest
{
protected:
    void SetUp() override
    {
        FileContainerTest::SetUp();
        const std::string content(400, 'x');
        m_strContent = content;
        for (std::size_t i = 0; i < m_strContent.size(); ++i)
            m_strContent[i] = char('a' + i % 26);
        // The header takes 256 bytes and the table's three blocks 480, so the item starts at 736
        // and the whole is 1136 bytes long. Splitting at 800 leaves 64 bytes of the item in part 0
        // and 336 in part 1.
        const std::string whole = ContainerBuilder::metaHeader(2, 0, 2) +
                                  ContainerBuilder::table({0, false, {{"big", 3, 1, m_strContent}}}, 160);
        m_nSplit = 800;
        m_aTree.write("m.bin", whole.substr(0, m_nSplit));
        m_aTree.write("m.part1", whole.substr(m_nSplit));
        m_nTotal = whole.size();
    }

    std::string m_strContent;
    std::size_t m_nSplit = 0;
    std::size_t m_nTotal = 0;
};

TEST_F(MultiPartContainerTest, ItemSpansPartFiles)
{
    FileStream stream;
    ASSERT_TRUE(stream.open(name("m.bin<big"), IStorage::eAccessRead, IStorage::eLockNone));
    std::string read(500, '\0');
    EXPECT_EQ(stream.readRaw(read.data(), read.size()), 400u);
    read.resize(400);
    EXPECT_EQ(read, m_strContent);
}

TEST_F(MultiPartContainerTest, PositionsMapToParts)
{
    FileContainerStorage c;
    ASSERT_TRUE(c.open(name("m.bin"), IStorage::eAccessRead, false, s_nNoLimit));
    ASSERT_EQ(c.getPartSlotCount(), 2);
    EXPECT_EQ(c.getCurrentStorageSize(), s64(m_nTotal));
    // Part 0 covers 0 to 799 and part 1 covers 800 to 1135, so 800 already belongs to part 1 and
    // 1136, the total size, to no part.
    struct
    {
        s64 pos;
        bool ok;
        s64 index;
        s64 start;
    } cases[] = {{799, true, 0, 0},
                 {800, true, 1, 800},
                 {s64(m_nTotal) - 1, true, 1, 800},
                 {s64(m_nTotal), false, 0, 0}};
    for (const auto& k : cases)
    {
        s64 index = -1;
        s64 start = -1;
        EXPECT_EQ(c.getPartIndexForPosition(k.pos, index, start), k.ok) << k.pos;
        if (k.ok)
        {
            EXPECT_EQ(index, k.index) << k.pos;
            EXPECT_EQ(start, k.start) << k.pos;
        }
    }
}

TEST_F(MultiPartContainerTest, ReadRunsOnIntoTheNextPart)
{
    FileContainerStorage c;
    ASSERT_TRUE(c.open(name("m.bin"), IStorage::eAccessRead, false, s_nNoLimit));
    const std::string whole =
        TempFolder::read(m_aTree.path("m.bin")) + TempFolder::read(m_aTree.path("m.part1"));
    c.seek64(700, IStorage::eSeekStart);
    std::string got(120, '\0');
    // 100 of these bytes come from part 0 and 20 from part 1, which leaves the position at 820.
    EXPECT_EQ(c.read(got.data(), got.size()), 120u);
    EXPECT_EQ(got, whole.substr(700, 120));
    EXPECT_EQ(c.getCurrentPartIndex(), 1);
    EXPECT_EQ(c.getPos64(), 820);

    c.seek64(0, IStorage::eSeekEnd);
    EXPECT_EQ(c.getPos64(), s64(m_nTotal));
    EXPECT_EQ(c.getCurrentPartIndex(), 1);
    // An offset from the end counts backwards, so a positive 10 gives 1126.
    c.seek64(10, IStorage::eSeekEnd);
    EXPECT_EQ(c.getPos64(), s64(m_nTotal) - 10);

    // Unlike getPartIndexForPosition, which gives part 1 for 800, the seek stays in part 0; only
    // the next read moves on.
    c.seek64(800, IStorage::eSeekStart); // the end of part 0: reading goes on in part 1
    EXPECT_EQ(c.getCurrentPartIndex(), 0);
    char one = 0;
    EXPECT_EQ(c.read(&one, 1), 1u);
    EXPECT_EQ(one, whole[800]);

    // The storage is open for reading only, so even a write of no bytes sets the error state.
    EXPECT_EQ(c.write("", 0), 0u);
    EXPECT_EQ(c.getState(), IStorage::eStateError);
}

TEST_F(MultiPartContainerTest, EmptyOrMissingPartFailsTheIntegrityTest)
{
    // Part 1 is first empty and then gone. The table's data area runs to 1136 but part 0 holds
    // only 800 bytes, so the container is incomplete both times.
    m_aTree.write("m.part1", "");
    FileContainerStorage c;
    EXPECT_FALSE(c.open(name("m.bin"), IStorage::eAccessRead, false, s_nNoLimit));
    ASSERT_EQ(::unlink(m_aTree.path("m.part1").c_str()), 0);
    EXPECT_FALSE(c.open(name("m.bin"), IStorage::eAccessRead, false, s_nNoLimit));
    FileStream stream;
    EXPECT_FALSE(stream.open(name("m.bin<big"), IStorage::eAccessRead, IStorage::eLockNone));
}

// Parts hold at most 300 bytes here, so the 256-byte header fits into part 0.
TEST_F(FileContainerTest, WriteModeMapsPositionsByMaximumPartSize)
{
    m_aTree.write("w.bin", ContainerBuilder::metaHeader(2, 0, 3));
    // Parts 1 and 2 hold one byte each, far less than the 300 allowed, so mapping by real sizes
    // would give other results than the cases below.
    m_aTree.write("w.part1", "1");
    m_aTree.write("w.part2", "2");
    FileContainerStorage c;
    ASSERT_TRUE(c.open(name("w.bin"), IStorage::eAccessReadWrite, false, 300));
    EXPECT_EQ(c.getPartSlotCount(), 3);
    // The index is the position divided by 300 and the start is the index times 300: 750 gives
    // part 2 from 600. Position 900 gives part 3, one past the last slot, which is still accepted.
    struct
    {
        s64 pos;
        s64 index;
        s64 start;
    } cases[] = {{299, 0, 0}, {300, 1, 300}, {750, 2, 600}, {600, 2, 600}, {900, 3, 900}};
    for (const auto& k : cases)
    {
        s64 index = -1;
        s64 start = -1;
        ASSERT_TRUE(c.getPartIndexForPosition(k.pos, index, start)) << k.pos;
        EXPECT_EQ(index, k.index) << k.pos;
        EXPECT_EQ(start, k.start) << k.pos;
    }
    // The header was rewritten with the slot count.
    EXPECT_EQ(TempFolder::read(m_aTree.path("w.bin"))[144], 3);

    m_aTree.write("o.bin", ContainerBuilder::metaHeader(2, 0, 1));
    FileContainerStorage one;
    ASSERT_TRUE(one.open(name("o.bin"), IStorage::eAccessReadWrite, false, 300));
    EXPECT_EQ(one.getPartSlotCount(), 1);
    s64 index = 0;
    s64 start = 0;
    // Position 750 again means index 2, but with a single slot the next one would be index 1, so
    // the lookup fails.
    EXPECT_FALSE(one.getPartIndexForPosition(750, index, start));
}

TEST_F(FileContainerTest, SeekBeyondLastPartInWriteModeCreatesTheNextPart)
{
    m_aTree.write("s.bin", ContainerBuilder::metaHeader(2, 0, 1));
    FileContainerStorage c;
    ASSERT_TRUE(c.open(name("s.bin"), IStorage::eAccessReadWrite, false, s_nNoLimit));
    // s.bin ends after its 256-byte header, so 300 lies beyond the last part. The seek creates
    // s.part1 and counts it in the header, yet still ends in the error state.
    c.seek64(300, IStorage::eSeekStart);
    EXPECT_EQ(c.getState(), IStorage::eStateError);
    EXPECT_TRUE(m_aTree.exists("s.part1"));
    EXPECT_EQ(c.getPartSlotCount(), 2);
    EXPECT_EQ(TempFolder::read(m_aTree.path("s.bin"))[144], 2);
}

TEST_F(FileContainerTest, PartCountBeyondTheFilesThereIsNotTaken)
{
    m_aTree.write("h.bin", ContainerBuilder::metaHeader(2, 0, 0xFFFFFFFF) + smallExample());
    FileContainerStorage c;
    ASSERT_TRUE(c.open(name("h.bin<a"), IStorage::eAccessRead, false, s_nNoLimit));
    // The claimed 0xFFFFFFFF parts must not set the number of slots; one file is there, so there
    // is one slot. Item positions count from the start of the file and so include the 256-byte
    // header.
    EXPECT_EQ(c.getPartSlotCount(), 1);
    EXPECT_EQ(c.getOpenItem()->getItemInfo().m_aRange.m_nStart, 256u + 480u);
}

TEST_F(FileContainerTest, MetaHeadersGiveValueAndDescription)
{
    // Three headers stand before the table, which must be found behind the one of kind 9 as well,
    // although the list of headers is expected to hold only two.
    m_aTree.write("d.bin", ContainerBuilder::metaHeader(1, 20, 1, 0, "Sounds") +
                               ContainerBuilder::metaHeader(2, 0, 1, 77) +
                               ContainerBuilder::metaHeader(9, 0) + smallExample());
    FileContainerStorage c;
    ASSERT_TRUE(c.open(name("d.bin<<7>"), IStorage::eAccessRead, false, s_nNoLimit));
    c.queryMetaHeaders();
    EXPECT_EQ(c.getDescription(), "Sounds");
    EXPECT_EQ(c.getMetadataValue(), 77u);
    EXPECT_EQ(c.getHeaderFlags(), 7u);
    EXPECT_EQ(c.getMetaHeaders().size(), 2u);
}

} // namespace

namespace
{

TEST_F(FileContainerTest, OpeningForWritingRewritesOnlyThePartCountHeader)
{
    const std::string description = ContainerBuilder::metaHeader(1, 20, 1, 0, "Sounds");
    const std::string original = description + ContainerBuilder::metaHeader(2, 0, 5, 9) + smallExample();
    m_aTree.write("r.bin", original);
    {
        FileStream stream;
        // Nothing is written through the stream, so a change in the file comes from the open
        // itself.
        ASSERT_TRUE(stream.open(name("r.bin<a"), IStorage::eAccessReadWrite, IStorage::eLockNone));
    }
    std::string expected = original;
    // Byte 144 of the second header is its part count; the 9 stored in the same header must
    // survive.
    expected[description.size() + 144] = 1; // five parts claimed, one there
    EXPECT_EQ(TempFolder::read(m_aTree.path("r.bin")), expected);

    // A container without such a header keeps its first bytes: they are its table of contents.
    m_aTree.write("t.bin", smallExample());
    FileStream stream;
    ASSERT_TRUE(stream.open(name("t.bin<a"), IStorage::eAccessReadWrite, IStorage::eLockNone));
    stream.close();
    EXPECT_EQ(TempFolder::read(m_aTree.path("t.bin")), smallExample());
}

} // namespace

} // namespace FileContainerStorageTests
