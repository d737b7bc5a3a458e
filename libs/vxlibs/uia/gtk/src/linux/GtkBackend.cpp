/*
 * Connects the widget layer to GTK on X11 and runs the program's main loop. runApplicationMain()
 * opens the session, makes the GTK backend the current one and runs a GApplication, whose startup,
 * open and shutdown signals and quit action drive the application modules. While it is current,
 * the backend creates windows, dialogs, drags and status items, and reports the monitors. The
 * Backend class counts on an open display, so createGtkBackend() makes one only after
 * Session::open() succeeded.
 */
#include "GtkDialog.h"
#include "GtkDragDrop.h"
#include "GtkMenu.h"
#include "GtkPasteboard.h"
#include "GtkSession.h"
#include "GtkStatusItem.h"
#include "GtkWindowImpl.h"

#include "vx/gp/FileName.h"
#include "vx/gp/FourCC.h"
#include "vx/uia/Application.h"
#include "vx/uia/ApplicationMain.h"
#include "vx/uia/DisplayManager.h"
#include "vx/uia/EventData.h"
#include "vx/uia/backend/Backend.h"
#include "vx/uia/backend/Keys.h"
#include "vx/uia/backend/StatusItem.h"

#include <cstdio>

namespace VX::UIA
{

namespace GTK
{

bool Session::s_bOpen = false;

bool Session::open()
{
    // A failed open leaves the flag false, so the next call tries again.
    if (s_bOpen)
        return true;
    // Must come before gtk_init_check(), which opens the display with one of the allowed backends.
    gdk_set_allowed_backends("x11");
    // The layer draws every window with cairo on the processor and never asks for OpenGL; without this
    // GDK opens the display by loading the GL driver stack to rank visuals, a fifth of a program's start
    // and tens of megabytes. A GDK_GL the user set is kept.
    g_setenv("GDK_GL", "disable", FALSE);
    s_bOpen = gtk_init_check(nullptr, nullptr) && gdk_display_get_default() != nullptr;
    return s_bOpen;
}

// Closes the window on a later turn of the main loop, so that the code calling this can finish
// first.
void Session::closeLater(GtkWidget* window)
{
    g_idle_add(
        [](gpointer data) -> gboolean
        {
            auto* native = static_cast<GtkWidget*>(data);
            // The reference taken below keeps the widget alive until this runs, but its WindowImpl
            // may be gone by then. In that case the window is not closed again.
            if (WindowImpl::fromNative(native))
                gtk_window_close(GTK_WINDOW(native));
            g_object_unref(native);
            return G_SOURCE_REMOVE;
        },
        g_object_ref(window));
}

namespace
{

void onMonitorsChanged()
{
    DisplayManager::scheduleDisplayChange();
}

// GDK gives a position and a size, GP::Rect holds edges: x 1920 with width 1280 becomes x1 1920
// and x2 3200.
GP::Rect rectOf(const GdkRectangle& r)
{
    return GP::Rect{r.x, r.y, r.x + r.width, r.y + r.height};
}

class ApplicationImpl : public DETAIL::ImplApplication
{
public:
    using DETAIL::ImplApplication::ImplApplication;
    /// The menu bar goes atop the main window (else the first window of the application).
    void setMainMenu(const std::shared_ptr<DETAIL::NativeMenu>& menuBar) override
    {
        Window* window = getApplication().getMainWindow();
        if (!window && !Application::getWindows().empty())
            window = Application::getWindows().front();
        auto* impl = window ? dynamic_cast<WindowImpl*>(window->getImpl()) : nullptr;
        // Without a GTK window to carry it, the menu bar is not built at all.
        if (!impl)
            return;
        // Our reference ends with the g_object_unref() below, so whoever uses the group after this
        // call needs a reference of its own.
        GtkAccelGroup* accelerators = gtk_accel_group_new();
        impl->setMenuBar(createMenuBar(menuBar, accelerators), accelerators);
        g_object_unref(accelerators);
    }
    void terminateOnNextTurn() override
    {
        // Waiting for an idle turn lets the event being handled now return before the loop ends.
        // The default application can be null when the loop was not started by a GApplication.
        g_idle_add(
            [](gpointer) -> gboolean
            {
                if (GApplication* application = g_application_get_default())
                    g_application_quit(application);
                return G_SOURCE_REMOVE;
            },
            nullptr);
    }
};

class Backend : public DETAIL::Backend
{
public:
    // The handler ids are kept because the destructor needs them to disconnect. The display must
    // be open by now.
    Backend()
    {
        GdkDisplay* display = gdk_display_get_default();
        m_nMonitorAdded = g_signal_connect(display, "monitor-added", G_CALLBACK(&onMonitorsChanged), nullptr);
        m_nMonitorRemoved =
            g_signal_connect(display, "monitor-removed", G_CALLBACK(&onMonitorsChanged), nullptr);
        m_nScreenChanged = g_signal_connect(gdk_display_get_default_screen(display), "monitors-changed",
                                            G_CALLBACK(&onMonitorsChanged), nullptr);
    }
    ~Backend() override
    {
        // The display outlives this object. Handlers left on it would go on scheduling display
        // changes, and a backend made later would add a second set.
        GdkDisplay* display = gdk_display_get_default();
        g_signal_handler_disconnect(display, m_nMonitorAdded);
        g_signal_handler_disconnect(display, m_nMonitorRemoved);
        g_signal_handler_disconnect(gdk_display_get_default_screen(display), m_nScreenChanged);
    }
    // A copy would disconnect the same handlers a second time.
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    std::unique_ptr<DETAIL::ImplApplication> createApplicationImpl(Application& application) override
    {
        return std::make_unique<ApplicationImpl>(application);
    }
    std::unique_ptr<DETAIL::WindowImpl> createWindowImpl(WindowBase& window, int windowClass) override
    {
        return std::make_unique<WindowImpl>(window, windowClass);
    }
    std::unique_ptr<DETAIL::WindowImpl> createDialogImpl(Dialog& dialog,
                                                         const std::shared_ptr<DETAIL::tModalState>& modal,
                                                         WindowBase* parent) override
    {
        return GTK::createDialogImpl(dialog, modal, parent);
    }
    std::shared_ptr<DETAIL::IPasteboard> openClipboard() override { return openClipboardPasteboard(); }
    bool runDrag(const DETAIL::tDragStart& drag, std::uint32_t& result) override
    {
        return DragSource::run(drag, result);
    }
    std::unique_ptr<DETAIL::IStatusItem> createStatusItem(const char* iconName, const char* tooltip) override
    {
        return GTK::createStatusItem(iconName, tooltip);
    }

