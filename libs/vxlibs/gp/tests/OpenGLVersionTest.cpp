/*
 * Checks how the OpenGL version is found by running a separate helper program and reading the one
 * line it prints. The tests put shell scripts in the helper's place to play good, failing and
 * hanging ones, and look at the parser, the process handling, the survey in SystemInfo2 and the
 * path of the installed helper in turn. The helper setting is static, so the fixture clears it
 * after a test. Where a real helper is built, the last test also checks that no graphics driver
 * gets loaded into this process.
 */
#include "vx/gp/SystemInfo2.h"

#include "../src/linux/OpenGLVersionOSImpl.h"
#include "vx/gp/testing/FileTree.h"
#include "vx/gp/testing/ReadFile.h"
#include "vx/gp/testing/RunProgram.h"
#include "vx/gp/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace VX::GP::OpenGLVersionTests
{
namespace
{

using DETAIL::OpenGLVersionOSImpl;
using namespace std::chrono_literals;

/// Helpers of the test's own (shell scripts) in a temporary folder; the installed helper again afterwards.
class OpenGLVersionTest : public ::testing::Test
{
protected:
    void TearDown() override { OpenGLVersionOSImpl::setHelper(""); }

    // Returns the path of a script ready to be set as helper. The execute permission is added
    // separately, as the helper is started as a program.
    std::string script(const std::string& name, const std::string& body)
    {
        m_aTree.write(name, "#!/bin/sh\n" + body + "\n");
        ::chmod(m_aTree.path(name).c_str(), 0755);
        return m_aTree.path(name);
    }

    Testing::FileTree m_aTree;
};

TEST(OpenGLVersionParse, OnlyMajorDotMinorAndOneLineEndIsAVersion)
{
    struct tCase
    {
        const char* m_strText;
        bool m_bRead;
        std::uint32_t m_nMajor;
        std::uint32_t m_nMinor;
    };
    // The text must match exactly, down to a single line end. "0.0" is refused although well
    // formed, and 1234567890 is refused although it would fit in 32 bits. After a refusal both
    // outputs still hold their 77.
    const tCase cases[] = {
        {"4.6\n", true, 4, 6},   {"10.20\n", true, 10, 20}, {"3.0\n", true, 3, 0},
        {"4.6", false, 0, 0},    {"0.0\n", false, 0, 0},    {"4.\n", false, 0, 0},
        {".6\n", false, 0, 0},   {"4.6 \n", false, 0, 0},   {"4.6\n\n", false, 0, 0},
        {"-4.6\n", false, 0, 0}, {"4,6\n", false, 0, 0},    {"1234567890.1\n", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const tCase& c : cases)
    {
        std::uint32_t major = 77;
        std::uint32_t minor = 77;
        EXPECT_EQ(OpenGLVersionOSImpl::parseVersion(c.m_strText, major, minor), c.m_bRead) << c.m_strText;
        EXPECT_EQ(major, c.m_bRead ? c.m_nMajor : 77u) << c.m_strText;
        EXPECT_EQ(minor, c.m_bRead ? c.m_nMinor : 77u) << c.m_strText;
    }
}

TEST_F(OpenGLVersionTest, TheVersionIsWhatAHelperThatEndsWellPrints)
{
    struct tCase
    {
        const char* m_strName;
        std::string m_strBody;
        bool m_bRead;
    };
    // Apart from "silent", the failing scripts print a good version first, so printing alone is
    // not enough: the helper must also end by itself, in time and with code 0. "closes-and-hangs"
    // ends its output but keeps running, so end of output must not be taken for the end of the
    // process. With `exec` the hanging program is the helper process itself, not a child of the
    // shell.
    const tCase cases[] = {
        {"prints", "printf '3.3\\n'", true},
        {"fails", "printf '3.3\\n'; exit 1", false},
        {"silent", "exit 0", false},
        {"chatty", "printf '3.3\\n'; exec yes", false},
        {"hangs", "printf '3.3\\n'; exec sleep 60", false},
        {"closes-and-hangs", "printf '3.3\\n'; exec sleep 60 >&-", false},
        {"killed", "printf '3.3\\n'; kill -9 $$", false},
    };
    for (const tCase& c : cases)
    {
        // The short limit keeps the scripts that never end from holding up the test run.
        OpenGLVersionOSImpl::setHelper(script(c.m_strName, c.m_strBody), 500ms);
        std::uint32_t major = 0;
        std::uint32_t minor = 0;
        EXPECT_EQ(OpenGLVersionOSImpl::readVersion(major, minor), c.m_bRead) << c.m_strName;
        EXPECT_EQ(major, c.m_bRead ? 3u : 0u) << c.m_strName;
    }
    OpenGLVersionOSImpl::setHelper(m_aTree.path("missing"));
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    EXPECT_FALSE(OpenGLVersionOSImpl::readVersion(major, minor)) << "no helper";
}

TEST_F(OpenGLVersionTest, TheSurveyKeepsTheHelpersVersionAndStaysNullWithoutOne)
{
    OpenGLVersionOSImpl::setHelper(m_aTree.path("missing"));
    SystemInfo2::retrieveOpenGLInfo();
    EXPECT_TRUE(vx::commons::isNull(SystemInfo2::getOpenGLVersion()));
    // A failed survey is not final: with no further retrieveOpenGLInfo call, the getter must
    // deliver the version of the helper set now. The patch number is 0, since a helper prints just
    // two numbers.
    OpenGLVersionOSImpl::setHelper(script("prints", "printf '4.5\\n'"));
    const VersionNumber& version = SystemInfo2::getOpenGLVersion();
    EXPECT_EQ(version.m_nMajor, 4u);
    EXPECT_EQ(version.m_nMinor, 5u);
    EXPECT_EQ(version.m_nPatch, 0u);
}

TEST_F(OpenGLVersionTest, TheInstalledHelperIsTheOneInLibexecBelowThePrefixOfTheRunningProgram)
{
    // This program's prefix is the folder above its own (`<prefix>/tests/vx_gp_tests`, as
    // `<prefix>/bin/mapwright`); a helper of the test's own stands at `<prefix>/libexec/velmora/`.
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string prefix = std::filesystem::path(exe).parent_path().parent_path().string();
    const std::string folder = prefix + "/libexec/velmora";
    const std::string helper = folder + "/velmora-opengl-version";
    // Must stand before the clean-up object below, whose destructor deletes the folder tree; a
    // helper that was already there has to end the test first.
    ASSERT_FALSE(std::filesystem::exists(helper)) << helper << " is not the test's";
    // Removes the tree when the test is left, also when an ASSERT returns early. The error code
    // variant keeps remove_all from reporting a failure by exception, which must not leave a
    // destructor.
    struct tRemoved
    {
        std::string strFolder;
        ~tRemoved()
        {
            std::error_code error;
            std::filesystem::remove_all(strFolder, error);
        }
    } removed{prefix + "/libexec"};
    std::filesystem::create_directories(folder);
    Testing::writeWholeFile(helper, "#!/bin/sh\nprintf '7.1\\n'\n");
    ::chmod(helper.c_str(), 0755);

    EXPECT_EQ(OpenGLVersionOSImpl::installedHelperPath(), helper);
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    // No helper is set in this test, so readVersion has to find the script through the installed
    // path.
    ASSERT_TRUE(OpenGLVersionOSImpl::readVersion(major, minor));
    EXPECT_EQ(major, 7u);
    EXPECT_EQ(minor, 1u);
}

#ifdef VX_OPENGL_VERSION_HELPER
TEST_F(OpenGLVersionTest, TheInstalledHelperReadsTheDriverAndNoDriverStaysInThisProcess)
{
    std::string printed;
    const int exitCode = Testing::runProgram({VX_OPENGL_VERSION_HELPER}, printed);
    std::uint32_t expectedMajor = 0;
    std::uint32_t expectedMinor = 0;
    const bool helperRead =
        exitCode == 0 && OpenGLVersionOSImpl::parseVersion(printed, expectedMajor, expectedMinor);
    // A machine without a usable driver is allowed: the helper then fails and must print nothing.
    // If it ends with 0, its output must parse.
    EXPECT_TRUE(exitCode == 0 ? helperRead : printed.empty()) << exitCode << ": " << printed;

    OpenGLVersionOSImpl::setHelper(VX_OPENGL_VERSION_HELPER);
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    // Running the helper through the library must agree with running it directly. If it fails,
    // both pairs of numbers are still the 0 they started with.
    EXPECT_EQ(OpenGLVersionOSImpl::readVersion(major, minor), helperRead);
    EXPECT_EQ(major, expectedMajor);
    EXPECT_EQ(minor, expectedMinor);

    // Lists the libraries mapped into this process. Driver libraries belong in the helper's
    // process, whose end also unloads them, so none of these names may turn up here.
    const std::string maps = Testing::readWholeFile("/proc/self/maps");
    ASSERT_FALSE(maps.empty());
    for (const char* object : {"libEGL", "libGL", "libLLVM", "_dri.so", "libgallium"})
        EXPECT_EQ(maps.find(object), std::string::npos) << object << " is mapped";
}
#endif

} // namespace
} // namespace VX::GP::OpenGLVersionTests
