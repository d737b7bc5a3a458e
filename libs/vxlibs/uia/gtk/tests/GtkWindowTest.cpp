/*
 * Runs windows of the GTK backend on an X server and compares what they receive, paint and report
 * with what a user did through xdotool. Gui holds the session, the application and one
 * PaintedWindow, which logs its input events as tSeen records through describe; tests send input,
 * pump the main loop until the awaited record is there, then read the log with of. The session
 * must be open before the window is shown, and the windows' platform side must go before the
 * session ends. The last test needs no Gui: it runs a whole application through
 * runApplicationMain.
 */
#include "AppFixture.h"
#include "linux/GtkWindowImpl.h"

#include "vx/gp/FileName.h"
#include "vx/gp/FourCC.h"
#include "vx/uia/ApplicationMain.h"
#include "vx/uia/DeviceContext.h"
#include "vx/uia/DisplayManager.h"
#include "vx/uia/Picture.h"
#include "vx/uia/TextInputBase.h"
#include "vx/uia/Window.h"
#include "vx/uia/backend/Backend.h"
#include "vx/uia/backend/Keys.h"
#include "vx/uia/testing/XvfbSession.h"

#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace GtkWindowTests
{
namespace
{

using namespace VX::UIA;
namespace GP = VX::GP;
using VX::UIA::Testing::pumpUntil;
using VX::UIA::Testing::runProgram;
using VX::UIA::Testing::TestApplication;
using VX::UIA::Testing::TestModule;

/// One event as a window saw it: the numbers of its record that the tests read.
struct tSeen
{
    unsigned id = 0;
    std::uint32_t a = 0; ///< button, key, axis or command
    std::uint32_t b = 0; ///< state, scan value or delta
    std::uint32_t c = 0; ///< modifiers or first press
    double exact = 0.0;  ///< the wheel's exact delta
    GP::Point position;
    std::string text;
};

// Copies out the numbers of a record, since the log is read long after the event is over. The id
// alone decides the cast, so it must fit the data, and data must not be null; ids without a case
// keep just their id.
tSeen describe(unsigned id, EventData* data)
{
    tSeen seen;
    seen.id = id;
    switch (id)
    {
    case eEventMouseButton:
    {
        const auto* button = static_cast<const MouseButtonEventData*>(data);
        seen.a = button->button;
        seen.b = button->state;
        seen.c = button->modifiers;
        seen.position = button->position;
        break;
    }
    case eEventMouseWheel:
    {
        const auto* wheel = static_cast<const MouseWheelEventData*>(data);
        seen.a = wheel->axis;
        // A negative delta wraps, -1 becoming 0xFFFFFFFF; readers cast back to a signed number.
        seen.b = static_cast<std::uint32_t>(wheel->delta);
        seen.exact = wheel->exactDelta;
        break;
    }
    case eEventKeyDown:
    {
        const auto* key = static_cast<const KeyDownEventData*>(data);
        seen.a = key->key;
        seen.b = key->scan;
        seen.c = key->firstPress ? 1 : 0;
        break;
    }
    case eEventText:
        seen.text = static_cast<const TextEventData*>(data)->text;
        break;
    case eEventCommand:
        seen.a = static_cast<const CommandEventData*>(data)->command;
        break;
    case eEventKeyCommand:
        seen.a = static_cast<const KeyCommandEventData*>(data)->command;
        // The flag becomes 1 or 0, so a test can compare it as a number beside the command.
        seen.b = static_cast<const KeyCommandEventData*>(data)->extendSelection;
        break;
    default:
        break;
    }
    return seen;
}

/// A main window that paints its picture and logs what it receives (handling only the paint).
class PaintedWindow : public StandaloneWindow
{
public:
    // Only the paint ends here. The rest is logged and goes on to the base class, whose answer is
    // returned, so logging does not make an event count as handled.
    bool onEvent(unsigned id, EventData* data) override
    {
        if (id == eEventWndPaint)
        {
            // The picture must have its size and pixels before the window is shown, as the first
            // paint already uses it.
            static_cast<PaintEventData*>(data)->context->updateFromPicture(m_aPicture, false);
            ++m_nPaints;
            return true;
        }
        if (id == eEventWndBecameKey)
            ++m_nKeyFocus;
        // The log takes the ids from eEventMouseButton up to, but not including,
        // eEventCommandUpdate; events without data are passed over because describe reads the
        // record.
        if (data && id >= eEventMouseButton && id < eEventCommandUpdate)
            m_collSeen.push_back(describe(id, data));
        return StandaloneWindow::onEvent(id, data);
    }

    // Gives copies in order of arrival, so a result stays valid while later events grow the log.
    std::vector<tSeen> of(unsigned id) const
    {
        std::vector<tSeen> found;
        for (const tSeen& seen : m_collSeen)
            if (seen.id == id)
                found.push_back(seen);
        return found;
    }

    Picture m_aPicture;
    // Both counters only grow. Tests wait for them to leave zero, or to pass a value noted
    // earlier.
    int m_nPaints = 0;
    int m_nKeyFocus = 0;
    std::vector<tSeen> m_collSeen;
};

/// The GTK backend on the test's X server, a started module with its application, and one shown
/// window with flags 0 and style 0 painting a picture whose every pixel differs from its neighbours.
class Gui
{
public:
    // Notes each command that reaches the application and returns false, so the command stays
    // unhandled and a repeated delivery would show up as a second entry.
    Gui()
    {
        m_pApplication = m_aSession.getApplication();
        m_pApplication->m_fnHandler = [this](unsigned id, EventData* data, bool&)
        {
            if (id == eEventCommand && data)
                m_collCommands.push_back(static_cast<CommandEventData*>(data)->command);
            return false;
        };
    }
    /// The windows' platform side goes first, while the session still runs.
    ~Gui() { Application::destroyAllWindows(); }
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    bool isOpen() const { return m_aSession.isOpen(); }

    /// Shows the window and waits until it is on screen and painted.
    bool showWindow()
    {
        // Works on whatever m_pWindow holds now; a test that wants another kind of window must
        // swap it in before this call.
        PaintedWindow& window = *m_pWindow;
        window.m_aPicture.setSize(400, 300);
        // Red carries x, green y and blue their sum, each cut to eight bits, so a shifted or
        // mirrored picture cannot match. At (300, 10) the parts are 0x2C, 0x0A and 0x36, giving
        // 0xFF2C0A36.
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x)
                window.m_aPicture.setPixelUC(x, y,
                                             0xFF000000u | (std::uint32_t(x & 0xFF) << 16) |
                                                 (std::uint32_t(y & 0xFF) << 8) | ((x + y) & 0xFFu));
        // The default data places the content at (100, 100) with 400 x 300, the same size as the
        // picture.
        window.create(Window::CreateData{});
        window.show(true);
        if (!pumpUntil([&window] { return window.m_nPaints > 0; }))
            return false;
        // Keys sent before the window has the focus would be lost to it, so the focus is waited
        // for as well.
        window.setKeyFocus();
        return pumpUntil([&window] { return window.m_nKeyFocus > 0; });
    }

    // A failing run is reported as a test failure here, so callers may ignore the status.
    int xdotool(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> command{"xdotool"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        std::string output;
        const int status = runProgram(command, &output);
        EXPECT_EQ(status, 0) << output;
        return status;
    }

    // Declared first, so it is built before the window and destroyed after it.
    Testing::GtkAppSession m_aSession;
    std::unique_ptr<PaintedWindow> m_pWindow = std::make_unique<PaintedWindow>();
    TestApplication* m_pApplication = nullptr;
    std::vector<std::uint32_t> m_collCommands;
};

// Has to expand in the test's own body: it declares gui there, and its ASSERTs return from the
// test. The X server comes first, as Gui opens its session on construction.
#define VX_GUI_SETUP(gui)                                                                                    \
    VX_UIA_RUN_UNDER_XVFB();                                                                                 \
    Gui gui;                                                                                                 \
    ASSERT_TRUE(gui.isOpen()) << "the X server of the test cannot be reached";                               \
    ASSERT_TRUE(gui.showWindow()) << "the window was not painted or got no keyboard focus"

TEST(GtkWindow, DefaultWindowSitsAtItsPlaceShowsItsPictureAndDisplaysReportTheScreen)
{
    VX_GUI_SETUP(gui);
    PaintedWindow& window = *gui.m_pWindow;
    GP::Rect content;
    window.getRect(content, true);
    EXPECT_EQ(content, (GP::Rect{100, 100, 500, 400}));
    GP::Point origin{0, 0};
    window.toScreen(origin);
    EXPECT_EQ(origin, (GP::Point{100, 100}));

    // What a user sees: the screen's pixels where the window is.
    auto countMismatches = [&window]()
    {
        GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), 100, 100, 400, 300);
        if (!shot)
            return -1;
        // Rows may be padded and pixels may have three or four bytes, so both steps are asked for
        // instead of being worked out from the width.
        const int stride = gdk_pixbuf_get_rowstride(shot);
        const int channels = gdk_pixbuf_get_n_channels(shot);
        const guchar* pixels = gdk_pixbuf_read_pixels(shot);
        int mismatches = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x)
            {
                const guchar* p = pixels + y * stride + x * channels;
                const std::uint32_t seen = (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
                // The alpha byte is masked off, as the colour put together from the screen has
                // none.
                mismatches += seen != (window.m_aPicture.getPixelUC(x, y) & 0xFFFFFFu);
            }
        g_object_unref(shot);
        return mismatches;
    };
    // Painting may reach the screen later than the paint event, hence the wait. Its result is not
    // used: the count below decides, and shows how many pixels are wrong.
    pumpUntil([&] { return countMismatches() == 0; });
    EXPECT_EQ(countMismatches(), 0);

    DisplayManager::onDisplayChange();
    ASSERT_EQ(DisplayManager::getDisplays().size(), 1u);
    EXPECT_EQ(DisplayManager::getDisplays()[0].frame, (GP::Rect{0, 0, 1280, 1024}));
    EXPECT_TRUE(DisplayManager::getDisplays()[0].valid);
    GP::Rect work;
    Window::getDesktopWorkspaceRect(work);
    // The work area is expected to be the whole screen, the same as the display's frame.
    EXPECT_EQ(work, (GP::Rect{0, 0, 1280, 1024}));
    EXPECT_EQ(DisplayManager::getCurrentActiveDisplay().frame, (GP::Rect{0, 0, 1280, 1024}));
}