    std::vector<DETAIL::tScreen> getScreens() const override
    {
        std::vector<DETAIL::tScreen> screens;
        GdkDisplay* display = gdk_display_get_default();
        const int count = gdk_display_get_n_monitors(display);
        GdkMonitor* primary = gdk_display_get_primary_monitor(display);
        // Pass 0 takes the primary monitor and pass 1 the rest: with monitors 0, 1 and 2, of which
        // 1 is primary, the order is 1, 0, 2. If the display names no primary, monitor 0 takes its
        // place. Window::getDesktopWorkspaceRect() relies on this order.
        for (int pass = 0; pass < 2; ++pass)
        {
            for (int i = 0; i < count; ++i)
            {
                GdkMonitor* monitor = gdk_display_get_monitor(display, i);
                // The primary screen first, the others in the display's order.
                if ((pass == 0) != (monitor == primary || (!primary && i == 0)))
                    continue;
                GdkRectangle frame{};
                GdkRectangle work{};
                gdk_monitor_get_geometry(monitor, &frame);
                gdk_monitor_get_workarea(monitor, &work);
                screens.push_back(DETAIL::tScreen{rectOf(frame), rectOf(work)});
            }
        }
        return screens;
    }

    // Gives the whole area of the monitor that shows the active window. When no window of this
    // program is active, or its monitor is unknown, the result is false and frame is left as it
    // was.
    bool getActiveScreenFrame(GP::Rect& frame) const override
    {
        for (WindowImpl* window : WindowImpl::getAll())
        {
            GtkWidget* native = window->getNativeWindow();
            // A widget that is not realized has no GdkWindow yet, and so no monitor could be found
            // for it.
            if (!native || !gtk_window_is_active(GTK_WINDOW(native)) || !gtk_widget_get_window(native))
                continue;
            GdkMonitor* monitor =
                gdk_display_get_monitor_at_window(gdk_display_get_default(), gtk_widget_get_window(native));
            if (!monitor)
                return false;
            GdkRectangle geometry{};
            gdk_monitor_get_geometry(monitor, &geometry);
            frame = rectOf(geometry);
            return true;
        }
        return false;
    }

private:
    gulong m_nMonitorAdded = 0;
    gulong m_nMonitorRemoved = 0;
    gulong m_nScreenChanged = 0;
};

// The application delegate.
void onStartup(GApplication* application, gpointer)
{
    // The hold keeps the main loop running even when GTK knows of no open window. It needs no
    // release, because g_application_quit() ends the loop whatever the hold count.
    g_application_hold(application);
    if (!DETAIL::AppModuleStartup::init())
        g_application_quit(application);
}

// GApplication warns when it is activated and nothing is connected, so this stays connected
// although onStartup() has done the work.
void onActivate(GApplication*, gpointer) {}

void onOpen(GApplication*, gpointer files, gint count, gchar*, gpointer)
{
    auto** list = static_cast<GFile**>(files);
    for (gint i = 0; i < count; ++i)
    {
        gchar* path = g_file_get_path(list[i]);
        // A file without a local path, such as one on a remote address, is passed over.
        if (!path)
            continue;
        const GP::FileName file(GP::FileName::POSIX2HFSPath(std::string(path)));
        g_free(path);
        if (Application* application = Application::getApplication())
        {
            FileEventData data;
            // The event points to a local of this loop, so a handler that needs the name later
            // must copy it.
            data.file = &file;
            application->sendEvent(eEventOpenFile, &data);
        }
        else
        {
            // No application is there to take the event yet, so the file is left for it to find
            // later.
            Application::setCommandLineFile(file);
        }
    }
}

void onQuitAction(GSimpleAction*, GVariant*, gpointer data)
{
    auto* gtkApplication = static_cast<GApplication*>(data);
    Application* application = Application::getApplication();
    // With no application, or with one that is already quitting, there is nobody left to ask.
    if (!application || application->getQuitFlag())
    {
        g_application_quit(gtkApplication);
        return;
    }
    // The application gets the same kind of command event as from a menu and may refuse: if the
    // quit flag is still unset after the call, the program goes on.
    CommandEventData quit;
    quit.command = GP::makeFourCC("quit");
    application->sendEvent(eEventCommand, &quit);
    if (application->getQuitFlag())
        g_application_quit(gtkApplication);
}

void onShutdown(GApplication*, gpointer)
{
    // Windows go first, while the modules they may use are still up.
    Application::destroyAllWindows();
    DETAIL::AppModuleStartup::deInit();
}

} // namespace

} // namespace GTK

std::unique_ptr<DETAIL::Backend> DETAIL::createGtkBackend()
{
    // Null tells the caller that no X11 display could be opened.
    if (!GTK::Session::open())
        return nullptr;
    return std::make_unique<GTK::Backend>();
}

bool DETAIL::Keys::init()
{
    if (s_bInitialized)
        return true;
    // Without a display there is no keymap to ask, so the keys are set up without a layout.
    if (!GTK::Session::isOpen())
        return initWithLayout(nullptr);
    GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
    return initWithLayout(
        [keymap](unsigned keycode) -> char32_t
        {
            // The key is translated with no modifier held and in the first layout group, so it
            // gives its unshifted character. A key that stands for no character gives 0.
            guint keyval = 0;
            if (!gdk_keymap_translate_keyboard_state(keymap, keycode, GdkModifierType(0), 0, &keyval, nullptr,
                                                     nullptr, nullptr))
                return 0;
            return gdk_keyval_to_unicode(keyval);
        });
}

int runApplicationMain(int argc, char** argv)
{
    Application::setCommandLineArguments(argc, argv);
    std::unique_ptr<DETAIL::Backend> backend = DETAIL::createGtkBackend();
    if (!backend)
    {
        std::fprintf(stderr, "No X11 display could be opened (DISPLAY).\n");
        return 1;
    }
    // The backend must be current before the loop starts, because onStartup() brings up modules
    // that may create windows through it. The former one is kept to be put back at the end.
    auto previous = DETAIL::Backend::setCurrent(std::move(backend));
    // NON_UNIQUE makes each start a process of its own, so its files are not handed to an instance
    // already running. HANDLES_OPEN turns file arguments into the open signal, which onOpen()
    // receives.
    GtkApplication* application = gtk_application_new(
        nullptr, GApplicationFlags(G_APPLICATION_NON_UNIQUE | G_APPLICATION_HANDLES_OPEN));
    g_signal_connect(application, "startup", G_CALLBACK(&GTK::onStartup), nullptr);
    g_signal_connect(application, "activate", G_CALLBACK(&GTK::onActivate), nullptr);
    g_signal_connect(application, "open", G_CALLBACK(&GTK::onOpen), nullptr);
    g_signal_connect(application, "shutdown", G_CALLBACK(&GTK::onShutdown), nullptr);
    GSimpleAction* quit = g_simple_action_new("quit", nullptr);
    g_signal_connect(quit, "activate", G_CALLBACK(&GTK::onQuitAction), application);
    g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(quit));
    // The action map holds its own reference, so the action lives on with the application.
    g_object_unref(quit);
    const int status = g_application_run(G_APPLICATION(application), argc, argv);
    g_object_unref(application);
    // By now onShutdown() has destroyed the windows, so the GTK backend can be replaced without
    // leaving any behind that need it.
    DETAIL::Backend::setCurrent(std::move(previous));
    return status;
}

} // namespace VX::UIA
