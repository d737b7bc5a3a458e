/*
 * Implements a toolkit window on a GTK 3 toplevel that holds a vertical box with an optional menu
 * bar above a drawing area, the view. createWindowAndAttach() builds the widgets and connects
 * their signals; the trampolines pass each signal to a method, which turns it into an event for
 * sendEvent(). m_aPosition and m_aSize keep the wanted or last reported geometry of the content
 * including the menu bar, and m_eState the state the desktop reported. The window ends through
 * destroy() or, when GTK destroys the widget itself, through onNativeDestroyed(); m_bDestroying
 * keeps the second path from repeating the first. After that m_pWindow and m_pView are null, which
 * the methods check before they touch GTK.
 */
#include "GtkWindowImpl.h"

#include "GtkDragDrop.h"
#include "GtkSession.h"
#include "GtkWorkArea.h"
#include "vx/uia/Application.h"
#include "vx/uia/CursorManager.h"
#include "vx/uia/EventData.h"
#include "vx/uia/backend/WindowStyle.h"

#include <algorithm>
#include <cmath>

namespace VX::UIA::GTK
{

namespace
{

constexpr int s_nDefaultWidth = 400;
constexpr int s_nDefaultHeight = 300;
constexpr int s_nDefaultPosition = 100;

// Filled by the constructor and emptied by the destructor, so it also holds implementations whose
// native window does not exist yet or is already gone.
std::vector<WindowImpl*>& allWindows()
{
    static std::vector<WindowImpl*> s_collWindows;
    return s_collWindows;
}

// Windows tracking the mouse globally, the latest last; trackingEventHandler() reports to the last
// one.
std::vector<WindowImpl*>& trackingWindows()
{
    static std::vector<WindowImpl*> s_collTracking;
    return s_collTracking;
}

// Object data under this key leads from the GTK window back to its implementation. It must be
// cleared whenever the implementation lets go of the widget, or fromNative() would return a
// dangling pointer.
constexpr const char* s_pImplKey = "vx-uia-window-impl";

enum eMouseButton : std::uint32_t
{
    eButtonLeft = 1,
    eButtonRight = 2,
    eButtonMiddle = 4,
};

// GDK counts the middle button as 2 and the right one as 3, while the bits here are 4 and 2. Other
// buttons, such as 8, give 0, which callers take as "ignore".
std::uint32_t buttonOf(guint native)
{
    switch (native)
    {
    case 1:
        return eButtonLeft;
    case 2:
        return eButtonMiddle;
    case 3:
        return eButtonRight;
    default:
        return 0;
    }
}

// Cuts towards zero: 10.7 becomes 10, and -0.5 becomes 0 rather than -1.
GP::Point pointOf(double x, double y)
{
    return GP::Point{static_cast<int>(std::trunc(x)), static_cast<int>(std::trunc(y))};
}

// Trampolines: GTK calls these with the implementation as user data.
gboolean onDeleteEventCb(GtkWidget*, GdkEvent*, gpointer impl)
{
    return static_cast<WindowImpl*>(impl)->onDeleteEvent();
}
void onDestroyCb(GtkWidget*, gpointer impl)
{
    static_cast<WindowImpl*>(impl)->onNativeDestroyed();
}
gboolean onDrawCb(GtkWidget*, cairo_t* cr, gpointer impl)
{
    return static_cast<WindowImpl*>(impl)->onDraw(cr);
}
gboolean onButtonCb(GtkWidget*, GdkEventButton* event, gpointer impl)
{
    return static_cast<WindowImpl*>(impl)->onButton(*event);
}
gboolean onMotionCb(GtkWidget*, GdkEventMotion* event, gpointer impl)
{
    return static_cast<WindowImpl*>(impl)->onMotion(*event);
}
gboolean onCrossingCb(GtkWidget*, GdkEventCrossing* event, gpointer impl)
{
    return static_cast<WindowImpl*>(impl)->onCrossing(*event);
}
gboolean onScrollCb(GtkWidget*, GdkEventScroll* event, gpointer impl)
{
    return static_cast<WindowImpl*>(impl)->onScroll(*event);
}
gboolean onConfigureCb(GtkWidget*, GdkEventConfigure* event, gpointer impl)
{
    return static_cast<WindowImpl*>(impl)->onConfigure(*event);
}
void onSizeAllocateCb(GtkWidget*, GdkRectangle* allocation, gpointer impl)
{
    static_cast<WindowImpl*>(impl)->onSizeAllocate(allocation->width, allocation->height);
}
gboolean onFocusInCb(GtkWidget*, GdkEventFocus*, gpointer impl)
{
    return static_cast<WindowImpl*>(impl)->onFocus(true);
}
gboolean onFocusOutCb(GtkWidget*, GdkEventFocus*, gpointer impl)
{
    return static_cast<WindowImpl*>(impl)->onFocus(false);
}
gboolean onWindowStateCb(GtkWidget*, GdkEventWindowState* event, gpointer impl)
{
    return static_cast<WindowImpl*>(impl)->onWindowState(*event);
}
void onRealizeCb(GtkWidget*, gpointer impl)
{
    static_cast<WindowImpl*>(impl)->onViewRealized();
}
gboolean onKeyPressCb(GtkWidget*, GdkEventKey* event, gpointer impl)
{
    return static_cast<WindowImpl*>(impl)->onKeyPress(*event);
}
gboolean onKeyReleaseCb(GtkWidget*, GdkEventKey* event, gpointer impl)
{
    return static_cast<WindowImpl*>(impl)->onKeyRelease(*event);
}
void onCommitCb(GtkIMContext*, const char* text, gpointer impl)
{
    static_cast<WindowImpl*>(impl)->onCommit(text);
}
void onPreeditChangedCb(GtkIMContext*, gpointer impl)
{
    static_cast<WindowImpl*>(impl)->onPreeditChanged();
}

// Does what GTK's own event handler does; setTrackMouseGlobal() installs it to end the
// redirection.
void toolkitEventHandler(GdkEvent* event, gpointer)
{
    gtk_main_do_event(event);
}

/// While a window tracks the mouse globally, button presses and releases of the application's other
/// windows go to it instead (at (-1, -1)), and their wheel events are swallowed.
void trackingEventHandler(GdkEvent* event, gpointer)
{
    const std::vector<WindowImpl*>& tracking = trackingWindows();
    const GdkEventType type = event->type;
    const bool button = type == GDK_BUTTON_PRESS || type == GDK_BUTTON_RELEASE;
    if (!tracking.empty() && (button || type == GDK_SCROLL) && event->any.window)
    {
        // GDK keeps the widget that owns a window as its user data. The toplevel is looked up
        // because the event usually names a child window, such as the view's.
        GdkWindow* toplevel = gdk_window_get_toplevel(event->any.window);
        gpointer widget = nullptr;
        gdk_window_get_user_data(toplevel, &widget);
        WindowImpl* target = tracking.back();
        WindowImpl* source = widget ? WindowImpl::fromNative(GTK_WIDGET(widget)) : nullptr;
        // Events of the tracking window itself, and of toplevels without an implementation such as
        // popup menus, take the normal way below.
        if (source && source != target)
        {
            if (button)
                target->reportForeignButton(event->button);
            return;
        }
    }
    gtk_main_do_event(event);
}

} // namespace

// Only registers the object; the native window comes with createWindowAndAttach().
WindowImpl::WindowImpl(WindowBase& window, int windowClass)
    : DETAIL::WindowImpl(window), m_nWindowClass(windowClass)
{
    allWindows().push_back(this);
}

// Runs after destroy() as well as without it, so the steps accept that their work is already done:
// a tracking entry that is gone, an empty handler list, content already released.
WindowImpl::~WindowImpl()
{
    noteKeyFocus(false);
    DragSource::forgetView(*this);
    setTrackMouseGlobal(false);
    disconnectAll();
    releaseMovedContent();
    m_pDropTarget.reset();
    if (m_pInputMethod)
        g_object_unref(m_pInputMethod);
    if (m_pAccelerators)
        g_object_unref(m_pAccelerators);
    if (m_pWindow)
        g_object_set_data(G_OBJECT(m_pWindow), s_pImplKey, nullptr);
    auto& windows = allWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
}

// Connects with this object as user data and records the handler, so that disconnectAll() can cut
// each path by which GTK could call a deleted object.
template <class F>
void WindowImpl::connect(gpointer instance, const char* signal, F callback)
{
    m_collHandlers.emplace_back(
        instance, g_signal_connect(instance, signal, reinterpret_cast<GCallback>(callback), this));
}

// For callbacks whose user data is not this window; the handler is recorded and dropped together
// with the others.
void WindowImpl::connectSignal(gpointer instance, const char* signal, GCallback callback, gpointer data)
{
    m_collHandlers.emplace_back(instance, g_signal_connect(instance, signal, callback, data));
}

void WindowImpl::disconnectAll()
{
    // A content moved into another window loses its handlers when that window goes first.
    for (const auto& [instance, id] : m_collHandlers)
        if (g_signal_handler_is_connected(instance, id))
            g_signal_handler_disconnect(instance, id);
    m_collHandlers.clear();
}

// Takes content that onSetParent() moved back out of the foreign window and drops the two
// references taken there. Clearing the flag first makes a second call do nothing. Must run while
// m_pView is still set, or the view's reference would stay behind.
void WindowImpl::releaseMovedContent()
{
    if (!m_bContentMoved)
        return;
    m_bContentMoved = false;
    GtkWidget* box = m_pBox;
    GtkWidget* view = m_pView;
    m_pBox = nullptr;
    if (GtkWidget* holder = gtk_widget_get_parent(box))
        gtk_container_remove(GTK_CONTAINER(holder), box);
    g_object_unref(box);
    if (view != nullptr)
        g_object_unref(view);
}

// Moves this window's box, with its menu bar and view, into the parent's box, so that the content
// appears inside the parent. Does nothing without a parent of this backend, before the widgets
// exist, or when the parent's box lies inside this one, which would close a loop in the widget
// tree.
void WindowImpl::onSetParent(WindowBase* parent)
{
    auto* target = parent != nullptr ? dynamic_cast<WindowImpl*>(parent->getImpl()) : nullptr;
    if (m_pBox == nullptr || m_pView == nullptr || target == nullptr || target == this ||
        target->m_pBox == nullptr || target->m_pBox == m_pBox ||
        gtk_widget_is_ancestor(target->m_pBox, m_pBox))
        return;
    // Removing the box from its holder drops the holder's reference, perhaps the last one. The
    // extra references are taken once, however often the content moves on, and match the two
    // releases in releaseMovedContent().
    if (!m_bContentMoved)
    {
        g_object_ref(m_pBox);
        g_object_ref(m_pView);
        m_bContentMoved = true;
    }
    if (GtkWidget* holder = gtk_widget_get_parent(m_pBox))
        gtk_container_remove(GTK_CONTAINER(holder), m_pBox);
    // GtkBox puts the first child packed at the end lowest, so the parent's own view stays at the
    // bottom and the moved content comes above it.
    gtk_box_pack_end(GTK_BOX(target->m_pBox), m_pBox, TRUE, TRUE, 0);
    // Shown in the parent whether or not this window was ever shown.
    gtk_widget_show_all(m_pBox);
}

const std::vector<WindowImpl*>& WindowImpl::getAll()
{
    return allWindows();
}

// Null for a null widget and for a window that has no implementation attached.
WindowImpl* WindowImpl::fromNative(GtkWidget* window)
{
    return window ? static_cast<WindowImpl*>(g_object_get_data(G_OBJECT(window), s_pImplKey)) : nullptr;
}

// Builds the whole native window but does not show it. Without an open session it returns at once
// and leaves m_pWindow null, so the other methods find no window to work on.
void WindowImpl::createWindowAndAttach(const WindowBase::CreateData& data, int windowClass)
{
    if (!Session::isOpen())
        return;
    m_nWindowClass = windowClass;
    const bool sized = (data.flags & WindowBase::eFlagSize) != 0;
    const bool placed = (data.flags & WindowBase::eFlagPosition) != 0;
    // Each flag decides alone: without eFlagSize the window starts at 400 by 300, without
    // eFlagPosition at (100, 100), whatever data.rect holds.
    m_aSize = GP::Point{sized ? data.rect.getWidth() : s_nDefaultWidth,
                        sized ? data.rect.getHeight() : s_nDefaultHeight};
    m_aPosition =
        GP::Point{placed ? data.rect.x1 : s_nDefaultPosition, placed ? data.rect.y1 : s_nDefaultPosition};
    const DETAIL::tWindowHints hints = DETAIL::computeWindowHints(data.style, windowClass);
    if (getWindow().isAutoDelete())
        setDeleteWindowObject(true);

    m_pWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    g_object_set_data(G_OBJECT(m_pWindow), s_pImplKey, this);
    GtkWindow* window = GTK_WINDOW(m_pWindow);
    gtk_window_set_decorated(window, hints.decorated);
    gtk_window_set_deletable(window, hints.deletable);
    m_bResizable = hints.resizable;
    m_bFullScreenAllowed =
        windowClass == DETAIL::eWindowClassStandard && !(data.style & WindowBase::eStyleFixedSize);
    gtk_window_set_resizable(window, hints.resizable);
    if (hints.utility)
        gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_UTILITY);
    gtk_window_set_keep_above(window, hints.keepAbove);
    gtk_window_set_accept_focus(window, hints.acceptFocus);
    // Showing the window does not by itself ask for the keyboard focus.
    gtk_window_set_focus_on_map(window, FALSE);
    // The visual has to be chosen before the window is realized. App-paintable keeps GTK from
    // filling the background with the theme's, which would cover the transparency.
    if (hints.transparent)
    {
        if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(m_pWindow)))
            gtk_widget_set_visual(m_pWindow, visual);
        gtk_widget_set_app_paintable(m_pWindow, TRUE);
        getWindow().setAlphaBlending(true);
    }
    // With this gravity the coordinates given to gtk_window_move() mean the outer corner of the
    // frame, not the content's; setRect() and keepFrameInWorkArea() count on it.
    gtk_window_set_gravity(window, GDK_GRAVITY_NORTH_WEST);
    gtk_window_move(window, m_aPosition.x, m_aPosition.y);
    gtk_window_set_default_size(window, m_aSize.x, m_aSize.y);
    // May shrink m_aSize and move m_aPosition. The view does not exist yet, so a fixed size is
    // requested further down, from the already fitted values.
    keepInWorkArea();
    if (data.flags & WindowBase::eFlagTitle)
        gtk_window_set_title(window, data.getTitle());

    m_pView = gtk_drawing_area_new();
    // Lets onButton() give the view the focus.
    gtk_widget_set_can_focus(m_pView, TRUE);
    // A drawing area does not select these input events by itself; without the masks the button,
    // motion, crossing and scroll signals connected below would stay silent.
    gtk_widget_add_events(m_pView, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                       GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_SCROLL_MASK |
                                       GDK_SMOOTH_SCROLL_MASK | GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK |
                                       GDK_FOCUS_CHANGE_MASK);
    // GTK sizes a window that is not resizable by what its content requests, and the default size
    // has no effect on it, so the view has to request the size.
    if (!hints.resizable)
        gtk_widget_set_size_request(m_pView, m_aSize.x, m_aSize.y);
    m_pBox = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    // Packed at the end, so that a menu bar added later by setMenuBar() at the start lies above
    // it.
    gtk_box_pack_end(GTK_BOX(m_pBox), m_pView, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(m_pWindow), m_pBox);
    gtk_widget_show(m_pBox);

    m_pInputMethod = gtk_im_multicontext_new();
    gtk_im_context_set_use_preedit(m_pInputMethod, TRUE);

    // Keys and focus are taken from the window, mouse and drawing from the view. Mouse positions
    // therefore count from the view's corner and need no correction for the menu bar.
    connect(m_pWindow, "delete-event", &onDeleteEventCb);
    connect(m_pWindow, "destroy", &onDestroyCb);
    connect(m_pWindow, "configure-event", &onConfigureCb);
    connect(m_pWindow, "focus-in-event", &onFocusInCb);
    connect(m_pWindow, "focus-out-event", &onFocusOutCb);
    connect(m_pWindow, "window-state-event", &onWindowStateCb);
    connect(m_pWindow, "key-press-event", &onKeyPressCb);
    connect(m_pWindow, "key-release-event", &onKeyReleaseCb);
    connect(m_pView, "draw", &onDrawCb);
    connect(m_pView, "button-press-event", &onButtonCb);
    connect(m_pView, "button-release-event", &onButtonCb);
    connect(m_pView, "motion-notify-event", &onMotionCb);
    connect(m_pView, "enter-notify-event", &onCrossingCb);
    connect(m_pView, "leave-notify-event", &onCrossingCb);
    connect(m_pView, "scroll-event", &onScrollCb);
    connect(m_pView, "size-allocate", &onSizeAllocateCb);
    connect(m_pView, "realize", &onRealizeCb);
    connect(m_pInputMethod, "commit", &onCommitCb);
    connect(m_pInputMethod, "preedit-changed", &onPreeditChangedCb);
    m_pDropTarget = std::make_unique<DropTarget>(*this);

    GtkSettings* settings = gtk_widget_get_settings(m_pView);
    gint doubleClickTime = 400;
    gint doubleClickDistance = 5;
    g_object_get(settings, "gtk-double-click-time", &doubleClickTime, "gtk-double-click-distance",
                 &doubleClickDistance, nullptr);
    m_aClicks.setLimits(static_cast<std::uint32_t>(doubleClickTime), doubleClickDistance);

    // Sent last, so that a handler can already use the window, the view and the input method.
    EventData created;
    sendEvent(eEventWndCreated, &created, false);
}

