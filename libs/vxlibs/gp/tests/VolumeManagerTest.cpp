/*
 * Tests the volume list and its change reports against a fake mount table and /sys tree in a
 * temporary folder. The fixture points the mount table code at those files before a test starts
 * VolumeManager, so a rewritten table file stands for a mount or unmount. Changes reach the
 * listeners by three routes: through the DeviceNotification watcher, through a
 * DeviceNotificationHelper called by the test, or by a direct call of
 * VolumeManager::onVolumeChange(). Recording listeners keep what arrives, and the tests compare it
 * with whole VolumeInfo values. The paths and both services are static state, so each test has to
 * leave them reset for the next one.
 */
#include "vx/gp/VolumeManager.h"
#include "vx/gp/DeviceNotification.h"
#include "vx/gp/FileName.h"

#include "../src/linux/MountTableOSImpl.h"
#include "vx/gp/testing/FileTree.h"
#include "vx/gp/testing/ScopedEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <thread>
#include <vector>

namespace VX::GP
{

// Found by argument lookup, so they must live in the namespace of VolumeInfo.
void PrintTo(const VolumeInfo& info, std::ostream* os);
bool operator==(const VolumeInfo& a, const VolumeInfo& b);

void PrintTo(const VolumeInfo& info, std::ostream* os)
{
    *os << "{" << info.m_strName << ", " << info.m_nKind << ", " << info.m_nRefNum << "}";
}

// Compares all three fields, so an expected list also pins the kind and the mount id, not just the
// names.
bool operator==(const VolumeInfo& a, const VolumeInfo& b)
{
    return a.m_strName == b.m_strName && a.m_nKind == b.m_nKind && a.m_nRefNum == b.m_nRefNum;
}

namespace
{

/// Collects what it is told; a test waits until enough has arrived (bounded).
template <typename Event>
class Recorder
{
public:
    void add(Event event)
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_vecEvents.push_back(std::move(event));
        m_aChanged.notify_all();
    }
    // Returns a copy of all that has arrived, which may be more or, after five seconds, less than
    // `count`. A report that does not come thus fails the caller's comparison instead of hanging
    // the test. The predicate also covers events added before the wait began.
    std::vector<Event> waitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mtx);
        m_aChanged.wait_for(lock, std::chrono::seconds(5), [&] { return m_vecEvents.size() >= count; });
        return m_vecEvents;
    }
    // Does not wait: for tests that make the reports on their own thread and expect the listeners
    // to have run by the time the call returns.
    std::vector<Event> events()
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        return m_vecEvents;
    }

private:
    std::mutex m_mtx;
    std::condition_variable m_aChanged;
    std::vector<Event> m_vecEvents;
};

using tDeviceEvent = std::pair<DeviceNotificationListener::eState, std::string>;
using tVolumeEvent = std::pair<eVolumeChange, VolumeInfo>;

// Receives just a state and a name, which is why the volume listeners' kind and id have to come
// from elsewhere.
class RecordingDeviceListener : public DeviceNotificationListener
{
public:
    void onVolumeChanged(eState state, const std::string& volumeName) override
    {
        m_aRecorder.add({state, volumeName});
    }
    Recorder<tDeviceEvent> m_aRecorder;
};

// Several listeners can share one `order` vector, which then shows the sequence of calls across
// them. That vector has no lock, unlike the recorder, so it suits reports made on the test's own
// thread.
class RecordingVolumeListener : public IVolumeListener
{
public:
    explicit RecordingVolumeListener(std::vector<std::string>* order = nullptr, std::string tag = "")
        : m_pOrder(order), m_strTag(std::move(tag))
    {
    }
    void onVolumeChange(eVolumeChange change, const VolumeInfo& info) override
    {
        if (m_pOrder != nullptr)
            m_pOrder->push_back(m_strTag);
        m_aRecorder.add({change, info});
    }
    Recorder<tVolumeEvent> m_aRecorder;

private:
    std::vector<std::string>* m_pOrder;
    std::string m_strTag;
};

