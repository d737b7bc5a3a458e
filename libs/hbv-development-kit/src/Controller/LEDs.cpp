/*
 * Turns colours, RGB or HSB values and brightness fractions into level bytes, which all go out
 * through setLEDLevelByte. A byte has two forms: with bit 7 clear it is a level from 0 to 127,
 * with bit 7 set its low bits are a percentage. The colour setters ask getLEDInfo how the LED is
 * wired before they write. Setters answer whether something changed, so false can mean either a
 * refusal or an equal value.
 */
#include "vx/hwl2/Interfaces/LEDs.h"

#include "vx/uia/ColorManager.h"

#include <cmath>

namespace VX::HWL2::Interfaces
{

// Colours 1 to 19 map to entries 0 to 18, and unknown colours become white. Colour 0 shares entry
// 0 with colour 1, which is why setLEDColor handles it as off before looking here.
std::uint32_t LEDs::getPaletteIndex(LEDColor color)
{
    if (color == 0)
    {
        return 0;
    }
    if (color <= 19)
    {
        return color - 1u;
    }
    return color == 30 ? std::uint32_t(eColorGrey) : std::uint32_t(eColorWhite);
}

bool LEDs::setLEDColor(std::uint32_t led, LEDColor color, LEDState state)
{
    LEDInfo info;
    info.index = led;
    if (!getLEDInfo(info))
    {
        return false;
    }
    switch (info.colorType)
    {
    case LEDInfo::eColorTypePalette:
    {
        // Colour and state share the byte (colour x 4 + state); kept inside their fields so that a
        // large colour cannot set bit 7 and a large state cannot spill into the next colour.
        const std::uint8_t colorCode = color > 31 ? 31 : color;
        // A state above 3 falls back to 0. Colour 5 with state 2 gives 22, and the largest code is
        // 31 x 4 + 3 = 127.
        const std::uint8_t stateCode = state > 3 ? 0 : state;
        return setLEDLevelByte(led, std::uint8_t(colorCode * 4 + stateCode));
    }
    case LEDInfo::eColorTypeRGB:
    {
        if (color == 0)
        {
            return setLEDRGB(led, 0, 0, 0);
        }
        const ColorPalette* palette = getColorPalette();
        if (palette == nullptr)
        {
            return false;
        }
        const ColorRGBTuple& tuple = (*palette)[getPaletteIndex(color)];
        // States 2 and 3 take the lit shade; the rest take the dimmed one.
        const std::uint32_t word = (state == 2 || state == 3) ? tuple.m_nLit : tuple.m_nDimmed;
        return setLEDRGB(led, ColorRGBTuple::red(word), ColorRGBTuple::green(word),
                         ColorRGBTuple::blue(word));
    }
    default:
        return false;
    }
}

bool LEDs::setLEDRGB(std::uint32_t led, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    LEDInfo info;
    info.index = led;
    if (!getLEDInfo(info) || info.colorType != LEDInfo::eColorTypeRGB)
    {
        return false;
    }
    // `led` has to be the first of the three. The results are stored before being combined,
    // because || on the calls themselves would skip green and blue once red had changed.
    const bool changedRed = setLEDLevelByte(led, red);
    const bool changedGreen = setLEDLevelByte(led + 1, green);
    const bool changedBlue = setLEDLevelByte(led + 2, blue);
    return changedRed || changedGreen || changedBlue;
}

const ColorPalette* LEDs::getColorPalette() const
{
    return &ColorDB::s_arrDeviceToColors[0];
}

// Resets every field except the index, so an LED described here has the default colour type and
// group.
bool LEDs::getLEDInfo(LEDInfo& info) const
{
    if (info.index >= m_nLEDCount)
    {
        return false;
    }
    const std::uint32_t index = info.index;
    info = LEDInfo{};
    info.index = index;
    return true;
}

bool LEDs::getLEDForControl(ControlType, std::uint32_t, LEDInfo&) const
{
    return false;
}

bool LEDs::getNextCompoundLED(LEDInfo& info) const
{
    if (info.index >= m_nLEDCount || info.groupType == LEDInfo::eGroupNone ||
        info.groupPosition + 1 >= info.groupSize)
    {
        return false;
    }
    info.index += info.colorType == LEDInfo::eColorTypeRGB ? 3 : 1;
    info.groupPosition += 1;
    return true;
}

bool LEDs::getNextLEDInPart(LEDInfo& info) const
{
    if (info.index >= m_nLEDCount || info.partCount == 0 || info.partIndex + 1 >= info.partCount)
    {
        return false;
    }
    const std::uint32_t stride = info.colorType == LEDInfo::eColorTypeRGB ? 3 : 1;
    info.index = info.index + info.groupSize * stride - info.groupPosition;
    info.partIndex += 1;
    return true;
}

// Only the level form is limited to m_nMaxLEDLevel; a percent byte passes as it is.
bool LEDs::setLEDLevel(std::uint32_t led, std::uint8_t level)
{
    const bool passes = level <= m_nMaxLEDLevel || (level & 0x80) != 0;
    return setLEDLevelByte(led, passes ? level : m_nMaxLEDLevel);
}

bool LEDs::setLEDLevel(std::uint32_t led, float fraction)
{
    float x = fraction;
    if (!(x > 0.0f))
    {
        x = 0.0f;
    }
    else if (x > 1.0f)
    {
        x = 1.0f;
    }
    // Truncates instead of rounding: a maximum of 127 at 0.5 gives 63.
    return setLEDLevelByte(led, std::uint8_t(std::trunc(float(m_nMaxLEDLevel) * x)));
}

// Sends the percent form, which m_nMaxLEDLevel does not limit: 0.5 becomes 178, 1 becomes 228, and
// 0 or NaN becomes 128.
bool LEDs::setLEDLevelRelative(std::uint32_t led, float fraction)
{
    float p = fraction * 100.0f;
    if (!(p > 0.0f))
    {
        p = 0.0f;
    }
    else if (p > 100.0f)
    {
        p = 100.0f;
    }
    return setLEDLevelByte(led, std::uint8_t(0x80 | int(std::lround(p))));
}

namespace
{

/// Hue 0..1 of a hue byte: six piecewise-linear segments, on the percent scale 0..100 or the level
/// scale 0..127.
float hueOf(std::uint8_t byte)
{
    if (byte & 0x80)
    {
        const float m = byte > 228 ? 100.0f : float(byte & 0x7F);
        // Dividing by each segment's own end puts the ends exactly on sixths of the circle: 17
        // percent gives 1/6, not 0.17. Bytes above 228 count as 100.
        if (m <= 17.0f)
            return m / 17.0f * (1.0f / 6.0f);
        if (m <= 33.0f)
            return m / 33.0f * (1.0f / 3.0f);
        if (m <= 50.0f)
            return m / 50.0f * (1.0f / 2.0f);
        if (m <= 67.0f)
            return m / 67.0f * (2.0f / 3.0f);
        if (m <= 83.0f)
            return m / 83.0f * (5.0f / 6.0f);
        return m / 100.0f;
    }
    const float m = float(byte);
    if (m <= 21.0f)
        return m / 21.0f * (1.0f / 6.0f);
    if (m <= 43.0f)
        return m / 43.0f * (1.0f / 3.0f);
    if (m <= 64.0f)
        return m / 64.0f * (1.0f / 2.0f);
    if (m <= 85.0f)
        return m / 85.0f * (2.0f / 3.0f);
    if (m <= 107.0f)
        return m / 107.0f * (5.0f / 6.0f);
    return m / 128.0f;
}

/// Saturation or brightness 0..1 of a byte in the percent or the level form.
float fractionOf(std::uint8_t byte)
{
    if (byte & 0x80)
    {
        return byte > 228 ? 1.0f : float(byte & 0x7F) / 100.0f;
    }
    // Up to 96 the scale is byte / 128, reaching 0.75. Above that it is slightly steeper, so that
    // 127 reaches a full 1.0 instead of 127/128.
    if (byte <= 96)
    {
        return float(byte) / 128.0f;
    }
    if (byte == 127)
    {
        return 1.0f;
    }
    return float(byte - 96) / 124.0f + 0.75f;
}

std::uint8_t levelOf(float t)
{
    if (!(t > 0.0f))
    {
        return 0;
    }
    if (t >= 1.0f)
    {
        return 127;
    }
    // 0.75 gives 96, the inverse of fractionOf. Values just below 1 can round to 128, which would
    // set bit 7 and be read as a percentage, hence the cap.
    const long level = std::lround(t * 128.0f);
    return std::uint8_t(level > 127 ? 127 : level);
}

} // namespace

bool LEDs::setLEDHSB(std::uint32_t led, std::uint8_t hue, std::uint8_t saturation, std::uint8_t brightness)
{
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    UIA::ColorManager::convertHSBToRGB(hueOf(hue), fractionOf(saturation), fractionOf(brightness), red, green,
                                       blue);
    return setLEDRGB(led, levelOf(red), levelOf(green), levelOf(blue));
}

} // namespace VX::HWL2::Interfaces