bool WindowImpl::isVisible() const
{
    return m_pWindow && gtk_widget_get_visible(m_pWindow);
}

void WindowImpl::setTitle(const char* title)
{
    if (m_pWindow)
        gtk_window_set_title(GTK_WINDOW(m_pWindow), title ? title : "");
}

// The cursor is also remembered, because the view may have no native window yet; onViewRealized()
// applies it then.
void WindowImpl::setCursor(void* cursor)
{
    m_pCursor = cursor;
    CursorManager::setSystemCursor(cursor);
}

void WindowImpl::resetCursor()
{
    m_pCursor = nullptr;
    CursorManager::resetSystemCursor();
}

void WindowImpl::show(bool show)
{
    if (!m_pWindow)
        return;
    if (show)
    {
        // Asked before the window appears, so that it opens within its limits instead of jumping
        // to them.
        updateSizeLimits();
        gtk_widget_show_all(m_pWindow);
    }
    else
    {
        gtk_widget_hide(m_pWindow);
    }
}

// Shows the window if needed and raises it above the others. The native window is looked up after
// showing, because showing is what creates it.
void WindowImpl::activate()
{
    if (!m_pWindow)
        return;
    gtk_widget_show_all(m_pWindow);
    if (GdkWindow* native = gtk_widget_get_window(m_pWindow))
        gdk_window_raise(native);
}

