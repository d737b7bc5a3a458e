/*
 * Helpers shared by the preference panels: they test whether a unit can be edited, show values in
 * sliders and switches, build the LED and status sections and read properties. Widgets are found
 * by property code and widget type, and showing a value for which the panel has no such widget
 * does nothing.
 */
#include "vx/mapwright/DeckoraPanelRules.h"

#include "vx/hwl2/Controller.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/PreferencePanel.h"
#include "vx/mapwright/PreferencePanelWidgetFactory.h"
#include "vx/twl/Slider.h"
#include "vx/twl/Switcher.h"

#include <memory>

namespace VX::DETAIL
{

bool DeckoraPanelRules::isReady(const Model* model, const HWL2::Controller* controller)
{
    // The null tests must stay first, because the later calls use both pointers. A connected
    // device is not enough: the controller must also have the focus.
    return model != nullptr && controller != nullptr && model->isDeviceAvailable() && controller->hasFocus();
}

void DeckoraPanelRules::enableSections(PreferencePanel& panel, bool enabled)
{
    for (const auto& widget : panel.sectionWidgets())
        widget->setEnabled(enabled);
}

void DeckoraPanelRules::showSliderValue(PreferencePanel& panel, std::uint32_t code, int value)
{
    if (auto slider = panel.propertyWidget<TWL::BrightSlider>(code))
        slider->setValue(value, false);
}

void DeckoraPanelRules::showSwitchValue(PreferencePanel& panel, std::uint32_t code, int value)
{
    if (auto control = panel.propertyWidget<TWL::Switcher>(code))
    {
        // Value and selection are set together; any value but 0 counts as selected.
        control->setValue(value, false);
        // The switch shows its state selected (the skin's highlight).
        control->setSelected(value != 0);
    }
}

bool DeckoraPanelRules::hasSlider(const PreferencePanel& panel, std::uint32_t code)
{
    return panel.propertyWidget<TWL::BrightSlider>(code) != nullptr;
}

bool DeckoraPanelRules::hasSwitch(const PreferencePanel& panel, std::uint32_t code)
{
    return panel.propertyWidget<TWL::Switcher>(code) != nullptr;
}

void DeckoraPanelRules::buildRawLedAndStatusSections(PreferencePanel& panel, Model* model,
                                                     const IController* controller)
{
    using Factory = PreferencePanelWidgetFactory;
    // The handlers keep the raw model and controller pointers and use them without a test, so both
    // must be non-null and live as long as the widgets can call them.
    Factory::createSectionHeader(panel, "LEDs", "LEDs");
    Factory::createLedSettingSection(
        panel,
        [model](int value)
        { model->setModelIntegerProperty(s_nPanelLEDBright, static_cast<std::uint32_t>(value)); },
        [model](int value)
        { model->setModelIntegerProperty(s_nPanelLEDDim, static_cast<std::uint32_t>(value)); });
    Factory::createSectionHeader(panel, "Status", "Status");
    // The id section talks to the controller directly, while the LED and startup settings go
    // through model properties.
    Factory::createDeviceIdSelectionSection(panel, controller,
                                            [controller](int id)
                                            { controller->setDeviceInstanceID(static_cast<unsigned>(id)); });
    Factory::createStartupInMidiModeSection(
        panel, [model](int value)
        { model->setModelIntegerProperty(s_nPanelStartupMidi, static_cast<std::uint32_t>(value)); });
}

std::uint32_t DeckoraPanelRules::readValue(const Model& model, std::uint32_t code)
{
    // The property starts as a request with value 0, which getModelProperty() fills in. A failed
    // read also returns 0, so callers cannot tell it from a stored 0.
    HWL2::MapProperty property = HWL2::MapProperty::makeInteger(code, 0, 0);
    return model.getModelProperty(property) ? property.m_nValue : 0u;
}

} // namespace VX::DETAIL
