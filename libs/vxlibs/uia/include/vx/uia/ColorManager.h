#pragma once

namespace VX::UIA
{

/// Conversions between hue/saturation/brightness and RGB. Hue is one turn in 0..1; all other float
/// values are 0..1. Values outside those ranges give values outside the output ranges, never errors.
class ColorManager
{
public:
    static void convertHSBToRGB(float h, float s, float b, float& r, float& g, float& bl);
    /// The float conversion, each channel then scaled by 255 and truncated toward zero.
    static void convertHSBToRGB(float h, float s, float b, unsigned char& r, unsigned char& g,
                                unsigned char& bl);
    /// Hue, saturation and lightness ((max + min) / 2); not the inverse of convertHSBToRGB.
    static void convertRGBToHSB(unsigned char r, unsigned char g, unsigned char b, float& h, float& s,
                                float& l);
};

} // namespace VX::UIA
