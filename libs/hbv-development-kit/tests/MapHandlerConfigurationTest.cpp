/*
 * Checks how a map handler loads, saves and shares its configuration file. The tests run handlers
 * on a configuration folder from the fixture and look at both sides: the templates in memory, and
 * the file, its ".lock" neighbour and the copies set aside. Two handlers on the same file play two
 * programs, and a separate ConfigurationLock plays a foreign writer. A save writes just when the
 * handler is modified, and a failed one leaves it modified, so many tests read needsMapSaving to
 * learn whether the save went through.
 */
#include "ConfigTestSupport.h"
#include "EditTestHandler.h"

#include "vx/hwl2/ConfigurationLock.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/testing/FakeController.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <ctime>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace MapHandlerConfigurationTests
{

using VX::GP::FileName;
using VX::HWL2::ConfigurationLock;
using VX::HWL2::TESTING::FakeController;
using namespace VX::HWL2::Testing;

namespace
{

/// A configuration document with the given "midi-map" elements of test templates.
std::string configurationWith(const std::string& maps, const char* version = "1")
{
    // The version can be changed to get a file that the handler refuses; the current index is 0
    // unless a test alters the document afterwards.
    return std::string("<?xml version=\"1.0\"?>\n<vx-controller-midi-map version=\"") + version +
           "\">\n  <wrapmode>0</wrapmode>\n  <current_index>0</current_index>\n" + maps +
           "</vx-controller-midi-map>\n";
}

// An element with no content is enough for a template to load. A type other than "TestDevice"
// makes one that the handler cannot read.
std::string testMap(const char* name, const char* type = "TestDevice")
{
    return std::string("  <midi-map name=\"") + name + "\" type=\"" + type + "\"/>\n";
}

class MapHandlerConfigurationTest : public ConfigFolderTest
{
protected:
    std::string configPath() const { return configDir() + "/TestDevice.mws"; }
    std::string lockPath() const { return configPath() + ".lock"; }
    FileName configName() const { return fileNameOf(configPath()); }
    std::vector<std::string> copiesAside() const
    {
        return VX::HWL2::ConfigurationFile::getCopiesAside(configName());
    }
    // Makes the levels from the top down, as mkdir creates one at a time. Results are not looked
    // at, since a folder may exist already. Tests that put something in the folder before any save
    // call this first.
    void makeConfigDir() const
    {
        ::mkdir((m_aTemp.path() + "/data").c_str(), 0755);
        ::mkdir((m_aTemp.path() + "/data/Velmora").c_str(), 0755);
        ::mkdir(configDir().c_str(), 0755);
    }

    /// Saves `handler` after renaming its first template.
    static void saveWithName(EditTestHandler& handler, const std::string& name)
    {
        // The renaming is what marks the handler modified; without a change the save would write
        // nothing.
        handler.setTemplateName(0, name);
        handler.saveDefaultConfiguration();
    }
    static std::vector<std::string> namesOf(EditTestHandler& handler)
    {
        std::vector<std::string> names;
        for (unsigned long i = 0; i < handler.getTemplateCount(); ++i)
            names.push_back(nameOf(handler, i));
        return names;
    }
    static std::string nameOf(EditTestHandler& handler, unsigned long index = 0)
    {
        std::string name;
        handler.getTemplateName(index, name);
        return name;
    }
};

} // namespace

TEST_F(MapHandlerConfigurationTest, FileNameFollowsTypeAndDeviceId)
{
    EditTestHandler handler;
    FileName name;
    ASSERT_TRUE(handler.getConfigurationFileName("TestDevice", name, false));
    EXPECT_EQ(name.getPosixPath(), configPath());
    handler.setDeviceID(2);
    ASSERT_TRUE(handler.getConfigurationFileName("TestDevice", name, false));
    EXPECT_EQ(name.getPosixPath(), configDir() + "/TestDevice-2.mws");
    EXPECT_FALSE(handler.getConfigurationFileName("", name, false));
    // The refused call with an empty type has left the name as it was, so the lock file still
    // belongs to device 2.
    EXPECT_EQ(handler.getConfigurationIOLockFileName(name).getPosixPath(),
              configDir() + "/TestDevice-2.mws.lock");
}

TEST_F(MapHandlerConfigurationTest, FirstLoadingWithoutAFileKeepsTheTemplateOnlyWhileNothingChangedIt)
{
    using VX::HWL2::MapHandler;
    struct tCase
    {
        const char* strBefore;
        std::function<void(EditTestHandler&)> fnBefore;
        bool bKeepsBuilt;
    };
    // What counts is whether anyone took the write lock, not whether a value differs: a writer
    // that changed nothing already costs the built template its place, while a reader does not.
    const tCase cases[] = {
        {"nothing", {}, true},
        {"a reader", [](EditTestHandler& h) { MapHandler::tAutoLock lock(h, MapHandler::eLockRead); }, true},
        {"a renamed template", [](EditTestHandler& h) { h.setTemplateName(0, "Edited"); }, false},
        {"a second template", [](EditTestHandler& h) { h.addTemplate("Second", true); }, false},
        {"a writer that changed nothing",
         [](EditTestHandler& h) { MapHandler::tAutoLock lock(h, MapHandler::eLockWrite); }, false},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.strBefore);
        EditTestHandler handler;
        // The address tells a template that was kept from one built anew, as both have the same
        // name and could not be told apart by content.
        const VX::HWL2::ControllerMap* built = &handler.getTemplate(0);
        // The caller owns what createNewItem returns, so the temporary pointer frees it once the
        // name is copied.
        const std::string freshName =
            std::unique_ptr<VX::HWL2::ControllerMap>(handler.createNewItem())->getMapName();
        if (c.fnBefore)
            c.fnBefore(handler);
        EXPECT_FALSE(handler.loadDefaultConfiguration()) << "there is no file";
        ASSERT_EQ(handler.getTemplateCount(), 1u);
        EXPECT_EQ(nameOf(handler), freshName);
        EXPECT_EQ(handler.getCurrentTemplateIndex(), 0u);
        EXPECT_EQ(&handler.getTemplate(0) == built, c.bKeepsBuilt);
        // A later loading builds anew whatever happened: the first one wrote.
        const VX::HWL2::ControllerMap* first = &handler.getTemplate(0);
        handler.setTemplateName(0, "Edited again");
        handler.loadDefaultConfiguration();
        EXPECT_EQ(nameOf(handler), freshName);
        EXPECT_NE(&handler.getTemplate(0), first);
    }
}

