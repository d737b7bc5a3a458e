#include "vx/mapwright/DeckoraTrelkinR5ControllerPreferencePanel.h"

#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/DeckoraPanelRules.h"
#include "vx/mapwright/PreferencePanelWidgetFactory.h"
#include "vx/twl/ButtonMenu.h"
#include <algorithm>
#include <memory>

namespace VX
{

DeckoraTrelkinR5ControllerPreferencePanel::DeckoraTrelkinR5ControllerPreferencePanel(
    const DeckoraTrelkinR5Controller* controller, DeckoraTrelkinR5InstanceModel* model)
    : PreferencePanelWithModelAndController(model, controller)
{
    style(TWL::eAlignTopToBottom, nullptr);
    using Factory = PreferencePanelWidgetFactory;
    Factory::createSectionHeader(*this, "CalibrationHeaderKnobs", "Knobs");
    Factory::createCalibrationSection(*this, "Recalibrate", "FX", [this] { recalibratePotis(0); });
    Factory::createCalibrationSection(*this, "Recalibrate", "EQs & Filters", [this] { recalibratePotis(1); });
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
    Factory::createSectionHeader(*this, "Footswitch", "Footswitch");
    Factory::createFootswitchSettingSection(*this, [this](int mode) { onFootswitchChange(mode); });
    Factory::createSectionHeader(*this, "Status", "Status");
    Factory::createStartupInMidiModeSection(*this,
                                            [model](int value) { model->setStartupInMidiMode(value); });
    onDeviceChange();
}

DeckoraTrelkinR5ControllerPreferencePanel::~DeckoraTrelkinR5ControllerPreferencePanel() = default;

DeckoraTrelkinR5ControllerPreferencePanel::tController*
DeckoraTrelkinR5ControllerPreferencePanel::readyController() const
{
    auto* controller = dynamic_cast<tController*>(getInstanceModel()->getController());
    return DETAIL::DeckoraPanelRules::isReady(getInstanceModel(), controller) ? controller : nullptr;
}

void DeckoraTrelkinR5ControllerPreferencePanel::onDeviceChange()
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
        std::uint32_t footswitch = 0;
        controller->getUIntProperty(DETAIL::s_nPanelFootswitch, footswitch);
        updateFootswitchMode(footswitch != 0);
    }
    DETAIL::DeckoraPanelRules::enableSections(*this, controller != nullptr);
}

void DeckoraTrelkinR5ControllerPreferencePanel::onDevicePropertyChange(const HWL2::MapProperty& property)
{
    if (readyController() == nullptr)
        return;
    if (property.m_nId == DETAIL::s_nPanelFootswitch)
        updateFootswitchMode(property.m_nValue != 0);
    else
        DETAIL::DeckoraPanelRules::showRawLedOrStatusReport(*this, property.m_nId, property.m_nValue);
}

void DeckoraTrelkinR5ControllerPreferencePanel::onFootswitchChange(int mode)
{
    if (mode != 0 && mode != 1)
        return;
    if (HWL2::Controller* controller = getInstanceModel()->getController())
        controller->setUIntProperty(DETAIL::s_nPanelFootswitch, static_cast<std::uint32_t>(mode));
}

void DeckoraTrelkinR5ControllerPreferencePanel::updateFootswitchMode(bool ring)
{
    if (auto menu = propertyWidget<TWL::ButtonMenu>(DETAIL::s_nPanelFootswitch))
        menu->setText(ring ? "Ring" : "Tip");
}

void DeckoraTrelkinR5ControllerPreferencePanel::updateOnBrightness(unsigned value)
{
    DETAIL::DeckoraPanelRules::showSliderValue(*this, DETAIL::s_nPanelLEDBright,
                                               static_cast<int>(std::min(value, 100u)));
}

void DeckoraTrelkinR5ControllerPreferencePanel::updateOffBrightness(unsigned value)
{
    DETAIL::DeckoraPanelRules::showSliderValue(*this, DETAIL::s_nPanelLEDDim,
                                               static_cast<int>(std::min(value, 100u)));
}

void DeckoraTrelkinR5ControllerPreferencePanel::updateStartupInMidiMode(unsigned value)
{
    DETAIL::DeckoraPanelRules::showSwitchValue(*this, DETAIL::s_nPanelStartupMidi,
                                               static_cast<int>(std::min(value, 1u)));
}

void DeckoraTrelkinR5ControllerPreferencePanel::recalibratePotis(unsigned group) const
{
    getEditorController()->recalibratePotis(group);
}

void DeckoraTrelkinR5ControllerPreferencePanel::recalibrateJogwheel(unsigned wheel) const
{
    getEditorController()->recalibrateJogwheel(wheel);
}

} // namespace VX
