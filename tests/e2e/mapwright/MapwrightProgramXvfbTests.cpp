#include "EditorGtkDriving.h"
#include "EditorProgram.h"
#include "FramedWindow.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessagePort.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/ControllerManager.h"
#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/testing/ProjectSkinPane.h"
#include "vx/mapwright/testing/TestDeviceBinding.h"
#include "vx/uia/Picture.h"
#include "vx/uia/testing/PixelProbe.h"
#include "vx/uia/testing/PngEncoder.h"
#include "vx/uia/testing/XvfbSession.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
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
using EditorProgram::readFile;
using EditorProgram::tPrivateUser;
using VX::GP::Testing::waitUntil;

/// The programs are sanitized builds: their start takes a while.
constexpr auto s_tStartTime = 90s;

/// A program the test started; ended by SIGTERM to its own process id.
class Program
{
public:
    explicit Program(const std::string& path)
    {
        std::string argument0 = path;
        char* argv[] = {argument0.data(), nullptr};
        m_bRunning = ::posix_spawn(&m_nPid, path.c_str(), nullptr, nullptr, argv, environ) == 0;
    }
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
                const pid_t done = ::waitpid(m_nPid, &status, WNOHANG);
                return done == m_nPid;
            },
            timeout);
        if (!ended)
            return std::nullopt;
        m_bRunning = false;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    /// SIGTERM and wait; its exit code, -1 when a signal ended it.
    int stop()
    {
        if (!m_bRunning)
            return -1;
        m_bRunning = false;
        ::kill(m_nPid, SIGTERM);
        int status = 0;
        while (::waitpid(m_nPid, &status, 0) < 0 && errno == EINTR)
        {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_nPid = 0;
    bool m_bRunning = false;
};

/// The process named "hubvane" whose environment carries this port prefix; 0 when none runs.
pid_t findService(const std::string& prefixSetting)
{
    std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), &::closedir);
    while (const dirent* entry = proc ? ::readdir(proc.get()) : nullptr)
    {
        const std::string folder = std::string("/proc/") + entry->d_name;
        if (readFile(folder + "/comm") != "hubvane\n")
            continue;
        const std::string environment = readFile(folder + "/environ");
        if (environment.find(prefixSetting + '\0') != std::string::npos)
            return pid_t(std::stol(entry->d_name));
    }
    return 0;
}

/// Gone, or a zombie nobody collects yet.
bool hasEnded(pid_t pid)
{
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    return stat.empty() || (close != std::string::npos && stat.size() > close + 2 && stat[close + 2] == 'Z');
}

/// The service's version word from its main port; nothing when it does not answer.
std::optional<std::uint32_t> serviceVersion()
{
    VX::HWL2::SimpleMessage<32> request(VX::ControllerManager::s_nGetServiceVersion, 4, 16, 4);
    if (!VX::HWL2::MessageSendPort::sendMessageToConnectionPort(request, nullptr))
        return std::nullopt;
    return request.readU32(16);
}

bool hasWindowNamed(const std::string& title)
{
    return !VX::UIA::Testing::findVisibleWindow("^" + title + "$").empty();
}

/// A screenshot of the whole screen, 0xRRGGBB per pixel by row.
struct tScreen
{
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<std::uint32_t> m_vecPixels;

    std::uint32_t at(int x, int y) const
    {
        return x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight ? 0xFFFFFFFFu
                                                                 : m_vecPixels[std::size_t(y) * m_nWidth + x];
    }
};

tScreen takeScreenshot()
{
    const EditorGtkDriving::tScreenShot shot = EditorGtkDriving::captureScreen();
    tScreen screen;
    screen.m_nWidth = shot.m_nWidth;
    screen.m_nHeight = shot.m_nHeight;
    screen.m_vecPixels.reserve(shot.m_vecPixels.size());
    for (const std::uint32_t pixel : shot.m_vecPixels)
        screen.m_vecPixels.push_back(pixel & 0xFFFFFFu);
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
    tPrivateUser user("mwprog");
    const std::string& prefix = user.m_strPrefix;
    // As `make run` starts it: the service is the one beside the editor.
    ::unsetenv("VX_HUBVANE_PATH");
    ASSERT_FALSE(serviceVersion()) << "no service of this test runs yet";

    Program editor(VX_MAPWRIGHT_EXECUTABLE);
    ASSERT_TRUE(editor.isRunning());
    pid_t service = 0;
    EXPECT_TRUE(
        waitUntil([&] { return (service = findService("VXHW_PORT_PREFIX=" + prefix)) != 0; }, s_tStartTime))
        << "the editor starts the service";
    EXPECT_TRUE(waitUntil([&] { return serviceVersion() == 0x00020100u; }, s_tStartTime));
    EXPECT_TRUE(waitUntil([&] { return hasWindowNamed("Mapwright"); }, s_tStartTime))
        << "the main window shows";

    Program second(VX_MAPWRIGHT_EXECUTABLE);
    ASSERT_TRUE(second.isRunning());
    EXPECT_EQ(second.waitForExit(s_tStartTime), 0) << "a second editor of the user ends at once";
    EXPECT_FALSE(editor.waitForExit(0ms)) << "the first runs on";

    EXPECT_EQ(editor.stop(), 0);
    if (service != 0)
    {
        ::kill(service, SIGTERM);
        EXPECT_TRUE(waitUntil([&] { return hasEnded(service); }, 30s));
    }
}

