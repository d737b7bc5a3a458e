/*
 * Exercises FileStorage on real files: opening in the different access modes, reading, writing,
 * seeking, locking, and the state left behind by each outcome. Files are prepared or checked
 * through the temporary tree, independently of the storage under test, which is closed before its
 * file is read back. An error state blocks writing until a seek succeeds, and a table of cases
 * traces that rule. A last test sends a number through FileStream, which works on top of a
 * storage.
 */
#include "vx/gp/FileStorage.h"
#include "vx/gp/FileStream.h"
#include "vx/gp/FileTypeManager.h"

#include "vx/gp/testing/FileTree.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace FileStorageTests
{

namespace
{

using namespace VX::GP;
using VX::GP::Testing::FileTree;
using VX::GP::Testing::TempFolder;

class FileStorageTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(FileTypeManager::init()); }
    void TearDown() override { FileTypeManager::deInit(); }

    // Gives the name a type by hand, because opening for writing refuses a name without one; the
    // unknown type is enough.
    FileName name(const std::string& relative) const
    {
        FileName file(FileName::POSIX2HFSPath(m_aTree.path(relative)));
        file.setType(FileTypeManager::getStdType(FileTypeManager::eUnknown));
        return file;
    }

    FileTree m_aTree;
};

TEST_F(FileStorageTest, WritesAndReadsBack)
{
    FileStorage out;
    ASSERT_TRUE(out.open(name("a.bin"), IStorage::eAccessWrite));
    EXPECT_EQ(out.write("hello", 5), 5u);
    // Closed first, so that the separate read below sees the finished content.
    out.close();
    EXPECT_EQ(TempFolder::read(m_aTree.path("a.bin")), "hello");

    FileStorage in;
    ASSERT_TRUE(in.open(name("a.bin"), IStorage::eAccessRead));
    EXPECT_EQ(in.getSize(), 5u);
    char buffer[8] = {};
    // Reading exactly what is left is no error; the state changes only when more is asked for.
    EXPECT_EQ(in.read(buffer, 5), 5u);
    EXPECT_NE(in.getState(), IStorage::eStateError);
    EXPECT_EQ(in.read(buffer, 1), 0u); // asking for more than is left is an error
    EXPECT_EQ(in.getState(), IStorage::eStateError);
    in.seek64(-2, IStorage::eSeekEnd); // a successful seek clears the error
    EXPECT_EQ(in.getState(), IStorage::eStateGood);
    EXPECT_EQ(in.getPos64(), 3);
    // Two bytes before the end of "hello" is position 3, so a request for four returns the
    // remaining "lo" and the count 2.
    EXPECT_EQ(in.read(buffer, 4), 2u);
    EXPECT_EQ(std::string(buffer, 2), "lo");
}

TEST_F(FileStorageTest, ReadWriteKeepsContentAndWriteTruncates)
{
    m_aTree.write("b.bin", "abcdef");
    FileStorage both;
    // Both directions share one position: reading three bytes leaves it at 3, "XY" replaces "de",
    // and the next read gives 'f'.
    ASSERT_TRUE(both.open(name("b.bin"), IStorage::eAccessReadWrite));
    char buffer[3];
    EXPECT_EQ(both.read(buffer, 3), 3u);
    EXPECT_EQ(both.write("XY", 2), 2u); // direction changes need no seek from the caller
    EXPECT_EQ(both.read(buffer, 1), 1u);
    EXPECT_EQ(buffer[0], 'f');
    both.close();
    EXPECT_EQ(TempFolder::read(m_aTree.path("b.bin")), "abcXYf");

    FileStorage created;
    // Read-write access creates a missing file, and unlike plain write access it keeps the content
    // of an existing one.
    ASSERT_TRUE(created.open(name("new.bin"), IStorage::eAccessReadWrite));
    EXPECT_EQ(created.getSize(), 0u);

    FileStorage truncating;
    // Opening for writing already empties the file; no write is needed.
    ASSERT_TRUE(truncating.open(name("b.bin"), IStorage::eAccessWrite));
    truncating.close();
    EXPECT_EQ(TempFolder::read(m_aTree.path("b.bin")), "");
}

// The open succeeds and the write is what fails: it returns 0 and leaves the storage in the error
// state.
TEST_F(FileStorageTest, WriteToReadOnlyFails)
{
    m_aTree.write("c.bin", "abc");
    FileStorage in;
    ASSERT_TRUE(in.open(name("c.bin"), IStorage::eAccessRead));
    EXPECT_EQ(in.write("x", 1), 0u);
    EXPECT_EQ(in.getState(), IStorage::eStateError);
}

/// A storage over "abcdef" brought into a state, then a write of "XY": what it wrote, the state after and
/// the file's content.
struct tWriteCase
{
    const char* szName;
    IStorage::eAccessMode nMode;
    // Brings the opened storage into the state to be tested. It may hold expectations of its own,
    // so a wrong starting state is reported as well.
    std::function<void(FileStorage&)> fnPrepare;
    std::size_t nWritten;
    IStorage::eState nState;
    // The whole file after closing, which also shows where the write landed.
    const char* szContent;
};

void PrintTo(const tWriteCase& c, std::ostream* os)
{
    *os << c.szName;
}

class FileStorageWriteTest : public FileStorageTest, public testing::WithParamInterface<tWriteCase>
{
};

