// The editor program as a user starts it: "--help" and "--version" answer and end without starting the
// editor, an unknown option ends it with a code of its own; a started editor keeps no graphics driver
// loaded, whether or not usage tracking surveys the machine.
#include "EditorProgram.h"
#include "vx/gp/testing/ReadFile.h"
#include "vx/gp/testing/RunProgram.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/uia/testing/XvfbSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

// Built where the build makes the editor program for the tests (not in the ThreadSanitizer run).
#ifdef VX_MAPWRIGHT_EXECUTABLE

namespace EditorIdentityXvfbTests
{
namespace
{

using namespace std::chrono_literals;
using EditorProgram::tPrivateUser;
using VX::GP::Testing::ScopedEnv;
using VX::GP::Testing::waitUntil;

struct tCommandLineCase
{
    const char* m_strName;
    std::vector<std::string> m_vecArgs;
    int m_nExitCode;
    /// Every one of these is somewhere in what the program printed.
    std::vector<std::string> m_vecPrinted;
    /// The whole output matches this.
    const char* m_strWhole;
};

void PrintTo(const tCommandLineCase& c, std::ostream* os)
{
    *os << c.m_strName;
}

class EditorCommandLine : public testing::TestWithParam<tCommandLineCase>
{
};

TEST_P(EditorCommandLine, AnswersAndEndsWithoutStartingTheEditor)
{
    const tCommandLineCase& c = GetParam();
    // No display: an answer needs none, and an editor that started would end at once with another code.
    tPrivateUser user("mwargs");
    const ScopedEnv display("DISPLAY", nullptr);
    const std::string runtime = user.folder("runtime");
    std::vector<std::string> args = {VX_MAPWRIGHT_EXECUTABLE};
    args.insert(args.end(), c.m_vecArgs.begin(), c.m_vecArgs.end());
    std::string output;
    EXPECT_EQ(VX::GP::Testing::runProgram(args, output), c.m_nExitCode) << output;
    for (const std::string& text : c.m_vecPrinted)
        EXPECT_NE(output.find(text), std::string::npos) << text << " missing in:\n" << output;
    EXPECT_TRUE(std::regex_match(output, std::regex(c.m_strWhole))) << output;
    EXPECT_TRUE(std::filesystem::is_empty(runtime)) << "no lock, hand-over socket or port was made";
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, EditorCommandLine,
    testing::Values(
        tCommandLineCase{"Help",
                         {"--help"},
                         0,
                         // The usage and every variable of the environment that the README names for the
                         // editor.
                         {"Usage: mapwright [--help | --version] [template file]\n", "DISPLAY",
                          "XDG_CONFIG_HOME", "com.velmora.Mapwright.xml", "VX_SYSTEM_CONFIG_DIR",
                          "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "VXHW_PORT_PREFIX",
                          "VX_HUBVANE_PATH", "VX_URET_CONFIG_HOST", "VX_RESOURCE_DIR", "VX_SHARED_DIR"},
                         "Usage: [^]*\n"},
        tCommandLineCase{"ShortHelpAfterAFile", {"some.mwt", "-h"}, 0, {}, "Usage: mapwright [^]*\n"},
        tCommandLineCase{"Version", {"--version"}, 0, {}, "Mapwright [0-9]+\\.[0-9]+\\.[0-9]+\n"},
        tCommandLineCase{"ShortVersion", {"-V"}, 0, {}, "Mapwright [0-9]+\\.[0-9]+\\.[0-9]+\n"},
        tCommandLineCase{
            "AnArgumentAfterVersion",
            {"--version", "--frobnicate"},
            2,
            {},
            "Mapwright: unexpected argument \"--frobnicate\" after --version; mapwright --help lists the "
            "options\\.\n"},
        tCommandLineCase{"AFileAfterHelp",
                         {"-h", "some.mwt"},
                         2,
                         {},
                         "Mapwright: unexpected argument \"some\\.mwt\" after -h; mapwright --help lists the "
                         "options\\.\n"},
        tCommandLineCase{
            "ASecondFile",
            {"a.mwt", "b.mwt"},
            2,
            {},
            "Mapwright: a second template file \"b\\.mwt\" after \"a\\.mwt\"; mapwright opens one "
            "template file at a time\\.\n"},
        tCommandLineCase{
            "UnknownOption",
            {"--frobnicate"},
            2,
            {},
            "Mapwright: unknown option \"--frobnicate\"; mapwright --help lists the options\\.\n"},
        tCommandLineCase{
            "UnknownOptionIsPrintedEscaped",
            {"-\x1b[2J\n"},
            2,
            {},
            "Mapwright: unknown option \"-\\\\x1b\\[2J\\\\x0a\"; mapwright --help lists the options\\.\n"}),
    [](const testing::TestParamInfo<tCommandLineCase>& info) { return std::string(info.param.m_strName); });

/// The shared objects mapped into a process that belong to a graphics driver stack (EGL, GL, the
/// drivers and their compiler), one per line; empty when there are none.
std::string graphicsDriverObjects(pid_t pid)
{
    const std::string maps = VX::GP::Testing::readWholeFile("/proc/" + std::to_string(pid) + "/maps");
    std::string found;
    std::size_t start = 0;
    while (start < maps.size())
    {
        const std::size_t end = std::min(maps.find('\n', start), maps.size());
        const std::string line = maps.substr(start, end - start);
        for (const char* object : {"libEGL", "libGL", "libLLVM", "_dri.so", "libgallium", "libvulkan"})
            if (line.find(object) != std::string::npos &&
                found.find(line.substr(line.rfind(' ') + 1)) == std::string::npos)
                found += line.substr(line.rfind(' ') + 1) + "\n";
        start = end + 1;
    }
    return found;
}

struct tTrackingCase
{
    const char* m_strName;
    /// The tracking configuration host; empty: none.
    const char* m_strHost;
};

void PrintTo(const tTrackingCase& c, std::ostream* os)
{
    *os << c.m_strName;
}

class EditorLoadedObjects : public testing::TestWithParam<tTrackingCase>
{
};

TEST_P(EditorLoadedObjects, NoGraphicsDriverStaysLoadedAfterTheFirstPaint)
{
    VX_UIA_RUN_UNDER_XVFB();
    const tTrackingCase& c = GetParam();
    tPrivateUser user("mwmaps");
    // No service: what is measured is the editor alone. The host, when there is one, never answers: the
    // client still counts as able to send and surveys the machine.
    const ScopedEnv service("VX_HUBVANE_PATH", "/nonexistent/hubvane");
    const ScopedEnv host("VX_URET_CONFIG_HOST", c.m_strHost);
    EditorProgram::Editor editor({}, user.path("editor.err"));
    ASSERT_TRUE(editor.isRunning());
    ASSERT_TRUE(waitUntil([&] { return editor.errorsSay("Main window painted ("); }, 90s)) << editor.errors();
    // Usage tracking starts at the main loop's first idle turn after the paint.
    std::this_thread::sleep_for(3s);
    EXPECT_EQ(graphicsDriverObjects(editor.pid()), "");
    EXPECT_EQ(editor.stop(), 0) << editor.errors();
    // The survey stores the machine's tracking id: it ran exactly when the client could send.
    const std::string preferences =
        VX::GP::Testing::readWholeFile(user.path("config") + "/Velmora/com.velmora.Mapwright.xml");
    EXPECT_EQ(preferences.find("uret-machine-id") != std::string::npos, *c.m_strHost != '\0') << preferences;
}

INSTANTIATE_TEST_SUITE_P(Tracking, EditorLoadedObjects,
                         testing::Values(tTrackingCase{"NoTrackingHost", ""},
                                         tTrackingCase{"ATrackingHostThatNeverAnswers", "127.0.0.1:1"}),
                         [](const testing::TestParamInfo<tTrackingCase>& info)
                         { return std::string(info.param.m_strName); });

} // namespace
} // namespace EditorIdentityXvfbTests

#endif // VX_MAPWRIGHT_EXECUTABLE
