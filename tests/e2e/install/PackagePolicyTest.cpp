// The Debian package as Debian's policy asks: its copyright and changelog in /usr/share/doc/velmora/,
// programs without symbol tables, a maintainer and a description with an extended part, and no font file of
// its own (its resource folders link to fonts-dejavu-core's files, once each, relatively within /usr).
#include "InstallTree.h"

#include "vx/gp/testing/ReadFile.h"
#include "vx/gp/testing/RunProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace PackagePolicyTests
{

namespace
{

using namespace InstallTest;
using VX::GP::Testing::readWholeFile;
using VX::GP::Testing::runProgram;
namespace fs = std::filesystem;

class PackagePolicyTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(packaged().nExitCode, 0) << packaged().strOutput; }

    static std::string usr(const std::string& relative)
    {
        return packaged().strUnpacked + "/usr/" + relative;
    }

    static std::string field(const std::string& name)
    {
        std::string output;
        EXPECT_EQ(runProgram({"dpkg-deb", "-f", packaged().strFile, name}, output), 0) << output;
        return output;
    }
};

TEST_F(PackagePolicyTest, CopyrightAndChangelogStandInTheDocFolder)
{
    const std::string copyright = readWholeFile(usr("share/doc/velmora/copyright"));
    EXPECT_EQ(copyright.compare(0, 8, "Format: "), 0) << copyright;
    EXPECT_NE(copyright.find("\nFiles: *\nCopyright: "), std::string::npos) << copyright;

    // Compressed as Debian keeps changelogs; its newest entry is this version's, signed by the maintainer.
    std::string changelog;
    ASSERT_EQ(runProgram({"gzip", "-dc", usr("share/doc/velmora/changelog.gz")}, changelog), 0) << changelog;
    EXPECT_EQ(changelog.substr(0, changelog.find('\n')),
              std::string("velmora (") + VX_PROJECT_VERSION + ") unstable; urgency=medium");
    std::string maintainer = field("Maintainer");
    while (!maintainer.empty() && maintainer.back() == '\n')
        maintainer.pop_back();
    EXPECT_NE(changelog.find("\n -- " + maintainer + "  "), std::string::npos) << changelog;
}

TEST_F(PackagePolicyTest, ItsProgramsAreStrippedOfTheirSymbolTables)
{
    for (const char* program : {"bin/hubvane", "bin/mapwright"})
    {
        std::string sections;
        ASSERT_EQ(runProgram({"readelf", "-S", "-W", usr(program)}, sections), 0) << sections;
        EXPECT_NE(sections.find(".dynsym"), std::string::npos) << program << ":\n" << sections;
        EXPECT_EQ(sections.find(".symtab"), std::string::npos) << program << " keeps its symbol table";
        EXPECT_EQ(sections.find(".debug_"), std::string::npos) << program << " keeps debug sections";
    }
}

TEST_F(PackagePolicyTest, ItsMaintainerAndDescriptionComeFromTheBuild)
{
    EXPECT_EQ(field("Maintainer"), std::string(VX_PACKAGE_MAINTAINER) + "\n");
    EXPECT_EQ(std::string(VX_PACKAGE_MAINTAINER).find("localhost"), std::string::npos);
    // The summary line, then the description file's lines, each indented by one space, an empty one as " .".
    const std::string description = field("Description");
    const std::size_t end = description.find('\n');
    EXPECT_EQ(description.substr(0, end), VX_PACKAGE_SUMMARY);
    std::string expected;
    for (const std::string& line : readLines(VX_PACKAGE_DESCRIPTION_FILE))
        expected += line.empty() ? " .\n" : " " + line + "\n";
    EXPECT_EQ(description.substr(end + 1), expected);
    EXPECT_GE(std::count(expected.begin(), expected.end(), '\n'), 3);
}

TEST_F(PackagePolicyTest, EachFontIsFontsDejavuCoresFileLinkedAndNoneIsCopied)
{
    // Every font resource of both programs is a link that, installed under /usr, reaches the font package's
    // file; no file of the package is a font.
    std::map<std::string, std::set<std::string>> linkedBy;
    for (const char* program : {"hubvane", "mapwright"})
    {
        const std::string folder = "share/" + std::string(program) + "/res/TTFd";
        const std::set<std::string> fonts = filesBelow(usr(folder));
        EXPECT_FALSE(fonts.empty()) << program;
        for (const std::string& font : fonts)
        {
            const fs::path link = usr(folder + "/" + font);
            ASSERT_TRUE(fs::is_symlink(link)) << link;
            const fs::path target = fs::read_symlink(link);
            EXPECT_TRUE(target.is_relative()) << link << " -> " << target;
            const fs::path installed = (fs::path("/usr") / folder / target).lexically_normal();
            EXPECT_EQ(installed.parent_path().string(), VX_FONT_SOURCE_DIR) << link << " -> " << target;
            EXPECT_TRUE(fs::is_regular_file(installed)) << installed;
            linkedBy[installed.filename().string()].insert(std::string(program) + "/" + font);
        }
    }
    EXPECT_GE(linkedBy.size(), 5u);
    for (const std::string& file : filesBelow(packaged().strUnpacked))
    {
        const std::string extension = fs::path(file).extension().string();
        EXPECT_TRUE(extension != ".ttf" && extension != ".otf") << file;
        if (fs::is_symlink(packaged().strUnpacked + "/" + file) ||
            file.find("/res/TTFd/") != std::string::npos)
            continue;
        std::string bytes = readWholeFile(packaged().strUnpacked + "/" + file).substr(0, 4);
        EXPECT_NE(bytes, std::string("\0\1\0\0", 4)) << file << " is a TrueType font";
    }
}

} // namespace

} // namespace PackagePolicyTests
