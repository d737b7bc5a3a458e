#pragma once

#include "vx/twl/Widget.h"
#include "vx/uia/EventData.h"

#include <cstdint>
#include <functional>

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

/// What an arrow did to a list (`handleListArrow`).
enum class eListArrowResult
{
    /// Not Up or Down: the list's standard key handling decides.
    eOtherKey,
    /// Taken without a change (no model, or the cursor at the end).
    eTaken,
    /// The model's current item stepped.
    eStepped,
    /// The editing cursor moved; the list re-aligns.
    eCursorMoved,
};

/// Up and Down of an editing-selectable list over the model's `current` item of `count`: a missing editing
/// cursor first becomes the current item; without Shift or Command `step(up)` moves the current item,
/// with them the editing cursor moves and the selection follows. Without a model the arrows are taken and
/// do nothing.
template <class tList>
eListArrowResult handleListArrow(tList& list, unsigned id, const UIA::KeyEventData* data, bool hasModel,
                                 const std::function<std::uint64_t()>& current,
                                 const std::function<std::uint64_t()>& count,
                                 const std::function<void(bool up)>& step)
{
    const eListArrow arrow = getListArrow(id, data);
    if (arrow == eListArrow::eNone)
        return eListArrowResult::eOtherKey;
    if (!hasModel)
        return eListArrowResult::eTaken;
    const bool up = arrow == eListArrow::eUp;
    const std::uint64_t item = current();
    if (list.editingCursor == tList::kNoCursor)
        list.editingCursor = item;
    if (!isListExtension(data))
    {
        step(up);
        return eListArrowResult::eStepped;
    }
    const bool moved = list.stepEditingCursor(up, item, count());
    list.setAlign();
    return moved ? eListArrowResult::eCursorMoved : eListArrowResult::eTaken;
}

/// Active and inside an active parent: what takes part in the page area's heights.
inline bool isListPartShown(const TWL::Widget& widget)
{
    constexpr std::uint64_t shown = TWL::Widget::eFlagActive | TWL::Widget::eFlagAncestorsActive;
    return (widget.getFlags() & shown) == shown;
}

} // namespace VX::DETAIL
