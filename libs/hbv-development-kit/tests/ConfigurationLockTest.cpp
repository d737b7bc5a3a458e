/*
 * Checks how a lock file beside a configuration file is taken, judged, waited for and cleaned up,
 * using real files, links and processes in a temporary folder. Tests either take a lock through a
 * ConfigurationLock object, or plant an item at the lock's path and see what the static functions
 * make of it. A lock counts as held or stale by the process id stored in it, and by its age when
 * it holds no usable id. Because a wait or an acquire may delete what it finds, tests that check
 * the state call examine first. Timing tests let a second thread act once the waiting thread is
 * asleep.
 */
#include "ConfigTestSupport.h"

#include "vx/gp/testing/KernelEvents.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hwl2/ConfigurationLock.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <ostream>
#include <string>
#include <thread>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ConfigurationLockTests
{

using VX::GP::FileName;
using VX::HWL2::ConfigurationLock;
using namespace VX::HWL2::Testing;

namespace
{

// The configuration file itself is never created by these tests: they use its name just to derive
// the lock's path. The lock path is spelled out here rather than asked of ConfigurationLock, so a
// change in the naming shows up as a failure.
class ConfigurationLockTest : public ConfigFolderTest
{
protected:
    std::string configPath() const { return m_aTemp.file("Type.mws"); }
    std::string lockPath() const { return m_aTemp.file("Type.mws.lock"); }
    FileName config() const { return fileNameOf(configPath()); }
};

} // namespace

TEST_F(ConfigurationLockTest, LockFileIsNamedAfterTheConfigurationFile)
{
    const FileName lock = ConfigurationLock::getLockFileName(config());
    EXPECT_EQ(lock.getPosixPath(), lockPath());
    // The suffix goes after the whole name, extension included, so two configurations in one
    // folder get separate locks.
    EXPECT_EQ(ConfigurationLock::getLockFileName(fileNameOf(m_aTemp.file("Type-2.mws"))).getPosixPath(),
              m_aTemp.file("Type-2.mws.lock"));
}

TEST_F(ConfigurationLockTest, AcquireWritesThisProcessIdAndReleaseRemovesIt)
{
    ConfigurationLock lock;
    // A budget of 0 ms still allows an attempt, which succeeds as nothing is in the way.
    ASSERT_TRUE(lock.acquire(config(), 0));
    EXPECT_TRUE(lock.isHeld());
    EXPECT_EQ(readWholeFile(lockPath()), pidBytes(static_cast<std::uint64_t>(::getpid())));
    std::uint64_t pid = 0;
    // The id is an optional output: the call after the release leaves it out.
    EXPECT_EQ(ConfigurationLock::examine(config(), &pid), ConfigurationLock::eStateHeld);
    EXPECT_EQ(pid, static_cast<std::uint64_t>(::getpid()));

    EXPECT_TRUE(lock.release());
    EXPECT_FALSE(lock.isHeld());
    EXPECT_FALSE(exists(lockPath()));
    EXPECT_EQ(ConfigurationLock::examine(config()), ConfigurationLock::eStateAbsent);
}

TEST_F(ConfigurationLockTest, DestructorReleasesTheLock)
{
    {
        // The inner scope ends the lock's life without a call to release, so the check after it
        // sees the destructor's work alone.
        ConfigurationLock lock;
        ASSERT_TRUE(lock.acquire(config(), 0));
        ASSERT_TRUE(exists(lockPath()));
    }
    EXPECT_FALSE(exists(lockPath()));
}

struct LockContentCase
{
    const char* m_pName;
    // A function rather than a string, so process ids are looked up while the test runs and not
    // when the parameter list is built. A lambda without captures converts to this pointer.
    std::string (*m_fnContent)();
    ConfigurationLock::eState m_eState;
    /// How long ago the lock was last written.
    int m_nAgeSeconds = 0;
};

/// Makes the file look last written `seconds` ago.
void ageFile(const std::string& path, int seconds)
{
    // Element 0 is the access time and element 1 the modification time; both get the same moment.
    // With 3 seconds, a clock reading of 1000 s becomes 997 s.
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[1]);
    times[1].tv_sec -= seconds;
    times[0] = times[1];
    // A fatal assertion leaves just this helper, and needs it to return void; the calling test
    // carries on. A link would have its own time changed, not its target's.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type it prints.
void PrintTo(const LockContentCase& c, std::ostream* os)
{
    *os << c.m_pName;
}

class LockContentTest : public ConfigurationLockTest, public testing::WithParamInterface<LockContentCase>
{
};

TEST_P(LockContentTest, ExamineTellsHeldFromStale)
{
    writeWholeFile(lockPath(), GetParam().m_fnContent());
    // Ageing has to follow the write, since writing sets the modification time to now. An age of 0
    // leaves that fresh time in place.
    if (GetParam().m_nAgeSeconds > 0)
        ageFile(lockPath(), GetParam().m_nAgeSeconds);
    // The state is read before the wait below, which deletes a stale lock and would leave nothing
    // to examine.
    EXPECT_EQ(ConfigurationLock::examine(config()), GetParam().m_eState);

    // A stale lock is removed as soon as a waiter finds it, even with no time to wait at all; a held one
    // is left alone and the wait fails.
    const bool stale = GetParam().m_eState == ConfigurationLock::eStateStale;
    EXPECT_EQ(ConfigurationLock::waitWhileLocked(config(), 0), stale);
    EXPECT_EQ(exists(lockPath()), !stale);
}

// The same content appears fresh and 3 s old to show that age decides just for locks without a
// usable id: empty content goes from held to stale, while a living process's id stays held. The 3
// s rows depend on the grace time being shorter than that. The id 0x100000001 guards against
// narrowing: cut to 32 bits it would be 1, normally a running process, and the lock would look
// held.
INSTANTIATE_TEST_SUITE_P(
    Contents, LockContentTest,
    testing::Values(
        LockContentCase{"this process", [] { return pidBytes(static_cast<std::uint64_t>(::getpid())); },
                        ConfigurationLock::eStateHeld},
        LockContentCase{"parent process", [] { return pidBytes(static_cast<std::uint64_t>(::getppid())); },
                        ConfigurationLock::eStateHeld},
        LockContentCase{"process that ended",
                        [] { return pidBytes(static_cast<std::uint64_t>(deadProcessId())); },
                        ConfigurationLock::eStateStale},
        LockContentCase{"id beyond the system's range", [] { return pidBytes(0x100000001ull); },
                        ConfigurationLock::eStateStale},
        // A writer may create its lock first and fill it after: a lock not holding a process id is
        // honoured until it has stayed so for the grace time.
        LockContentCase{"process id 0 just written", [] { return pidBytes(0); },
                        ConfigurationLock::eStateHeld},
        LockContentCase{"empty just written", [] { return std::string(); }, ConfigurationLock::eStateHeld},
        LockContentCase{"seven bytes just written",
                        [] { return pidBytes(static_cast<std::uint64_t>(::getpid())).substr(0, 7); },
                        ConfigurationLock::eStateHeld},
        LockContentCase{"nine bytes just written",
                        [] { return pidBytes(static_cast<std::uint64_t>(::getpid())) + "x"; },
                        ConfigurationLock::eStateHeld},
        LockContentCase{"process id 0 for 3 s", [] { return pidBytes(0); }, ConfigurationLock::eStateStale,
                        3},
        LockContentCase{"empty for 3 s", [] { return std::string(); }, ConfigurationLock::eStateStale, 3},
        LockContentCase{"seven bytes for 3 s",
                        [] { return pidBytes(static_cast<std::uint64_t>(::getpid())).substr(0, 7); },
                        ConfigurationLock::eStateStale, 3},
        LockContentCase{"living process for 3 s",
                        [] { return pidBytes(static_cast<std::uint64_t>(::getpid())); },
                        ConfigurationLock::eStateHeld, 3}),
    [](const testing::TestParamInfo<LockContentCase>& info)
    {
        // GoogleTest accepts just letters, digits and underscores here, so "process id 0 for 3 s"
        // becomes "process_id_0_for_3_s". Names must still differ after the replacement. The cast
        // keeps a negative char from reaching isalnum, where it would be undefined.
        std::string name = info.param.m_pName;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST_F(ConfigurationLockTest, UnfilledLockBecomesStaleForAWaiterThatSawItStaySo)
{
    // Even when the file's time says nothing (a wall clock set back), a waiter that watched it stay
    // empty for the grace time takes it away.
    writeWholeFile(lockPath(), "");
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[1]);
    // An hour ahead, the file's age comes out negative, so its time alone could never show that
    // the grace has passed.
    times[1].tv_sec += 3600;
    times[0] = times[1];
    ASSERT_EQ(::utimensat(AT_FDCWD, lockPath().c_str(), times, 0), 0);
    ConfigurationLock lock;
    // Twice the grace time leaves the waiter room to watch the file for the full grace and then
    // take the lock.
    EXPECT_TRUE(lock.acquire(config(), 2 * ConfigurationLock::s_nUnfilledGraceMs));
    EXPECT_EQ(readWholeFile(lockPath()), pidBytes(static_cast<std::uint64_t>(::getpid())));
}

struct ForeignLockCase
{
    const char* m_pName;
    void (*m_fnMake)(const std::string& lockPath);
    // True if acquire can clear the item and take its place; false if the item stays and acquire
    // fails.
    bool m_bRemoved;
};

void PrintTo(const ForeignLockCase& c, std::ostream* os)
{
    *os << c.m_pName;
}

class ForeignLockTest : public ConfigurationLockTest, public testing::WithParamInterface<ForeignLockCase>
{
};

TEST_P(ForeignLockTest, IsRemovedOnlyWhenEmptyOrDanglingAndNeverWaitedFor)
{
    // Once, a link or a folder in the lock's place blocked every save and held every load 300 s.
    GetParam().m_fnMake(lockPath());
    EXPECT_EQ(ConfigurationLock::examine(config()), ConfigurationLock::eStateForeign);
    const auto start = std::chrono::steady_clock::now();
    // True here means there is nothing to wait for, not that the path is free: it is expected for
    // the items that go on to block acquire as well.
    EXPECT_TRUE(ConfigurationLock::waitWhileLocked(config(), ConfigurationLock::s_nWaitBudgetMs));
    ConfigurationLock lock;
    EXPECT_EQ(lock.acquire(config(), ConfigurationLock::s_nWaitBudgetMs), GetParam().m_bRemoved);
    // A generous guard: nothing waits for the whole budget.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    struct stat info
    {
    };
    if (GetParam().m_bRemoved)
    {
        EXPECT_EQ(readWholeFile(lockPath()), pidBytes(static_cast<std::uint64_t>(::getpid())));
    }
    else
    {
        // The item is checked by its metadata and not read, because one of the cases is a fifo,
        // and opening that for reading can block until a writer turns up.
        EXPECT_EQ(::lstat(lockPath().c_str(), &info), 0);
        EXPECT_EQ(ConfigurationLock::examine(config()), ConfigurationLock::eStateForeign);
    }
}

// The case names serve directly as test names, so they have to be written with underscores from
// the start.
INSTANTIATE_TEST_SUITE_P(
    Items, ForeignLockTest,
    testing::Values(
        ForeignLockCase{"empty_folder", [](const std::string& p) { ::mkdir(p.c_str(), 0755); }, true},
        ForeignLockCase{"dangling_link", [](const std::string& p) { ::symlink("nowhere", p.c_str()); }, true},
        ForeignLockCase{"folder_with_entries",
                        [](const std::string& p)
                        {
                            ::mkdir(p.c_str(), 0755);
                            // One entry is enough to make the folder impossible to remove with a
                            // plain rmdir, which is what separates this case from the empty
                            // folder.
                            writeWholeFile(p + "/entry", "x");
                        },
                        false},
        // A link to a lock-like file once blocked every save: every link is replaced, never followed.
        ForeignLockCase{"link_to_a_file",
                        [](const std::string& p)
                        {
                            // The target holds the id of this running process, so code that
                            // followed the link would report a held lock instead of a foreign
                            // item.
                            writeWholeFile(p + ".target", pidBytes(static_cast<std::uint64_t>(::getpid())));
                            ::symlink((p + ".target").c_str(), p.c_str());
                        },
                        true},
        ForeignLockCase{"link_to_a_folder",
                        [](const std::string& p)
                        {
                            ::mkdir((p + ".target").c_str(), 0755);
                            ::symlink((p + ".target").c_str(), p.c_str());
                        },
                        true},
        ForeignLockCase{"fifo", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }, false}),
    [](const testing::TestParamInfo<ForeignLockCase>& info) { return std::string(info.param.m_pName); });

TEST_F(ConfigurationLockTest, ALinkInTheLocksPlaceGoesAndWhatItPointsToStays)
{
    const std::string target = m_aTemp.file("victim");
    writeWholeFile(target, "keep me");
    ASSERT_EQ(::symlink(target.c_str(), lockPath().c_str()), 0);
    ConfigurationLock lock;
    ASSERT_TRUE(lock.acquire(config(), 0));
    struct stat info
    {
    };
    // With stat instead of lstat the check would prove nothing: it follows a link, and would
    // report the regular file behind it even if the link were still there.
    ASSERT_EQ(::lstat(lockPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode)) << "the lock is a file of its own";
    EXPECT_EQ(readWholeFile(target), "keep me");
}

struct TemporaryCase
{
    const char* m_pName;
    /// The file's name, given the ids of a process that ended and of one that runs.
    std::string (*m_fnName)(std::uint64_t dead, std::uint64_t living);
    int m_nAgeSeconds;
    bool m_bRemoved;
};

TEST_F(ConfigurationLockTest, TheNextWriterRemovesTheTemporariesOfDeadWriters)
{
    // Writers killed while they wrote left these beside the file; the next one to take the lock clears
    // what belongs to a process that is gone, or has lain there longer than a writer takes.
    const TemporaryCase cases[] = {
        {"configuration of a dead writer",
         [](std::uint64_t d, std::uint64_t) { return ".Type.mws." + std::to_string(d) + ".3.0123abcd.tmp"; },
         0, true},
        {"lock of a dead writer",
         [](std::uint64_t d, std::uint64_t) { return ".Type.mws.lock." + std::to_string(d) + ".1.99ff.tmp"; },
         0, true},
        {"configuration of a living writer",
         [](std::uint64_t, std::uint64_t l) { return ".Type.mws." + std::to_string(l) + ".1.abcd.tmp"; }, 0,
         false},
        {"lock of a living writer",
         [](std::uint64_t, std::uint64_t l) { return ".Type.mws.lock." + std::to_string(l) + ".2.abcd.tmp"; },
         0, false},
        {"old one of a living id",
         [](std::uint64_t, std::uint64_t l) { return ".Type.mws." + std::to_string(l) + ".7.abcd.tmp"; }, 3,
         true},
        {"another file's",
         [](std::uint64_t d, std::uint64_t) { return ".Other.mws." + std::to_string(d) + ".1.abcd.tmp"; }, 0,
         false},
        {"not a temporary's name",
         [](std::uint64_t, std::uint64_t) { return std::string(".Type.mws.x.1.tmp"); }, 0, false},
    };
    // Fetched once and kept, so that both loops build the same names. With a dead id of 4321, the
    // first case is ".Type.mws.4321.3.0123abcd.tmp".
    const std::uint64_t dead = static_cast<std::uint64_t>(deadProcessId());
    // The parent is a running process other than this one, so its files stand for those of another
    // writer at work.
    const std::uint64_t living = static_cast<std::uint64_t>(::getppid());
    for (const TemporaryCase& c : cases)
    {
        const std::string path = m_aTemp.file(c.m_fnName(dead, living));
        writeWholeFile(path, "partial");
        if (c.m_nAgeSeconds > 0)
            ageFile(path, c.m_nAgeSeconds);
    }
    ConfigurationLock lock;
    // Taking the lock is what triggers the clearing, so all the files have to be in place, and
    // aged, before this call.
    ASSERT_TRUE(lock.acquire(config(), 0));
    for (const TemporaryCase& c : cases)
        EXPECT_EQ(exists(m_aTemp.file(c.m_fnName(dead, living))), !c.m_bRemoved) << c.m_pName;
}

TEST_F(ConfigurationLockTest, NoLockFileMeansNoWait)
{
    EXPECT_EQ(ConfigurationLock::examine(config()), ConfigurationLock::eStateAbsent);
    EXPECT_TRUE(ConfigurationLock::waitWhileLocked(config(), 0));
    // False means nothing was removed, which covers a missing lock as well as a living one.
    EXPECT_FALSE(ConfigurationLock::removeIfStale(config()));
}

TEST_F(ConfigurationLockTest, RemoveIfStaleKeepsALivingLock)
{
    writeWholeFile(lockPath(), pidBytes(static_cast<std::uint64_t>(::getpid())));
    EXPECT_FALSE(ConfigurationLock::removeIfStale(config()));
    EXPECT_TRUE(exists(lockPath()));

    // Overwrites the same lock file, so the id inside is the one thing that changes between the
    // two halves.
    writeWholeFile(lockPath(), pidBytes(static_cast<std::uint64_t>(deadProcessId())));
    EXPECT_TRUE(ConfigurationLock::removeIfStale(config()));
    EXPECT_FALSE(exists(lockPath()));
}

TEST_F(ConfigurationLockTest, AcquireReplacesAStaleLock)
{
    writeWholeFile(lockPath(), pidBytes(static_cast<std::uint64_t>(deadProcessId())));
    ConfigurationLock lock;
    ASSERT_TRUE(lock.acquire(config(), 0));
    EXPECT_EQ(readWholeFile(lockPath()), pidBytes(static_cast<std::uint64_t>(::getpid())));
}

TEST_F(ConfigurationLockTest, AcquireGivesUpOnALivingLockWhenTheBudgetRunsOut)
{
    ConfigurationLock first;
    ASSERT_TRUE(first.acquire(config(), 0));
    // Ownership belongs to the object and not to the process: the file holds this process's own
    // id, yet a second object is still refused.
    ConfigurationLock second;
    EXPECT_FALSE(second.acquire(config(), 2 * ConfigurationLock::s_nPollIntervalMs));
    EXPECT_FALSE(second.isHeld());
    EXPECT_FALSE(ConfigurationLock::waitWhileLocked(config(), ConfigurationLock::s_nPollIntervalMs));
    // The holder's lock is untouched by the waiters.
    EXPECT_EQ(readWholeFile(lockPath()), pidBytes(static_cast<std::uint64_t>(::getpid())));
    EXPECT_TRUE(first.isHeld());
}

TEST_F(ConfigurationLockTest, AcquireWaitsUntilTheHolderReleases)
{
    ConfigurationLock first;
    ASSERT_TRUE(first.acquire(config(), 0));
    // Released once the second is waiting between its looks at the lock.
    const pid_t waiter = VX::GP::Testing::currentThreadId();
    std::thread holder(
        [&]
        {
            VX::GP::Testing::waitUntil([&] { return VX::GP::Testing::isThreadAsleep(waiter); });
            first.release();
        });
    ConfigurationLock second;
    // The 30 s is a ceiling, not an expected duration. A non-fatal check is used because returning
    // before the join would destroy a joinable thread, which ends the program.
    EXPECT_TRUE(second.acquire(config(), 30000));
    holder.join();
    EXPECT_TRUE(second.isHeld());
    EXPECT_TRUE(exists(lockPath()));
}

TEST_F(ConfigurationLockTest, LockOfAProcessThatDiesWhileWaitedForIsRemovedWhenFound)
{
    // The holder lives through the first polls and is killed later: the wait must notice on a later
    // poll, not only on the first one.
    const pid_t child = ::fork();
    // The child must never return into the test, or a second copy of the runner would go on. It
    // sleeps until killed, and _exit skips the exit handlers inherited from the parent.
    if (child == 0)
    {
        ::pause();
        ::_exit(0);
    }
    // Also guards the kill below: after a failed fork the id would be -1, and kill with -1 signals
    // every process the caller may signal.
    ASSERT_GT(child, 0);
    writeWholeFile(lockPath(), pidBytes(static_cast<std::uint64_t>(child)));
    ASSERT_EQ(ConfigurationLock::examine(config()), ConfigurationLock::eStateHeld);
    const pid_t waiter = VX::GP::Testing::currentThreadId();
    std::thread killer(
        [child, waiter]
        {
            // Asleep between its looks: the wait has found the holder alive at least once.
            VX::GP::Testing::waitUntil([&] { return VX::GP::Testing::isThreadAsleep(waiter); });
            ::kill(child, SIGKILL);
            // The child has to be reaped as well as killed. Until waitpid collects it, it remains
            // a zombie whose id still exists, and a check by id could take it for alive.
            int status = 0;
            ::waitpid(child, &status, 0);
        });
    EXPECT_TRUE(ConfigurationLock::waitWhileLocked(config(), 60000));
    killer.join();
    EXPECT_FALSE(exists(lockPath()));
}

// Limits nest by scope and the smallest one in force wins: 100 inside the default short limit
// gives 100, and 5000 inside that still gives 100. Leaving a scope brings back the value of the
// one around it.
TEST_F(ConfigurationLockTest, WaitLimitShortensWaitsOfItsThreadOnly)
{
    EXPECT_EQ(ConfigurationLock::getWaitBudgetMs(), ConfigurationLock::s_nWaitBudgetMs);
    {
        ConfigurationLock::tWaitLimit limit;
        EXPECT_EQ(ConfigurationLock::getWaitBudgetMs(), ConfigurationLock::s_nShortWaitBudgetMs);
        {
            ConfigurationLock::tWaitLimit shorter(100);
            EXPECT_EQ(ConfigurationLock::getWaitBudgetMs(), 100u);
            ConfigurationLock::tWaitLimit longer(5000);
            EXPECT_EQ(ConfigurationLock::getWaitBudgetMs(), 100u);
        }
        EXPECT_EQ(ConfigurationLock::getWaitBudgetMs(), ConfigurationLock::s_nShortWaitBudgetMs);
        unsigned other = 0;
        // A new thread sees the full budget although a limit is active on this one. Joining at
        // once makes it sound to read the result on the next line.
        std::thread([&] { other = ConfigurationLock::getWaitBudgetMs(); }).join();
        EXPECT_EQ(other, ConfigurationLock::s_nWaitBudgetMs);
    }
    EXPECT_EQ(ConfigurationLock::getWaitBudgetMs(), ConfigurationLock::s_nWaitBudgetMs);
}

} // namespace ConfigurationLockTests
