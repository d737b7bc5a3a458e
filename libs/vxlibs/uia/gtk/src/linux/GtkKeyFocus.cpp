// The keyboard focus of the application's windows on X11.
//
// Windows are mapped without asking for the focus (`show` does not make a window key), which GDK tells a
// window manager by a user time of 0: "do not focus me". The focus is asked for by `setKeyFocus` alone,
// with a real user time, as the desktops' focus-stealing rules want it: the time of the start-up
// notification for the program's first request (the click or key that started it; a user who worked in
// another window since keeps it), else the X server's time now (a request of the user's own: a dialog
// opened, a file handed over by a second start). GDK hands the request to the window manager
// (_NET_ACTIVE_WINDOW) or, without one, raises the window and sets the X focus itself.
#include "GtkWindowImpl.h"

#include "vx/uia/backend/ModalLoop.h"
#include "vx/uia/backend/StartupTime.h"

#include <gdk/gdkx.h>

#include <algorithm>

namespace VX::UIA::GTK
{

namespace
{

/// The window that got the desktop's focus last and has not lost it.
WindowImpl*& keyWindow()
{
    static WindowImpl* s_pKeyWindow = nullptr;
    return s_pKeyWindow;
}

/// The user time of a focus request of `native`.
guint32 focusRequestTime(GdkWindow* native)
{
    static bool s_bFirstRequest = true;
    GdkDisplay* display = gdk_window_get_display(native);
    const bool first = s_bFirstRequest;
    s_bFirstRequest = false;
    // Only a window manager weighs the start's time against the user's later actions; without one the X
    // server would drop a request older than its last focus change.
    if (first && GDK_IS_X11_DISPLAY(display) &&
        gdk_x11_screen_supports_net_wm_hint(gdk_window_get_screen(native),
                                            gdk_atom_intern_static_string("_NET_ACTIVE_WINDOW")))
        if (const std::uint32_t started =
                DETAIL::startupNotificationTime(gdk_x11_display_get_startup_notification_id(display)))
            return started;
    return gdk_x11_get_server_time(native);
}

} // namespace

bool WindowImpl::isAlive(const WindowImpl* window)
{
    const std::vector<WindowImpl*>& windows = getAll();
    return window != nullptr && std::find(windows.begin(), windows.end(), window) != windows.end();
}

WindowImpl* WindowImpl::getKeyWindow()
{
    WindowImpl* window = keyWindow();
    return isAlive(window) && window->hasKeyFocus() ? window : nullptr;
}

void WindowImpl::noteKeyFocus(bool in)
{
    m_bHasKeyFocus = in;
    if (in)
        keyWindow() = this;
    else if (keyWindow() == this)
        keyWindow() = nullptr;
}

bool WindowImpl::mayTakeKeyFocus() const
{
    return !DETAIL::isModalLoopRunning();
}

void WindowImpl::setKeyFocus()
{
    if (!m_pWindow)
        return;
    if (m_pView && !gtk_widget_has_focus(m_pView))
        gtk_widget_grab_focus(m_pView);
    if (m_bHasKeyFocus || !mayTakeKeyFocus())
        return;
    if (!gtk_widget_get_mapped(m_pWindow))
    {
        m_bKeyFocusPending = true;
        return;
    }
    requestKeyFocus();
}

void WindowImpl::requestKeyFocus()
{
    GdkWindow* native = gtk_widget_get_window(m_pWindow);
    if (native == nullptr || !GDK_IS_X11_WINDOW(native))
        return;
    const guint32 time = focusRequestTime(native);
    // The window's own user time, which a manager compares with the request's, is no longer "never".
    gdk_x11_window_set_user_time(native, time);
    gtk_window_present_with_time(GTK_WINDOW(m_pWindow), time);
}

void WindowImpl::takePendingKeyFocus()
{
    if (!m_bKeyFocusPending)
        return;
    m_bKeyFocusPending = false;
    if (!m_bHasKeyFocus && mayTakeKeyFocus())
        requestKeyFocus();
}

} // namespace VX::UIA::GTK
