// The programs run from an installed tree find their files relative to their own executable, with no
// variable naming a folder: the installed service reads its version from its resource folder, and the
// service on the virtual USB bus, put at bin/hubvane of the installed layout, finds the installed shared
// program files and plays a groove box's numbers as the installed factory template gives them.
#include "InstallTree.h"

#include "vx/gp/FourCC.h"
#include "vx/gp/testing/ReadFile.h"
#include "vx/gp/testing/RunProgram.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hbv1/testing/JackServiceFixture.h"
#include "vx/hwl2/USBDeviceDB.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

namespace InstalledProgramsTests
{

namespace
{

using namespace HubvaneTest;
using namespace InstallTest;
using namespace std::chrono_literals;
using VX::GP::Testing::readWholeFile;
using VX::GP::Testing::runProgram;
using VX::GP::Testing::ScopedEnv;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

constexpr std::uint32_t kTrue = VX::GP::makeFourCC("true");

/// Runs a service program until its start line is out, then ends it with SIGTERM: the version the line
/// names (empty when there was no start line or the service did not end in order with 0).
std::string startLineVersion(const std::string& executable, const std::string& errorFile)
{
    ServiceProcess service(executable, errorFile);
    const std::string prefix = "Hubvane: Hubvane ";
    if (!service.start() || !service.waitForOutput(" running (pid "))
        return {};
    const std::string output = service.errorOutput();
    if (!service.signal(SIGTERM) || service.waitForExit(120) != 0)
        return {};
    const std::size_t at = output.find(prefix);
    if (at == std::string::npos)
        return {};
    const std::size_t begin = at + prefix.size();
    return output.substr(begin, output.find(' ', begin) - begin);
}

/// The service's environment of the virtual-service tests (private ports, home and JACK server name),
/// without the two variables that would name its folders, so that only its executable's place can.
class InstalledProgramsTest : public JackServiceFixture
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(installed().nExitCode, 0) << installed().strOutput;
        JackServiceFixture::SetUp();
    }

    ScopedEnv m_aNoShared{"VX_SHARED_DIR", nullptr};
    ScopedEnv m_aNoResources{"VX_RESOURCE_DIR", nullptr};
    /// A program that looks for a JACK server finds none rather than starting one.
    ScopedEnv m_aNoJackStart{"JACK_NO_START_SERVER", "1"};
};

TEST_F(InstalledProgramsTest, TheInstalledServiceReadsItsVersionBesideItsExecutable)
{
    const std::string installedService = installed().strTree + "/bin/hubvane";
    EXPECT_EQ(startLineVersion(installedService, m_strFolder + "/installed.err"), VX_PROJECT_VERSION)
        << readWholeFile(m_strFolder + "/installed.err");

    // The same program away from the tree finds no resource folder, so the version above came from it.
    fs::create_directories(m_strFolder + "/elsewhere/bin");
    fs::copy_file(installedService, m_strFolder + "/elsewhere/bin/hubvane");
    EXPECT_EQ(startLineVersion(m_strFolder + "/elsewhere/bin/hubvane", m_strFolder + "/elsewhere.err"),
              "?.??.???")
        << readWholeFile(m_strFolder + "/elsewhere.err");
}

/// The number a button of a factory template sends when pressed, as a MIDI message: control change
/// <controller> with its "on" value on its channel.
Bytes factoryButtonMessage(const std::string& templateFile, const std::string& button)
{
    pugi::xml_document document;
    if (!document.load_file(templateFile.c_str()))
        return {};
    const pugi::xml_node node = document.select_node(("//button[@id='" + button + "']").c_str()).node();
    if (!node || !node.child("controller"))
        return {};
    return {std::uint8_t(0xB0 | (node.child("channel").text().as_uint() & 15)),
            std::uint8_t(node.child("controller").text().as_uint()),
            std::uint8_t(node.child("on").text().as_uint())};
}

