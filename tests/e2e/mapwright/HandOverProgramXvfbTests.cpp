#include "EditorProgram.h"
#include "linux/InstanceHandOffOSImpl.h"
#include "vx/gp/UniqueFd.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hwl2/maps/Sonavex/TrelkinMap.h"
#include "vx/uia/Picture.h"
#include "vx/uia/testing/PngEncoder.h"
#include "vx/uia/testing/XvfbSession.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Last: Xlib defines macros (None, Status, Bool) that other headers use as names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// The hand-over of later starts between the real editor programs under Xvfb: a client that trickles bytes
// into the hand-over socket holds up neither the window's repaint (measured on the X server's screen) nor a
// file another start hands over meanwhile; every hand-over of a burst opens; a start that finds the lock
// taken before the first start listens hands its file over. Under a window manager (openbox) the editor's
// window holds the keyboard focus when it starts, its dialog takes it and gives it back, and a hand-over
// brings the window back to the front with the focus from another program's window. Built where the build
// makes the editor program (not in the ThreadSanitizer run).
#ifdef VX_MAPWRIGHT_EXECUTABLE

namespace HandOverProgramXvfbTests
{
namespace
{

using namespace std::chrono_literals;
using EditorProgram::Editor;
using EditorProgram::tPrivateUser;
using VX::GP::Testing::waitUntil;
using VX::UIA::Testing::findVisibleWindow;
using tClock = std::chrono::steady_clock;

/// The programs are sanitized builds: their start takes a while.
constexpr auto s_tStartTime = 120s;
/// What the editor says when it opened a handed-over file.
const std::string s_strOpened = "Mapwright.Startup: Opened ";

/// A template of the controller the editor shows first when nothing is plugged (the first keyboard),
/// named `name`, written to `path`.
void writeKeyboardTemplate(const std::string& path, const std::string& name)
{
    VX::HWL2::Sonavex::Trelkin::Map map(0);
    map.setMapName(name);
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("vx-controller-midi-map");
    root.append_attribute("version") = "1";
    map.writeMap(root, false);
    std::ofstream out(path, std::ios::binary);
    doc.save(out, "  ");
}

/// The files `path` of the lines "Opened <path> as template" the editor said, each once.
std::set<std::string> openedFiles(const Editor& editor)
{
    std::set<std::string> files;
    std::istringstream in(editor.errors());
    for (std::string line; std::getline(in, line);)
    {
        const std::size_t at = line.find(s_strOpened);
        const std::size_t end = line.find(" as template", at);
        if (at != std::string::npos && end != std::string::npos)
            files.insert(line.substr(at + s_strOpened.size(), end - at - s_strOpened.size()));
    }
    return files;
}

/// The test's own connection to the X server: it reads the screen and lays windows over the editor's.
class XScreen
{
public:
    struct tArea
    {
        int m_nX = 0;
        int m_nY = 0;
        int m_nWidth = 0;
        int m_nHeight = 0;
    };

