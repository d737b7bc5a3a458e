#pragma once

#include <cstring>
#include <string>

namespace VX::GP
{

/// What a program's command line asks for: the options both programs answer without starting.
struct tProgramOptions
{
    enum eAction
    {
        /// No option: run the program.
        eRun,
        eHelp,
        eVersion,
        /// An argument the program does not know; `strUnknown` holds it.
        eUnknown,
    };
    eAction nAction = eRun;
    std::string strUnknown;
};

/// Reads main's arguments: "--help" (also "-h") and "--version" (also "-V"), the first one found wins.
/// With `withFiles`, an argument that does not start with '-' (or is "-" alone) names a file and is passed
/// over; any other argument is unknown.
inline tProgramOptions parseProgramOptions(int argc, const char* const* argv, bool withFiles)
{
    tProgramOptions result;
    for (int i = 1; argv != nullptr && i < argc && argv[i] != nullptr; ++i)
    {
        const char* argument = argv[i];
        if (withFiles && (argument[0] != '-' || argument[1] == '\0'))
            continue;
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0)
            result.nAction = tProgramOptions::eHelp;
        else if (std::strcmp(argument, "--version") == 0 || std::strcmp(argument, "-V") == 0)
            result.nAction = tProgramOptions::eVersion;
        else
        {
            result.nAction = tProgramOptions::eUnknown;
            result.strUnknown = argument;
        }
        return result;
    }
    return result;
}

} // namespace VX::GP