TEST_F(MapHandlerConfigurationTest, SaveHoldsTheLockFileOnlyWhileWriting)
{
    EditTestHandler a;
    bool lockedDuringWrite = false;
    std::uint64_t holder = 0;
    // Runs in the middle of a save, the one moment when the lock can be seen from the same thread.
    // The holder is read from the lock too and must be this process.
    a.m_fnDuringWrite = [&] {
        lockedDuringWrite =
            ConfigurationLock::examine(configName(), &holder) == ConfigurationLock::eStateHeld;
    };
    EXPECT_EQ(a.getSizeOfConfigurationFile(), 0);
    saveWithName(a, "first");
    EXPECT_TRUE(lockedDuringWrite);
    EXPECT_EQ(holder, static_cast<std::uint64_t>(::getpid()));
    EXPECT_FALSE(exists(lockPath()));
    EXPECT_GT(a.getSizeOfConfigurationFile(), 0);
    EXPECT_FALSE(a.needsMapSaving());

    // The file is the collection document with the template in it.
    pugi::xml_document doc;
    // Reading the file directly, not through another handler, shows what was written independently
    // of the loading code.
    ASSERT_TRUE(VX::HWL2::MapHandler::readDocHeader(configName(), doc));
    EXPECT_STREQ(doc.document_element().child("midi-map").attribute("name").value(), "first");
}

