#include "vx/gp/FileName.h"
#include "vx/gp/testing/FreshProcess.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/uia/ApplicationInstanceSingleton.h"
#include "vx/uia/CursorManager.h"
#include "vx/uia/External.h"
#include "vx/uia/testing/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace SystemServicesTests
{
namespace
{

using namespace VX::UIA;
using VX::GP::Testing::ScopedEnv;
using VX::GP::Testing::TempFolder;

std::string readFile(const std::string& path)
{
    return VX::GP::Testing::readWholeFile(path);
}

TEST(ApplicationInstanceSingleton, SecondProcessFindsTheFirst)
{
    TempFolder runtime;
    ScopedEnv folder("XDG_RUNTIME_DIR", runtime.path().c_str());
    EXPECT_FALSE(ApplicationInstanceSingleton::hasConflictingInstance(""));
    // A second process, forked before this one takes the lock, asks once this one holds it.
    int ready[2] = {-1, -1};
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t second = ::fork();
    ASSERT_GE(second, 0);
    if (second == 0)
    {
        char go = 0;
        const bool told = ::read(ready[0], &go, 1) == 1;
        const bool conflict = ApplicationInstanceSingleton::hasConflictingInstance("Mapwright-{user}");
        const bool emptyName = ApplicationInstanceSingleton::hasConflictingInstance("");
        ::_exit(told && conflict && !emptyName ? 0 : 1);
    }
    ::close(ready[0]);
    EXPECT_FALSE(ApplicationInstanceSingleton::hasConflictingInstance("Mapwright-{user}"));
    EXPECT_FALSE(ApplicationInstanceSingleton::hasConflictingInstance("Mapwright-{user}"))
        << "held, not conflicting";
    ASSERT_EQ(::write(ready[1], "g", 1), 1);
    ::close(ready[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(second, &status, 0), second);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second process found no conflict";
    bool lockFileThere = false;
    for (const auto& entry : std::filesystem::directory_iterator(runtime.path()))
        lockFileThere = lockFileThere || entry.path().extension() == ".lock";
    EXPECT_TRUE(lockFileThere);
}

TEST(External, OpenDocHandsThePathToTheDefaultProgramWithoutAShell)
{
    // A desktop of our own: text files open with a program that copies the file it is given.
    TempFolder home;
    const std::string data = home.path() + "/data";
    const std::string config = home.path() + "/config";
    std::filesystem::create_directories(data + "/applications");
    std::filesystem::create_directories(config);
    const std::string copy = home.path() + "/opened";
    std::ofstream(data + "/applications/vxcopy.desktop")
        << "[Desktop Entry]\nType=Application\nName=Copy\nMimeType=text/plain;\nExec=cp %f " << copy << "\n";
    std::ofstream(config + "/mimeapps.list") << "[Default Applications]\ntext/plain=vxcopy.desktop\n";
    // A name that a shell would run as a second command.
    const std::string document = home.path() + "/notes'; touch INJECTED; '.txt";
    std::ofstream(document) << "the document";

    ScopedEnv dataHome("XDG_DATA_HOME", data.c_str());
    ScopedEnv configHome("XDG_CONFIG_HOME", config.c_str());
    ScopedEnv dataDirs("XDG_DATA_DIRS", "/usr/share");
    ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    VX_EXPECT_IN_FRESH_PROCESS({
        EXPECT_FALSE(External::openDoc(VX::GP::FileName()));
        EXPECT_FALSE(External::openURL(nullptr));
        EXPECT_TRUE(External::openDoc(VX::GP::FileName(VX::GP::FileName::POSIX2HFSPath(document))));
        EXPECT_TRUE(VX::GP::Testing::waitUntil([&] { return readFile(copy) == "the document"; }));
        EXPECT_FALSE(std::filesystem::exists("INJECTED"));
    });
}

TEST(External, TheBackendLaunchesURIsSoTestsRecordThem)
{
    Testing::ScopedHeadlessBackend backend;
    EXPECT_FALSE(External::openURL(nullptr));
    EXPECT_TRUE(External::openURL("https://example.org/a b"));
    EXPECT_TRUE(External::openPreprocessedURL("mailto:someone@example.org"));
    EXPECT_EQ(backend->getLaunchedURIs(),
              (std::vector<std::string>{"https://example.org/a b", "mailto:someone@example.org"}));
}

TEST(CursorManager, RegistrationsAreUndoneLastInFirstOut)
{
    // Without a display the standard cursors are empty entries, but the registrations count alike.
    ASSERT_TRUE(CursorManager::init());
    const int base = CursorManager::getRegistrationCount();
    const CursorManager::RegistrationHandle first = CursorManager::openRegistration();
    EXPECT_EQ(CursorManager::openRegistration(), CursorManager::s_hInvalid) << "one open at a time";
    EXPECT_TRUE(CursorManager::addCursor(nullptr));
    EXPECT_TRUE(CursorManager::closeRegistration(first));
    EXPECT_FALSE(CursorManager::addCursor(nullptr));
    const CursorManager::RegistrationHandle second = CursorManager::openRegistration();
    EXPECT_TRUE(CursorManager::closeRegistration(second));
    EXPECT_EQ(CursorManager::getRegistrationCount(), base + 2);
    CursorManager::unregister(first); // not the last one: nothing happens
    EXPECT_EQ(CursorManager::getRegistrationCount(), base + 2);
    CursorManager::unregister(second);
    CursorManager::unregister(first);
    EXPECT_EQ(CursorManager::getRegistrationCount(), base);
    CursorManager::deInit();
    EXPECT_EQ(CursorManager::getRegistrationCount(), 0);
}

} // namespace
} // namespace SystemServicesTests