TEST(GtkWindow, KeysGiveKeyDownThenTextAndAcceleratorsTheirCommandOnce)
{
    VX_GUI_SETUP(gui);
    PaintedWindow& window = *gui.m_pWindow;
    gui.xdotool({"mousemove", "200", "200"});
    gui.xdotool({"key", "shift+a"});
    ASSERT_TRUE(pumpUntil([&window] { return !window.of(eEventText).empty(); }));
    std::vector<tSeen> keys = window.of(eEventKeyDown);
    // One key-down for two keys pressed: the Shift key by itself is not reported.
    ASSERT_EQ(keys.size(), 1u);
    // The low byte 0x41 is the letter A, as in the scan value below; the shifted press sets a
    // higher bit beside it.
    EXPECT_EQ(keys[0].a, 0x10000041u);
    EXPECT_EQ(keys[0].b, 0x41u);
    EXPECT_EQ(keys[0].c, 1u) << "first press";
    EXPECT_EQ(window.of(eEventText)[0].text, "A");
    // The log holds other kinds of events too, so the two kinds are picked out together to keep
    // their order to each other.
    std::vector<unsigned> order;
    for (const tSeen& seen : window.m_collSeen)
        if (seen.id == eEventKeyDown || seen.id == eEventText)
            order.push_back(seen.id);
    EXPECT_EQ(order, (std::vector<unsigned>{eEventKeyDown, eEventText}));

    // Ctrl+L bound in the shortcut table: the key goes out first, nobody takes it, then the command, once
    // (the application does not handle it either).
    constexpr std::uint32_t s_nCommand = VX::GP::makeFourCC("Loop");
    gui.m_pApplication->setGPTarget(1);
    // The table's key is the same number the window later sees in its key-down, eModCommand with
    // the letter.
    gui.m_pApplication->getAccelerators().add(eModCommand | 'L', static_cast<int>(s_nCommand));
    gui.xdotool({"key", "ctrl+l"});
    ASSERT_TRUE(pumpUntil([&gui] { return !gui.m_collCommands.empty(); }));
    gui.xdotool({"key", "shift+b"}); // a later key shows that the shortcut's turn is over
    ASSERT_TRUE(pumpUntil([&window] { return window.of(eEventText).size() == 2; }));
    EXPECT_EQ(gui.m_collCommands, (std::vector<std::uint32_t>{s_nCommand}));
    keys = window.of(eEventKeyDown);
    // Shift+A, Ctrl+L and Shift+B make three. Only two texts came, so the shortcut gave no
    // character.
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[1].a, eModCommand | 'L');
    EXPECT_EQ(window.of(eEventText)[1].text, "B");
}

