#pragma once

#include "vx/gp/DebugTrace.h"

namespace VX::GP::Testing
{

/// Puts the trace into its start state (unconditional mode, no enabled groups) when made and again when
/// destroyed, so the trace settings of one test never reach the next.
class ScopedTraceReset
{
public:
    ScopedTraceReset() { reset(); }
    ~ScopedTraceReset() { reset(); }
    ScopedTraceReset(const ScopedTraceReset&) = delete;
    ScopedTraceReset& operator=(const ScopedTraceReset&) = delete;

    static void reset()
    {
        DebugTrace::setMode(DebugTrace::eModeUnconditional);
        DebugTrace::clearGroupFilter();
        DebugTrace::setProgramName("");
    }
};

} // namespace VX::GP::Testing
