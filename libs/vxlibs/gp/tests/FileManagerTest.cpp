/*
 * Tests FileManager on real files, folders and links in a temporary tree: existence checks,
 * creating and deleting, sizes, attributes and the current folder. The helpers turn a path below
 * the tree into a colon-separated name; folder() adds the closing ':' that makes it a folder name,
 * and typedFile() sets the type that createFile asks for. The tests prepare the tree directly,
 * call FileManager, and compare its answer with what is on disk. The type manager runs for the
 * length of each test.
 */
#include "vx/gp/FileManager.h"
#include "vx/gp/FileTypeManager.h"

#include "vx/gp/testing/FileTree.h"

#include <boost/date_time/posix_time/conversion.hpp>
#include <gtest/gtest.h>

#include <string>

namespace FileManagerTests
{

namespace
{

using VX::GP::FileAttributes;
using VX::GP::FileManager;
using VX::GP::FileName;
using VX::GP::FileTypeManager;
using VX::GP::Testing::FileTree;

class FileManagerTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(FileTypeManager::init()); }
    void TearDown() override { FileTypeManager::deInit(); }

    std::string colon(const std::string& relative) const
    {
        return FileName::POSIX2HFSPath(m_aTree.path(relative));
    }
    FileName name(const std::string& relative) const { return FileName(colon(relative)); }
    FileName folder(const std::string& relative) const { return FileName(colon(relative) + ":"); }
    FileName typedFile(const std::string& relative) const
    {
        FileName file = name(relative);
        file.setType(FileTypeManager::getStdType(FileTypeManager::eXML));
        return file;
    }

    FileTree m_aTree;
};

TEST_F(FileManagerTest, ExistsFileAndDir)
{
    m_aTree.makeFile("a.xml");
    m_aTree.makeFolder("sub");
    m_aTree.makeFolder("Tool.app");

    EXPECT_TRUE(FileManager::existsFile(name("a.xml")));
    EXPECT_FALSE(FileManager::existsFile(name("missing.xml")));
    EXPECT_FALSE(FileManager::existsFile(folder("sub")));
    // Tool.app is a folder on disk, but it is named without a closing ':' and counts as a file
    // here.
    EXPECT_TRUE(FileManager::existsFile(name("Tool.app")));

    EXPECT_TRUE(FileManager::existsDir(folder("sub")));
    // A file name answers for the file's folder, whether or not the file exists.
    EXPECT_TRUE(FileManager::existsDir(name("missing.xml")));
    EXPECT_FALSE(FileManager::existsDir(name("nowhere/x.xml")));
    EXPECT_FALSE(FileManager::existsDir(FileName()));
    EXPECT_TRUE(FileManager::existsDir(FileName("Root")));
}

TEST_F(FileManagerTest, CreateFileNeedsATypedFileNameInAnExistingFolder)
{
    EXPECT_FALSE(FileManager::createFile(name("untyped.bin")));
    EXPECT_FALSE(m_aTree.exists("untyped.bin"));
    EXPECT_FALSE(FileManager::createFile(folder("dir")));
    EXPECT_FALSE(m_aTree.exists("dir"));
    EXPECT_FALSE(FileManager::createFile(typedFile("nowhere/x.xml")));

    ASSERT_TRUE(FileManager::createFile(typedFile("new.xml")));
    EXPECT_TRUE(m_aTree.exists("new.xml"));
    EXPECT_EQ(FileManager::getFileSize(name("new.xml")), 0);

    m_aTree.makeFile("kept.xml", 10);
    // An existing file makes the call succeed without being emptied: its 10 bytes are still there.
    EXPECT_TRUE(FileManager::createFile(typedFile("kept.xml")));
    EXPECT_EQ(FileManager::getFileSize(name("kept.xml")), 10);
}

TEST_F(FileManagerTest, CreateFileDoesNotFollowALinkToElsewhere)
{
    // The target's folder must exist; otherwise creating through the link would fail anyway and
    // the test would prove nothing.
    m_aTree.makeFolder("sub");
    m_aTree.makeLink(m_aTree.path("sub/escaped.xml"), "dangling.xml");
    EXPECT_FALSE(FileManager::createFile(typedFile("dangling.xml")));
    EXPECT_FALSE(m_aTree.exists("sub/escaped.xml"));
}

