/*
 * Keeps the unit's device page in step with the unit. The constructor builds the calibration, LED
 * and status sections and then calls onDeviceChange, which reads the current values and enables or
 * disables the sections. Later reports from the unit arrive in onDevicePropertyChange, which
 * updates just the control concerned. Both paths check isReady first and limit values through the
 * same two helpers.
 */
#include "vx/mapwright/DeckoraTrelkinK2MK2ControllerPreferencePanel.h"

#include "vx/hwl2/Controller.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/DeckoraPanelRules.h"
#include "vx/mapwright/PreferencePanelWidgetFactory.h"

#include <algorithm>

namespace VX
{

namespace
{

int sliderValue(std::uint32_t value)
{
    // The limit is applied while the value is still unsigned, so a huge one cannot turn negative
    // in the cast: 150 and 0xFFFFFFFF both give 100.
    return static_cast<int>(std::min(value, 100u));
}

int switchValue(std::uint32_t value)
{
    // Any value but 0 counts as on: 5 gives 1.
    return static_cast<int>(std::min(value, 1u));
}
} // namespace

DeckoraTrelkinK2MK2ControllerPreferencePanel::DeckoraTrelkinK2MK2ControllerPreferencePanel(
    const DeckoraTrelkinK2MK2Controller* controller, DeckoraTrelkinK2MK2InstanceModel* model)
    : PreferencePanelWithModelAndController(model, controller)
{
    style(TWL::eAlignTopToBottom, nullptr);
    PreferencePanelWidgetFactory::createSectionHeader(*this, "Calibration", "Knobs");
    // The lambda keeps the bare controller pointer, so the controller must outlive the button's
    // use.
    PreferencePanelWidgetFactory::createCalibrationSection(
        *this, "Recalibrate", "", [controller] { controller->recalibratePotiGroup(0); });
    DETAIL::DeckoraPanelRules::buildRawLedAndStatusSections(*this, model, controller);
    // Comes last because it fills and enables the controls created above.
    onDeviceChange();
}

DeckoraTrelkinK2MK2ControllerPreferencePanel::~DeckoraTrelkinK2MK2ControllerPreferencePanel() = default;

bool DeckoraTrelkinK2MK2ControllerPreferencePanel::isReady() const
{
    const auto* model = getInstanceModel();
    return DETAIL::DeckoraPanelRules::isReady(model, model->getController());
}

void DeckoraTrelkinK2MK2ControllerPreferencePanel::onDeviceChange()
{
    using Rules = DETAIL::DeckoraPanelRules;
    const bool ready = isReady();
    if (ready)
    {
        // Only what the panel shows is asked for.
        const Model& model = *getInstanceModel();
        for (std::uint32_t code : {DETAIL::s_nPanelLEDBright, DETAIL::s_nPanelLEDDim})
            if (Rules::hasSlider(*this, code))
                Rules::showSliderValue(*this, code, sliderValue(Rules::readValue(model, code)));
        if (Rules::hasSwitch(*this, DETAIL::s_nPanelStartupMidi))
            Rules::showSwitchValue(*this, DETAIL::s_nPanelStartupMidi,
                                   switchValue(Rules::readValue(model, DETAIL::s_nPanelStartupMidi)));
    }
    // Outside the condition on purpose: when the unit is not ready, this is the call that disables
    // the sections.
    Rules::enableSections(*this, ready);
}

void DeckoraTrelkinK2MK2ControllerPreferencePanel::onDevicePropertyChange(const HWL2::MapProperty& property)
{
    if (!isReady())
        return;
    switch (property.m_nId)
    {
    case DETAIL::s_nPanelStartupMidi:
        DETAIL::DeckoraPanelRules::showSwitchValue(*this, DETAIL::s_nPanelStartupMidi,
                                                   switchValue(property.m_nValue));
        break;
    case DETAIL::s_nPanelLEDDim:
    case DETAIL::s_nPanelLEDBright:
        DETAIL::DeckoraPanelRules::showSliderValue(*this, property.m_nId, sliderValue(property.m_nValue));
        break;
    default:
        break;
    }
}

void DeckoraTrelkinK2MK2ControllerPreferencePanel::onPreferenceDialogClosed() {}

} // namespace VX
