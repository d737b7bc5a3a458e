#pragma once

namespace VX
{

/// LED colour type of a selection, which decides the colour edits the inspector offers.
enum LEDColorType : unsigned
{
    eLEDColorPlain = 0,     ///< plain LED settings
    eLEDColorStripKnob = 1, ///< a knob whose LED strip shows its value (control flag 0x08)
    eLEDColorRGB = 2,       ///< an RGB LED: the assignment has colour LED children
};

/// Which MIDI direction drives an LED.
enum LEDControlType : unsigned
{
    eLEDControlMidiIn = 0,  ///< "For MIDI In"
    eLEDControlMidiOut = 1, ///< "For MIDI Out"
    eLEDControlHybrid = 2,  ///< "Hybrid"
};

/// How an LED chain shows a value.
enum LEDStyleType : unsigned
{
    eLEDStyleBar = 0,
    eLEDStyleDot = 1,
    eLEDStylePan = 2,
};

} // namespace VX