TEST(GtkWindow, ClicksCountDownDoubleDownAndTheWheelStepsUp)
{
    VX_GUI_SETUP(gui);
    PaintedWindow& window = *gui.m_pWindow;
    gui.xdotool({"mousemove", "210", "220"});
    // The presses come 60 ms apart, close enough for the second to count as a double click; each
    // of the three clicks gives a press and a release, six events in all.
    gui.xdotool({"click", "--repeat", "3", "--delay", "60", "1"});
    ASSERT_TRUE(pumpUntil([&window] { return window.of(eEventMouseButton).size() >= 6; }));
    std::vector<std::uint32_t> states;
    for (const tSeen& seen : window.of(eEventMouseButton))
    {
        states.push_back(seen.b);
        EXPECT_EQ(seen.a, 1u);
        // Positions are relative to the content: the pointer at (210, 220) less the window's
        // corner at (100, 100).
        EXPECT_EQ(seen.position, (GP::Point{110, 120}));
    }
    // Press 1, release 2, double press 3. The third press is a plain one again, so the count
    // starts anew after a double click.
    EXPECT_EQ(states, (std::vector<std::uint32_t>{1, 2, 3, 2, 1, 2}));

    // X reports a wheel notch upwards as a click of button 4; it must arrive as a wheel event.
    gui.xdotool({"click", "4"});
    ASSERT_TRUE(pumpUntil([&window] { return !window.of(eEventMouseWheel).empty(); }));
    const tSeen wheel = window.of(eEventMouseWheel)[0];
    EXPECT_EQ(wheel.a, 1u) << "vertical";
    // The log keeps the delta unsigned, so it is cast back; upwards is positive.
    EXPECT_EQ(static_cast<std::int32_t>(wheel.b), 1);
    EXPECT_EQ(wheel.exact, 1.0) << "a notch is exactly one";
}

