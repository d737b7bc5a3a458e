#pragma once

#include <cstdint>
#include <functional>

namespace VX
{

class PreferencePanel;

namespace DETAIL
{

/// What the Grovelle controller MK1 and MK2 preference panels share: the same four sliders under the
/// same device-property codes, and how a device value is put on them without being written back.
namespace GrovellePanelParts
{
/// "Pads" with "Sensitivity" ('PadS'), "Display" with "Brightness" ('DisB'), "Contrast left" ('DisC') and
/// "Contrast right" ('DisD'); the contrast callback gets the display, 0 or 1.
void buildSections(PreferencePanel& panel, std::function<void(float)> padSensitivity,
                   std::function<void(int)> brightness, std::function<void(float, int)> contrast);
/// The position of a float value 0 to 1 on a panel slider, rounded to the nearest step.
int floatPosition(float value);
/// Puts the slider of the property at the position without notifying; nothing without such a slider.
void setSliderPosition(PreferencePanel& panel, std::uint32_t property, int position);

} // namespace GrovellePanelParts

} // namespace DETAIL
} // namespace VX
