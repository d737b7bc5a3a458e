#include "AppFixture.h"

#include "vx/uia/ClipBoardFormat.h"
#include "vx/uia/DragDropData.h"
#include "vx/uia/DragDropManager.h"
#include "vx/uia/EventData.h"
#include "vx/uia/Window.h"
#include "vx/uia/testing/XvfbSession.h"

#include <glib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace GtkDragDropTests
{
namespace
{

using namespace VX::UIA;
namespace GP = VX::GP;
using Manager = DragDropManager;
using VX::UIA::Testing::pumpUntil;
using VX::UIA::Testing::runProgram;

void xdotool(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::string output;
    EXPECT_EQ(runProgram(command, &output), 0) << output;
}

/// Gets the end of the drag it started.
class ResultReceiver : public EventTarget
{
public:
    ~ResultReceiver() override { Manager::forgetTarget(this); }
    bool onEvent(unsigned id, EventData* data) override
    {
        if (id != eEventDragFinished)
            return false;
        m_vecResults.push_back(static_cast<DragFinishedEventData*>(data)->result);
        return true;
    }
    std::vector<std::uint32_t> m_vecResults;
};

/// A window that starts a drag when the mouse is dragged in it, accepts drops by copy and logs the drag
/// events it gets. While its drag runs, the mouse moves on its own and is released once the window
/// heard of the drag over it.
class DragWindow : public StandaloneWindow, public DropSource
{
public:
    enum class eKind
    {
        eText,
        eInProcess
    };

    bool canDragStart(const GP::Point& /*point*/) override { return true; }

    bool onEvent(unsigned id, EventData* data) override
    {
        if (id == eEventWndPaint)
            ++m_nPaints;
        if (id >= eEventMouseButton && id <= 1099)
        {
            const std::uint32_t answer = handleDropSourceMouseEvent(id, data);
            if (answer == eStartDrag)
                startDrag();
            if (answer != eNothing)
                return true;
        }
        if (id >= eEventDragRequest && id <= eEventDragFinished)
            m_vecLog.push_back(id);
        if (id == eEventDragRequest)
        {
            static_cast<DragDropRequestEventData*>(data)->setDropEffect(this, Manager::eDropEffectCopy);
            return true;
        }
        if (id == eEventDragReceive)
        {
            auto* drop = static_cast<DragDropReceiveEventData*>(data);
            TextClipBoardFormat text;
            if (drop->getFormat(text))
                m_strDropped = text.getValue();
            InternalClipBoardFormat internal;
            if (drop->getFormat(internal))
                m_pDropped = internal.getData();
            return true;
        }
        if (id == eEventDragLeaved)
            return true;
        return StandaloneWindow::onEvent(id, data);
    }

    void startDrag()
    {
        m_bStarted = true;
        const guint driver = g_timeout_add(20, &DragWindow::drive, this);
        if (m_eKind == eKind::eText)
        {
            TextClipBoardFormat text;
            text.setValue("dragged text");
            Manager::DoDragWithCallback(&m_aReceiver, text,
                                        Manager::eDropEffectCopy | Manager::eDropEffectMove, nullptr);
        }
        else
        {
            Manager::DoDrag(m_aData, Manager::eDropEffectCopy, this, nullptr);
        }
        g_source_remove(driver);
        m_bReturned = true;
    }

    /// One step of the mouse per tick: away from the press, then released once a drag-over was heard.
    static gboolean drive(gpointer data)
    {
        auto* window = static_cast<DragWindow*>(data);
        ++window->m_nTicks;
        const bool heard =
            std::count(window->m_vecLog.begin(), window->m_vecLog.end(), eEventDragRequest) > 0;
        if ((heard && window->m_nTicks > 3) || window->m_nTicks > 250)
        {
            if (!window->m_bReleased)
                xdotool({"mouseup", "1"});
            window->m_bReleased = true;
            return G_SOURCE_CONTINUE;
        }
        const int step = 10 + window->m_nTicks % 2;
        xdotool({"mousemove", std::to_string(window->m_aStart.x + step * window->m_nTicks / 2),
                 std::to_string(window->m_aStart.y + step)});
        return G_SOURCE_CONTINUE;
    }

    eKind m_eKind = eKind::eText;
    GP::Point m_aStart;
    ResultReceiver m_aReceiver;
    DragDropData m_aData{42};
    int m_nPaints = 0;
    int m_nTicks = 0;
    bool m_bStarted = false;
    bool m_bReleased = false;
    bool m_bReturned = false;
    std::vector<unsigned> m_vecLog;
    std::string m_strDropped;
    const DragDropData* m_pDropped = nullptr;
};

/// The drag events without repeats of the same one in a row.
std::vector<unsigned> collapsed(const std::vector<unsigned>& log)
{
    std::vector<unsigned> out;
    for (unsigned id : log)
        if (out.empty() || out.back() != id)
            out.push_back(id);
    return out;
}

/// Shows the window, presses the left button in it and moves a few pixels: the window starts its drag,
/// which runs until the mouse is released.
void runDragIn(DragWindow& window)
{
    Window::CreateData data;
    data.flags = WindowBase::eFlagSize | WindowBase::eFlagPosition;
    data.rect = GP::Rect{100, 100, 500, 400};
    window.create(data);
    window.show(true);
    ASSERT_TRUE(pumpUntil([&] { return window.m_nPaints > 0; }));
    GP::Point start{60, 60};
    window.toScreen(start);
    window.m_aStart = start;
    xdotool({"mousemove", std::to_string(start.x), std::to_string(start.y)});
    xdotool({"mousedown", "1"});
    xdotool({"mousemove", std::to_string(start.x + 4), std::to_string(start.y + 4)});
    ASSERT_TRUE(pumpUntil([&] { return window.m_bReturned; }, std::chrono::milliseconds(15000)));
}

TEST(GtkDragDrop, ATextDragWithinAWindowIsCopied)
{
    VX_UIA_RUN_UNDER_XVFB();
    Testing::GtkAppSession session;
    ASSERT_TRUE(session.isOpen());
    DragWindow window;
    runDragIn(window);
    EXPECT_TRUE(window.m_bStarted);
    EXPECT_EQ(collapsed(window.m_vecLog),
              (std::vector<unsigned>{eEventDragRequest, eEventDragReceive, eEventDragLeaved}));
    EXPECT_EQ(window.m_strDropped, "dragged text");
    EXPECT_EQ(window.m_aReceiver.m_vecResults, (std::vector<std::uint32_t>{Manager::eDropResultCopied}));
    EXPECT_FALSE(Manager::isDragging());
    Application::destroyAllWindows();
}

TEST(GtkDragDrop, InProcessDataDropsBackIntoItsWindow)
{
    VX_UIA_RUN_UNDER_XVFB();
    Testing::GtkAppSession session;
    ASSERT_TRUE(session.isOpen());
    DragWindow window;
    window.m_eKind = DragWindow::eKind::eInProcess;
    runDragIn(window);
    EXPECT_EQ(collapsed(window.m_vecLog),
              (std::vector<unsigned>{eEventDragRequest, eEventDragReceive, eEventDragLeaved}));
    EXPECT_EQ(window.m_pDropped, &window.m_aData);
    // Once the drag is over its address reads no more.
    EXPECT_FALSE(DETAIL::RunningDrags::contains(&window.m_aData, &window));
    Application::destroyAllWindows();
}

} // namespace
} // namespace GtkDragDropTests
