/*
 * Converts colours between RGB and a hue-based form in which hue is a fraction of a full turn. The
 * two directions are not inverses: going to RGB, the third component is the largest channel, while
 * coming from RGB it is the mean of the largest and smallest. The byte version of the first
 * direction runs the float version and then truncates each channel.
 */
#include "vx/uia/ColorManager.h"

#include <cmath>

namespace VX::UIA
{

void ColorManager::convertHSBToRGB(float h, float s, float b, float& r, float& g, float& bl)
{
    // Single precision throughout, so the results match the device maps' LED colours bit for bit.
    const float minimum = (1.0f - s) * b;
    // Each sixth of the hue circle keeps one channel at b and one at the minimum while the third
    // moves between them. Hue 0.25 with s and b at 1 gives red 0.5, green 1 and blue 0.
    const float range = b - minimum;
    if (h < 0.16666667f)
    {
        r = b;
        g = range * 6.0f * h + minimum;
        bl = minimum;
    }
    else if (h < 0.33333334f)
    {
        r = b - (h * 6.0f + -1.0f) * range;
        g = b;
        bl = minimum;
    }
    else if (h < 0.5f)
    {
        r = minimum;
        g = b;
        bl = (h * 6.0f + -2.0f) * range + minimum;
    }
    else if (h < 0.6666667f)
    {
        r = minimum;
        g = b - (h * 6.0f + -3.0f) * range;
        bl = b;
    }
    else if (h < 0.8333333f)
    {
        r = (h * 6.0f + -4.0f) * range + minimum;
        g = minimum;
        bl = b;
    }
    else
    {
        r = b;
        g = minimum;
        bl = b - (h * 6.0f + -5.0f) * range;
    }
}

namespace
{

unsigned char toByte(float value)
{
    // Truncation toward zero; out-of-range inputs wrap as the conversion of a float to a byte would
    // through an int, instead of being undefined behaviour.
    const float scaled = value * 255.0f;
    // Written as a negated range test so that NaN, which fails both comparisons, also yields 0.
    if (!(scaled > -2147483648.0f && scaled < 2147483648.0f))
        return 0;
    return static_cast<unsigned char>(static_cast<int>(scaled));
}

} // namespace

void ColorManager::convertHSBToRGB(float h, float s, float b, unsigned char& r, unsigned char& g,
                                   unsigned char& bl)
{
    float fr = 0, fg = 0, fb = 0;
    convertHSBToRGB(h, s, b, fr, fg, fb);
    r = toByte(fr);
    g = toByte(fg);
    bl = toByte(fb);
}

void ColorManager::convertRGBToHSB(unsigned char r, unsigned char g, unsigned char b, float& h, float& s,
                                   float& l)
{
    const float scale = 0.003921569f;
    const float red = r * scale;
    const float green = g * scale;
    const float blue = b * scale;
    const float maximum = std::fmax(red, std::fmax(green, blue));
    const float minimum = std::fmin(red, std::fmin(green, blue));
    l = 0.5f * (minimum + maximum);
    // Greys have no hue, and leaving here avoids dividing by a range near zero.
    if (std::fabs(minimum - maximum) < 0.0001f)
    {
        h = 0.0f;
        s = 0.0f;
        return;
    }
    const float range = maximum - minimum;
    s = l < 0.5f ? range / (minimum + maximum) : range / (2.0f - maximum - minimum);
    float base = 0.0f;
    if (std::fabs(red - maximum) < 0.0001f)
        base = (green - blue) / range;
    else if (std::fabs(green - maximum) < 0.0001f)
        base = (blue - red) / range + 2.0f;
    else
        base = (red - green) / range + 4.0f;
    // A red maximum with more blue than green gives a negative base. For (255, 0, 51) it is -0.2,
    // which becomes 5.8 and a hue of about 0.967.
    if (base < 0.0f)
        base += 6.0f;
    h = base * 0.16666667f;
}

} // namespace VX::UIA
