#include "DemoLayout.h"
#include "DemoListsLayout.h"
#include "DemoSlidersLayout.h"
#include "DemoTextLayout.h"
#include "vx/uia/testing/PixelProbe.h"
#include "vx/uia/testing/XvfbSession.h"

#include <gdk/gdk.h>
#include <glib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace DemoXvfbTests
{
namespace
{

using namespace VX::TWL::Demo;
using VX::GP::Point;
using VX::UIA::Testing::findVisibleWindow;
using VX::UIA::Testing::pumpUntil;
using VX::UIA::Testing::runProgram;

constexpr std::uint32_t s_nPanel = 0xC0C0C0;
constexpr std::uint32_t s_nBorder = 0x808080;
constexpr std::uint32_t s_nOver = 0xD0D0D0;
constexpr std::uint32_t s_nDown = 0xB0B0B0;
constexpr std::uint32_t s_nBar = 0x202020;
/// The demo is a sanitized build: its first window takes a while.
constexpr std::chrono::seconds s_nStartTime{60};
constexpr std::chrono::seconds s_nChangeTime{10};

/// twl_demo, started by the test and ended by SIGTERM to its own process id.
class DemoProcess
{
public:
    explicit DemoProcess(std::vector<std::string> options = {})
    {
        options.insert(options.begin(), VX_TWL_DEMO_EXECUTABLE);
        std::vector<char*> argv;
        for (std::string& option : options)
            argv.push_back(option.data());
        argv.push_back(nullptr);
        m_bRunning = g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
                                   &m_nPid, nullptr) != FALSE;
    }
    ~DemoProcess() { stop(); }
    DemoProcess(const DemoProcess&) = delete;
    DemoProcess& operator=(const DemoProcess&) = delete;

    bool isRunning() const { return m_bRunning; }

    /// Asks it to end and waits; its exit code, -1 when it did not end by itself.
    int stop()
    {
        if (!m_bRunning)
            return m_nExitCode;
        m_bRunning = false;
        ::kill(m_nPid, SIGTERM);
        int status = 0;
        while (::waitpid(m_nPid, &status, 0) < 0 && errno == EINTR)
        {
        }
        g_spawn_close_pid(m_nPid);
        m_nExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return m_nExitCode;
    }

private:
    GPid m_nPid = 0;
    bool m_bRunning = false;
    int m_nExitCode = -1;
};

/// The colour (0xRRGGBB) of one pixel of the screen, from a root-window screenshot.
std::optional<std::uint32_t> screenPixel(const Point& p)
{
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), p.x, p.y, 1, 1);
    if (shot == nullptr)
        return std::nullopt;
    const guchar* pixel = gdk_pixbuf_read_pixels(shot);
    const std::uint32_t colour = (std::uint32_t(pixel[0]) << 16) | (std::uint32_t(pixel[1]) << 8) | pixel[2];
    g_object_unref(shot);
    return colour;
}

/// Waits until the pixel at a point of the demo window has the colour; whether it came.
bool waitForColour(const Point& windowPoint, std::uint32_t colour, std::chrono::milliseconds timeout)
{
    return pumpUntil([&] { return screenPixel(onScreen(windowPoint)) == colour; }, timeout);
}

std::string seen(const Point& windowPoint)
{
    const std::optional<std::uint32_t> colour = screenPixel(onScreen(windowPoint));
    return colour ? VX::UIA::Testing::colourText(0xFF000000u | *colour) : std::string("nothing");
}

void xdotool(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::string output;
    EXPECT_EQ(runProgram(command, &output), 0) << output;
}

} // namespace