TEST_F(MapHandlerConfigurationTest, SaveDoesNothingWhileUnmodified)
{
    EditTestHandler a;
    EXPECT_FALSE(a.needsMapSaving());
    a.saveDefaultConfiguration();
    EXPECT_FALSE(exists(configPath()));
    a.markModified();
    EXPECT_TRUE(a.needsMapSaving());
    a.saveDefaultConfiguration();
    EXPECT_TRUE(exists(configPath()));
}

TEST_F(MapHandlerConfigurationTest, SecondHandlerReloadsOnlyWhenTheFileChanged)
{
    FakeController controller;
    EditTestHandler a;
    EditTestHandler b(&controller);
    saveWithName(a, "from A");
    EXPECT_TRUE(b.loadDefaultConfiguration());
    EXPECT_EQ(nameOf(b), "from A");

    // Unchanged file: B keeps what it has in memory, but renews its MIDI subscription.
    b.setTemplateName(0, "in B's memory");
    // Counted because a sync without a reload changes nothing else that could be seen; it must add
    // exactly one subscription.
    const std::size_t subscriptions = controller.getMidiSubscriptions().size();
    b.syncDefaultConfiguration();
    EXPECT_EQ(nameOf(b), "in B's memory");
    EXPECT_EQ(controller.getMidiSubscriptions().size(), subscriptions + 1);

    // Every save of A is seen, also several within one second.
    for (int i = 0; i < 5; ++i)
    {
        const std::string name = "A's save " + std::to_string(i);
        saveWithName(a, name);
        b.syncDefaultConfiguration();
        ASSERT_EQ(nameOf(b), name);
    }
    // B's own save does not make it reload its own file.
    b.setTemplateName(0, "B saved");
    b.saveDefaultConfiguration();
    // Again a name that is not in the file. Taking its own save for a foreign change would bring
    // back "B saved" and lose this edit.
    b.setTemplateName(0, "B's memory again");
    b.syncDefaultConfiguration();
    EXPECT_EQ(nameOf(b), "B's memory again");
}

TEST_F(MapHandlerConfigurationTest, LockOfADeadProcessIsRemovedAtOnce)
{
    EditTestHandler a;
    saveWithName(a, "saved");
    // The lock names its owner by process id, and this one belongs to a process that has ended, so
    // nobody is left to release it.
    writeWholeFile(lockPath(), pidBytes(static_cast<std::uint64_t>(deadProcessId())));

    // No time to wait at all: the stale lock must go on the first look.
    ConfigurationLock::tWaitLimit noWait(0);
    EditTestHandler b;
    EXPECT_TRUE(b.loadDefaultConfiguration());
    EXPECT_EQ(nameOf(b), "saved");
    EXPECT_FALSE(exists(lockPath()));

    // A lock holding 0 may be a writer's that has not filled it yet: it is honoured until it has
    // stayed so for the grace time, then removed on the first look.
    writeWholeFile(lockPath(), pidBytes(0));
    saveWithName(a, "saved over a lock just made");
    EXPECT_TRUE(a.needsMapSaving());
    EXPECT_TRUE(exists(lockPath()));
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[1]);
    // Moves the lock's modification time 3 s into the past, so the grace time appears to be over
    // without the test having to sleep. Element 1 is the modification time, element 0 the access
    // time.
    times[1].tv_sec -= 3;
    times[0] = times[1];
    ASSERT_EQ(::utimensat(AT_FDCWD, lockPath().c_str(), times, 0), 0);
    saveWithName(a, "saved over a lock holding 0");
    EXPECT_FALSE(a.needsMapSaving());
    EXPECT_FALSE(exists(lockPath()));
}

