// mapwright: the editor. Its module starts the libraries and the application, which starts the service
// when it does not run. A second start of the same user ends at once. SIGTERM and SIGINT end it as
// closing its window does.

#include "vx/mapwright/MapwrightAppModule.h"
#include "vx/uia/ApplicationMain.h"

#include <gio/gio.h>
#include <glib-unix.h>

#include <csignal>

namespace
{

gboolean quitOnSignal(gpointer)
{
    if (GApplication* application = g_application_get_default())
        g_application_quit(application);
    return G_SOURCE_CONTINUE;
}

} // namespace

int main(int argc, char** argv)
{
    VX::MapwrightAppModule module;
    g_unix_signal_add(SIGTERM, &quitOnSignal, nullptr);
    g_unix_signal_add(SIGINT, &quitOnSignal, nullptr);
    return VX::UIA::runApplicationMain(argc, argv);
}