TEST(TwlDemo, PanelsShowTheirColoursAndFollowThePointer)
{
    VX_UIA_RUN_UNDER_XVFB();
    ASSERT_TRUE(gdk_init_check(nullptr, nullptr)) << "the X server of the test cannot be reached";
    DemoProcess demo;
    ASSERT_TRUE(demo.isRunning()) << VX_TWL_DEMO_EXECUTABLE;

    const Point fillB{s_rectPanelB.x1 + 70, s_rectPanelB.y2 - 10};
    ASSERT_TRUE(waitForColour(fillB, s_nPanel, s_nStartTime)) << "the demo's panel shows " << seen(fillB);
    const Point borderB{s_rectPanelB.x1, fillB.y};
    const Point fillA2 = centreOf(s_rectPanelA2);
    const Point borderA2{fillA2.x, s_rectPanelA2.y1};
    const Point fillBar{centreOf(s_rectBar).x, s_rectBar.y2 - 5};
    EXPECT_EQ(screenPixel(onScreen(borderB)), s_nBorder) << seen(borderB);
    EXPECT_EQ(screenPixel(onScreen(fillA2)), s_nPanel) << seen(fillA2);
    EXPECT_EQ(screenPixel(onScreen(fillBar)), s_nBar) << seen(fillBar);

    const Point pointer = onScreen(fillA2);
    xdotool({"mousemove", std::to_string(pointer.x), std::to_string(pointer.y)});
    EXPECT_TRUE(waitForColour(fillA2, s_nOver, s_nChangeTime)) << "hovered: " << seen(fillA2);
    EXPECT_EQ(screenPixel(onScreen(borderA2)), s_nBorder) << seen(borderA2);
    EXPECT_EQ(screenPixel(onScreen(fillB)), s_nPanel) << "only the panel under the pointer: " << seen(fillB);

    xdotool({"mousedown", "1"});
    EXPECT_TRUE(waitForColour(fillA2, s_nDown, s_nChangeTime)) << "pressed: " << seen(fillA2);
    xdotool({"mouseup", "1"});
    EXPECT_TRUE(waitForColour(fillA2, s_nOver, s_nChangeTime)) << "released: " << seen(fillA2);

    EXPECT_EQ(demo.stop(), 0) << "the demo ends cleanly on SIGTERM";
}

} // namespace DemoXvfbTests

namespace DemoXvfbTests
{
namespace
{

constexpr std::uint32_t s_nButton = 0x4060A0;
constexpr std::uint32_t s_nButtonOver = 0x5070B0;
constexpr std::uint32_t s_nButtonDown = 0x203060;
constexpr std::uint32_t s_nIndicator = 0x606060;
constexpr std::uint32_t s_nClicked = 0x00C000;
constexpr std::uint32_t s_nSwitcherOne = 0x40A040;
constexpr std::uint32_t s_nSwitcherTwo = 0xA04040;
constexpr std::uint32_t s_nPopup = 0xE0C000;

/// A point of a control away from its text (drawn from the left) and its border.
Point fillOf(const VX::GP::Rect& rect)
{
    return Point{rect.x2 - 8, rect.y1 + 4};
}

void clickAt(const Point& windowPoint)
{
    const Point p = onScreen(windowPoint);
    xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y), "click", "1"});
}

} // namespace

