// Applying the controllers' udev rules: the package's post-install script (on "configure", also run by
// `make install-udev-rules` after copying) and post-removal script (on "remove" and "purge") reload the
// rules and re-trigger the maker's USB devices (each with the nodes below it) and no other device, and do
// nothing on the other calls dpkg makes; the installer copies the build's rules without configuring
// anything, and without them stops and names the command that builds them, running nothing; where udev
// does not answer it says the rules are installed but not applied and fails; `make uninstall-udev-rules`
// takes them back. udevadm is a stand-in that records its calls, names two matching devices and, when the
// test says so, plays a machine without a udev daemon.
#include "InstallTree.h"

#include "vx/gp/testing/ReadFile.h"
#include "vx/gp/testing/RunProgram.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/hwl2/USBDeviceDB.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <sys/stat.h>

namespace UdevRulesInstallTests
{

namespace
{

using namespace InstallTest;
using VX::GP::Testing::readWholeFile;
using VX::GP::Testing::runProgram;
using VX::GP::Testing::ScopedEnv;

const std::string kBuiltRules = std::string(VX_BUILD_DIR) + "/share/udev/70-velmora-controllers.rules";
const std::string kBuiltApply = std::string(VX_BUILD_DIR) + "/share/udev/postinst";

class UdevRulesInstallTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const std::string fake =
            "#!/bin/sh\n"
            "echo \"$*\" >> '" +
            m_aTemp.file("udevadm.log") +
            "'\n"
            "if [ -e '" +
            m_aTemp.file("udev-down") +
            "' ]; then echo 'Failed to send a ping message: No such file or directory' >&2; exit 1; fi\n"
            "case \"$*\" in *--dry-run*) echo /sys/devices/usb1/1-1; echo /sys/devices/usb1/1-2;; esac\n";
        std::filesystem::create_directory(m_aTemp.file("bin"));
        m_aTemp.write("bin/udevadm", fake);
        ::chmod(m_aTemp.file("bin/udevadm").c_str(), 0755);
    }

    std::vector<std::string> calls() const { return readLines(m_aTemp.file("udevadm.log")); }

    /// The maker's vendor id as udev writes it: four lower-case hexadecimal digits.
    static std::string vendor()
    {
        char text[8];
        std::snprintf(text, sizeof(text), "%04x", unsigned(VX::HWL2::USBDeviceDB::getMakerVendorId()));
        return text;
    }

    VX::GP::Testing::TempFolder m_aTemp;
    ScopedEnv m_aPath{
        "PATH",
        (m_aTemp.file("bin") + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin")).c_str()};
};

struct tScriptCase
{
    const char* szScript;
    const char* szArgument;
    bool bApplies;
};

TEST_F(UdevRulesInstallTest, ThePackagesScriptsApplyTheRulesToTheMakersDevicesOnInstallAndRemovalOnly)
{
    ASSERT_EQ(packaged().nExitCode, 0) << packaged().strOutput;
    const std::vector<std::string> applied = {
        "control --reload-rules",
        "trigger --dry-run --verbose --subsystem-match=usb --attr-match=idVendor=" + vendor(),
        "trigger --action=change --parent-match=/sys/devices/usb1/1-1",
        "trigger --action=change --parent-match=/sys/devices/usb1/1-2",
    };
    // The calls dpkg makes of each script (Debian policy, chapter 6).
    const tScriptCase cases[] = {
        {"postinst", "configure", true},     {"postinst", "abort-upgrade", false},
        {"postinst", "abort-remove", false}, {"postinst", "abort-deconfigure", false},
        {"postinst", "triggered", false},    {"postrm", "remove", true},
        {"postrm", "purge", true},           {"postrm", "upgrade", false},
        {"postrm", "failed-upgrade", false}, {"postrm", "abort-install", false},
        {"postrm", "abort-upgrade", false},  {"postrm", "disappear", false},
    };
    for (const tScriptCase& c : cases)
    {
        std::remove(m_aTemp.file("udevadm.log").c_str());
        std::string output;
        EXPECT_EQ(runProgram({packaged().strControl + "/" + c.szScript, c.szArgument, "0.0.9"}, output), 0)
            << c.szScript << " " << c.szArgument << ": " << output;
        EXPECT_EQ(calls(), c.bApplies ? applied : std::vector<std::string>())
            << c.szScript << " " << c.szArgument;
    }
}

TEST_F(UdevRulesInstallTest, TheInstallerCopiesTheBuildsRulesWithoutConfiguringAndAppliesThem)
{
    // A configured build folder as the installer reads it: its cache naming the rules folder, the rules
    // and the script. Nothing else: the installer must not need CMake.
    const std::string build = m_aTemp.file("build");
    std::filesystem::create_directories(build + "/share/udev");
    m_aTemp.write("build/CMakeCache.txt", "VX_UDEV_RULES_DIR:PATH=" + m_aTemp.file("rules.d") + "\n");
    const std::string script = std::string(VX_SOURCE_DIR) + "/scripts/install-udev-rules";

    std::string output;
    EXPECT_NE(runProgram({"bash", script, build}, output), 0) << "without rules in the build";
    EXPECT_TRUE(calls().empty());
    EXPECT_FALSE(std::filesystem::exists(m_aTemp.file("rules.d")));

    std::filesystem::copy_file(kBuiltRules, build + "/share/udev/70-velmora-controllers.rules");
    std::filesystem::copy_file(kBuiltApply, build + "/share/udev/postinst");
    ASSERT_EQ(runProgram({"bash", script, build}, output), 0) << output;
    EXPECT_EQ(readWholeFile(m_aTemp.file("rules.d/70-velmora-controllers.rules")),
              readWholeFile(kBuiltRules));
    EXPECT_NE(
        output.find("Installed " + m_aTemp.file("rules.d/70-velmora-controllers.rules") + " and applied it"),
        std::string::npos)
        << output;
    // Asked whether udev answers, then the rules read again and the two devices re-triggered.
    const std::vector<std::string> log = calls();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0], "control --ping");
    EXPECT_EQ(log[1], "control --reload-rules");
}

