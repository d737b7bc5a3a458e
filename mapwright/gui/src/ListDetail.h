#pragma once

#include "vx/twl/Widget.h"
#include "vx/uia/EventData.h"

#include <cstdint>
#include <functional>

namespace VX::DETAIL
{

/// The keys the lists handle themselves.
enum class eListArrow
{
    eNone,
    eUp,
    eDown,
    eHome,
    eEnd,
    ePageUp,
    ePageDown,
};

/// Up, Down, Home, End, Page Up or Page Down pressed (key-down only); anything else is none.
inline eListArrow getListArrow(unsigned id, const UIA::KeyEventData* data)
{
    constexpr std::uint32_t keyCodeMask = 0x1FFFF;
    if (id != UIA::eEventKeyDown || data == nullptr)
        return eListArrow::eNone;
    switch (data->key & keyCodeMask)
    {
    case 10:
        return eListArrow::eHome;
    case 11:
        return eListArrow::eEnd;
    case 12:
        return eListArrow::ePageUp;
    case 13:
        return eListArrow::ePageDown;
    case 14:
        return eListArrow::eUp;
    case 15:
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

/// The item that Home, End, Page Up or Page Down makes current: the first, the last, or a page of `page`
/// rows (at least one) before or after `current`, within the `count` items; `current` for any other key.
inline std::uint64_t listJumpTarget(eListArrow key, std::uint64_t current, std::uint64_t count,
                                    std::uint64_t page)
{
    if (count == 0)
        return current;
    const std::uint64_t last = count - 1;
    const std::uint64_t from = current < count ? current : last;
    const std::uint64_t step = page > 0 ? page : 1;
    switch (key)
    {
    case eListArrow::eHome:
        return 0;
    case eListArrow::eEnd:
        return last;
    case eListArrow::ePageUp:
        return from > step ? from - step : 0;
    case eListArrow::ePageDown:
        return last - from > step ? from + step : last;
    default:
        return current;
    }
}

/// What a key did to a list (`handleListArrow`).
enum class eListArrowResult
{
    /// None of the list's keys: the list's standard key handling decides.
    eOtherKey,
    /// Taken without a change (no model, or the cursor at the end).
    eTaken,
    /// The model's current item changed.
    eStepped,
    /// The editing cursor moved; the list re-aligns.
    eCursorMoved,
};

/// The keys of an editing-selectable list over the model's `current` item of `count`, as clicks on its
/// rows would choose. Up and Down: a missing editing cursor first becomes the current item; without Shift
/// or Command `step(up)` moves the current item, with them the editing cursor moves and the selection
/// follows. Home, End, Page Up and Page Down (a page of `page` rows) `select` the item they reach, with or
/// without modifiers. Without a model Up and Down are taken and do nothing, the other keys are the list's
/// own.
template <class tList>
eListArrowResult handleListArrow(tList& list, unsigned id, const UIA::KeyEventData* data, bool hasModel,
                                 const std::function<std::uint64_t()>& current,
                                 const std::function<std::uint64_t()>& count,
                                 const std::function<void(bool up)>& step,
                                 const std::function<void(std::uint64_t index)>& select, std::uint64_t page)
{
    const eListArrow arrow = getListArrow(id, data);
    const bool upOrDown = arrow == eListArrow::eUp || arrow == eListArrow::eDown;
    if (arrow == eListArrow::eNone || (!hasModel && !upOrDown))
        return eListArrowResult::eOtherKey;
    if (!hasModel)
        return eListArrowResult::eTaken;
    const std::uint64_t item = current();
    if (!upOrDown)
    {
        const std::uint64_t target = listJumpTarget(arrow, item, count(), page);
        if (target == item)
            return eListArrowResult::eTaken;
        select(target);
        return eListArrowResult::eStepped;
    }
    const bool up = arrow == eListArrow::eUp;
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
