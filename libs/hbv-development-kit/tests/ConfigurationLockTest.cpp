#include "ConfigTestSupport.h"

#include "vx/hwl2/ConfigurationLock.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <ostream>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using VX::GP::FileName;
using VX::HWL2::ConfigurationLock;
using namespace VX::HWL2::Testing;

namespace
{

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
    EXPECT_EQ(ConfigurationLock::getLockFileName(fileNameOf(m_aTemp.file("Type-2.mws"))).getPosixPath(),
              m_aTemp.file("Type-2.mws.lock"));
}

TEST_F(ConfigurationLockTest, AcquireWritesThisProcessIdAndReleaseRemovesIt)
{
    ConfigurationLock lock;
    ASSERT_TRUE(lock.acquire(config(), 0));
    EXPECT_TRUE(lock.isHeld());
    EXPECT_EQ(readWholeFile(lockPath()), pidBytes(static_cast<std::uint64_t>(::getpid())));
    std::uint64_t pid = 0;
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
        ConfigurationLock lock;
        ASSERT_TRUE(lock.acquire(config(), 0));
        ASSERT_TRUE(exists(lockPath()));
    }
    EXPECT_FALSE(exists(lockPath()));
}

struct LockContentCase
{
    const char* m_pName;
    std::string (*m_fnContent)();
    ConfigurationLock::eState m_eState;
};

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
    EXPECT_EQ(ConfigurationLock::examine(config()), GetParam().m_eState);

    // A stale lock is removed as soon as a waiter finds it, even with no time to wait at all; a held one
    // is left alone and the wait fails.
    const bool stale = GetParam().m_eState == ConfigurationLock::eStateStale;
    EXPECT_EQ(ConfigurationLock::waitWhileLocked(config(), 0), stale);
    EXPECT_EQ(exists(lockPath()), !stale);
}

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
        LockContentCase{"process id 0", [] { return pidBytes(0); }, ConfigurationLock::eStateStale},
        LockContentCase{"id beyond the system's range", [] { return pidBytes(0x100000001ull); },
                        ConfigurationLock::eStateStale},
        LockContentCase{"empty", [] { return std::string(); }, ConfigurationLock::eStateStale},
        LockContentCase{"seven bytes",
                        [] { return pidBytes(static_cast<std::uint64_t>(::getpid())).substr(0, 7); },
                        ConfigurationLock::eStateStale},
        LockContentCase{"nine bytes", [] { return pidBytes(static_cast<std::uint64_t>(::getpid())) + "x"; },
                        ConfigurationLock::eStateStale}),
    [](const testing::TestParamInfo<LockContentCase>& info)
    {
        std::string name = info.param.m_pName;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST_F(ConfigurationLockTest, NoLockFileMeansNoWait)
{
    EXPECT_EQ(ConfigurationLock::examine(config()), ConfigurationLock::eStateAbsent);
    EXPECT_TRUE(ConfigurationLock::waitWhileLocked(config(), 0));
    EXPECT_FALSE(ConfigurationLock::removeIfStale(config()));
}

TEST_F(ConfigurationLockTest, RemoveIfStaleKeepsALivingLock)
{
    writeWholeFile(lockPath(), pidBytes(static_cast<std::uint64_t>(::getpid())));
    EXPECT_FALSE(ConfigurationLock::removeIfStale(config()));
    EXPECT_TRUE(exists(lockPath()));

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
    std::thread holder(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            first.release();
        });
    ConfigurationLock second;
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
    if (child == 0)
    {
        ::pause();
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    writeWholeFile(lockPath(), pidBytes(static_cast<std::uint64_t>(child)));
    ASSERT_EQ(ConfigurationLock::examine(config()), ConfigurationLock::eStateHeld);
    std::thread killer(
        [child]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            ::kill(child, SIGKILL);
            int status = 0;
            ::waitpid(child, &status, 0);
        });
    EXPECT_TRUE(ConfigurationLock::waitWhileLocked(config(), 60000));
    killer.join();
    EXPECT_FALSE(exists(lockPath()));
}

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
        std::thread([&] { other = ConfigurationLock::getWaitBudgetMs(); }).join();
        EXPECT_EQ(other, ConfigurationLock::s_nWaitBudgetMs);
    }
    EXPECT_EQ(ConfigurationLock::getWaitBudgetMs(), ConfigurationLock::s_nWaitBudgetMs);
}
