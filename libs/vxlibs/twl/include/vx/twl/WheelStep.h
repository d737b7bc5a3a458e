#pragma once

namespace VX::UIA
{
struct MouseWheelEventData;
}

namespace VX::TWL
{

/// How far the mouse wheel scrolls. One notch moves a scrolled view by visible^(2/3) of the length it shows
/// (GTK's rule for its scrolled windows and lists): about 50 pixels of a view 350 pixels long, 79 of one
/// 700 long, never less than a pixel. A smooth scroll (a touchpad) moves it by its part of a notch alike.
namespace WheelStep
{

/// The pixels one notch moves a view that shows `visibleLength` pixels along the scrolled axis.
double pixelsPerNotch(int visibleLength);
/// The notches an event moves: its exact movement where the window system measured one, else its whole
/// notches.
double notchesOf(const UIA::MouseWheelEventData& data);

} // namespace WheelStep

/// Adds wheel movements (in units of a scrolled value, fractions included) up to the whole units due now,
/// keeping the rest for the next: small movements add up instead of being cut off one by one.
class WheelAccumulator
{
public:
    /// The whole units of `units` and what was left over, towards zero; the new rest is kept.
    int add(double units);
    void reset() { m_dRest = 0.0; }
    double getRest() const { return m_dRest; }

private:
    double m_dRest = 0.0;
};

} // namespace VX::TWL