TEST(TwlDemo, ControlsClickStepAndOpenAPopup)
{
    VX_UIA_RUN_UNDER_XVFB();
    ASSERT_TRUE(gdk_init_check(nullptr, nullptr)) << "the X server of the test cannot be reached";
    DemoProcess demo;
    ASSERT_TRUE(demo.isRunning()) << VX_TWL_DEMO_EXECUTABLE;
    const Point button = fillOf(s_rectButton);
    const Point indicator = fillOf(s_rectIndicator);
    const Point switcher = fillOf(s_rectSwitcher);
    const Point away{s_rectControls.x2 - 5, s_rectControls.y2 - 5};
    ASSERT_TRUE(waitForColour(button, s_nButton, s_nStartTime)) << "the demo's button shows " << seen(button);
    EXPECT_EQ(screenPixel(onScreen(indicator)), s_nIndicator) << seen(indicator);

    // The pressed look while the button is held; the click slot runs at the release.
    const Point pointer = onScreen(button);
    xdotool({"mousemove", std::to_string(pointer.x), std::to_string(pointer.y)});
    EXPECT_TRUE(waitForColour(button, s_nButtonOver, s_nChangeTime)) << "hovered: " << seen(button);
    xdotool({"mousedown", "1"});
    EXPECT_TRUE(waitForColour(button, s_nButtonDown, s_nChangeTime)) << "held: " << seen(button);
    EXPECT_EQ(screenPixel(onScreen(indicator)), s_nIndicator) << "no click before the release";
    xdotool({"mouseup", "1"});
    EXPECT_TRUE(waitForColour(indicator, s_nClicked, s_nChangeTime)) << "clicked: " << seen(indicator);

    // Two clicks step the switcher twice; they are far enough apart not to make a double click.
    clickAt(Point{s_rectSwitcher.x1 + 60, switcher.y});
    clickAt(away);
    EXPECT_TRUE(waitForColour(switcher, s_nSwitcherOne, s_nChangeTime)) << "value 1: " << seen(switcher);
    clickAt(Point{s_rectSwitcher.x1 + 160, switcher.y});
    clickAt(away);
    EXPECT_TRUE(waitForColour(switcher, s_nSwitcherTwo, s_nChangeTime)) << "value 2: " << seen(switcher);

    // The popup opens below its opener; a click outside closes it and shows the column again.
    const Point popup = fillOf(s_rectPopup);
    const std::optional<std::uint32_t> beneath = screenPixel(onScreen(popup));
    clickAt(centreOf(s_rectPopupOpener));
    EXPECT_TRUE(waitForColour(popup, s_nPopup, s_nChangeTime)) << "open: " << seen(popup);
    clickAt(away);
    ASSERT_TRUE(beneath.has_value());
    EXPECT_TRUE(waitForColour(popup, *beneath, s_nChangeTime)) << "closed: " << seen(popup);

    EXPECT_EQ(demo.stop(), 0) << "the demo ends cleanly on SIGTERM";
}

} // namespace DemoXvfbTests

namespace DemoXvfbTests
{
namespace
{

constexpr std::uint32_t s_nTextEdit = 0xFFFFFF;
constexpr std::uint32_t s_nCommittedNone = 0x606060;
constexpr std::uint32_t s_nCommittedHello = 0x00A0A0;
/// The selectable text edit's button, with the pointer away and on it.
constexpr std::uint32_t s_nSelectableButton = 0x4060A0;
constexpr std::uint32_t s_nSelectableButtonOver = 0x5070B0;

} // namespace

TEST(TwlDemo, TextEditCommitsOnReturnAndADoubleClickEditsTheSelectable)
{
    VX_UIA_RUN_UNDER_XVFB();
    ASSERT_TRUE(gdk_init_check(nullptr, nullptr)) << "the X server of the test cannot be reached";
    DemoProcess demo;
    ASSERT_TRUE(demo.isRunning()) << VX_TWL_DEMO_EXECUTABLE;
    const Point edit = fillOf(s_rectTextEdit);
    const Point committed = fillOf(s_rectCommitted);
    const Point selectable = fillOf(s_rectSelectable);
    ASSERT_TRUE(waitForColour(edit, s_nTextEdit, s_nStartTime))
        << "the demo's text edit shows " << seen(edit);
    EXPECT_EQ(screenPixel(onScreen(committed)), s_nCommittedNone) << seen(committed);
    EXPECT_EQ(screenPixel(onScreen(selectable)), s_nSelectableButton) << seen(selectable);

    // A click makes it the input widget; the typed text is committed by Return.
    clickAt(centreOf(s_rectTextEdit));
    xdotool({"type", "--delay", "50", s_strDemoTypedText});
    EXPECT_EQ(screenPixel(onScreen(committed)), s_nCommittedNone) << "nothing committed while typing";
    xdotool({"key", "Return"});
    EXPECT_TRUE(waitForColour(committed, s_nCommittedHello, s_nChangeTime))
        << "committed: " << seen(committed);

    // One click leaves the button; a double click shows the text input, Escape the button again.
    clickAt(centreOf(s_rectSelectable));
    EXPECT_TRUE(waitForColour(selectable, s_nSelectableButtonOver, s_nChangeTime)) << seen(selectable);
    const Point pointer = onScreen(centreOf(s_rectSelectable));
    xdotool({"mousemove", std::to_string(pointer.x + 40), std::to_string(pointer.y), "click", "--repeat", "2",
             "--delay", "60", "1"});
    EXPECT_TRUE(waitForColour(selectable, s_nTextEdit, s_nChangeTime)) << "editing: " << seen(selectable);
    xdotool({"key", "Escape"});
    EXPECT_TRUE(waitForColour(selectable, s_nSelectableButtonOver, s_nChangeTime))
        << "back: " << seen(selectable);

    EXPECT_EQ(demo.stop(), 0) << "the demo ends cleanly on SIGTERM";
}

} // namespace DemoXvfbTests

