/*
 * Turns native modifier bits, button presses and scroll deltas into the toolkit's own values. The
 * modifier mapping keeps no state, while click counting and wheel steps carry theirs from one call
 * to the next.
 */
#include "vx/uia/backend/InputTranslation.h"

#include "vx/uia/EventData.h"

#include <cmath>
#include <cstdlib>

namespace VX::UIA::DETAIL
{

std::uint32_t translateModifiers(std::uint32_t nativeState)
{
    std::uint32_t modifiers = 0;
    if (nativeState & eNativeLock)
        modifiers |= eModCapsLock;
    if (nativeState & eNativeShift)
        modifiers |= eModShift;
    if (nativeState & eNativeControl)
        modifiers |= eModCommand;
    if (nativeState & (eNativeSuper | eNativeMod4))
        modifiers |= eModControl;
    if (nativeState & eNativeAlt)
        modifiers |= eModAlt;
    return modifiers;
}

std::uint32_t ClickCounter::press(std::uint32_t button, std::uint32_t timeMs, int x, int y)
{
    const bool sameButton = button == m_nLastButton;
    const bool inTime = m_nCount > 0 && timeMs - m_nLastTime <= m_nTimeMs;
    const bool inPlace = std::abs(x - m_nLastX) <= m_nDistance && std::abs(y - m_nLastY) <= m_nDistance;
    // Quick presses alternate: counts 1, 2, 3, 4 give down, double, down, double.
    m_nCount = sameButton && inTime && inPlace ? m_nCount + 1 : 1;
    m_nLastTime = timeMs;
    m_nLastX = x;
    m_nLastY = y;
    m_nLastButton = button;
    return sameButton && m_nCount % 2 == 0 ? eButtonDouble : eButtonDown;
}

int WheelSteps::add(int axis, double delta)
{
    double& rest = m_aRest[axis == 0 ? 0 : 1];
    rest += delta;
    const double whole = std::trunc(rest);
    // The fraction waits for the next call: three deltas of 0.4 give 0, 0, then 1, leaving 0.2.
    rest -= whole;
    return static_cast<int>(whole);
}

} // namespace VX::UIA::DETAIL