class SmallScreenStart : public ::testing::TestWithParam<VX::UIA::Testing::eWindowManager>
{
};

// A first start on a screen of 1000x700 without a device, without a window manager and under one: the
// window the X server shows lies within the screen, with its frame where a window manager framed it, its
// last status line and the chooser's foot with it.
TEST_P(SmallScreenStart, TheFirstWindowLiesWithinTheScreen)
{
    VX_UIA_RUN_UNDER_XVFB_WITH(1000, 700, GetParam());
    ASSERT_TRUE(gdk_init_check(nullptr, nullptr)) << "the X server of the test cannot be reached";
    tPrivateUser user("mwsmall");
    VX::GP::Testing::ScopedEnv service("VX_HUBVANE_PATH", "/nonexistent/hubvane");
    Program editor(VX_MAPWRIGHT_EXECUTABLE);
    ASSERT_TRUE(editor.isRunning());
    std::string window;
    ASSERT_TRUE(waitUntil([&]
                          { return !(window = VX::UIA::Testing::findVisibleWindow("^Mapwright$")).empty(); },
                          s_tStartTime));
    // Settled: the same geometry a second apart.
    VX::GP::Rect shown;
    VX::GP::Rect framed;
    VX::GP::Rect before;
    EXPECT_TRUE(waitUntil(
        [&]
        {
            before = framed;
            std::this_thread::sleep_for(1s);
            shown = EditorGtkDriving::xGeometry(window);
            framed = FramedWindow::framedGeometry(window);
            return !shown.isEmpty() && framed == before;
        },
        60s));
    for (const auto& [what, rect] : {std::make_pair("window", shown), std::make_pair("frame", framed)})
        EXPECT_TRUE(rect.x1 >= 0 && rect.y1 >= 0 && rect.x2 <= 1000 && rect.y2 <= 700)
            << what << " (" << rect.x1 << ", " << rect.y1 << ") " << rect.getWidth() << "x"
            << rect.getHeight();
    EXPECT_GE(shown.getWidth(), 900) << "as large as the screen lets it";
    EXPECT_GE(shown.getHeight(), 600);
    const tScreen screen = takeScreenshot();
    VX::UIA::Picture shot;
    shot.setSize(screen.m_nWidth, screen.m_nHeight);
    for (std::size_t i = 0; i < screen.m_vecPixels.size(); ++i)
        shot.getPixels()[i] = 0xFF000000u | screen.m_vecPixels[i];
    EditorGtkDriving::savePicture("small-screen-1000x700",
                                  GetParam() == VX::UIA::Testing::eWindowManager::eNone
                                      ? "first-start-no-device"
                                      : "first-start-no-device-openbox",
                                  shot);
    EXPECT_EQ(editor.stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, SmallScreenStart,
                         ::testing::Values(VX::UIA::Testing::eWindowManager::eNone,
                                           VX::UIA::Testing::eWindowManager::eOpenbox),
                         [](const ::testing::TestParamInfo<VX::UIA::Testing::eWindowManager>& info) {
                             return info.param == VX::UIA::Testing::eWindowManager::eNone ? "None"
                                                                                          : "Openbox";
                         });

TEST(MapwrightProgram, UsesTheServiceTheUserUnitStartedAndStartsNoneOfItsOwn)
{
    VX_UIA_RUN_UNDER_XVFB();
    tPrivateUser user("mwunit");
    const std::string& prefix = user.m_strPrefix;
    // The service beside the editor, started before it as the user's unit starts it: no arguments, the
    // user's environment.
    const std::string servicePath =
        (std::filesystem::path(VX_MAPWRIGHT_EXECUTABLE).parent_path() / "hubvane").string();
    Program unitService(servicePath);
    ASSERT_TRUE(unitService.isRunning());
    ASSERT_TRUE(waitUntil([&] { return serviceVersion() == 0x00020100u; }, s_tStartTime));
    // A service the editor would start leaves a mark before it runs.
    const std::string marks = user.path("starts");
    const std::string recorder = user.path("recording-hubvane");
    {
        std::ofstream script(recorder);
        script << "#!/bin/sh\necho started >> '" << marks << "'\nexec '" << servicePath << "' \"$@\"\n";
    }
    ASSERT_EQ(::chmod(recorder.c_str(), 0755), 0);
    VX::GP::Testing::ScopedEnv startedService("VX_HUBVANE_PATH", recorder.c_str());

    EditorProgram::Editor editor({}, user.path("editor.err"));
    ASSERT_TRUE(editor.isRunning());
    // Its check of the service is done once it says what it found.
    EXPECT_TRUE(
        waitUntil([&] { return editor.errorsSay("Hubvane, the hardware service, answers."); }, s_tStartTime))
        << editor.errors();
    EXPECT_TRUE(waitUntil([&] { return hasWindowNamed("Mapwright"); }, s_tStartTime))
        << "the main window shows";
    EXPECT_EQ(editor.stop(), 0);
    EXPECT_EQ(readFile(marks), "") << "the editor started a service of its own\n" << editor.errors();
    EXPECT_EQ(findService("VXHW_PORT_PREFIX=" + prefix), unitService.pid()) << "the unit's service serves";
    EXPECT_FALSE(unitService.waitForExit(0ms)) << "the unit's service runs on after the editor";
    EXPECT_EQ(serviceVersion(), 0x00020100u);
    EXPECT_EQ(unitService.stop(), 0);
}

#ifdef VX_MAPWRIGHT_TEST_DEVICE_EXECUTABLE
namespace
{

/// The screenshot as a picture (opaque 0xAARRGGBB), for the pixel probes and the PNG encoder.
void toPicture(const tScreen& screen, VX::UIA::Picture& picture)
{
    picture.setSize(screen.m_nWidth, screen.m_nHeight);
    for (std::size_t i = 0; i < screen.m_vecPixels.size(); ++i)
        picture.getPixels()[i] = 0xFF000000u | screen.m_vecPixels[i];
}

/// The element of a control under `widget`, found by its control id.
VX::AssignableWidgetBase* findElement(VX::TWL::Widget& widget, const std::string& id)
{
    if (auto* element = dynamic_cast<VX::AssignableWidgetBase*>(&widget))
        if (element->getAssignmentName() == id)
            return element;
    for (const auto& child : widget.getChildren())
        if (VX::AssignableWidgetBase* found = findElement(*child, id))
            return found;
    return nullptr;
}

/// A child's rectangle relative to its element's top left corner.
VX::GP::Rect rectInElement(const VX::TWL::Widget& child, const VX::TWL::Widget& element)
{
    const VX::GP::Point c = child.getPanePos();
    const VX::GP::Point e = element.getPanePos();
    return VX::GP::Rect{c.x - e.x, c.y - e.y, c.x - e.x + child.getSize().x, c.y - e.y + child.getSize().y};
}

VX::GP::Rect moved(const VX::GP::Rect& rect, int x, int y)
{
    return VX::GP::Rect{rect.x1 + x, rect.y1 + y, rect.x2 + x, rect.y2 + y};
}

/// How many opaque pixels of an element's picture the screen shows unchanged with the element at
/// (x, y), leaving out the rectangles its children cover; `probed` counts the pixels compared. With
/// `untilDifferent` it stops at the first pixel that differs.
int samePixels(const VX::UIA::Picture& screen, const VX::UIA::Picture& drawing, const VX::TWL::Margin& margin,
               const std::vector<VX::GP::Rect>& covered, int x, int y, int& probed,
               bool untilDifferent = false)
{
    int same = 0;
    probed = 0;
    for (int py = 0; py < drawing.getHeight(); ++py)
        for (int px = 0; px < drawing.getWidth(); ++px)
        {
            const std::uint32_t pixel = drawing.getPixels()[py * drawing.getWidth() + px];
            const int ex = margin.left + px;
            const int ey = margin.top + py;
            if ((pixel >> 24) != 0xFF ||
                std::any_of(covered.begin(), covered.end(),
                            [&](const VX::GP::Rect& r)
                            { return ex >= r.x1 && ex < r.x2 && ey >= r.y1 && ey < r.y2; }))
                continue;
            ++probed;
            if (VX::UIA::Testing::pixelAt(screen, x + ex, y + ey) == pixel)
                ++same;
            else if (untilDifferent)
                return same;
        }
    return same;
}

/// The test device program's picture built once more in this process, in the program's sheets: what the
/// sheets give its knob, its buttons and their labels, which the program's window must show.
class TestDeviceProgramSkin : public ProjectSkinSupport::ProjectSkinPane
{
protected:
    void TearDown() override
    {
        m_pRoot->clearChildren();
        m_pPicture.reset();
        m_pController.reset();
        ProjectSkinPane::TearDown();
    }

    /// The picture of the program's binding, with its default control marked as the main window marks
    /// it, in the program's sheets (test_device_editor.css).
    void buildTwin()
    {
        writeSheet("program_twin.css", "@import url('default.css');\n@import url('test_picture.css');\n");
        useProjectSkin(VX::GP::Point{800, 400}, "program_twin.css");
        m_pController = std::make_unique<VX::TESTING::TestBindingController>(0);
        m_pPicture = m_pController->createGUI();
        m_pRoot->insertChild(m_pPicture, "TestDevicePanel");
        m_pPicture->setSize(VX::GP::Point{800, 400});
        m_pPicture->selectAssignment(VX::TESTING::TestBindingModelBase::s_szDefaultControl);
        paintSettled();
    }

    std::unique_ptr<VX::TESTING::TestBindingController> m_pController;
    std::shared_ptr<VX::ControllerWidget> m_pPicture;
};

} // namespace

TEST_F(TestDeviceProgramSkin, TheTestDevicesWindowShowsItsPictureWithTheFrameAndTheSheetsColours)
{
    VX_UIA_RUN_UNDER_XVFB();
    ASSERT_TRUE(gdk_init_check(nullptr, nullptr)) << "the X server of the test cannot be reached";
    buildTwin();
    EXPECT_EQ(m_aSink.m_vecTexts, std::vector<std::string>{}) << "the sheets read without errors";
    // What the sheets give: the picture's ground, the default control's (a knob's) drawing and label, a
    // button's drawing and caption.
    const std::uint32_t background = sheetColour(*m_pPicture, VX::TWL::eRoleBackground) & 0xFFFFFF;
    VX::AssignableWidgetBase* knob =
        findElement(*m_pPicture, VX::TESTING::TestBindingModelBase::s_szDefaultControl);
    VX::AssignableWidgetBase* button = findElement(*m_pPicture, "Button1");
    ASSERT_NE(knob, nullptr);
    ASSERT_NE(button, nullptr);
    const auto* knobDrawing = knob->getStyleProperty<const VX::UIA::Picture*>("picture", nullptr);
    const auto* buttonDrawing = button->getStyleProperty<const VX::UIA::Picture*>("picture", nullptr);
    ASSERT_NE(knobDrawing, nullptr);
    ASSERT_NE(buttonDrawing, nullptr);
    const VX::TWL::Widget& label = *knob->getChildren().at(0);
    const VX::TWL::Widget& caption = *button->getChildren().at(1);
    const std::uint32_t labelText = sheetColour(label, VX::TWL::eRoleForeground);
    const std::uint32_t labelGround = shownBackground(label);
    const std::uint32_t captionText = sheetColour(caption, VX::TWL::eRoleForeground);
    const std::uint32_t captionGround = shownBackground(caption);
    std::vector<VX::GP::Rect> knobCovered;
    for (const auto& child : knob->getChildren())
        knobCovered.push_back(rectInElement(*child, *knob));
    std::vector<VX::GP::Rect> buttonCovered;
    for (const auto& child : button->getChildren())
        buttonCovered.push_back(rectInElement(*child, *button));
    const VX::GP::Rect labelRect = rectInElement(label, *knob);
    const VX::GP::Rect captionRect = rectInElement(caption, *button);

    tPrivateUser user("mwprog");
    // No service: the picture does not need one.
    VX::GP::Testing::ScopedEnv service("VX_HUBVANE_PATH", "/nonexistent/hubvane");
    constexpr std::uint32_t kFrame = 0xF5A623; // the skin's selection frame

    Program editor(VX_MAPWRIGHT_TEST_DEVICE_EXECUTABLE);
    ASSERT_TRUE(editor.isRunning());
    ASSERT_TRUE(waitUntil([&] { return hasWindowNamed("Mapwright"); }, s_tStartTime));
    std::optional<std::array<int, 4>> frame;
    tScreen screen;
    EXPECT_TRUE(waitUntil(
        [&]
        {
            screen = takeScreenshot();
            frame = findColour(screen, kFrame);
            return frame && findColour(screen, background);
        },
        std::chrono::seconds(40)))
        << "the picture and the frame show; the screen's colours: " << commonColours(screen);
    EXPECT_EQ(editor.stop(), 0);
    // The window as captured, for a person to look at.
    VX::UIA::Picture shot;
    toPicture(screen, shot);
    const std::filesystem::path artefacts(VX_MAPWRIGHT_ARTEFACT_DIR);
    std::filesystem::create_directories(artefacts);
    const auto png = VX::UIA::Testing::encodePng(shot);
    std::ofstream(artefacts / "MapwrightProgram-TestDevice.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    ASSERT_TRUE(frame);
    const auto [x1, y1, x2, y2] = *frame;
    std::ostringstream rows;
    for (int y = y1 - 1; y <= y2; y += std::max(1, (y2 - y1) / 6))
    {
        rows << "\n" << y << ":";
        for (int x = x1 - 1; x <= x2; ++x)
            rows << (screen.at(x, y) == kFrame ? 'F' : screen.at(x, y) == background ? '.' : 'c');
    }
    SCOPED_TRACE("frame " + std::to_string(x1) + "," + std::to_string(y1) + "-" + std::to_string(x2) + "," +
                 std::to_string(y2) + rows.str());
    // A ring of 2 pixels around the control, on the picture's ground.
    for (int d = 0; d < 2; ++d)
    {
        EXPECT_EQ(screen.at(x1 + d, (y1 + y2) / 2), kFrame);
        EXPECT_EQ(screen.at(x2 - 1 - d, (y1 + y2) / 2), kFrame);
        EXPECT_EQ(screen.at((x1 + x2) / 2, y1 + d), kFrame);
        EXPECT_EQ(screen.at((x1 + x2) / 2, y2 - 1 - d), kFrame);
    }
    EXPECT_NE(screen.at(x1 + 2, (y1 + y2) / 2), kFrame) << "the control inside the frame";
    EXPECT_NE(screen.at((x1 + x2) / 2, y1 + 2), kFrame);
    EXPECT_EQ(screen.at(x1 - 1, (y1 + y2) / 2), background) << "the picture's ground around the frame";
    EXPECT_EQ(screen.at((x1 + x2) / 2, y1 - 1), background);

    // The framed control is the knob: inside the frame, its drawing pixel for pixel where its label and
    // caption leave it, and its label's text on the label's ground.
    const int knobX = x1 + 2;
    const int knobY = y1 + 2;
    EXPECT_EQ((VX::GP::Point{x2 - x1 - 4, y2 - y1 - 4}), knob->getSize()) << "the frame holds the knob";
    int probed = 0;
    EXPECT_EQ(samePixels(shot, *knobDrawing, knob->getMargin(), knobCovered, knobX, knobY, probed), probed)
        << "the knob's drawing";
    EXPECT_GT(probed, 100);
    const VX::GP::Rect labelOnScreen = moved(labelRect, knobX, knobY);
    EXPECT_EQ(VX::UIA::Testing::dominantColour(shot, labelOnScreen), labelGround)
        << "the label's ground " << VX::UIA::Testing::colourText(labelGround);
    EXPECT_TRUE(hasTextIn(shot, labelOnScreen, labelText))
        << "the label's text " << VX::UIA::Testing::colourText(labelText);

    // A button: found on the picture's ground where its drawing shows whole, with its caption in its
    // colours.
    const std::array<int, 4> ground = findColour(screen, background).value_or(std::array<int, 4>{0, 0, 0, 0});
    int buttonX = -1;
    int buttonY = -1;
    const VX::TWL::Margin buttonMargin = button->getMargin();
    for (int y = ground[1]; y + button->getSize().y <= ground[3] && buttonX < 0; ++y)
        for (int x = ground[0]; x + button->getSize().x <= ground[2] && buttonX < 0; ++x)
        {
            if (samePixels(shot, *buttonDrawing, buttonMargin, buttonCovered, x, y, probed, true) == probed)
            {
                buttonX = x;
                buttonY = y;
            }
        }
    ASSERT_GE(buttonX, 0) << "a button's drawing shows";
    EXPECT_GT(probed, 100);
    const VX::GP::Rect captionOnScreen = moved(captionRect, buttonX, buttonY);
    EXPECT_EQ(VX::UIA::Testing::dominantColour(shot, captionOnScreen), captionGround)
        << "the caption's ground " << VX::UIA::Testing::colourText(captionGround);
    EXPECT_TRUE(hasTextIn(shot, captionOnScreen, captionText))
        << "the caption's text " << VX::UIA::Testing::colourText(captionText);
}
#endif

} // namespace MapwrightProgramXvfbTests

#endif // VX_MAPWRIGHT_EXECUTABLE
