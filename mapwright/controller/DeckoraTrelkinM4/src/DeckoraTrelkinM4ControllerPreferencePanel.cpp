/*
 * Builds the mixer's device page, with three calibration buttons and two LED sliders, and mirrors
 * the unit's LED levels in it. Slider moves go out through the model's brightness setters, while
 * levels are read straight from the client controller. reachableController is the common gate: a
 * full reload and a single reported change both pass it before they touch a slider. The
 * constructor ends with a first reload, so the page opens with current values or disabled.
 */
#include "vx/mapwright/DeckoraTrelkinM4ControllerPreferencePanel.h"

#include "vx/hwl2/Controller.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/DeckoraPanelRules.h"
#include "vx/mapwright/PreferencePanelWidgetFactory.h"

#include <algorithm>
#include <cstdint>

namespace VX
{

DeckoraTrelkinM4ControllerPreferencePanel::DeckoraTrelkinM4ControllerPreferencePanel(
    const DeckoraTrelkinM4Controller* controller, DeckoraTrelkinM4InstanceModel* model)
    : PreferencePanelWithModelAndController(model, controller)
{
    style(TWL::eAlignTopToBottom, nullptr);
    using Factory = PreferencePanelWidgetFactory;
    // Through the editor's interface: the wizard's code is compiled beside the controller's row.
    const IController* editor = controller;
    // Returns a new callback that holds the editor pointer and the group by value, so it stays
    // usable after the constructor's locals are gone. For example, calibrate(2) gives the action
    // that starts the crossfader's wizard.
    const auto calibrate = [editor](std::uint32_t group)
    { return [editor, group] { editor->recalibratePotiGroup(group); }; };
    Factory::createSectionHeader(*this, "CalibrationHeaderKnobs", "Knobs");
    Factory::createCalibrationSection(*this, "Recalibrate", "All", calibrate(0));
    Factory::createSectionHeader(*this, "CalibrationHeaderFaders", "Faders");
    // Groups 1 and 2 share one header, so the button texts have to tell the vertical faders from
    // the crossfader.
    Factory::createCalibrationSection(*this, "Recalibrate", "Vertical Faders", calibrate(1));
    Factory::createCalibrationSection(*this, "Recalibrate", "Crossfader", calibrate(2));
    Factory::createSectionHeader(*this, "LEDs", "LEDs");
    Factory::createLedSettingSection(
        *this, [model](int position) { model->setOnBrightness(position); },
        [model](int position) { model->setOffBrightness(position); });
    // Needs the sections above to exist, since it fills and enables them.
    onDeviceChange();
}

DeckoraTrelkinM4ControllerPreferencePanel::~DeckoraTrelkinM4ControllerPreferencePanel() = default;

HWL2::Controller* DeckoraTrelkinM4ControllerPreferencePanel::reachableController() const
{
    // Looked up afresh on each call and not kept, so a unit that comes or goes is noticed at the
    // next event. The instance model itself must not be null.
    HWL2::Controller* controller = getInstanceModel()->getController();
    return DETAIL::DeckoraPanelRules::isReady(getInstanceModel(), controller) ? controller : nullptr;
}

void DeckoraTrelkinM4ControllerPreferencePanel::onDeviceChange()
{
    // One lookup serves both the reads and the enabling below, so the sliders and the state of the
    // sections rest on the same answer.
    const HWL2::Controller* controller = reachableController();
    if (controller != nullptr)
    {
        // An unanswered read leaves the preset 0.
        std::uint32_t bright = 0;
        controller->getUIntProperty(DETAIL::s_nPanelLEDBright, bright);
        updateOnBrightness(bright);
        std::uint32_t dim = 0;
        controller->getUIntProperty(DETAIL::s_nPanelLEDDim, dim);
        updateOffBrightness(dim);
    }
    // Also runs without a unit, which is how the sections become disabled; the sliders then keep
    // what they last showed.
    DETAIL::DeckoraPanelRules::enableSections(*this, controller != nullptr);
}

void DeckoraTrelkinM4ControllerPreferencePanel::onDevicePropertyChange(const HWL2::MapProperty& property)
{
    // A change reported while the unit is out of reach is dropped, not stored; the next
    // onDeviceChange with a reachable unit reads both levels again.
    if (reachableController() == nullptr)
        return;
    if (property.m_nId == DETAIL::s_nPanelLEDDim)
        updateOffBrightness(property.m_nValue);
    else if (property.m_nId == DETAIL::s_nPanelLEDBright)
        updateOnBrightness(property.m_nValue);
}

void DeckoraTrelkinM4ControllerPreferencePanel::updateOnBrightness(unsigned int value)
{
    // Limited before the cast to int: 130 shows as 100, and a very large unsigned value cannot
    // become a negative slider position.
    DETAIL::DeckoraPanelRules::showSliderValue(*this, DETAIL::s_nPanelLEDBright,
                                               static_cast<int>(std::min(value, 100u)));
}

void DeckoraTrelkinM4ControllerPreferencePanel::updateOffBrightness(unsigned int value)
{
    DETAIL::DeckoraPanelRules::showSliderValue(*this, DETAIL::s_nPanelLEDDim,
                                               static_cast<int>(std::min(value, 100u)));
}

} // namespace VX
