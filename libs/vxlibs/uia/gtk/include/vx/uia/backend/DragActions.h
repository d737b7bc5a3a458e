#pragma once

#include <cstdint>

namespace VX::UIA::DETAIL
{

/// The toolkit's drag actions (GDK's bits), for the mapping between them and the drag manager's effects
/// and results.
enum eDragAction : std::uint32_t
{
    eDragActionDefault = 1u << 0,
    eDragActionCopy = 1u << 1,
    eDragActionMove = 1u << 2,
    eDragActionLink = 1u << 3,
    eDragActionPrivate = 1u << 4,
    eDragActionAsk = 1u << 5,
};

/// The actions a source allows for a set of effects (copy, move, link).
std::uint32_t actionsForEffects(std::uint32_t effects);
/// The effects a destination sees in a source's actions: copy → 1, move → 2, link → 4.
std::uint32_t effectsForActions(std::uint32_t actions);
/// The action a destination answers for the effect its target chose; 0 (refused) for any other value.
std::uint32_t actionForEffect(std::uint32_t effect);
/// The drop result of a drag that ended with `action`: none or default → 64, copy → 1, move → 2,
/// link → 4, any other → 0. A drop that failed is 64 (nothing was done).
std::uint32_t dropResultForAction(std::uint32_t action, bool failed);

} // namespace VX::UIA::DETAIL