TEST_F(MapHandlerConfigurationTest, SaveAgainstALivingLockFailsAndStaysModified)
{
    EditTestHandler a;
    saveWithName(a, "before");
    ConfigurationLock other;
    // A second lock object in this process counts as a living owner, so the lock must be
    // respected, not removed as stale.
    ASSERT_TRUE(other.acquire(configName(), 0));
    {
        // The inner block limits the short wait to the blocked save; the later save runs with the
        // usual limit.
        ConfigurationLock::tWaitLimit shortWait(2 * ConfigurationLock::s_nPollIntervalMs);
        saveWithName(a, "blocked");
    }
    EXPECT_TRUE(a.needsMapSaving());
    other.release();

    EditTestHandler reader;
    ASSERT_TRUE(reader.loadDefaultConfiguration());
    EXPECT_EQ(nameOf(reader), "before");

    // No new edit is made: the name "blocked" was still pending in memory and goes to the file
    // once the lock is free.
    a.saveDefaultConfiguration();
    EXPECT_FALSE(a.needsMapSaving());
    ASSERT_TRUE(reader.loadDefaultConfiguration());
    EXPECT_EQ(nameOf(reader), "blocked");
}

/// A save whose lock cannot be taken: the line says why, in the system's words, and the handler stays
/// modified. A read-only and a full file system are made as small memory file systems over the
/// configuration folder (root only); a lock is held by this process.
struct tRefusedSaveCase
{
    const char* m_pName;
    /// "ro" or "full": a file system over the folder; empty: a living lock instead.
    const char* m_pFileSystem;
    /// What the line names after "configuration not saved: <file>: ".
    const char* m_pCause;
};

// GoogleTest finds this by overload when it prints a parameter; otherwise it would dump the bytes
// of the struct, which hold pointers.
void PrintTo(const tRefusedSaveCase& c, std::ostream* os)
{
    *os << c.m_pName;
}

class RefusedSaveTest : public MapHandlerConfigurationTest,
                        public testing::WithParamInterface<tRefusedSaveCase>
{
protected:
    void TearDown() override
    {
        // The file system has to come off before the base class has its turn with the folder.
        // MNT_DETACH takes it out of the tree even if something in it is still open.
        if (m_bMounted)
            ::umount2(configDir().c_str(), MNT_DETACH);
        MapHandlerConfigurationTest::TearDown();
    }

    /// A small file system over the configuration folder, read-only or filled up.
    bool mountOverConfigDir(bool readOnly)
    {
        // A mount needs an existing folder as its mount point.
        makeConfigDir();
        if (::mount("tmpfs", configDir().c_str(), "tmpfs", readOnly ? MS_RDONLY : 0, "size=16k") != 0)
            return false;
        // Set before the filling begins, so that TearDown takes the mount away however the rest of
        // the test goes.
        m_bMounted = true;
        if (readOnly)
            return true;
        const int fd = ::open((configDir() + "/filler").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        const std::vector<char> block(4096, 'x');
        // Writes blocks until the system takes no more. The size of 16k has room for four blocks
        // of 4096 bytes, and the filler stays there so that the save finds no space.
        while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0)
        {
        }
        ::close(fd);
        return true;
    }

    bool m_bMounted = false;
};

TEST_P(RefusedSaveTest, NamesTheTrueCauseAndStaysModified)
{
    const tRefusedSaveCase& c = GetParam();
    ConfigurationLock other;
    if (*c.m_pFileSystem == '\0')
    {
        makeConfigDir();
        // Held until the test ends, so the save can finish just by giving up after its short wait.
        ASSERT_TRUE(other.acquire(configName(), 0));
    }
    else if (::geteuid() != 0 || !mountOverConfigDir(std::strcmp(c.m_pFileSystem, "ro") == 0))
    {
        GTEST_SKIP() << "needs root to mount a file system over the configuration folder";
    }
    EditTestHandler a;
    ::testing::internal::CaptureStderr();
    {
        ConfigurationLock::tWaitLimit shortWait(ConfigurationLock::s_nPollIntervalMs);
        saveWithName(a, "refused");
    }
    const std::string output = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(a.needsMapSaving());
    // The lock message ends in the owner's process id, which is known at run time alone, so it is
    // appended here. The other causes are fixed system texts.
    const std::string cause =
        std::string(c.m_pCause) + (*c.m_pFileSystem == '\0' ? std::to_string(::getpid()) : std::string());
    EXPECT_NE(output.find("configuration not saved: " + configPath() + ": "), std::string::npos) << output;
    EXPECT_NE(output.find(cause), std::string::npos) << output;
    // A failure to create the lock file must not be reported as somebody else holding the lock.
    if (*c.m_pFileSystem != '\0')
    {
        EXPECT_EQ(output.find("locked"), std::string::npos) << output;
    }
}

