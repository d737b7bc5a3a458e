/*
 * Supplies the help text of the editor's command line as one fixed string, computed from nothing
 * and reading none of the environment it describes. It repeats facts that other code decides, such
 * as the exit codes, the option names, the preference file's name and the service's name, so a
 * change to one of those has to be carried over here by hand.
 */
#include "EditorCommandLine.h"

namespace VX::DETAIL
{

// Needs no library or application to be up, which lets "--help" be answered before anything
// starts.
std::string describeEditorUsage()
{
    // Adjacent literals join into one string, so a piece without its "\n" runs into the next. The
    // environment descriptions start at column 24: two spaces, the 20 characters of
    // VX_SYSTEM_CONFIG_DIR, two more spaces. The text ends with a newline of its own.
    return "Usage: mapwright [--help | --version] [template file]\n"
           "\n"
           "Mapwright, the editor: it shows each supported controller and edits what every\n"
           "control sends (the controllers' MIDI templates). It starts Hubvane, the hardware\n"
           "service, when the service does not run. A template file named on the command\n"
           "line opens as a new template of the shown controller; a second start of the same\n"
           "user hands its file to the first and ends (exit code 0). Closing the window, Quit,\n"
           "SIGTERM or SIGINT end it (exit code 0). Without an X display it exits with code 1,\n"
           "on an argument it does not accept (an unknown option, any argument after --help or\n"
           "--version, a second template file) with code 2.\n"
           "\n"
           "Options:\n"
           "  -h, --help     print the usage and exit\n"
           "  -V, --version  print the version and exit\n"
           "\n"
           "Environment:\n"
           "  DISPLAY               the X display the window opens on\n"
           "  XDG_CONFIG_HOME       user preferences (default ~/.config), in Velmora/; the\n"
           "                        editor's are \"com.velmora.Mapwright.xml\"\n"
           "  VX_SYSTEM_CONFIG_DIR  system-wide preferences instead of /etc/xdg/Velmora\n"
           "  XDG_DATA_HOME         per-controller configuration (default ~/.local/share), in\n"
           "                        Velmora/Mapwright/<Type>.mws\n"
           "  XDG_RUNTIME_DIR       folder of the single-instance lock, the hand-over socket\n"
           "                        and the service's message ports; without it the lock is\n"
           "                        in XDG_CACHE_HOME (default ~/.cache)\n"
           "  VXHW_PORT_PREFIX      prefix of the message ports instead of \"vxhw\"\n"
           "  VX_HUBVANE_PATH       the service to start instead of hubvane beside mapwright\n"
           "  VX_URET_CONFIG_HOST   host[:port] of the usage-tracking configuration; without a\n"
           "                        host no usage data is sent\n"
           "  VX_RESOURCE_DIR       resources (pictures, fonts, skin) instead of\n"
           "                        <prefix>/share/mapwright\n"
           "  VX_SHARED_DIR         folder holding the shared program files' Velmora/ instead\n"
           "                        of <prefix>/share\n";
}

} // namespace VX::DETAIL
