#pragma once

#include "vx/twl/Widget.h"

#include <string>

namespace VX
{

/// Sets an attribute that style rules select on, so that their properties apply at the next restyle: the
/// widget's cached properties are dropped first (the toolkit keeps them across an attribute change).
/// Nothing for the value the widget has.
inline void setStyleAttribute(TWL::Widget& widget, const std::string& name, const std::string& value)
{
    const std::string* current = widget.getAttribute(name);
    if (current != nullptr && *current == value)
        return;
    widget.removeFromCache();
    widget.setAttribute(name, value);
}

} // namespace VX
