/*
 * Checks reading, replacing, creating and setting aside whole files, with attention to symbolic
 * links, special files and what is left in the folder after success or failure. Reading is driven
 * by a table in which each case lays out one "subject" and names the expected result. The writing
 * tests work in a temporary folder of their own and compare contents, permissions, times and
 * folder entries. Links are treated by an explicit rule, and that rule means something different
 * for reading than for replacing.
 */
#include "vx/gp/SafeFile.h"
#include "vx/gp/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <ostream>
#include <sys/stat.h>
#include <vector>

namespace SafeFileTests
{

namespace
{

using VX::GP::SafeFile;
using VX::GP::Testing::exists;
using VX::GP::Testing::readWholeFile;
using VX::GP::Testing::TempFolder;

// Lists a folder without its dot entries. Sorting is needed because readdir promises no order; a
// folder that cannot be opened gives an empty list.
std::vector<std::string> entriesOf(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str()))
    {
        while (dirent* entry = ::readdir(dir))
        {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct tReadCase
{
    // Also used as the test name suffix, so it may hold only letters, digits and underscores.
    const char* m_pName;
    /// Lays out "subject" in the folder.
    void (*m_fnMake)(const TempFolder& folder);
    SafeFile::eLinkRule m_eLinks;
    SafeFile::eReadResult m_eResult;
    // The bytes expected afterwards, which are empty for every result other than eRead.
    const char* m_pBytes;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const tReadCase& c, std::ostream* os)
{
    *os << c.m_pName;
}

class SafeFileReadTest : public ::testing::TestWithParam<tReadCase>
{
protected:
    TempFolder m_aTemp;
};

constexpr std::size_t s_nLimit = 16;

TEST_P(SafeFileReadTest, ReadsRegularFilesWithinTheLimitOnly)
{
    GetParam().m_fnMake(m_aTemp);
    // Old content shows that a failed read empties the output rather than leaving it alone.
    std::string bytes = "stale";
    SafeFile::tInfo info;
    // Special files are refused at once: a FIFO without a writer would block a blocking open for ever,
    // and /dev/zero never ends.
    EXPECT_EQ(SafeFile::read(m_aTemp.file("subject"), s_nLimit, GetParam().m_eLinks, bytes, &info),
              GetParam().m_eResult);
    EXPECT_EQ(bytes, GetParam().m_pBytes);
    if (GetParam().m_eResult == SafeFile::eRead)
    {
        // The info is checked only on success, as the failing cases make no promise about it.
        EXPECT_EQ(info.m_nSize, static_cast<std::int64_t>(bytes.size()));
    }
}

// The captureless lambdas convert to the plain function pointer in tReadCase. The cases at 16 and
// 17 bytes fix the limit as inclusive: 16 is read, 17 is too large. Folder, FIFO and device are
// tried with links followed, so that their refusal comes from the file kind and not from the link
// rule.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SafeFileReadTest,
    ::testing::Values(
        tReadCase{"regular", [](const TempFolder& f) { f.write("subject", "content"); },
                  SafeFile::eRefuseLinks, SafeFile::eRead, "content"},
        tReadCase{"empty", [](const TempFolder& f) { f.write("subject", ""); }, SafeFile::eRefuseLinks,
                  SafeFile::eRead, ""},
        tReadCase{"exactly_the_limit",
                  [](const TempFolder& f) { f.write("subject", std::string(s_nLimit, 'x')); },
                  SafeFile::eRefuseLinks, SafeFile::eRead, "xxxxxxxxxxxxxxxx"},
        tReadCase{"one_byte_beyond",
                  [](const TempFolder& f) { f.write("subject", std::string(s_nLimit + 1, 'x')); },
                  SafeFile::eRefuseLinks, SafeFile::eTooLarge, ""},
        tReadCase{"missing", [](const TempFolder&) {}, SafeFile::eRefuseLinks, SafeFile::eMissing, ""},
        tReadCase{"folder", [](const TempFolder& f) { ::mkdir(f.file("subject").c_str(), 0755); },
                  SafeFile::eFollowLinks, SafeFile::eNotRegular, ""},
        tReadCase{"fifo", [](const TempFolder& f) { ::mkfifo(f.file("subject").c_str(), 0600); },
                  SafeFile::eFollowLinks, SafeFile::eNotRegular, ""},
        tReadCase{"link_to_dev_zero",
                  [](const TempFolder& f) { ::symlink("/dev/zero", f.file("subject").c_str()); },
                  SafeFile::eFollowLinks, SafeFile::eNotRegular, ""},
        tReadCase{"link_refused",
                  [](const TempFolder& f)
                  {
                      // The relative link is resolved from the folder that holds it, so it points
                      // to this file.
                      f.write("target", "content");
                      ::symlink("target", f.file("subject").c_str());
                  },
                  SafeFile::eRefuseLinks, SafeFile::eLink, ""},
        tReadCase{"link_followed",
                  [](const TempFolder& f)
                  {
                      f.write("target", "content");
                      ::symlink("target", f.file("subject").c_str());
                  },
                  SafeFile::eFollowLinks, SafeFile::eRead, "content"}),
    [](const ::testing::TestParamInfo<tReadCase>& info) { return std::string(info.param.m_pName); });

class SafeFileWriteTest : public ::testing::Test
{
protected:
    TempFolder m_aTemp;
};

TEST_F(SafeFileWriteTest, ReplaceLeavesOnlyTheNewFileWithItsOldPermissions)
{
    const std::string path = m_aTemp.file("f");
    SafeFile::tReplaceOptions options;
    options.m_nNewMode = 0600;
    std::string error;
    ASSERT_TRUE(SafeFile::replace(path, "one", options, error)) << error;
    struct stat st
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask keeps the permission bits and drops the file type that st_mode also carries.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ::chmod(path.c_str(), 0640);

    SafeFile::tInfo info;
    // The options still ask for 0600, yet the result must be 0640: the new mode applies only where
    // no old file exists.
    ASSERT_TRUE(SafeFile::replace(path, "two", options, error, &info)) << error;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // The info must describe the file now at the path; the matching inode proves it.
    EXPECT_EQ(info.m_nInode, static_cast<std::uint64_t>(st.st_ino));
    EXPECT_EQ(readWholeFile(path), "two");
    // A single entry means that no temporary file stayed behind.
    EXPECT_EQ(entriesOf(m_aTemp.path()), std::vector<std::string>{"f"});
}

TEST_F(SafeFileWriteTest, LaterThanOldMovesTheModificationTimeOnEverySave)
{
    const std::string path = m_aTemp.file("f");
    SafeFile::tReplaceOptions options;
    options.m_bLaterThanOld = true;
    std::string error;
    SafeFile::tInfo first, second;
    ASSERT_TRUE(SafeFile::replace(path, "one", options, error, &first));
    // A time far ahead stands for two saves within one clock tick.
    struct timespec times[2] = {{0, UTIME_OMIT}, {first.m_nSeconds + 1000, 5}};
    // Only the modification time changes, since UTIME_OMIT leaves the access time as it is.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    ASSERT_TRUE(SafeFile::replace(path, "two", options, error, &second));
    // The old time lies ahead of the clock, so the new file gets the old time plus one nanosecond:
    // the same second, and 5 becomes 6.
    EXPECT_EQ(second.m_nSeconds, first.m_nSeconds + 1000);
    EXPECT_EQ(second.m_nNanoseconds, 6);
}

TEST_F(SafeFileWriteTest, LinksAreFollowedOrReplacedAsAsked)
{
    m_aTemp.write("target", "old");
    ASSERT_EQ(::symlink("target", m_aTemp.file("link").c_str()), 0);
    SafeFile::tReplaceOptions options;
    options.m_eLinks = SafeFile::eFollowLinks;
    std::string error;
    ASSERT_TRUE(SafeFile::replace(m_aTemp.file("link"), "through", options, error)) << error;
    struct stat st
    {
    };
    // Using lstat looks at the link itself; stat would report the target and hide a replaced link.
    ASSERT_EQ(::lstat(m_aTemp.file("link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(readWholeFile(m_aTemp.file("target")), "through");

    // For replace this rule is no failure, unlike for read: the link itself gives way to a regular
    // file and its former target keeps its content.
    options.m_eLinks = SafeFile::eRefuseLinks;
    ASSERT_TRUE(SafeFile::replace(m_aTemp.file("link"), "instead", options, error)) << error;
    ASSERT_EQ(::lstat(m_aTemp.file("link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(readWholeFile(m_aTemp.file("target")), "through");
    EXPECT_EQ(readWholeFile(m_aTemp.file("link")), "instead");
}

TEST_F(SafeFileWriteTest, FailedReplaceKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    // A folder in the file's place cannot be replaced by a file.
    ASSERT_EQ(::mkdir(m_aTemp.file("f").c_str(), 0755), 0);
    std::string error;
    EXPECT_FALSE(SafeFile::replace(m_aTemp.file("f"), "x", SafeFile::tReplaceOptions(), error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(entriesOf(m_aTemp.path()), std::vector<std::string>{"f"});
    // The parent folder is missing here, and replace does not create it.
    EXPECT_FALSE(SafeFile::replace(m_aTemp.file("none/f"), "x", SafeFile::tReplaceOptions(), error));
}

TEST_F(SafeFileWriteTest, CreateNewNeverReplacesAFile)
{
    m_aTemp.write("f", "first");
    std::string error;
    // An existing file is reported by its own result, apart from other failures, and keeps its
    // content.
    EXPECT_EQ(SafeFile::createNew(m_aTemp.file("f"), "second", SafeFile::tReplaceOptions(), error),
              SafeFile::eExists);
    EXPECT_EQ(readWholeFile(m_aTemp.file("f")), "first");
    EXPECT_EQ(SafeFile::createNew(m_aTemp.file("g"), "second", SafeFile::tReplaceOptions(), error),
              SafeFile::eCreated);
    EXPECT_EQ(readWholeFile(m_aTemp.file("g")), "second");
    EXPECT_EQ(entriesOf(m_aTemp.path()), (std::vector<std::string>{"f", "g"}));
}

TEST_F(SafeFileWriteTest, SetAsideGivesEveryCopyItsOwnName)
{
    m_aTemp.write("f", "first");
    const std::string one = SafeFile::setAside(m_aTemp.file("f"), ".damaged");
    m_aTemp.write("f", "second");
    // The same name and suffix are used twice, so a fixed target name would overwrite the first
    // copy.
    const std::string two = SafeFile::setAside(m_aTemp.file("f"), ".damaged");
    ASSERT_FALSE(one.empty());
    ASSERT_FALSE(two.empty());
    EXPECT_NE(one, two);
    EXPECT_FALSE(exists(m_aTemp.file("f")));
    EXPECT_EQ(readWholeFile(one), "first");
    EXPECT_EQ(readWholeFile(two), "second");
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix "f." in the same folder.
    EXPECT_EQ(one.rfind(m_aTemp.file("f."), 0), 0u);
    // The suffix ".damaged" has 8 characters.
    EXPECT_EQ(one.substr(one.size() - 8), ".damaged");
    // With nothing to move, the result is an empty name.
    EXPECT_TRUE(SafeFile::setAside(m_aTemp.file("none"), ".damaged").empty());
}

TEST(SafeFileLinks, ResolveFollowsChainsAndStopsAtLoops)
{
    TempFolder temp;
    ASSERT_EQ(::symlink("b", temp.file("a").c_str()), 0);
    ASSERT_EQ(::symlink(temp.file("c").c_str(), temp.file("b").c_str()), 0);
    // The chain runs over a relative link from a to b and an absolute one from b to c. No file c
    // exists, so the end of a chain need not exist.
    EXPECT_EQ(SafeFile::resolveLinks(temp.file("a")), temp.file("c"));
    EXPECT_EQ(SafeFile::resolveLinks(temp.file("plain")), temp.file("plain"));
    ASSERT_EQ(::symlink("loop", temp.file("loop").c_str()), 0);
    // The link names itself, and an empty result reports the loop.
    EXPECT_EQ(SafeFile::resolveLinks(temp.file("loop")), "");
}

} // namespace

} // namespace SafeFileTests
