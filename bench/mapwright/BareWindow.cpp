// The baseline of the editor's start: a bare GTK window of the given content size that writes "painted"
// and a line end to its standard output when it first draws, then runs until it is ended. It opens the
// display as the editor's UI layer does (X11, GDK's OpenGL off): otherwise it would load the GL driver
// stack the editor never loads, and the baseline would be slower than any GTK program need be.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>

namespace
{

gboolean onDraw(GtkWidget* /*widget*/, cairo_t* cr, gpointer data)
{
    cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
    cairo_paint(cr);
    bool& reported = *static_cast<bool*>(data);
    if (!reported)
    {
        reported = true;
        std::fputs("painted\n", stdout);
        std::fflush(stdout);
    }
    return FALSE;
}

} // namespace

int main(int argc, char** argv)
{
    gdk_set_allowed_backends("x11");
    g_setenv("GDK_GL", "disable", FALSE);
    gtk_init(&argc, &argv);
    const int width = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int height = argc > 2 ? std::atoi(argv[2]) : 700;
    bool reported = false;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Bare window");
    GtkWidget* area = gtk_drawing_area_new();
    gtk_widget_set_size_request(area, width > 0 ? width : 1000, height > 0 ? height : 700);
    gtk_container_add(GTK_CONTAINER(window), area);
    g_signal_connect(area, "draw", G_CALLBACK(onDraw), &reported);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
