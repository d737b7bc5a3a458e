// The manual pages hubvane(1) and mapwright(1) as installed: compressed as Debian keeps them (gzip -9n),
// rendered by man without a warning (as lintian renders them), and stating what the program's --help
// states: its synopsis, its options and the variables of its environment with their descriptions, its exit
// codes and its signals.
#include "InstallTree.h"

#include "vx/gp/testing/ReadFile.h"
#include "vx/gp/testing/RunProgram.h"
#include "vx/gp/testing/ScopedEnv.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace ManualPagesTests
{

namespace
{

using namespace InstallTest;
using VX::GP::Testing::readWholeFile;
using VX::GP::Testing::runProgram;
using VX::GP::Testing::ScopedEnv;

/// Runs of white space as one space, none at either end.
std::string words(const std::string& text)
{
    return std::regex_replace(std::regex_replace(text, std::regex("\\s+"), " "), std::regex("^ | $"), "");
}

/// Tag and description of each entry of a block of the help ("Options:", "Environment:"): a line indented
/// by two spaces holds the tag and, after two spaces or more, the start of the description, which goes on
/// in the more deeply indented lines below it.
std::map<std::string, std::string> helpEntries(const std::string& help, const std::string& heading)
{
    std::map<std::string, std::string> entries;
    std::istringstream lines(help.substr(help.find("\n" + heading + "\n") + heading.size() + 2));
    std::string tag;
    for (std::string line; std::getline(lines, line) && !line.empty();)
    {
        std::smatch match;
        if (std::regex_match(line, match, std::regex("  (\\S.*?)  +(.*)")))
            entries[tag = match[1]] = match[2];
        else if (!tag.empty())
            entries[tag] += " " + line;
    }
    for (auto& entry : entries)
        entry.second = words(entry.second);
    return entries;
}

/// A page as man renders it for a terminal of 100 columns without hyphenation and justification, by
/// section; the running head and foot ("HUBVANE(1) ... HUBVANE(1)") left out.
std::map<std::string, std::vector<std::string>> renderedSections(const std::string& page)
{
    std::map<std::string, std::vector<std::string>> sections;
    const ScopedEnv width("MANWIDTH", "100");
    const ScopedEnv locale("LC_ALL", "C");
    std::string rendered;
    if (runProgram({"man", "--nh", "--nj", "-l", page}, rendered) != 0)
        return sections;
    std::istringstream lines(rendered);
    std::vector<std::string>* section = nullptr;
    for (std::string line; std::getline(lines, line);)
    {
        if (std::regex_search(line, std::regex("\\(1\\)$")))
            continue;
        if (!line.empty() && line[0] != ' ')
            section = &sections[line];
        else if (section)
            section->push_back(line);
    }
    return sections;
}

/// The entries of a rendered section: a tag at the section's indent (7 columns), its description at the
/// entries' (14 columns), on the tag's line when the tag is short.
std::map<std::string, std::string> manEntries(const std::vector<std::string>& lines)
{
    std::map<std::string, std::string> entries;
    std::string tag;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const std::string& line = lines[i];
        std::smatch match;
        if (std::regex_match(line, match, std::regex(" {7}(\\S.*?)(?: {2,}(\\S.*))?")))
        {
            const bool entry = match[2].matched || (i + 1 < lines.size() &&
                                                    std::regex_match(lines[i + 1], std::regex(" {14}\\S.*")));
            tag = entry ? std::string(match[1]) : std::string();
            if (entry)
                entries[tag] = match[2];
        }
        else if (!tag.empty() && std::regex_match(line, std::regex(" {14}\\S.*")))
            entries[tag] += " " + line;
        else if (line.empty())
            tag.clear();
    }
    for (auto& entry : entries)
        entry.second = words(entry.second);
    return entries;
}

/// Every match of group 1 of `pattern` in `text`.
std::set<std::string> allOf(const std::string& text, const std::string& pattern)
{
    std::set<std::string> found;
    const std::regex expression(pattern);
    for (std::sregex_iterator it(text.begin(), text.end(), expression), end; it != end; ++it)
        found.insert((*it)[1]);
    return found;
}

struct tPageCase
{
    const char* szProgram;
};

class ManualPageTest : public testing::TestWithParam<tPageCase>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(installed().nExitCode, 0) << installed().strOutput;
        m_strPage = installed().strTree + "/share/man/man1/" + GetParam().szProgram + ".1.gz";
        // The help as the installed program prints it, without a display (the editor answers without one).
        const ScopedEnv noDisplay("DISPLAY", nullptr);
        ASSERT_EQ(runProgram({installed().strTree + "/bin/" + GetParam().szProgram, "--help"}, m_strHelp), 0)
            << m_strHelp;
        m_aSections = renderedSections(m_strPage);
        ASSERT_FALSE(m_aSections.empty()) << m_strPage << " does not render";
    }

    std::string m_strPage;
    std::string m_strHelp;
    std::map<std::string, std::vector<std::string>> m_aSections;
};

