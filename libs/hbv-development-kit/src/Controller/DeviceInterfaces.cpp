/*
 * Supplies shared behaviour for device interfaces: digits become segment bytes for
 * setLEDDisplayContent, pad values are bent by a velocity curve, and the LCD calls either forward
 * to drawDisplay or answer false.
 */
#include "vx/hwl2/Interfaces/LCDDisplay.h"
#include "vx/hwl2/Interfaces/LEDDisplay.h"
#include "vx/hwl2/Interfaces/PadControl.h"

namespace VX::HWL2::Interfaces
{

const std::uint8_t LEDDisplay::s_displayNumbers[10] = {0xFC, 0x0C, 0xDA, 0x9E, 0x2E,
                                                       0xB6, 0xF6, 0x1C, 0xFE, 0xBE};

// Shows only the last decimal digit, so 42 gives 2; the dot is ORed into bit 0 of the segment
// byte.
bool LEDDisplay::setLEDDisplayNumber(std::uint32_t display, std::uint32_t number, bool dot)
{
    return setLEDDisplayContent(display, std::uint8_t(s_displayNumbers[number % 10] | (dot ? 1 : 0)));
}

float PadControl::calcPadVelocity_f(float value, eVelocityCurve curve)
{
    float x = value;
    // The negated test also turns a NaN into 0.
    if (!(x > 0.0f))
    {
        x = 0.0f;
    }
    else if (x > 1.0f)
    {
        x = 1.0f;
    }
    const float d = 1.0f - x;
    switch (curve)
    {
    // Each curve's weights add up to 1, so 0 and 1 map to themselves; at 0.5, Soft3 gives 0.8375
    // and Hard3 gives 0.1625.
    case eVelocityCurveSoft3:
        return 1.0f - (0.1f * d + 0.9f * d * d * d);
    case eVelocityCurveSoft2:
        return 1.0f - (0.4f * d + 0.6f * d * d * d);
    case eVelocityCurveSoft1:
        return 1.0f - (0.7f * d + 0.3f * d * d * d);
    case eVelocityCurveHard1:
        return 0.7f * x + 0.3f * x * x * x;
    case eVelocityCurveHard2:
        return 0.4f * x + 0.6f * x * x * x;
    case eVelocityCurveHard3:
        return 0.1f * x + 0.9f * x * x * x;
    default:
        return x;
    }
}

} // namespace VX::HWL2::Interfaces

namespace VX::HWL2::Interfaces
{

// The last picture is ignored; the area is drawn from `picture` alone.
bool LCDDisplay::drawDisplayEx(std::uint32_t display, const UIA::Picture& picture, const GP::Rect* rect,
                               const UIA::Picture*)
{
    return drawDisplay(display, picture, 0, rect);
}

bool LCDDisplay::sendBulkDisplayRequest(Display::Bulk::Request*, unsigned long)
{
    return false;
}

} // namespace VX::HWL2::Interfaces