// Ends the window from the program's side. The event goes out first, while the widgets still
// exist; then whatever could call back is cut, and only then is the widget destroyed.
void WindowImpl::destroy()
{
    m_bDestroying = true;
    EventData destroyed;
    sendEvent(eEventWndDestroyed, &destroyed, false);
    DragSource::forgetView(*this);
    setTrackMouseGlobal(false);
    disconnectAll();
    m_pDropTarget.reset();
    releaseMovedContent();
    // The members are cleared before gtk_widget_destroy(), so code that runs during the
    // destruction already finds no window here.
    GtkWidget* window = m_pWindow;
    m_pWindow = nullptr;
    m_pView = nullptr;
    if (window)
    {
        g_object_set_data(G_OBJECT(window), s_pImplKey, nullptr);
        gtk_widget_destroy(window);
    }
    // Comes last, when no native resource depends on this object any more.
    goAway();
}

// Ends the window when GTK destroys the widget, for example after onDeleteEvent() allowed closing.
// Takes the steps of destroy() except gtk_widget_destroy(), which is already under way.
void WindowImpl::onNativeDestroyed()
{
    if (m_bDestroying)
        return;
    m_bDestroying = true;
    EventData destroyed;
    sendEvent(eEventWndDestroyed, &destroyed, false);
    DragSource::forgetView(*this);
    setTrackMouseGlobal(false);
    disconnectAll();
    m_pDropTarget.reset();
    releaseMovedContent();
    if (m_pWindow)
        g_object_set_data(G_OBJECT(m_pWindow), s_pImplKey, nullptr);
    m_pWindow = nullptr;
    m_pView = nullptr;
    goAway();
}