TEST_F(FileManagerTest, CreateDirOneLevelOrRecursively)
{
    // Without the recursive flag only the last level may be made, and "a" is missing.
    EXPECT_FALSE(FileManager::createDir(folder("a/b"), false));
    EXPECT_FALSE(m_aTree.exists("a"));

    ASSERT_TRUE(FileManager::createDir(folder("a/b/c"), true));
    EXPECT_TRUE(m_aTree.exists("a/b/c"));
    EXPECT_TRUE(FileManager::existsDir(folder("a/b/c")));

    EXPECT_TRUE(FileManager::createDir(folder("a/d"), false));
    EXPECT_TRUE(m_aTree.exists("a/d"));
    EXPECT_TRUE(FileManager::createDir(folder("a/d"), false)); // exists already
}

TEST_F(FileManagerTest, CreateDirOfAFileNameWorksOnItsFolder)
{
    // For a file name the last component is dropped, so the folder meant is x/y, and the one-level
    // call fails because x is missing.
    EXPECT_FALSE(FileManager::createDir(name("x/y/file.xml"), false));
    EXPECT_FALSE(m_aTree.exists("x"));
    ASSERT_TRUE(FileManager::createDir(name("x/y/file.xml"), true));
    EXPECT_TRUE(m_aTree.exists("x/y"));
    EXPECT_FALSE(m_aTree.exists("x/y/file.xml"));
    EXPECT_TRUE(FileManager::createDir(name("x/y/file.xml"), false));
}

TEST_F(FileManagerTest, RecursiveCreateStopsAtTheFirstFailure)
{
    // A plain file stands where a folder is needed, so nothing can be created below it.
    m_aTree.makeFile("blocker");
    EXPECT_FALSE(FileManager::createDir(folder("blocker/inner/deeper"), true));
    EXPECT_FALSE(m_aTree.exists("blocker/inner"));
}

TEST_F(FileManagerTest, DeleteAndRemove)
{
    m_aTree.makeFolder("full");
    m_aTree.makeFile("full/item");
    m_aTree.makeFolder("empty");
    m_aTree.makeFile("file.xml");

    // Only an empty folder is removed; a full one stays with its content.
    EXPECT_FALSE(FileManager::removeDir(folder("full")));
    EXPECT_TRUE(m_aTree.exists("full/item"));
    EXPECT_TRUE(FileManager::removeDir(folder("empty")));
    EXPECT_FALSE(m_aTree.exists("empty"));
    EXPECT_FALSE(FileManager::removeDir(folder("empty")));

    EXPECT_TRUE(FileManager::deleteFile(name("file.xml")));
    EXPECT_FALSE(m_aTree.exists("file.xml"));
    EXPECT_FALSE(FileManager::deleteFile(name("file.xml")));
    EXPECT_FALSE(FileManager::deleteFile(FileName("Data:x.xml")));
}

TEST_F(FileManagerTest, DeletingALinkKeepsItsTarget)
{
    m_aTree.makeFile("target");
    m_aTree.makeLink("target", "link");
    m_aTree.makeLink("gone", "dangling");
    // Deleting acts on the link itself, so it also works when the target does not exist.
    EXPECT_TRUE(FileManager::deleteFile(name("link")));
    EXPECT_FALSE(m_aTree.exists("link"));
    EXPECT_TRUE(m_aTree.exists("target"));
    EXPECT_TRUE(FileManager::deleteFile(name("dangling")));
    EXPECT_FALSE(m_aTree.exists("dangling"));
}

