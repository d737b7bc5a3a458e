#pragma once

#include <gtk/gtk.h>

namespace VX::UIA::GTK
{

/// The process's connection to the X11 display through GTK: opened once, for the program's life.
class Session
{
public:
    /// Opens the display (X11 only); false when there is none.
    static bool open();
    static bool isOpen() { return s_bOpen; }
    /// Closes `window` as its close button does, on the next turn of the loop (never inside a handler of
    /// the window itself, which closing may delete).
    static void closeLater(GtkWidget* window);

private:
    static bool s_bOpen;
};

} // namespace VX::UIA::GTK
