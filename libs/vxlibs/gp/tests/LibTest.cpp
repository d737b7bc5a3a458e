/*
 * Starts and stops the whole library as an application would, then asks the parts through their
 * own isInitialized calls whether they followed. The checks cover a full start, stop and restart,
 * the roll-back when a start-up step fails, and the process exit with a source location when the
 * version or flavour is wrong or the library is started twice. The library's state is static and
 * shared by the tests of one process, so a test must not leave it running for the next one.
 */
#include "vx/gp/Lib.h"
#include "vx/gp/Application.h"
#include "vx/gp/CPUCaps.h"
#include "vx/gp/DebugTrace.h"
#include "vx/gp/DeviceNotification.h"
#include "vx/gp/FileName.h"
#include "vx/gp/FileTypeManager.h"
#include "vx/gp/Registry.h"
#include "vx/gp/Registry2.h"
#include "vx/gp/TLS.h"
#include "vx/gp/Thread.h"
#include "vx/gp/VolumeManager.h"

#include "vx/gp/testing/FileTree.h"
#include "vx/gp/testing/ScopedEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace VX::GP::LibTests
{
namespace
{

constexpr FileTypeMacMagic s_nEditorSignature = 0x56784D4D; // 'VxMM'

// Points the home and configuration variables at a temporary tree. The tree is declared first
// because the variables below take its path in their initializers; it is also destroyed last.
class LibTest : public ::testing::Test
{
protected:
    // In this style a death test runs the program again and repeats the test up to the dying
    // statement, instead of going on from a bare fork of a process that may have threads.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    // Runs after tests that never started the library in this process too, so deInit must accept a
    // library that is not running.
    void TearDown() override { Lib::deInit(); }

    Testing::FileTree m_aTree;
    Testing::ScopedEnv m_aHome{"HOME", m_aTree.path().c_str()};
    Testing::ScopedEnv m_aConfig{"XDG_CONFIG_HOME", m_aTree.path().c_str()};
    Testing::ScopedEnv m_aSystemConfig{"VX_SYSTEM_CONFIG_DIR", m_aTree.path().c_str()};
};

TEST_F(LibTest, InitStartsEveryPartAndDeInitStopsThem)
{
    ASSERT_TRUE(Lib::init(s_nEditorSignature, "Velmora Mapwright", Lib::s_nVersion, Lib::s_nFlavour));
    EXPECT_TRUE(Lib::isInitialized());
    EXPECT_EQ(Application::getSignature(), s_nEditorSignature);
    EXPECT_STREQ(Application::getName(), "Velmora Mapwright");
    EXPECT_TRUE(TLS::isInitialized());
    EXPECT_TRUE(Thread::isStaticInit());
    EXPECT_TRUE(FileTypeManager::isInitialized());
    EXPECT_TRUE(DeviceNotification::isInitialized());
    EXPECT_TRUE(VolumeManager::isInitialized());
    EXPECT_TRUE(Registry2::isInitialized());
#if defined(__x86_64__)
    // SSE2 belongs to the x86-64 base instruction set, so a lower level would mean that the
    // detection has not run.
    EXPECT_GE(SIMD::CurrentSSELevel::s_uLevel, 2u);
#endif

    VolumeInfo first;
    ASSERT_TRUE(VolumeManager::getVolumeInfo(0, first));
    // Volume 0 is expected to carry the home folder's path in HFS form without the closing colon,
    // hence the trimming before the comparison.
    std::string home = FileName::POSIX2HFSPath(m_aTree.path());
    if (!home.empty() && home.back() == ':')
        home.pop_back();
    EXPECT_EQ(first.m_strName, home);
    EXPECT_EQ(first.m_nKind, VolumeInfo::eKindHome);

    // The application opens its registry after the library started; the library closes it.
    ASSERT_TRUE(Registry::init("Mapwright", ""));
    ASSERT_TRUE(Registry::isInitialized());

    // The filter is filled before the stop so that its emptying can be seen. Enabling "IPC" also
    // covers the subgroup "IPC.Port".
    DebugTrace::setMode(DebugTrace::eModeEnabledGroups);
    DebugTrace::enableGroup("IPC");
    ASSERT_TRUE(DebugTrace::isGroupEnabled("IPC.Port"));

    Lib::deInit();
    EXPECT_FALSE(Lib::isInitialized());
    EXPECT_FALSE(TLS::isInitialized());
    EXPECT_FALSE(Thread::isStaticInit());
    EXPECT_FALSE(FileTypeManager::isInitialized());
    EXPECT_FALSE(DeviceNotification::isInitialized());
    EXPECT_FALSE(VolumeManager::isInitialized());
    EXPECT_FALSE(Registry::isInitialized());
    EXPECT_FALSE(Registry2::isInitialized());
    EXPECT_FALSE(DebugTrace::isGroupEnabled("IPC.Port")) << "the group filter is emptied";
    // The trace mode is static, so the group mode chosen above would otherwise carry over into
    // later tests.
    DebugTrace::setMode(DebugTrace::eModeUnconditional);

    // And once more: the library can be started again after it was stopped.
    ASSERT_TRUE(Lib::init(s_nEditorSignature, nullptr, Lib::s_nVersion, Lib::s_nFlavour));
    EXPECT_STREQ(Application::getName(), "Velmora Mapwright") << "a null name keeps the name";
    EXPECT_TRUE(VolumeManager::isInitialized());
}

TEST_F(LibTest, AStepThatFailsUndoesTheWholeStart)
{
    // The thread statics already set up make their start-up step fail.
    ASSERT_TRUE(Thread::staticInit());
    EXPECT_FALSE(Lib::init(s_nEditorSignature, "Velmora Mapwright", Lib::s_nVersion, Lib::s_nFlavour));
    EXPECT_FALSE(Lib::isInitialized());
    // The roll-back also clears the thread statics that the test itself set up, not just what init
    // started. That is what lets the second start at the end succeed.
    EXPECT_FALSE(Thread::isStaticInit());
    EXPECT_FALSE(TLS::isInitialized());
    EXPECT_FALSE(FileTypeManager::isInitialized());
    EXPECT_FALSE(DeviceNotification::isInitialized());
    EXPECT_FALSE(VolumeManager::isInitialized());
    EXPECT_FALSE(Registry2::isInitialized());

    EXPECT_TRUE(Lib::init(s_nEditorSignature, "Velmora Mapwright", Lib::s_nVersion, Lib::s_nFlavour));
}

TEST_F(LibTest, SecondInitEndsTheProcessWithTheLocation)
{
    ASSERT_TRUE(Lib::init(s_nEditorSignature, "Velmora Mapwright", Lib::s_nVersion, Lib::s_nFlavour));
    // The child repeats the first, successful start and then dies in the second. The expected text
    // is a regular expression matched against the child's stderr.
    EXPECT_EXIT(Lib::init(s_nEditorSignature, "Velmora Mapwright", Lib::s_nVersion, Lib::s_nFlavour),
                ::testing::ExitedWithCode(1), "Error gp/src/Common/Init_GP:63\n");
}

struct ArgumentCase
{
    const char* m_strName;
    int m_nVersion;
    int m_nFlavour;
    const char* m_strExpected;
};

void PrintTo(const ArgumentCase& c, std::ostream* os)
{
    *os << c.m_strName;
}

class LibArgumentTest : public ::testing::TestWithParam<ArgumentCase>
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Both entry points must stop at the same check, so init and checkVersionAndFlavour are held to
// one expected location. The exits happen in child processes, which leaves the library in this one
// unstarted.
TEST_P(LibArgumentTest, WrongVersionOrFlavourEndsTheProcess)
{
    const ArgumentCase& c = GetParam();
    EXPECT_EXIT(Lib::init(s_nEditorSignature, "x", c.m_nVersion, c.m_nFlavour), ::testing::ExitedWithCode(1),
                c.m_strExpected);
    EXPECT_EXIT(Lib::checkVersionAndFlavour(c.m_nVersion, c.m_nFlavour), ::testing::ExitedWithCode(1),
                c.m_strExpected);
    EXPECT_FALSE(Lib::isInitialized());
}

// The version is checked first: with both arguments 0 the version's location is reported. The
// flavour's halves are told apart: 0x10045 has the right lower half, 0x45 = 69, and fails for its
// upper half. So does -65467, which is 0xFFFF0045 in 32 bits, while 70 already fails on the lower
// half.
INSTANTIATE_TEST_SUITE_P(
    Checks, LibArgumentTest,
    ::testing::Values(
        ArgumentCase{"older_version", 0x2000000, 69, "Error gp/src/Common/Init_GP:214\n"},
        ArgumentCase{"other_flavour", 0x2030000, 70, "Error gp/src/Common/Init_GP:217\n"},
        ArgumentCase{"flavour_with_upper_half", 0x2030000, 0x10045, "Error gp/src/Common/Init_GP:220\n"},
        ArgumentCase{"negative_flavour", 0x2030000, -65467, "Error gp/src/Common/Init_GP:220\n"},
        ArgumentCase{"version_before_flavour", 0, 0, "Error gp/src/Common/Init_GP:214\n"}),
    [](const ::testing::TestParamInfo<ArgumentCase>& info) { return std::string(info.param.m_strName); });

// Expectations failing inside the child would not be counted here, so the child folds its findings
// into the exit code: 0 when they all held, 3 otherwise. Volumes must still be listed without the
// watcher.
TEST_F(LibTest, WithoutDeviceNotificationsTheWatcherNeverStarts)
{
    // The switch lasts for the process: run it in a child of its own.
    EXPECT_EXIT(
        {
            Lib::doNotInitializeDeviceNotifications();
            const bool started = Lib::init(s_nEditorSignature, "Hubvane", Lib::s_nVersion, Lib::s_nFlavour);
            const bool quiet = !DeviceNotification::isInitialized() && VolumeManager::isInitialized() &&
                               VolumeManager::getNumVolumes() >= 1;
            Lib::deInit();
            std::exit(started && quiet && !Lib::isInitialized() ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace VX::GP::LibTests
