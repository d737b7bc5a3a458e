#pragma once

#include "vx/gp/DebugTrace.h"
#include "vx/gp/Format.h"

namespace VX::HWL2::SERVER::DETAIL
{

/// One trace line of a control decoder: formatted only when `group` prints, so the input path pays
/// nothing for disabled groups.
template <typename... Args>
void traceControl(const char* group, const char* format, const Args&... args)
{
    if (!GP::DebugTrace::isGroupEnabled(group))
        return;
    GP::DebugTrace::printLine(group, GP::format(format, args...));
}

/// A line printed under `printGroup` when `selectingGroup` is selected (a "+" group that only a "-"
/// group's selection lets through).
template <typename... Args>
void traceControlWhen(const char* selectingGroup, const char* printGroup, const char* format,
                      const Args&... args)
{
    if (!GP::DebugTrace::isGroupEnabled(selectingGroup))
        return;
    GP::DebugTrace::printLine(printGroup, GP::format(format, args...));
}

} // namespace VX::HWL2::SERVER::DETAIL
