#pragma once

#include <string>

namespace VX::DETAIL
{

/// What the editor's command line asks for.
struct tEditorCommandLine
{
    enum eAction
    {
        /// No option: run the editor (with the file named, if any).
        eRun,
        eHelp,
        eVersion,
        /// An option the editor does not know; `strUnknown` holds it.
        eUnknown,
    };
    eAction nAction = eRun;
    std::string strUnknown;
};

/// Reads main's arguments: "--help" (also "-h") and "--version" (also "-V"), the first option found wins;
/// any other argument that starts with '-' is an unknown option, the others are files to open.
tEditorCommandLine parseEditorCommandLine(int argc, const char* const* argv);

/// The text of "--help": usage, what the editor does and the environment it reads.
std::string describeEditorUsage();

} // namespace VX::DETAIL
