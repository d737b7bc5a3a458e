#pragma once

#include <cstdint>

namespace VX::UIA::DETAIL
{

/// The window system's modifier state bits (X11 and GDK values).
enum eNativeModifier : std::uint32_t
{
    eNativeShift = 1u << 0,
    eNativeLock = 1u << 1,
    eNativeControl = 1u << 2,
    eNativeAlt = 1u << 3,
    eNativeMod4 = 1u << 6,
    eNativeSuper = 1u << 26,
};

/// The layer's modifier bits for a native state: Ctrl is Command, Super is Control.
std::uint32_t translateModifiers(std::uint32_t nativeState);

/// The button states of event 1000.
enum eButtonState : std::uint32_t
{
    eButtonDown = 1,
    eButtonUp = 2,
    eButtonDouble = 3,
};

/// Counts clicks as the layer reports them: presses of the same button close in time and place count on,
/// and a press of the button pressed last is a double press on every second count.
class ClickCounter
{
public:
    /// `timeMs` and `distance` are the double-click limits of the desktop settings.
    void setLimits(std::uint32_t timeMs, int distance)
    {
        m_nTimeMs = timeMs;
        m_nDistance = distance;
    }
    /// The state of a press of `button` at `timeMs` and (x, y): down or double.
    std::uint32_t press(std::uint32_t button, std::uint32_t timeMs, int x, int y);
    std::uint32_t getLastButton() const { return m_nLastButton; }
    int getCount() const { return m_nCount; }

private:
    std::uint32_t m_nTimeMs = 400;
    int m_nDistance = 5;
    std::uint32_t m_nLastButton = 0;
    std::uint32_t m_nLastTime = 0;
    int m_nLastX = 0;
    int m_nLastY = 0;
    int m_nCount = 0;
};

/// Smooth wheel deltas summed per axis and handed out as whole steps; the rest stays for the next event.
class WheelSteps
{
public:
    /// Adds `delta` (positive up or left) to the axis (0 horizontal, 1 vertical); the whole steps now due.
    int add(int axis, double delta);

private:
    double m_aRest[2] = {0.0, 0.0};
};

} // namespace VX::UIA::DETAIL