const char* const s_strBaseTable =
    "20 1 0:19 / / rw,relatime shared:1 - overlay overlay rw,lowerdir=/x\n"
    "21 20 8:1 / /media/ann/DATA rw,nosuid shared:2 master:1 - ext4 /dev/sda1 rw\n"
    "22 20 11:0 / /media/ann/CD\\040ROM ro - iso9660 /dev/sr0 ro\n"
    "23 20 8:17 / /media/ann/DVD ro - ext4 /dev/sdb1 ro\n"
    "24 20 0:50 / /mnt/share rw - cifs //srv/share rw\n"
    "25 20 0:51 / /Network/Servers rw - nfs srv:/x rw\n"
    "26 20 0:52 / /proc rw - proc proc rw\n"
    "27 20 8:1 /sub /media/ann/with:colon rw - vfat /dev/sda1 rw\n"
    "this line is damaged\n";

/// A fake system: the home folder, a mount table file, a change-signal file that never signals, and a
/// /sys tree with a hard disk (8:0, partition 8:1), a CD drive (11:0) and a DVD drive with a partition
/// (8:16, partition 8:17). Nothing is mounted.
class VolumeManagerTest : public ::testing::Test
{
protected:
    // The files must exist and the paths must be set before a test calls VolumeManager::init().
    // proc/mounts stays empty and unchanged, so whatever the watcher reports has to come from
    // mountinfo.
    void SetUp() override
    {
        m_aTree.makeFolder("home");
        m_aTree.makeFolder("proc");
        makeDisk("sda", "0", "8:0", "8:1");
        makeDisk("sr0", "5", "11:0", "");
        makeDisk("sdb", "5", "8:16", "8:17");
        writeTable(s_strBaseTable);
        m_aTree.write("proc/mounts", "");
        DETAIL::MountTableOSImpl::setPaths(m_aTree.path("proc/mountinfo"), m_aTree.path("proc/mounts"),
                                           m_aTree.path());
    }

    // Both services are ended while the fake paths still hold. resetPaths() must follow, or later
    // tests such as VolumeManagerSystemTest would read a table in a deleted folder. This also runs
    // after tests that did not start DeviceNotification.
    void TearDown() override
    {
        VolumeManager::deInit();
        DeviceNotification::deInit();
        DETAIL::MountTableOSImpl::resetPaths();
    }

    // Builds the links by which a device number leads to its disk. For sdb, sys/dev/block/8:17
    // points to sys/devices/sdb/sdb1, which has a "partition" file but no type; the type "5" is
    // one level up, in sdb/device/type. The mkdir results are ignored because the shared parent
    // folders are already there from the second disk on.
    void makeDisk(const std::string& disk, const std::string& type, const std::string& device,
                  const std::string& partition)
    {
        ::mkdir(m_aTree.path("sys").c_str(), 0755);
        ::mkdir(m_aTree.path("sys/devices").c_str(), 0755);
        ::mkdir(m_aTree.path("sys/dev").c_str(), 0755);
        ::mkdir(m_aTree.path("sys/dev/block").c_str(), 0755);
        m_aTree.makeFolder("sys/devices/" + disk);
        m_aTree.makeFolder("sys/devices/" + disk + "/device");
        m_aTree.write("sys/devices/" + disk + "/device/type", type + "\n");
        m_aTree.makeLink(m_aTree.path("sys/devices/" + disk), "sys/dev/block/" + device);
        if (!partition.empty())
        {
            m_aTree.makeFolder("sys/devices/" + disk + "/" + disk + "1");
            m_aTree.write("sys/devices/" + disk + "/" + disk + "1/partition", "1\n");
            m_aTree.makeLink(m_aTree.path("sys/devices/" + disk + "/" + disk + "1"),
                             "sys/dev/block/" + partition);
        }
    }

    /// Replaces the table in one step, as the kernel's table changes.
    void writeTable(const std::string& text)
    {
        m_aTree.write("proc/mountinfo.new", text);
        // A rename swaps the whole file, so a watcher reading at that moment gets the old or the
        // new table, not a half-written one that would look like unmounts.
        std::rename(m_aTree.path("proc/mountinfo.new").c_str(), m_aTree.path("proc/mountinfo").c_str());
    }

    // The list names the home folder without a closing colon, so one left by the path conversion
    // is cut off.
    std::string homeName() const
    {
        std::string name = FileName::POSIX2HFSPath(m_aTree.path("home"));
        if (!name.empty() && name.back() == ':')
            name.pop_back();
        return name;
    }

