#pragma once

#include <gtk/gtk.h>

namespace VX::UIA::GTK
{

/// The work area (the monitor less the desktop's panels and docks) of the monitor `near` shows on, or of
/// the primary monitor when `near` is null or not yet on a screen; empty without a display.
GdkRectangle workAreaNear(GtkWindow* near);

/// The work area of the monitor that holds the screen point (x, y), or of the nearest; empty without a
/// display.
GdkRectangle workAreaAt(int x, int y);

/// `rect` made to lie whole in `area`: no larger than it, moved as little as it takes.
GdkRectangle fitInto(const GdkRectangle& rect, const GdkRectangle& area);

/// Keeps a window the toolkit sizes itself (the desktop's file chooser) within the work area at any
/// screen size, with or without a window manager: never larger than the work area, centred over `parent`
/// (or in the work area) as far as the work area lets it, and moved back inside whenever it grows out of
/// it. Call before the window shows.
void keepInWorkArea(GtkWindow* window, GtkWindow* parent);

} // namespace VX::UIA::GTK
