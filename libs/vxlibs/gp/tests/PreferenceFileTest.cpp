/*
 * Checks preferences kept as XML files, from single values up to whole domains. The lower layer
 * formats, parses, reads and writes a map of typed values and tells a missing, damaged or
 * unreadable file apart. PreferenceDomain sits on top: it changes single values, sets damaged
 * files aside, gathers changes into batches and reports failed saves. The disk tests work in a
 * temporary folder and look at the results with plain system calls, such as modes, inodes and
 * folder entries, rather than trusting the return values alone.
 */
#include "../src/linux/PreferenceFile.h"
#include "../src/linux/PreferenceDomain.h"
#include "vx/gp/testing/ScopedTraceReset.h"
#include "vx/gp/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PreferenceFileTests
{

namespace
{

using namespace VX::GP::DETAIL;
using VX::GP::Testing::TempFolder;

struct tValueCase
{
    // Used both as the key in the file and as the end of the test's name, so it is limited to
    // letters, digits and underscores and must be unique among the rows.
    const char* m_pName;
    PreferenceValue m_aValue;
};

void PrintTo(const tValueCase& c, std::ostream* os)
{
    *os << c.m_pName;
}

std::vector<unsigned char> allBytes()
{
    std::vector<unsigned char> bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<unsigned char>(i));
    return bytes;
}

class PreferenceFileRoundTrip : public ::testing::TestWithParam<tValueCase>
{
protected:
    TempFolder m_aTemp;
};

TEST_P(PreferenceFileRoundTrip, ValueSurvivesWriteAndRead)
{
    const std::string path = m_aTemp.file("domain.xml");
    // The two other entries show that a difficult value does not damage its neighbours; the whole
    // map is compared, not just the value under test.
    const tPreferenceMap written = {{"before", PreferenceValue::makeString("b")},
                                    {GetParam().m_pName, GetParam().m_aValue},
                                    {"zafter", PreferenceValue::makeInteger(1)}};
    ASSERT_TRUE(writePreferenceFile(path, written, 0600));
    tPreferenceMap read;
    ASSERT_EQ(readPreferenceFile(path, read), ePreferenceRead::eRead);
    EXPECT_EQ(read, written);
}

// Rows are picked for what text formats tend to lose. An XML parser turns a bare carriage return
// into a line feed, and XML 1.0 does not allow most control characters, so both need special
// writing. A third needs 17 significant digits to come back exactly, and -4.9e-324 is the smallest
// double below zero. The non-ASCII literal is split before the "e" because that letter would
// otherwise be read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PreferenceFileRoundTrip,
    ::testing::Values(
        tValueCase{"PlainString", PreferenceValue::makeString("Controller Settings")},
        tValueCase{"EmptyString", PreferenceValue::makeString("")},
        tValueCase{"BlanksOnly", PreferenceValue::makeString("  \t ")},
        tValueCase{"MarkupAndLineEnds", PreferenceValue::makeString("a\r\nb\rc\n<x a=\"1\">&amp;</x>'")},
        tValueCase{"ControlCharacters", PreferenceValue::makeString("\x01\x1f end")},
        tValueCase{"NonAscii", PreferenceValue::makeString("Gr\xc3\xb6\xc3\x9f"
                                                           "e \xe2\x82\xac \xf0\x9f\x8e\xb9")},
        tValueCase{"IntegerZero", PreferenceValue::makeInteger(0)},
        tValueCase{"IntegerNegative", PreferenceValue::makeInteger(-42)},
        tValueCase{"IntegerMax", PreferenceValue::makeInteger(std::numeric_limits<std::int64_t>::max())},
        tValueCase{"IntegerMin", PreferenceValue::makeInteger(std::numeric_limits<std::int64_t>::min())},
        tValueCase{"RealHalf", PreferenceValue::makeReal(0.5)},
        tValueCase{"RealThird", PreferenceValue::makeReal(1.0 / 3.0)},
        tValueCase{"RealTiny", PreferenceValue::makeReal(-4.9e-324)},
        tValueCase{"RealInfinity", PreferenceValue::makeReal(std::numeric_limits<double>::infinity())},
        tValueCase{"BooleanTrue", PreferenceValue::makeBoolean(true)},
        tValueCase{"BooleanFalse", PreferenceValue::makeBoolean(false)},
        tValueCase{"DataEmpty", PreferenceValue::makeData({})},
        tValueCase{"DataOneByte", PreferenceValue::makeData({0xff})},
        tValueCase{"DataTwoBytes", PreferenceValue::makeData({0x00, 0x10})},
        tValueCase{"DataAllBytes", PreferenceValue::makeData(allBytes())},
        tValueCase{"ArrayEmpty", PreferenceValue::makeArray({})},
        tValueCase{
            "ArrayMixed",
            PreferenceValue::makeArray({PreferenceValue::makeString("IPC"), PreferenceValue::makeInteger(2),
                                        PreferenceValue::makeArray({PreferenceValue::makeBoolean(true)})})}),
    [](const ::testing::TestParamInfo<tValueCase>& info) { return std::string(info.param.m_pName); });