// FALSE lets GTK go on and destroy the window, which leads to onNativeDestroyed(); TRUE keeps it
// open.
gboolean WindowImpl::onDeleteEvent()
{
    QueryEventData mayClose;
    sendEvent(eEventWndMayClose, &mayClose, false);
    return mayClose.allow ? FALSE : TRUE;
}

void WindowImpl::minimize()
{
    if (m_pWindow)
        gtk_window_iconify(GTK_WINDOW(m_pWindow));
}

// Undoes minimising only; a maximised window stays as it is.
void WindowImpl::normalSize()
{
    if (m_pWindow && isMinimized())
        gtk_window_deiconify(GTK_WINDOW(m_pWindow));
}

void WindowImpl::idealSize()
{
    // Zooming is maximising here.
    if (m_pWindow && !isMinimized() && !isMaximized())
        gtk_window_maximize(GTK_WINDOW(m_pWindow));
}

// Answers from the state the desktop last reported. Right after gtk_window_maximize() it may still
// be false, until onWindowState() has run; the same holds for the minimised and full screen tests.
bool WindowImpl::isMaximized() const
{
    return m_pWindow && (m_eState & GDK_WINDOW_STATE_MAXIMIZED);
}

bool WindowImpl::isMinimized() const
{
    return m_pWindow && (m_eState & GDK_WINDOW_STATE_ICONIFIED);
}

bool WindowImpl::isIdealSize()
{
    return m_pWindow ? isMaximized() : DETAIL::WindowImpl::isIdealSize();
}

bool WindowImpl::isFullScreenMode() const
{
    return m_pWindow && (m_eState & GDK_WINDOW_STATE_FULLSCREEN);
}

// The size argument is not used, as the desktop chooses the size. The sized event goes out with
// the request; when the view really changes, onSizeAllocate() reports again.
void WindowImpl::setFullScreenMode(const GP::Point& /*size*/)
{
    if (!m_pWindow || !m_bFullScreenAllowed || isFullScreenMode())
        return;
    gtk_window_fullscreen(GTK_WINDOW(m_pWindow));
    EventData sized;
    sendEvent(eEventWndSized, &sized, false);
}

void WindowImpl::resetFullScreenMode()
{
    if (!m_pWindow || !isFullScreenMode())
        return;
    gtk_window_unfullscreen(GTK_WINDOW(m_pWindow));
    EventData sized;
    sendEvent(eEventWndSized, &sized, false);
}

void WindowImpl::invalidate()
{
    if (m_pView)
        gtk_widget_queue_draw(m_pView);
}

void WindowImpl::invalidateRect(const GP::Rect& rect)
{
    // x2 and y2 lie just outside the rectangle: from x1 = 10 to x2 = 30 the width is 20.
    if (m_pView)
        gtk_widget_queue_draw_area(m_pView, rect.x1, rect.y1, rect.x2 - rect.x1, rect.y2 - rect.y1);
}

// Paints the queued areas now instead of on the next turn of the loop. Does nothing before the
// view has a native window.
void WindowImpl::update()
{
    if (GdkWindow* native = m_pView ? gtk_widget_get_window(m_pView) : nullptr)
    {
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gdk_window_process_updates(native, TRUE);
        G_GNUC_END_IGNORE_DEPRECATIONS
    }
}