// The generator turns m_pName into part of the test name, so a case name must be unique and use
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Causes, RefusedSaveTest,
                         testing::Values(tRefusedSaveCase{"ReadOnlyFileSystem", "ro",
                                                          "Read-only file system"},
                                         tRefusedSaveCase{"NoSpaceLeft", "full", "No space left on device"},
                                         tRefusedSaveCase{"LockedByALivingProcess", "",
                                                          "the configuration file is locked by process "}),
                         [](const testing::TestParamInfo<tRefusedSaveCase>& info)
                         { return std::string(info.param.m_pName); });

TEST_F(MapHandlerConfigurationTest, FailedWriteStaysModifiedUntilASaveSucceeds)
{
    EditTestHandler a;
    FileName name;
    ASSERT_TRUE(a.getConfigurationFileName("TestDevice", name, false));
    // A folder in the file's place cannot be replaced by the new file.
    ASSERT_EQ(::mkdir(configPath().c_str(), 0755), 0);
    saveWithName(a, "cannot be written");
    EXPECT_TRUE(a.needsMapSaving());
    // The lock has to go after a failed write as well, or the retry below would run into it.
    EXPECT_FALSE(exists(lockPath()));

    ASSERT_EQ(::rmdir(configPath().c_str()), 0);
    a.saveDefaultConfiguration();
    EXPECT_FALSE(a.needsMapSaving());
    EditTestHandler reader;
    ASSERT_TRUE(reader.loadDefaultConfiguration());
    EXPECT_EQ(nameOf(reader), "cannot be written");
}

// A file's content with the outcome of loading it. A failed load still leaves one template, the
// fresh one.
struct BadFileCase
{
    const char* m_pName;
    std::string m_strContent;
    bool m_bLoads;         ///< the load succeeds with what could be read
    std::size_t m_nLoaded; ///< templates afterwards
};

void PrintTo(const BadFileCase& c, std::ostream* os)
{
    *os << c.m_pName;
}

class BadConfigurationTest : public MapHandlerConfigurationTest,
                             public testing::WithParamInterface<BadFileCase>
{
};

TEST_P(BadConfigurationTest, UnloadableFileIsKeptAsideBeforeItIsOverwritten)
{
    makeConfigDir();
    writeWholeFile(configPath(), GetParam().m_strContent);

    EditTestHandler handler;
    // The second template makes the reset visible: after a failed load the count must be 1, so the
    // unsaved one is gone as well.
    handler.addTemplate("unsaved", false);
    EXPECT_EQ(handler.loadDefaultConfiguration(), GetParam().m_bLoads);
    EXPECT_EQ(handler.getTemplateCount(), GetParam().m_nLoaded);
    // A file that loads keeps what it could not read in itself; one that does not is copied aside.
    const std::size_t copies = GetParam().m_bLoads ? 0 : 1;
    ASSERT_EQ(copiesAside().size(), copies);
    if (copies > 0)
    {
        EXPECT_EQ(readWholeFile(copiesAside()[0]), GetParam().m_strContent);
    }

    handler.markModified();
    handler.saveDefaultConfiguration();
    EXPECT_FALSE(handler.needsMapSaving());
    // The save has really replaced the damaged file, so from here on the copy aside is the one
    // place where the old content exists. Saving must not add another copy either.
    EXPECT_NE(readWholeFile(configPath()), GetParam().m_strContent);
    ASSERT_EQ(copiesAside().size(), copies);
    if (copies > 0)
    {
        EXPECT_EQ(readWholeFile(copiesAside()[0]), GetParam().m_strContent);
    }
}

