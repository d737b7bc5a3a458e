#pragma once

#include <string>

namespace VX::DETAIL
{

/// The process table of Linux: `/proc/<pid>/comm` of the processes that belong to this user.
class ServiceProcessOSImpl
{
public:
    /// Whether a process of the calling user has the command name `name` (at most 15 bytes count, as
    /// the kernel keeps them) and serves the ports this process uses: the same "VXHW_PORT_PREFIX" (or
    /// none) in the environment it started with.
    static bool isProcessOfUserRunning(const std::string& name);
};

} // namespace VX::DETAIL
