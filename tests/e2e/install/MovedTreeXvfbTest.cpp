// The editor of a tree that was moved: the package unpacked with `dpkg-deb -x` and not installed, and that
// tree copied with `cp -a` to another prefix. Their font resources are links relative within /usr, which
// reach nothing there; the editor draws its texts all the same (the system's faces of the names the links
// give), pixel for pixel as the installed tree's editor does, and names no font resource as not loaded. A
// copy whose links name faces the system lacks draws no text and names every font resource it cannot
// load; where its screen differs from the installed editor's are the texts' pixels. Each editor runs on an
// X server of the test's own; the screens go to build/<dir>/test-artefacts/install/.
#include "InstallTree.h"

#include "vx/gp/testing/ReadFile.h"
#include "vx/gp/testing/RunProgram.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/uia/testing/PngEncoder.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace MovedTreeXvfbTests
{

namespace
{

using namespace InstallTest;
using namespace std::chrono_literals;
using VX::GP::Testing::readWholeFile;
using VX::GP::Testing::runProgram;
namespace fs = std::filesystem;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;
/// The editors are sanitized builds: their start takes a while.
constexpr auto kStartTime = 120s;

/// A program started with its own environment; killed and collected when it goes, if still running.
class Child
{
public:
    Child(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
          const std::string& errorFile, int outputFd = -1)
    {
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& entry : environment)
            envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, errorFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (outputFd >= 0)
            posix_spawn_file_actions_adddup2(&actions, outputFd, 3);
        m_bRunning = ::posix_spawnp(&m_nPid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() { stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool isRunning() const { return m_bRunning; }
    /// True once the program has ended (it is then collected).
    bool hasEnded()
    {
        int status = 0;
        if (m_bRunning && ::waitpid(m_nPid, &status, WNOHANG) == m_nPid)
            m_bRunning = false;
        return !m_bRunning;
    }
    /// SIGTERM, then SIGKILL after 30 s.
    void stop()
    {
        if (!m_bRunning)
            return;
        m_bRunning = false;
        ::kill(m_nPid, SIGTERM);
        int status = 0;
        if (!VX::GP::Testing::waitUntil([&] { return ::waitpid(m_nPid, &status, WNOHANG) == m_nPid; }, 30s))
        {
            ::kill(m_nPid, SIGKILL);
            ::waitpid(m_nPid, &status, 0);
        }
    }

private:
    pid_t m_nPid = 0;
    bool m_bRunning = false;
};

/// This process's environment with `changes` ("NAME=value", or "NAME" to leave it out).
std::vector<std::string> environmentWith(const std::vector<std::string>& changes)
{
    std::map<std::string, std::string> entries;
    for (char** entry = environ; *entry; ++entry)
    {
        const std::string text = *entry;
        entries[text.substr(0, text.find('='))] = text;
    }
    for (const std::string& change : changes)
    {
        const std::size_t equals = change.find('=');
        if (equals == std::string::npos)
            entries.erase(change);
        else
            entries[change.substr(0, equals)] = change;
    }
    std::vector<std::string> environment;
    for (const auto& entry : entries)
        environment.push_back(entry.second);
    return environment;
}

/// An X server of the test's own (Xvfb, local connections only), on the first free display.
class XServer
{
public:
    XServer(const std::string& logFile)
    {
        int fds[2] = {-1, -1};
        if (::pipe(fds) != 0)
            return;
        m_pServer =
            std::make_unique<Child>(std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0",
                                                             std::to_string(kScreenWidth) + "x" +
                                                                 std::to_string(kScreenHeight) + "x24",
                                                             "-nolisten", "tcp"},
                                    environmentWith({}), logFile, fds[1]);
        ::close(fds[1]);
        std::string number;
        pollfd ready{fds[0], POLLIN, 0};
        char c = 0;
        while (::poll(&ready, 1, 30000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (!number.empty())
            m_strDisplay = ":" + number;
    }

    /// The display's name (":<n>"); empty when the server did not start.
    const std::string& display() const { return m_strDisplay; }

private:
    std::unique_ptr<Child> m_pServer;
    std::string m_strDisplay;
};

/// True once a client can open `display`, within `timeout`.
bool answers(const std::string& display, std::chrono::milliseconds timeout)
{
    return VX::GP::Testing::waitUntil(
        [&]
        {
            Display* connection = XOpenDisplay(display.c_str());
            if (connection)
                XCloseDisplay(connection);
            return connection != nullptr;
        },
        timeout);
}

/// The whole screen, 0xRRGGBB by row; empty when it cannot be read.
std::vector<std::uint32_t> screenPixels(const std::string& display)
{
    std::vector<std::uint32_t> pixels;
    const std::unique_ptr<Display, int (*)(Display*)> connection(XOpenDisplay(display.c_str()),
                                                                 &XCloseDisplay);
    if (!connection)
        return pixels;
    XImage* image = XGetImage(connection.get(), DefaultRootWindow(connection.get()), 0, 0, kScreenWidth,
                              kScreenHeight, AllPlanes, ZPixmap);
    if (image == nullptr)
        return pixels;
    pixels.reserve(std::size_t(kScreenWidth) * kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            pixels.push_back(std::uint32_t(XGetPixel(image, x, y)) & 0xFFFFFFu);
    XDestroyImage(image);
    return pixels;
}

void saveScreen(const std::vector<std::uint32_t>& pixels, const std::string& name)
{
    VX::UIA::Testing::Bytes samples;
    samples.reserve(pixels.size() * 3);
    for (const std::uint32_t pixel : pixels)
    {
        samples.push_back(std::uint8_t(pixel >> 16));
        samples.push_back(std::uint8_t(pixel >> 8));
        samples.push_back(std::uint8_t(pixel));
    }
    const fs::path folder = fs::path(VX_BUILD_DIR) / "test-artefacts" / "install";
    fs::create_directories(folder);
    const VX::UIA::Testing::Bytes png =
        VX::UIA::Testing::encodePng(kScreenWidth, kScreenHeight, 2, 8, samples);
    std::ofstream(folder / (name + ".png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

struct tShown
{
    bool bShown = false;
    /// The settled screen.
    std::vector<std::uint32_t> vecScreen;
    /// What the editor printed.
    std::string strErrors;
};

/// The editor of the tree below `prefix` (its bin/mapwright) started as a fresh user starts it, with no
/// variable naming a folder and no service to start, on a screen of its own until its window has settled;
/// the screen saved as `name`.
tShown showEditor(const std::string& prefix, const std::string& name)
{
    tShown shown;
    VX::GP::Testing::TempFolder home;
    for (const char* folder : {"config", "data", "cache", "runtime"})
        ::mkdir(home.file(folder).c_str(), 0700);
    // One server starts at a time: each takes the first display free when it looks. The editor starts only
    // on a server that a client can open; one that named its display and does not answer is replaced.
    static std::mutex s_mtxServers;
    std::unique_lock<std::mutex> starting(s_mtxServers);
    std::unique_ptr<XServer> pServer;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        pServer = std::make_unique<XServer>(home.file("xvfb.log"));
        if (!pServer->display().empty() && answers(pServer->display(), 10s))
            break;
        pServer.reset();
    }
    starting.unlock();
    if (!pServer)
    {
        shown.strErrors = "Xvfb did not start or does not answer: " + readWholeFile(home.file("xvfb.log"));
        return shown;
    }
    const XServer& server = *pServer;
    const std::vector<std::string> environment = environmentWith(
        {"DISPLAY=" + server.display(), "GDK_BACKEND=x11", "NO_AT_BRIDGE=1", "GTK_A11Y=none",
         "HOME=" + home.path(), "XDG_CONFIG_HOME=" + home.file("config"),
         "XDG_DATA_HOME=" + home.file("data"), "XDG_CACHE_HOME=" + home.file("cache"),
         "XDG_RUNTIME_DIR=" + home.file("runtime"), "VXHW_PORT_PREFIX=vxmoved" + std::to_string(::getpid()),
         "VX_HUBVANE_PATH=/nonexistent/hubvane", "ASAN_OPTIONS=detect_leaks=0", "VX_RESOURCE_DIR",
         "VX_SHARED_DIR"});
    Child editor({prefix + "/bin/mapwright"}, environment, home.file("editor.err"));
    if (!editor.isRunning())
        return shown;
    std::string window;
    shown.bShown = VX::GP::Testing::waitUntil(
                       [&]
                       {
                           if (editor.hasEnded())
                               return true;
                           std::string found;
                           runProgram({"env", "DISPLAY=" + server.display(), "xdotool", "search",
                                       "--onlyvisible", "--name", "^Mapwright$"},
                                      found);
                           return !found.empty() && found[0] >= '0' && found[0] <= '9';
                       },
                       kStartTime) &&
                   !editor.hasEnded();
    // Settled: the same pixels a second apart, text drawn or not.
    std::vector<std::uint32_t>& screen = shown.vecScreen;
    if (shown.bShown)
        VX::GP::Testing::waitUntil(
            [&]
            {
                std::vector<std::uint32_t> before = screenPixels(server.display());
                std::this_thread::sleep_for(1s);
                screen = screenPixels(server.display());
                return !screen.empty() && screen == before;
            },
            60s);
    if (!screen.empty())
        saveScreen(screen, name);
    const bool ended = editor.hasEnded();
    editor.stop();
    shown.strErrors = readWholeFile(home.file("editor.err"));
    if (!shown.bShown)
        shown.strErrors += std::string(ended ? "(the editor ended on " : "(no window on ") +
                           server.display() +
                           (answers(server.display(), 0ms) ? ", which answers)" : ", which does not answer)");
    return shown;
}

/// The places where two screens differ.
std::vector<std::size_t> differences(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    std::vector<std::size_t> places;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i])
            places.push_back(i);
    return places;
}

TEST(MovedTreeXvfbTest, TheEditorOfAnUnpackedOrCopiedTreeDrawsItsTextsAsTheInstalledOneDoes)
{
    ASSERT_EQ(installed().nExitCode, 0) << installed().strOutput;
    ASSERT_EQ(packaged().nExitCode, 0) << packaged().strOutput;
    std::string output;
    if (runProgram({"sh", "-c", "command -v Xvfb && command -v xdotool"}, output) != 0)
    {
        if (const char* ci = std::getenv("CI"); ci && std::string(ci) == "true")
            FAIL() << "Xvfb and xdotool are needed (scripts/setup installs them)";
        GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/setup installs them)";
    }
    // The unpacked tree's font resources are relative links that reach nothing, as after `cp -a` of it.
    const std::string unpacked = packaged().strUnpacked + "/usr";
    const std::string fonts = "/share/mapwright/res/TTFd";
    const std::string link = fs::read_symlink(unpacked + fonts + "/1").string();
    ASSERT_EQ(link.compare(0, 3, "../"), 0) << link;
    ASSERT_FALSE(fs::exists(unpacked + fonts + "/1")) << "the link reaches a file";
    VX::GP::Testing::TempFolder copies;
    const std::string copied = copies.file("elsewhere");
    const std::string faceless = copies.file("faceless");
    ASSERT_EQ(runProgram({"cp", "-a", unpacked, copied}, output), 0) << output;
    ASSERT_EQ(runProgram({"cp", "-a", unpacked, faceless}, output), 0) << output;
    std::set<std::string> resources;
    for (const std::string& id : filesBelow(faceless + fonts))
    {
        resources.insert(id);
        fs::remove(faceless + fonts + "/" + id);
        fs::create_symlink("../../../fonts/truetype/dejavu/NoSuchFace" + id + ".ttf",
                           faceless + fonts + "/" + id);
    }

    // The four editors side by side, each on its own screen.
    auto show = [](std::string prefix, std::string name)
    { return std::async(std::launch::async, showEditor, std::move(prefix), std::move(name)); };
    std::future<tShown> installedShown = show(installed().strTree, "installed");
    std::future<tShown> facelessShown = show(faceless, "faceless");
    std::future<tShown> unpackedShown = show(unpacked, "unpacked");
    std::future<tShown> copiedShown = show(copied, "copied");

    // The installed tree (its links absolute, to the system's files) shows what the editor draws.
    const tShown reference = installedShown.get();
    ASSERT_TRUE(reference.bShown) << reference.strErrors;
    EXPECT_EQ(reference.strErrors.find("UIA.Font"), std::string::npos) << reference.strErrors;

    // Without faces: every font resource the editor asks for is named, and its texts are where its screen
    // differs from the installed editor's.
    const tShown textless = facelessShown.get();
    ASSERT_TRUE(textless.bShown) << textless.strErrors;
    // The default font (1) and the headings' (12), each named once.
    for (const char* id : {"1", "12"})
        EXPECT_NE(textless.strErrors.find(
                      std::string("UIA.Font: font resource ") + id + ": cannot be loaded: " + faceless +
                      fonts + "/" + id + " links to ../../../fonts/truetype/dejavu/NoSuchFace" + id +
                      ".ttf, which does not exist, and the system's fonts hold no NoSuchFace" + id +
                      ".ttf\n"),
                  std::string::npos)
            << id << ":\n"
            << textless.strErrors;
    const std::vector<std::size_t> texts = differences(reference.vecScreen, textless.vecScreen);
    ASSERT_GT(texts.size(), 2000u) << "the installed editor draws little text";

    struct tTree
    {
        const char* szName;
        std::future<tShown>* pShown;
    };
    for (const tTree& tree : {tTree{"unpacked", &unpackedShown}, tTree{"copied", &copiedShown}})
    {
        const tShown moved = tree.pShown->get();
        ASSERT_TRUE(moved.bShown) << tree.szName << ": " << moved.strErrors;
        ASSERT_EQ(moved.vecScreen.size(), reference.vecScreen.size()) << tree.szName;
        std::size_t drawn = 0;
        for (const std::size_t at : texts)
            drawn += moved.vecScreen[at] == reference.vecScreen[at];
        // Nearly all: a status line may change while the screens are read.
        EXPECT_GE(drawn * 100, texts.size() * 95)
            << tree.szName << " draws " << drawn << " of the installed editor's " << texts.size()
            << " text pixels";
        EXPECT_EQ(moved.strErrors.find("UIA.Font"), std::string::npos)
            << tree.szName << ": " << moved.strErrors;
    }
}

} // namespace

} // namespace MovedTreeXvfbTests
