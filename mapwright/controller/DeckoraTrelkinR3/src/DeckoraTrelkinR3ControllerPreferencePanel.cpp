#include "vx/mapwright/DeckoraTrelkinR3ControllerPreferencePanel.h"

#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/DeckoraPanelRules.h"
#include "vx/mapwright/PreferencePanelWidgetFactory.h"

#include <algorithm>
#include <memory>

namespace VX
{

DeckoraTrelkinR3ControllerPreferencePanel::DeckoraTrelkinR3ControllerPreferencePanel(
    const DeckoraTrelkinR3Controller* controller, DeckoraTrelkinR3InstanceModel* model)
    : PreferencePanelWithModelAndController(model, controller)
{
    style(TWL::eAlignTopToBottom, nullptr);
    using Factory = PreferencePanelWidgetFactory;
    Factory::createSectionHeader(*this, "CalibrationHeaderKnobs", "Knobs");
    Factory::createCalibrationSection(*this, "Recalibrate", "FX", [this] { recalibratePotis(0); });
    Factory::createCalibrationSection(*this, "Recalibrate", "EQs & Sample Vol",
                                      [this] { recalibratePotis(1); });
    Factory::createSectionHeader(*this, "CalibrationHeaderFaders", "Faders");
    Factory::createCalibrationSection(*this, "Recalibrate", "Vertical Faders",
                                      [this] { recalibratePotis(2); });
    Factory::createCalibrationSection(*this, "Recalibrate", "Crossfader", [this] { recalibratePotis(3); });
    Factory::createSectionHeader(*this, "CalibrationHeaderJogwheels", "Jog Wheels");
    Factory::createCalibrationSection(*this, "Recalibrate", "Left", [this] { recalibrateJogwheel(0); });
    Factory::createCalibrationSection(*this, "Recalibrate", "Right", [this] { recalibrateJogwheel(1); });
    Factory::createSectionHeader(*this, "LEDs", "LEDs");
    Factory::createLedSettingSection(
        *this, [model](int value) { model->setOnBrightness(value); },
        [model](int value) { model->setOffBrightness(value); });
    Factory::createSectionHeader(*this, "Status", "Status");
    Factory::createStartupInMidiModeSection(*this,
                                            [model](int value) { model->setStartupInMidiMode(value); });
    onDeviceChange();
}

DeckoraTrelkinR3ControllerPreferencePanel::~DeckoraTrelkinR3ControllerPreferencePanel() = default;

DeckoraTrelkinR3ControllerPreferencePanel::tController*
DeckoraTrelkinR3ControllerPreferencePanel::readyController() const
{
    auto* controller = dynamic_cast<tController*>(getInstanceModel()->getController());
    return DETAIL::DeckoraPanelRules::isReady(getInstanceModel(), controller) ? controller : nullptr;
}

void DeckoraTrelkinR3ControllerPreferencePanel::onDeviceChange()
{
    tController* controller = readyController();
    if (controller != nullptr)
    {
        std::uint32_t bright = 0;
        controller->getUIntProperty(DETAIL::s_nPanelLEDBright, bright);
        updateOnBrightness(bright);
        std::uint32_t dim = 0;
        controller->getUIntProperty(DETAIL::s_nPanelLEDDim, dim);
        updateOffBrightness(dim);
        updateStartupInMidiMode(controller->getStartupInMidiMode() ? 1u : 0u);
    }
    DETAIL::DeckoraPanelRules::enableSections(*this, controller != nullptr);
}

void DeckoraTrelkinR3ControllerPreferencePanel::onDevicePropertyChange(const HWL2::MapProperty& property)
{
    if (readyController() == nullptr)
        return;
    DETAIL::DeckoraPanelRules::showRawLedOrStatusReport(*this, property.m_nId, property.m_nValue);
}

void DeckoraTrelkinR3ControllerPreferencePanel::updateOnBrightness(unsigned value)
{
    DETAIL::DeckoraPanelRules::showSliderValue(*this, DETAIL::s_nPanelLEDBright,
                                               static_cast<int>(std::min(value, 100u)));
}

void DeckoraTrelkinR3ControllerPreferencePanel::updateOffBrightness(unsigned value)
{
    DETAIL::DeckoraPanelRules::showSliderValue(*this, DETAIL::s_nPanelLEDDim,
                                               static_cast<int>(std::min(value, 100u)));
}

void DeckoraTrelkinR3ControllerPreferencePanel::updateStartupInMidiMode(unsigned value)
{
    DETAIL::DeckoraPanelRules::showSwitchValue(*this, DETAIL::s_nPanelStartupMidi,
                                               static_cast<int>(std::min(value, 1u)));
}

void DeckoraTrelkinR3ControllerPreferencePanel::recalibratePotis(unsigned group) const
{
    getEditorController()->recalibratePotis(group);
}

void DeckoraTrelkinR3ControllerPreferencePanel::recalibrateJogwheel(unsigned wheel) const
{
    getEditorController()->recalibrateJogwheel(wheel);
}

} // namespace VX
