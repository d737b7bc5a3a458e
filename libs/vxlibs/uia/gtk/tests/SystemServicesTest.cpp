/*
 * Checks services that reach outside the program: the folder and lock that tell a second instance
 * of the first, the opening of documents and addresses, and the cursor registrations. The instance
 * and document tests work on real files and processes, with temporary folders and scoped
 * environment variables in place of the user's own. One test uses the headless backend instead,
 * which records launches.
 */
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

#include <sys/stat.h>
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

TEST(ApplicationInstanceSingleton, ThePrivateFolderIsOnlyTheUsersOwn)
{
    // Each case: a home of its own with a cache folder, the runtime folder as given.
    struct tCase
    {
        const char* m_szWhat;
        /// The runtime folder's mode; 0: XDG_RUNTIME_DIR unset.
        mode_t m_nRuntimeMode;
        /// What stands where the fallback folder goes: 0 nothing, else a folder of that mode; 1 a link.
        mode_t m_nFallback;
        /// "runtime", "fallback" or "" (none, with a reason holding `m_szWhy`).
        std::string m_strFolder;
        const char* m_szWhy;
    };
    // A mode of 0700 makes the runtime folder acceptable, while 0755 lets others in and leads to
    // the cache folder. A folder already at the fallback's place must itself be closed to others,
    // or the result is empty and the reason is reported.
    const std::vector<tCase> cases = {
        {"the runtime folder", 0700, 0, "runtime", ""},
        {"no runtime folder: made in the cache", 0, 0, "fallback", ""},
        {"a runtime folder others may enter", 0755, 0, "fallback", ""},
        {"a fallback folder of ours, closed", 0, 0700, "fallback", ""},
        {"a fallback folder open to others", 0, 0777, "", "open to other users"},
        {"a link in the fallback's place", 0, 1, "", "is not a folder"},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.m_szWhat);
        TempFolder home;
        // Made in each case, even where the variable stays unset, because the link case needs it
        // as its target.
        const std::string runtime = home.path() + "/run";
        ::mkdir(runtime.c_str(), 0700);
        // mkdir's mode is cut by the umask, chmod's is not: with a umask of 022, a folder asked
        // for with 0777 would come out as 0755.
        if (c.m_nRuntimeMode != 0)
            ::chmod(runtime.c_str(), c.m_nRuntimeMode);
        // One byte is held back and stays zero, so the name is terminated even if it fills the
        // rest.
        char host[256] = {};
        ASSERT_EQ(::gethostname(host, sizeof(host) - 1), 0);
        const std::string cache = home.path() + "/cache";
        const std::string fallback = cache + "/vxuia-" + host;
        ::mkdir(cache.c_str(), 0700);
        if (c.m_nFallback == 1)
            ASSERT_EQ(::symlink(runtime.c_str(), fallback.c_str()), 0);
        else if (c.m_nFallback != 0)
        {
            ::mkdir(fallback.c_str(), 0700);
            ::chmod(fallback.c_str(), c.m_nFallback);
        }
        ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", c.m_nRuntimeMode != 0 ? runtime.c_str() : nullptr);
        ScopedEnv cacheEnv("XDG_CACHE_HOME", cache.c_str());
        std::string whyNot;
        const std::string folder = ApplicationInstanceSingleton::getPrivateFolder(&whyNot);
        const std::string expected = c.m_strFolder == "runtime"    ? runtime
                                     : c.m_strFolder == "fallback" ? fallback
                                                                   : std::string();
        EXPECT_EQ(folder, expected) << whyNot;
        if (expected.empty())
        {
            EXPECT_NE(whyNot.find(c.m_szWhy), std::string::npos) << whyNot;
        }
        if (c.m_strFolder == "fallback")
        {
            struct stat info
            {
            };
            // lstat looks at the entry itself and would not follow a link. The mode must be 0700
            // whether the folder was just made or stood there before.
            ASSERT_EQ(::lstat(fallback.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0700u);
        }
    }
}

TEST(ApplicationInstanceSingleton, SecondProcessFindsTheFirst)
{
    TempFolder runtime;
    ScopedEnv folder("XDG_RUNTIME_DIR", runtime.path().c_str());
    // An empty name never conflicts; the child checks the same below.
    EXPECT_FALSE(ApplicationInstanceSingleton::hasConflictingInstance(""));
    // A second process, forked before this one takes the lock, asks once this one holds it.
    int ready[2] = {-1, -1};
    // The pipe sets the order: the child's read blocks until the parent has taken the lock and
    // writes its byte.
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t second = ::fork();
    ASSERT_GE(second, 0);
    // A failed expectation here would not reach the parent's result, so the child packs its
    // answers into the exit code. It leaves through _exit so that it does not run the clean-up it
    // shares with the parent, such as removing the temporary folder.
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
    // Goes by the extension, so the test does not depend on how the lock file's name is formed.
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
    // %f stands for the path of one file, passed as a single argument. The copy it makes shows
    // that the program ran and got the right path.
    std::ofstream(data + "/applications/vxcopy.desktop")
        << "[Desktop Entry]\nType=Application\nName=Copy\nMimeType=text/plain;\nExec=cp %f " << copy << "\n";
    std::ofstream(config + "/mimeapps.list") << "[Default Applications]\ntext/plain=vxcopy.desktop\n";
    // A name that a shell would run as a second command.
    const std::string document = home.path() + "/notes'; touch INJECTED; '.txt";
    std::ofstream(document) << "the document";

    ScopedEnv dataHome("XDG_DATA_HOME", data.c_str());
    ScopedEnv configHome("XDG_CONFIG_HOME", config.c_str());
    // The system's MIME type data lives here, while the home folders above hold only the test's
    // own entries.
    ScopedEnv dataDirs("XDG_DATA_DIRS", "/usr/share");
    ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    // GLib reads the XDG folders once and remembers them, so the new values need a process that
    // has not asked yet. The program runs on its own after openDoc returns, hence the wait for the
    // copy. A shell splitting the name at its semicolons would have left INJECTED in the current
    // folder.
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
    // A null address is refused before the backend, so the record below holds two entries. The
    // space in the next address arrives there unchanged.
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
    // init() may leave registrations of its own, so the test counts from here.
    const int base = CursorManager::getRegistrationCount();
    const CursorManager::RegistrationHandle first = CursorManager::openRegistration();
    EXPECT_EQ(CursorManager::openRegistration(), CursorManager::s_hInvalid) << "one open at a time";
    // Cursors can be added only while a registration is open; after the close below the same call
    // fails.
    EXPECT_TRUE(CursorManager::addCursor(nullptr));
    EXPECT_TRUE(CursorManager::closeRegistration(first));
    EXPECT_FALSE(CursorManager::addCursor(nullptr));
    const CursorManager::RegistrationHandle second = CursorManager::openRegistration();
    EXPECT_TRUE(CursorManager::closeRegistration(second));
    EXPECT_EQ(CursorManager::getRegistrationCount(), base + 2);
    CursorManager::unregister(first); // not the last one: nothing happens
    EXPECT_EQ(CursorManager::getRegistrationCount(), base + 2);
    // Now `second` is the last one, so it goes, and that makes `first` the last in turn.
    CursorManager::unregister(second);
    CursorManager::unregister(first);
    EXPECT_EQ(CursorManager::getRegistrationCount(), base);
    // Drops what init() registered as well, so the count is 0 and not `base`.
    CursorManager::deInit();
    EXPECT_EQ(CursorManager::getRegistrationCount(), 0);
}

} // namespace
} // namespace SystemServicesTests
