/*
 * Passes the service's trace lines, and the check whether a group is enabled, to `GP::DebugTrace`.
 */
#include "Trace.h"

#include "vx/gp/DebugTrace.h"

namespace VX::HBV1::DETAIL
{

bool isTraced(const char* group)
{
    return GP::DebugTrace::isGroupEnabled(group);
}

void trace(const char* group, const std::string& text)
{
    GP::DebugTrace::printLine(group, text);
}

} // namespace VX::HBV1::DETAIL
