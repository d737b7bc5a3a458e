#pragma once

#include <string>

namespace VX::HBV1::DETAIL
{

/// What the service's command line asks for.
struct tCommandLine
{
    enum eAction
    {
        /// No argument: run the service.
        eRun,
        eHelp,
        eVersion,
        /// An argument the service does not know; `strUnknown` holds it.
        eUnknown,
    };
    eAction nAction = eRun;
    std::string strUnknown;
};

/// Reads main's arguments: "--help" (also "-h") and "--version" (also "-V"), the first one found wins; any
/// other argument is unknown.
tCommandLine parseCommandLine(int argc, const char* const* argv);

/// The text of "--help": usage, what the service does, its signals and the environment it reads, with the
/// shared program files' folder this program reads (empty: none could be named).
std::string describeUsage(const std::string& sharedFolder);

} // namespace VX::HBV1::DETAIL