TEST_F(InstalledProgramsTest, TheServiceAtTheInstalledPlaceFindsItsFilesAndPlaysTheFactoryTemplate)
{
    // The installed layout with the service on the virtual bus as its bin/hubvane: the resource folder and
    // the factory templates are the installed ones (linked), the shared program files get the device file
    // that enables the evaluation board's class.
    const std::string share = installed().strTree + "/share";
    const std::string probe = m_strFolder + "/probe";
    fs::create_directories(probe + "/bin");
    fs::create_directories(probe + "/share/Velmora/Hardware/Devices");
    fs::copy_file(VX_HUBVANE_VIRTUAL_EXECUTABLE, probe + "/bin/hubvane");
    fs::create_directory_symlink(share + "/hubvane", probe + "/share/hubvane");
    fs::create_directory_symlink(share + "/Velmora/Mapwright", probe + "/share/Velmora/Mapwright");
    std::ofstream(probe + "/share/Velmora/Hardware/Devices/Display Eval Board.vdd").close();
    m_strExecutable = probe + "/bin/hubvane";

    const Bytes mute = factoryButtonMessage(
        probe + "/share/Velmora/Mapwright/Factory Templates/Grovelle Pipsa/Factory Default.mwt6", "Mute");
    ASSERT_EQ(mute.size(), 3u) << "no Mute button in the installed factory template of the Pipsa";

    ASSERT_TRUE(start());
    EXPECT_NE(service().errorOutput().find("Hubvane: Hubvane " VX_PROJECT_VERSION " running"),
              std::string::npos)
        << service().errorOutput();
    EXPECT_EQ(askWord("VXHWMainHandler", eMsgGetDeviceClassEnabled, 20, 8, 0xBABE), kTrue);

    // A Pipsa: into MIDI mode with Shift+F1, then Mute (switches 0, 23 and 24 of a six-byte report).
    const std::string handle = plugHID(0x1110, "INSTALLED1");
    ASSERT_FALSE(handle.empty());
    ASSERT_TRUE(connectHost("Grovelle Pipsa")) << service().errorOutput();
    auto feed = [&](std::initializer_list<unsigned> switches)
    {
        Bytes report(6, 0);
        report[0] = 1;
        for (unsigned s : switches)
            report[1 + s / 8] |= std::uint8_t(1u << (s % 8));
        return channel().request("input " + handle + " " + hex(report)) == "ok";
    };
    ASSERT_TRUE(VX::GP::Testing::waitUntil([&] { return feed({}); }, 10s)) << service().errorOutput();
    ASSERT_TRUE(feed({0}));
    ASSERT_TRUE(feed({0, 23}));
    ASSERT_TRUE(feed({}));
    ASSERT_TRUE(feed({24}));
    EXPECT_TRUE(hostReceived(mute, 10s)) << service().errorOutput();
    m_pHost.reset();
    EXPECT_TRUE(stop()) << service().errorOutput();
}

/// The paths of a package's files ("usr/bin/hubvane"), from `dpkg-deb -c`; folders left out.
std::set<std::string> packageFiles(const std::string& listing)
{
    std::set<std::string> files;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);)
    {
        const std::size_t at = line.find(" ./");
        if (at == std::string::npos || line.back() == '/' || line[0] == 'd')
            continue;
        // A link is listed as "./<path> -> <target>".
        files.insert(line.substr(at + 3, line.find(" -> ", at) - at - 3));
    }
    return files;
}

TEST_F(InstalledProgramsTest, ThePackageHoldsTheInstallTreeForUsrAndItsServiceRuns)
{
    const tPackage& package = packaged();
    ASSERT_EQ(package.nExitCode, 0) << package.strOutput;
    std::string output;
    ASSERT_EQ(runProgram({"dpkg-deb", "-c", package.strFile}, output), 0) << output;
    std::set<std::string> expected;
    for (const std::string& file : filesBelow(installed().strTree))
        expected.insert("usr/" + file);
    EXPECT_EQ(packageFiles(output), expected);

    // Its dependencies are those of the libraries the programs link and the fonts' package.
    ASSERT_EQ(runProgram({"dpkg-deb", "-f", package.strFile, "Depends"}, output), 0) << output;
    for (const char* library : {"libc6", "libudev1", "libgtk-3-0", "libsystemd0", "fonts-dejavu-core"})
        EXPECT_NE(output.find(library), std::string::npos) << library << " not in: " << output;

    // After installing and after removing, the udev rules are applied (the build's scripts, see
    // UdevRulesInstallTest).
    for (const char* script : {"postinst", "postrm"})
    {
        EXPECT_EQ(readWholeFile(package.strControl + "/" + script),
                  readWholeFile(std::string(VX_BUILD_DIR) + "/share/udev/" + script))
            << script;
        EXPECT_EQ(::access((package.strControl + "/" + script).c_str(), X_OK), 0) << script;
    }

    // Unpacked, its unit and entry name /usr/bin, and its service finds its files beside it.
    const std::string usr = package.strUnpacked + "/usr";
    EXPECT_EQ(keyValue(usr + "/lib/systemd/user/hubvane.service", "ExecStart"), "/usr/bin/hubvane");
    EXPECT_EQ(keyValue(usr + "/share/applications/mapwright.desktop", "Exec"), "/usr/bin/mapwright %f");
    EXPECT_EQ(startLineVersion(usr + "/bin/hubvane", m_strFolder + "/unpacked.err"), VX_PROJECT_VERSION)
        << readWholeFile(m_strFolder + "/unpacked.err");
}

} // namespace

} // namespace InstalledProgramsTests