TEST_F(UdevRulesInstallTest, WhereUdevDoesNotAnswerTheInstallerSaysTheRulesAreNotAppliedAndFails)
{
    const std::string build = m_aTemp.file("build");
    std::filesystem::create_directories(build + "/share/udev");
    m_aTemp.write("build/CMakeCache.txt", "VX_UDEV_RULES_DIR:PATH=" + m_aTemp.file("rules.d") + "\n");
    std::filesystem::copy_file(kBuiltRules, build + "/share/udev/70-velmora-controllers.rules");
    std::filesystem::copy_file(kBuiltApply, build + "/share/udev/postinst");
    m_aTemp.write("udev-down", "");
    std::string output;
    EXPECT_EQ(runProgram({"bash", std::string(VX_SOURCE_DIR) + "/scripts/install-udev-rules", build}, output),
              2)
        << output;
    // Installed all the same (udev reads it when it starts), with udevadm's own reason.
    EXPECT_EQ(readWholeFile(m_aTemp.file("rules.d/70-velmora-controllers.rules")),
              readWholeFile(kBuiltRules));
    const std::string said = std::regex_replace(output, std::regex("\\s+"), " ");
    EXPECT_NE(
        said.find("installed " + m_aTemp.file("rules.d/70-velmora-controllers.rules") +
                  ", but not applied: udev does not answer (udevadm control --ping: Failed to send a ping "
                  "message: No such file or directory; no udev daemon runs here)"),
        std::string::npos)
        << output;
    EXPECT_NE(said.find("sudo make uninstall-udev-rules"), std::string::npos) << output;
    EXPECT_EQ(calls(), std::vector<std::string>{"control --ping"});
}

struct tUninstallCase
{
    const char* szName;
    bool bInstalled;
    bool bUdevAnswers;
    bool bBuildHasScripts;
    bool bThroughMake;
    int nExitCode;
    std::vector<std::string> collCalls;
    const char* szSaid;
};

class UdevRulesUninstallTest : public UdevRulesInstallTest, public testing::WithParamInterface<tUninstallCase>
{
};