    // Walks the indexes until the first refusal, then checks that getNumVolumes() agrees with the
    // number found.
    std::vector<VolumeInfo> volumes() const
    {
        std::vector<VolumeInfo> list;
        VolumeInfo info;
        for (unsigned i = 0; VolumeManager::getVolumeInfo(i, info); ++i)
            list.push_back(info);
        EXPECT_EQ(list.size(), VolumeManager::getNumVolumes());
        return list;
    }

    // What s_strBaseTable must give, with the home entry first under id 0. DVD is an ext4
    // partition yet optical, because its parent disk sdb has type "5". The colon in "with:colon"
    // becomes a slash, since the colon separates folders in these names.
    std::vector<VolumeInfo> baseVolumes() const
    {
        return {
            {homeName(), VolumeInfo::eKindHome, 0},
            {"Root:media:ann:DATA", VolumeInfo::eKindLocalDisk, 21},
            {"Root:media:ann:CD ROM", VolumeInfo::eKindOptical, 22},
            {"Root:media:ann:DVD", VolumeInfo::eKindOptical, 23},
            {"Root:mnt:share", VolumeInfo::eKindNetwork, 24},
            {"Root:media:ann:with/colon", VolumeInfo::eKindLocalDisk, 27},
        };
    }

    Testing::FileTree m_aTree;
    // Must stay declared after m_aTree: members are initialised in that order, and this one takes
    // its path from the tree.
    Testing::ScopedEnv m_aHome{"HOME", m_aTree.path("home").c_str()};
};

TEST_F(VolumeManagerTest, ListIsHomeThenTheKnownFileSystemsInTableOrder)
{
    ASSERT_TRUE(VolumeManager::init());
    EXPECT_EQ(volumes(), baseVolumes());
    VolumeInfo untouched{"keep", 7, 9};
    // The six entries have the indexes 0 to 5, so 6 is the first one past the end. A refused call
    // must leave the caller's VolumeInfo as it was.
    EXPECT_FALSE(VolumeManager::getVolumeInfo(6, untouched));
    EXPECT_EQ(untouched, VolumeInfo("keep", 7, 9));
}

TEST_F(VolumeManagerTest, WithoutATableOnlyHomeIsListed)
{
    // Replaces the paths set in SetUp(), and has to come before init(). A table that cannot be
    // opened is no failure: init() still succeeds, and home does not depend on the table.
    DETAIL::MountTableOSImpl::setPaths(m_aTree.path("proc/missing"), m_aTree.path("proc/mounts"),
                                       m_aTree.path());
    ASSERT_TRUE(VolumeManager::init());
    EXPECT_EQ(volumes(), std::vector<VolumeInfo>{baseVolumes().front()});
}

// Runs the full path: the table file changes, the watcher notices, and both kinds of listener hear
// of it. The watcher works on its own time, so each expectation waits for its events first.
TEST_F(VolumeManagerTest, MountAndUnmountReportsReachListenersThroughTheWatcher)
{
    ASSERT_TRUE(DeviceNotification::init());
    ASSERT_TRUE(VolumeManager::init());
    RecordingDeviceListener deviceListener;
    DeviceNotification::addListener(&deviceListener);
    RecordingVolumeListener volumeListener;
    VolumeManager::addListener({"", 0, 0, &volumeListener});

    // Device 8:33 has no entry in the fake /sys tree; the stick is expected as a local disk all
    // the same.
    writeTable(std::string(s_strBaseTable) + "30 20 8:33 / /media/ann/STICK rw - vfat /dev/sdc1 rw\n");
    const VolumeInfo stick{"Root:media:ann:STICK", VolumeInfo::eKindLocalDisk, 30};
    ASSERT_EQ(volumeListener.m_aRecorder.waitFor(1), (std::vector<tVolumeEvent>{{eVolumeAdded, stick}}));
    EXPECT_EQ(deviceListener.m_aRecorder.waitFor(1),
              (std::vector<tDeviceEvent>{{DeviceNotificationListener::eMounted, stick.m_strName}}));
    std::vector<VolumeInfo> expected = baseVolumes();
    expected.push_back(stick);
    EXPECT_EQ(volumes(), expected);

    // DATA goes: the entry is taken out, the others keep their order.
    std::string table =
        std::string(s_strBaseTable) + "30 20 8:33 / /media/ann/STICK rw - vfat /dev/sdc1 rw\n";
    table.erase(table.find("21 20"), table.find("22 20") - table.find("21 20"));
    writeTable(table);
    const auto events = volumeListener.m_aRecorder.waitFor(2);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1],
              (tVolumeEvent{eVolumeRemoved, {"Root:media:ann:DATA", VolumeInfo::eKindLocalDisk, 21}}));
    EXPECT_EQ(deviceListener.m_aRecorder.waitFor(2).back(),
              (tDeviceEvent{DeviceNotificationListener::eUnmounted, "Root:media:ann:DATA"}));
    // Index 0 is home, so DATA is at 1.
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(volumes(), expected);

    DeviceNotification::removeListener(&deviceListener);
}

