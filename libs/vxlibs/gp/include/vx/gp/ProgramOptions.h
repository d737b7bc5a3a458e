#pragma once

#include <string>

namespace VX::GP
{

/// What a program's command line asks for: the options both programs answer without starting, and the
/// file a program that opens files is given.
struct tProgramOptions
{
    enum eAction
    {
        /// No option: run the program (with `strFile` when one is named).
        eRun,
        eHelp,
        eVersion,
        /// An argument the program does not know; `strUnknown` holds it.
        eUnknown,
        /// An argument after "--help" or "--version", which take none; `strUnknown` holds it, `strOption`
        /// the option it followed.
        eExtraArgument,
        /// A second file where the program opens one; `strUnknown` holds it, `strFile` the first.
        eSecondFile,
    };
    eAction nAction = eRun;
    std::string strUnknown;
    std::string strOption;
    /// The file named on the command line; empty when there is none.
    std::string strFile;
};

/// Reads main's arguments in order: "--help" (also "-h") or "--version" (also "-V") is the whole command
/// line, so any argument after it is refused; an argument that is no option the program knows is refused
/// where it stands. With `withFiles`, an argument that does not start with '-' (or is "-" alone) names a
/// file: one, before or after which "--help" and "--version" may still stand.
tProgramOptions parseProgramOptions(int argc, const char* const* argv, bool withFiles);

} // namespace VX::GP