/// A text field as the window's text-input client: it takes the editing commands and counts select-all.
class TextField : public TextInputBase
{
public:
    void setSelectedRange(const tRange& range) override { m_aSelected = range; }
    tRange getSelectedRange() const override { return m_aSelected; }
    void selectAll() override { ++m_nSelectAll; }
    // This field has no place on screen, so it answers with an empty rectangle.
    GP::Rect screenRectForRange(const tRange&) const override { return GP::Rect{}; }
    void setMarkedRange(const tRange& range) override { m_aMarked = range; }
    tRange getMarkedRange() const override { return m_aMarked; }

    tRange m_aSelected;
    // A range with something in it means that text is being composed; the test sets it by hand to
    // bring that state about.
    tRange m_aMarked;
    int m_nSelectAll = 0;
};

/// Takes the editing commands, leaves every key-down.
class EditingWindow : public PaintedWindow
{
public:
    // The base class runs first so that the command gets into the log, and only then is it
    // claimed; other events keep the base's answer.
    bool onEvent(unsigned id, EventData* data) override
    {
        const bool handled = PaintedWindow::onEvent(id, data);
        return id == eEventKeyCommand || handled;
    }
};

TEST(GtkWindow, KeysTheInputMethodLeavesBecomeEditingCommandsForATextField)
{
    // VX_GUI_SETUP is spelled out here because the window has to be exchanged between opening the
    // session and showing it.
    VX_UIA_RUN_UNDER_XVFB();
    Gui gui;
    ASSERT_TRUE(gui.isOpen());
    gui.m_pWindow = std::make_unique<EditingWindow>();
    ASSERT_TRUE(gui.showWindow());
    // Taken after the exchange; a reference from before would point to the deleted window.
    PaintedWindow& window = *gui.m_pWindow;
    TextField field;
    window.setTextInputClient(&field);
    gui.m_pApplication->setGPTarget(1);
    gui.xdotool({"mousemove", "200", "200"});
    // Ctrl+A comes last, so once the field has counted it the keys before it have been dealt with
    // too.
    gui.xdotool({"key", "shift+Left", "Right", "Home", "shift+End", "Delete", "BackSpace", "x", "ctrl+a"});
    ASSERT_TRUE(pumpUntil([&field] { return field.m_nSelectAll > 0; }));
    std::vector<std::pair<std::uint32_t, std::uint32_t>> commands;
    for (const tSeen& seen : window.of(eEventKeyCommand))
        commands.emplace_back(seen.a, seen.b);
    // Pairs of command and extended selection, in the order of the keys: Shift+Left is {0, 1},
    // Right {1, 0}, Home {4, 0}, Shift+End {5, 1}, Delete {8, 0} and BackSpace {9, 0}. The x and
    // Ctrl+A give none.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected{{0, 1}, {1, 0}, {4, 0},
                                                                        {5, 1}, {8, 0}, {9, 0}};
    EXPECT_EQ(commands, expected);
    ASSERT_EQ(window.of(eEventText).size(), 1u) << "a character is text, not a command";
    EXPECT_EQ(window.of(eEventText)[0].text, "x");
    EXPECT_EQ(field.m_nSelectAll, 1);

    // While the field composes, key-downs are not sent: the key goes to the input method at once.
    const std::size_t keyDowns = window.of(eEventKeyDown).size();
    field.m_aMarked = TextInputBase::tRange{0, 1};
    gui.xdotool({"key", "y"});
    ASSERT_TRUE(pumpUntil([&window] { return window.of(eEventText).size() == 2; }));
    EXPECT_EQ(window.of(eEventKeyDown).size(), keyDowns);
    // The field is a local that ends before gui does, so the window has to let go of it first.
    window.setTextInputClient(nullptr);
}

