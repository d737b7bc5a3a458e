// The Debian package as Debian's policy asks: its copyright and changelog in /usr/share/doc/velmora/,
// programs without symbol tables and built hardened, a maintainer chosen when it is made and a description
// with an extended part, folders and files open to every user whatever the packager's umask, manual pages
// of both programs, and no font file of its own (its resource folders link to fonts-dejavu-core's files,
// once each, relatively within /usr).
#include "InstallTree.h"

#include "vx/gp/testing/ReadFile.h"
#include "vx/gp/testing/RunProgram.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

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

TEST_F(PackagePolicyTest, ItsMaintainerIsThePackagersAndItsDescriptionTheBuilds)
{
    // DEBFULLNAME and DEBEMAIL when the package is made, not what the build folder was configured with.
    EXPECT_EQ(field("Maintainer"), std::string(kPackagingName) + " <" + kPackagingAddress + ">\n");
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

TEST_F(PackagePolicyTest, ItsFoldersAndFilesAreOpenToEveryUserWhateverThePackagersUmask)
{
    // Made under the umask 077: every folder drwxr-xr-x, the programs -rwxr-xr-x, every other file
    // -rw-r--r--, all root's.
    const std::set<std::string> programs = {"./usr/bin/hubvane", "./usr/bin/mapwright",
                                            "./usr/libexec/velmora/velmora-opengl-version"};
    std::string listing;
    ASSERT_EQ(runProgram({"dpkg-deb", "-c", packaged().strFile}, listing), 0) << listing;
    std::istringstream lines(listing);
    std::ostringstream wrong;
    std::size_t folders = 0;
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream fields(line);
        std::string mode;
        std::string owner;
        std::string size;
        std::string date;
        std::string time;
        std::string path;
        fields >> mode >> owner >> size >> date >> time >> path;
        std::string expected;
        if (mode[0] == 'd')
        {
            expected = "drwxr-xr-x";
            ++folders;
        }
        else if (mode[0] == 'l')
            expected = "lrwxrwxrwx";
        else
            expected = programs.count(path) ? "-rwxr-xr-x" : "-rw-r--r--";
        if (mode != expected || owner != "root/root")
            wrong << "\n" << line;
    }
    EXPECT_GT(folders, 30u);
    EXPECT_EQ(wrong.str(), "");
}

TEST_F(PackagePolicyTest, ItRecommendsTheEglLibraryTheOpenGLHelperLoads)
{
    EXPECT_EQ(field("Recommends"), "libegl1\n");
    // Loaded at run time, so no dependency the linker sees.
    EXPECT_EQ(field("Depends").find("libegl"), std::string::npos);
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

struct tMaintainerCase
{
    const char* szName;
    /// DEBFULLNAME, DEBEMAIL and VX_PACKAGE_MAINTAINER of the environment (null: unset) and the build's
    /// -DVX_PACKAGE_MAINTAINER= ("" when not given).
    const char* szFullName;
    const char* szEmail;
    const char* szEnvironment;
    const char* szConfigured;
    /// The maintainer, or the start of the error when there is none.
    const char* szChosen;
    bool bError;
};

const tMaintainerCase s_arrMaintainerCases[] = {
    {"DebFullNameAndDebEmailFirst", "Ann Packer", "ann@example.org", "Env Packer <env@example.org>",
     "Built Packer <built@example.org>", "Ann Packer <ann@example.org>", false},
    {"DebEmailWithItsOwnName", nullptr, "Bea Packer <bea@example.org>", nullptr, "",
     "Bea Packer <bea@example.org>", false},
    {"DebFullNameBeforeTheNameInDebEmail", "Cy Packer", "Other Name <cy@example.org>", nullptr, "",
     "Cy Packer <cy@example.org>", false},
    {"EnvironmentWhenDebFullNameLacksAnAddress", "Di Packer", nullptr, "Env Packer <env@example.org>",
     "Built Packer <built@example.org>", "Env Packer <env@example.org>", false},
    {"TheBuildsWhenDebEmailLacksAName", nullptr, "ed@example.org", nullptr,
     "Built Packer <built@example.org>", "Built Packer <built@example.org>", false},
    {"EmptyValuesCountAsUnset", "", "", "", "", "Velmora developers <packagers@velmora.invalid>", false},
    {"TheDefaultWithoutAny", nullptr, nullptr, nullptr, "", "Velmora developers <packagers@velmora.invalid>",
     false},
    {"NotNameAndAddress", nullptr, nullptr, "nobody", "",
     "The package's maintainer \"nobody\" (from the environment's VX_PACKAGE_MAINTAINER) is not", true},
    {"TwoLines", nullptr, nullptr, nullptr, "A <a@example.org>\nB <b@example.org>",
     "The package's maintainer \"A <a@example.org>", true},
};

class PackageMaintainerTest : public testing::TestWithParam<tMaintainerCase>
{
};

TEST_P(PackageMaintainerTest, IsChosenFromTheEnvironmentOfThePackaging)
{
    const tMaintainerCase& c = GetParam();
    VX::GP::Testing::TempFolder folder;
    folder.write("choose.cmake", std::string("include(") + VX_SOURCE_DIR +
                                     "/cmake/VxPackageMaintainer.cmake)\n"
                                     "vx_package_maintainer(chosen \"${CONFIGURED}\")\n"
                                     "message(\"chosen: ${chosen}\")\n");
    const VX::GP::Testing::ScopedEnv fullName("DEBFULLNAME", c.szFullName);
    const VX::GP::Testing::ScopedEnv email("DEBEMAIL", c.szEmail);
    const VX::GP::Testing::ScopedEnv environment("VX_PACKAGE_MAINTAINER", c.szEnvironment);
    std::string output;
    const int code = runProgram(
        {VX_CMAKE_COMMAND, std::string("-DCONFIGURED=") + c.szConfigured, "-P", folder.file("choose.cmake")},
        output);
    if (c.bError)
    {
        EXPECT_NE(code, 0) << output;
        // CMake wraps its error text.
        const std::string words = std::regex_replace(output, std::regex("\\s+"), " ");
        EXPECT_NE(words.find(c.szChosen), std::string::npos) << output;
        EXPECT_EQ(output.find("chosen: "), std::string::npos) << output;
        return;
    }
    EXPECT_EQ(code, 0) << output;
    EXPECT_EQ(output, std::string("chosen: ") + c.szChosen + "\n");
}

INSTANTIATE_TEST_SUITE_P(Packaging, PackageMaintainerTest, testing::ValuesIn(s_arrMaintainerCases),
                         [](const testing::TestParamInfo<tMaintainerCase>& info)
                         { return info.param.szName; });

} // namespace

} // namespace PackagePolicyTests
