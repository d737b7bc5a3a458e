/*
 * Runs window objects against a headless backend, so creation, showing, closing and painting can
 * be checked without a display. The fixture supplies the application and the backend; a test
 * creates a window, acts on it or on its implementation, then compares the logged events with the
 * state both sides report. Window and implementation have separate lifetimes: a window object can
 * exist before its implementation and outlive it. Closing the main window also reaches the
 * application, which is why several tests count the backend's terminate requests.
 */
#include "AppFixture.h"

#include "vx/uia/DeviceContext.h"
#include "vx/uia/Picture.h"
#include "vx/uia/Window.h"
#include "vx/uia/WindowImpl.h"

#include <gtest/gtest.h>

#include <vector>

namespace WindowTests
{

namespace
{

using namespace VX::UIA;
namespace GP = VX::GP;
using VX::UIA::Testing::AppFixture;
using VX::UIA::Testing::HeadlessWindowImpl;

/// Logs the events it receives and may answer the ideal-size question.
template <class Base>
class LoggingWindow : public Base
{
public:
    // Logs the id before deciding who handles it, so events left to the base class are counted
    // too. Returning true marks the event as answered; with the ideal-size switch off, that
    // question falls through to the base like any other event.
    bool onEvent(unsigned id, EventData* data) override
    {
        m_collEvents.push_back(id);
        if (id == eEventWndIdealSize && m_bAnswerIdealSize)
        {
            auto* size = static_cast<SizeEventData*>(data);
            size->width = m_aIdeal.x;
            size->height = m_aIdeal.y;
            return true;
        }
        if (id == eEventWndPaint)
        {
            auto* paint = static_cast<PaintEventData*>(data);
            // Fills exactly the update rectangle, so a test can tell from the pixels that the
            // paint event reached this window's picture.
            m_rectPainted = paint->context->getUpdateRect();
            paint->context->getPicture()->setAreaColor(m_rectPainted, 0xFF112233u);
            return true;
        }
        return Base::onEvent(id, data);
    }
    int count(unsigned id) const
    {
        return static_cast<int>(std::count(m_collEvents.begin(), m_collEvents.end(), id));
    }