TEST_F(FileManagerTest, SizesAndAttributes)
{
    m_aTree.makeFile("data.bin", 1000);
    m_aTree.makeFile(".hidden", 1);
    EXPECT_EQ(FileManager::getFileSize(name("data.bin")), 1000);
    EXPECT_EQ(FileManager::getFileSize(name("missing.bin")), 0);

    FileAttributes attributes;
    ASSERT_TRUE(FileManager::getFileAttributes(name("data.bin"), attributes));
    // The allocated size: whole blocks of the file system.
    struct stat st
    {
    };
    ASSERT_EQ(::stat(m_aTree.path("data.bin").c_str(), &st), 0);
    // On Linux st_blocks counts units of 512 bytes whatever the block size. With 4096-byte blocks
    // the 1000 bytes take 8 units, so the size here is 4096, while getFileSize gives 1000.
    EXPECT_EQ(attributes.size, std::uint32_t(st.st_blocks) * 512u);
    EXPECT_GE(attributes.size, 1000u);
    // Adding 512 before the shift rounds to the nearest KB: (4096 + 512) >> 10 is 4.
    EXPECT_EQ(attributes.sizeKB, (attributes.size + 512u) >> 10);
    EXPECT_FALSE(attributes.modificationTime.isNotADateTime());
    EXPECT_FALSE(attributes.creationTime.isNotADateTime());
    EXPECT_FALSE(attributes.accessTime.isNotADateTime());
    // The test process created the file, so it counts as owned.
    EXPECT_EQ(attributes.flags & FileAttributes::eOwned, FileAttributes::eOwned);
    EXPECT_EQ(attributes.flags & (FileAttributes::eHidden | FileAttributes::eRestricted), 0u);

    ASSERT_TRUE(FileManager::getFileAttributes(name(".hidden"), attributes));
    EXPECT_EQ(attributes.flags & FileAttributes::eHidden, FileAttributes::eHidden);
    EXPECT_FALSE(FileManager::getFileAttributes(name("missing.bin"), attributes));
}

TEST_F(FileManagerTest, ModificationTimeIsTheFilesInWholeSeconds)
{
    m_aTree.makeFile("t.bin");
    // utimensat takes the access time first, then the modification time. The 999999999 ns must be
    // cut off, not rounded up to 1800000001.
    struct timespec times[2] = {{1700000000, 0}, {1800000000, 999999999}};
    ASSERT_EQ(::utimensat(AT_FDCWD, m_aTree.path("t.bin").c_str(), times, 0), 0);
    FileAttributes attributes;
    ASSERT_TRUE(FileManager::getFileAttributes(name("t.bin"), attributes));
    EXPECT_EQ(attributes.modificationTime, VX::GP::DateTime(boost::posix_time::from_time_t(1800000000)));
    EXPECT_EQ(attributes.accessTime, VX::GP::DateTime(boost::posix_time::from_time_t(1700000000)));
}

TEST_F(FileManagerTest, DateTimeRangeErrors)
{
    struct timespec early
    {
        - 20000000000LL, 0
    }; // about 1336
    // Boost's calendar covers the years 1400 to 9999. One time lies before that and the other
    // after it, and both must throw instead of giving a wrong date.
    EXPECT_THROW(VX::GP::DateTime::makeFrom(early), std::out_of_range);
    struct timespec late
    {
        300000000000LL, 0
    }; // about 11476
    EXPECT_THROW(VX::GP::DateTime::makeFrom(late), std::out_of_range);
    EXPECT_TRUE(VX::GP::DateTime().isNotADateTime());
}

TEST_F(FileManagerTest, CurrentFolder)
{
    char old[4096];
    ASSERT_NE(::getcwd(old, sizeof(old)), nullptr);
    ASSERT_EQ(::chdir(m_aTree.path().c_str()), 0);
    // The name starts out as an unrelated file, so both its path and its mode have to be replaced.
    FileName current("Data:junk.xml");
    const bool ok = FileManager::getCurDir(current);
    // The current folder belongs to the whole process, so it is restored before ok is checked: a
    // failed ASSERT_TRUE returns at once and would leave later tests in the temporary folder.
    ASSERT_EQ(::chdir(old), 0);
    ASSERT_TRUE(ok);
    EXPECT_EQ(current.getFull(), colon(""));
    EXPECT_EQ(current.getMode(), FileName::eModeDirectory);
}

} // namespace

} // namespace FileManagerTests
