/*
 * Feeds hand-built events straight into a window object and checks its event pump, its mouse
 * capture and its modal preferences dialog. The fixture's pump callback only counts, so a test
 * reads the number of pump runs. For the capture tests a recording root is laid out first, then
 * pressed, and the order of its recorded strings shows when a release was sent. The dialog test
 * replaces both the widget factory and the modal loop with lambdas that log their calls.
 */
#include "vx/gp/Region.h"
#include "vx/mapwright/MapwrightWindow.h"
#include "vx/mapwright/PreferenceWidget.h"
#include "vx/mapwright/ValueDragging.h"
#include "vx/twl/Bar.h"
#include "vx/uia/EventData.h"
#include "vx/uia/EventTimer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace MapwrightWindowTests
{
namespace
{

namespace UIA = VX::UIA;
using VX::MapwrightWindow;

/// A root that records the mouse buttons it gets: "press" and "release".
class ButtonRecorder : public VX::TWL::Bar
{
public:
    // The id is an event base plus the button's index, so only the left button's two ids match;
    // other mouse ids leave no record. The event data is never read.
    void onMouse(unsigned id, UIA::MouseEventData*) override
    {
        if (id == eMousePressed + MapwrightWindow::s_nLeftButton)
            m_vecButtons.push_back("press");
        else if (id == eMouseReleased + MapwrightWindow::s_nLeftButton)
            m_vecButtons.push_back("release");
    }
    std::vector<std::string> m_vecButtons;
};

/// Counts its closing.
class ClosingWidget : public VX::PreferenceWidget
{
public:
    // The counter belongs to the test and is held by reference, so the count can still be read
    // after the widget has been dropped.
    ClosingWidget(VX::TWL::Dialog& dialog, int& closed) : PreferenceWidget(dialog), m_rClosed(closed) {}
    void onPreferenceDialogClosed() override { ++m_rClosed; }
    int& m_rClosed;
};

/// The main window without a native window (none is needed for its event pump and its input).
class WindowTest : public ::testing::Test
{
protected:
    WindowTest() : m_aWindow([this] { ++m_nPumps; }) {}

    /// A laid-out window whose root records the buttons.
    std::shared_ptr<ButtonRecorder> showRecorder()
    {
        auto root = std::make_shared<ButtonRecorder>();
        // The qualified call runs the Pane version itself, without virtual dispatch.
        m_aWindow.VX::TWL::Pane::setSize(VX::GP::Point{200, 100});
        m_aWindow.setRoot(root, "MainWidget");
        for (int i = 0; i < 3; ++i)
        {
            VX::GP::Region dirty;
            m_aWindow.update(dirty);
        }
        return root;
    }

    // Presses the left button at (20, 20), inside the 200 by 100 window that showRecorder() lays
    // out, so call that first if the press is to be recorded.
    void press()
    {
        UIA::MouseButtonEventData data;
        data.position = VX::GP::Point{20, 20};
        data.button = MapwrightWindow::s_nLeftButton;
        data.state = 1;
        m_aWindow.onEvent(UIA::eEventMouseButton, &data);
    }

    // Declared before the window, so it is initialised before the window is built and outlives it:
    // the pump callback writes to it.
    int m_nPumps = 0;
    MapwrightWindow m_aWindow;
};

} // namespace

TEST_F(WindowTest, EveryTickAndInputEventRunsTheEventPumpOtherEventsDoNot)
{
    UIA::TimerEventData tick;
    // The event names its timer by address; with the window's own tick timer the pump has to run.
    tick.timer = m_aWindow.getTickTimer();
    m_aWindow.onEvent(UIA::eEventTimer, &tick);
    EXPECT_EQ(m_nPumps, 1);

    UIA::MouseEventData move;
    m_aWindow.onEvent(UIA::eEventMouseMove, &move);
    UIA::KeyDownEventData key;
    m_aWindow.onEvent(UIA::eEventKeyDown, &key);
    UIA::MouseWheelEventData wheel;
    m_aWindow.onEvent(UIA::eEventMouseWheel, &wheel);
    // The count runs on through the test: one tick plus move, key and wheel make 4.
    EXPECT_EQ(m_nPumps, 4);

    // A second node has a different address, so its tick must leave the count at 4.
    UIA::DETAIL::EventTimerNode other;
    UIA::TimerEventData otherTick;
    otherTick.timer = &other;
    m_aWindow.onEvent(UIA::eEventTimer, &otherTick);
    m_aWindow.onEvent(UIA::eEventWndMoved, nullptr);
    EXPECT_EQ(m_nPumps, 4) << "another timer and a window event";
}

TEST_F(WindowTest, ResetMouseCaptureReleasesTheLeftButtonOnlyWhileDragging)
{
    auto root = showRecorder();
    press();
    ASSERT_EQ(root->m_vecButtons, std::vector<std::string>{"press"});

    m_aWindow.resetMouseCapture();
    EXPECT_EQ(root->m_vecButtons.size(), 1u) << "no drag, no release";
    // The press is still held: without a drag the reset leaves the capture alone as well as the
    // record.
    EXPECT_EQ(m_aWindow.getPressedWidget(), root.get());

    // Only this flag differs from the first reset, so the release that follows is due to the drag.
    m_aWindow.setDraggingActive(true);
    m_aWindow.resetMouseCapture();
    EXPECT_EQ(root->m_vecButtons, (std::vector<std::string>{"press", "release"}));
    EXPECT_EQ(m_aWindow.getPressedWidget(), nullptr) << "the capture ended";
    m_aWindow.setRoot(nullptr, "");
}

TEST_F(WindowTest, TheInspectorsNumberDragsReachTheWindowWhileItLives)
{
    auto root = showRecorder();
    press();
    // These static calls name no window; they have to find the fixture's window by themselves.
    VX::ValueDragging::setDraggingActive(true);
    EXPECT_TRUE(m_aWindow.isDraggingActive());
    VX::ValueDragging::resetMouseCapture();
    EXPECT_EQ(root->m_vecButtons, (std::vector<std::string>{"press", "release"}));
    // Back to false, so that the last check below can tell whether a later call still arrives.
    VX::ValueDragging::setDraggingActive(false);
    EXPECT_FALSE(m_aWindow.isDraggingActive());
    m_aWindow.setRoot(nullptr, "");

    {
        // Built and destroyed while m_aWindow lives. The hook is not handed back afterwards, so
        // the drag started below must leave m_aWindow's flag false.
        MapwrightWindow other([] {});
    }
    VX::ValueDragging::setDraggingActive(true);
    EXPECT_FALSE(m_aWindow.isDraggingActive()) << "a window that went takes the hook with it";
}

TEST_F(WindowTest, ThePreferencesDialogRunsModallyOnceThenHearsItClosed)
{
    int made = 0;
    int closed = 0;
    m_aWindow.setPreferenceWidgetFactory(
        [&](VX::TWL::Dialog& dialog)
        {
            ++made;
            return std::make_shared<ClosingWidget>(dialog, closed);
        });
    std::vector<std::string> runs;
    // Stands in for the modal loop: the dialog counts as open while this lambda runs and as
    // finished when it returns.
    m_aWindow.setModalRunner(
        [&](VX::TWL::Dialog& dialog, const UIA::Dialog::CreateData& data)
        {
            runs.push_back(dialog.getRoot()->getId().str() + " " + data.getTitle());
            EXPECT_EQ(dialog.getRoot(), m_aWindow.getPreferenceWidget());
            m_aWindow.showPreferencesDialog(); // while it is open: nothing
            // In the first run made is 1 and closed 0, in the second 2 and 1: the widget of the
            // current run has not yet been told.
            EXPECT_EQ(closed, made - 1) << "closed after the run";
            return true;
        });
    EXPECT_EQ(m_aWindow.getPreferenceWidget(), nullptr);
    m_aWindow.showPreferencesDialog();
    EXPECT_EQ(runs, std::vector<std::string>{"PreferenceRoot Preferences"});
    EXPECT_EQ(made, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(m_aWindow.getPreferenceWidget(), nullptr) << "dropped after closing";

    m_aWindow.showPreferencesDialog();
    EXPECT_EQ(made, 2) << "a new dialog after the last one closed";
}

} // namespace MapwrightWindowTests
