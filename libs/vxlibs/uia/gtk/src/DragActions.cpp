/*
 * Translates between drop effects and the backend's drag actions through one table that both
 * directions read. The plural functions map a mix of bits and drop those the table lacks, while
 * the single-value ones need an exact match.
 */
#include "vx/uia/backend/DragActions.h"

#include "vx/uia/DragDropManager.h"

namespace VX::UIA::DETAIL
{

namespace
{
using Manager = DragDropManager;

struct tPair
{
    std::uint32_t effect;
    std::uint32_t action;
};

constexpr tPair s_aPairs[] = {
    {Manager::eDropEffectCopy, eDragActionCopy},
    {Manager::eDropEffectMove, eDragActionMove},
    {Manager::eDropEffectLink, eDragActionLink},
};
} // namespace

std::uint32_t actionsForEffects(std::uint32_t effects)
{
    std::uint32_t actions = 0;
    for (const tPair& pair : s_aPairs)
        actions |= (effects & pair.effect) ? pair.action : 0;
    return actions;
}

std::uint32_t effectsForActions(std::uint32_t actions)
{
    std::uint32_t effects = 0;
    for (const tPair& pair : s_aPairs)
        effects |= (actions & pair.action) ? pair.effect : 0;
    return effects;
}

std::uint32_t actionForEffect(std::uint32_t effect)
{
    for (const tPair& pair : s_aPairs)
    {
        if (effect == pair.effect)
            return pair.action;
    }
    // Two effects combined match no row and end here as well.
    return 0;
}

std::uint32_t dropResultForAction(std::uint32_t action, bool failed)
{
    if (failed || action == 0 || action == eDragActionDefault)
        return Manager::eDropResultNone;
    for (const tPair& pair : s_aPairs)
    {
        // The effect's own value serves as the drop result.
        if (action == pair.action)
            return pair.effect;
    }
    // An action missing from the table, or several bits at once, is reported as failed rather than
    // as none.
    return Manager::eDropResultFailed;
}

} // namespace VX::UIA::DETAIL
