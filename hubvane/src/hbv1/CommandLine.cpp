/*
 * Composes the complete help text as one string and leaves the printing to answerCommandLine,
 * which does so before the module is initialised. The caller looks up the shared folder and passes
 * an empty string when that lookup fails, so nothing here reads the environment or the disk. The
 * exit codes, signals and the quoted refusal are plain text: they repeat what serviceMain and
 * Hubvane1AppModule::openMainPort do, and a change there has to be carried over by hand.
 */
#include "hbv1/CommandLine.h"

namespace VX::HBV1::DETAIL
{

std::string describeUsage(const std::string& sharedFolder)
{
    // The adjacent literals merge into a single one before the first plus applies, and the
    // conditional yields a std::string, which makes that plus a string concatenation. Its
    // parentheses are needed because plus binds tighter than the question mark. An empty folder
    // ends the text with "none (its folder is unknown)"; a folder such as /opt/share is printed as
    // passed, followed by the newline.
    return "Usage: hubvane [--help | --version]\n"
           "\n"
           "Hubvane, the hardware service: it finds the supported USB controllers, serves them\n"
           "to applications over local message ports and emits their MIDI on one virtual MIDI\n"
           "port per controller. It runs in the foreground, telling on standard error what it\n"
           "serves, until SIGINT (Ctrl-C), SIGTERM or SIGHUP stops it (exit code 0); SIGUSR1\n"
           "prints a status block. A start that finds another Hubvane of this user serving\n"
           "prints \"Couldn't create connection port. Is the service already running?\" and\n"
           "exits with code 0; any other refused start (its port folder cannot be used) or a\n"
           "fatal error exits with code 1. An unknown argument, or any argument after --help\n"
           "or --version, exits with code 2.\n"
           "\n"
           "Options:\n"
           "  -h, --help     print the usage and exit\n"
           "  -V, --version  print the version and exit\n"
           "\n"
           "Environment:\n"
           "  XDG_RUNTIME_DIR       folder of the message ports ($XDG_RUNTIME_DIR/vxhw); without\n"
           "                        it abstract Unix sockets \"vxhw.<uid>.<port name>\"\n"
           "  VXHW_PORT_PREFIX      prefix of the message ports instead of \"vxhw\"\n"
           "  VX_MIDI_API           \"jack\" puts the MIDI ports on JACK, \"alsa\" on the ALSA\n"
           "                        sequencer alone; otherwise the ALSA sequencer, or JACK\n"
           "                        when there is no ALSA sequencer\n"
           "  XDG_CONFIG_HOME       user preferences (default ~/.config), in Velmora/; the\n"
           "                        service's are \"com.velmora.Controller Settings.xml\"\n"
           "                        (\"EnableTrace\", \"TraceGroups\", \"VendorID\")\n"
           "  VX_SYSTEM_CONFIG_DIR  system-wide preferences instead of /etc/xdg/Velmora\n"
           "  XDG_DATA_HOME         per-controller configuration (default ~/.local/share), in\n"
           "                        Velmora/Mapwright/<Type>.mws\n"
           "  VX_RESOURCE_DIR       resources (pictures, fonts) instead of <prefix>/share/hubvane\n"
           "  VX_SHARED_DIR         folder holding the shared program files' Velmora/ instead\n"
           "                        of <prefix>/share\n"
           "\n"
           "Shared program files of this program: " +
           (sharedFolder.empty() ? std::string("none (its folder is unknown)") : sharedFolder) + "\n";
}

} // namespace VX::HBV1::DETAIL
