// The editor's module as the program starts it: the foundation library holds the editor's name and
// signature, preferences go to the editor's domain, and the volume list follows a mount made after the
// start (in a private mount namespace of a child process).
#include "vx/gp/Application.h"
#include "vx/gp/DeviceNotification.h"
#include "vx/gp/FileName.h"
#include "vx/gp/FourCC.h"
#include "vx/gp/Message.h"
#include "vx/gp/Registry.h"
#include "vx/gp/VolumeInfo.h"
#include "vx/gp/VolumeManager.h"
#include "vx/gp/testing/FreshProcess.h"
#include "vx/gp/testing/PreferenceTesting.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/mapwright/MapwrightAppModule.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace MapwrightAppModuleTests
{
namespace
{

using namespace std::chrono_literals;
using VX::MapwrightAppModule;
using VX::GP::VolumeInfo;
using VX::GP::VolumeManager;
using VX::GP::Testing::waitUntil;

class MapwrightAppModuleTest : public VX::GP::Testing::PreferencesFixture
{
};

/// The volume list's entry named `name`, if listed.
std::optional<VolumeInfo> listedVolume(const std::string& name)
{
    VolumeInfo info;
    for (unsigned i = 0; VolumeManager::getVolumeInfo(i, info); ++i)
        if (info.m_strName == name)
            return info;
    return std::nullopt;
}

/// Whether a child of this process can have a mount namespace of its own (the superuser, or a process
/// with the capability to administer the system, can).
bool canMountPrivately()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(::unshare(CLONE_NEWNS) == 0 ? 0 : 1);
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// The folder of the running test program: a folder of the build tree, on a disk.
std::string programFolder()
{
    char path[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    std::string exe = length > 0 ? std::string(path, std::size_t(length)) : std::string();
    return exe.substr(0, exe.rfind('/'));
}

TEST_F(MapwrightAppModuleTest, TheLibrariesStartAsVelmoraMapwrightWithTheEditorsSignatureAndDomain)
{
    const std::string preferences = userFile("com.velmora.Mapwright");
    const auto body = [&]
    {
        MapwrightAppModule module;
        ASSERT_TRUE(module.startLibraries());
        EXPECT_STREQ(VX::GP::Application::getName(), "Velmora Mapwright");
        EXPECT_EQ(VX::GP::Application::getSignature(), VX::GP::makeFourCC("VxMM"));
        EXPECT_TRUE(VX::GP::DeviceNotification::isInitialized());
        // An alert without a title of its own is titled with the program's name.
        testing::internal::CaptureStderr();
        VX::GP::Message::show(VX::GP::CharSequence<char>("Body"), VX::GP::Message::eTypeOK);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Velmora Mapwright\nBody\n[OK]\n");
        // The preferences stay where earlier versions stored them.
        EXPECT_TRUE(VX::GP::Registry::set("ShowAllLabels", 1, VX::GP::Registry::eSetUser));
        EXPECT_TRUE(VX::GP::Registry::flush());
        struct stat info = {};
        EXPECT_EQ(::stat(preferences.c_str(), &info), 0) << preferences;
        module.deInit(true);
    };
    VX_EXPECT_IN_FRESH_PROCESS(body());
}

TEST_F(MapwrightAppModuleTest, AVolumeMountedAfterTheStartReachesTheVolumeListAndGoesWithItsUnmount)
{
    if (!canMountPrivately())
        GTEST_SKIP() << "this process may not make a mount namespace of its own";
    // A bind mount has the file system of its source: the build tree's disk, a kind the list shows.
    const std::string source = programFolder();
    struct statfs disk = {};
    ASSERT_EQ(::statfs(source.c_str(), &disk), 0);
    const std::string point = m_aTemp.file("Velmora Test Volume");
    ASSERT_EQ(::mkdir(point.c_str(), 0755), 0);
    std::string name = VX::GP::FileName::POSIX2HFSPath(point);
    if (!name.empty() && name.back() == VX::GP::FileName::DIR_SEPARATOR)
        name.pop_back();

    const auto body = [&]
    {
        // Mounts of this process alone, which go with it.
        ASSERT_EQ(::unshare(CLONE_NEWNS), 0);
        ASSERT_EQ(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
        MapwrightAppModule module;
        ASSERT_TRUE(module.startLibraries());
        ASSERT_GE(VolumeManager::getNumVolumes(), 1u) << "the list is made";
        EXPECT_FALSE(listedVolume(name)) << name;

        ASSERT_EQ(::mount(source.c_str(), point.c_str(), nullptr, MS_BIND, nullptr), 0);
        EXPECT_TRUE(waitUntil([&] { return listedVolume(name).has_value(); }, 10s))
            << name << " (file system 0x" << std::hex << disk.f_type << ") not listed";
        if (const std::optional<VolumeInfo> listed = listedVolume(name))
        {
            EXPECT_EQ(listed->m_nKind, VolumeInfo::eKindLocalDisk);
            EXPECT_NE(listed->m_nRefNum, 0);
        }

        ASSERT_EQ(::umount(point.c_str()), 0);
        EXPECT_TRUE(waitUntil([&] { return !listedVolume(name).has_value(); }, 10s))
            << name << " still listed";
        module.deInit(true);
    };
    VX_EXPECT_IN_FRESH_PROCESS(body());
}

} // namespace
} // namespace MapwrightAppModuleTests
