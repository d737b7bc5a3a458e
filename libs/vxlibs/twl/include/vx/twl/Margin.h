#pragma once

#include <cstdint>

namespace VX::TWL
{

/// Four sides in pixels: the inner margin of a widget (its content box) or the space kept around it in a
/// row or column.
struct Margin
{
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    friend bool operator==(const Margin& a, const Margin& b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
    friend bool operator!=(const Margin& a, const Margin& b) { return !(a == b); }
};

/// Direction of a row or column laid out by `Widget::arrangeChilds`.
enum eWidgetAlignment : std::uint32_t
{
    eAlignLeftToRight = 1,
    eAlignTopToBottom = 16,
    eAlignBottomToTop = 256,
    eAlignRightToLeft = 4096,
};

} // namespace VX::TWL
