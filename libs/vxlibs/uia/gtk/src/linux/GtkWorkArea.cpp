#include "GtkWorkArea.h"

#include <algorithm>

namespace VX::UIA::GTK
{

namespace
{

GdkMonitor* monitorNear(GtkWindow* near)
{
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr)
        return nullptr;
    GdkWindow* shown = near != nullptr ? gtk_widget_get_window(GTK_WIDGET(near)) : nullptr;
    if (shown != nullptr && gtk_widget_get_mapped(GTK_WIDGET(near)))
        if (GdkMonitor* monitor = gdk_display_get_monitor_at_window(display, shown))
            return monitor;
    if (GdkMonitor* primary = gdk_display_get_primary_monitor(display))
        return primary;
    return gdk_display_get_n_monitors(display) > 0 ? gdk_display_get_monitor(display, 0) : nullptr;
}

/// The work area a window was last fitted into, kept on the window.
constexpr const char* s_pAreaKey = "vx-uia-work-area";

/// A window that grew or moved out of its work area (the chooser sizes itself after it shows) goes back
/// in. A window manager that keeps it inside already leaves nothing to do.
gboolean onConfigure(GtkWidget* widget, GdkEventConfigure* event, gpointer)
{
    const auto* area = static_cast<const GdkRectangle*>(g_object_get_data(G_OBJECT(widget), s_pAreaKey));
    if (area == nullptr || area->width <= 0 || area->height <= 0)
        return FALSE;
    gint x = 0;
    gint y = 0;
    gtk_window_get_position(GTK_WINDOW(widget), &x, &y);
    const GdkRectangle shown{x, y, event->width, event->height};
    const GdkRectangle fitted = fitInto(shown, *area);
    if (fitted.x != shown.x || fitted.y != shown.y)
        gtk_window_move(GTK_WINDOW(widget), fitted.x, fitted.y);
    return FALSE;
}

} // namespace

GdkRectangle workAreaNear(GtkWindow* near)
{
    GdkRectangle area{0, 0, 0, 0};
    if (GdkMonitor* monitor = monitorNear(near))
        gdk_monitor_get_workarea(monitor, &area);
    return area;
}

GdkRectangle workAreaAt(int x, int y)
{
    GdkRectangle area{0, 0, 0, 0};
    GdkDisplay* display = gdk_display_get_default();
    if (GdkMonitor* monitor = display != nullptr ? gdk_display_get_monitor_at_point(display, x, y) : nullptr)
        gdk_monitor_get_workarea(monitor, &area);
    return area;
}

GdkRectangle fitInto(const GdkRectangle& rect, const GdkRectangle& area)
{
    const int width = std::min(rect.width, area.width);
    const int height = std::min(rect.height, area.height);
    const int x = std::max(area.x, std::min(rect.x, area.x + area.width - width));
    const int y = std::max(area.y, std::min(rect.y, area.y + area.height - height));
    return GdkRectangle{x, y, width, height};
}

void keepInWorkArea(GtkWindow* window, GtkWindow* parent)
{
    const GdkRectangle area = workAreaNear(parent);
    if (area.width <= 0 || area.height <= 0)
        return;
    // The toolkit's own placement centres a window larger than the screen over it, its title and buttons
    // off-screen: the window is no larger than the work area, and placed here.
    GdkGeometry limits{};
    limits.max_width = area.width;
    limits.max_height = area.height;
    gtk_window_set_geometry_hints(window, nullptr, &limits, GDK_HINT_MAX_SIZE);
    // Realized, the chooser has taken the size it remembers; the size asked for now is within the limits.
    gtk_widget_realize(GTK_WIDGET(window));
    gint width = 0;
    gint height = 0;
    gtk_window_get_size(window, &width, &height);
    GdkRectangle over = area;
    if (parent != nullptr && gtk_widget_get_mapped(GTK_WIDGET(parent)))
    {
        gtk_window_get_position(parent, &over.x, &over.y);
        gtk_window_get_size(parent, &over.width, &over.height);
    }
    const GdkRectangle centred{over.x + (over.width - width) / 2, over.y + (over.height - height) / 2, width,
                               height};
    const GdkRectangle placed = fitInto(centred, area);
    gtk_window_set_position(window, GTK_WIN_POS_NONE);
    gtk_window_move(window, placed.x, placed.y);
    g_object_set_data_full(G_OBJECT(window), s_pAreaKey, g_memdup2(&area, sizeof(area)), g_free);
    g_signal_connect(window, "configure-event", G_CALLBACK(onConfigure), nullptr);
}

} // namespace VX::UIA::GTK