namespace DemoXvfbTests
{
namespace
{

constexpr std::uint32_t s_nTrack = 0x303030;
constexpr std::uint32_t s_nCover = 0x00A0E0;
constexpr std::uint32_t s_nLowerHalf = 0x604080;
constexpr std::uint32_t s_nUpperHalf = 0xE08000;

void pointerTo(const Point& windowPoint)
{
    const Point p = onScreen(windowPoint);
    xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y)});
}

} // namespace

TEST(TwlDemo, SliderThumbDraggedByThePointerCarriesTheValue)
{
    VX_UIA_RUN_UNDER_XVFB();
    ASSERT_TRUE(gdk_init_check(nullptr, nullptr)) << "the X server of the test cannot be reached";
    DemoProcess demo;
    ASSERT_TRUE(demo.isRunning()) << VX_TWL_DEMO_EXECUTABLE;
    const int y = centreOf(s_rectSlider).y;
    const Point track{s_rectSlider.x1 + 150, y};
    const Point beyond{s_rectSlider.x1 + 220, y};
    const Point half{s_rectSliderValue.x2 - 8, s_rectSliderValue.y1 + 4};
    ASSERT_TRUE(waitForColour(track, s_nTrack, s_nStartTime)) << "the demo's slider shows " << seen(track);
    EXPECT_EQ(screenPixel(onScreen(half)), s_nLowerHalf) << seen(half);

    // The thumb (18 wide) starts at the track's start; dragged 160 pixels along (and off the track across
    // it), the value is 160 * 100 / 262 = 61: the cover reaches past the track point, the label's half is
    // the upper one.
    const Point grab{s_rectSlider.x1 + 9, y};
    pointerTo(grab);
    xdotool({"mousedown", "1"});
    pointerTo(Point{grab.x + 80, y + 30});
    pointerTo(Point{grab.x + 160, y});
    xdotool({"mouseup", "1"});
    EXPECT_TRUE(waitForColour(track, s_nCover, s_nChangeTime)) << "covered: " << seen(track);
    EXPECT_TRUE(waitForColour(half, s_nUpperHalf, s_nChangeTime)) << "upper half: " << seen(half);
    EXPECT_EQ(screenPixel(onScreen(beyond)), s_nTrack) << "after the thumb: " << seen(beyond);

    // Dragged back before the track's start (still inside the window): value 0, nothing covered.
    pointerTo(Point{grab.x + 160, y});
    xdotool({"mousedown", "1"});
    pointerTo(Point{s_rectSliders.x1 / 2, y});
    xdotool({"mouseup", "1"});
    EXPECT_TRUE(waitForColour(track, s_nTrack, s_nChangeTime)) << "uncovered: " << seen(track);
    EXPECT_TRUE(waitForColour(half, s_nLowerHalf, s_nChangeTime)) << "lower half: " << seen(half);

    EXPECT_EQ(demo.stop(), 0) << "the demo ends cleanly on SIGTERM";
}

} // namespace DemoXvfbTests

#include "DemoProgressLayout.h"

