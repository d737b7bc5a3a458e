/*
 * Builds the sliders of the Pipsa preference panels and later moves them to the values the unit
 * reports. Each slider is registered under its property code and found again by that code, so
 * building and showing must use the same codes.
 */
#include "vx/mapwright/GrovellePipsaPanelCommon.h"

#include "vx/mapwright/PreferencePanelWidgetFactory.h"
#include "vx/twl/Slider.h"

namespace VX::DETAIL
{

void PipsaPanelRules::buildSections(PreferencePanel& panel, const std::function<void(float)>& sensitivity,
                                    const std::function<void(int)>& backlight,
                                    const std::function<void(float)>& contrast)
{
    PreferencePanelWidgetFactory::createSectionHeader(panel, "Pads", "Pads");
    PreferencePanelWidgetFactory::createFloatSliderSection(panel, s_nPadSensitivity, "Sensitivity",
                                                           "PadSensitivity", sensitivity);
    PreferencePanelWidgetFactory::createSectionHeader(panel, "Display", "Display");
    PreferencePanelWidgetFactory::createIntSliderSection(panel, s_nDisplayBacklight, "Brightness",
                                                         "Brightness", backlight);
    PreferencePanelWidgetFactory::createFloatSliderSection(panel, s_nDisplayContrast, "Contrast", "Contrast",
                                                           contrast);
}

void PipsaPanelRules::enableSections(PreferencePanel& panel, bool enabled)
{
    for (const auto& widget : panel.sectionWidgets())
        widget->setEnabled(enabled);
}

void PipsaPanelRules::showPosition(PreferencePanel& panel, std::uint32_t code, int position)
{
    // The false keeps the slider from calling back, so a value that came from the unit is not
    // written to it again.
    if (auto slider = panel.propertyWidget<TWL::BrightSlider>(code))
        slider->setValue(position, false);
}

void PipsaPanelRules::showFraction(PreferencePanel& panel, std::uint32_t code, float value)
{
    if (auto slider = panel.propertyWidget<TWL::BrightSlider>(code))
    {
        // Single precision, truncated after adding a half: 0.005 reaches position 1.
        const float positions = static_cast<float>(slider->getRange());
        // With 101 positions, 0.25 gives 100 * 0.25 + 0.5 = 25.5, shown as position 25. The value
        // is not clamped here, so callers pass 0 to 1.
        slider->setValue(static_cast<int>((positions - 1.0f) * value + 0.5f), false);
    }
}

} // namespace VX::DETAIL
