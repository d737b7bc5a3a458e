/*
 * Translates the portable style bits and window class into a native style mask, a stacking level
 * and, from these two, the hints for a window manager. `computeWindowHints` builds on the other
 * two functions, so a changed rule there reaches the hints too. `applySizeLimits` stands apart and
 * clamps a size.
 */
#include "vx/uia/backend/WindowStyle.h"

#include "vx/uia/EventData.h"
#include "vx/uia/Window.h"

namespace VX::UIA::DETAIL
{

std::uint32_t computeStyleMask(std::uint32_t style, int windowClass)
{
    if (windowClass == eWindowClassDialog)
    {
        // Dialogs opt in: close button and resizing appear only when their style bits ask for
        // them. Other windows start with everything and have bits taken away.
        std::uint32_t mask = eNativeBorderless;
        if (!(style & (WindowBase::eStyleNoTitleBar | WindowBase::eStyleBorderless)))
        {
            mask = eNativeTitled;
            if (style & WindowBase::eStyleCloseButton)
                mask |= eNativeClosable;
        }
        if (style & WindowBase::eStyleResizable)
            mask |= eNativeResizable;
        return mask;
    }
    // Returns before the later rules, so the class and the remaining style bits do not change a
    // borderless window's mask.
    if (style & WindowBase::eStyleBorderless)
        return eNativeBorderless;
    std::uint32_t mask = eNativeTitled | eNativeClosable | eNativeMiniaturizable | eNativeResizable;
    // An explicit resizable bit wins over fixed size when both are set.
    if ((style & WindowBase::eStyleFixedSize) && !(style & WindowBase::eStyleResizable))
        mask &= ~std::uint32_t{eNativeResizable};
    if (style & WindowBase::eStyleNoTitleBar)
        mask &= ~std::uint32_t{eNativeTitled};
    if (style & WindowBase::eStyleNoCloseButton)
        mask &= ~std::uint32_t{eNativeClosable};
    if (style & WindowBase::eStyleNonActivating)
        mask |= eNativeNonActivating;
    if (windowClass == eWindowClassPanel || windowClass == eWindowClassOverlay)
        mask |= eNativeUtility;
    return mask;
}

eWindowLevel computeWindowLevel(std::uint32_t style, int windowClass)
{
    eWindowLevel level = eLevelNormal;
    // The popup menu bit only picks between two raised levels; alone, on an ordinary window, it
    // changes nothing. The screen saver bit is tested last and overrides either result.
    if (windowClass == eWindowClassPanel || windowClass == eWindowClassOverlay ||
        (style & WindowBase::eStyleFloating))
        level = (style & WindowBase::eStylePopupMenuLevel) ? eLevelPopUpMenu : eLevelFloating;
    if (style & WindowBase::eStyleScreenSaverLevel)
        level = eLevelScreenSaver;
    return level;
}

tWindowHints computeWindowHints(std::uint32_t style, int windowClass)
{
    const std::uint32_t mask = computeStyleMask(style, windowClass);
    tWindowHints hints;
    // A window manager draws no title bar without decorations: titled is what decides them.
    hints.decorated = (mask & eNativeTitled) != 0;
    hints.deletable = (mask & eNativeClosable) != 0;
    hints.resizable = (mask & eNativeResizable) != 0;
    hints.utility = (mask & eNativeUtility) != 0;
    // The hint is a plain yes or no, so floating, popup menu and screen saver levels all become
    // the same keep-above.
    hints.keepAbove = computeWindowLevel(style, windowClass) != eLevelNormal;
    hints.acceptFocus = (mask & eNativeNonActivating) == 0;
    hints.transparent = (style & WindowBase::eStyleTransparent) != 0;
    return hints;
}

bool applySizeLimits(const SizeLimitsEventData& limits, int& width, int& height)
{
    bool changed = false;
    // With `raise` the bound is a minimum, otherwise a maximum; a value equal to the bound counts
    // as unchanged.
    auto limit = [&changed](int& value, int bound, bool raise)
    {
        if (raise ? value < bound : value > bound)
        {
            value = bound;
            changed = true;
        }
    };
    if (limits.flags & 0x1)
    {
        limit(width, limits.minWidth, true);
        limit(height, limits.minHeight, true);
    }
    // The maximum is applied last and wins over a larger minimum: width 50 with minimum 200 and
    // maximum 100 becomes 200, then 100.
    if (limits.flags & 0x2)
    {
        limit(width, limits.maxWidth, false);
        limit(height, limits.maxHeight, false);
    }
    return changed;
}

} // namespace VX::UIA::DETAIL
