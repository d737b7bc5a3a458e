// Applying the controllers' udev rules: the package's post-install script (on "configure", also run by
// `make install-udev-rules` after copying) and post-removal script (on "remove" and "purge") reload the
// rules and re-trigger the maker's USB devices (each with the nodes below it) and no other device, and do
// nothing on the other calls dpkg makes; the installer copies the build's rules without configuring
// anything, and without them stops and names the command that builds them, running nothing. udevadm is a
// stand-in that records its calls and names two matching devices.
#include "InstallTree.h"

#include "vx/gp/testing/ReadFile.h"
#include "vx/gp/testing/RunProgram.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/hwl2/USBDeviceDB.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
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
    const std::vector<std::string> log = calls();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "control --reload-rules");
    EXPECT_EQ(log.size(), 4u);
}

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
