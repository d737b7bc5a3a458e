// The tree `cmake --install` writes: both programs, their resource folders (fonts linked to the system's)
// and the factory templates as the build made them, the udev rules, the user unit and the desktop entry with
// its icon, the copyright and changelog, and nothing else (no test's, demo's or benchmark's files). Another
// user installs the same build into another prefix: the install writes nothing into the build folder.
#include "InstallTree.h"

#include "vx/gp/testing/ReadFile.h"
#include "vx/gp/testing/RunProgram.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace InstallTreeTests
{

namespace
{

using namespace InstallTest;
using VX::GP::Testing::readWholeFile;
using VX::GP::Testing::runProgram;
using VX::GP::Testing::ScopedEnv;

/// The shared folders the build writes in the layout of an install: each is installed as it stands, but
/// for the build's own stamp files.
const char* const kSharedFolders[] = {"hubvane", "mapwright", "Velmora"};

/// The installed files that are not copies of a build folder.
const std::set<std::string> kOtherFiles = {
    "bin/hubvane",
    "bin/mapwright",
    "libexec/velmora/velmora-opengl-version",
    "share/man/man1/hubvane.1.gz",
    "share/man/man1/mapwright.1.gz",
    "lib/udev/rules.d/70-velmora-controllers.rules",
    "lib/systemd/user/hubvane.service",
    "share/applications/mapwright.desktop",
    "share/icons/hicolor/48x48/apps/mapwright.png",
    "share/icons/hicolor/128x128/apps/mapwright.png",
    "share/icons/hicolor/256x256/apps/mapwright.png",
    "share/doc/velmora/copyright",
    "share/doc/velmora/changelog.gz",
};

class InstallTreeTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(installed().nExitCode, 0) << installed().strOutput; }

    std::string tree(const std::string& relative) const { return installed().strTree + "/" + relative; }
};

TEST_F(InstallTreeTest, HoldsTheProgramsAndTheBuildsSharedFilesAndNothingElse)
{
    std::set<std::string> expected = kOtherFiles;
    std::set<std::string> testFiles;
    for (const char* folder : kSharedFolders)
    {
        const std::string built = std::string(VX_BUILD_DIR) + "/share/" + folder;
        for (const std::string& file : filesBelow(built))
        {
            if (file.size() > 6 && file.compare(file.size() - 6, 6, ".stamp") == 0)
                continue;
            const std::string relative = std::string("share/") + folder + "/" + file;
            if (isTestOrDemoFile(relative))
            {
                testFiles.insert(relative);
                continue;
            }
            expected.insert(relative);
            EXPECT_TRUE(readWholeFile(built + "/" + file) == readWholeFile(tree(relative))) << relative;
        }
    }
    // Every model's factory template is among them.
    EXPECT_TRUE(
        expected.count("share/Velmora/Mapwright/Factory Templates/Grovelle Pipsa/Factory Default.mwt6"));
    EXPECT_TRUE(expected.count("share/hubvane/res/PFnt/21"));
    EXPECT_TRUE(expected.count("share/mapwright/skin/stylesheets/default.css"));
    // The build made the tests' and the demo's files beside them, and none of them is installed.
    for (const char* file : {"share/mapwright/skin/pictures/controllers/TestDevice",
                             "share/mapwright/skin/stylesheets/test_picture.css",
                             "share/mapwright/skin/stylesheets/twl_demo.css",
                             "share/mapwright/skin/stylesheets/controllers/TestTransportDevice.css"})
        EXPECT_NE(testFiles.lower_bound(file), testFiles.end()) << file;

    const std::set<std::string> files = filesBelow(installed().strTree);
    std::ostringstream missing;
    std::ostringstream extra;
    for (const std::string& file : expected)
        if (!files.count(file))
            missing << " " << file;
    for (const std::string& file : files)
        if (!expected.count(file))
            extra << " " << file;
    EXPECT_EQ(missing.str(), "") << "not installed";
    EXPECT_EQ(extra.str(), "") << "installed beyond the programs and their files";
    for (const std::string& file : files)
        EXPECT_FALSE(isTestOrDemoFile(file)) << file;
    EXPECT_EQ(filesBelow(installed().strRoot).size(), files.size()) << "installed outside the prefix";

    for (const char* program : {"bin/hubvane", "bin/mapwright", "libexec/velmora/velmora-opengl-version"})
    {
        EXPECT_FALSE(std::filesystem::is_symlink(tree(program))) << program;
        EXPECT_EQ(::access(tree(program).c_str(), X_OK), 0) << program;
    }
    // The helper takes no option and is no command: not in bin/.
    EXPECT_FALSE(std::filesystem::exists(tree("bin/velmora-opengl-version")));
    EXPECT_EQ(readWholeFile(tree("lib/udev/rules.d/70-velmora-controllers.rules")),
              readWholeFile(std::string(VX_BUILD_DIR) + "/share/udev/70-velmora-controllers.rules"));

    // The fonts are the system's (fonts-dejavu-core), linked by absolute path from this prefix.
    for (const char* program : {"hubvane", "mapwright"})
    {
        const std::string fonts = tree(std::string("share/") + program + "/res/TTFd");
        for (const std::string& font : filesBelow(fonts))
        {
            std::error_code error;
            const std::string target = std::filesystem::read_symlink(fonts + "/" + font, error).string();
            EXPECT_EQ(target.compare(0, std::strlen(VX_FONT_SOURCE_DIR), VX_FONT_SOURCE_DIR), 0)
                << program << " font " << font << " -> " << target;
        }
    }
}