// Keys need the same escaping as values, and an empty key is a valid one that must not be dropped.
TEST(PreferenceFileText, KeysWithMarkupAndLineEndsSurvive)
{
    const tPreferenceMap written = {{"a<b>&\"c\"\r\n", PreferenceValue::makeString("v")},
                                    {"", PreferenceValue::makeInteger(3)}};
    tPreferenceMap read;
    ASSERT_TRUE(parsePreferenceXml(formatPreferenceXml(written), read));
    EXPECT_EQ(read, written);
}

// A bad entry costs just itself and parsing still succeeds. The integer without a key must not be
// attached to "badnumber", whose own value was refused just before it.
TEST(PreferenceFileText, MalformedPairsAreSkippedAndTheRestKept)
{
    const char* text = "<preferences>"
                       "<key>good</key><integer>7</integer>"
                       "<key>badnumber</key><integer>7x</integer>"
                       "<integer>8</integer>"
                       "<key>unknown</key><date>2026</date>"
                       "<key>baddata</key><data>!!!!</data>"
                       "<key>real</key><real>2.5</real>"
                       "</preferences>";
    tPreferenceMap read;
    ASSERT_TRUE(parsePreferenceXml(text, read));
    const tPreferenceMap expected = {{"good", PreferenceValue::makeInteger(7)},
                                     {"real", PreferenceValue::makeReal(2.5)}};
    EXPECT_EQ(read, expected);
}

// The nesting is far deeper than real preferences, and a parser that followed it by recursion
// could run out of stack. The key must survive; how much of its value is kept is not checked.
TEST(PreferenceFileText, DeeplyNestedArraysAreCut)
{
    std::string text = "<preferences><key>deep</key>";
    for (int i = 0; i < 5000; ++i)
        text += "<array>";
    for (int i = 0; i < 5000; ++i)
        text += "</array>";
    text += "</preferences>";
    tPreferenceMap read;
    ASSERT_TRUE(parsePreferenceXml(text, read));
    EXPECT_EQ(read.count("deep"), 1u);
}

class PreferenceFileOnDisk : public ::testing::Test
{
protected:
    // Skipping names with a leading dot leaves out the folder's own "." and ".." entries. The
    // order is whatever readdir gives, so callers that expect several names have to sort.
    std::vector<std::string> folderEntries() const
    {
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(m_aTemp.path().c_str()))
        {
            while (dirent* entry = ::readdir(dir))
            {
                if (entry->d_name[0] != '.')
                    names.push_back(entry->d_name);
            }
            ::closedir(dir);
        }
        return names;
    }

    TempFolder m_aTemp;
};

TEST_F(PreferenceFileOnDisk, MissingDamagedAndForeignFilesAreTold)
{
    // Filled beforehand to show that a read which finds no file still empties the map, so old
    // values cannot pass for the file's.
    tPreferenceMap read = {{"stale", PreferenceValue::makeInteger(1)}};
    EXPECT_EQ(readPreferenceFile(m_aTemp.file("none.xml"), read), ePreferenceRead::eMissing);
    EXPECT_TRUE(read.empty());
    m_aTemp.write("cut.xml", "<preferences><key>a</key><string>x</str");
    EXPECT_EQ(readPreferenceFile(m_aTemp.file("cut.xml"), read), ePreferenceRead::eDamaged);
    // Well-formed XML with another root element counts as damaged, just as a file that breaks off
    // does.
    m_aTemp.write("other.xml", "<plist><dict/></plist>");
    EXPECT_EQ(readPreferenceFile(m_aTemp.file("other.xml"), read), ePreferenceRead::eDamaged);
    EXPECT_TRUE(read.empty());
}

