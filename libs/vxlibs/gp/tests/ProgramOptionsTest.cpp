/*
 * Feeds small command lines to parseProgramOptions and checks the action together with the three
 * strings returned beside it. Each table row is one test: the body puts a program name in front of
 * the row's arguments, parses, and compares all four results. Rows with files allowed and rows
 * without show how the same word changes meaning, and rows with several arguments show which one
 * decides the outcome.
 */
#include "vx/gp/ProgramOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ProgramOptionsTests
{

namespace
{

using VX::GP::tProgramOptions;

struct tOptionsCase
{
    // Becomes the test name through the lambda at the end of the table, so it must be unique and
    // made of letters, digits or underscores.
    const char* m_pName;
    // The arguments without the program name, which the test body adds.
    std::vector<const char*> m_vecArgs;
    // Decides what a bare word is: "a.mwt" is the file when this is true, while "foo" is an
    // unknown argument when it is false.
    bool m_bWithFiles;
    tProgramOptions::eAction m_eAction;
    /// What `strUnknown`, `strOption` and `strFile` hold afterwards.
    const char* m_pUnknown;
    // The help or version option as it was typed, so "-V" is expected back and not "--version".
    const char* m_pOption;
    // Stays filled when a later argument decides the action: "a.mwt -h" gives eHelp and still
    // reports a.mwt.
    const char* m_pFile;
};

void PrintTo(const tOptionsCase& c, std::ostream* os)
{
    *os << c.m_pName;
}

class ParseProgramOptions : public ::testing::TestWithParam<tOptionsCase>
{
};

TEST_P(ParseProgramOptions, AnswersOrRefusesTheCommandLine)
{
    const tOptionsCase& c = GetParam();
    // Element 0 stands for the program name, and no row expects it back as a file or an unknown
    // argument. Unlike the argv of main, this array has no null pointer at its end, so the count
    // is the only limit.
    std::vector<const char*> argv = {"program"};
    argv.insert(argv.end(), c.m_vecArgs.begin(), c.m_vecArgs.end());
    const tProgramOptions options =
        VX::GP::parseProgramOptions(int(argv.size()), argv.data(), c.m_bWithFiles);
    EXPECT_EQ(options.nAction, c.m_eAction);
    EXPECT_EQ(options.strUnknown, c.m_pUnknown);
    EXPECT_EQ(options.strOption, c.m_pOption);
    EXPECT_EQ(options.strFile, c.m_pFile);
}

constexpr bool kFiles = true;
constexpr bool kNoFiles = false;

// The first argument that cannot be accepted ends the matter: "a.mwt b.mwt --help" is eSecondFile
// with b.mwt, and the help option is not reported. After help or version anything more is
// eExtraArgument, even another valid option: "-V -h" puts -h in strUnknown and -V in strOption.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseProgramOptions,
    ::testing::Values(
        tOptionsCase{"Nothing", {}, kNoFiles, tProgramOptions::eRun, "", "", ""},
        tOptionsCase{"Help", {"--help"}, kNoFiles, tProgramOptions::eHelp, "", "--help", ""},
        tOptionsCase{"ShortVersion", {"-V"}, kNoFiles, tProgramOptions::eVersion, "", "-V", ""},
        tOptionsCase{"Unknown", {"--bogus"}, kNoFiles, tProgramOptions::eUnknown, "--bogus", "", ""},
        tOptionsCase{"AnythingAfterVersion",
                     {"--version", "--bogus"},
                     kNoFiles,
                     tProgramOptions::eExtraArgument,
                     "--bogus",
                     "--version",
                     ""},
        tOptionsCase{"AWordAfterHelp",
                     {"--help", "foo"},
                     kNoFiles,
                     tProgramOptions::eExtraArgument,
                     "foo",
                     "--help",
                     ""},
        tOptionsCase{
            "HelpAfterVersion", {"-V", "-h"}, kNoFiles, tProgramOptions::eExtraArgument, "-h", "-V", ""},
        tOptionsCase{"AWordWithoutFiles", {"foo"}, kNoFiles, tProgramOptions::eUnknown, "foo", "", ""},
        tOptionsCase{"OneFile", {"a.mwt"}, kFiles, tProgramOptions::eRun, "", "", "a.mwt"},
        tOptionsCase{"DashAloneIsAFile", {"-"}, kFiles, tProgramOptions::eRun, "", "", "-"},
        tOptionsCase{"HelpAfterAFile", {"a.mwt", "-h"}, kFiles, tProgramOptions::eHelp, "", "-h", "a.mwt"},
        tOptionsCase{"AFileAfterVersion",
                     {"--version", "a.mwt"},
                     kFiles,
                     tProgramOptions::eExtraArgument,
                     "a.mwt",
                     "--version",
                     ""},
        tOptionsCase{
            "ASecondFile", {"a.mwt", "b.mwt"}, kFiles, tProgramOptions::eSecondFile, "b.mwt", "", "a.mwt"},
        tOptionsCase{"ASecondFileBeforeHelp",
                     {"a.mwt", "b.mwt", "--help"},
                     kFiles,
                     tProgramOptions::eSecondFile,
                     "b.mwt",
                     "",
                     "a.mwt"},
        tOptionsCase{"AnUnknownOptionAfterAFile",
                     {"a.mwt", "-x"},
                     kFiles,
                     tProgramOptions::eUnknown,
                     "-x",
                     "",
                     "a.mwt"}),
    [](const ::testing::TestParamInfo<tOptionsCase>& info) { return std::string(info.param.m_pName); });

} // namespace

} // namespace ProgramOptionsTests
