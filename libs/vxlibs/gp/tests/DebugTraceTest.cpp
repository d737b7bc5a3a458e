/*
 * Checks which trace lines reach standard error and their exact text. The table-driven tests set a
 * mode, enable groups, capture the stream around a single `printLine` and compare the result.
 * Mode, enabled groups and program name are static settings of DebugTrace, so they would carry
 * over between tests; the fixtures reset them through a member, and the last test puts them back
 * itself.
 */
#include "vx/gp/DebugTrace.h"
#include "vx/gp/testing/ScopedTraceReset.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace DebugTraceTests
{

namespace
{

using VX::GP::DebugTrace;

struct tTraceCase
{
    const char* m_pName;
    DebugTrace::eMode m_eMode;
    // Groups enabled before the line is printed; an entry also covers the groups below it, so
    // "IPC" covers "IPC.Port".
    std::vector<const char*> m_vecEnabled;
    const char* m_pGroup;
    const char* m_pText;
    /// What reaches the standard error stream.
    const char* m_pExpected;
};

// GoogleTest finds this by argument-dependent lookup and shows the case name in failure messages
// in place of the raw bytes of the struct.
void PrintTo(const tTraceCase& c, std::ostream* os)
{
    *os << c.m_pName;
}

class DebugTraceLines : public ::testing::TestWithParam<tTraceCase>
{
protected:
    // As a member it is built before the test body and destroyed after it, so the settings are
    // reset on both sides even when an expectation fails.
    VX::GP::Testing::ScopedTraceReset m_aTraceReset;
};

TEST_P(DebugTraceLines, PrintsByModeAndGroup)
{
    const tTraceCase& c = GetParam();
    DebugTrace::setMode(c.m_eMode);
    for (const char* group : c.m_vecEnabled)
        DebugTrace::enableGroup(group);

    ::testing::internal::CaptureStderr();
    // The settings are made before the capture starts, so the captured text holds only what this
    // call prints.
    DebugTrace::printLine(c.m_pGroup, c.m_pText);
    const std::string printed = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(printed, c.m_pExpected);
    // The query and the printing must agree in each case. The null group in the unconditional mode
    // prints "bare", so the query must answer true for it as well.
    EXPECT_EQ(DebugTrace::isGroupEnabled(c.m_pGroup), !printed.empty());
}

const DebugTrace::eMode s_mode0 = DebugTrace::eModeUnconditional;
const DebugTrace::eMode s_mode1 = DebugTrace::eModeEnabledGroups;
const DebugTrace::eMode s_mode2 = DebugTrace::eModeAllGroups;

// A leading '+' or '-' steers the decision and is taken off before the group is matched and
// printed. '+' prints in the unconditional mode, where plain groups stay silent even when enabled;
// '-' stays silent in the mode for all groups unless an enabled entry covers it. An entry matches
// the whole name or a part that ends at a dot: "IPC" matches "IPC.Port" but not "IPCX.Port", and
// "IPC.Port" does not match "IPC". A mode value outside the known ones prints nothing for a plain
// group, enabled or not.
INSTANTIATE_TEST_SUITE_P(
    Cases, DebugTraceLines,
    ::testing::Values(
        tTraceCase{
            "Mode0PlusGroupPrintsWithoutPlus", s_mode0, {}, "+IPC.Connection", "up", "IPC.Connection: up\n"},
        tTraceCase{"Mode0PlainGroupSilent", s_mode0, {"IPC"}, "IPC.Port", "x", ""},
        tTraceCase{"Mode0NullGroupBareText", s_mode0, {}, nullptr, "bare", "bare\n"},
        tTraceCase{"Mode0EmptyGroupBareText", s_mode0, {}, "", "bare", "bare\n"},
        tTraceCase{"Mode0OnlyPlusBareText", s_mode0, {}, "+", "bare", "bare\n"},
        tTraceCase{"Mode1EnabledPrefixPort", s_mode1, {"IPC"}, "IPC.Port", "opened", "IPC.Port: opened\n"},
        tTraceCase{
            "Mode1EnabledPrefixConnection", s_mode1, {"IPC"}, "IPC.Connection", "c", "IPC.Connection: c\n"},
        tTraceCase{"Mode1EnabledExact", s_mode1, {"IPC"}, "IPC", "c", "IPC: c\n"},
        tTraceCase{"Mode1OtherGroupSilent", s_mode1, {"IPC"}, "HWL.Controller", "x", ""},
        tTraceCase{"Mode1PrefixMustEndAtDot", s_mode1, {"IPC"}, "IPCX.Port", "x", ""},
        tTraceCase{"Mode1LongerEntryDoesNotMatchShorterName", s_mode1, {"IPC.Port"}, "IPC", "x", ""},
        tTraceCase{"Mode1MinusGroupEnabled",
                   s_mode1,
                   {"HWL.Mapping"},
                   "-HWL.Mapping.Updates.R9",
                   "u",
                   "HWL.Mapping.Updates.R9: u\n"},
        tTraceCase{"Mode1NothingEnabled", s_mode1, {}, "IPC", "x", ""},
        tTraceCase{
            "Mode1SecondEntryMatches", s_mode1, {"HWL.Controller", "IPC"}, "IPC.Port", "p", "IPC.Port: p\n"},
        tTraceCase{"Mode2AllGroups", s_mode2, {}, "IPC.Port", "p", "IPC.Port: p\n"},
        tTraceCase{"Mode2MinusGroupSuppressed", s_mode2, {}, "-HWL.Mapping.Updates.R9", "u", ""},
        tTraceCase{"Mode2MinusGroupEnabledByParent",
                   s_mode2,
                   {"HWL.Mapping"},
                   "-HWL.Mapping.Updates.R9",
                   "u",
                   "HWL.Mapping.Updates.R9: u\n"},
        tTraceCase{"Mode2OnlyMinusBareText", s_mode2, {""}, "-", "bare", ""},
        tTraceCase{"UnknownModeOnlyPlus", static_cast<DebugTrace::eMode>(7), {"IPC"}, "IPC", "x", ""}),
    [](const ::testing::TestParamInfo<tTraceCase>& info) { return std::string(info.param.m_pName); });

/// A line as the program named `m_pProgram` prints it in the mode that shows enabled groups ("IPC" on).
struct tProgramLineCase
{
    const char* m_pName;
    const char* m_pProgram;
    const char* m_pGroup;
    std::string m_strText;
    const char* m_pExpected;
};

void PrintTo(const tProgramLineCase& c, std::ostream* os)
{
    *os << c.m_pName;
}

class DebugTraceProgramLines : public ::testing::TestWithParam<tProgramLineCase>
{
protected:
    // Also clears the program name, which would otherwise appear in front of lines that later
    // tests print.
    VX::GP::Testing::ScopedTraceReset m_aTraceReset;
};

TEST_P(DebugTraceProgramLines, NamesTheProgramOnAlwaysPrintedLinesAndEscapesControls)
{
    const tProgramLineCase& c = GetParam();
    DebugTrace::setMode(DebugTrace::eModeEnabledGroups);
    // Lets the "IPC.Port" cases print through the filter, while the '+' and bare lines print
    // without any entry.
    DebugTrace::enableGroup("IPC");
    DebugTrace::setProgramName(c.m_pProgram);
    ::testing::internal::CaptureStderr();
    DebugTrace::printLine(c.m_pGroup, c.m_strText);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.m_pExpected);
}

// The program name goes in front of '+' lines and bare text, but not in front of lines printed
// because their group is enabled. A group equal to the program name appears once: "+Hubvane" gives
// "Hubvane: Stopped." Control characters in text or group become a backslash, 'x' and two
// lowercase hex digits, so a newline inside the text turns into \x0a and the only real newline is
// the one that ends the line.
INSTANTIATE_TEST_SUITE_P(
    Cases, DebugTraceProgramLines,
    ::testing::Values(tProgramLineCase{"PlusGroupGetsTheName", "Hubvane", "+HWL.Server.UserData.R3",
                                       "Error reading", "Hubvane: HWL.Server.UserData.R3: Error reading\n"},
                      tProgramLineCase{"TheProgramsOwnGroupIsNotRepeated", "Hubvane", "+Hubvane", "Stopped.",
                                       "Hubvane: Stopped.\n"},
                      tProgramLineCase{"BareTextGetsTheName", "Hubvane", "+", "bare", "Hubvane: bare\n"},
                      tProgramLineCase{"NullGroupGetsTheName", "Hubvane", nullptr, "bare", "Hubvane: bare\n"},
                      tProgramLineCase{"EnabledGroupStaysAsItIs", "Hubvane", "IPC.Port", "opened",
                                       "IPC.Port: opened\n"},
                      tProgramLineCase{"NoNameNoPrefix", "", "+HWL.Config", "saved", "HWL.Config: saved\n"},
                      tProgramLineCase{"ANewlineCannotForgeALine", "Hubvane", "+Hubvane",
                                       "Arrived: serial A\nHubvane: Stopped: signal SIGTERM.",
                                       "Hubvane: Arrived: serial A\\x0aHubvane: Stopped: signal SIGTERM.\n"},
                      tProgramLineCase{"EscapeSequencesAreShown", "", "IPC.Port", "\x1b[2J\x1b]0;title\x07",
                                       "IPC.Port: \\x1b[2J\\x1b]0;title\\x07\n"},
                      tProgramLineCase{"ControlsInTheGroupAreShown", "", "+G\rX", "t", "G\\x0dX: t\n"}),
    [](const ::testing::TestParamInfo<tProgramLineCase>& info) { return std::string(info.param.m_pName); });

// The expected lines carry no program name, so none may be set when this runs; the fixtures above
// clear theirs when they are destroyed.
TEST(DebugTraceText, AnEmbeddedNulIsShownAndTheRestOfTheLineKept)
{
    // Has no terminator; `sizeof text` passes all five characters, with the NUL in the middle as
    // part of the text.
    const char text[] = {'a', 'b', '\0', 'c', 'd'};
    ::testing::internal::CaptureStderr();
    DebugTrace::printLine("+G", VX::GP::CharSequence<char>(text, sizeof text));
    // The length is given because a string built from the literal alone would end at the NUL: 7
    // characters before it, the NUL and 7 after it make 15.
    DebugTrace::printLine("+G", std::string("serial \0; ports", 15));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "G: ab\\x00cd\nG: serial \\x00; ports\n");
}

TEST(DebugTraceGroups, ClearGroupFilterForgetsEnabledGroups)
{
    DebugTrace::setMode(DebugTrace::eModeEnabledGroups);
    DebugTrace::enableGroup("IPC");
    // A null or empty name is accepted and leaves the entry for "IPC" in force, as the next check
    // shows.
    DebugTrace::enableGroup(nullptr);
    DebugTrace::enableGroup("");
    EXPECT_TRUE(DebugTrace::isGroupEnabled("IPC.Port"));
    DebugTrace::clearGroupFilter();
    // The mode is still the one for enabled groups, so the answer changes only because the filter
    // was emptied.
    EXPECT_FALSE(DebugTrace::isGroupEnabled("IPC.Port"));
    // This test has no fixture to reset the trace, so it restores the start mode by hand; the
    // groups are cleared already.
    DebugTrace::setMode(DebugTrace::eModeUnconditional);
}

} // namespace

} // namespace DebugTraceTests
