#include "vx/mapwright/DeckoraTrelkinP4PreferencePanel.h"

#include "vx/hwl2/Controller.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/DeckoraPanelRules.h"
#include "vx/mapwright/PreferencePanelWidgetFactory.h"

#include <algorithm>

namespace VX
{

DeckoraTrelkinP4PreferencePanel::DeckoraTrelkinP4PreferencePanel(const DeckoraTrelkinP4Controller* controller,
                                                                 DeckoraTrelkinP4InstanceModel* model)
    : PreferencePanelWithModelAndController(model, controller)
{
    style(TWL::eAlignTopToBottom, nullptr);
    PreferencePanelWidgetFactory::createSectionHeader(*this, "Calibration", "Knobs");
    PreferencePanelWidgetFactory::createCalibrationSection(*this, "Recalibrate", "",
                                                           [this] { recalibrate(false); });
    PreferencePanelWidgetFactory::createSectionHeader(*this, "Calibration", "Faders");
    PreferencePanelWidgetFactory::createCalibrationSection(*this, "Recalibrate", "",
                                                           [this] { recalibrate(true); });
    DETAIL::DeckoraPanelRules::buildRawLedAndStatusSections(*this, model, controller);
    onDeviceChange();
}

DeckoraTrelkinP4PreferencePanel::~DeckoraTrelkinP4PreferencePanel() = default;

bool DeckoraTrelkinP4PreferencePanel::isReady() const
{
    const auto* model = getInstanceModel();
    return DETAIL::DeckoraPanelRules::isReady(model, model->getController());
}

void DeckoraTrelkinP4PreferencePanel::onDeviceChange()
{
    const bool ready = isReady();
    if (ready)
    {
        const Model& model = *getInstanceModel();
        updateOnBrightness(DETAIL::DeckoraPanelRules::readValue(model, DETAIL::s_nPanelLEDBright));
        updateOffBrightness(DETAIL::DeckoraPanelRules::readValue(model, DETAIL::s_nPanelLEDDim));
        updateStartupInMidiMode(DETAIL::DeckoraPanelRules::readValue(model, DETAIL::s_nPanelStartupMidi));
    }
    DETAIL::DeckoraPanelRules::enableSections(*this, ready);
}

void DeckoraTrelkinP4PreferencePanel::onDevicePropertyChange(const HWL2::MapProperty& property)
{
    if (!isReady())
        return;
    DETAIL::DeckoraPanelRules::showRawLedOrStatusReport(*this, property.m_nId, property.m_nValue);
}

void DeckoraTrelkinP4PreferencePanel::updateOnBrightness(unsigned value)
{
    DETAIL::DeckoraPanelRules::showSliderValue(*this, DETAIL::s_nPanelLEDBright,
                                               static_cast<int>(std::min(value, 100u)));
}

void DeckoraTrelkinP4PreferencePanel::updateOffBrightness(unsigned value)
{
    DETAIL::DeckoraPanelRules::showSliderValue(*this, DETAIL::s_nPanelLEDDim,
                                               static_cast<int>(std::min(value, 100u)));
}

void DeckoraTrelkinP4PreferencePanel::updateStartupInMidiMode(unsigned value)
{
    DETAIL::DeckoraPanelRules::showSwitchValue(*this, DETAIL::s_nPanelStartupMidi,
                                               static_cast<int>(std::min(value, 1u)));
}

void DeckoraTrelkinP4PreferencePanel::recalibrate(bool faders) const
{
    getEditorController()->recalibrate(faders);
}

} // namespace VX
