#pragma once

#include "vx/twl/Widget.h"

#include <algorithm>
#include <memory>

namespace VX::TWL::DETAIL
{

/// The position of child in the parent's child list, -1 when it is not one of its children.
inline int indexOfChild(const Widget& parent, const std::shared_ptr<Widget>& child)
{
    const Widget::tChildren& children = parent.getChildren();
    const auto it = std::find(children.begin(), children.end(), child);
    return child && it != children.end() ? int(it - children.begin()) : -1;
}

} // namespace VX::TWL::DETAIL