    XScreen() : m_pDisplay(XOpenDisplay(nullptr), &XCloseDisplay)
    {
        // A window that went meanwhile is a failed read, not the end of the test program.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    bool isOpen() const { return m_pDisplay != nullptr; }

    /// The window (its decimal id) on the screen: where it lies, empty when it cannot be read.
    std::optional<tArea> windowArea(const std::string& id) const
    {
        const Window window = Window(std::stoul(id));
        XWindowAttributes attributes{};
        Window child = 0;
        tArea area;
        if (XGetWindowAttributes(display(), window, &attributes) == 0 ||
            !XTranslateCoordinates(display(), window, root(), 0, 0, &area.m_nX, &area.m_nY, &child))
            return std::nullopt;
        area.m_nWidth = attributes.width;
        area.m_nHeight = attributes.height;
        return area;
    }

    /// A window of another program (this test's connection) over `area`, plain `colour`, titled `title`,
    /// mapped as a program maps its windows (a window manager decides where and whether it has the
    /// focus); its decimal id. Destroyed with this connection.
    std::string showOtherWindow(const tArea& area, unsigned long colour, const char* title) const
    {
        const Window window =
            XCreateSimpleWindow(display(), root(), area.m_nX, area.m_nY, unsigned(area.m_nWidth),
                                unsigned(area.m_nHeight), 0, 0, colour);
        XStoreName(display(), window, title);
        XSizeHints place{};
        place.flags = USPosition | USSize;
        place.x = area.m_nX;
        place.y = area.m_nY;
        place.width = area.m_nWidth;
        place.height = area.m_nHeight;
        XSetWMNormalHints(display(), window, &place);
        XWMHints hints{};
        hints.flags = InputHint;
        hints.input = True;
        XSetWMHints(display(), window, &hints);
        XMapWindow(display(), window);
        XSync(display(), False);
        return std::to_string(window);
    }

    /// The pixels (0xRRGGBB, by row) the screen shows in `area`.
    std::vector<std::uint32_t> grab(const tArea& area) const
    {
        std::vector<std::uint32_t> pixels;
        XImage* image = XGetImage(display(), root(), area.m_nX, area.m_nY, unsigned(area.m_nWidth),
                                  unsigned(area.m_nHeight), AllPlanes, ZPixmap);
        if (image == nullptr)
            return pixels;
        pixels.reserve(std::size_t(area.m_nWidth) * std::size_t(area.m_nHeight));
        for (int y = 0; y < area.m_nHeight; ++y)
            for (int x = 0; x < area.m_nWidth; ++x)
                pixels.push_back(std::uint32_t(XGetPixel(image, x, y)) & 0xFFFFFFu);
        XDestroyImage(image);
        return pixels;
    }

    /// The whole screen as a PNG file `name`.png in the test's artefacts folder.
    void saveScreenshot(const std::string& name) const
    {
        const tArea all{0, 0, DisplayWidth(display(), DefaultScreen(display())),
                        DisplayHeight(display(), DefaultScreen(display()))};
        const std::vector<std::uint32_t> pixels = grab(all);
        if (pixels.empty())
            return;
        VX::UIA::Picture picture;
        picture.setSize(all.m_nWidth, all.m_nHeight);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            picture.getPixels()[i] = 0xFF000000u | pixels[i];
        const std::filesystem::path folder =
            std::filesystem::path(VX_MAPWRIGHT_ARTEFACT_DIR).parent_path() / "hand-over";
        std::filesystem::create_directories(folder);
        const auto png = VX::UIA::Testing::encodePng(picture);
        std::ofstream(folder / (name + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }

    /// How long the window under `area` takes to show again what it showed in `area` after a window of
    /// another client that covered it goes: the time from the cover's going (as the X server has it) to
    /// the screen showing the old pixels again. Nothing when the area does not hold still first, or is not
    /// repainted within 10 s.
    std::optional<std::chrono::milliseconds> repaintTime(const tArea& area) const
    {
        // Still: two reads alike in a row.
        std::vector<std::uint32_t> before = grab(area);
        if (!waitUntil(
                [&]
                {
                    std::vector<std::uint32_t> now = grab(area);
                    const bool same = now == before;
                    before = std::move(now);
                    return same;
                },
                10s))
            return std::nullopt;
        const unsigned long cover = 0xFF00FF;
        const Window window =
            XCreateSimpleWindow(display(), root(), area.m_nX, area.m_nY, unsigned(area.m_nWidth),
                                unsigned(area.m_nHeight), 0, 0, cover);
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        XChangeWindowAttributes(display(), window, CWOverrideRedirect, &attributes);
        XMapRaised(display(), window);
        XSync(display(), False);
        const bool covered = waitUntil(
            [&]
            {
                const std::vector<std::uint32_t> now = grab(area);
                return !now.empty() &&
                       std::all_of(now.begin(), now.end(), [&](std::uint32_t p) { return p == cover; });
            },
            10s);
        XUnmapWindow(display(), window);
        XSync(display(), False);
        const tClock::time_point gone = tClock::now();
        const bool repainted = covered && waitUntil([&] { return grab(area) == before; }, 10s);
        const tClock::time_point shown = tClock::now();
        XDestroyWindow(display(), window);
        XSync(display(), False);
        if (!repainted)
            return std::nullopt;
        return std::chrono::duration_cast<std::chrono::milliseconds>(shown - gone);
    }

private:
    Display* display() const { return m_pDisplay.get(); }
    Window root() const { return DefaultRootWindow(display()); }

    std::unique_ptr<Display, int (*)(Display*)> m_pDisplay;
};

/// The middle of a sorted copy.
std::chrono::milliseconds median(std::vector<std::chrono::milliseconds> times)
{
    std::sort(times.begin(), times.end());
    return times.empty() ? 0ms : times[times.size() / 2];
}

std::string describe(const std::vector<std::chrono::milliseconds>& times)
{
    std::ostringstream text;
    for (const auto& time : times)
        text << time.count() << " ms ";
    return text.str();
}

/// A client of the user on the hand-over socket that sends one byte every `gap` and never ends its
/// message (at its own end it sends a NUL, which spoils it); when the editor drops it, it connects again.
class TrickleClient
{
public:
    TrickleClient(const std::string& path, std::chrono::milliseconds gap)
    {
        m_aThread = std::thread(
            [this, path, gap]
            {
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
                // A byte every `gap` on a fixed beat; dropped, it connects again at once.
                while (!m_bStop)
                {
                    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                    const bool connected =
                        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
                    if (connected)
                        ++m_nConnections;
                    auto beat = tClock::now();
                    while (connected && !m_bStop && ::send(fd, "/", 1, MSG_NOSIGNAL) == 1)
                    {
                        ++m_nSent;
                        beat += gap;
                        std::unique_lock<std::mutex> lock(m_mtxStop);
                        m_cvStop.wait_until(lock, beat, [this] { return m_bStop.load(); });
                    }
                    // Its text never becomes a request: a NUL spoils it before the end.
                    if (connected)
                        ::send(fd, "", 1, MSG_NOSIGNAL);
                    ::close(fd);
                    if (!connected)
                    {
                        std::unique_lock<std::mutex> lock(m_mtxStop);
                        m_cvStop.wait_for(lock, gap, [this] { return m_bStop.load(); });
                    }
                }
            });
    }
    ~TrickleClient()
    {
        {
            std::lock_guard<std::mutex> lock(m_mtxStop);
            m_bStop = true;
        }
        m_cvStop.notify_all();
        m_aThread.join();
    }
    int sent() const { return m_nSent; }
    int connections() const { return m_nConnections; }

private:
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nSent{0};
    std::atomic<int> m_nConnections{0};
    std::mutex m_mtxStop;
    std::condition_variable m_cvStop;
    std::thread m_aThread;
};

/// A private user, the X server and the editor started on them.
class HandOverProgram : public ::testing::Test
{
protected:
    /// The first editor, up and painted; false when it does not come up.
    bool startFirst()
    {
        m_pEditor = std::make_unique<Editor>(std::vector<std::string>{}, m_aUser.path("editor.err"));
        return m_pEditor->isRunning() && waitForWindow();
    }
    bool waitForWindow()
    {
        return waitUntil([&] { return !(m_strWindow = findVisibleWindow("^Mapwright$")).empty(); },
                         s_tStartTime) &&
               waitUntil([&] { return m_pEditor->errorsSay("Mapwright.Startup: Main window painted"); }, 60s);
    }
    /// A template file `name`.mwt16 of the shown controller, by its path.
    std::string templateFile(const std::string& name)
    {
        const std::string path = m_aUser.path(name + ".mwt16");
        writeKeyboardTemplate(path, name);
        return path;
    }
    /// A second start with `file`: ended by itself, saying that it handed its command line over.
    void expectHandedOver(Editor& second)
    {
        EXPECT_EQ(second.waitForExit(s_tStartTime), 0) << "the second start ends";
        EXPECT_TRUE(second.errorsSay("Mapwright is running already: handed the command line to it"))
            << second.errors();
    }

    /// The screen once the window shows something else than `before` and holds still (the editor logs
    /// an opened file before it paints it); the whole screen's pixels.
    std::vector<std::uint32_t> shownAfter(const std::vector<std::uint32_t>& before)
    {
        const XScreen::tArea all{0, 0, 1280, 1024};
        std::vector<std::uint32_t> last = m_aScreen.grab(all);
        waitUntil(
            [&]
            {
                std::vector<std::uint32_t> now = m_aScreen.grab(all);
                const bool still = now == last && now != before;
                last = std::move(now);
                return still;
            },
            30s);
        return last;
    }

    tPrivateUser m_aUser{"mwhand"};
    /// No service: the hand-over needs none.
    VX::GP::Testing::ScopedEnv m_aService{"VX_HUBVANE_PATH", "/nonexistent/hubvane"};
    XScreen m_aScreen;
    std::unique_ptr<Editor> m_pEditor;
    std::string m_strWindow;
};

} // namespace

TEST_F(HandOverProgram, ATricklingClientHoldsUpNeitherTheRepaintNorAFileHandedOverMeanwhile)
{
    VX_UIA_RUN_UNDER_XVFB();
    ASSERT_TRUE(m_aScreen.isOpen()) << "the X server of the test cannot be reached";
    ASSERT_TRUE(startFirst()) << m_pEditor->errors();
    const std::optional<XScreen::tArea> window = m_aScreen.windowArea(m_strWindow);
    ASSERT_TRUE(window);
    // The middle of the window: the controller's picture.
    const XScreen::tArea area{window->m_nX + window->m_nWidth / 3, window->m_nY + window->m_nHeight / 3,
                              window->m_nWidth / 3, window->m_nHeight / 3};
    const std::vector<std::uint32_t> shown = m_aScreen.grab(area);
    ASSERT_GT(std::set<std::uint32_t>(shown.begin(), shown.end()).size(), 1u)
        << "the area shows a picture, not a plain ground the X server could fill alone";
    m_aScreen.saveScreenshot("trickle-1-first-editor");

    // The repaint of an uncovered part of the window, alone and while a client trickles in turn (a load of
    // the machine meets both alike); the first ones warm the drawing up.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(m_aScreen.repaintTime(area))
            << "the window repaints what a window passing over it uncovered";
    constexpr int s_nRepaints = 9;
    const std::string socket = VX::DETAIL::InstanceHandOffOSImpl::socketPath();
    std::vector<std::chrono::milliseconds> alone;
    std::vector<std::chrono::milliseconds> trickled;
    for (int i = 0; i < s_nRepaints; ++i)
    {
        const std::optional<std::chrono::milliseconds> time = m_aScreen.repaintTime(area);
        ASSERT_TRUE(time) << "the window repaints what a window passing over it uncovered";
        alone.push_back(*time);
        TrickleClient trickle(socket, 400ms);
        ASSERT_TRUE(waitUntil([&] { return trickle.sent() >= 2; }, 10s)) << "the client trickles";
        const std::optional<std::chrono::milliseconds> whileTrickled = m_aScreen.repaintTime(area);
        ASSERT_TRUE(whileTrickled) << "the window repaints while the client trickles";
        trickled.push_back(*whileTrickled);
    }
    std::chrono::milliseconds openedAfter{0};
    {
        TrickleClient trickle(socket, 400ms);
        ASSERT_TRUE(waitUntil([&] { return trickle.sent() >= 2; }, 10s)) << "the client trickles";
        m_aScreen.saveScreenshot("trickle-2-repainted-while-trickling");

        // A file handed over by a second start meanwhile opens at once: the trickling client holds no turn
        // of the editor.
        const std::string file = templateFile("Handed-while-trickling");
        Editor second({file}, m_aUser.path("second.err"));
        expectHandedOver(second);
        const tClock::time_point handed = tClock::now();
        EXPECT_TRUE(waitUntil([&] { return openedFiles(*m_pEditor).count(file) == 1; }, 1s))
            << "opened within 1 s of the second start's end: " << m_pEditor->errors();
        openedAfter = std::chrono::duration_cast<std::chrono::milliseconds>(tClock::now() - handed);
        EXPECT_TRUE(waitUntil([&] { return trickle.connections() >= 2; }, 10s))
            << "the editor drops the slow client at its deadline: " << trickle.sent() << " bytes sent";
        m_aScreen.saveScreenshot("trickle-3-handed-file-opened");
    }
    // The times for a person to read beside the screenshots.
    std::ofstream(std::filesystem::path(VX_MAPWRIGHT_ARTEFACT_DIR).parent_path() / "hand-over" /
                  "repaint-times.txt")
        << "repaint alone: " << describe(alone) << "\nrepaint while a client trickles: " << describe(trickled)
        << "\nthe file handed over meanwhile opened " << openedAfter.count()
        << " ms after the second start ended\n";
    EXPECT_LE(median(trickled).count(), (median(alone) + 50ms).count())
        << "alone: " << describe(alone) << "; while trickling: " << describe(trickled);
    EXPECT_EQ(openedFiles(*m_pEditor).size(), 1u)
        << "the trickled bytes are no file: " << m_pEditor->errors();
    EXPECT_EQ(m_pEditor->stop(), 0) << m_pEditor->errors();
}

TEST_F(HandOverProgram, EveryHandOverOfABurstOpens)
{
    VX_UIA_RUN_UNDER_XVFB();
    ASSERT_TRUE(m_aScreen.isOpen()) << "the X server of the test cannot be reached";
    ASSERT_TRUE(startFirst()) << m_pEditor->errors();
    std::set<std::string> expected;

    // Second starts of the program at once, as many as a sanitized build starts in reasonable time.
    constexpr int s_nPrograms = 20;
    {
        std::vector<std::unique_ptr<Editor>> seconds;
        for (int i = 0; i < s_nPrograms; ++i)
        {
            const std::string file = templateFile("Started-" + std::to_string(i));
            expected.insert(file);
            seconds.push_back(std::make_unique<Editor>(std::vector<std::string>{file},
                                                       m_aUser.path("second" + std::to_string(i) + ".err")));
        }
        for (const auto& second : seconds)
            expectHandedOver(*second);
    }
    EXPECT_TRUE(waitUntil([&] { return openedFiles(*m_pEditor) == expected; }, 60s))
        << openedFiles(*m_pEditor).size() << " of " << expected.size() << " opened: " << m_pEditor->errors();
    const std::vector<std::uint32_t> afterPrograms = shownAfter({});
    m_aScreen.saveScreenshot("burst-1-programs");

    // 200 more at once through the program's own client, from 8 threads, as quick as they come.
    constexpr int s_nThreads = 8;
    constexpr int s_nEach = 25;
    std::vector<std::string> files;
    for (int i = 0; i < s_nThreads * s_nEach; ++i)
    {
        files.push_back(templateFile("Burst-" + std::to_string(i)));
        expected.insert(files.back());
    }
    std::atomic<int> handed{0};
    std::vector<std::thread> starts;
    for (int t = 0; t < s_nThreads; ++t)
        starts.emplace_back(
            [&, t]
            {
                for (int i = 0; i < s_nEach; ++i)
                    if (VX::DETAIL::InstanceHandOffOSImpl::handOver(files[std::size_t(t * s_nEach + i)]))
                        ++handed;
            });
    for (std::thread& start : starts)
        start.join();
    EXPECT_EQ(handed.load(), s_nThreads * s_nEach) << "every start reached the editor";
    EXPECT_TRUE(waitUntil([&] { return openedFiles(*m_pEditor) == expected; }, 180s))
        << openedFiles(*m_pEditor).size() << " of " << expected.size() << " opened";
    shownAfter(afterPrograms);
    m_aScreen.saveScreenshot("burst-2-all-opened");
    EXPECT_EQ(m_pEditor->stop(), 0) << m_pEditor->errors();
}

TEST_F(HandOverProgram, AStartThatFindsTheLockTakenBeforeTheFirstListensHandsItsFileOver)
{
    VX_UIA_RUN_UNDER_XVFB();
    ASSERT_TRUE(m_aScreen.isOpen()) << "the X server of the test cannot be reached";
    const std::string file = templateFile("Handed-during-the-start");

    // The moment of a first start that holds the single-instance lock and listens on no socket yet: the
    // test holds the lock, and knows by the lock file's closing that the second start has looked at it.
    const std::string lockFile = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/mapwright.lock";
    VX::GP::UniqueFd lock(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    ASSERT_TRUE(lock.valid());
    ASSERT_EQ(::flock(lock.get(), LOCK_EX | LOCK_NB), 0);
    VX::GP::UniqueFd watch(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    ASSERT_TRUE(watch.valid());
    ASSERT_GE(::inotify_add_watch(watch.get(), lockFile.c_str(), IN_CLOSE_WRITE | IN_CLOSE_NOWRITE), 0);
    Editor second({file}, m_aUser.path("second.err"));
    ASSERT_TRUE(second.isRunning());
    EXPECT_TRUE(waitUntil(
        [&]
        {
            alignas(inotify_event) char events[4096];
            return ::read(watch.get(), events, sizeof(events)) > 0;
        },
        s_tStartTime))
        << "the second start looks at the lock: " << second.errors();
    EXPECT_FALSE(second.waitForExit(0ms)) << "it waits for the first to listen: " << second.errors();

    // The first start goes on: it takes the lock and starts.
    lock.reset();
    m_pEditor = std::make_unique<Editor>(std::vector<std::string>{}, m_aUser.path("editor.err"));
    expectHandedOver(second);
    EXPECT_FALSE(m_pEditor->waitForExit(0ms)) << "the first runs on: " << m_pEditor->errors();
    EXPECT_TRUE(waitForWindow()) << m_pEditor->errors();
    EXPECT_TRUE(waitUntil([&] { return openedFiles(*m_pEditor).count(file) == 1; }, 60s))
        << "the file handed over during the first's start opens: " << m_pEditor->errors();
    m_aScreen.saveScreenshot("start-1-file-handed-during-the-start");
    EXPECT_EQ(m_pEditor->stop(), 0) << m_pEditor->errors();
}

TEST_F(HandOverProgram, UnderAWindowManagerTheWindowHoldsTheKeysAtStartInItsDialogAndAfterAHandOver)
{
    VX_UIA_RUN_UNDER_XVFB_MANAGED(1280, 1024);
    using VX::UIA::Testing::getInputFocus;
    using VX::UIA::Testing::holdsInputFocus;
    using VX::UIA::Testing::runProgram;
    ASSERT_TRUE(m_aScreen.isOpen()) << "the X server of the test cannot be reached";
    ASSERT_TRUE(startFirst()) << m_pEditor->errors();
    EXPECT_TRUE(waitUntil([&] { return holdsInputFocus(m_strWindow); }, 20s))
        << "the started editor holds the keys; the focus is on " << getInputFocus();
    m_aScreen.saveScreenshot("focus-1-started");

    // Keys reach it without a click: the shortcut opens the preferences, which take the keys; Escape
    // closes them and the keys are the window's again.
    ASSERT_EQ(runProgram({"xdotool", "key", "--clearmodifiers", "ctrl+comma"}), 0);
    std::string preferences;
    EXPECT_TRUE(waitUntil([&] { return !(preferences = findVisibleWindow("^Preferences$")).empty(); }, 30s))
        << "Ctrl+comma opened the preferences: " << m_pEditor->errors();
    EXPECT_TRUE(waitUntil([&] { return holdsInputFocus(preferences); }, 20s))
        << "the preferences hold the keys; the focus is on " << getInputFocus();
    m_aScreen.saveScreenshot("focus-2-preferences");
    ASSERT_EQ(runProgram({"xdotool", "key", "--clearmodifiers", "Escape"}), 0);
    EXPECT_TRUE(waitUntil([&] { return findVisibleWindow("^Preferences$").empty(); }, 30s))
        << "Escape closed the preferences";
    EXPECT_TRUE(waitUntil([&] { return holdsInputFocus(m_strWindow); }, 20s))
        << "the keys went back to the window; the focus is on " << getInputFocus();

    // Another program's window over the editor's middle takes the focus; a second start hands its file
    // over, and the editor's window comes back to the front with the keys.
    const std::optional<XScreen::tArea> window = m_aScreen.windowArea(m_strWindow);
    ASSERT_TRUE(window);
    const XScreen::tArea middle{window->m_nX + window->m_nWidth / 4, window->m_nY + window->m_nHeight / 4,
                                window->m_nWidth / 2, window->m_nHeight / 2};
    const std::uint32_t cover = 0xFF00FF;
    const std::string other = m_aScreen.showOtherWindow(middle, cover, "Another program");
    ASSERT_EQ(runProgram({"xdotool", "windowactivate", "--sync", other}), 0);
    ASSERT_TRUE(waitUntil([&] { return holdsInputFocus(other); }, 20s)) << getInputFocus();
    const XScreen::tArea inner{middle.m_nX + 40, middle.m_nY + 40, middle.m_nWidth - 80,
                               middle.m_nHeight - 80};
    const auto covered = [&]
    {
        const std::vector<std::uint32_t> pixels = m_aScreen.grab(inner);
        return !pixels.empty() &&
               std::all_of(pixels.begin(), pixels.end(), [&](std::uint32_t pixel) { return pixel == cover; });
    };
    ASSERT_TRUE(waitUntil(covered, 20s)) << "the other program's window lies over the editor";
    m_aScreen.saveScreenshot("focus-3-another-window-in-front");
    const std::string file = templateFile("Handed-to-the-back");
    Editor second({file}, m_aUser.path("second.err"));
    expectHandedOver(second);
    EXPECT_TRUE(waitUntil([&] { return openedFiles(*m_pEditor).count(file) == 1; }, 60s))
        << m_pEditor->errors();
    EXPECT_TRUE(waitUntil([&] { return holdsInputFocus(m_strWindow); }, 20s))
        << "the window took the keys at the hand-over; the focus is on " << getInputFocus();
    EXPECT_TRUE(waitUntil([&] { return !covered(); }, 20s)) << "the window came to the front";
    m_aScreen.saveScreenshot("focus-4-handed-over");
    EXPECT_EQ(m_pEditor->stop(), 0) << m_pEditor->errors();
}

} // namespace HandOverProgramXvfbTests

#endif // VX_MAPWRIGHT_EXECUTABLE
