/*
 * Passes drag state changes and mouse capture resets on to two installed functions, shared by the
 * whole program; without them the calls do nothing.
 */
#include "vx/mapwright/ValueDragging.h"

#include <utility>

namespace VX
{

ValueDragging::tDraggingFunction& ValueDragging::draggingFunction()
{
    // Created on the first call, so it can be used even while other static objects are being
    // initialised.
    static tDraggingFunction s_fnDragging;
    return s_fnDragging;
}

ValueDragging::tResetFunction& ValueDragging::resetFunction()
{
    static tResetFunction s_fnReset;
    return s_fnReset;
}

void ValueDragging::install(tDraggingFunction setDraggingActive, tResetFunction resetMouseCapture)
{
    draggingFunction() = std::move(setDraggingActive);
    resetFunction() = std::move(resetMouseCapture);
}

void ValueDragging::setDraggingActive(bool active)
{
    // A copy: the function may install others while it runs.
    const tDraggingFunction function = draggingFunction();
    if (function)
        function(active);
}

void ValueDragging::resetMouseCapture()
{
    // Copied for the same reason as in `setDraggingActive`.
    const tResetFunction function = resetFunction();
    if (function)
        function();
}

} // namespace VX
