/*
 * Runs the built editor as a real process on a virtual X display and watches it from outside:
 * through /proc, through the service's message port, through xdotool's window search and through
 * screenshots. Each test first sets up a private user, whose environment variables the started
 * programs inherit, then starts the editor and polls until the expected state shows or the time is
 * up. Control then passes to the checks, and stopping the editor with SIGTERM must give exit code
 * 0. The helpers report a missing process, answer or picture as an empty or zero result, so that
 * the polling can simply try again.
 */
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessagePort.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/uia/testing/XvfbSession.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// Built where the build makes the editor program for the tests (not in the ThreadSanitizer run).
#ifdef VX_MAPWRIGHT_EXECUTABLE

namespace MapwrightProgramXvfbTests
{
namespace
{

using namespace std::chrono_literals;
using VX::GP::Testing::waitUntil;

/// The programs are sanitized builds: their start takes a while.
constexpr auto s_tStartTime = 90s;

/// A program the test started; ended by SIGTERM to its own process id.
class Program
{
public:
    explicit Program(const std::string& path)
    {
        // posix_spawn takes an array of writable char pointers, so the argument needs its own
        // mutable copy of the path.
        std::string argument0 = path;
        char* argv[] = {argument0.data(), nullptr};
        m_bRunning = ::posix_spawn(&m_nPid, path.c_str(), nullptr, nullptr, argv, environ) == 0;
    }
    // A failed ASSERT leaves the test early; the destructor then still ends the program and
    // collects it.
    ~Program() { stop(); }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    pid_t pid() const { return m_nPid; }
    bool isRunning() const { return m_bRunning; }