// Calls the helper directly, without the watcher, so that a report can contradict the table:
// NOTHERE is said to be mounted but has no line, and DATA is said to be unmounted but still has
// one. Neither may reach a listener or change the list.
TEST_F(VolumeManagerTest, ReportsThatDisagreeWithTheTableAreDropped)
{
    ASSERT_TRUE(VolumeManager::init());
    RecordingVolumeListener listener;
    VolumeManager::addListener({"", 0, 0, &listener});
    DeviceNotificationHelper helper;
    helper.onVolumeChanged(DeviceNotificationListener::eMounted, "Root:media:ann:NOTHERE");
    helper.onVolumeChanged(DeviceNotificationListener::eUnmounted, "Root:media:ann:DATA");
    EXPECT_TRUE(listener.m_aRecorder.events().empty());
    EXPECT_EQ(volumes(), baseVolumes());

    // A mount of a file system the list does not show still tells the listeners that match it.
    helper.onVolumeChanged(DeviceNotificationListener::eMounted, "Root:proc");
    // The listener's filter has no kind, so it also matches eKindNone. That this is the sole event
    // shows again that the two earlier reports were dropped.
    EXPECT_EQ(listener.m_aRecorder.events(),
              (std::vector<tVolumeEvent>{{eVolumeAdded, {"Root:proc", VolumeInfo::eKindNone, 26}}}));
}

// init() must not read the table yet. STICK is added after it and no change is reported, so it can
// appear only if the table is read when the list is first asked for.
TEST_F(VolumeManagerTest, TheListIsTheTableOfTheFirstRead)
{
    ASSERT_TRUE(VolumeManager::init());
    writeTable(std::string(s_strBaseTable) + "30 20 8:33 / /media/ann/STICK rw - vfat /dev/sdc1 rw\n");
    std::vector<VolumeInfo> expected = baseVolumes();
    expected.push_back({"Root:media:ann:STICK", VolumeInfo::eKindLocalDisk, 30});
    EXPECT_EQ(volumes(), expected);
}

TEST_F(VolumeManagerTest, ARemovalAfterAListenerCameIsCompletedFromTheListOfThatTime)
{
    ASSERT_TRUE(VolumeManager::init());
    RecordingVolumeListener listener;
    // Adding a listener has to fill the list, because the table loses DATA right after. Were it
    // read only when the removal arrives, kind and id would be unknown, and this listener's kind
    // filter could not match the report's kind 0.
    VolumeManager::addListener({"", VolumeInfo::eKindLocalDisk, 0, &listener});
    std::string table = s_strBaseTable;
    table.erase(table.find("21 20"), table.find("22 20") - table.find("21 20"));
    writeTable(table);
    VolumeManager::onVolumeChange(eVolumeRemoved, {"Root:media:ann:DATA", 0, 0});
    EXPECT_EQ(listener.m_aRecorder.events(),
              (std::vector<tVolumeEvent>{
                  {eVolumeRemoved, {"Root:media:ann:DATA", VolumeInfo::eKindLocalDisk, 21}}}));
}

