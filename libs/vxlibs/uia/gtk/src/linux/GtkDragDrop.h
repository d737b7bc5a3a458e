#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <memory>

namespace VX::UIA::DETAIL
{
class IPasteboard;
struct tDragStart;
} // namespace VX::UIA::DETAIL

namespace VX::UIA::GTK
{

class WindowImpl;

/// Drags on GTK. A drag starts from the last button press or motion event that reached a view, and runs
/// in a nested main loop until it ends.
class DragSource
{
public:
    /// Keeps `event` of `view` as the event a drag would start from (before the window hears of it).
    static void rememberEvent(WindowImpl& view, const GdkEvent* event);
    /// The view goes: its event is dropped, and a drag it runs ends (result 0).
    static void forgetView(WindowImpl& view);
    /// Runs the drag until it ends, its drop result in `result`; false when there is no view event to
    /// start from or the toolkit refused.
    static bool run(const DETAIL::tDragStart& drag, std::uint32_t& result);
    /// The board of the drag this program runs, when `context` (a destination's) belongs to it.
    static std::shared_ptr<DETAIL::IPasteboard> findInProcessBoard(GdkDragContext* context);
};

/// A view as a drop destination for text, file lists and the in-process target: drag-motion asks the
/// drag manager and answers the source, drag-drop fetches the data (an in-process drag is read from its
/// source), drag-leave reports a leave unless a drop follows at once.
class DropTarget
{
public:
    explicit DropTarget(WindowImpl& owner);
    ~DropTarget();
    DropTarget(const DropTarget&) = delete;
    DropTarget& operator=(const DropTarget&) = delete;

    gboolean onMotion(GdkDragContext* context, int x, int y, guint time);
    void onLeave();
    gboolean onDrop(GdkDragContext* context, int x, int y, guint time);
    void onDataReceived(GdkDragContext* context, GtkSelectionData* selection, guint time);

private:
    struct tDrop;

    void cancelPendingLeave();
    void deliverDrop(const std::shared_ptr<DETAIL::IPasteboard>& board);

    WindowImpl& m_rOwner;
    guint m_nLeaveSource = 0;
    std::unique_ptr<tDrop> m_pDrop;
};

} // namespace VX::UIA::GTK
