#pragma once

#include <string>

namespace VX
{

/// Whether the hardware service runs, and its start when it does not.
class ServiceCheck
{
public:
    /// The name the service's process goes by.
    static constexpr const char* s_strServiceProcessName = "hubvane";

    /// Whether the service's main port answers the version request ('SgV').
    static bool isServiceAnswering();
    /// Whether a process of this user goes by the service's name.
    static bool isServiceProcessRunning();
    /// When the main port does not answer and no service process of this user runs, starts the
    /// service program (beside the editor, or `VX_HUBVANE_PATH`) and gives it time to come up. True
    /// when it was started.
    static bool startServiceWhenMissing();
};

} // namespace VX