// A widget that was not laid out yet reports a height of 1, so up to that value the bar's natural
// height is used. This gives setMenuBar() a usable height right after adding the bar.
int WindowImpl::menuBarHeight() const
{
    if (!m_pMenuBar)
        return 0;
    const int allocated = gtk_widget_get_allocated_height(m_pMenuBar);
    if (allocated > 1)
        return allocated;
    gint natural = 0;
    gtk_widget_get_preferred_height(m_pMenuBar, nullptr, &natural);
    return natural;
}

// Replaces the menu bar and its shortcuts; null removes them. The box takes over the bar, while
// the accelerator group gets a reference of this window's own, dropped at the next change or in
// the destructor.
void WindowImpl::setMenuBar(GtkWidget* bar, GtkAccelGroup* accelerators)
{
    if (!m_pBox)
        return;
    // Has to be measured before the old bar is destroyed, as the window's growth is the difference
    // between the two heights.
    const int before = menuBarHeight();
    if (m_pMenuBar)
        gtk_widget_destroy(m_pMenuBar);
    if (m_pAccelerators)
    {
        gtk_window_remove_accel_group(GTK_WINDOW(m_pWindow), m_pAccelerators);
        g_object_unref(m_pAccelerators);
    }
    m_pMenuBar = bar;
    m_pAccelerators = accelerators;
    if (m_pAccelerators)
    {
        g_object_ref(m_pAccelerators);
        gtk_window_add_accel_group(GTK_WINDOW(m_pWindow), m_pAccelerators);
    }
    if (m_pMenuBar)
    {
        gtk_box_pack_start(GTK_BOX(m_pBox), m_pMenuBar, FALSE, FALSE, 0);
        gtk_widget_show_all(m_pMenuBar);
    }
    // The view keeps its size: the window grows by the bar.
    const int grow = menuBarHeight() - before;
    // A first bar of 25 turns a window height of 300 into 325; taking it away gives -25 and 300
    // again.
    if (grow != 0)
    {
        m_aSize.y += grow;
        gtk_window_resize(GTK_WINDOW(m_pWindow), m_aSize.x, m_aSize.y);
        keepInWorkArea();
    }
}

// Fits the window with its frame into the work area once the desktop has framed it;
// keepInWorkArea() knows the content only. Called from onConfigure(), and its own move or resize
// brings another configure event, so it must come to rest: when the fitted frame equals the
// present one, nothing is requested.
void WindowImpl::keepFrameInWorkArea()
{
    constexpr int s_nWholeScreenStates = GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN |
                                         GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_WITHDRAWN;
    if (!m_pWindow || !gtk_widget_get_mapped(m_pWindow) || (m_eState & s_nWholeScreenStates) != 0 ||
        (m_nWindowClass != DETAIL::eWindowClassStandard && m_nWindowClass != DETAIL::eWindowClassDialog))
        return;
    GdkWindow* native = gtk_widget_get_window(m_pWindow);
    if (native == nullptr)
        return;
    GdkRectangle frame{};
    gdk_window_get_frame_extents(native, &frame);
    gint x = 0;
    gint y = 0;
    gdk_window_get_origin(native, &x, &y);
    const int width = gdk_window_get_width(native);
    const int height = gdk_window_get_height(native);
    // What the frame adds around the content; nothing yet (no window manager, or not framed so far): the
    // content's own fitting holds.
    const int left = x - frame.x;
    const int top = y - frame.y;
    const int right = frame.x + frame.width - x - width;
    const int bottom = frame.y + frame.height - y - height;
    if (left < 0 || top < 0 || right < 0 || bottom < 0 || left + top + right + bottom == 0)
        return;
    // The centre of the frame chooses the area, so a window reaching over two monitors belongs to
    // the one that holds its middle.
    const GdkRectangle area = workAreaAt(frame.x + frame.width / 2, frame.y + frame.height / 2);
    // The borders alone would fill the area and leave the content no size above zero.
    if (area.width <= left + right || area.height <= top + bottom)
        return;
    const GdkRectangle fitted = fitInto(frame, area);
    // A frame fitted to a width of 700 with borders of 5 on both sides leaves 690 for the content,
    // which is what gtk_window_resize() expects.
    const GP::Point content{fitted.width - left - right, fitted.height - top - bottom};
    if (m_bResizable && (content.x != width || content.y != height))
    {
        m_aSize = content;
        gtk_window_resize(GTK_WINDOW(m_pWindow), content.x, content.y);
    }
    // The frame's corner is passed without adding the borders, because of the north-west gravity.
    if (fitted.x != frame.x || fitted.y != frame.y)
        gtk_window_move(GTK_WINDOW(m_pWindow), fitted.x, fitted.y);
}

// Fits the wanted position and size into the work area without needing a native window, so it also
// works before the window is shown. Panels and overlays are left where the program puts them.
void WindowImpl::keepInWorkArea()
{
    if (!m_pWindow ||
        (m_nWindowClass != DETAIL::eWindowClassStandard && m_nWindowClass != DETAIL::eWindowClassDialog))
        return;
    const GdkRectangle area = workAreaAt(m_aPosition.x, m_aPosition.y);
    if (area.width <= 0 || area.height <= 0)
        return;
    const GdkRectangle fitted =
        fitInto(GdkRectangle{m_aPosition.x, m_aPosition.y, m_aSize.x, m_aSize.y}, area);
    if (fitted.width != m_aSize.x || fitted.height != m_aSize.y)
    {
        m_aSize = GP::Point{fitted.width, fitted.height};
        // The view requests its own height without the bar: of a fitted 600 with a bar of 25 it
        // asks for 575.
        if (!m_bResizable && m_pView)
            gtk_widget_set_size_request(m_pView, m_aSize.x, m_aSize.y - menuBarHeight());
        // The default size counts for a window not shown yet, the resize for one that is.
        gtk_window_set_default_size(GTK_WINDOW(m_pWindow), m_aSize.x, m_aSize.y);
        gtk_window_resize(GTK_WINDOW(m_pWindow), m_aSize.x, m_aSize.y);
    }
    if (fitted.x != m_aPosition.x || fitted.y != m_aPosition.y)
    {
        m_aPosition = GP::Point{fitted.x, fitted.y};
        gtk_window_move(GTK_WINDOW(m_pWindow), m_aPosition.x, m_aPosition.y);
    }
}