    /// Its exit code once it ended by itself within the time; nothing while it runs.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout)
    {
        int status = 0;
        const bool ended = waitUntil(
            [&]
            {
                // With WNOHANG, waitpid returns 0 while the child runs and its process id once it
                // has ended, which also collects it.
                const pid_t done = ::waitpid(m_nPid, &status, WNOHANG);
                return done == m_nPid;
            },
            timeout);
        if (!ended)
            return std::nullopt;
        // The child is collected now and the kernel may give its id to another process, so stop()
        // must no longer signal it.
        m_bRunning = false;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    /// SIGTERM and wait; its exit code, -1 when a signal ended it.
    int stop()
    {
        if (!m_bRunning)
            return -1;
        // Cleared before the signal, so that the destructor after an explicit stop() does nothing.
        m_bRunning = false;
        ::kill(m_nPid, SIGTERM);
        int status = 0;
        // A signal to the test itself can interrupt the wait; only then is it repeated. Any other
        // error ends the loop.
        while (::waitpid(m_nPid, &status, 0) < 0 && errno == EINTR)
        {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_nPid = 0;
    bool m_bRunning = false;
};

std::string readFile(const std::string& path)
{
    // A file that cannot be opened gives an empty string, which the /proc readers below take for
    // "no such process".
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

/// The process named "hubvane" whose environment carries this port prefix; 0 when none runs.
pid_t findService(const std::string& prefixSetting)
{
    // When /proc cannot be opened the pointer is null: the loop does not run, and unique_ptr does
    // not call closedir.
    std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), &::closedir);
    while (const dirent* entry = proc ? ::readdir(proc.get()) : nullptr)
    {
        const std::string folder = std::string("/proc/") + entry->d_name;
        // The kernel ends the name in "comm" with a newline. Entries of /proc that are no
        // processes have no such file, read as empty and are skipped, so the number conversion
        // below sees process ids only.
        if (readFile(folder + "/comm") != "hubvane\n")
            continue;
        const std::string environment = readFile(folder + "/environ");
        // Entries in "environ" end with a zero byte. Searching with that byte keeps a prefix
        // ending in 12 from matching another test's prefix ending in 123.
        if (environment.find(prefixSetting + '\0') != std::string::npos)
            return pid_t(std::stol(entry->d_name));
    }
    return 0;
}

/// Gone, or a zombie nobody collects yet.
bool hasEnded(pid_t pid)
{
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    // The line reads like "1234 (hubvane) Z ...": the state letter stands two characters after the
    // closing parenthesis. The search runs from the end because a program's name may itself
    // contain parentheses.
    const std::size_t close = stat.rfind(')');
    return stat.empty() || (close != std::string::npos && stat.size() > close + 2 && stat[close + 2] == 'Z');
}

/// The service's version word from its main port; nothing when it does not answer.
std::optional<std::uint32_t> serviceVersion()
{
    VX::HWL2::SimpleMessage<32> request(VX::ControllerManager::s_nGetServiceVersion, 4, 16, 4);
    if (!VX::HWL2::MessageSendPort::sendMessageToConnectionPort(request, nullptr))
        return std::nullopt;
    // The answer is read out of the same message object that was sent, at byte offset 16.
    return request.readU32(16);
}

bool hasWindowNamed(const std::string& title)
{
    std::string output;
    // xdotool takes the name as a regular expression; the anchors demand the whole title, so a
    // longer title that merely contains it does not count.
    VX::UIA::Testing::runProgram({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"},
                                 &output);
    return !output.empty();
}

/// A private set of the user's folders and ports, as a fresh user has them.
struct tPrivateUser
{
    // The initialisers run in the order the members are declared, not in the order written here.
    // folder() needs m_aTemp and the port setting needs m_strPrefix, so those two must stay
    // declared ahead of the environment guards.
    tPrivateUser()
        : m_strPrefix("mwprog" + std::to_string(::getpid())),
          m_aConfig("XDG_CONFIG_HOME", folder("config").c_str()),
          m_aData("XDG_DATA_HOME", folder("data").c_str()),
          m_aRuntime("XDG_RUNTIME_DIR", folder("runtime").c_str()),
          m_aPorts("VXHW_PORT_PREFIX", m_strPrefix.c_str())
    {
    }
    std::string folder(const char* name)
    {
        // Mode 0700 gives access to the owner alone, as the XDG rules demand of the runtime
        // folder.
        const std::string path = m_aTemp.file(name);
        ::mkdir(path.c_str(), 0700);
        return path;
    }

    VX::GP::Testing::TempFolder m_aTemp;
    std::string m_strPrefix;
    VX::GP::Testing::ScopedEnv m_aConfig;
    VX::GP::Testing::ScopedEnv m_aData;
    VX::GP::Testing::ScopedEnv m_aRuntime;
    VX::GP::Testing::ScopedEnv m_aPorts;
};

/// A screenshot of the whole screen, 0xRRGGBB per pixel by row.
struct tScreen
{
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<std::uint32_t> m_vecPixels;

    std::uint32_t at(int x, int y) const
    {
        // Outside the screen the result has its top byte set, which no 0xRRGGBB pixel has, so it
        // never equals a colour looked for.
        return x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight ? 0xFFFFFFFFu
                                                                 : m_vecPixels[std::size_t(y) * m_nWidth + x];
    }
};

tScreen takeScreenshot()
{
    tScreen screen;
    GdkWindow* root = gdk_get_default_root_window();
    GdkPixbuf* shot =
        gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
    // Without a picture the screen stays 0 by 0; findColour then finds nothing and the waiting
    // test takes another.
    if (shot == nullptr)
        return screen;
    screen.m_nWidth = gdk_pixbuf_get_width(shot);
    screen.m_nHeight = gdk_pixbuf_get_height(shot);
    // Rows may be padded at their end, so a row's start is computed from the stride and not from
    // width times channels.
    const int stride = gdk_pixbuf_get_rowstride(shot);
    const int channels = gdk_pixbuf_get_n_channels(shot);
    const guchar* pixels = gdk_pixbuf_read_pixels(shot);
    for (int y = 0; y < screen.m_nHeight; ++y)
        for (int x = 0; x < screen.m_nWidth; ++x)
        {
            const guchar* p = pixels + std::size_t(y) * stride + std::size_t(x) * channels;
            // Red goes to the top: the bytes 1E, 6B, 4A become 0x1E6B4A. A fourth channel, if
            // there is one, is left out.
            screen.m_vecPixels.push_back((std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2]);
        }
    // The pixel pointer belongs to the pixbuf and must not be used after this.
    g_object_unref(shot);
    return screen;
}

/// The bounding box (x1, y1, x2, y2 exclusive) of the pixels of a colour; empty when none.
std::optional<std::array<int, 4>> findColour(const tScreen& screen, std::uint32_t colour)
{
    std::optional<std::array<int, 4>> box;
    for (int y = 0; y < screen.m_nHeight; ++y)
        for (int x = 0; x < screen.m_nWidth; ++x)
            if (screen.at(x, y) == colour)
            {
                // The first hit makes a box of one pixel, later hits widen it. Pixels at (10, 5)
                // and (12, 8) give {10, 5, 13, 9}, as the right and lower edges are exclusive.
                if (!box)
                    box = std::array<int, 4>{x, y, x + 1, y + 1};
                (*box)[0] = std::min((*box)[0], x);
                (*box)[1] = std::min((*box)[1], y);
                (*box)[2] = std::max((*box)[2], x + 1);
                (*box)[3] = std::max((*box)[3], y + 1);
            }
    return box;
}

/// The five most common colours with their counts, for a failure message.
std::string commonColours(const tScreen& screen)
{
    std::map<std::uint32_t, int> counts;
    for (std::uint32_t colour : screen.m_vecPixels)
        ++counts[colour];
    // The count comes first in the pair, so that sorting orders by frequency; the reverse
    // iterators put the largest first.
    std::vector<std::pair<int, std::uint32_t>> sorted;
    for (const auto& [colour, count] : counts)
        sorted.emplace_back(count, colour);
    std::sort(sorted.rbegin(), sorted.rend());
    std::ostringstream text;
    for (std::size_t i = 0; i < sorted.size() && i < 8; ++i)
        text << std::hex << sorted[i].second << std::dec << ":" << sorted[i].first << " ";
    return text.str();
}

} // namespace

TEST(MapwrightProgram, StartsTheServiceShowsItsWindowAndASecondStartEndsAtOnce)
{
    VX_UIA_RUN_UNDER_XVFB();
    // Must exist before a program starts, since a child gets its copy of the environment at the
    // spawn.
    tPrivateUser user;
    const std::string& prefix = user.m_strPrefix;
    // As `make run` starts it: the service is the one beside the editor.
    ::unsetenv("VX_HUBVANE_PATH");
    // Makes sure that the version read later comes from the service this editor starts and not
    // from one already listening under the prefix.
    ASSERT_FALSE(serviceVersion()) << "no service of this test runs yet";

    Program editor(VX_MAPWRIGHT_EXECUTABLE);
    ASSERT_TRUE(editor.isRunning());
    // The predicate below stores the process id here as it polls; the end of the test needs it to
    // stop the service.
    pid_t service = 0;
    EXPECT_TRUE(
        waitUntil([&] { return (service = findService("VXHW_PORT_PREFIX=" + prefix)) != 0; }, s_tStartTime))
        << "the editor starts the service";
    // No answer is an empty optional, which differs from the number, so the wait goes on until the
    // service replies with exactly this version.
    EXPECT_TRUE(waitUntil([&] { return serviceVersion() == 0x00020100u; }, s_tStartTime));
    EXPECT_TRUE(waitUntil([&] { return hasWindowNamed("Mapwright"); }, s_tStartTime))
        << "the main window shows";

    Program second(VX_MAPWRIGHT_EXECUTABLE);
    ASSERT_TRUE(second.isRunning());
    // A second editor still running at the timeout gives an empty optional, which is unequal to 0
    // and fails too.
    EXPECT_EQ(second.waitForExit(s_tStartTime), 0) << "a second editor of the user ends at once";
    // The optional is tested for holding a value: even an exit code of 0 would count as ended
    // here.
    EXPECT_FALSE(editor.waitForExit(0ms)) << "the first runs on";

    EXPECT_EQ(editor.stop(), 0);
    // The service is no child of the test, so its end is polled through /proc. Without the guard,
    // kill with process id 0 would signal the test's own process group.
    if (service != 0)
    {
        ::kill(service, SIGTERM);
        EXPECT_TRUE(waitUntil([&] { return hasEnded(service); }, 30s));
    }
}

#ifdef VX_MAPWRIGHT_TEST_DEVICE_EXECUTABLE
TEST(MapwrightProgram, TheTestDevicesPictureShowsItsBackgroundAndTheFrameAroundItsDefaultControl)
{
    VX_UIA_RUN_UNDER_XVFB();
    // This process takes the screenshots itself and so needs its own connection to the display.
    ASSERT_TRUE(gdk_init_check(nullptr, nullptr)) << "the X server of the test cannot be reached";
    tPrivateUser user;
    // No service: the picture does not need one.
    VX::GP::Testing::ScopedEnv service("VX_HUBVANE_PATH", "/nonexistent/hubvane");
    constexpr std::uint32_t kBackground = 0x1E6B4A; // the test picture's ground
    constexpr std::uint32_t kFrame = 0xF5A623;      // the skin's selection frame

    Program editor(VX_MAPWRIGHT_TEST_DEVICE_EXECUTABLE);
    ASSERT_TRUE(editor.isRunning());
    ASSERT_TRUE(waitUntil([&] { return hasWindowNamed("Mapwright"); }, s_tStartTime));
    // Kept outside the predicate: the last screenshot and frame serve the failure message and all
    // checks below.
    std::optional<std::array<int, 4>> frame;
    tScreen screen;
    EXPECT_TRUE(waitUntil(
        [&]
        {
            screen = takeScreenshot();
            frame = findColour(screen, kFrame);
            // Both colours are required, since a window caught half drawn may show just one of
            // them.
            return frame && findColour(screen, kBackground);
        },
        std::chrono::seconds(40)))
        << "the picture and the frame show; the screen's colours: " << commonColours(screen);
    ASSERT_TRUE(frame);
    const auto [x1, y1, x2, y2] = *frame;
    std::ostringstream rows;
    // Samples rows from one above the frame to at most one below it. A frame 60 high gives steps
    // of 10 and seven rows; below a height of 6 the step is held at 1, as 0 would loop forever.
    for (int y = y1 - 1; y <= y2; y += std::max(1, (y2 - y1) / 6))
    {
        rows << "\n" << y << ":";
        for (int x = x1 - 1; x <= x2; ++x)
            rows << (screen.at(x, y) == kFrame ? 'F' : screen.at(x, y) == kBackground ? '.' : 'c');
    }
    SCOPED_TRACE("frame " + std::to_string(x1) + "," + std::to_string(y1) + "-" + std::to_string(x2) + "," +
                 std::to_string(y2) + rows.str());
    // A ring of 2 pixels around the control, on the picture's ground.
    for (int d = 0; d < 2; ++d)
    {
        // Both rings are probed at the middle of each side. With x1 = 100 and x2 = 150 the columns
        // are 100 and 101 on the left, 149 and 148 on the right.
        EXPECT_EQ(screen.at(x1 + d, (y1 + y2) / 2), kFrame);
        EXPECT_EQ(screen.at(x2 - 1 - d, (y1 + y2) / 2), kFrame);
        EXPECT_EQ(screen.at((x1 + x2) / 2, y1 + d), kFrame);
        EXPECT_EQ(screen.at((x1 + x2) / 2, y2 - 1 - d), kFrame);
    }
    // The third pixel inwards must differ, or the ring would be thicker than 2.
    EXPECT_NE(screen.at(x1 + 2, (y1 + y2) / 2), kFrame) << "the control inside the frame";
    EXPECT_NE(screen.at((x1 + x2) / 2, y1 + 2), kFrame);
    EXPECT_EQ(screen.at(x1 - 1, (y1 + y2) / 2), kBackground) << "the picture's ground around the frame";
    EXPECT_EQ(screen.at((x1 + x2) / 2, y1 - 1), kBackground);
    EXPECT_EQ(editor.stop(), 0);
}
#endif

} // namespace MapwrightProgramXvfbTests

#endif // VX_MAPWRIGHT_EXECUTABLE
