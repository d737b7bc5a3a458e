#include "AppFixture.h"

#include "vx/uia/ClipBoardFormat.h"
#include "vx/uia/DragDropData.h"
#include "vx/uia/DragDropManager.h"
#include "vx/uia/EventData.h"
#include "vx/uia/Window.h"
#include "vx/uia/testing/XvfbSession.h"

#include "GtkTestUtil.h"
#include "PeerProcess.h"

#include <glib.h>
#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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
using VX::UIA::Testing::xdotool;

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
/// heard of the drag over it and the drag source has read the window's answer.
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
            auto* request = static_cast<DragDropRequestEventData*>(data);
            m_bFilesOffered = request->containsFormat(*FileListClipBoardFormat::FormatHandle());
            TextClipBoardFormat text;
            m_bTextBeforeDrop = m_bTextBeforeDrop || request->getFormat(text);
            request->setDropEffect(this, Manager::eDropEffectCopy);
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
            FileListClipBoardFormat files;
            if (drop->getFormat(files))
                m_nDroppedFiles = files.getValue().size();
            return true;
        }
        if (id == eEventDragLeaved)
            return true;
        return StandaloneWindow::onEvent(id, data);
    }

    void startDrag()
    {
        m_bStarted = true;
        m_nGiveUpAt = g_get_monotonic_time() + s_nGiveUpAfterUs;
        // Below GTK's own drag work (its motion updates run from an idle of priority
        // GDK_PRIORITY_REDRAW + 5): a step that takes longer than the interval, as starting xdotool does
        // on a loaded machine, would otherwise keep the driver always due and starve that idle, and the
        // drag would never reach the window.
        const guint driver = g_timeout_add_full(G_PRIORITY_LOW, 20, &DragWindow::drive, this, nullptr);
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

    /// One step of the mouse per turn, small moves inside the window, until the window heard of the drag.
    /// The window answered the drag in the same call; the answer is made to reach the source before the
    /// release: the round trip puts it in the event queue, and this driver runs again only once every
    /// event and GTK's drag work (all of higher priority) are done.
    static gboolean drive(gpointer data)
    {
        auto* window = static_cast<DragWindow*>(data);
        if (window->m_bReleased)
            return G_SOURCE_CONTINUE;
        const bool heard =
            std::count(window->m_vecLog.begin(), window->m_vecLog.end(), eEventDragRequest) > 0;
        const bool givenUp = g_get_monotonic_time() > window->m_nGiveUpAt;
        if (window->m_bAnswerSynced || givenUp)
        {
            xdotool({"mouseup", "1"});
            window->m_bReleased = true;
            return G_SOURCE_CONTINUE;
        }
        if (heard)
        {
            gdk_display_sync(gdk_display_get_default());
            window->m_bAnswerSynced = true;
            return G_SOURCE_CONTINUE;
        }
        window->m_bMoveOdd = !window->m_bMoveOdd;
        const int step = window->m_bMoveOdd ? 13 : 10;
        xdotool({"mousemove", std::to_string(window->m_aStart.x + step),
                 std::to_string(window->m_aStart.y + step)});
        return G_SOURCE_CONTINUE;
    }

    /// A drag that never reaches the window is ended after this long, so that the test fails, not hangs.
    static constexpr gint64 s_nGiveUpAfterUs = 10 * G_USEC_PER_SEC;

    eKind m_eKind = eKind::eText;
    GP::Point m_aStart;
    ResultReceiver m_aReceiver;
    DragDropData m_aData{42};
    int m_nPaints = 0;
    gint64 m_nGiveUpAt = 0;
    bool m_bMoveOdd = false;
    bool m_bAnswerSynced = false;
    bool m_bStarted = false;
    bool m_bReleased = false;
    bool m_bReturned = false;
    std::vector<unsigned> m_vecLog;
    std::string m_strDropped;
    const DragDropData* m_pDropped = nullptr;
    bool m_bFilesOffered = false;
    bool m_bTextBeforeDrop = false;
    std::size_t m_nDroppedFiles = 0;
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

/// Shows the window at (100, 100), 400 x 300.
void showWindow(DragWindow& window)
{
    Window::CreateData data;
    data.flags = WindowBase::eFlagSize | WindowBase::eFlagPosition;
    data.rect = GP::Rect{100, 100, 500, 400};
    window.create(data);
    window.show(true);
    ASSERT_TRUE(pumpUntil([&] { return window.m_nPaints > 0; }));
}

/// Shows the window, presses the left button in it and moves a few pixels: the window starts its drag,
/// which runs until the mouse is released.
void runDragIn(DragWindow& window)
{
    showWindow(window);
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

constexpr const char* s_pPeerFolderVariable = "VX_DRAG_PEER_DIR";
const char* const s_aPeerUris[] = {"file:///tmp/peer%20one.txt", "file:///tmp/peer-two.txt", nullptr};

TEST(GtkDragDrop, AnotherProgramsDragBringsItsFilesAndTextAtTheDrop)
{
    VX_UIA_RUN_UNDER_XVFB();
    Testing::GtkAppSession session;
    ASSERT_TRUE(session.isOpen());
    DragWindow window;
    showWindow(window);
    Testing::PeerFolder folder;
    Testing::PeerProcess peer("GtkDragDropPeer.DISABLED_Source", {{s_pPeerFolderVariable, folder.path()}});
    ASSERT_TRUE(pumpUntil([&] { return folder.exists("ready"); }, std::chrono::seconds(30)));

    // The other program's window is at (700, 100): press there and move into this window step by step,
    // each step until this window hears of the drag or the step's turn of the loop is over.
    xdotool({"mousemove", "800", "200"});
    xdotool({"mousedown", "1"});
    auto heard = [&] { return !window.m_vecLog.empty(); };
    for (int x = 780; x > 200 && !heard(); x -= 40)
    {
        xdotool({"mousemove", std::to_string(x), "220"});
        pumpUntil(heard, std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(heard());
    // The answer to the drag-over goes out before the release.
    gdk_display_flush(gdk_display_get_default());
    xdotool({"mouseup", "1"});
    ASSERT_TRUE(pumpUntil(
        [&] { return std::count(window.m_vecLog.begin(), window.m_vecLog.end(), eEventDragLeaved) > 0; },
        std::chrono::seconds(10)));
    EXPECT_TRUE(peer.finish());
    EXPECT_EQ(collapsed(window.m_vecLog),
              (std::vector<unsigned>{eEventDragRequest, eEventDragReceive, eEventDragLeaved}));
    EXPECT_TRUE(window.m_bFilesOffered);
    EXPECT_FALSE(window.m_bTextBeforeDrop) << "another program's data comes only at the drop";
    EXPECT_EQ(window.m_nDroppedFiles, 2u);
    EXPECT_EQ(window.m_strDropped, "peer text");
    Application::destroyAllWindows();
}

/// The other program of the test above: a plain GTK window offering two file URIs and text by drag.
TEST(GtkDragDropPeer, DISABLED_Source)
{
    const char* folderPath = std::getenv(s_pPeerFolderVariable);
    ASSERT_TRUE(folderPath) << "started only by GtkDragDrop tests";
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    GtkWidget* source = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_move(GTK_WINDOW(source), 700, 100);
    gtk_window_set_default_size(GTK_WINDOW(source), 200, 200);
    GtkTargetEntry entries[] = {{const_cast<gchar*>("text/uri-list"), 0, 0},
                                {const_cast<gchar*>("UTF8_STRING"), 0, 1},
                                {const_cast<gchar*>("text/plain;charset=utf-8"), 0, 1}};
    gtk_drag_source_set(source, GDK_BUTTON1_MASK, entries, 3, GDK_ACTION_COPY);
    g_signal_connect(
        source, "drag-data-get",
        G_CALLBACK(+[](GtkWidget*, GdkDragContext*, GtkSelectionData* selection, guint info, guint)
                   {
                       if (info == 0)
                           gtk_selection_data_set_uris(selection, const_cast<gchar**>(s_aPeerUris));
                       else
                           gtk_selection_data_set_text(selection, "peer text", -1);
                   }),
        nullptr);
    bool drawn = false;
    bool ended = false;
    g_signal_connect(source, "draw",
                     G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer flag) -> gboolean
                                {
                                    *static_cast<bool*>(flag) = true;
                                    return FALSE;
                                }),
                     &drawn);
    g_signal_connect(source, "drag-end", G_CALLBACK(+[](GtkWidget*, GdkDragContext*, gpointer flag) {
                         *static_cast<bool*>(flag) = true;
                     }),
                     &ended);
    gtk_widget_show_all(source);
    ASSERT_TRUE(pumpUntil([&] { return drawn; }));
    g_file_set_contents((std::string(folderPath) + "/ready").c_str(), "", 0, nullptr);
    EXPECT_TRUE(pumpUntil([&] { return ended; }, std::chrono::seconds(30)));
    gtk_widget_destroy(source);
}

} // namespace
} // namespace GtkDragDropTests
