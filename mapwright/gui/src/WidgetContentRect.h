#pragma once

#include "vx/gp/Rect.h"
#include "vx/twl/Widget.h"

namespace VX::DETAIL
{

/// Where the widget's children show, in window coordinates: its box less its margin.
inline GP::Rect contentRectInWindow(const TWL::Widget& widget)
{
    const GP::Point p =
        widget.getTranslatedLocalToWindow(GP::Point{-widget.getOrigin().x, -widget.getOrigin().y});
    const TWL::Margin& margin = widget.getMargin();
    return GP::Rect{p.x + margin.left, p.y + margin.top, p.x + widget.getSize().x - margin.right,
                    p.y + widget.getSize().y - margin.bottom};
}

} // namespace VX::DETAIL
