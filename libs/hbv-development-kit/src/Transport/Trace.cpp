/*
 * Passes transport trace lines with their group to VX::GP::DebugTrace for printing.
 */
#include "Transport/Trace.h"

#include "vx/gp/DebugTrace.h"

namespace VX::HWL2::DETAIL
{

void traceLine(const char* group, const std::string& text)
{
    VX::GP::DebugTrace::printLine(group, text);
}

} // namespace VX::HWL2::DETAIL