TEST_F(InstallTreeTest, UnderAnInstallersUmaskOf077EveryFolderIsOpenToEveryUser)
{
    // Folders 0755, programs 0755, every other file 0644; links are links. The DESTDIR folder is the
    // test's, what lies below it the install's.
    const std::set<std::string> programs = {"bin/hubvane", "bin/mapwright",
                                            "libexec/velmora/velmora-opengl-version"};
    std::ostringstream wrong;
    std::size_t folders = 0;
    namespace fs = std::filesystem;
    std::error_code error;
    for (fs::recursive_directory_iterator it(installed().strRoot, error), end; !error && it != end;
         it.increment(error))
    {
        struct stat status
        {
        };
        ASSERT_EQ(::lstat(it->path().c_str(), &status), 0) << it->path();
        const std::string relative = it->path().lexically_relative(installed().strTree).string();
        const unsigned mode = status.st_mode & 07777;
        unsigned expected = 0;
        if (S_ISDIR(status.st_mode))
        {
            expected = 0755;
            ++folders;
        }
        else if (S_ISREG(status.st_mode))
            expected = programs.count(relative) ? 0755 : 0644;
        else
            continue;
        if (mode != expected)
            wrong << " " << relative << " (" << std::oct << mode << std::dec << ")";
    }
    EXPECT_FALSE(error) << error.message();
    EXPECT_GT(folders, 30u);
    EXPECT_EQ(wrong.str(), "");
}

TEST_F(InstallTreeTest, TheBuildTreeHoldsTheHelperWhereItsEditorLooks)
{
    // The editor of the build tree (build/<dir>/mapwright/mapwright) looks below its prefix, build/<dir>,
    // as the installed one below <prefix>.
    const std::string helper = std::string(VX_BUILD_DIR) + "/libexec/velmora/velmora-opengl-version";
    EXPECT_EQ(::access(helper.c_str(), X_OK), 0) << helper;
    EXPECT_EQ(readWholeFile(helper), readWholeFile(tree("libexec/velmora/velmora-opengl-version")));
}

TEST_F(InstallTreeTest, TheHelpOfTheInstalledServiceNamesTheSharedFolderOfItsPrefix)
{
    const ScopedEnv noShared("VX_SHARED_DIR", nullptr);
    std::string output;
    ASSERT_EQ(runProgram({tree("bin/hubvane"), "--help"}, output), 0) << output;
    EXPECT_NE(output.find(installed().strTree + "/share/Velmora"), std::string::npos) << output;
    EXPECT_EQ(output.find("/usr/local/share"), std::string::npos) << output;
}

