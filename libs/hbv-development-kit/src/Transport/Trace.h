#pragma once

#include <string>

namespace VX::HWL2::DETAIL
{

/// One trace line of the transport and connection layers in `group` ("IPC.Port", "+IPC.Connection", ...).
void traceLine(const char* group, const std::string& text);

} // namespace VX::HWL2::DETAIL
