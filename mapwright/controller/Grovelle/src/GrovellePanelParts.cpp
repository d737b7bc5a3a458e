/*
 * Builds the pad and display sections of a device page and moves their sliders. The sliders are
 * created under their property code, and setSliderPosition finds them again by that code. What a
 * slider does when moved is up to the caller's callbacks.
 */
#include "vx/mapwright/GrovellePanelParts.h"

#include "vx/mapwright/DevicePropertyCodes.h"
#include "vx/mapwright/PreferencePanel.h"
#include "vx/mapwright/PreferencePanelWidgetFactory.h"
#include "vx/twl/Slider.h"

#include <utility>

namespace VX::DETAIL::GrovellePanelParts
{

using Factory = PreferencePanelWidgetFactory;

void buildSections(PreferencePanel& panel, std::function<void(float)> padSensitivity,
                   std::function<void(int)> brightness, std::function<void(float, int)> contrast)
{
    Factory::createSectionHeader(panel, "Pads", "Pads");
    Factory::createFloatSliderSection(panel, s_nPadSensitivity, "Sensitivity", "PadSensitivity",
                                      std::move(padSensitivity));
    Factory::createSectionHeader(panel, "Display", "Display");
    Factory::createIntSliderSection(panel, s_nDisplayBacklight, "Brightness", "Brightness",
                                    std::move(brightness));
    // Both contrast sliders share one callback and each adds its display number, 0 for left and 1
    // for right. Each lambda keeps a copy, which is why this callback is not moved like the
    // others.
    Factory::createFloatSliderSection(panel, s_nDisplayContrast, "Contrast left", "Contrast",
                                      [contrast](float value) { contrast(value, 0); });
    Factory::createFloatSliderSection(panel, s_nPropertyContrastRight, "Contrast right", "Contrast",
                                      [contrast](float value) { contrast(value, 1); });
}

// Maps 0 to 1 onto the slider's positions, rounding to the nearest by adding a half before the
// cut. With 101 positions, 0.256 would give 25.6 + 0.5 = 26.1, so 26. The value is not clamped
// here.
int floatPosition(float value)
{
    return static_cast<int>(static_cast<float>(Factory::s_nSliderPositions - 1) * value + 0.5f);
}

void setSliderPosition(PreferencePanel& panel, std::uint32_t property, int position)
{
    // Without a slider of this type for the property, nothing happens.
    if (const auto slider = panel.propertyWidget<TWL::BrightSlider>(property))
        slider->setValue(position, false);
}

} // namespace VX::DETAIL::GrovellePanelParts
