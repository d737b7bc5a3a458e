/*
 * Checks which combinations of mode bits let a Registry2 key open, and how an opened key reads,
 * writes and caches preference values. A parameterized test first places user and system XML
 * files, then opens the domain and compares the outcome with a table row. The later tests change
 * the stored data through a handle, through Registry, as raw XML or from a child process, and then
 * look at it through a handle or on disk. A handle keeps its view of the data until flush, so the
 * order of reads, foreign writes and flushes matters.
 */
#include "vx/gp/testing/PreferenceTesting.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <ostream>
#include <sys/stat.h>

namespace Registry2Tests
{

namespace
{

using VX::GP::Registry;
using VX::GP::Registry2;
using VX::GP::Testing::exists;
using VX::GP::Testing::PreferencesFixture;
using VX::GP::Testing::writeWholeFile;

const std::string s_strDomain = std::string(Registry::s_strDomainPrefix) + "Mapwright";

// Bit flags, so that one value can name a set of files: eBothFiles is 1 | 2 = 3 and passes both
// tests in writeFiles.
enum eFile
{
    eNone = 0,
    eUserFile = 1,
    eSystemFile = 2,
    eBothFiles = 3,
};

struct tOpenCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits, without spaces.
    const char* m_pName;
    std::uint32_t m_nMode;
    /// Files present before the opening.
    eFile m_eFilesBefore;
    bool m_bOpens;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// tOpenCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const tOpenCase& c, std::ostream* os)
{
    *os << c.m_pName << " (mode " << c.m_nMode << ")";
}

class Registry2OpenModes : public PreferencesFixture, public ::testing::WithParamInterface<tOpenCase>
{
protected:
    // Puts a minimal valid file into the chosen scopes. mkdir makes one level at a time, so
    // "config" has to come before the user folder inside it. With eNone not even the folders are
    // made.
    void writeFiles(eFile files)
    {
        const std::string content = "<preferences><key>Probe</key><string>x</string></preferences>";
        if (files & eUserFile)
        {
            ::mkdir(m_aTemp.file("config").c_str(), 0700);
            ::mkdir(userFolder().c_str(), 0700);
            writeWholeFile(userFile(s_strDomain), content);
        }
        if (files & eSystemFile)
        {
            ::mkdir(systemFolder().c_str(), 0755);
            writeWholeFile(systemFile(s_strDomain), content);
        }
    }
};

TEST_P(Registry2OpenModes, OpensOnlyWhenTheModeFindsWhatItNeeds)
{
    const tOpenCase& c = GetParam();
    writeFiles(c.m_eFilesBefore);
    Registry2::tKey key;
    // The expectation is compared instead of asserted, so the file checks below also run for
    // openings that are meant to fail.
    EXPECT_EQ(key.open(s_strDomain.c_str(), c.m_nMode), c.m_bOpens);
    // Opening never creates a domain file or leaves its probe behind.
    EXPECT_EQ(exists(userFile(s_strDomain)), (c.m_eFilesBefore & eUserFile) != 0);
    // CreateSystemWithoutFile shows why this matters: the opening succeeds with no file there, and
    // there must still be none afterwards.
    EXPECT_EQ(exists(systemFile(s_strDomain)), (c.m_eFilesBefore & eSystemFile) != 0);
    EXPECT_FALSE(exists(userFolder() + "/.VXUniqueSettingFile.tmp"));
    EXPECT_FALSE(exists(systemFolder() + "/.VXUniqueSettingFile.tmp"));
}

constexpr std::uint32_t s_nRead = Registry2::eOpenRead;
constexpr std::uint32_t s_nWrite = Registry2::eOpenWrite;
constexpr std::uint32_t s_nCreate = Registry2::eOpenCreate;
constexpr std::uint32_t s_nUser = Registry2::eOpenUserScope;
constexpr std::uint32_t s_nSystem = Registry2::eOpenSystemScope;
constexpr std::uint32_t s_nFallback = Registry2::eOpenReadFallback;

// Without the fallback bit the files of all named scopes must exist, unless the create bit is set.
// User and system scope together therefore fail with the user file alone. With the fallback bit a
// file of the other scope is enough: user scope plus fallback opens on eSystemFile.
INSTANTIATE_TEST_SUITE_P(
    Table, Registry2OpenModes,
    ::testing::Values(
        tOpenCase{"ReadUserNeedsTheFile", s_nRead | s_nUser, eNone, false},
        tOpenCase{"ReadUserWithFile", s_nRead | s_nUser, eUserFile, true},
        tOpenCase{"ReadUserIgnoresSystemFile", s_nRead | s_nUser, eSystemFile, false},
        tOpenCase{"CreateUserWithoutFile", s_nRead | s_nWrite | s_nCreate | s_nUser, eNone, true},
        tOpenCase{"CreateUserWithFile", s_nRead | s_nWrite | s_nCreate | s_nUser, eUserFile, true},
        tOpenCase{"WriteUserWithoutCreateNeedsTheFile", s_nRead | s_nWrite | s_nUser, eNone, false},
        tOpenCase{"WriteUserWithFile", s_nRead | s_nWrite | s_nUser, eUserFile, true},
        tOpenCase{"ReadSystemNeedsTheFile", s_nRead | s_nSystem, eUserFile, false},
        tOpenCase{"ReadSystemWithFile", s_nRead | s_nSystem, eSystemFile, true},
        tOpenCase{"CreateSystemWithoutFile", s_nRead | s_nWrite | s_nCreate | s_nSystem, eNone, true},
        tOpenCase{"BothScopesNeedBothFiles", s_nRead | s_nUser | s_nSystem, eUserFile, false},
        tOpenCase{"BothScopesWithBothFiles", s_nRead | s_nUser | s_nSystem, eBothFiles, true},
        tOpenCase{"FallbackNeedsOneFile", s_nRead | s_nUser | s_nFallback, eNone, false},
        tOpenCase{"FallbackWithSystemFileOnly", s_nRead | s_nUser | s_nFallback, eSystemFile, true},
        tOpenCase{"FallbackWithUserFileOnly", s_nRead | s_nSystem | s_nFallback, eUserFile, true}),
    [](const ::testing::TestParamInfo<tOpenCase>& info) { return std::string(info.param.m_pName); });

using Registry2Key = PreferencesFixture;

TEST_F(Registry2Key, CreatingOpenFailsWhenTheUserFolderCannotBeMade)
{
    // A file where the configuration folder should be: no folder can be made there, not even by root.
    m_aTemp.write("config", "not a folder");
    Registry2::tKey key;
    EXPECT_FALSE(key.open(s_strDomain.c_str(), s_nRead | s_nWrite | s_nCreate | s_nUser));
    std::string value;
    // A handle whose opening failed must still answer a read with a plain miss.
    EXPECT_FALSE(key.getValueString("Anything", value));
}

TEST_F(Registry2Key, NamesThatLeaveTheFolderAreRefused)
{
    Registry2::tKey key;
    // The cast gives the null entry the same type as the decayed literals; a bare nullptr would
    // keep the list's element type from being deduced.
    for (const char* name : {"", ".", "..", "../escape", "a/b", static_cast<const char*>(nullptr)})
        EXPECT_FALSE(key.open(name, s_nRead | s_nWrite | s_nCreate | s_nUser)) << (name ? name : "null");
    // Joined to the user folder unchecked, "../escape" would end up one level higher, directly in
    // "config".
    EXPECT_FALSE(exists(m_aTemp.file("config/escape.xml")));
}

TEST_F(Registry2Key, StringValueIsWrittenOnSetAndReadByANewHandle)
{
    {
        Registry2::tKey key;
        ASSERT_TRUE(key.open(s_strDomain.c_str(), s_nRead | s_nWrite | s_nCreate | s_nUser));
        // A creating open leaves the disk untouched; the file appears with the first set, without
        // a flush or the end of the handle.
        EXPECT_FALSE(exists(userFile(s_strDomain)));
        EXPECT_TRUE(key.setValueString("ScreenshotSaveLocation", "/home/u/Shots \xc3\xa9"));
        EXPECT_TRUE(exists(userFile(s_strDomain)));
    }
    // The writer's scope has ended, so this second handle can get the value from the file alone.
    // It opens without the create bit, which also proves that the file is there.
    Registry2::tKey reader;
    ASSERT_TRUE(reader.open(s_strDomain.c_str(), s_nRead | s_nUser));
    std::string value;
    EXPECT_TRUE(reader.getValueString("ScreenshotSaveLocation", value));
    EXPECT_EQ(value, "/home/u/Shots \xc3\xa9");
    EXPECT_FALSE(reader.getValueString(std::string("Missing"), value));
}

TEST_F(Registry2Key, SettingTheStoredValueWritesNothing)
{
    Registry2::tKey key;
    ASSERT_TRUE(key.open(s_strDomain.c_str(), s_nRead | s_nWrite | s_nCreate | s_nUser));
    ASSERT_TRUE(key.setValueString("ScreenshotActive", "1"));
    struct stat before;
    ASSERT_EQ(::stat(userFile(s_strDomain).c_str(), &before), 0);
    // Success means that the value is stored, not that a write took place.
    EXPECT_TRUE(key.setValueString("ScreenshotActive", "1"));
    struct stat after;
    ASSERT_EQ(::stat(userFile(s_strDomain).c_str(), &after), 0);
    // Every write replaces the file by a new one.
    EXPECT_EQ(before.st_ino, after.st_ino);
    // The counter-check: a different value must change the inode number, otherwise the equality
    // above would prove nothing.
    EXPECT_TRUE(key.setValueString("ScreenshotActive", "0"));
    ASSERT_EQ(::stat(userFile(s_strDomain).c_str(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino);
}

TEST_F(Registry2Key, BoolReadsIntegersOnly)
{
    // Registry writes the typed values here and the handle reads the same domain, so both must
    // agree on the file and on how a truth value is stored.
    ASSERT_TRUE(Registry::init(s_strDomain, ""));
    ASSERT_TRUE(Registry::set("Flag", true, Registry::eSetUser));
    ASSERT_TRUE(Registry::set("Number", 0, Registry::eSetUser));
    ASSERT_TRUE(Registry::set("Text", "1", Registry::eSetUser));

    Registry2::tKey key;
    ASSERT_TRUE(key.open(s_strDomain.c_str(), s_nRead | s_nUser));
    bool value = false;
    EXPECT_TRUE(key.getValueBool("Flag", value));
    EXPECT_TRUE(value);
    EXPECT_TRUE(key.getValueBool("Number", value));
    EXPECT_FALSE(value);
    // The last read left false here. Setting true first makes a miss that resets the result
    // visible.
    value = true;
    EXPECT_FALSE(key.getValueBool("Text", value));
    EXPECT_TRUE(value) << "a miss leaves the result alone";
    std::string text;
    // The types are kept apart in this direction too: a stored truth value is not turned into
    // text.
    EXPECT_FALSE(key.getValueString("Flag", text));
}

TEST_F(Registry2Key, IntegersKeepTheirValue)
{
    {
        Registry2::tKey key;
        ASSERT_TRUE(key.open(s_strDomain.c_str(), s_nRead | s_nWrite | s_nCreate | s_nUser));
        ASSERT_TRUE(key.setValueInt("Allow", 2));
        ASSERT_TRUE(key.setValueInt("Negative", -1));
        ASSERT_TRUE(key.setValueString("Text", "1"));
    }
    Registry2::tKey key;
    ASSERT_TRUE(key.open(s_strDomain.c_str(), s_nRead | s_nUser));
    std::int32_t value = 0;
    EXPECT_TRUE(key.getValueInt("Allow", value));
    EXPECT_EQ(value, 2) << "a number other than 0 and 1 is not folded into a truth value";
    EXPECT_TRUE(key.getValueInt("Negative", value));
    EXPECT_EQ(value, -1);
    // The text under "Text" is "1", so a result of 1 would reveal a conversion and 0 a reset; 7
    // can only be the untouched start value.
    value = 7;
    EXPECT_FALSE(key.getValueInt("Text", value));
    EXPECT_FALSE(key.getValueInt("Missing", value));
    EXPECT_EQ(value, 7) << "a miss leaves the result alone";
}

TEST_F(Registry2Key, FallbackReadsTheOtherScope)
{
    ::mkdir(systemFolder().c_str(), 0755);
    writeWholeFile(systemFile(s_strDomain),
                   "<preferences><key>Shared</key><string>system</string></preferences>");
    Registry2::tKey key;
    ASSERT_TRUE(key.open(s_strDomain.c_str(), s_nRead | s_nUser | s_nFallback));
    std::string value;
    EXPECT_TRUE(key.getValueString("Shared", value));
    EXPECT_EQ(value, "system");

    // Without the fallback bit the same key is a miss, though the system file still holds it. The
    // create bit is needed because no user file exists, and a plain read would not open.
    Registry2::tKey plain;
    ASSERT_TRUE(plain.open(s_strDomain.c_str(), s_nRead | s_nWrite | s_nCreate | s_nUser));
    EXPECT_FALSE(plain.getValueString("Shared", value));
}

TEST_F(Registry2Key, FlushShowsValuesWrittenByAnotherProcess)
{
    Registry2::tKey key;
    ASSERT_TRUE(key.open(s_strDomain.c_str(), s_nRead | s_nWrite | s_nCreate | s_nUser));
    std::string value;
    // This miss has to come before the child runs: it makes the handle take its view while the
    // value does not yet exist.
    EXPECT_FALSE(key.getValueString("ScreenshotActive", value));

    // The child's exit code names the step that failed: 2 for the opening, 3 for the write.
    const int status = runInChild(
        []
        {
            Registry2::tKey writer;
            if (!writer.open(s_strDomain.c_str(), s_nRead | s_nWrite | s_nCreate | s_nUser))
                return 2;
            if (!writer.setValueString("ScreenshotActive", "1"))
                return 3;
            writer.flush();
            return 0;
        });
    ASSERT_EQ(status, 0);

    EXPECT_FALSE(key.getValueString("ScreenshotActive", value)) << "seen before the flush";
    key.flush();
    EXPECT_TRUE(key.getValueString("ScreenshotActive", value));
    EXPECT_EQ(value, "1");
}

TEST_F(Registry2Key, AdministratorOpenNeedsRightsToTheSystemFolder)
{
    shareWithNobody();
    ::mkdir(systemFolder().c_str(), 0755);
    // Both attempts below use this same mode, so the rights to the folder are what decides between
    // refusal and success.
    const std::uint32_t adminCreate =
        s_nRead | s_nWrite | s_nCreate | s_nSystem | Registry2::eOpenAdministrator;

    // Not the superuser and the system folder is not writable: the rights are refused.
    EXPECT_EQ(runInChild(
                  [&]
                  {
                      Registry2::tKey key;
                      // The child reports 1 for an opening that worked, so the expected 0 stands
                      // for the refusal.
                      return key.open(s_strDomain.c_str(), adminCreate) ? 1 : 0;
                  },
                  true),
              0);
    EXPECT_FALSE(exists(systemFile(s_strDomain)));

    // Once the folder may be written, the opening makes the system-wide file exist, without the dummy.
    if (::geteuid() == 0)
        ASSERT_EQ(::chown(systemFolder().c_str(), s_nNobody, s_nNobody), 0);
    else
        ::chmod(systemFolder().c_str(), 0755);
    EXPECT_EQ(runInChild(
                  [&]
                  {
                      Registry2::tKey key;
                      if (!key.open(s_strDomain.c_str(), adminCreate))
                          return 1;
                      return key.setValueString("Shared", "yes") ? 0 : 2;
                  },
                  true),
              0);
    // Reads the raw text, so that a leftover helper key is found even if a handle would not show
    // it.
    const std::string content = VX::GP::Testing::TempFolder::read(systemFile(s_strDomain));
    EXPECT_NE(content.find("yes"), std::string::npos);
    EXPECT_EQ(content.find(Registry2::s_strUniqueKey), std::string::npos);
}

} // namespace

} // namespace Registry2Tests