// The corner of the content including the menu bar, in screen coordinates. While the window is not
// mapped the desktop has not placed it, so the wanted position is returned.
GP::Point WindowImpl::contentOrigin() const
{
    GdkWindow* native = m_pWindow ? gtk_widget_get_window(m_pWindow) : nullptr;
    if (!native || !gtk_widget_get_mapped(m_pWindow))
        return m_aPosition;
    gint x = 0;
    gint y = 0;
    gdk_window_get_origin(native, &x, &y);
    return GP::Point{x, y};
}

// The client area is the view: content at (100, 100) of 400 by 325 with a bar of 25 gives (100,
// 125) to (500, 425). Without a native window the rectangle is empty. While the window is not
// mapped no frame is known, and both variants return the client area.
void WindowImpl::getRect(GP::Rect& rect, bool clientArea) const
{
    rect = GP::Rect{};
    if (!m_pWindow)
        return;
    gint width = m_aSize.x;
    gint height = m_aSize.y;
    if (gtk_widget_get_realized(m_pWindow))
        gtk_window_get_size(GTK_WINDOW(m_pWindow), &width, &height);
    const GP::Point origin = contentOrigin();
    const int bar = menuBarHeight();
    // The height is at least the bar's, so the rectangle never turns upside down.
    rect = GP::Rect{origin.x, origin.y + bar, origin.x + width, origin.y + std::max(height, bar)};
    GdkWindow* native = gtk_widget_get_window(m_pWindow);
    if (!clientArea && native && gtk_widget_get_mapped(m_pWindow))
    {
        GdkRectangle frame{};
        gdk_window_get_frame_extents(native, &frame);
        rect = GP::Rect{frame.x, frame.y, frame.x + frame.width, frame.y + frame.height};
    }
}

// Places the view (clientArea) or the whole frame at the rectangle. GTK wants the frame's corner
// for moving but the content's size, menu bar included, for resizing, so the borders are first
// measured as the difference of the two present rectangles.
void WindowImpl::setRect(const GP::Rect& rect, bool clientArea)
{
    if (!m_pWindow)
        return;
    GP::Rect frame;
    GP::Rect content;
    getRect(frame, false);
    getRect(content, true);
    // The frame's borders around the content, kept as they are.
    // The menu bar belongs to the frame: the window's own size includes it.
    const int bar = menuBarHeight();
    const int left = content.x1 - frame.x1;
    const int top = content.y1 - frame.y1 - bar;
    const int extraWidth = frame.getWidth() - content.getWidth();
    const int extraHeight = frame.getHeight() - content.getHeight() - bar;
    int width = rect.getWidth();
    int height = rect.getHeight() + (clientArea ? bar : 0);
    GP::Point corner{rect.x1, rect.y1};
    // With left 5, top 30 and a bar of 25, a client rectangle at (200, 200) of 400 by 300 gives a
    // content size of 400 by 325 and a frame corner of (195, 145). m_aPosition becomes (200, 175),
    // and the bar below it brings the view to 200.
    if (clientArea)
    {
        corner.x -= left;
        corner.y -= top + bar;
    }
    else
    {
        width -= extraWidth;
        height -= extraHeight;
    }
    // GTK accepts only sizes above zero, and a small frame rectangle can be used up by its
    // borders.
    width = std::max(width, 1);
    height = std::max(height, 1);
    m_aSize = GP::Point{width, height};
    m_aPosition = GP::Point{corner.x + left, corner.y + top};
    if (!m_bResizable && m_pView)
        gtk_widget_set_size_request(m_pView, width, height);
    gtk_window_move(GTK_WINDOW(m_pWindow), corner.x, corner.y);
    gtk_window_resize(GTK_WINDOW(m_pWindow), width, height);
}

// The position stored is the frame's and the size the client area's; restoreState() sets them the
// same way, so a saved state returns to the same place. Without a window the state is left
// untouched.
void WindowImpl::getState(WindowState& state)
{
    if (!m_pWindow)
        return;
    // Minimised is tested first, because GTK still counts a minimised window as visible.
    state.showState = isMinimized() ? 2 : (isVisible() ? 1 : 0);
    GP::Rect frame;
    getRect(frame, false);
    state.position = GP::Point{frame.x1, frame.y1};
    state.size = getSize(true);
    if (m_nWindowClass == DETAIL::eWindowClassPanel || m_nWindowClass == DETAIL::eWindowClassOverlay)
        state.kind = 5;
    else
        state.kind = gtk_window_get_type_hint(GTK_WINDOW(m_pWindow)) == GDK_WINDOW_TYPE_HINT_UTILITY ? 4 : 3;
}

// A size that is not positive and a position below -9999 count as not set and are skipped. Smaller
// negative positions are kept, as a monitor can lie left of or above the main one.
void WindowImpl::restoreState(const WindowState& state)
{
    if (!m_pWindow)
        return;
    if (state.size.x > 0 && state.size.y > 0)
        setSize(state.size, true);
    if (state.position.x >= -9999 && state.position.y >= -9999)
        setPosition(state.position, false);
    // A hidden state ends here, so the window is neither shown nor minimised.
    if (state.showState == 0)
    {
        gtk_widget_hide(m_pWindow);
        return;
    }
    if (!isVisible())
        gtk_widget_show_all(m_pWindow);
    if (state.showState == 2)
        gtk_window_iconify(GTK_WINDOW(m_pWindow));
}

// Adds the screen position of the view. Before the view is realized the point stays unchanged, and
// the two conversions below then work with an offset of zero.
void WindowImpl::toScreen(GP::Point& point) const
{
    GdkWindow* native = m_pView ? gtk_widget_get_window(m_pView) : nullptr;
    if (!native)
        return;
    gint x = 0;
    gint y = 0;
    gdk_window_get_origin(native, &x, &y);
    point.x += x;
    point.y += y;
}

