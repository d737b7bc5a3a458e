/*
 * Takes the service's start-up apart, from the trace preferences and the bridge that carries
 * signals onto the main loop, through suspending around sleep, to the module's init, start, stop
 * and deInit. The bridge is process-wide state: a second install is refused while one stands, so a
 * test that installs it also removes it before it ends. The module tests first write preferences
 * into a temporary folder, close the registries and let the module read the values back. Failing
 * start-ups go through serviceMain(), which has to turn the failure into exit code 1.
 */
#include "vx/gp/DebugTrace.h"
#include "vx/gp/Registry.h"
#include "vx/gp/Registry2.h"
#include "vx/gp/testing/KernelEvents.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/ScopedTraceReset.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hubvane/hbv1/DeviceManager.h"
#include "vx/hubvane/hbv1/Hubvane1AppModule.h"
#include "vx/hubvane/hbv1/IPCServer.h"
#include "vx/hubvane/hbv1/MainRunLoop.h"
#include "vx/hubvane/hbv1/PowerMonitor.h"
#include "vx/hubvane/hbv1/SignalBridge.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessagePort.h"
#include "vx/hwl2/USBDeviceDB.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ServiceStartupTests
{

namespace
{

using VX::GP::DebugTrace;
using VX::HBV1::applyTraceSettings;

// --- Trace settings -----------------------------------------------------------------------------------

struct TraceCase
{
    // Shown only when a parameter is printed; the test names end in the index, because the suite
    // is instantiated without a name generator.
    const char* label;
    // An empty optional stands for a preference that is not there at all. That differs from a
    // value of 0 or an empty string, and for the groups the difference changes the result.
    std::optional<std::int32_t> enableTrace;
    std::optional<std::string> groups;
    DebugTrace::eMode mode;
    // Group names checked in each direction; an empty list checks nothing on its side.
    std::vector<const char*> enabled;
    std::vector<const char*> disabled;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TraceCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const TraceCase& c, std::ostream* os)
{
    *os << c.label;
}

class TraceSettingsTest : public testing::TestWithParam<TraceCase>
{
protected:
    // Mode and groups are static state of DebugTrace. googletest builds a new fixture for each
    // parameter, so each case runs under a guard of its own.
    VX::GP::Testing::ScopedTraceReset m_aTraceReset;
};

TEST_P(TraceSettingsTest, SetsModeAndGroups)
{
    const TraceCase& c = GetParam();
    applyTraceSettings(c.enableTrace, c.groups);
    EXPECT_EQ(DebugTrace::getMode(), c.mode);
    for (const char* group : c.enabled)
        EXPECT_TRUE(DebugTrace::isGroupEnabled(group)) << group;
    for (const char* group : c.disabled)
        EXPECT_FALSE(DebugTrace::isGroupEnabled(group)) << group;
}

// Absent groups and empty groups are different cases: the first turns on a default set, the second
// turns on nothing. In ";IPC;;HWL.Server.Client;" the split gives five pieces, three of them
// empty, and just the two names count. The value 7 must enable even a name that no list mentions.
INSTANTIATE_TEST_SUITE_P(
    Preferences, TraceSettingsTest,
    testing::Values(
        TraceCase{"missing", std::nullopt, std::string("IPC"), DebugTrace::eModeUnconditional, {}, {"IPC"}},
        TraceCase{"zero", 0, std::string("IPC"), DebugTrace::eModeUnconditional, {}, {"IPC"}},
        TraceCase{"seven_is_all", 7, std::nullopt, DebugTrace::eModeAllGroups, {"Anything.At.All"}, {}},
        TraceCase{"defaults_when_groups_absent",
                  1,
                  std::nullopt,
                  DebugTrace::eModeEnabledGroups,
                  {"IPC", "HWL.Server.Client", "HWL.Server.Calibration.Poti"},
                  {"HWL.Server.Shutdown"}},
        TraceCase{"empty_pieces_skipped",
                  1,
                  std::string(";IPC;;HWL.Server.Client;"),
                  DebugTrace::eModeEnabledGroups,
                  {"IPC", "HWL.Server.Client"},
                  {"HWL.USBDevice", "HWL.Server.Device"}},
        TraceCase{
            "empty_groups_enable_none", 1, std::string(""), DebugTrace::eModeEnabledGroups, {}, {"IPC"}}));

// --- Signal bridge ------------------------------------------------------------------------------------

std::vector<int> g_vecSignals;

// Called by the running loop. The second signal stops the loop, which is how run() returns in the
// test below; the context must be the MainRunLoop itself, as the cast goes through void*.
void recordSignal(const siginfo_t* info, void* context)
{
    g_vecSignals.push_back(info->si_signo);
    if (g_vecSignals.size() == 2)
        static_cast<VX::HBV1::MainRunLoop*>(context)->stop();
}

TEST(SignalBridgeTest, DeliversSignalsOnTheLoopInOrder)
{
    // The vector is global, so a repeated run in the same process would start with the old signals
    // and stop the loop too early.
    g_vecSignals.clear();
    VX::HBV1::MainRunLoop loop;
    // Signal n has bit n - 1: with Linux's usual numbers, SIGUSR1 (10) sets bit 9 and SIGUSR2 (12)
    // bit 11, which makes 0xA00.
    const std::uint32_t mask = (1u << (SIGUSR1 - 1)) | (1u << (SIGUSR2 - 1));
    ASSERT_EQ(VX::HBV1::installSignalToSocket(&mask, loop, &recordSignal, &loop), 0);
    EXPECT_GE(VX::HBV1::getSignalSinkFD(), 0);
    // A second bridge is refused while one is installed.
    EXPECT_NE(VX::HBV1::installSignalToSocket(&mask, loop, &recordSignal, &loop), 0);
    ::raise(SIGUSR2);
    ::raise(SIGUSR1);
    // raise() returns only after the handler has run on this thread, and the loop is not running
    // yet. A signal recorded by now would mean that the callback ran inside the handler.
    EXPECT_TRUE(g_vecSignals.empty()) << "the handler only writes to the socket";
    std::atomic<bool> bDone{false};
    // Keeps a lost signal from hanging the test: when the wait runs out, stop() ends the loop and
    // the comparison below fails. On a good run bDone ends the wait early, and the join comes
    // before the loop is destroyed.
    std::thread watchdog(
        [&]
        {
            VX::GP::Testing::waitUntil([&] { return bDone.load(); });
            loop.stop();
        });
    loop.run();
    bDone.store(true);
    watchdog.join();
    // The order is that of the raise() calls, not of the signal numbers, hence SIGUSR2 first.
    EXPECT_EQ(g_vecSignals, (std::vector<int>{SIGUSR2, SIGUSR1}));
    VX::HBV1::removeSignalToSocket();
    EXPECT_EQ(VX::HBV1::getSignalSinkFD(), -1);
}

// Here only the interrupted read matters, so nothing is recorded and the context may be null.
void ignoreSignal(const siginfo_t*, void*) {}

TEST(SignalBridgeTest, AStopSignalInterruptsAWaitingSystemCall)
{
    // With the calls restarted, a start-up waiting on a FIFO ignored SIGTERM; only SIGKILL ended it.
    VX::HBV1::MainRunLoop loop;
    const std::uint32_t mask = 1u << (SIGTERM - 1);
    ASSERT_EQ(VX::HBV1::installSignalToSocket(&mask, loop, &ignoreSignal, nullptr), 0);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::atomic<bool> bInterrupted{false};
    std::atomic<bool> bEnded{false};
    std::atomic<pid_t> readerId{0};
    std::thread reader(
        [&]
        {
            // Published before the read; 0 means that the thread has not got this far, so the main
            // thread does not ask about its sleep yet.
            readerId.store(VX::GP::Testing::currentThreadId());
            char byte = 0;
            const ssize_t n = ::read(fds[0], &byte, 1);
            // errno belongs to the thread, so it has to be judged here, directly after the read,
            // and handed over as a flag.
            bInterrupted.store(n < 0 && errno == EINTR);
            bEnded.store(true);
        });
    // The signal comes while the thread waits; a thread asleep elsewhere just before its read (a lock of
    // the runtime) gets it again. A byte ends the read when the signal never interrupts it.
    for (int attempt = 0; attempt < 10 && !bEnded.load(); ++attempt)
    {
        VX::GP::Testing::waitUntil(
            [&] {
                return bEnded.load() ||
                       (readerId.load() != 0 && VX::GP::Testing::isThreadAsleep(readerId.load()));
            });
        ::pthread_kill(reader.native_handle(), SIGTERM);
        // Gives the read up to a second to return before the next attempt; bEnded ends both the
        // wait and the loop.
        VX::GP::Testing::waitUntil([&] { return bEnded.load(); }, std::chrono::seconds(1));
    }
    if (!bEnded.load())
    {
        // The read then returns 1, so bInterrupted stays false: the test fails on its expectation
        // instead of hanging in join().
        ASSERT_EQ(::write(fds[1], "x", 1), 1);
    }
    reader.join();
    EXPECT_TRUE(bInterrupted.load());
    VX::HBV1::removeSignalToSocket();
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(SignalBridgeTest, ASignalThatCannotBeBridgedUndoesEverything)
{
    VX::HBV1::MainRunLoop loop;
    // SIGKILL cannot be caught: sigaction() refuses it with EINVAL, and the install has to hand
    // that code on.
    const std::uint32_t mask = (1u << (SIGUSR1 - 1)) | (1u << (SIGKILL - 1));
    EXPECT_EQ(VX::HBV1::installSignalToSocket(&mask, loop, &recordSignal, &loop), EINVAL);
    EXPECT_EQ(VX::HBV1::getSignalSinkFD(), -1);
    // With a null new action, sigaction() only reports the handler in place and changes nothing.
    struct sigaction action = {};
    ::sigaction(SIGUSR1, nullptr, &action);
    EXPECT_EQ(action.sa_handler, SIG_DFL);
}

TEST(ServiceMainTest, AFailedSignalBridgeEndsWithExitCodeOne)
{
    VX::HBV1::Hubvane1AppModule module;
    // SIGSTOP cannot be caught either, so the bridge fails. The null server and port below show
    // that it is set up before the module starts anything.
    EXPECT_EQ(VX::HBV1::serviceMain(module, 1u << (SIGSTOP - 1)), 1);
    // Nothing was started.
    EXPECT_EQ(module.getIPCServer(), nullptr);
    EXPECT_EQ(module.getMainPort(), nullptr);
}

/// A module whose start-up fails with an exception, as a broken preference or library would make it.
class ThrowingModule : public VX::HBV1::Hubvane1AppModule
{
public:
    // Throws before the base class does any of its own work, so the failure is the earliest that a
    // module can cause.
    bool init() override { throw std::runtime_error("start-up broke"); }
};

TEST(ServiceMainTest, AModuleWhoseStartUpThrowsEndsWithFatalErrorAndExitCodeOne)
{
    VX::GP::Testing::ScopedTraceReset traceReset;
    ThrowingModule module;
    ::testing::internal::CaptureStderr();
    // The exception must end inside serviceMain(); if it got out, the lines below would not run
    // and the stderr capture would stay open.
    const int exitCode = VX::HBV1::serviceMain(module, VX::HBV1::s_nServiceSignalMask);
    const std::string output = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(exitCode, 1);
    EXPECT_NE(output.find("Fatal error, shutting down."), std::string::npos) << output;
    // The signals are the program's own again.
    struct sigaction action = {};
    ::sigaction(SIGTERM, nullptr, &action);
    EXPECT_EQ(action.sa_handler, SIG_DFL);
}

// --- Sleep and wake -----------------------------------------------------------------------------------

TEST(PowerMonitorTest, SleepSuspendsAndWakeResumesOnce)
{
    VX::HBV1::MainRunLoop loop;
    auto devices = std::make_shared<VX::HBV1::DeviceManager>();
    int sleeps = 0, wakes = 0;
    VX::HBV1::PowerMonitor power(
        loop,
        [&]
        {
            ++sleeps;
            devices->suspend();
        },
        [&]
        {
            ++wakes;
            devices->resume();
        });
    // Called directly, with true for the coming sleep and false for the wake. The loop never runs
    // in this test, so the checks right after each call also show that the callbacks have finished
    // by the time it returns.
    power.onPrepareForSleep(true);
    EXPECT_TRUE(devices->isSuspended());
    EXPECT_FALSE(power.holdsInhibitor()) << "after suspending, the sleep may go on";
    power.onPrepareForSleep(false);
    EXPECT_FALSE(devices->isSuspended());
    EXPECT_EQ(sleeps, 1);
    EXPECT_EQ(wakes, 1);
    // A wake without a sleep before it leaves the devices as they are.
    power.onPrepareForSleep(false);
    EXPECT_FALSE(devices->isSuspended());
}

} // namespace

// --- The module's start-up ----------------------------------------------------------------------------

namespace
{

/// A fresh preferences folder with the service's settings, and the environment restored afterwards.
class ModuleStartupTest : public testing::Test
{
protected:
    // Writes the settings as an earlier run would have left them. Both registries are closed
    // again, in reverse order, so that the module's own init() has to load the values from the
    // folder.
    void SetUp() override
    {
        ASSERT_FALSE(m_aTemp.path().empty());
        VX::GP::Registry2::init();
        ASSERT_TRUE(VX::GP::Registry::init("Controller Settings", "Controller Settings"));
        ASSERT_TRUE(VX::GP::Registry::set("EnableTrace", 7, VX::GP::Registry::eSetUser));
        ASSERT_TRUE(VX::GP::Registry::set("VendorID", 0x1234u, VX::GP::Registry::eSetSystem));
        VX::GP::Registry::deInit();
        VX::GP::Registry2::deInit();
    }

    // The vendor id is static and no guard below covers it; without this, 0x1234 would reach the
    // tests that follow.
    void TearDown() override { VX::HWL2::USBDeviceDB::setMakerVendorId(VX::HWL2::s_nMakerVendorIdDefault); }

    // Has to stay the first member: the guards below take their paths from it as they are built,
    // and since members are destroyed in reverse, the environment is restored before the folder
    // goes.
    VX::GP::Testing::TempFolder m_aTemp;
    VX::GP::Testing::ScopedEnv m_aHome{"HOME", m_aTemp.path().c_str()};
    VX::GP::Testing::ScopedEnv m_aConfigHome{"XDG_CONFIG_HOME", m_aTemp.file("config").c_str()};
    VX::GP::Testing::ScopedEnv m_aSystemConfig{"VX_SYSTEM_CONFIG_DIR", m_aTemp.file("system").c_str()};
    // The process id keeps the port names of test programs running at the same time apart: process
    // 4711 uses "vxmod4711".
    VX::GP::Testing::ScopedEnv m_aPortPrefix{"VXHW_PORT_PREFIX",
                                             ("vxmod" + std::to_string(::getpid())).c_str()};
    VX::GP::Testing::ScopedTraceReset m_aTraceReset;
};

TEST_F(ModuleStartupTest, InitReadsTracePreferencesAndVendorIdAndStartsTheService)
{
    VX::HBV1::Hubvane1AppModule module;
    ASSERT_TRUE(module.init());
    EXPECT_EQ(DebugTrace::getMode(), DebugTrace::eModeAllGroups) << "\"EnableTrace\" 7 counts as 2";
    EXPECT_EQ(VX::HWL2::USBDeviceDB::getMakerVendorId(), 0x1234);
    // The entry in the device database has to follow the preference too, not just the getter.
    EXPECT_EQ(VX::HWL2::USBDeviceDB::GrovelleZentro.getVendorId(), 0x1234);
    ASSERT_NE(module.getIPCServer(), nullptr);
    // The device manager reaches the clients through a plain pointer to the server. stopService()
    // clears it, before deInit() lets go of the server.
    EXPECT_EQ(module.getDeviceManager()->getClientManager(), module.getIPCServer().get());

    ASSERT_TRUE(module.startService());
    VX::HWL2::SimpleMessage<64> version(VX::HWL2::eMsgGetServiceVersion, 4, 16, 4);
    // Goes through the real port by its name, so it succeeds only while the service listens; the
    // same call after stopService() must fail. The answer is read from the same message object.
    ASSERT_TRUE(VX::HWL2::MessageSendPort::sendMessageToConnectionPort(version, "VXHWMainHandler"));
    EXPECT_EQ(version.readU32(16), 0x00020100u);
    module.stopService();
    EXPECT_EQ(module.getDeviceManager()->getClientManager(), nullptr);
    EXPECT_FALSE(VX::HWL2::MessageSendPort::sendMessageToConnectionPort(version, "VXHWMainHandler"));
    module.deInit(true);
    EXPECT_EQ(module.getIPCServer(), nullptr);
}

/// Tells every peer that the sender side checks for a stranger.
unsigned strangerListens(bool bSender, unsigned uid)
{
    // With user 1000, the sending side is told 1001 and takes the receiver for a stranger, while
    // the receiving side still sees 1000.
    return bSender ? uid + 1 : uid;
}

TEST_F(ModuleStartupTest, AMainPortNameAnotherUserHoldsEndsTheServiceWithExitCodeOne)
{
    // Without a runtime folder the main port's name is shared by every user; another user's process took
    // it first.
    VX::GP::Testing::ScopedEnv noRuntime("XDG_RUNTIME_DIR", nullptr);
    // The squatter belongs to this very process and user; only the hook set below makes it pass
    // for another user's.
    VX::HWL2::MessageReceivePort squatter("VXHWMainHandler");
    ASSERT_TRUE(squatter.create());
    squatter.receiveEvents([](std::uint64_t, VX::HWL2::Message&) { return true; });
    VX::HWL2::IPCPort::setPeerUidHookForTesting(&strangerListens);
    VX::HBV1::Hubvane1AppModule module;
    ::testing::internal::CaptureStderr();
    const int exitCode = VX::HBV1::serviceMain(module, VX::HBV1::s_nServiceSignalMask);
    const std::string output = ::testing::internal::GetCapturedStderr();
    // The hook is process-wide, so it is taken back before the checks and cannot affect later
    // tests.
    VX::HWL2::IPCPort::setPeerUidHookForTesting(nullptr);
    EXPECT_EQ(exitCode, 1);
    EXPECT_NE(output.find("Couldn't create connection port: a process of another user holds its name."),
              std::string::npos)
        << output;
    // That hint would send the user after a second copy of the service, which is not the cause
    // here.
    EXPECT_EQ(output.find("Is the service already running?"), std::string::npos) << output;
}

} // namespace

} // namespace ServiceStartupTests