/// A second window placed beside the first that answers the size-limit question.
class LimitedWindow : public PaintedWindow
{
public:
    // Answers the size question itself and leaves everything else to PaintedWindow, so this window
    // logs and paints in the same way.
    bool onEvent(unsigned id, EventData* data) override
    {
        if (id == eEventWndSizeLimits)
        {
            auto* limits = static_cast<SizeLimitsEventData*>(data);
            limits->flags = 0x1;
            limits->minWidth = 500;
            limits->minHeight = 400;
            return true;
        }
        return PaintedWindow::onEvent(id, data);
    }
};

TEST(GtkWindow, SizeLimitsAndMouseTrackedAcrossWindows)
{
    VX_GUI_SETUP(gui);
    PaintedWindow& tracker = *gui.m_pWindow;
    LimitedWindow other;
    other.m_aPicture.setSize(300, 300);
    other.m_aPicture.clear(0xFF808080u);
    Window::CreateData data;
    data.flags = WindowBase::eFlagSize | WindowBase::eFlagPosition;
    // Starts to the right of the first window, which ends at x = 500, so the two never overlap,
    // even after this one has grown to reach x = 1100.
    data.rect = GP::Rect{600, 100, 900, 400};
    other.create(data);
    other.show(true);
    ASSERT_TRUE(pumpUntil([&other] { return other.m_nPaints > 0; }));
    // A proposed 300 x 300 is below the minimum: the window takes 500 x 400.
    EXPECT_TRUE(pumpUntil([&other] { return other.getSize(true) == GP::Point{500, 400}; }));

    // While the first window tracks the mouse, a click on the second reaches only the first, outside.
    tracker.getImpl()->setTrackMouseGlobal(true);
    // A point inside the second window, (100, 100) from its corner.
    gui.xdotool({"mousemove", "700", "200"});
    gui.xdotool({"click", "1"});
    ASSERT_TRUE(pumpUntil([&tracker] { return tracker.of(eEventMouseButton).size() >= 2; }));
    // A position outside the tracking window is given as (-1, -1), not as coordinates beyond its
    // edge.
    for (const tSeen& seen : tracker.of(eEventMouseButton))
        EXPECT_EQ(seen.position, (GP::Point{-1, -1}));
    EXPECT_EQ(tracker.of(eEventMouseButton)[0].b, 1u);
    EXPECT_EQ(tracker.of(eEventMouseButton)[1].b, 2u);
    EXPECT_TRUE(other.of(eEventMouseButton).empty());

    tracker.getImpl()->setTrackMouseGlobal(false);
    // The pointer has not moved since, so the click lands on the second window again. X numbers
    // the right button 3; the event calls it 2.
    gui.xdotool({"click", "3"});
    ASSERT_TRUE(pumpUntil([&other] { return other.of(eEventMouseButton).size() >= 2; }));
    EXPECT_EQ(other.of(eEventMouseButton)[0].a, 2u) << "the right button";
    EXPECT_EQ(other.of(eEventMouseButton)[0].position, (GP::Point{100, 100}));
    // Still the two from before: with tracking off the first window hears nothing of the new
    // click.
    EXPECT_EQ(tracker.of(eEventMouseButton).size(), 2u);
    // Ends the native window while the session and the application are still there.
    other.destroy();
}