TEST_P(FileStorageWriteTest, WritesOnlyInAGoodStateAndKeepsAnError)
{
    const tWriteCase& c = GetParam();
    m_aTree.write("state.bin", "abcdef");
    FileStorage storage;
    ASSERT_TRUE(storage.open(name("state.bin"), c.nMode));
    c.fnPrepare(storage);
    EXPECT_EQ(storage.write("XY", 2), c.nWritten);
    EXPECT_EQ(storage.getState(), c.nState);
    // Must come before the content is read back; in the "Closed" case it is a second close.
    storage.close();
    EXPECT_EQ(TempFolder::read(m_aTree.path("state.bin")), c.szContent);
}

// After two bytes are read, the write lands at position 2 and gives "abXYef". Asking for 8 of 6
// bytes returns 6 but sets the error state, so the write returns 0 and the file stays as it was. A
// seek to position 1 clears that error, and the same write then gives "aXYdef". A closed storage
// writes nothing and stays closed rather than turning to error.
INSTANTIATE_TEST_SUITE_P(States, FileStorageWriteTest,
                         testing::Values(tWriteCase{"Opened", IStorage::eAccessReadWrite, [](FileStorage&) {},
                                                    2, IStorage::eStateGood, "XYcdef"},
                                         tWriteCase{"AfterAFullRead", IStorage::eAccessReadWrite,
                                                    [](FileStorage& storage)
                                                    {
                                                        char buffer[2];
                                                        EXPECT_EQ(storage.read(buffer, 2), 2u);
                                                    },
                                                    2, IStorage::eStateGood, "abXYef"},
                                         tWriteCase{"AfterAFailedRead", IStorage::eAccessReadWrite,
                                                    [](FileStorage& storage)
                                                    {
                                                        char buffer[8];
                                                        EXPECT_EQ(storage.read(buffer, 8), 6u);
                                                    },
                                                    0, IStorage::eStateError, "abcdef"},
                                         tWriteCase{"AfterAFailedWrite", IStorage::eAccessRead,
                                                    [](FileStorage& storage)
                                                    { EXPECT_EQ(storage.write("Q", 1), 0u); },
                                                    0, IStorage::eStateError, "abcdef"},
                                         tWriteCase{"AfterAFailedReadAndASeek", IStorage::eAccessReadWrite,
                                                    [](FileStorage& storage)
                                                    {
                                                        char buffer[8];
                                                        EXPECT_EQ(storage.read(buffer, 8), 6u);
                                                        storage.seek64(1, IStorage::eSeekStart);
                                                    },
                                                    2, IStorage::eStateGood, "aXYdef"},
                                         tWriteCase{"Closed", IStorage::eAccessReadWrite,
                                                    [](FileStorage& storage) { storage.close(); }, 0,
                                                    IStorage::eStateClosed, "abcdef"}),
                         [](const testing::TestParamInfo<tWriteCase>& info) { return info.param.szName; });

TEST_F(FileStorageTest, WriteNeedsAFileNameWithType)
{
    FileName untyped(FileName::POSIX2HFSPath(m_aTree.path("untyped.bin")));
    // Removes whatever type the name may have received when it was built. The open must then fail
    // before it creates the file.
    untyped.setType(nullptr);
    FileStorage out;
    EXPECT_FALSE(out.open(untyped, IStorage::eAccessWrite));
    // A refused name leaves the storage closed, while the failed open of a missing file further
    // down ends in the error state.
    EXPECT_EQ(out.getState(), IStorage::eStateClosed);
    EXPECT_FALSE(m_aTree.exists("untyped.bin"));

    // The closing colon names the tree's own folder, which can't be opened as a file.
    FileName folder(FileName::POSIX2HFSPath(m_aTree.path("")) + ":");
    EXPECT_FALSE(out.open(folder, IStorage::eAccessWrite));
    EXPECT_FALSE(out.open(name("missing.bin"), IStorage::eAccessRead));
    EXPECT_EQ(out.getState(), IStorage::eStateError);
    EXPECT_FALSE(out.open(name("a.bin"), IStorage::eAccessNone));
}

TEST_F(FileStorageTest, ExclusiveLockWithoutWaitingFailsWhileHeld)
{
    m_aTree.write("lock.bin", "1");
    FileStorage first;
    ASSERT_TRUE(first.open(name("lock.bin"), IStorage::eAccessReadWrite, IStorage::eLockExclusiveNoWait));
    FileStorage second;
    // Both storages belong to the same process, so the lock has to exclude a second open file and
    // not just another process.
    EXPECT_FALSE(second.open(name("lock.bin"), IStorage::eAccessReadWrite, IStorage::eLockExclusiveNoWait));
    EXPECT_EQ(second.getState(), IStorage::eStateError);
    // Closing releases the lock. The open below uses the waiting mode and would block the test if
    // the lock were still held.
    first.close();
    EXPECT_TRUE(second.open(name("lock.bin"), IStorage::eAccessReadWrite, IStorage::eLockExclusiveWait));
}

TEST_F(FileStorageTest, FileStreamWritesLockFileValue)
{
    const FileName lock = name("config.lock");
    {
        // The inner scope ends the writer's life before the reader opens the same file.
        FileStream out;
        ASSERT_TRUE(out.open(lock, IStorage::eAccessReadWrite, IStorage::eLockNone));
        out.writeU64(4242);
    }
    FileStream in(lock, IStorage::eAccessRead);
    EXPECT_EQ(in.readU64(), 4242u);
    // A read that ran short would have set the error state, so this confirms that the complete
    // value was in the file.
    EXPECT_NE(in.getStorage()->getState(), IStorage::eStateError);
}

} // namespace

} // namespace FileStorageTests
