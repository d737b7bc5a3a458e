#pragma once

namespace VX::UIA
{

/// Runs the program's GUI: stores the arguments, installs the GTK backend and runs a GtkApplication
/// (not unique) that starts the current module before launching, hands open requests on (event 10003, or
/// the command-line file before there is an application), turns the platform's quit into command 'quit'
/// and, at the end, destroys the windows and stops the module. Returns the exit code; 1 without display.
int runApplicationMain(int argc, char** argv);

} // namespace VX::UIA
