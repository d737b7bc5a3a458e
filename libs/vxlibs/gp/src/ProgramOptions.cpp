#include "vx/gp/ProgramOptions.h"

#include <cstring>

namespace VX::GP
{

namespace
{

bool isOption(const char* argument, const char* longName, const char* shortName)
{
    return std::strcmp(argument, longName) == 0 || std::strcmp(argument, shortName) == 0;
}

} // namespace

tProgramOptions parseProgramOptions(int argc, const char* const* argv, bool withFiles)
{
    tProgramOptions result;
    for (int i = 1; argv != nullptr && i < argc && argv[i] != nullptr; ++i)
    {
        const char* argument = argv[i];
        if (result.nAction != tProgramOptions::eRun)
        {
            // "--help" and "--version" answer alone: "hubvane --version --bogus" must not pass for one.
            result.nAction = tProgramOptions::eExtraArgument;
            result.strUnknown = argument;
            return result;
        }
        if (withFiles && (argument[0] != '-' || argument[1] == '\0'))
        {
            if (!result.strFile.empty())
            {
                result.nAction = tProgramOptions::eSecondFile;
                result.strUnknown = argument;
                return result;
            }
            result.strFile = argument;
        }
        else if (isOption(argument, "--help", "-h"))
        {
            result.nAction = tProgramOptions::eHelp;
            result.strOption = argument;
        }
        else if (isOption(argument, "--version", "-V"))
        {
            result.nAction = tProgramOptions::eVersion;
            result.strOption = argument;
        }
        else
        {
            result.nAction = tProgramOptions::eUnknown;
            result.strUnknown = argument;
            return result;
        }
    }
    return result;
}

} // namespace VX::GP
