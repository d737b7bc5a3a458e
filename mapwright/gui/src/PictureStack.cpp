/*
 * Hands keys and inner focus stops to replaceable handlers; a key without handler or data counts
 * as not handled.
 */
#include "vx/mapwright/PictureStack.h"

namespace VX
{

PictureStack::PictureStack()
{
    setCanFocus(true);
    setFocusStopsInside(true);
}

PictureStack::~PictureStack() = default;

bool PictureStack::onKey(unsigned id, UIA::KeyEventData* data)
{
    // Copied: the handler may replace itself.
    const tKeyHandler handler = m_fnKeyHandler;
    return handler && data != nullptr && handler(id, data);
}

void PictureStack::onFocusStopInside(TWL::Widget& stop)
{
    // Copied for the same reason as the key handler.
    const tStopHandler handler = m_fnStopHandler;
    if (handler)
        handler(stop);
}

} // namespace VX