namespace DemoXvfbTests
{
namespace
{

constexpr std::uint32_t s_nMultilineLabel = 0xF0F0E8;
constexpr std::uint32_t s_nDragger = 0xC8B078;
constexpr std::uint32_t s_nProgressBar = 0x303030;
constexpr std::uint32_t s_nProgressIndicator = 0x00A0E0;

} // namespace

TEST(TwlDemo, DraggingTheValueFillsTheProgressBar)
{
    VX_UIA_RUN_UNDER_XVFB();
    ASSERT_TRUE(gdk_init_check(nullptr, nullptr)) << "the X server of the test cannot be reached";
    DemoProcess demo;
    ASSERT_TRUE(demo.isRunning()) << VX_TWL_DEMO_EXECUTABLE;
    const Point label{s_rectMultilineLabel.x2 - 3, s_rectMultilineLabel.y2 - 3};
    const Point dragger{centreOf(s_rectProgressDragger).x, s_rectProgressDragger.y1 + 2};
    const int barY = centreOf(s_rectProgressBar).y;
    const Point barStart{s_rectProgressBar.x1 + s_nProgressBarMargin + 10, barY};
    const Point barEnd{s_rectProgressBar.x2 - s_nProgressBarMargin - 3, barY};
    // The pointer away from the section: an earlier test may have left it over the Dragger.
    const Point away = onScreen(Point{s_rectProgressSection.x1 + 2, s_rectProgressSection.y2 - 2});
    xdotool({"mousemove", std::to_string(away.x), std::to_string(away.y)});
    ASSERT_TRUE(waitForColour(label, s_nMultilineLabel, s_nStartTime)) << "the label shows " << seen(label);
    EXPECT_TRUE(waitForColour(dragger, s_nDragger, s_nChangeTime)) << seen(dragger);
    EXPECT_EQ(screenPixel(onScreen(barStart)), s_nProgressBar) << "empty at 0: " << seen(barStart);

    // Rightwards grows the value: 30 pixels are 30 %, then 100 pixels more the whole range.
    const Point from = onScreen(centreOf(s_rectProgressDragger));
    xdotool({"mousemove", std::to_string(from.x), std::to_string(from.y), "mousedown", "1"});
    xdotool({"mousemove", std::to_string(from.x + 15), std::to_string(from.y)});
    xdotool({"mousemove", std::to_string(from.x + 30), std::to_string(from.y)});
    EXPECT_TRUE(waitForColour(barStart, s_nProgressIndicator, s_nChangeTime)) << "30 %: " << seen(barStart);
    EXPECT_EQ(screenPixel(onScreen(barEnd)), s_nProgressBar) << "30 %: " << seen(barEnd);
    xdotool({"mousemove", std::to_string(from.x + 130), std::to_string(from.y), "mouseup", "1"});
    EXPECT_TRUE(waitForColour(barEnd, s_nProgressIndicator, s_nChangeTime)) << "100 %: " << seen(barEnd);

    EXPECT_EQ(demo.stop(), 0) << "the demo ends cleanly on SIGTERM";
}

} // namespace DemoXvfbTests

