/*
 * Builds the mixer's device page and keeps its two LED sliders in step with the unit. The
 * constructor lays out three calibration rows and the LED section, then lets onDeviceChange fill
 * and enable them. Slider moves go out as integer properties of the model. Values come back
 * through onDeviceChange, which reads both levels, or onDevicePropertyChange, which delivers one;
 * both ask isReachable first and end in the two update methods.
 */
#include "vx/mapwright/DeckoraTrelkinM3ControllerPreferencePanel.h"

#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/DeckoraPanelRules.h"
#include "vx/mapwright/PreferencePanelWidgetFactory.h"

#include <algorithm>
#include <cstdint>

namespace VX
{

DeckoraTrelkinM3ControllerPreferencePanel::DeckoraTrelkinM3ControllerPreferencePanel(
    const DeckoraTrelkinM3Controller* controller, DeckoraTrelkinM3InstanceModel* model)
    : PreferencePanelWithModelAndController(model, controller)
{
    style(TWL::eAlignTopToBottom, nullptr);
    using Factory = PreferencePanelWidgetFactory;
    // Each header has one row whose button alone says what it does.
    const char* const headers[] = {"Knobs", "Faders", "Crossfader"};
    // Through the editor's interface: the wizard's code is compiled beside the controller's row.
    const IController* editor = controller;
    // The loop index is the group number given to the wizard and must keep the order of the
    // headers: 0 knobs, 1 faders, 2 crossfader. The button's lambda copies it, since the loop
    // variable is gone by the time the button is pressed.
    for (std::uint32_t group = 0; group < 3; ++group)
    {
        Factory::createSectionHeader(*this, "Calibration", headers[group]);
        Factory::createCalibrationSection(*this, "Recalibrate", "",
                                          [editor, group] { editor->recalibratePotiGroup(group); });
    }
    Factory::createSectionHeader(*this, "LEDs", "LEDs");
    // The lambdas hold the raw model pointer, so the model must outlive the sliders that call
    // them.
    Factory::createLedSettingSection(
        *this,
        [model](int position)
        { model->setModelIntegerProperty(DETAIL::s_nPanelLEDBright, static_cast<std::uint32_t>(position)); },
        [model](int position)
        { model->setModelIntegerProperty(DETAIL::s_nPanelLEDDim, static_cast<std::uint32_t>(position)); });
    // Comes last because it works on the sections made above. Called from the constructor, it
    // resolves to this class's own version.
    onDeviceChange();
}

DeckoraTrelkinM3ControllerPreferencePanel::~DeckoraTrelkinM3ControllerPreferencePanel() = default;

bool DeckoraTrelkinM3ControllerPreferencePanel::isReachable() const
{
    // The model is dereferenced before isReady sees it, so the page needs a non-null instance
    // model.
    const auto* model = getInstanceModel();
    return DETAIL::DeckoraPanelRules::isReady(model, model->getController());
}

void DeckoraTrelkinM3ControllerPreferencePanel::onDeviceChange()
{
    const bool reachable = isReachable();
    if (reachable)
    {
        const Model& model = *getInstanceModel();
        updateOnBrightness(DETAIL::DeckoraPanelRules::readValue(model, DETAIL::s_nPanelLEDBright));
        updateOffBrightness(DETAIL::DeckoraPanelRules::readValue(model, DETAIL::s_nPanelLEDDim));
    }
    // Runs in both cases: when the unit is lost the sections are disabled, and the sliders are not
    // given new values.
    DETAIL::DeckoraPanelRules::enableSections(*this, reachable);
}

void DeckoraTrelkinM3ControllerPreferencePanel::onDevicePropertyChange(const HWL2::MapProperty& property)
{
    if (!isReachable())
        return;
    if (property.m_nId == DETAIL::s_nPanelLEDDim)
        updateOffBrightness(property.m_nValue);
    else if (property.m_nId == DETAIL::s_nPanelLEDBright)
        updateOnBrightness(property.m_nValue);
}

void DeckoraTrelkinM3ControllerPreferencePanel::updateOnBrightness(unsigned int value)
{
    // The limit is applied while the value is still unsigned: 250 shows as 100, and a value beyond
    // the range of int cannot turn negative in the cast.
    DETAIL::DeckoraPanelRules::showSliderValue(*this, DETAIL::s_nPanelLEDBright,
                                               static_cast<int>(std::min(value, 100u)));
}

void DeckoraTrelkinM3ControllerPreferencePanel::updateOffBrightness(unsigned int value)
{
    DETAIL::DeckoraPanelRules::showSliderValue(*this, DETAIL::s_nPanelLEDDim,
                                               static_cast<int>(std::min(value, 100u)));
}

} // namespace VX