// The torn file ends after 90 characters, inside the opening current_index tag and before its
// template. In the last case the middle one of three templates has another type, so the load
// succeeds with the other two.
INSTANTIATE_TEST_SUITE_P(
    Files, BadConfigurationTest,
    testing::Values(
        BadFileCase{"not_XML", "this is no configuration", false, 1},
        BadFileCase{"torn", configurationWith(testMap("one")).substr(0, 90), false, 1},
        BadFileCase{"newer_version", configurationWith(testMap("one"), "2"), false, 1},
        BadFileCase{"wrong_root", "<vx-other version=\"1\"><midi-map type=\"TestDevice\"/></vx-other>", false,
                    1},
        BadFileCase{"no_template", configurationWith(""), false, 1},
        BadFileCase{"second_template_of_another_type",
                    configurationWith(testMap("one") + testMap("two", "OtherDevice") + testMap("three")),
                    true, 2}),
    [](const testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.m_pName); });

struct tKeptPlaceCase
{
    const char* m_pName;
    /// The file's templates by name; "bad" is the one that cannot be read.
    std::vector<std::string> m_vecInFile;
    /// Applied to the loaded handler before the first save.
    std::function<void(EditTestHandler&)> m_fnEdit;
    // The expected order of names in the file, the unreadable one included, after the first save
    // and again after the second.
    std::vector<std::string> m_vecSaved;
};

class KeptTemplatePlaceTest : public MapHandlerConfigurationTest,
                              public testing::WithParamInterface<tKeptPlaceCase>
{
};

TEST_P(KeptTemplatePlaceTest, AnUnreadableTemplateKeepsItsPlaceThroughLoadsAndSaves)
{
    // Once, a load stopped at the damaged template and the save wrote the ones before it alone; later the
    // damaged one was kept but moved to the end of the file at every save.
    const tKeptPlaceCase& c = GetParam();
    makeConfigDir();
    std::string maps;
    for (const std::string& name : c.m_vecInFile)
        maps += name == "bad"
                    ? "  <midi-map name=\"bad\" type=\"OtherDevice\"><kept attribute=\"x\"/></midi-map>\n"
                    : testMap(name.c_str());
    writeWholeFile(configPath(), configurationWith(maps));

    // The first round loads the hand-written file, the second what the first one saved. The edit
    // is applied once, so the second save must reproduce the same order; a place that shifts with
    // every save would show here.
    for (int round = 0; round < 2; ++round)
    {
        EditTestHandler handler;
        EXPECT_TRUE(handler.loadDefaultConfiguration());
        if (c.m_fnEdit && round == 0)
            c.m_fnEdit(handler);
        handler.markModified();
        handler.saveDefaultConfiguration();
        ASSERT_FALSE(handler.needsMapSaving());

        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(configPath().c_str()));
        std::vector<std::string> names;
        for (pugi::xml_node map : doc.document_element().children("midi-map"))
            names.push_back(map.attribute("name").value());
        EXPECT_EQ(names, c.m_vecSaved) << "round " << round;
        // Byte for byte: what this program does not understand is written back as it was.
        EXPECT_STREQ(doc.document_element()
                         .find_child_by_attribute("midi-map", "name", "bad")
                         .child("kept")
                         .attribute("attribute")
                         .value(),
                     "x");
    }
    // Nothing was lost, so no copy was needed.
    EXPECT_TRUE(copiesAside().empty());
}