void WindowImpl::toScreen(GP::Rect& rect) const
{
    GP::Point offset{0, 0};
    toScreen(offset);
    rect = GP::Rect{rect.x1 + offset.x, rect.y1 + offset.y, rect.x2 + offset.x, rect.y2 + offset.y};
}

// Converts the point (0, 0) to learn the view's offset and takes it away, so it undoes toScreen()
// exactly.
void WindowImpl::fromScreen(GP::Point& point) const
{
    GP::Point offset{0, 0};
    toScreen(offset);
    point.x -= offset.x;
    point.y -= offset.y;
}

// Starts or ends the redirection done by trackingEventHandler(). Both ways of ending the window
// and the destructor call it with false, since the list holds plain pointers.
void WindowImpl::setTrackMouseGlobal(bool track)
{
    auto& tracking = trackingWindows();
    const bool wasEmpty = tracking.empty();
    // Removed before it is added again, so a window stands in the list once, and one that asks
    // again becomes the last and gets the events.
    tracking.erase(std::remove(tracking.begin(), tracking.end(), this), tracking.end());
    if (track && m_pView)
        tracking.push_back(this);
    // GDK has one event handler for the whole process, so it is exchanged only when the first
    // window starts tracking or the last one stops.
    if (wasEmpty != tracking.empty())
    {
        if (tracking.empty())
            gdk_event_handler_set(&toolkitEventHandler, nullptr, nullptr);
        else
            gdk_event_handler_set(&trackingEventHandler, nullptr, nullptr);
    }
}

void WindowImpl::textInputResetMarkedRange()
{
    if (m_pInputMethod)
        gtk_im_context_reset(m_pInputMethod);
}

// Asks the program for size limits and passes them to the desktop as geometry hints, then brings
// the present size within them. If the event is not handled, the hints stay as they were.
void WindowImpl::updateSizeLimits()
{
    if (!m_pWindow || !m_bResizable)
        return;
    SizeLimitsEventData limits;
    if (!sendEvent(eEventWndSizeLimits, &limits, false))
        return;
    // Limits are the view's; the menu bar adds to the window's height.
    const int bar = menuBarHeight();
    GdkGeometry geometry{};
    int mask = 0;
    // Bit 0x1 says the minimum is set, bit 0x2 the maximum; GTK looks only at the fields named in
    // the mask. A minimum view height of 200 with a bar of 25 becomes 225 for the window.
    if (limits.flags & 0x1)
    {
        geometry.min_width = limits.minWidth;
        geometry.min_height = limits.minHeight + bar;
        mask |= GDK_HINT_MIN_SIZE;
    }
    if (limits.flags & 0x2)
    {
        geometry.max_width = limits.maxWidth;
        geometry.max_height = limits.maxHeight + bar;
        mask |= GDK_HINT_MAX_SIZE;
    }
    gtk_window_set_geometry_hints(GTK_WINDOW(m_pWindow), nullptr, &geometry, GdkWindowHints(mask));
    int width = m_aSize.x;
    int height = m_aSize.y - bar;
    if (DETAIL::applySizeLimits(limits, width, height))
    {
        m_aSize = GP::Point{width, height + bar};
        gtk_window_resize(GTK_WINDOW(m_pWindow), width, height);
    }
}

// Takes over the geometry the desktop really gave, which may differ from what was asked. The
// limits are asked again only when the size changed. FALSE lets GtkWindow handle the event too,
// which it needs to lay out its content.
gboolean WindowImpl::onConfigure(const GdkEventConfigure& event)
{
    m_aPosition = GP::Point{event.x, event.y};
    if (event.width != m_aSize.x || event.height != m_aSize.y)
    {
        m_aSize = GP::Point{event.width, event.height};
        updateSizeLimits();
    }
    keepFrameInWorkArea();
    return FALSE;
}

void WindowImpl::onSizeAllocate(int width, int height)
{
    // GTK allocates again for many reasons; the window hears of changes only.
    if (GP::Point{width, height} == m_aViewSize)
        return;
    // Stored before the event, so an allocation of the same size caused by the handler is not
    // reported again.
    m_aViewSize = GP::Point{width, height};
    EventData sized;
    sendEvent(eEventWndSized, &sized, false);
}

// Tells the program of gained or lost focus as a fixed series of events and keeps the input method
// in step. FALSE lets GTK do its own focus handling.
gboolean WindowImpl::onFocus(bool in)
{
    EventData none;
    noteKeyFocus(in);
    if (in)
    {
        if (m_pInputMethod)
            gtk_im_context_focus_in(m_pInputMethod);
        sendEvent(eEventWndBecameMain, &none, false);
        sendEvent(eEventWndBecameKey, &none, false);
    }
    else
    {
        if (m_pInputMethod)
            gtk_im_context_focus_out(m_pInputMethod);
        // Releases of keys still down go to another window from now on; left in the set, they
        // would count as held when the focus returns.
        m_setHeldKeys.clear();
        sendEvent(eEventWndLostFocus, &none, false);
        sendEvent(eEventWndDeactivated, &none, false);
        sendEvent(eEventWndResignedMain, &none, false);
    }
    return FALSE;
}

gboolean WindowImpl::onWindowState(const GdkEventWindowState& event)
{
    // Stored first, so that code called from here on already sees the new state in isMinimized()
    // and the like.
    m_eState = event.new_window_state;
    // A window leaves the withdrawn state when the desktop maps it (with a manager: once it framed it).
    if ((event.changed_mask & GDK_WINDOW_STATE_WITHDRAWN) &&
        !(event.new_window_state & GDK_WINDOW_STATE_WITHDRAWN))
        takePendingKeyFocus();
    return FALSE;
}

// The input method needs the view's native window, which exists from this moment on; a cursor set
// earlier is applied now for the same reason.
void WindowImpl::onViewRealized()
{
    if (m_pInputMethod && m_pView)
        gtk_im_context_set_client_window(m_pInputMethod, gtk_widget_get_window(m_pView));
    if (m_pCursor && m_pView)
        gdk_window_set_cursor(gtk_widget_get_window(m_pView), static_cast<GdkCursor*>(m_pCursor));
}

