#pragma once

#include "vx/twl/Widget.h"
#include "vx/uia/EventData.h"

#include <cstdint>

namespace VX::DETAIL
{

/// The arrow keys the lists handle themselves.
enum class eListArrow
{
    eNone,
    eUp,
    eDown,
};

/// Up or Down pressed (key-down only); anything else is none.
inline eListArrow getListArrow(unsigned id, const UIA::KeyEventData* data)
{
    constexpr std::uint32_t keyCodeMask = 0x1FFFF;
    constexpr std::uint32_t keyUp = 14;
    constexpr std::uint32_t keyDown = 15;
    if (id != UIA::eEventKeyDown || data == nullptr)
        return eListArrow::eNone;
    switch (data->key & keyCodeMask)
    {
    case keyUp:
        return eListArrow::eUp;
    case keyDown:
        return eListArrow::eDown;
    default:
        return eListArrow::eNone;
    }
}

/// Shift or Command with an arrow moves the editing cursor instead of the current item.
inline bool isListExtension(const UIA::KeyEventData* data)
{
    return (data->key & (UIA::eModShift | UIA::eModCommand)) != 0;
}

/// Active and inside an active parent: what takes part in the page area's heights.
inline bool isListPartShown(const TWL::Widget& widget)
{
    constexpr std::uint64_t shown = TWL::Widget::eFlagActive | TWL::Widget::eFlagAncestorsActive;
    return (widget.getFlags() & shown) == shown;
}

} // namespace VX::DETAIL