// Edits count in the loaded list, which lacks "bad". Moving 0 to 1 turns one, three into three,
// one, and "bad" follows "one" to the end. Deleting index 1 removes "two", the template in front
// of "bad", which then falls in behind "one".
INSTANTIATE_TEST_SUITE_P(
    Places, KeptTemplatePlaceTest,
    testing::Values(tKeptPlaceCase{"First", {"bad", "one", "two"}, nullptr, {"bad", "one", "two"}},
                    tKeptPlaceCase{"Middle", {"one", "bad", "three"}, nullptr, {"one", "bad", "three"}},
                    tKeptPlaceCase{"Last", {"one", "two", "bad"}, nullptr, {"one", "two", "bad"}},
                    // It follows the template before it when the list changes around it.
                    tKeptPlaceCase{"BehindAMovedTemplate",
                                   {"one", "bad", "three"},
                                   [](EditTestHandler& handler) { handler.moveTemplate(0, 1); },
                                   {"three", "one", "bad"}},
                    tKeptPlaceCase{"AfterItsNeighbourIsDeleted",
                                   {"one", "two", "bad", "four"},
                                   [](EditTestHandler& handler) { handler.deleteTemplate(1); },
                                   {"one", "bad", "four"}}),
    [](const testing::TestParamInfo<tKeptPlaceCase>& info) { return std::string(info.param.m_pName); });

TEST_F(MapHandlerConfigurationTest, SaveTakesOverWhatAnotherProgramSavedMeanwhile)
{
    EditTestHandler a;
    a.addTemplate("second", false);
    a.markModified();
    a.saveDefaultConfiguration();
    EditTestHandler b;
    ASSERT_TRUE(b.loadDefaultConfiguration());
    ASSERT_EQ(b.getTemplateCount(), 2u);

    // A changes the first template and adds a third; B, which has not seen that, changes the second.
    a.setTemplateName(0, "A's first");
    a.addTemplate("A's third", false);
    a.saveDefaultConfiguration();
    // B's memory still holds the old first template and no third one. Writing its list as it
    // stands would undo A's save, so the save has to combine the file's changes with its own.
    b.setTemplateName(1, "B's second");
    b.saveDefaultConfiguration();
    ASSERT_FALSE(b.needsMapSaving());

    // The first and third names come from the file and the second from B, since each side changed
    // something the other had left alone.
    const std::vector<std::string> merged{"A's first", "B's second", "A's third"};
    EditTestHandler check;
    ASSERT_TRUE(check.loadDefaultConfiguration());
    EXPECT_EQ(namesOf(check), merged);
    // B holds what it wrote.
    EXPECT_EQ(namesOf(b), merged);
}

