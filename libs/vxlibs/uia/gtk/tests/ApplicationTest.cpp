/*
 * Checks command-line parsing, the quit command, accelerator lookup, the open file limit and
 * display scans without a real display. Most tests build on the fixture, which starts a module on
 * a headless backend and attaches a TestApplication; they send events or call the application,
 * then read its event counts and what the backend recorded. Command-line state and the file limit
 * belong to the whole process, so the tests that change them put them back. Main windows live on a
 * test's stack, so the application must have let go of them before the test returns.
 */
#include "AppFixture.h"

#include "vx/gp/FourCC.h"
#include "vx/uia/Accelerators.h"
#include "vx/uia/CommandLineInfo.h"
#include "vx/uia/DisplayManager.h"

#include <glib.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ApplicationTests
{

namespace
{

using namespace VX::UIA;
using VX::UIA::Testing::AppFixture;

/// Puts the command-line state back after each test.
class CommandLineTest : public AppFixture
{
protected:
    // These settings are static and would carry over into the next test. They are reset before the
    // base class shuts the module down.
    void TearDown() override
    {
        Application::s_bProcessCommandLineArguments = false;
        Application::setCommandLineArguments(0, nullptr);
        Application::setCommandLineFile(std::string());
        AppFixture::TearDown();
    }
};

/// Records every call of `parseParam`.
class RecordingInfo : public CommandLineInfo
{
public:
    // Notes the call as it came in, for example "b last" for a final value b, and then lets the
    // base class parse it, so that flags and file name are still filled in.
    bool parseParam(const char* param, bool isSwitch, bool isLast) override
    {
        m_collCalls.push_back(std::string(param) + (isSwitch ? " switch" : "") + (isLast ? " last" : ""));
        return CommandLineInfo::parseParam(param, isSwitch, isLast);
    }
    std::vector<std::string> m_collCalls;
};

TEST_F(CommandLineTest, ArgumentsSkipTheProcessSerialNumberAndKeepTheLastValue)
{
    // argv points into these strings, so storage has to stay alive and unchanged until parsing is
    // done.
    std::vector<std::string> storage{"mapwright", "-psn_0_123", "-p", "a", "b"};
    std::vector<char*> argv;
    for (std::string& text : storage)
        argv.push_back(text.data());
    Application::setCommandLineArguments(static_cast<int>(argv.size()), argv.data());
    Application::s_bProcessCommandLineArguments = true;
    RecordingInfo info;
    m_pApplication->parseCommandLine(info);
    // The program name and the -psn_ argument cause no call, and the switch arrives without its
    // dash. Only the final argument is marked as last.
    EXPECT_EQ(info.m_collCalls, (std::vector<std::string>{"p switch", "a", "b last"}));
    // The same flags as for the p switch alone in the table further down: the two values after it
    // leave them as they are, and the later value ends up as the file name.
    EXPECT_EQ(info.m_nShellFlags, 0x14u);
    EXPECT_EQ(info.m_strFileName, "b");
}

TEST_F(CommandLineTest, WithoutTheSwitchTheOpenFileNameIsParsedOnce)
{
    // s_bProcessCommandLineArguments is not turned on here, so this name is the only parameter,
    // and it arrives as a value marked last.
    Application::setCommandLineFile(std::string("/x/y"));
    RecordingInfo info;
    m_pApplication->parseCommandLine(info);
    EXPECT_EQ(info.m_collCalls, (std::vector<std::string>{"/x/y last"}));
    EXPECT_EQ(info.m_nShellFlags, 8u);
    EXPECT_EQ(info.m_strFileName, "/x/y");
}

TEST(CommandLineInfoTest, SwitchesAndValuesAsATable)
{
    CommandLineInfo info;
    EXPECT_TRUE(info.parseParam("pt", true, false));
    EXPECT_EQ(info.m_nShellFlags, 0x24u);
    // After pt, values fill the extra arguments in order: "one" goes to the first and "three" to
    // the third, which leaves no place for a fourth.
    EXPECT_TRUE(info.parseParam("one", false, false));
    EXPECT_TRUE(info.parseParam("two", false, false));
    EXPECT_TRUE(info.parseParam("three", false, false));
    EXPECT_FALSE(info.parseParam("four", false, true)) << "all three extra arguments are full";
    EXPECT_EQ(info.m_strExtra1, "one");
    EXPECT_EQ(info.m_strExtra3, "three");

    // Each row gives a switch, the kind expected in m_nLastSwitch and the expected flags. Two
    // spellings share one result for registering and for unregistering. An unknown switch is
    // accepted too, with kind 0, and bit 0x4 is set in every row.
    const struct
    {
        const char* name;
        std::uint32_t kind;
        std::uint32_t flags;
    } switches[] = {{"register", 1, 0x5},    {"regserver", 1, 0x5}, {"unregister", 2, 0x6},
                    {"unregserver", 2, 0x6}, {"p", 16, 0x14},       {"other", 0, 0x4}};
    for (const auto& s : switches)
    {
        // A new object for each row, so that flags from the row before cannot show up in this one.
        CommandLineInfo one;
        EXPECT_TRUE(one.parseParam(s.name, true, false));
        EXPECT_EQ(one.m_nLastSwitch, s.kind) << s.name;
        EXPECT_EQ(one.m_nShellFlags, s.flags) << s.name;
    }

    CommandLineInfo registering;
    registering.parseParam("register", true, false);
    EXPECT_FALSE(registering.parseParam("value", false, true)) << "kind 1 takes no value";

    CommandLineInfo empty;
    EXPECT_TRUE(empty.parseParam("", false, true));
    EXPECT_EQ(empty.m_nShellFlags, 0u) << "last argument without a file name";
}

TEST_F(AppFixture, QuitAnsweredFalseStaysButIsHandled)
{
    Window mainWindow;
    m_pApplication->setMainWindow(&mainWindow);
    m_pApplication->m_fnHandler = [](unsigned id, EventData* data, bool& handled)
    {
        // Returning false hands the event to Application::onEvent. The quit command thus takes its
        // normal course, and only the question whether the application may quit is answered here.
        if (id != eEventAppMayQuit)
            return false;
        static_cast<QueryEventData*>(data)->allow = false;
        handled = true;
        return true;
    };
    CommandEventData quit;
    quit.command = VX::GP::makeFourCC("quit");
    // True means that the command was dealt with, not that the application quits: the flag, the
    // main window and the backend's count stay untouched.
    EXPECT_TRUE(m_pApplication->sendEvent(eEventCommand, &quit));
    EXPECT_FALSE(m_pApplication->getQuitFlag());
    EXPECT_EQ(m_pApplication->getMainWindow(), &mainWindow);
    EXPECT_EQ(m_aBackend->getTerminateRequests(), 0);
    // The window ends with this function while the application lives on until TearDown, so the
    // pointer is taken back first.
    m_pApplication->setMainWindow(nullptr);
}

TEST_F(AppFixture, QuitAllowedClearsTheMainWindowAndTerminatesOnce)
{
    Window mainWindow;
    m_pApplication->setMainWindow(&mainWindow);
    CommandEventData quit;
    quit.command = VX::GP::makeFourCC("quit");
    EXPECT_TRUE(m_pApplication->sendEvent(eEventCommand, &quit));
    EXPECT_TRUE(m_pApplication->getQuitFlag());
    // Quitting itself lets go of the window, so this test need not reset it at the end.
    EXPECT_EQ(m_pApplication->getMainWindow(), nullptr);
    EXPECT_EQ(m_pApplication->m_mapSeen[eEventAppMayQuit], 1);
    EXPECT_EQ(m_aBackend->getTerminateRequests(), 1);
    // A further command while the quit flag is already set: it goes unhandled and must not ask the
    // backend to terminate again.
    CommandEventData other;
    other.command = VX::GP::makeFourCC("pref");
    EXPECT_FALSE(m_pApplication->sendEvent(eEventCommand, &other));
    EXPECT_EQ(m_aBackend->getTerminateRequests(), 1) << "only the turn to quitting terminates";
}

TEST_F(AppFixture, CommandEventsReachTheWindowFirst)
{
    class CommandWindow : public Window
    {
    public:
        // Claims every command and nothing else, so a quit command stops here before the
        // application acts on it.
        bool onEvent(unsigned id, EventData*) override { return id == eEventCommand; }
    } window;
    m_pApplication->setMainWindow(&window);
    CommandEventData quit;
    quit.command = VX::GP::makeFourCC("quit");
    EXPECT_TRUE(m_pApplication->sendEvent(eEventCommand, &quit));
    EXPECT_FALSE(m_pApplication->getQuitFlag()) << "the window handled it";
    EXPECT_FALSE(m_pApplication->sendEvent(eEventMouseButton, nullptr)) << "not a command: no window";
    m_pApplication->setMainWindow(nullptr);
}

TEST_F(AppFixture, ASecondApplicationIsRefused)
{
    // SetUp has already attached an application; the refusal has to leave that one current.
    EXPECT_FALSE(m_pModule->attachApplication(std::make_unique<Testing::TestApplication>()));
    EXPECT_EQ(Application::getApplication(), m_pApplication);
}

TEST(AcceleratorTest, KeypadKeysFallBackToTheMainKey)
{
    AcceleratorManagerImplMap table;
    const unsigned commandQ = 0x20000051;
    const int quit = static_cast<int>(VX::GP::makeFourCC("quit"));
    const int pref = static_cast<int>(VX::GP::makeFourCC("pref"));
    table.add(commandQ, quit);
    // Only the plain code 0x20000051 is in the table, so the lookup with the keypad flag has to
    // fall back to it.
    EXPECT_EQ(table.getCommand(commandQ | s_nKeypadFlag), quit);
    // Both forms of one key are entered, the keypad form first: the answer 11 shows that the later
    // plain entry does not displace it.
    table.add(0x20000031 | s_nKeypadFlag, 11);
    table.add(0x20000031, 12);
    EXPECT_EQ(table.getCommand(0x20000031 | s_nKeypadFlag), 11) << "the exact keypad entry wins";
    table.add(commandQ, pref);
    EXPECT_EQ(table.getCommand(commandQ), pref) << "add replaces";
    // A code that was never added gives 0, so 0 stands for no command.
    EXPECT_EQ(table.getCommand(0x20000052), 0);
    table.removeAll();
    EXPECT_EQ(table.getCommand(commandQ), 0);
}

TEST_F(AppFixture, GPTargetRaisesTheOpenFileLimitOnlyOutsidePlugInHosts)
{
    rlimit original{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &original), 0);
    rlimit lowered = original;
    // Only the soft limit is lowered. A process without privileges may raise that again up to the
    // hard limit, but could not undo a lowered hard limit.
    lowered.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    m_pApplication->setGPTarget(5);
    rlimit now{};
    getrlimit(RLIMIT_NOFILE, &now);
    EXPECT_EQ(now.rlim_cur, 64u) << "AU host";
    m_pApplication->setGPTarget(1);
    getrlimit(RLIMIT_NOFILE, &now);
    // The target is 10240, capped by the hard limit: a hard limit of 4096 gives 4096, and one of
    // 524288 gives 10240.
    const rlim_t expected =
        original.rlim_max == RLIM_INFINITY ? 10240 : std::min<rlim_t>(10240, original.rlim_max);
    EXPECT_EQ(now.rlim_cur, expected);
    EXPECT_EQ(now.rlim_max, original.rlim_max) << "the hard limit stays";
    // The limit holds for the whole process, so later tests would otherwise run with the changed
    // value. The assertions above can only leave the test before the limit has changed.
    setrlimit(RLIMIT_NOFILE, &original);
}

TEST_F(AppFixture, UretPropertiesComeFromTheLastDisplayScan)
{
    // The second screen reaches furthest right (3200) and the first furthest down (1080). The area
    // is that of the rectangle around both, 3200 * 1080 = 3456000, not the sum of the screens,
    // 2073600 + 1310720 = 3384320.
    m_aBackend->setScreens(
        {{{0, 0, 1920, 1080}, {0, 23, 1920, 1050}}, {{1920, 0, 3200, 1024}, {1920, 0, 3200, 1024}}});
    // The properties are taken from the scan, so it must run after the screens are set.
    DisplayManager::onDisplayChange();
    m_pApplication->setGPTarget(1);
    auto properties = m_pApplication->readUretProperties();
    // std::get also checks the stored type and throws on another one: the resolutions are signed,
    // the area is unsigned.
    EXPECT_EQ(std::get<std::int64_t>(properties["Screen resolution x"]), 3200);
    EXPECT_EQ(std::get<std::int64_t>(properties["Screen resolution y"]), 1080);
    EXPECT_EQ(std::get<std::uint64_t>(properties["Screen area (square pixels)"]), 3456000u);
    EXPECT_EQ(std::get<std::string>(properties["PlugIn Type"]), "Standalone");
    m_pApplication->setGPTarget(3);
    EXPECT_EQ(std::get<std::string>(m_pApplication->readUretProperties()["PlugIn Type"]), "undefined");
}

} // namespace

namespace
{

using namespace VX::UIA;

TEST_F(AppFixture, ADisplayChangeRescansAndTellsTheApplicationLater)
{
    m_aBackend->setScreens({{{0, 0, 800, 600}, {0, 0, 800, 600}}});
    // This scan runs at once and gives the old bounds, 800 wide; the scheduled one must not
    // replace them until the main loop turns.
    DisplayManager::onDisplayChange();
    m_aBackend->setScreens({{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}}});
    DisplayManager::scheduleDisplayChange();
    EXPECT_EQ(DisplayManager::getDisplayBounds().x2, 800) << "not at once";
    // Turns the main loop, sleeping between events, until the application has counted the change.
    // The new bounds have to be in place by then.
    while (m_pApplication->m_mapSeen[eEventDisplaysChanged] == 0)
        g_main_context_iteration(nullptr, TRUE);
    EXPECT_EQ(DisplayManager::getDisplayBounds().x2, 1920);
}

} // namespace

} // namespace ApplicationTests