TEST(GtkWindow, WindowObjectDeletedDirectlyLeavesAnInertNativeWindow)
{
    VX_GUI_SETUP(gui);
    // The window object goes without destroying its native window: clicks, keys and paints that reach the
    // native window afterwards find nothing of it.
    gui.m_pWindow.reset();
    gui.xdotool({"mousemove", "200", "200"});
    gui.xdotool({"click", "1"});
    gui.xdotool({"key", "b"});
    // Marks the root window and its children for repainting; the sync then makes the server handle
    // the requests before the loop is pumped.
    gdk_window_invalidate_rect(gdk_get_default_root_window(), nullptr, TRUE);
    gdk_display_sync(gdk_display_get_default());
    // Nothing is meant to come, so the wait is expected to run out; in those 300 ms the loop
    // delivers the pending events to the native window.
    EXPECT_FALSE(pumpUntil([&gui] { return gui.m_pApplication->m_mapSeen.count(eEventKeyDown) > 0; },
                           std::chrono::milliseconds(300)));
}

/// The children of a GTK container, in an order of their own (the box's packing decides where they show).
std::vector<GtkWidget*> childrenOf(GtkWidget* container)
{
    std::vector<GtkWidget*> children;
    GList* list = gtk_container_get_children(GTK_CONTAINER(container));
    for (GList* c = list; c != nullptr; c = c->next)
        children.push_back(GTK_WIDGET(c->data));
    g_list_free(list);
    // Sorted by address, so two results can be compared as sets whatever order GTK lists the
    // children in.
    std::sort(children.begin(), children.end());
    return children;
}