    std::vector<unsigned> m_collEvents;
    bool m_bAnswerIdealSize = false;
    GP::Point m_aIdeal;
    GP::Rect m_rectPainted;
};

class WindowTest : public AppFixture
{
protected:
    // The window must currently have an implementation, since the result is dereferenced. A fatal
    // ASSERT cannot be used here because it needs a function returning void.
    HeadlessWindowImpl& implOf(const WindowBase& window)
    {
        HeadlessWindowImpl* impl = m_aBackend->findWindow(window);
        EXPECT_NE(impl, nullptr);
        return *impl;
    }
};

TEST_F(WindowTest, StandaloneWindowIsCreatedListedAndMain)
{
    LoggingWindow<StandaloneWindow> window;
    Window::CreateData data;
    data.setTitle("Mapwright");
    window.create(data);
    EXPECT_EQ(m_pApplication->getMainWindow(), &window);
    ASSERT_EQ(Application::getWindows().size(), 1u);
    EXPECT_EQ(window.count(eEventWndCreated), 1);
    HeadlessWindowImpl& impl = implOf(window);
    EXPECT_EQ(impl.getTitle(), "Mapwright");
    // No rectangle was given at creation, so these are the defaults: left edge 100, size 400 x
    // 300. Other tests here rely on that size.
    GP::Rect rect;
    window.getRect(rect, true);
    EXPECT_EQ(rect.x1, 100);
    EXPECT_EQ(rect.getWidth(), 400);
    EXPECT_EQ(rect.getHeight(), 300);
}

TEST_F(WindowTest, SetSizeWithTheCurrentSizeDoesNotReachTheImplementation)
{
    LoggingWindow<StandaloneWindow> window;
    window.create(Window::CreateData{});
    HeadlessWindowImpl& impl = implOf(window);
    // 400 x 300 is the default size, so the request changes nothing and the count stays 0; the new
    // width of 500 then produces exactly one call.
    window.setSize(GP::Point{400, 300}, true);
    EXPECT_EQ(impl.getSetRectCount(), 0);
    window.setSize(GP::Point{500, 300}, true);
    EXPECT_EQ(impl.getSetRectCount(), 1);
    EXPECT_EQ(window.getSize(true), (GP::Point{500, 300}));
}

TEST_F(WindowTest, ShowSendsAboutToShowOnlyToAHiddenWindow)
{
    LoggingWindow<StandaloneWindow> window;
    window.create(Window::CreateData{});
    // Hiding a window that was never shown must not announce a showing.
    window.show(false);
    EXPECT_EQ(window.count(eEventWndWillShow), 0);
    window.show(true);
    EXPECT_EQ(window.count(eEventWndWillShow), 1);
    EXPECT_TRUE(window.isVisible());
    window.show(true);
    EXPECT_EQ(window.count(eEventWndWillShow), 1) << "already visible";
}

TEST_F(WindowTest, PopupsAreFloatingAndFixedUnlessResizable)
{
    const struct
    {
        // The created style gains 0x100 in every case, and 0x1 unless 0x2 is set: 0x0 becomes
        // 0x101, 0x2 stays without 0x1 as 0x102, and 0x1000 becomes 0x1101.
        std::uint32_t style;
        std::uint32_t created;
    } cases[] = {{0x0, 0x101}, {0x2, 0x102}, {0x1000, 0x1101}};
    for (const auto& c : cases)
    {
        // Declared inside the loop so that its destructor runs on each pass; the check after the
        // loop depends on that.
        PopupWindow popup;
        PopupWindow::CreateData data;
        data.style = c.style;
        popup.create(data);
        EXPECT_EQ(implOf(popup).getCreateStyle(), c.created) << std::hex << c.style;
        EXPECT_EQ(implOf(popup).getWindowClass(), 1);
    }
    EXPECT_TRUE(Application::getWindows().empty()) << "destroyed popups leave the list";
}

TEST_F(WindowTest, IdealSizeWithoutAnAnswerAndWhenMinimised)
{
    LoggingWindow<StandaloneWindow> window;
    window.create(Window::CreateData{});
    DETAIL::WindowImpl* impl = window.getImpl();
    EXPECT_TRUE(impl->isIdealSize()) << "no answer to 1000011";
    // From here the window answers 640 x 480 while it is still 400 x 300, so the size is not ideal
    // until idealSize() applies the answer. Minimising then makes the result false although the
    // answer has not changed.
    window.m_bAnswerIdealSize = true;
    window.m_aIdeal = GP::Point{640, 480};
    EXPECT_FALSE(impl->isIdealSize());
    impl->idealSize();
    EXPECT_EQ(window.getSize(true), (GP::Point{640, 480}));
    EXPECT_TRUE(impl->isIdealSize());
    impl->minimize();
    EXPECT_FALSE(impl->isIdealSize()) << "minimised";
}

TEST_F(WindowTest, ClosingTheMainWindowPostsAQuitOnce)
{
    LoggingWindow<StandaloneWindow> window;
    window.create(Window::CreateData{});
    EventData none;
    // Sends the event by hand instead of destroying the window. The first one sets the quit flag
    // and posts the request; the second finds the flag set, is reported as unhandled and posts
    // nothing more.
    EXPECT_TRUE(window.sendEvent(eEventWndDestroyed, &none));
    EXPECT_TRUE(m_pApplication->getQuitFlag());
    EXPECT_EQ(m_aBackend->getTerminateRequests(), 1);
    EXPECT_FALSE(window.sendEvent(eEventWndDestroyed, &none)) << "a quit is under way";
    EXPECT_EQ(m_aBackend->getTerminateRequests(), 1);
}

TEST_F(WindowTest, TheMayCloseQuestionIsTheApplicationsMayQuit)
{
    LoggingWindow<StandaloneWindow> window;
    window.create(Window::CreateData{});
    bool allow = false;
    // Captures allow by reference, so changing the variable later changes the reply without
    // installing a new handler. Setting handled and returning true makes this reply the final one
    // for the question.
    m_pApplication->m_fnHandler = [&](unsigned id, EventData* data, bool& handled)
    {
        if (id != eEventAppMayQuit)
            return false;
        EXPECT_TRUE(static_cast<QueryEventData*>(data)->allow) << "preset to true";
        static_cast<QueryEventData*>(data)->allow = allow;
        handled = true;
        return true;
    };
    HeadlessWindowImpl& impl = implOf(window);
    EXPECT_FALSE(impl.userClose());
    EXPECT_TRUE(window.hasImpl()) << "the window stays open";
    allow = true;
    EXPECT_TRUE(impl.userClose());
    EXPECT_FALSE(window.hasImpl());
    EXPECT_EQ(window.count(eEventWndDestroyed), 1);
    EXPECT_TRUE(m_pApplication->getQuitFlag()) << "closing the main window quits";
}

TEST_F(WindowTest, AnAutoDeleteWindowGoesWithItsImplementation)
{
    // Must come from new, because destroy() deletes the object. The pointer dangles afterwards, so
    // the test looks at the application's and the backend's lists instead of the window.
    auto* popup = new LoggingWindow<PopupWindow>;
    popup->setAutoDelete(true);
    popup->create(PopupWindow::CreateData{});
    ASSERT_EQ(Application::getWindows().size(), 1u);
    popup->destroy(); // deletes the window object too; the sanitizer reports a leak otherwise
    EXPECT_TRUE(Application::getWindows().empty());
    EXPECT_TRUE(m_aBackend->getWindows().empty());
}

TEST_F(WindowTest, DestroyAllWindowsClearsTheMainWindowAndDestroysEach)
{
    // Both windows are local objects without auto-delete, so they survive the call and can still
    // be asked whether their implementation is gone.
    LoggingWindow<StandaloneWindow> main;
    main.create(Window::CreateData{});
    LoggingWindow<PopupWindow> popup;
    popup.create(PopupWindow::CreateData{});
    Application::destroyAllWindows();
    EXPECT_FALSE(main.hasImpl());
    EXPECT_FALSE(popup.hasImpl());
    EXPECT_EQ(main.count(eEventWndDestroyed), 1);
    EXPECT_EQ(m_pApplication->getMainWindow(), nullptr);
    EXPECT_EQ(m_aBackend->getTerminateRequests(), 1) << "the main window's end posts one quit";
}

TEST_F(WindowTest, PaintingDrawsTheInvalidatedAreaIntoAPicture)
{
    LoggingWindow<StandaloneWindow> window;
    Window::CreateData data;
    // With this flag the rectangle's size is used instead of the default, hence the picture width
    // of 40 below.
    data.flags = Window::eFlagSize;
    data.rect = GP::Rect{0, 0, 40, 30};
    window.create(data);
    HeadlessWindowImpl& impl = implOf(window);
    // The two overlapping areas are painted as one bounding rectangle: (2, 3, 10, 8) and (5, 5,
    // 12, 9) give (2, 3, 12, 9). Painting also empties the invalid list.
    impl.invalidateRect(GP::Rect{2, 3, 10, 8});
    impl.invalidateRect(GP::Rect{5, 5, 12, 9});
    Picture picture;
    ASSERT_TRUE(impl.paint(picture));
    EXPECT_EQ(window.m_rectPainted.x1, 2);
    EXPECT_EQ(window.m_rectPainted.y2, 9);
    EXPECT_EQ(picture.getWidth(), 40);
    EXPECT_EQ(picture.getPixelUC(2, 3), 0xFF112233u);
    EXPECT_TRUE(impl.getInvalidRects().empty());
}

TEST_F(WindowTest, AWindowWithoutImplementationAnswersEmpty)
{
    StandaloneWindow window;
    // Starts non-empty so that the check proves getRect() cleared it. The calls at the end have no
    // result to compare; they must simply return when there is no implementation.
    GP::Rect rect{1, 2, 3, 4};
    window.getRect(rect, false);
    EXPECT_TRUE(rect.isEmpty());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.getSize(true), (GP::Point{0, 0}));
    window.show(true);
    window.setSize(GP::Point{5, 5}, true);
    window.destroy();
}

} // namespace

} // namespace WindowTests