gboolean WindowImpl::onDraw(cairo_t* cr)
{
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    // Rounded outwards, so that pixels covered in part are painted too: 10.2 to 20.7 becomes 10 to
    // 21.
    m_aContext.attachOSHandle(cr, GP::Rect{static_cast<int>(std::floor(x1)), static_cast<int>(std::floor(y1)),
                                           static_cast<int>(std::ceil(x2)), static_cast<int>(std::ceil(y2))});
    PaintEventData paint;
    paint.context = &m_aContext;
    const bool handled = sendEvent(eEventWndPaint, &paint, false);
    // The cairo context is lent by GTK for this signal, so the drawing context must not hold it
    // afterwards.
    m_aContext.detachOSHandle();
    return handled ? TRUE : FALSE;
}

bool WindowImpl::sendButton(std::uint32_t button, std::uint32_t state, const GP::Point& position,
                            std::uint32_t modifiers)
{
    // Control with the left button is the right button, as on a one-button mouse.
    if (button == eButtonLeft && (modifiers & eModControl))
    {
        button = eButtonRight;
        // Control is taken out of the modifiers, so the receiver sees a plain right click and not
        // one with Control held.
        modifiers &= ~std::uint32_t{eModControl};
    }
    MouseButtonEventData data;
    data.position = position;
    data.modifiers = modifiers;
    data.button = button;
    data.state = state;
    return sendEvent(eEventMouseButton, &data, false);
}

// Turns a native press or release into a button event with the bits of eMouseButton. Buttons
// unknown to buttonOf() are left to GTK.
gboolean WindowImpl::onButton(const GdkEventButton& event)
{
    // Double and triple presses are counted here, from the single presses.
    if (event.type != GDK_BUTTON_PRESS && event.type != GDK_BUTTON_RELEASE)
        return TRUE;
    const std::uint32_t button = buttonOf(event.button);
    if (button == 0)
        return FALSE;
    const GP::Point position = pointOf(event.x, event.y);
    const std::uint32_t modifiers = DETAIL::translateModifiers(event.state);
    if (event.type == GDK_BUTTON_PRESS)
    {
        // A drag started by this press starts from it.
        DragSource::rememberEvent(*this, reinterpret_cast<const GdkEvent*>(&event));
        // A drawing area does not take the focus on a click by itself.
        if (m_pView && !gtk_widget_has_focus(m_pView))
            gtk_widget_grab_focus(m_pView);
        // The click counter gets time and place as well as the button, to tell a repeated press
        // from a new one by the limits set at creation.
        const std::uint32_t state = m_aClicks.press(button, event.time, position.x, position.y);
        return sendButton(button, state, position, modifiers) ? TRUE : FALSE;
    }
    return sendButton(button, DETAIL::eButtonUp, position, modifiers) ? TRUE : FALSE;
}

// Called on the tracking window for a press or release in another window of the program. The
// position (-1, -1) lies outside the view, so a receiver can tell it from a click of its own. The
// middle button is not reported.
void WindowImpl::reportForeignButton(const GdkEventButton& event)
{
    const std::uint32_t button = buttonOf(event.button);
    if (button != eButtonLeft && button != eButtonRight)
        return;
    const GP::Point outside{-1, -1};
    const std::uint32_t modifiers = DETAIL::translateModifiers(event.state);
    if (event.type == GDK_BUTTON_PRESS)
        sendButton(button, m_aClicks.press(button, event.time, outside.x, outside.y), outside, modifiers);
    else
        sendButton(button, DETAIL::eButtonUp, outside, modifiers);
}

gboolean WindowImpl::onMotion(const GdkEventMotion& event)
{
    // Kept so that a drag started while moving has a native event to start from.
    DragSource::rememberEvent(*this, reinterpret_cast<const GdkEvent*>(&event));
    MouseEventData data;
    data.position = pointOf(event.x, event.y);
    data.modifiers = DETAIL::translateModifiers(event.state);
    // The event's state holds the buttons that are down during the motion; one of the three is
    // enough to make it a drag.
    const bool dragging = (event.state & (GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK)) != 0;
    return sendEvent(dragging ? eEventMouseDrag : eEventMouseMove, &data, false) ? TRUE : FALSE;
}

gboolean WindowImpl::onCrossing(const GdkEventCrossing& event)
{
    MouseEventData data;
    data.position = pointOf(event.x, event.y);
    data.modifiers = DETAIL::translateModifiers(event.state);
    sendEvent(event.type == GDK_ENTER_NOTIFY ? eEventMouseEnter : eEventMouseLeave, &data, false);
    return TRUE;
}

// Translates wheel steps into events with axis 1 for vertical and 0 for horizontal, up and left
// positive. One native event can bring two of them, as smooth scrolling may move on both axes at
// once.
gboolean WindowImpl::onScroll(const GdkEventScroll& event)
{
    MouseWheelEventData data;
    data.position = pointOf(event.x, event.y);
    data.modifiers = DETAIL::translateModifiers(event.state);
    auto send = [this, &data](std::uint32_t axis, int delta, double exact)
    {
        data.axis = axis;
        data.delta = delta;
        data.exactDelta = exact;
        sendEvent(eEventMouseWheel, &data, false);
    };
    switch (event.direction)
    {
    case GDK_SCROLL_UP:
        send(1, 1, 1.0);
        break;
    case GDK_SCROLL_DOWN:
        send(1, -1, -1.0);
        break;
    case GDK_SCROLL_LEFT:
        send(0, 1, 1.0);
        break;
    case GDK_SCROLL_RIGHT:
        send(0, -1, -1.0);
        break;
    case GDK_SCROLL_SMOOTH:
        // Down and right are positive here; the layer counts up and left as positive.
        if (event.delta_x != 0.0)
            send(0, m_aWheel.add(0, -event.delta_x), -event.delta_x);
        // A delta_y of 1.5, downwards, is sent with an exact delta of -1.5, while the whole-number
        // delta comes from m_aWheel, which is told the axis.
        if (event.delta_y != 0.0)
            send(1, m_aWheel.add(1, -event.delta_y), -event.delta_y);
        break;
    }
    return TRUE;
}

} // namespace VX::UIA::GTK