TEST_P(ManualPageTest, IsCompressedAsDebianKeepsThemAndRendersWithoutAWarning)
{
    // gzip's header: no file name (flag 0x08), no time stamp, the best compression (extra flags 2).
    const std::string bytes = readWholeFile(m_strPage);
    ASSERT_GT(bytes.size(), 10u) << m_strPage;
    EXPECT_EQ(bytes.substr(0, 3), std::string("\x1f\x8b\x08", 3));
    EXPECT_EQ(bytes[3] & 0x08, 0) << "names its file";
    EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0')) << "carries a time stamp";
    EXPECT_EQ(bytes[8], 2) << "not compressed with -9";

    std::string warnings;
    EXPECT_EQ(
        runProgram({"sh", "-c",
                    "LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \"$1\" "
                    ">/dev/null",
                    "sh", m_strPage},
                   warnings),
        0)
        << warnings;
    EXPECT_EQ(warnings, "");
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "ENVIRONMENT", "FILES",
                                "EXIT STATUS", "SIGNALS", "SEE ALSO"})
        EXPECT_TRUE(m_aSections.count(section)) << section;
    // The name line, as whatis and apropos read it.
    ASSERT_FALSE(m_aSections["NAME"].empty());
    EXPECT_EQ(m_aSections["NAME"][0].find(std::string("       ") + GetParam().szProgram + " - "), 0u)
        << m_aSections["NAME"][0];
}

TEST_P(ManualPageTest, StatesTheSynopsisOptionsAndEnvironmentOfTheHelp)
{
    std::string synopsis;
    for (const std::string& line : m_aSections["SYNOPSIS"])
        synopsis += line + " ";
    EXPECT_EQ(words(synopsis), words(m_strHelp.substr(7, m_strHelp.find('\n') - 7)));

    for (const auto& [heading, section] :
         {std::pair<std::string, std::string>{"Options:", "OPTIONS"},
          std::pair<std::string, std::string>{"Environment:", "ENVIRONMENT"}})
    {
        const std::map<std::string, std::string> help = helpEntries(m_strHelp, heading);
        const std::map<std::string, std::string> page = manEntries(m_aSections[section]);
        EXPECT_GE(help.size(), 2u) << heading << "\n" << m_strHelp;
        std::set<std::string> helpTags;
        std::set<std::string> pageTags;
        for (const auto& entry : help)
            helpTags.insert(entry.first);
        for (const auto& entry : page)
            pageTags.insert(entry.first);
        EXPECT_EQ(pageTags, helpTags) << section;
        // Each description of the page begins with the help's own words.
        for (const auto& [tag, description] : help)
        {
            const auto found = page.find(tag);
            if (found != page.end())
                EXPECT_EQ(found->second.substr(0, description.size()), description) << tag;
        }
    }
}

TEST_P(ManualPageTest, StatesTheExitCodesAndSignalsOfTheHelp)
{
    std::set<std::string> codes;
    for (const auto& entry : manEntries(m_aSections["EXIT STATUS"]))
        codes.insert(entry.first);
    EXPECT_EQ(codes, allOf(m_strHelp, "code ([0-9]+)"));

    std::string signals;
    for (const auto& entry : manEntries(m_aSections["SIGNALS"]))
        signals += entry.first + " ";
    EXPECT_EQ(allOf(signals, "(SIG[A-Z0-9]+)"), allOf(m_strHelp, "(SIG[A-Z0-9]+)"));
    EXPECT_FALSE(signals.empty());
}

INSTANTIATE_TEST_SUITE_P(Programs, ManualPageTest,
                         testing::Values(tPageCase{"hubvane"}, tPageCase{"mapwright"}),
                         [](const testing::TestParamInfo<tPageCase>& info) { return info.param.szProgram; });

} // namespace

} // namespace ManualPagesTests