TEST_P(UdevRulesUninstallTest, MakeUninstallUdevRulesRemovesTheCopyAndHasUdevReadItsRulesAgain)
{
    const tUninstallCase& c = GetParam();
    const std::string build = m_aTemp.file("build");
    std::filesystem::create_directories(build + "/share/udev");
    m_aTemp.write("build/CMakeCache.txt", "VX_UDEV_RULES_DIR:PATH=" + m_aTemp.file("rules.d") + "\n");
    if (c.bBuildHasScripts)
        std::filesystem::copy_file(std::string(VX_BUILD_DIR) + "/share/udev/postrm",
                                   build + "/share/udev/postrm");
    const std::string installed = m_aTemp.file("rules.d/70-velmora-controllers.rules");
    std::filesystem::create_directories(m_aTemp.file("rules.d"));
    if (c.bInstalled)
        std::filesystem::copy_file(kBuiltRules, installed);
    if (!c.bUdevAnswers)
        m_aTemp.write("udev-down", "");
    // The first case through make (whose own code for a failed step is 2), the others by the script's codes.
    std::string output;
    if (c.bThroughMake)
        EXPECT_EQ(runProgram({"make", "--no-print-directory", "-s", "-C", VX_SOURCE_DIR,
                              "uninstall-udev-rules", "RELEASE_DIR=" + build},
                             output),
                  c.nExitCode)
            << output;
    else
        EXPECT_EQ(
            runProgram({"bash", std::string(VX_SOURCE_DIR) + "/scripts/uninstall-udev-rules", build}, output),
            c.nExitCode)
            << output;
    EXPECT_FALSE(std::filesystem::exists(installed));
    EXPECT_NE(std::regex_replace(output, std::regex("\\s+"), " ").find(c.szSaid), std::string::npos)
        << output;
    std::vector<std::string> expected = c.collCalls;
    for (std::string& call : expected)
        if (call.find("<vendor>") != std::string::npos)
            call.replace(call.find("<vendor>"), 8, vendor());
    EXPECT_EQ(calls(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Machines, UdevRulesUninstallTest,
    testing::Values(
        tUninstallCase{"RemovedAndTheDevicesRetriggered",
                       true,
                       true,
                       true,
                       true,
                       0,
                       {"control --ping", "control --reload-rules",
                        "trigger --dry-run --verbose --subsystem-match=usb --attr-match=idVendor=<vendor>",
                        "trigger --action=change --parent-match=/sys/devices/usb1/1-1",
                        "trigger --action=change --parent-match=/sys/devices/usb1/1-2"},
                       "no longer have its access"},
        tUninstallCase{"RemovedAndReloadedWithoutTheBuildsScripts",
                       true,
                       true,
                       false,
                       false,
                       0,
                       {"control --ping", "control --reload-rules"},
                       "udev read its rules again"},
        tUninstallCase{
            "RemovedButNotAppliedWhereUdevDoesNotAnswer",
            true,
            false,
            true,
            false,
            2,
            {"control --ping"},
            "but not applied: udev does not answer (udevadm control --ping: Failed to send a ping"},
        tUninstallCase{
            "NothingToRemove", false, true, true, false, 0, {}, "is not installed: nothing to remove"}),
    [](const testing::TestParamInfo<tUninstallCase>& info) { return std::string(info.param.szName); });

TEST_F(UdevRulesInstallTest, MakeInstallUdevRulesWithoutTheReleaseBuildNamesTheBuildCommandAndRunsNothing)
{
    // apt-get, apt and cmake are stand-ins too: none may run.
    for (const char* program : {"apt-get", "apt", "cmake"})
    {
        m_aTemp.write(std::string("bin/") + program, "#!/bin/sh\necho \"" + std::string(program) +
                                                         " $*\" >> '" + m_aTemp.file("udevadm.log") + "'\n");
        ::chmod(m_aTemp.file(std::string("bin/") + program).c_str(), 0755);
    }
    const std::string release = m_aTemp.file("release");
    std::string output;
    EXPECT_NE(runProgram({"make", "--no-print-directory", "-C", VX_SOURCE_DIR, "install-udev-rules",
                          "RELEASE_DIR=" + release},
                         output),
              0)
        << output;
    EXPECT_NE(output.find("holds no udev rules: build it first as yourself (make run"), std::string::npos)
        << output;
    EXPECT_TRUE(calls().empty());
    EXPECT_FALSE(std::filesystem::exists(release));
    EXPECT_FALSE(std::filesystem::exists(m_aTemp.file("rules.d")));
}

} // namespace

} // namespace UdevRulesInstallTests