TEST_F(PreferenceFileOnDisk, SpecialLinkedAndHugeFilesAreUnreadableWithoutBlocking)
{
    // A FIFO in the place of a preferences file once held the service's start-up for ever.
    ASSERT_EQ(::mkfifo(m_aTemp.file("fifo.xml").c_str(), 0600), 0);
    // Reading this to its end would never finish, while opening the FIFO above for reading would
    // normally wait for a writer.
    ASSERT_EQ(::symlink("/dev/zero", m_aTemp.file("zero.xml").c_str()), 0);
    m_aTemp.write("real.xml", formatPreferenceXml({{"k", PreferenceValue::makeInteger(1)}}));
    // Points to a perfectly good file, so the refusal can come from nothing but the link itself.
    ASSERT_EQ(::symlink("real.xml", m_aTemp.file("link.xml").c_str()), 0);
    // The blanks alone reach the size limit, and the tags around them push the file past it.
    m_aTemp.write("huge.xml",
                  "<preferences>" + std::string(s_nMaxPreferenceFileSize, ' ') + "</preferences>");
    for (const char* name : {"fifo.xml", "zero.xml", "link.xml", "huge.xml"})
    {
        tPreferenceMap read;
        EXPECT_EQ(readPreferenceFile(m_aTemp.file(name), read), ePreferenceRead::eUnreadable) << name;
        EXPECT_TRUE(read.empty());
    }
    // What cannot be read is never replaced.
    PreferenceDomain domain(m_aTemp.file("link.xml"), true);
    // A save would replace the link by a regular file, so the change has to be refused. The lstat
    // below looks at the link itself and would show such a replacement.
    EXPECT_FALSE(domain.setValue("k", PreferenceValue::makeInteger(2)));
    struct stat info;
    ASSERT_EQ(::lstat(m_aTemp.file("link.xml").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

TEST_F(PreferenceFileOnDisk, DamagedFileIsSetAsideBeforeItIsReplaced)
{
    const std::string damaged = "<preferences><key>a</key><string>x</strin></preferences>";
    m_aTemp.write("d.xml", damaged);
    PreferenceDomain domain(m_aTemp.file("d.xml"), true);
    ASSERT_TRUE(domain.setValue("b", PreferenceValue::makeInteger(2)));

    tPreferenceMap read;
    ASSERT_EQ(readPreferenceFile(m_aTemp.file("d.xml"), read), ePreferenceRead::eRead);
    // Nothing is salvaged from the damaged text: the new file holds just the value set now, and
    // the old key is found in the copy alone.
    EXPECT_EQ(read.size(), 1u);
    std::vector<std::string> entries = folderEntries();
    ASSERT_EQ(entries.size(), 2u);
    // Puts "d.xml" before the copy, whose longer name starts with the same characters.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries[0], "d.xml");
    EXPECT_EQ(entries[1].rfind("d.xml.", 0), 0u);
    // The copy is called "d.xml.", something in between, and ".damaged", which is 8 characters
    // long. Its content must equal the damaged text byte for byte.
    EXPECT_EQ(entries[1].substr(entries[1].size() - 8), ".damaged");
    EXPECT_EQ(TempFolder::read(m_aTemp.file(entries[1])), damaged);

    // A file that reads well is replaced without a copy.
    ASSERT_TRUE(domain.setValue("c", PreferenceValue::makeInteger(3)));
    EXPECT_EQ(folderEntries().size(), 2u);
}

TEST_F(PreferenceFileOnDisk, ReplacingLeavesNoTemporaryFileAndKeepsPermissions)
{
    const std::string path = m_aTemp.file("d.xml");
    ASSERT_TRUE(writePreferenceFile(path, {{"k", PreferenceValue::makeInteger(1)}}, 0600));
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ::chmod(path.c_str(), 0640);
    // The mode passed in applies to a new file only. The file exists with 0640 by now, so 0640
    // must outlast the 0600 given here, even though the file is replaced.
    ASSERT_TRUE(writePreferenceFile(path, {{"k", PreferenceValue::makeInteger(2)}}, 0600));
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"d.xml"});
}

TEST_F(PreferenceFileOnDisk, ABatchWritesEachChangedFileOnceWhenTheLastBatchEnds)
{
    const std::string path = m_aTemp.file("batched.xml");
    const std::string other = m_aTemp.file("other.xml");
    // The file starts with two values, one to be left alone and one to be removed in the batch, so
    // that the final write can be checked for both.
    std::shared_ptr<PreferenceDomain> domain = PreferenceDomain::get(path, true);
    ASSERT_TRUE(domain->setValue("kept", PreferenceValue::makeInteger(7)));
    ASSERT_TRUE(domain->setValue("removed", PreferenceValue::makeInteger(8)));
    struct stat before;
    ASSERT_EQ(::stat(path.c_str(), &before), 0);

    // Batches nest: the two calls need two endBatch calls, and files are written at the second.
    PreferenceDomain::beginBatch();
    PreferenceDomain::beginBatch();
    for (int i = 0; i < 81; ++i)
        ASSERT_TRUE(domain->setValue("key" + std::to_string(i), PreferenceValue::makeInteger(i)));
    ASSERT_TRUE(domain->removeValue("removed"));
    ASSERT_TRUE(PreferenceDomain::get(other, true)->setValue("k", PreferenceValue::makeInteger(1)));
    // Read back at once, but no file written yet, also after the inner batch ended.
    PreferenceValue value;
    ASSERT_TRUE(domain->getValue("key80", value));
    EXPECT_EQ(value, PreferenceValue::makeInteger(80));
    EXPECT_FALSE(domain->getValue("removed", value));
    // Ends the inner batch, which has nothing to write yet and therefore reports success.
    EXPECT_TRUE(PreferenceDomain::endBatch());
    struct stat during;
    ASSERT_EQ(::stat(path.c_str(), &during), 0);
    // A save puts a new file in the place of the old one, so an unchanged inode number shows that
    // no write took place.
    EXPECT_EQ(during.st_ino, before.st_ino);
    EXPECT_EQ(::access(other.c_str(), F_OK), -1);

    // Another program's change made meanwhile is kept: the file is read afresh before the batch's write.
    tPreferenceMap current;
    // The batch is still pending, so the file read here holds its state from before the batch,
    // including "removed".
    ASSERT_EQ(readPreferenceFile(path, current), ePreferenceRead::eRead);
    current["foreign"] = PreferenceValue::makeInteger(3);
    ASSERT_TRUE(writePreferenceFile(path, current, 0600));
    // The final write must apply the gathered changes to the file as it is now instead of writing
    // out an older copy of the map. So "foreign" stays, and "removed" goes although the other
    // program has just written it back.
    EXPECT_TRUE(PreferenceDomain::endBatch());

    tPreferenceMap written;
    ASSERT_EQ(readPreferenceFile(path, written), ePreferenceRead::eRead);
    EXPECT_EQ(written.size(), 83u); // kept, foreign and the 81 keys
    EXPECT_EQ(written["key0"], PreferenceValue::makeInteger(0));
    EXPECT_EQ(written["kept"], PreferenceValue::makeInteger(7));
    EXPECT_EQ(written["foreign"], PreferenceValue::makeInteger(3));
    EXPECT_EQ(written.count("removed"), 0u);
    tPreferenceMap otherValues;
    ASSERT_EQ(readPreferenceFile(other, otherValues), ePreferenceRead::eRead);
    EXPECT_EQ(otherValues["k"], PreferenceValue::makeInteger(1));
    // Outside a batch a change is written at once again.
    ASSERT_TRUE(domain->setValue("after", PreferenceValue::makeInteger(1)));
    ASSERT_EQ(readPreferenceFile(path, written), ePreferenceRead::eRead);
    EXPECT_EQ(written.count("after"), 1u);
}

/// How a preferences folder cannot take a file, as a person meets it.
enum class eUnsavable
{
    /// A read-only file system over the folder for root (whom permissions do not stop), else its write
    /// permission taken away.
    eReadOnly,
    /// A small memory file system over the folder, filled up (root only).
    eFull,
    /// A file where the folder belongs.
    eFileInTheWay,
};

/// The folder `path` broken as `kind` says while `break_` is in force; `mend` puts it back as it was.
class UnsavableFolder
{
public:
    UnsavableFolder(std::string path, eUnsavable kind) : m_strPath(std::move(path)), m_eKind(kind) {}
    // Undoes the damage also when a test returns early, so that the temporary folder can be
    // cleaned up.
    ~UnsavableFolder() { mend(); }
    // A copy would undo the same mount or permission change a second time.
    UnsavableFolder(const UnsavableFolder&) = delete;
    UnsavableFolder& operator=(const UnsavableFolder&) = delete;

    /// Breaks the folder; the system's words for why a file cannot be written there, empty when this
    /// process cannot break it so.
    std::string breakIt()
    {
        const bool root = ::geteuid() == 0;
        switch (m_eKind)
        {
        case eUnsavable::eReadOnly:
            // Root may still lack the right to mount, for example in a container; the empty result
            // then makes the test skip.
            if (root)
                return mount(MS_RDONLY, "size=16k") ? std::strerror(EROFS) : "";
            m_bChmod = ::chmod(m_strPath.c_str(), 0555) == 0;
            return m_bChmod ? std::strerror(EACCES) : "";
        case eUnsavable::eFull:
        {
            // Filling up needs a small file system of its own; filling the real one would disturb
            // the whole machine.
            if (!root || !mount(0, "size=16k"))
                return "";
            std::ofstream filler(m_strPath + "/filler", std::ios::binary);
            const std::string block(4096, 'x');
            // Flushing after each block brings the failure to light inside the loop, and the next
            // write then ends it. The bound of 64 blocks is 256 KiB, far above the 16 KiB of the
            // mount.
            for (int i = 0; i < 64 && filler.write(block.data(), std::streamsize(block.size())); ++i)
                filler.flush();
            return std::strerror(ENOSPC);
        }
        case eUnsavable::eFileInTheWay:
        {
            std::error_code error;
            // A count of 0 means there was no folder to remove, which is treated like an error:
            // the file is created only in the place of a folder that existed.
            if (std::filesystem::remove_all(m_strPath, error) == 0 || error)
                return "";
            std::ofstream(m_strPath) << "not a folder";
            m_bFile = true;
            return std::strerror(ENOTDIR);
        }
        }
        return "";
    }

    // A flag is cleared only once its undo worked, so a second call, such as the destructor's
    // after an explicit one, does nothing for what is already mended and retries the rest. The
    // detaching unmount also works while the mount is in use. A folder displaced by a file comes
    // back empty.
    void mend()
    {
        if (m_bMounted && ::umount2(m_strPath.c_str(), MNT_DETACH) == 0)
            m_bMounted = false;
        if (m_bChmod && ::chmod(m_strPath.c_str(), 0755) == 0)
            m_bChmod = false;
        if (m_bFile && ::unlink(m_strPath.c_str()) == 0 && ::mkdir(m_strPath.c_str(), 0700) == 0)
            m_bFile = false;
    }

private:
    // Lays a memory file system over the folder, which hides the real content until it is
    // unmounted. The leading `::` is needed because this member hides the system call of the same
    // name.
    bool mount(unsigned long flags, const char* options)
    {
        m_bMounted = ::mount("tmpfs", m_strPath.c_str(), "tmpfs", flags, options) == 0;
        return m_bMounted;
    }

    const std::string m_strPath;
    const eUnsavable m_eKind;
    bool m_bMounted = false;
    bool m_bChmod = false;
    bool m_bFile = false;
};

struct tUnsavableCase
{
    const char* m_pName;
    eUnsavable m_eKind;
};

void PrintTo(const tUnsavableCase& c, std::ostream* os)
{
    *os << c.m_pName;
}

class PreferencesThatCannotBeSaved : public ::testing::TestWithParam<tUnsavableCase>
{
protected:
    /// The lines traced while `run` ran.
    template <class Run>
    std::string tracedBy(Run run)
    {
        ::testing::internal::CaptureStderr();
        // Whatever `run` writes to stderr is captured, so nothing else may write there meanwhile.
        // Captures do not nest, so `run` must not start one of its own.
        run();
        return ::testing::internal::GetCapturedStderr();
    }

    VX::GP::Testing::ScopedTraceReset m_aTrace;
    TempFolder m_aTemp;
};

// Counts line ends, so a last line without one is not counted.
std::size_t countLines(const std::string& text)
{
    return std::size_t(std::count(text.begin(), text.end(), '\n'));
}

TEST_P(PreferencesThatCannotBeSaved, AreNamedOnceWithTheCauseUntilASaveWorksAgain)
{
    const std::string folder = m_aTemp.file("Velmora");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string path = folder + "/com.velmora.Controller Settings.xml";
    // Obtained while the folder is still in order; the failures below come from saving, not from
    // setting up the domain.
    const std::shared_ptr<PreferenceDomain> domain = PreferenceDomain::get(path, true);
    UnsavableFolder unsavable(folder, GetParam().m_eKind);
    const std::string cause = unsavable.breakIt();
    if (cause.empty())
        GTEST_SKIP() << "this process cannot make the folder so (only root mounts)";

    // The first failure is told with the file and the system's reason; the retries that follow, one
    // change at a time or a batch of them, are not.
    const std::string first = tracedBy(
        [&]
        {
            EXPECT_FALSE(domain->setValue("Deckora Trelkin M3 LockForApp", PreferenceValue::makeInteger(1)));
            EXPECT_FALSE(domain->setValue("Deckora Trelkin M3 LockForApp", PreferenceValue::makeInteger(0)));
            PreferenceDomain::beginBatch();
            // Inside a batch a change is merely noted and therefore succeeds. The failed save
            // comes to light in the result of endBatch.
            EXPECT_TRUE(domain->setValue("Grovelle Zentro-1 LEDLevel On", PreferenceValue::makeInteger(90)));
            EXPECT_FALSE(PreferenceDomain::endBatch());
        });
    // Three saves have failed by now, two single ones and the batch, yet one line is expected.
    EXPECT_EQ(countLines(first), 1u) << first;
    // Finding the text at position 0 makes this a test for how the line begins: the group, the
    // message and the full path, followed by the cause.
    EXPECT_EQ(first.rfind("GP.Preferences: preferences not saved: " + path + ": ", 0), 0u) << first;
    EXPECT_NE(first.find(cause), std::string::npos) << first;

    // Mended, a save works without a word; broken again, the next failure is told again.
    unsavable.mend();
    // The successful save must be silent, and it also arms the report again, which the second
    // breakage checks.
    EXPECT_EQ(tracedBy([&] { EXPECT_TRUE(domain->setValue("after", PreferenceValue::makeInteger(1))); }), "");
    // Breaking the folder a second time relies on mend having cleared its flags and restored a
    // real folder. The same cause is needed, since the last expectation searches for it.
    ASSERT_EQ(unsavable.breakIt(), cause);
    const std::string again =
        tracedBy([&] { EXPECT_FALSE(domain->setValue("after", PreferenceValue::makeInteger(2))); });
    EXPECT_EQ(countLines(again), 1u) << again;
    EXPECT_NE(again.find(cause), std::string::npos) << again;
}

// Which rows run depends on the process: without root the full folder is skipped, while the
// read-only one falls back to taking away the write permission.
INSTANTIATE_TEST_SUITE_P(Folders, PreferencesThatCannotBeSaved,
                         ::testing::Values(tUnsavableCase{"ReadOnly", eUnsavable::eReadOnly},
                                           tUnsavableCase{"Full", eUnsavable::eFull},
                                           tUnsavableCase{"FileInTheWay", eUnsavable::eFileInTheWay}),
                         [](const ::testing::TestParamInfo<tUnsavableCase>& info)
                         { return std::string(info.param.m_pName); });

// Parent folders are not created on the way. The empty listing shows that neither "no" nor a
// temporary file under a visible name was left behind by the failed write.
TEST_F(PreferenceFileOnDisk, WriteIntoMissingFolderFailsWithoutTrace)
{
    EXPECT_FALSE(writePreferenceFile(m_aTemp.file("no/such/d.xml"), {}, 0600));
    EXPECT_TRUE(folderEntries().empty());
}

} // namespace

} // namespace PreferenceFileTests
