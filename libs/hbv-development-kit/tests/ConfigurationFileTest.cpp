/*
 * Checks how configuration files are named, saved, read back and set aside when broken, against
 * real files in a fresh folder from ConfigFolderTest. The name tests look under the redirected
 * data folder, while the others mostly use one file, Type.mws, directly in the temporary folder. A
 * save goes through writeAtomically, and the stamp of a file tells its versions apart, so the
 * tests follow both the bytes and the stamp. After saves, including failed ones, the folder is
 * listed to see that nothing else was left behind.
 */
#include "ConfigTestSupport.h"

#include "vx/gp/testing/KernelEvents.h"
#include "vx/hwl2/ConfigurationFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <dirent.h>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ConfigurationFileTests
{

using VX::GP::FileName;
using VX::HWL2::ConfigurationFile;
using namespace VX::HWL2::Testing;

namespace
{

// Hidden names are included, so a temporary file left by a save shows up. A folder that cannot be
// opened gives the same empty set as an empty one.
std::set<std::string> folderEntries(const std::string& path)
{
    std::set<std::string> names;
    if (DIR* dir = ::opendir(path.c_str()))
    {
        while (const dirent* entry = ::readdir(dir))
        {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.insert(name);
        }
        ::closedir(dir);
    }
    return names;
}

class ConfigurationFileTest : public ConfigFolderTest
{
protected:
    std::string path() const { return m_aTemp.file("Type.mws"); }
    FileName file() const { return fileNameOf(path()); }
};

struct FileNameCase
{
    const char* m_pTypeName;
    // 0 adds nothing to the name; the other ids are appended, as in R3-17.mws.
    unsigned m_nDeviceId;
    const char* m_pExpected; ///< null: no name
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the struct's namespace.
// It leaves out m_pExpected, which may be null and must not be streamed.
void PrintTo(const FileNameCase& c, std::ostream* os)
{
    *os << '"' << c.m_pTypeName << "\" id " << c.m_nDeviceId;
}

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second testing::Test
// beside the one from ConfigFolderTest.
class ConfigurationFileNameTest : public ConfigFolderTest, public testing::WithParamInterface<FileNameCase>
{
};

} // namespace

TEST_P(ConfigurationFileNameTest, NameFromTypeAndDeviceId)
{
    FileName name;
    const bool made = ConfigurationFile::makeFileName(GetParam().m_pTypeName, GetParam().m_nDeviceId, name);
    if (GetParam().m_pExpected == nullptr)
    {
        EXPECT_FALSE(made);
        return;
    }
    ASSERT_TRUE(made);
    EXPECT_EQ(name.getPosixPath(), configDir() + "/" + GetParam().m_pExpected);
    EXPECT_EQ(name.getExtension(), ".mws");
    EXPECT_EQ(name.getType(), VX::GP::FileTypeManager::getStdType(VX::GP::FileTypeManager::eUnknown));
    // The folder is there to save into, with every level that was missing.
    struct stat info
    {
    };
    EXPECT_EQ(::stat(configDir().c_str(), &info), 0);
}

INSTANTIATE_TEST_SUITE_P(Names, ConfigurationFileNameTest,
                         testing::Values(FileNameCase{"Grovelle Pipsa", 0, "Grovelle Pipsa.mws"},
                                         FileNameCase{"Grovelle Pipsa", 2, "Grovelle Pipsa-2.mws"},
                                         FileNameCase{"R3", 17, "R3-17.mws"}, FileNameCase{"", 0, nullptr},
                                         FileNameCase{"", 2, nullptr}));

TEST_F(ConfigurationFileTest, WriteReplacesTheFileAndLeavesNothingElse)
{
    std::string error;
    ASSERT_TRUE(ConfigurationFile::writeAtomically(file(), "first", error)) << error;
    EXPECT_EQ(readWholeFile(path()), "first");
    // A mode set by hand, which the replacing save has to carry over to the new file.
    ASSERT_EQ(::chmod(path().c_str(), 0640), 0);

    ASSERT_TRUE(ConfigurationFile::writeAtomically(file(), "second, longer", error)) << error;
    EXPECT_EQ(readWholeFile(path()), "second, longer");
    struct stat info
    {
    };
    ASSERT_EQ(::stat(path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(folderEntries(m_aTemp.path()), std::set<std::string>{"Type.mws"});
}

TEST_F(ConfigurationFileTest, WriteMakesAMissingFolder)
{
    const std::string deep = m_aTemp.file("a/b/Type.mws");
    std::string error;
    ASSERT_TRUE(ConfigurationFile::writeAtomically(fileNameOf(deep), "content", error)) << error;
    EXPECT_EQ(readWholeFile(deep), "content");
}

TEST_F(ConfigurationFileTest, FailedWriteKeepsTheOldFile)
{
    std::string error;
    ASSERT_TRUE(ConfigurationFile::writeAtomically(file(), "old", error));
    // A folder where the file should go cannot be replaced by a file.
    const std::string blocked = m_aTemp.file("Blocked.mws");
    ASSERT_EQ(::mkdir(blocked.c_str(), 0755), 0);
    EXPECT_FALSE(ConfigurationFile::writeAtomically(fileNameOf(blocked), "new", error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readWholeFile(path()), "old");
    // The failed save must not leave a temporary file beside the two entries.
    EXPECT_EQ(folderEntries(m_aTemp.path()), (std::set<std::string>{"Blocked.mws", "Type.mws"}));
}

TEST_F(ConfigurationFileTest, EverySaveGivesANewStampEvenWithinOneClockTick)
{
    std::string error;
    ASSERT_TRUE(ConfigurationFile::writeAtomically(file(), "same", error));
    ConfigurationFile::tStamp previous = ConfigurationFile::getStamp(file());
    ASSERT_TRUE(previous.m_bValid);
    EXPECT_TRUE(previous.sameVersionAs(ConfigurationFile::getStamp(file())));
    for (int i = 0; i < 50; ++i)
    {
        // Same size, same content, as fast as possible: only the stamp tells the versions apart.
        ASSERT_TRUE(ConfigurationFile::writeAtomically(file(), "same", error));
        const ConfigurationFile::tStamp next = ConfigurationFile::getStamp(file());
        ASSERT_FALSE(next.sameVersionAs(previous)) << "save " << i;
        // Stamps must also grow, compared by seconds first and by nanoseconds when those are
        // equal.
        EXPECT_TRUE(next.m_nSeconds > previous.m_nSeconds ||
                    (next.m_nSeconds == previous.m_nSeconds && next.m_nNanoseconds > previous.m_nNanoseconds))
            << "save " << i;
        previous = next;
    }
}

TEST_F(ConfigurationFileTest, StampOfAMissingFileMatchesNothing)
{
    const ConfigurationFile::tStamp missing = ConfigurationFile::getStamp(file());
    EXPECT_FALSE(missing.m_bValid);
    // An invalid stamp does not even match itself, so two looks at a missing file never count as
    // the same version.
    EXPECT_FALSE(missing.sameVersionAs(missing));
}

TEST_F(ConfigurationFileTest, ReadGivesTheBytesAndTheStampOfThatVersion)
{
    std::string bytes;
    ConfigurationFile::tStamp stamp;
    EXPECT_FALSE(ConfigurationFile::read(file(), bytes, stamp));
    EXPECT_FALSE(stamp.m_bValid);

    std::string error;
    ConfigurationFile::tStamp written;
    // The optional last argument returns the stamp of the version just written; it has to match
    // both the stamp from read and a later look at the file.
    ASSERT_TRUE(ConfigurationFile::writeAtomically(file(), "version 1", error, &written));
    ASSERT_TRUE(ConfigurationFile::read(file(), bytes, stamp));
    EXPECT_EQ(bytes, "version 1");
    EXPECT_TRUE(stamp.sameVersionAs(written));
    EXPECT_TRUE(stamp.sameVersionAs(ConfigurationFile::getStamp(file())));
}

TEST_F(ConfigurationFileTest, EveryCopyAsideHasItsOwnNameAndOnlyTheNewestAreKept)
{
    writeWholeFile(path(), "<broken");
    ASSERT_TRUE(ConfigurationFile::copyAside(file(), "<broken"));
    std::vector<std::string> copies = ConfigurationFile::getCopiesAside(file());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].rfind(m_aTemp.file("Type.mws."), 0), 0u);
    EXPECT_EQ(copies[0].substr(copies[0].size() - 4), ".bad");
    EXPECT_EQ(readWholeFile(copies[0]), "<broken");
    EXPECT_EQ(readWholeFile(path()), "<broken");

    // The same bytes again make no second copy; other bytes never replace an earlier copy.
    ASSERT_TRUE(ConfigurationFile::copyAside(file(), "<broken"));
    EXPECT_EQ(ConfigurationFile::getCopiesAside(file()).size(), 1u);
    // After the first copy, numbers 1 to s_nKeptCopies + 2 follow, which makes s_nKeptCopies + 3
    // different copies in all. Three have to go: the unnumbered one, 1 and 2. The oldest one left
    // is therefore number 3, which is copies[0], and copies[i] holds i + 3.
    for (std::size_t i = 1; i <= ConfigurationFile::s_nKeptCopies + 2; ++i)
        ASSERT_TRUE(ConfigurationFile::copyAside(file(), "<broken " + std::to_string(i)));
    copies = ConfigurationFile::getCopiesAside(file());
    ASSERT_EQ(copies.size(), ConfigurationFile::s_nKeptCopies);
    // Oldest first: the newest copies are the ones kept.
    for (std::size_t i = 0; i < copies.size(); ++i)
        EXPECT_EQ(readWholeFile(copies[i]), "<broken " + std::to_string(i + 3));
}

TEST_F(ConfigurationFileTest, AFileTooLargeToBeReadBackIsNotWrittenAndTheOldOneStays)
{
    std::string error;
    ASSERT_TRUE(ConfigurationFile::writeAtomically(file(), "old", error));
    const std::string largest(ConfigurationFile::s_nMaxFileSize, 'x');
    // The limit itself is allowed, so one more byte is the smallest size to be refused.
    EXPECT_FALSE(ConfigurationFile::writeAtomically(file(), largest + "x", error));
    // One byte over the limit is reported as the next whole MB.
    EXPECT_NE(error.find("be " + std::to_string((ConfigurationFile::s_nMaxFileSize >> 20) + 1) + " MB"),
              std::string::npos)
        << error;
    EXPECT_NE(error.find("previous file was kept"), std::string::npos) << error;
    EXPECT_EQ(readWholeFile(path()), "old");
    EXPECT_EQ(folderEntries(m_aTemp.path()), std::set<std::string>{"Type.mws"});
    // The largest file that can be read back is written and read.
    ASSERT_TRUE(ConfigurationFile::writeAtomically(file(), largest, error)) << error;
    std::string bytes;
    ConfigurationFile::tStamp stamp;
    EXPECT_TRUE(ConfigurationFile::read(file(), bytes, stamp));
    EXPECT_EQ(bytes.size(), ConfigurationFile::s_nMaxFileSize);
}

TEST_F(ConfigurationFileTest, SpecialAndHugeFilesAreRefusedAtOnce)
{
    // A link to /dev/zero once grew the process by gigabytes, and a FIFO held the reader for ever.
    ASSERT_EQ(::symlink("/dev/zero", path().c_str()), 0);
    std::string bytes;
    ConfigurationFile::tStamp stamp;
    EXPECT_FALSE(ConfigurationFile::read(file(), bytes, stamp));
    EXPECT_TRUE(bytes.empty());
    ASSERT_EQ(::unlink(path().c_str()), 0);
    ASSERT_EQ(::mkfifo(path().c_str(), 0600), 0);
    // Nothing has the FIFO open for writing, so an ordinary blocking open for reading would hang
    // the test here.
    EXPECT_FALSE(ConfigurationFile::read(file(), bytes, stamp));
    ASSERT_EQ(::unlink(path().c_str()), 0);
    // A sparse file beyond the limit costs no disk and is refused by its size.
    writeWholeFile(path(), "");
    ASSERT_EQ(::truncate(path().c_str(), static_cast<off_t>(ConfigurationFile::s_nMaxFileSize) + 1), 0);
    EXPECT_FALSE(ConfigurationFile::read(file(), bytes, stamp));
    EXPECT_FALSE(stamp.m_bValid);
}

TEST_F(ConfigurationFileTest, WritingThroughALinkReplacesItsTarget)
{
    writeWholeFile(m_aTemp.file("elsewhere.mws"), "old");
    // The target is relative and is resolved from the folder of the link, not from the working
    // directory.
    ASSERT_EQ(::symlink("elsewhere.mws", path().c_str()), 0);
    std::string error;
    ASSERT_TRUE(ConfigurationFile::writeAtomically(file(), "new", error)) << error;
    struct stat info
    {
    };
    // lstat looks at the link itself, where stat would follow it: the link must still be there
    // after the save.
    ASSERT_EQ(::lstat(path().c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(readWholeFile(m_aTemp.file("elsewhere.mws")), "new");
}

TEST_F(ConfigurationFileTest, KilledWriterLeavesTheOldOrTheNewFile)
{
    // Two contents of different sizes, large enough that a write takes a while.
    const std::string contentA(300000, 'a');
    // 200003 bytes against 300000: a mixed or cut file equals neither content.
    const std::string contentB = std::string(200000, 'b') + "end";
    std::string error;
    ASSERT_TRUE(ConfigurationFile::writeAtomically(file(), contentA, error));

    // The seed is fixed, so the sequence of delays does not change from run to run.
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    for (int round = 0; round < 25; ++round)
    {
        // Drawn before the fork, in the parent. If the child drew it, the generator's progress
        // would be lost with the child and each round would get the same delay.
        const std::chrono::microseconds lifetime(delayUs(random));
        const pid_t child = ::fork();
        if (child == 0)
        {
            // Has to come before the loop, which has no end of its own; without it the child would
            // go on writing and the parent would wait for ever.
            VX::GP::Testing::endThisProcessAfter(lifetime);
            std::string childError;
            // Even passes write contentB and odd ones contentA, so successive saves replace one
            // content with the other. The child never returns into GoogleTest's code.
            for (unsigned i = 0;; ++i)
                ConfigurationFile::writeAtomically(file(), (i & 1) ? contentA : contentB, childError);
        }
        ASSERT_GT(child, 0);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;
        const std::string now = readWholeFile(path());
        // Either content is right, since the signal may come before or after a replacement. The
        // file then carries over into the next round.
        ASSERT_TRUE(now == contentA || now == contentB)
            << "round " << round << ": " << now.size() << " bytes";
    }
}

} // namespace ConfigurationFileTests
