// The service's command line as a person types it: "--help" and "--version" answer and end at once, without
// starting the service; an argument it does not know ends it with a code of its own.
#include "vx/hbv1/testing/PipedServiceFixture.h"

#include <regex>
#include <sys/stat.h>

namespace ServiceCommandLineTests
{

namespace
{

using namespace HubvaneTest;

struct tCommandLineCase
{
    const char* szName;
    std::vector<std::string> collArgs;
    int nExitCode;
    /// Every one of these is somewhere in what the program printed.
    std::vector<std::string> collPrinted;
    /// The whole output matches this.
    const char* szWhole;
};

void PrintTo(const tCommandLineCase& c, std::ostream* os)
{
    *os << c.szName;
}

class ServiceCommandLineTest : public PipedServiceFixture,
                               public testing::WithParamInterface<tCommandLineCase>
{
};

TEST_P(ServiceCommandLineTest, AnswersAndEndsWithoutStartingTheService)
{
    const tCommandLineCase& c = GetParam();
    PipedServiceProcess program(VX_HUBVANE_EXECUTABLE, c.collArgs, true);
    ASSERT_TRUE(program.start());
    // The pipe ends with the program; one that runs on (as a service) is killed when the guard runs out.
    if (!program.waitForEnd(std::chrono::seconds(60)))
    {
        ADD_FAILURE() << "still running after 60 s: " << program.output();
        program.signal(SIGKILL);
    }
    EXPECT_EQ(program.waitForExit(), c.nExitCode) << program.output();
    const std::string output = program.output();
    for (const std::string& text : c.collPrinted)
        EXPECT_NE(output.find(text), std::string::npos) << text << " missing in:\n" << output;
    EXPECT_TRUE(std::regex_match(output, std::regex(c.szWhole))) << output;
    EXPECT_EQ(output.find(" running (pid "), std::string::npos) << output;
    struct stat status
    {
    };
    EXPECT_NE(::stat(mainPort().c_str(), &status), 0) << "a main port was made";
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ServiceCommandLineTest,
    testing::Values(
        tCommandLineCase{"Help",
                         {"--help"},
                         0,
                         // The usage, the signals that stop it, and every variable of the environment that
                         // the README names for the service.
                         {"Usage: hubvane [--help | --version]\n", "SIGINT (Ctrl-C), SIGTERM or SIGHUP",
                          "SIGUSR1", "XDG_RUNTIME_DIR", "VXHW_PORT_PREFIX", "VX_MIDI_API", "XDG_CONFIG_HOME",
                          "VX_SYSTEM_CONFIG_DIR", "XDG_DATA_HOME", "VX_RESOURCE_DIR", "VX_SHARED_DIR",
                          "\"EnableTrace\""},
                         "Usage: [^]*\n"},
        tCommandLineCase{"Version", {"--version"}, 0, {}, "Hubvane [0-9]+\\.[0-9]+\\.[0-9]+\n"},
        tCommandLineCase{"UnknownArgument",
                         {"--frobnicate"},
                         2,
                         {},
                         "Hubvane: unknown argument \"--frobnicate\"; hubvane --help lists the options\\.\n"},
        tCommandLineCase{"AnArgumentAfterVersion",
                         {"--version", "--bogus"},
                         2,
                         {},
                         "Hubvane: unexpected argument \"--bogus\" after --version; hubvane --help lists the "
                         "options\\.\n"},
        tCommandLineCase{"AWordAfterHelp",
                         {"--help", "foo"},
                         2,
                         {},
                         "Hubvane: unexpected argument \"foo\" after --help; hubvane --help lists the "
                         "options\\.\n"},
        tCommandLineCase{
            "UnknownArgumentIsPrintedEscaped",
            {"\x1b[2J\n"},
            2,
            {},
            "Hubvane: unknown argument \"\\\\x1b\\[2J\\\\x0a\"; hubvane --help lists the options\\.\n"}),
    [](const testing::TestParamInfo<tCommandLineCase>& info) { return std::string(info.param.szName); });

} // namespace

} // namespace ServiceCommandLineTests
