#pragma once

#include "vx/gp/DebugTrace.h"

#include <string>

namespace VX::HWL2::DETAIL
{

/// One trace line of the transport and connection layers in `group` ("IPC.Port", "+IPC.Connection", ...);
/// printed when the group is enabled. Lines on paths that run often are built only after
/// `VX::GP::DebugTrace::isGroupEnabled`.
void traceLine(const char* group, const std::string& text);

} // namespace VX::HWL2::DETAIL