TEST_F(MapHandlerConfigurationTest, SaveRefusesToReplaceAChangedFileItCannotRead)
{
    EditTestHandler handler;
    handler.markModified();
    handler.saveDefaultConfiguration();
    ASSERT_TRUE(exists(configPath()));
    ASSERT_EQ(::unlink(configPath().c_str()), 0);
    // Opening a pipe for reading waits until somebody writes to it, so a save or load that simply
    // opened the file would hang here. The pipe must be recognised and left in place.
    ASSERT_EQ(::mkfifo(configPath().c_str(), 0600), 0);

    handler.markModified();
    handler.saveDefaultConfiguration();
    EXPECT_TRUE(handler.needsMapSaving());
    struct stat info
    {
    };
    // Looks at the entry without opening it, to see that no regular file has been put over the
    // pipe.
    ASSERT_EQ(::lstat(configPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    // A load is refused at once too, and gives a fresh template.
    EditTestHandler reader;
    EXPECT_FALSE(reader.loadDefaultConfiguration());
    EXPECT_EQ(reader.getTemplateCount(), 1u);
}

TEST_F(MapHandlerConfigurationTest, SaveThroughALinkedFileKeepsTheLink)
{
    makeConfigDir();
    const std::string elsewhere = m_aTemp.file("synced.mws");
    writeWholeFile(elsewhere, configurationWith(testMap("linked")));
    // The configuration file is a link to a file in another folder. A save that renames a new file
    // over the path would replace the link and leave the real file outdated.
    ASSERT_EQ(::symlink(elsewhere.c_str(), configPath().c_str()), 0);
    EditTestHandler handler;
    ASSERT_TRUE(handler.loadDefaultConfiguration());
    EXPECT_EQ(nameOf(handler), "linked");
    saveWithName(handler, "saved through the link");

    struct stat info
    {
    };
    // With lstat the link itself is examined; stat would follow it and report the target.
    ASSERT_EQ(::lstat(configPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_NE(readWholeFile(elsewhere).find("saved through the link"), std::string::npos);
}

TEST_F(MapHandlerConfigurationTest, MissingFileGivesOneFreshTemplateAndNoCopy)
{
    EditTestHandler handler;
    // Gives the list two entries, so that ending with one proves the load started over and did not
    // just leave the handler alone.
    handler.addTemplate("second", true);
    EXPECT_FALSE(handler.loadDefaultConfiguration());
    EXPECT_EQ(handler.getTemplateCount(), 1u);
    EXPECT_TRUE(copiesAside().empty());
}

TEST_F(MapHandlerConfigurationTest, CollectionKeepsOrderCurrentTemplateAndWrapMode)
{
    EditTestHandler a;
    a.setTemplateName(0, "zero");
    a.addTemplate("one", false);
    // Passing true makes this the current template, so index 2 has to survive the save; the others
    // were added without becoming current.
    a.addTemplate("two", true);
    a.setTemplateIntegerProperty(VX::HWL2::kMapPropWrapMode, 1, VX::HWL2::MapProperty::kFlagLock);
    a.markModified();
    a.saveDefaultConfiguration();

    EditTestHandler b;
    ASSERT_TRUE(b.loadDefaultConfiguration());
    ASSERT_EQ(b.getTemplateCount(), 3u);
    EXPECT_EQ(nameOf(b, 0), "zero");
    EXPECT_EQ(nameOf(b, 1), "one");
    EXPECT_EQ(nameOf(b, 2), "two");
    EXPECT_EQ(b.getCurrentTemplateIndex(), 2u);
    EXPECT_EQ(b.getTemplateIntegerProperty(VX::HWL2::kMapPropWrapMode, VX::HWL2::MapProperty::kFlagLock), 1u);
}

TEST_F(MapHandlerConfigurationTest, CurrentIndexBeyondTheListSelectsTheFirst)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(configurationWith(testMap("one") + testMap("two")).c_str()));
    // With two templates the valid indexes are 0 and 1. The 7 is not cut down to the last one but
    // falls back to 0.
    doc.document_element().child("current_index").text().set(7);
    EditTestHandler handler;
    ASSERT_TRUE(handler.read(doc.document_element(), false));
    EXPECT_EQ(handler.getTemplateCount(), 2u);
    EXPECT_EQ(handler.getCurrentTemplateIndex(), 0u);

    // Without any template the handler is left as it was.
    pugi::xml_document empty;
    ASSERT_TRUE(empty.load_string(configurationWith("").c_str()));
    // Unlike loadDefaultConfiguration, which answers a file without templates with a fresh one, a
    // direct read fails and touches nothing.
    EXPECT_FALSE(handler.read(empty.document_element(), false));
    EXPECT_EQ(handler.getTemplateCount(), 2u);
}

TEST_F(MapHandlerConfigurationTest, FocusLossOnTheReceiveThreadDoesNotWaitMinutesForALock)
{
    EditTestHandler handler;
    handler.setRunsInService(true);
    handler.onFocusEvent(true);
    // Leaves something to save; with an unmodified handler the focus loss would not need the lock
    // at all.
    handler.setTemplateName(0, "changed while focused");
    ConfigurationLock other;
    ASSERT_TRUE(other.acquire(configName(), 0));

    const auto start = std::chrono::steady_clock::now();
    // Losing the focus saves on the calling thread, so the time this call takes is the time the
    // save waits for the lock held above.
    handler.onFocusEvent(false);
    const auto waited = std::chrono::steady_clock::now() - start;
    // The short wait of the receive threads, not the five minutes of other callers.
    EXPECT_LT(waited, std::chrono::seconds(30));
    // The focus is given up even though the save failed. The change stays pending and is written
    // by the next save after the lock is released.
    EXPECT_FALSE(handler.hasFocus());
    EXPECT_TRUE(handler.needsMapSaving());

    other.release();
    handler.saveDefaultConfiguration();
    EXPECT_FALSE(handler.needsMapSaving());
}

} // namespace MapHandlerConfigurationTests