namespace DemoXvfbTests
{
namespace
{

constexpr std::uint32_t s_nButtonMenu = 0x8040A0;
constexpr std::uint32_t s_nMenuItem = 0xF0F0C8;
constexpr std::uint32_t s_nMenuItemOver = 0xFFFFFF;
constexpr std::uint32_t s_nMenuSeparator = 0x707070;
constexpr std::uint32_t s_nMenuSubMenu = 0xC8E0F0;
constexpr std::uint32_t s_nChoiceNone = 0x606060;
constexpr std::uint32_t s_nChoiceOrange = 0xF09000;
constexpr std::uint32_t s_nListRow = 0xE0E0E0;

} // namespace

TEST(TwlDemo, ButtonMenuOpensShowsItsItemsAndAClickRunsTheAction)
{
    VX_UIA_RUN_UNDER_XVFB();
    ASSERT_TRUE(gdk_init_check(nullptr, nullptr)) << "the X server of the test cannot be reached";
    DemoProcess demo;
    ASSERT_TRUE(demo.isRunning()) << VX_TWL_DEMO_EXECUTABLE;
    const Point menuButton = fillOf(s_rectMenuButton);
    const Point choice = fillOf(s_rectMenuChoice);
    ASSERT_TRUE(waitForColour(menuButton, s_nButtonMenu, s_nStartTime))
        << "the button menu shows " << seen(menuButton);
    EXPECT_EQ(screenPixel(onScreen(choice)), s_nChoiceNone) << seen(choice);
    const Point firstRow{s_rectDemoList.x1 + 60, s_rectDemoList.y1 + 4};
    EXPECT_EQ(screenPixel(onScreen(firstRow)), s_nListRow) << "the list's first row: " << seen(firstRow);

    // A click opens the menu below the button: two items, a separator and a sub-menu item, each in its
    // own colour, one under the other.
    clickAt(centreOf(s_rectMenuButton));
    EXPECT_TRUE(waitForColour(fillOf(menuItemRect(0)), s_nMenuItem, s_nChangeTime))
        << "first item: " << seen(fillOf(menuItemRect(0)));
    EXPECT_EQ(screenPixel(onScreen(fillOf(menuItemRect(1)))), s_nMenuItem) << seen(fillOf(menuItemRect(1)));
    EXPECT_EQ(screenPixel(onScreen(fillOf(menuItemRect(2)))), s_nMenuSeparator)
        << seen(fillOf(menuItemRect(2)));
    EXPECT_EQ(screenPixel(onScreen(fillOf(menuItemRect(3)))), s_nMenuSubMenu)
        << seen(fillOf(menuItemRect(3)));

    // A click on "Orange" runs its action: the label under the menu turns orange and the menu closes.
    pointerTo(centreOf(menuItemRect(1)));
    EXPECT_TRUE(waitForColour(fillOf(menuItemRect(1)), s_nMenuItemOver, s_nChangeTime))
        << "hovered: " << seen(fillOf(menuItemRect(1)));
    clickAt(centreOf(menuItemRect(1)));
    EXPECT_TRUE(waitForColour(choice, s_nChoiceOrange, s_nChangeTime)) << "chosen: " << seen(choice);
    // Closed: the section's panel shows there again (in its hover look, the pointer being on it).
    const Point item = fillOf(menuItemRect(1));
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            const auto colour = screenPixel(onScreen(item));
            return colour == s_nPanel || colour == s_nOver;
        },
        s_nChangeTime))
        << "closed: " << seen(item);

    EXPECT_EQ(demo.stop(), 0) << "the demo ends cleanly on SIGTERM";
}

} // namespace DemoXvfbTests

#include "vx/twl/DesignWidget.h"

namespace DemoXvfbTests
{
namespace
{

constexpr std::uint32_t s_nFrame = 0xFF00FF;
constexpr std::uint32_t s_nDesignSelected = 0xFFC800;
constexpr std::uint32_t s_nDesignButton = 0xE8E8E8;
/// The design panel is its window's root, which the pane shows from the window's corner; its buttons are
/// in a row at its top, 40 wide each (`twl_demo.css`): "next Pane", "Reload", "Show", "Create DAV".
constexpr int s_nDesignButtonWidth = 40;
constexpr int s_nShowButton = 2;
/// The list of the design panel's rows, below the buttons, in the design window.
constexpr VX::GP::Rect s_rectDesignRows{0, 20, 320, 240};

/// A point of the design window on the screen.
Point onDesignScreen(const Point& p)
{
    return Point{VX::TWL::DesignWidget::s_rectWindow.x1 + p.x, VX::TWL::DesignWidget::s_rectWindow.y1 + p.y};
}
/// A point of the design panel's button of that index, on the screen.
Point designButton(int index)
{
    // Below its text, above its border.
    return onDesignScreen(Point{index * s_nDesignButtonWidth + s_nDesignButtonWidth / 2, 15});
}

/// Whether a pixel of that colour (0xRRGGBB) shows in a rectangle of the screen.
bool shows(const VX::GP::Rect& screen, std::uint32_t colour)
{
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), screen.x1, screen.y1,
                                                 screen.getWidth(), screen.getHeight());
    if (shot == nullptr)
        return false;
    const int channels = gdk_pixbuf_get_n_channels(shot);
    const int stride = gdk_pixbuf_get_rowstride(shot);
    const guchar* pixels = gdk_pixbuf_read_pixels(shot);
    bool found = false;
    for (int y = 0; y < screen.getHeight() && !found; ++y)
        for (int x = 0; x < screen.getWidth() && !found; ++x)
        {
            const guchar* p = pixels + y * stride + x * channels;
            found = ((std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2]) == colour;
        }
    g_object_unref(shot);
    return found;
}

