#pragma once

#include <cstdint>
#include <functional>

namespace VX
{

class PreferencePanel;

namespace DETAIL
{

/// What the Grovelle controller MK1 and MK2 preference panels share: the same four sliders under the
/// same device-property codes, and how a device value shows on them without being written back.
namespace GrovellePanelParts
{
constexpr std::uint32_t s_nDisplayBacklight = 0x44697342;     // 'DisB'
constexpr std::uint32_t s_nDisplayContrastLeft = 0x44697343;  // 'DisC'
constexpr std::uint32_t s_nDisplayContrastRight = 0x44697344; // 'DisD'
constexpr std::uint32_t s_nPadSensitivity = 0x50616453;       // 'PadS'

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