TEST_F(InstallTreeTest, AnotherUserInstallsTheSameBuildIntoAnotherPrefix)
{
    if (!canRunAsOtherUser())
    {
        if (const char* ci = std::getenv("CI"); ci && std::string(ci) == "true")
            FAIL() << "the second install needs root, or sudo without a password, to run as another user";
        GTEST_SKIP() << "the second install needs root, or sudo without a password, to run as another user";
    }
    // The other user may not write into the build folder: the install succeeds only when it writes
    // nothing there (the first install, by the build's owner, left nothing that stands in its way).
    const tInstall& other = installedByOtherUser();
    ASSERT_EQ(other.nExitCode, 0) << other.strOutput;
    EXPECT_EQ(filesBelow(other.strTree), filesBelow(installed().strTree));
    EXPECT_EQ(filesBelow(other.strRoot).size(), filesBelow(other.strTree).size())
        << "installed outside the prefix";
    EXPECT_EQ(keyValue(other.strTree + "/lib/systemd/user/hubvane.service", "ExecStart"),
              kOtherPrefix + "/bin/hubvane");
    struct stat status
    {
    };
    ASSERT_EQ(::stat((other.strTree + "/bin/hubvane").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, kOtherUser);
    // What the other user made goes as that user.
    std::string output;
    EXPECT_EQ(runProgram(asOtherUser({"rm", "-rf", other.strRoot + "/srv"}), output), 0) << output;
}

TEST_F(InstallTreeTest, TheUserUnitRunsTheInstalledServiceAndRestartsItOnFailure)
{
    const std::string unit = tree("lib/systemd/user/hubvane.service");
    // Written for the prefix of this install, not the one configured.
    EXPECT_EQ(keyValue(unit, "ExecStart"), kPrefix + "/bin/hubvane");
    EXPECT_EQ(keyValue(unit, "Type"), "simple");
    EXPECT_EQ(keyValue(unit, "KillSignal"), "SIGTERM");
    EXPECT_EQ(keyValue(unit, "Restart"), "on-failure");
    EXPECT_EQ(keyValue(unit, "WantedBy"), "default.target");

    std::string version;
    if (runProgram({"systemd-analyze", "--version"}, version) != 0)
    {
        // systemd comes with every Debian system the project supports; a container may lack it.
        std::cout << "systemd-analyze is not installed: the unit is checked by its keys only\n";
        return;
    }
    // The unit as systemd reads it, its command looked up in this install's tree.
    std::string text = readWholeFile(unit);
    const std::string command = "ExecStart=" + kPrefix;
    ASSERT_NE(text.find(command), std::string::npos);
    text.replace(text.find(command), command.size(), "ExecStart=" + installed().strTree);
    VX::GP::Testing::TempFolder folder;
    folder.write("hubvane.service", text);
    std::string output;
    EXPECT_EQ(runProgram({"systemd-analyze", "verify", "--man=no", folder.file("hubvane.service")}, output),
              0)
        << output;
    EXPECT_EQ(output, "");
}

TEST_F(InstallTreeTest, TheDesktopEntryIsValidAndStartsTheInstalledEditorWithItsIcon)
{
    const std::string entry = tree("share/applications/mapwright.desktop");
    std::string output;
    EXPECT_EQ(runProgram({"desktop-file-validate", entry}, output), 0) << output;
    EXPECT_EQ(output, "");
    const std::string exec = keyValue(entry, "Exec");
    EXPECT_EQ(exec.substr(0, exec.find(' ')), kPrefix + "/bin/mapwright");
    EXPECT_EQ(keyValue(entry, "Type"), "Application");

    const std::string icon = keyValue(entry, "Icon");
    ASSERT_EQ(icon, "mapwright");
    for (unsigned size : {48u, 128u, 256u})
    {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        unsigned width = 0;
        unsigned height = 0;
        ASSERT_TRUE(pngSize(tree("share/icons/hicolor/" + folder + "/apps/" + icon + ".png"), width, height))
            << folder;
        EXPECT_EQ(width, size);
        EXPECT_EQ(height, size);
    }
}

} // namespace

} // namespace InstallTreeTests