// An empty name or a 0 in a filter matches anything, and the kind is a mask of which one bit is
// enough. Filters are compared with the completed volume, not with the bare name that was
// reported.
TEST_F(VolumeManagerTest, ListenersAreFilteredAndCalledLastAddedFirst)
{
    ASSERT_TRUE(VolumeManager::init());
    std::vector<std::string> order;
    RecordingVolumeListener all(&order, "all"), byName(&order, "name"), byKind(&order, "kind"),
        byOtherKind(&order, "otherKind"), byRef(&order, "ref"), byOtherRef(&order, "otherRef");
    VolumeManager::addListener({"", 0, 0, &all});
    VolumeManager::addListener({"Root:media:ann:DATA", 0, 0, &byName});
    VolumeManager::addListener({"", VolumeInfo::eKindOptical | VolumeInfo::eKindAudioCD, 0, &byKind});
    VolumeManager::addListener({"", VolumeInfo::eKindLocalDisk, 0, &byOtherKind});
    VolumeManager::addListener({"", 0, 22, &byRef});
    VolumeManager::addListener({"", 0, 23, &byOtherRef});
    // A null listener may be registered; the calls below must pass over it.
    VolumeManager::addListener({"", 0, 0, nullptr});

    // The table still has CD ROM. Called directly, onVolumeChange() is expected to take the entry
    // out anyway, while such a report through DeviceNotificationHelper is dropped.
    VolumeManager::onVolumeChange(eVolumeRemoved, {"Root:media:ann:CD ROM", 0, 0});
    // CD ROM is completed to optical with id 22, which fits "all", "kind" and "ref". They were
    // added in that order and are called in reverse.
    EXPECT_EQ(order, (std::vector<std::string>{"ref", "kind", "all"}));
    EXPECT_EQ(all.m_aRecorder.events(),
              (std::vector<tVolumeEvent>{
                  {eVolumeRemoved, {"Root:media:ann:CD ROM", VolumeInfo::eKindOptical, 22}}}));
    EXPECT_EQ(VolumeManager::getNumVolumes(), 5u);

    VolumeManager::removeListener(&all);
    order.clear();
    VolumeManager::onVolumeChange(eVolumeRemoved, {"Root:media:ann:DATA", 0, 0});
    // DATA is a local disk with id 21, so it fits "name" and "otherKind"; "all" would fit too but
    // has been removed.
    EXPECT_EQ(order, (std::vector<std::string>{"otherKind", "name"}));
}

TEST_F(VolumeManagerTest, SpaceIsAskedOfTheMountWithThatId)
{
    struct statx sx;
    ASSERT_EQ(::statx(AT_FDCWD, m_aTree.path().c_str(), 0, STATX_MNT_ID, &sx), 0);
    // A kernel may succeed without filling in the mount id, and the mask tells whether it did.
    // Without this check the table below could be written with a meaningless id.
    ASSERT_NE(sx.stx_mask & STATX_MNT_ID, 0u);
    const auto id = static_cast<std::int32_t>(sx.stx_mnt_id);
    // The folder stands as the mount point of its own mount: the id check finds the same mount.
    writeTable(std::to_string(id) + " 1 8:1 / " + m_aTree.path() + " rw - ext4 /dev/sda1 rw\n" +
               std::to_string(id + 1000) + " 1 8:1 / " + m_aTree.path("home") + " rw - ext4 /dev/sda1 rw\n");
    struct statvfs vfs;
    ASSERT_EQ(::statvfs(m_aTree.path().c_str(), &vfs), 0);

    const VolumeInfo disk{"x", VolumeInfo::eKindLocalDisk, id};
    // Sizes are in units of 1024 bytes: 1000000 blocks of 4096 bytes give 4000000.
    EXPECT_EQ(disk.getTotalSpace(), std::uint64_t(vfs.f_blocks) * vfs.f_frsize / 1024);
    const double available = double(vfs.f_bavail) * vfs.f_frsize / 1024;
    // Other processes may use the disk between the two readings, so the free space may differ by
    // 64 MiB plus one percent. With 10000000 KiB available, that allows 165536 KiB.
    EXPECT_NEAR(double(disk.getFreeSpace()), available, 64.0 * 1024 + available / 100);

    // From here on the kind decides, with the same valid id: optical volumes have a total but no
    // free space, and home gives 0 even with an id that exists.
    const VolumeInfo cd{"x", VolumeInfo::eKindOptical, id};
    EXPECT_GT(cd.getTotalSpace(), 0u);
    EXPECT_EQ(cd.getFreeSpace(), 0u);
    EXPECT_EQ((VolumeInfo{"x", VolumeInfo::eKindNetwork, id}.getFreeSpace()), 0u);
    EXPECT_EQ((VolumeInfo{"x", VolumeInfo::eKindAudioCD, id}.getFreeSpace()), 0u);
    EXPECT_EQ((VolumeInfo{"x", VolumeInfo::eKindHome, id}.getTotalSpace()), 0u);
    EXPECT_EQ((VolumeInfo{"x", VolumeInfo::eKindHome, 0}.getFreeSpace()), 0u);
    // The other mount point is not a mount of that id any more: nothing is told.
    EXPECT_EQ((VolumeInfo{"x", VolumeInfo::eKindLocalDisk, id + 1000}.getTotalSpace()), 0u);
    // This id has no line in the table at all, unlike id + 1000, whose line exists but whose
    // folder lies on the mount `id`.
    EXPECT_EQ((VolumeInfo{"x", VolumeInfo::eKindLocalDisk, id + 2000}.getFreeSpace()), 0u);
}