/// With VX_TWL_DEMO_SCREENSHOTS naming a folder, the screen is saved there as `name`.png.
void saveScreen(const char* name)
{
    const char* folder = g_getenv("VX_TWL_DEMO_SCREENSHOTS");
    if (folder == nullptr)
        return;
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), 0, 0, 1280, 1024);
    if (shot == nullptr)
        return;
    gdk_pixbuf_save(shot, (std::string(folder) + "/" + name + ".png").c_str(), "png", nullptr, nullptr);
    g_object_unref(shot);
}

std::string seenOnScreen(const Point& screen)
{
    const std::optional<std::uint32_t> colour = screenPixel(screen);
    return colour ? VX::UIA::Testing::colourText(0xFF000000u | *colour) : std::string("nothing");
}

void clickOnScreen(const Point& p)
{
    xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y), "click", "1"});
}

} // namespace

TEST(TwlDemo, DesignWindowPicksAButtonWithShowAndShowTwiceLetsClicksThrough)
{
    VX_UIA_RUN_UNDER_XVFB();
    ASSERT_TRUE(gdk_init_check(nullptr, nullptr)) << "the X server of the test cannot be reached";
    DemoProcess demo({"--design"});
    ASSERT_TRUE(demo.isRunning()) << VX_TWL_DEMO_EXECUTABLE;
    const Point button = fillOf(s_rectButton);
    const Point indicator = fillOf(s_rectIndicator);
    const Point show = designButton(s_nShowButton);
    const VX::GP::Rect rows{onDesignScreen(Point{s_rectDesignRows.x1, s_rectDesignRows.y1}).x,
                            onDesignScreen(Point{s_rectDesignRows.x1, s_rectDesignRows.y1}).y,
                            onDesignScreen(Point{s_rectDesignRows.x2, s_rectDesignRows.y2}).x,
                            onDesignScreen(Point{s_rectDesignRows.x2, s_rectDesignRows.y2}).y};
    ASSERT_TRUE(waitForColour(button, s_nButton, s_nStartTime)) << "the demo's button shows " << seen(button);
    ASSERT_TRUE(pumpUntil([&] { return screenPixel(show) == s_nDesignButton; }, s_nStartTime))
        << "the design window's Show button: " << seenOnScreen(show);
    EXPECT_FALSE(shows(rows, s_nDesignSelected)) << "no row is selected yet";

    // "Show", then a click on the demo's button (in a column inside the root): the click picks it.
    clickOnScreen(show);
    EXPECT_TRUE(pumpUntil([&] { return screenPixel(show) == s_nDesignSelected; }, s_nChangeTime))
        << "Show selected while picking: " << seenOnScreen(show);
    clickAt(centreOf(s_rectButton));
    const Point frameLeft{s_rectButton.x1, centreOf(s_rectButton).y};
    const Point frameTop{centreOf(s_rectButton).x, s_rectButton.y1};
    EXPECT_TRUE(waitForColour(frameLeft, s_nFrame, s_nChangeTime))
        << "the frame's left edge: " << seen(frameLeft);
    EXPECT_EQ(screenPixel(onScreen(frameTop)), s_nFrame) << "the frame's top edge: " << seen(frameTop);
    EXPECT_TRUE(pumpUntil([&] { return shows(rows, s_nDesignSelected); }, s_nChangeTime))
        << "the picked button's row is selected in view";
    EXPECT_NE(screenPixel(show), s_nDesignSelected) << "Show is no longer selected";
    saveScreen("design-picked");
    EXPECT_EQ(screenPixel(onScreen(indicator)), s_nIndicator) << "the pick is no click: " << seen(indicator);

    // "Show" twice: the demo's own routing is back, and a click reaches the button.
    clickOnScreen(show);
    EXPECT_TRUE(pumpUntil([&] { return screenPixel(show) == s_nDesignSelected; }, s_nChangeTime))
        << seenOnScreen(show);
    clickOnScreen(Point{show.x, show.y + 1});
    EXPECT_TRUE(pumpUntil([&] { return screenPixel(show) != s_nDesignSelected; }, s_nChangeTime))
        << seenOnScreen(show);
    clickAt(centreOf(s_rectButton));
    EXPECT_TRUE(waitForColour(indicator, s_nClicked, s_nChangeTime)) << "clicked: " << seen(indicator);
    saveScreen("design-end");

    EXPECT_EQ(demo.stop(), 0) << "the demo ends cleanly on SIGTERM";
}

} // namespace DemoXvfbTests