TEST(GtkWindow, ASecondWindowsContentMovesIntoItsParentAndLeavesWithIt)
{
    VX_GUI_SETUP(gui);
    // The widgets can be reached only through the GTK implementation; another backend would give
    // null and stop the test.
    auto* parent = dynamic_cast<GTK::WindowImpl*>(gui.m_pWindow->getImpl());
    ASSERT_NE(parent, nullptr);
    auto child = std::make_unique<PaintedWindow>();
    child->m_aPicture.setSize(60, 40);
    child->create(Window::CreateData{});
    auto* inner = dynamic_cast<GTK::WindowImpl*>(child->getImpl());
    ASSERT_NE(inner, nullptr);
    GtkWidget* content = inner->getContent();
    GtkWidget* view = inner->getView();
    ASSERT_NE(content, nullptr);
    ASSERT_EQ(gtk_widget_get_parent(content), inner->getNativeWindow());
    // The parent's children before the move, used again at the end to show that it is back to just
    // these.
    const std::vector<GtkWidget*> own = childrenOf(parent->getContent());

    inner->onSetParent(gui.m_pWindow.get());
    // Sorted again after the addition, since childrenOf returns its result sorted.
    std::vector<GtkWidget*> expected = own;
    expected.push_back(content);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(childrenOf(parent->getContent()), expected) << "the parent's view and the moved content";
    // A widget has one parent at a time, so the child's own native window must now be empty.
    EXPECT_EQ(gtk_bin_get_child(GTK_BIN(inner->getNativeWindow())), nullptr);
    EXPECT_EQ(gtk_widget_get_toplevel(view), parent->getNativeWindow());
    EXPECT_EQ(childrenOf(content), std::vector<GtkWidget*>{view}) << "the view goes with its box";

    // The same parent again, the window itself, no parent, and the parent into its own child: no change,
    // and no cycle.
    inner->onSetParent(gui.m_pWindow.get());
    inner->onSetParent(child.get());
    inner->onSetParent(nullptr);
    parent->onSetParent(child.get());
    // Compared after all four calls, so a child added twice or taken out by one of them would
    // show.
    EXPECT_EQ(childrenOf(parent->getContent()), expected);
    EXPECT_EQ(gtk_widget_get_parent(parent->getContent()), parent->getNativeWindow());

    // The moved view still paints for its window.
    gui.m_pWindow->show(true);
    // The child window itself is never shown: a paint can reach it only through its view inside
    // the parent.
    child->invalidate();
    EXPECT_TRUE(pumpUntil([&child] { return child->m_nPaints > 0; })) << "the moved view paints its window";

    // The window goes: its content leaves the parent, which keeps its own.
    child->destroy();
    // The parent's list must equal the one noted before the move, with neither the moved box left
    // behind nor its own view gone.
    EXPECT_EQ(childrenOf(parent->getContent()), own);
    gui.m_pWindow->invalidate();
    // The parent has painted before, so the wait is for more than the present count, not for more
    // than zero.
    const int paints = gui.m_pWindow->m_nPaints;
    EXPECT_TRUE(pumpUntil([&gui, paints] { return gui.m_pWindow->m_nPaints > paints; }));
}

/// A module that starts an application which records the files it is asked to open and then asks the
/// platform to quit, as the user choosing Quit does.
class OpeningModule : public AppModule
{
public:
    // The application is made here, when the module starts, and handed over with the handler in
    // place, so the open-file event finds it. The handler captures the module, which must
    // therefore outlive the application.
    bool init() override
    {
        auto application = std::make_unique<TestApplication>();
        application->m_fnHandler = [this](unsigned id, EventData* data, bool& handled)
        {
            if (id == eEventOpenFile && data)
            {
                m_collOpened.push_back(static_cast<FileEventData*>(data)->file->getPosixPath());
                // Activates the "quit" action of the running GApplication, the way a menu item
                // does, instead of ending the loop directly; so the question to the application is
                // part of what is tested.
                g_action_group_activate_action(G_ACTION_GROUP(g_application_get_default()), "quit", nullptr);
                handled = true;
                return true;
            }
            // Counted but not answered: returning false leaves the decision to the default, which
            // the test expects to let the quit through.
            if (id == eEventAppMayQuit)
                ++m_nMayQuit;
            return false;
        };
        return attachApplication(std::move(application));
    }
    void deInit(bool) override
    {
        ++m_nDeInit;
        // The counterpart of attachApplication in init; after it getApplication is expected to
        // give null.
        destroyApplication();
    }

    std::vector<std::string> m_collOpened;
    int m_nMayQuit = 0;
    int m_nDeInit = 0;
};

TEST(GtkApplicationDelegate, OpensTheCommandLineFileAndQuitsThroughTheQuitCommand)
{
    VX_UIA_RUN_UNDER_XVFB();
    // Not passed to runApplicationMain: it only has to exist before the call and until it returns.
    OpeningModule module;
    std::string program = "mapwright";
    std::string file = "/tmp/some template.mwt4";
    // argv needs writable characters, which string literals are not, and a null at the end that
    // the count of 2 leaves out. The path has a space in it and must arrive as one file.
    char* argv[] = {program.data(), file.data(), nullptr};
    // Returns only after the quit. If the file were never opened, nothing here would ask for the
    // quit and the call would keep running.
    EXPECT_EQ(runApplicationMain(2, argv), 0);
    EXPECT_EQ(module.m_collOpened, (std::vector<std::string>{file}));
    EXPECT_EQ(module.m_nMayQuit, 1) << "the quit asked the application first";
    EXPECT_EQ(module.m_nDeInit, 1) << "the module stopped at the end";
    EXPECT_EQ(Application::getApplication(), nullptr);
}

} // namespace
} // namespace GtkWindowTests