// Uses the machine's own mount table, so only what holds on any system is checked: the home entry,
// and the form of whatever follows it.
TEST(VolumeManagerSystemTest, TheRealListStartsWithTheHomeEntry)
{
    Testing::FileTree tree;
    Testing::ScopedEnv home("HOME", tree.path().c_str());
    ASSERT_TRUE(DeviceNotification::init());
    ASSERT_TRUE(VolumeManager::init());
    VolumeInfo first;
    ASSERT_TRUE(VolumeManager::getVolumeInfo(0, first));
    std::string name = FileName::POSIX2HFSPath(tree.path());
    if (!name.empty() && name.back() == ':')
        name.pop_back();
    EXPECT_EQ(first, VolumeInfo(name, VolumeInfo::eKindHome, 0));
    EXPECT_EQ(first.getTotalSpace(), 0u);
    EXPECT_EQ(first.getFreeSpace(), 0u);
    for (unsigned i = 1; i < VolumeManager::getNumVolumes(); ++i)
    {
        VolumeInfo info;
        ASSERT_TRUE(VolumeManager::getVolumeInfo(i, info));
        // Id 0 belongs to the home entry, so a mounted volume must have another one.
        EXPECT_NE(info.m_nRefNum, 0);
        EXPECT_EQ(info.m_strName.compare(0, 4, "Root"), 0) << info.m_strName;
    }
    // There is no fixture here to end the services, and this keeps the order of its TearDown().
    VolumeManager::deInit();
    DeviceNotification::deInit();
    EXPECT_EQ(VolumeManager::getNumVolumes(), 0u);
}

TEST(MountTableTest, LinesOfTheTableAreParsed)
{
    DETAIL::MountTableOSImpl::tMount mount;
    ASSERT_TRUE(
        DETAIL::MountTableOSImpl::parseMountInfoLine("36 35 98:0 /mnt1 /mnt/a\\134b\\011c rw,noatime "
                                                     "master:1 shared:7 - ext3 /dev/root rw,errors=continue",
                                                     mount));
    EXPECT_EQ(mount.m_nMountId, 36);
    EXPECT_EQ(mount.m_nMajor, 98u);
    EXPECT_EQ(mount.m_nMinor, 0u);
    // The octal escapes are decoded: \134 is 92, a backslash, and \011 is 9, a tab.
    EXPECT_EQ(mount.m_strMountPoint, "/mnt/a\\b\tc");
    EXPECT_EQ(mount.m_strFsType, "ext3");
    EXPECT_EQ(mount.m_strSource, "/dev/root");

    // Each line breaks one rule: among them a missing "-" separator, a device number without a
    // colon or with an empty or non-numeric half, a negative id, an id above the 2147483647 that
    // 32 bits hold, and nothing after the separator. Only the return value is checked, not what a
    // refused line leaves in `mount`.
    const char* const damaged[] = {"",
                                   "36 35 98:0 / /mnt rw",
                                   "x 35 98:0 / /mnt rw - ext3 /dev/root rw",
                                   "36 35 980 / /mnt rw - ext3 /dev/root rw",
                                   "-5 35 98:0 / /mnt rw - ext3 a b",
                                   "99999999999 35 98:0 / /mnt rw - ext3 a b",
                                   "36 35 98:x / /mnt rw - ext3 a b",
                                   "36 35 :0 / /mnt rw - ext3 a b",
                                   "36 35 98:0 / /mnt rw -",
                                   "36 35 98:0 /"};
    for (const char* line : damaged)
        EXPECT_FALSE(DETAIL::MountTableOSImpl::parseMountInfoLine(line, mount)) << line;
}

} // namespace
} // namespace VX::GP

namespace VolumeManagerTests
{

} // namespace VolumeManagerTests
