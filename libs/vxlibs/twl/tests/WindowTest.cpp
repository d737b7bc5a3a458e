#include "vx/twl/Window.h"
#include "StyledPaneSupport.h"
#include "vx/twl/HelpManager.h"
#include "vx/twl/Popup.h"
#include "vx/twl/TextEdit.h"
#include "vx/uia/DisplayManager.h"
#include "vx/uia/EventTimer.h"
#include "vx/uia/Picture.h"
#include "vx/uia/testing/HeadlessBackend.h"
#include "vx/uia/testing/PixelProbe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace WindowTests
{
namespace
{

using namespace VX::TWL;
using VX::GP::Point;
using VX::GP::Rect;
using VX::TWL::TEST::addPanel;
using VX::TWL::TEST::TestPanel;
using VX::UIA::Testing::checkFilled;
using VX::UIA::Testing::checkPixels;
using VX::UIA::Testing::HeadlessWindowImpl;

constexpr std::uint32_t s_nPanel = 0xFFC0C0C0;
constexpr std::uint32_t s_nBorder = 0xFF808080;

/// Toolkit windows over the headless backend, with a timer manager whose ticks the test gives.
class TwlWindows : public StyleTestSupport::StyledPane
{
protected:
    HeadlessWindowImpl& implOf(const VX::UIA::WindowBase& window)
    {
        HeadlessWindowImpl* impl = m_aBackend->findWindow(window);
        EXPECT_NE(impl, nullptr);
        return *impl;
    }
    static VX::UIA::Window::CreateData sized(int width, int height)
    {
        VX::UIA::Window::CreateData data;
        data.flags = VX::UIA::WindowBase::eFlagSize | VX::UIA::WindowBase::eFlagPosition;
        data.rect = Rect{10, 20, 10 + width, 20 + height};
        return data;
    }

    /// The window's root panel holds one child panel of 20 x 20 at (10, 10); the window is made 200 x 100.
    struct tRootAndChild
    {
        std::shared_ptr<TestPanel> root;
        std::shared_ptr<TestPanel> child;
    };
    tRootAndChild createWithChild(Window<VX::UIA::StandaloneWindow>& window)
    {
        auto root = std::make_shared<TestPanel>("Root");
        window.setRoot(root, "root");
        auto child = addPanel(*root, "child", Point{10, 10}, Point{20, 20});
        window.create(sized(200, 100));
        return {root, child};
    }

    VX::UIA::Testing::ScopedHeadlessBackend m_aBackend;
    VX::UIA::EventTimerManager m_aTimers;
};

/// Records what the help manager shows.
class RecordingHelp : public HelpManager
{
public:
    void show(const Widget& widget, const std::string& entry) override
    {
        m_vecLog.push_back(widget.getId().str() + ":" + entry);
    }
    void hide() override { m_vecLog.push_back("hide"); }

    std::vector<std::string> m_vecLog;
};

} // namespace

TEST_F(TwlWindows, TheTickRepaintsOnlyWhatBecameInvalid)
{
    Window<VX::UIA::StandaloneWindow> window;
    const auto [root, child] = createWithChild(window);
    HeadlessWindowImpl& impl = implOf(window);

    // Creation starts the tick: one base tick, id -10; the tree is painted at once.
    ASSERT_NE(window.getTickTimer(), nullptr);
    EXPECT_EQ(window.getTickTimer()->id, -10);
    EXPECT_EQ(window.getTickTimer()->interval, 40);
    EXPECT_EQ(window.Pane::getSize(), (Point{200, 100}));
    EXPECT_EQ(root->getSize(), (Point{200, 100}));
    const VX::UIA::Picture& back = window.getCanvas().getPicture();
    EXPECT_EQ(checkPixels(back, {{20, 20, s_nPanel}, {0, 0, s_nBorder}, {10, 10, s_nBorder}}), "");

    // A tick without invalidation neither invalidates nor paints.
    impl.paint(*std::make_unique<VX::UIA::Picture>());
    const int rootPaints = root->m_nPaints;
    const int childPaints = child->m_nPaints;
    m_aTimers.notifySubscribers();
    EXPECT_TRUE(impl.getInvalidRects().empty());
    EXPECT_EQ(root->m_nPaints, rootPaints);

    // An invalid widget: the tick invalidates the native window over it and paints it.
    child->setInvalid(0);
    m_aTimers.notifySubscribers();
    ASSERT_EQ(impl.getInvalidRects().size(), 1u);
    EXPECT_EQ(impl.getInvalidRects().front(), (Rect{10, 10, 30, 30}));
    EXPECT_EQ(child->m_nPaints, childPaints + 1);

    // The paint event copies the back buffer.
    VX::UIA::Picture screen;
    EXPECT_TRUE(impl.paint(screen));
    EXPECT_EQ(checkPixels(screen, {{20, 20, s_nPanel}, {10, 10, s_nBorder}}), "");

    // A resize repaints the whole tree before the next tick.
    impl.setRect(Rect{10, 20, 310, 170}, true);
    EXPECT_EQ(root->getSize(), (Point{300, 150}));
    EXPECT_EQ(checkPixels(back, {{20, 20, s_nPanel}, {299, 149, s_nBorder}, {200, 0, s_nBorder}}), "");

    // Closing stops the tick.
    impl.destroy();
    EXPECT_EQ(window.getTickTimer(), nullptr);
    EXPECT_TRUE(m_aTimers.isEmpty());
}

TEST_F(TwlWindows, AShownWindowIsPaintedOnceInItsLastSizeBeforeItIsCopied)
{
    enum eFlush
    {
        ePaintEvent,
        eTick,
    };
    struct tCase
    {
        const char* name;
        std::vector<Point> sizes; // reported one after the other once the window shows
        bool invalidChild;        // a child made invalid before the sizes
        eFlush flush;
        int rootPaints; // of the root from showing to the copy
    };
    const tCase cases[] = {
        {"two new sizes, then the paint event", {Point{300, 150}, Point{320, 160}}, false, ePaintEvent, 1},
        {"a new size, then the tick", {Point{300, 150}}, false, eTick, 1},
        {"the shown size again, nothing moved", {Point{200, 100}}, false, ePaintEvent, 0},
        {"the shown size again with an invalid child", {Point{200, 100}}, true, ePaintEvent, 1},
    };
    for (const tCase& c : cases)
    {
        Window<VX::UIA::StandaloneWindow> window;
        const auto [root, child] = createWithChild(window);
        HeadlessWindowImpl& impl = implOf(window);
        window.VX::UIA::WindowBase::show(true);
        m_aTimers.notifySubscribers(); // the settling after creation
        const int shownPaints = root->m_nPaints;

        if (c.invalidChild)
            child->setInvalid(0);
        for (const Point& size : c.sizes)
            impl.setRect(Rect{10, 20, 10 + size.x, 20 + size.y}, true);
        EXPECT_EQ(root->m_nPaints, shownPaints) << c.name << ": nothing painted before the copy";
        VX::UIA::Picture screen;
        if (c.flush == eTick)
            m_aTimers.notifySubscribers();
        EXPECT_TRUE(impl.paint(screen)) << c.name;
        EXPECT_EQ(root->m_nPaints, shownPaints + c.rootPaints) << c.name;
        const Point last = c.sizes.back();
        EXPECT_EQ(root->getSize(), last) << c.name;
        EXPECT_EQ(
            checkPixels(screen, {{20, 20, s_nPanel}, {last.x - 1, last.y - 1, s_nBorder}, {0, 0, s_nBorder}}),
            "")
            << c.name;
        EXPECT_EQ(checkPixels(window.getCanvas().getPicture(), {{last.x - 1, last.y - 1, s_nBorder}}), "")
            << c.name;
    }
}

TEST_F(TwlWindows, TimersAndCursorsReachThroughTheWindow)
{
    Window<VX::UIA::PopupWindow> popup;
    auto root = std::make_shared<TestPanel>("Root");
    popup.setRoot(root, "root");
    VX::UIA::PopupWindow::CreateData data;
    data.flags = VX::UIA::WindowBase::eFlagSize;
    data.rect = Rect{0, 0, 50, 40};
    popup.create(data);
    EXPECT_EQ(popup.getWindow(), static_cast<VX::UIA::WindowBase*>(&popup));
    root->setTimer(2);
    m_aTimers.notifySubscribers(); // the timer joins the pane at this tick's alignment
    m_aTimers.notifySubscribers();
    m_aTimers.notifySubscribers();
    EXPECT_EQ(root->m_nTimers, 1);
    int cursor = 0;
    popup.Pane::setCursor(&cursor);
    EXPECT_EQ(implOf(popup).getCursor(), &cursor) << "the pane's cursor reaches the native window";
    popup.Pane::resetCursor();
    EXPECT_EQ(implOf(popup).getCursor(), nullptr);
    EXPECT_EQ(popup.Pane::translateToScreen(Point{1, 2}), (Point{101, 102})) << "placed at (100, 100)";
}

// An edit being typed into that stops being the input without ending it (the panel holding it rebuilt, as
// the inspector is after a hand-over; its focus taken) is no longer the window's text input client: the
// window must not hand keys to an edit that may be destroyed next.
TEST_F(TwlWindows, AnEditThatStopsBeingTheInputUnendedIsNoLongerTheWindowsTextInputClient)
{
    const struct
    {
        const char* szHow;
        void (*fnStop)(const tRootAndChild& tree, TextEdit& edit);
    } cases[] = {
        {"its panel taken out",
         [](const tRootAndChild& tree, TextEdit&) { tree.root->eraseChild(tree.child); }},
        {"its focus killed", [](const tRootAndChild&, TextEdit& edit) { edit.killFocus(); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.szHow);
        Window<VX::UIA::StandaloneWindow> window;
        const tRootAndChild tree = createWithChild(window);
        auto edit = std::make_shared<TextEdit>();
        tree.child->insertChild(edit, "edit").style("", nullptr, false);
        VX::GP::Region dirty;
        window.Pane::update(dirty);
        window.setInput(edit.get());
        ASSERT_EQ(window.getInputWidget(), edit.get());
        ASSERT_EQ(window.getTextInputClient(), edit.get());
        c.fnStop(tree, *edit);
        EXPECT_EQ(window.getInputWidget(), nullptr);
        EXPECT_EQ(window.getTextInputClient(), nullptr);
    }
}

TEST_F(TwlWindows, DialogsAreSizedFromTheirRoot)
{
    struct tCase
    {
        Point rootSize;
        bool sizeGiven;
        Point expected;
    };
    const tCase cases[] = {
        {Point{0, 0}, false, Point{400, 100}},
        {Point{250, 0}, false, Point{250, 100}},
        {Point{250, 80}, false, Point{250, 80}},
        {Point{250, 80}, true, Point{120, 30}},
    };
    for (const tCase& c : cases)
    {
        Dialog dialog;
        auto root = std::make_shared<TestPanel>("Root");
        dialog.setRoot(root, "root");
        root->setSize(c.rootSize);
        Point shown;
        std::uint32_t painted = 0;
        m_aBackend->setModalHook(
            [&](HeadlessWindowImpl& impl)
            {
                Rect rect;
                impl.getRect(rect, true);
                shown = Point{rect.getWidth(), rect.getHeight()};
                painted = VX::UIA::Testing::pixelAt(dialog.getCanvas().getPicture(), 0, 0).value_or(0);
                dialog.endDialog();
            });
        VX::UIA::Dialog::CreateData data;
        if (c.sizeGiven)
        {
            data.flags = VX::UIA::WindowBase::eFlagSize;
            data.rect = Rect{0, 0, 120, 30};
        }
        EXPECT_TRUE(dialog.doDialog(data));
        EXPECT_EQ(shown, c.expected) << c.rootSize.x << "x" << c.rootSize.y << (c.sizeGiven ? " given" : "");
        EXPECT_EQ(painted, s_nBorder) << "shown painted";
        EXPECT_EQ(dialog.getTickTimer(), nullptr) << "ended: closed";
    }
    m_aBackend->setModalHook(nullptr);
}

TEST_F(TwlWindows, RefreshRestylesAndAlignsAtOnce)
{
    Dialog dialog;
    auto root = std::make_shared<TestPanel>("Root");
    dialog.setRoot(root, "root");
    auto child = addPanel(*root, "child", Point{0, 0}, Point{30, 20});
    auto sheet = std::make_unique<StyleSheet>(&manager());
    sheet->createDirect("Panel { width: 40; }");
    dialog.setStyleSheet(sheet.get());
    EXPECT_EQ(child->getSize().x, 30) << "restyling waits for the next pass";
    dialog.refresh();
    EXPECT_EQ(child->getSize().x, 40);
    dialog.setStyleSheet(nullptr);
}

TEST_F(TwlWindows, HelpShowsForTheNearestWidgetWithAHelpId)
{
    RecordingHelp help;
    help.getEntries()[5] = "five";
    m_pPane->setHelpManager(&help);
    auto a = addPanel(*m_pRoot, "a", Point{0, 0}, Point{40, 40});
    a->setHelpId(5);
    auto inner = addPanel(*a, "inner", Point{5, 5}, Point{10, 10});
    auto b = addPanel(*m_pRoot, "b", Point{50, 0}, Point{20, 20});
    b->setHelpId(7);
    auto c = addPanel(*m_pRoot, "c", Point{80, 0}, Point{20, 20});
    paint();

    moveTo(Point{8, 8});                            // over inner: a's help
    moveTo(Point{55, 5});                           // b: an id without an entry
    moveTo(Point{85, 5});                           // c: no id up to the root
    help.onContextHelp(inner.get(), Point{45, 45}); // outside a's clip
    VX::UIA::MouseEventData leave;
    leave.position = Point{200, 200};
    m_pPane->onEvent(VX::UIA::eEventMouseLeave, &leave);
    EXPECT_EQ(help.m_vecLog, (std::vector<std::string>{"a:five", "hide", "hide", "hide", "hide"}));
    m_pPane->setHelpManager(nullptr);
}

/// A window that reaches past the screen's right edge and below its work area (a panel at its foot):
/// its popups stay within the work area, shifted left or opened above, where the pane alone would let them
/// run past it.
TEST_F(TwlWindows, PopupsLieWithinTheWorkAreaOfTheirMonitor)
{
    // The screen: 300 wide, its work area ends 70 pixels above its foot (y 250).
    m_aBackend->setScreens({{Rect{0, 0, 300, 320}, Rect{0, 0, 300, 250}}});
    VX::UIA::DisplayManager::onDisplayChange();
    {
        // The pane at (10, 20) on the screen, 400 x 300: it reaches x 410 and y 320.
        Window<VX::UIA::StandaloneWindow> window;
        auto root = std::make_shared<TestPanel>("Root");
        window.setRoot(root, "root");
        window.create(sized(400, 300));
        window.VX::UIA::WindowBase::show(true);
        struct tCase
        {
            const char* what;
            Rect anchor; // in the pane
            Point content;
            Rect expected; // in the pane
        };
        const tCase cases[] = {
            // Below it would reach x 350 (the screen's 360): shifted left to end at the work area's
            // right edge, 290 in the pane.
            {"shifted left", Rect{250, 40, 270, 60}, Point{100, 50}, Rect{190, 60, 290, 110}},
            // Below it would end at y 260 (the screen's 280), under the work area's foot (pane 230):
            // it opens above.
            {"opened above", Rect{20, 150, 40, 170}, Point{60, 90}, Rect{20, 60, 80, 150}},
            // Inside the work area nothing changes.
            {"inside", Rect{20, 40, 40, 60}, Point{60, 50}, Rect{20, 60, 80, 110}},
        };
        for (const tCase& c : cases)
        {
            SCOPED_TRACE(c.what);
            auto popup = std::make_shared<Popup>(true);
            auto content = addPanel(*popup, "content", Point{}, c.content);
            popup->setPopupPosition(c.anchor, Popup::ePopupBelow);
            root->insertChild(popup, "popup");
            for (int i = 0; i < 3; ++i)
                m_aTimers.notifySubscribers();
            EXPECT_EQ(popup->getPaneRect(), c.expected);
            popup->hide();
        }
        window.VX::UIA::WindowBase::destroy();
    }
    m_aBackend->setScreens({});
    VX::UIA::DisplayManager::onDisplayChange();
}

} // namespace WindowTests