#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"

#include <filesystem>
#include <fstream>

namespace DemoXvfbTests
{
namespace
{

constexpr int s_nCreateDAVButton = 3;
constexpr const char* s_strDAVDialogTitle = "Select DAV.rc location";

std::string readFile(const std::filesystem::path& file)
{
    return VX::GP::Testing::readWholeFile(file);
}

} // namespace

TEST(TwlDemo, CreateDAVWritesTheResourcesWhereTheSaveDialogProposes)
{
    VX_UIA_RUN_UNDER_XVFB();
    ASSERT_TRUE(gdk_init_check(nullptr, nullptr)) << "the X server of the test cannot be reached";
    // The demo's resource folder copied two folders down in a scratch folder: three levels above it (the
    // scratch folder) the proposal is "resources/DAV.rc".
    namespace fs = std::filesystem;
    VX::GP::Testing::TempFolder scratch;
    const fs::path base(scratch.path());
    const fs::path resources = base / "a" / "b" / "twl_demo";
    fs::create_directories(resources.parent_path());
    fs::copy(fs::path(VX_TWL_DEMO_EXECUTABLE).parent_path().parent_path() / "share" / "twl_demo", resources,
             fs::copy_options::recursive);
    fs::create_directory(base / "resources");
    const VX::GP::Testing::ScopedEnv resourceDir("VX_RESOURCE_DIR", resources.c_str());

    DemoProcess demo({"--design"});
    ASSERT_TRUE(demo.isRunning()) << VX_TWL_DEMO_EXECUTABLE;
    const Point show = designButton(s_nShowButton);
    ASSERT_TRUE(pumpUntil([&] { return screenPixel(show) == s_nDesignButton; }, s_nStartTime))
        << "the design window's Show button: " << seenOnScreen(show);

    // "Create DAV": the save panel comes up with the proposal (the first panel of a sanitized build takes a
    // while); once it is on the screen, Return in its name field confirms it.
    clickOnScreen(designButton(s_nCreateDAVButton));
    std::string panel;
    ASSERT_TRUE(
        pumpUntil([&] { return !(panel = findVisibleWindow(s_strDAVDialogTitle)).empty(); }, s_nStartTime))
        << "no save panel";
    xdotool({"windowfocus", panel, "sleep", "0.5", "key", "Return"});

    const fs::path list = base / "resources" / "DAV.rc";
    const fs::path script = base / "resources" / "copy_skin.bat";
    const std::string sheetLine = "twl_demo.css STYLESHEET \"stylesheets/twl_demo.css\"\n";
    const bool written =
        pumpUntil([&] { return readFile(list).find(sheetLine) != std::string::npos; }, s_nChangeTime);
    EXPECT_TRUE(written) << "DAV.rc holds: " << readFile(list);
    // A panel that did not take the Return must not stay open: the demo would not end.
    if (!written)
        xdotool({"key", "Escape"});
    EXPECT_EQ(readFile(list).substr(0, readFile(list).find(sheetLine)),
              "//--- do not edit this file, since it will be overwritten the next\n"
              "//--- time you export your resources!\n"
              "//--- this file was exported by TWL::DesignWidget -> create DAV\n"
              "\n");
    const std::string copy = "copy \"stylesheets\\twl_demo.css\" \"skin_copy\\stylesheets\\twl_demo.css\"\n";
    EXPECT_TRUE(pumpUntil([&] { return readFile(script).find(copy) != std::string::npos; }, s_nChangeTime))
        << "copy_skin.bat holds: " << readFile(script);
    EXPECT_EQ(readFile(script).rfind("copy ", 0), 0u) << "only copy commands: " << readFile(script);

    EXPECT_EQ(demo.stop(), 0) << "the demo ends cleanly on SIGTERM";
}

} // namespace DemoXvfbTests
