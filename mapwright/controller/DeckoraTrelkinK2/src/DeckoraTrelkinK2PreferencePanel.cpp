#include "vx/mapwright/DeckoraTrelkinK2PreferencePanel.h"

#include "vx/hwl2/Controller.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/DeckoraPanelRules.h"
#include "vx/mapwright/PreferencePanelWidgetFactory.h"

#include <algorithm>

namespace VX
{

DeckoraTrelkinK2PreferencePanel::DeckoraTrelkinK2PreferencePanel(const DeckoraTrelkinK2Controller* controller,
                                                                 DeckoraTrelkinK2InstanceModel* model)
    : PreferencePanelWithModelAndController(model, controller)
{
    style(TWL::eAlignTopToBottom, nullptr);
    PreferencePanelWidgetFactory::createSectionHeader(*this, "Calibration", "Effect Knobs");
    PreferencePanelWidgetFactory::createCalibrationSection(*this, "Recalibrate", "",
                                                           [this] { recalibrate(); });
    DETAIL::DeckoraPanelRules::buildRawLedAndStatusSections(*this, model, controller);
    onDeviceChange();
}

DeckoraTrelkinK2PreferencePanel::~DeckoraTrelkinK2PreferencePanel() = default;

bool DeckoraTrelkinK2PreferencePanel::isReady() const
{
    // The K2 follows the focus its model keeps, not its client controller's flag.
    const auto* model = getInstanceModel();
    return model->isDeviceAvailable() && model->hasFocus();
}

void DeckoraTrelkinK2PreferencePanel::onDeviceChange()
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

void DeckoraTrelkinK2PreferencePanel::onDevicePropertyChange(const HWL2::MapProperty& property)
{
    if (!isReady())
        return;
    DETAIL::DeckoraPanelRules::showRawLedOrStatusReport(*this, property.m_nId, property.m_nValue);
}

void DeckoraTrelkinK2PreferencePanel::updateOnBrightness(unsigned value)
{
    DETAIL::DeckoraPanelRules::showSliderValue(*this, DETAIL::s_nPanelLEDBright,
                                               static_cast<int>(std::min(value, 100u)));
}

void DeckoraTrelkinK2PreferencePanel::updateOffBrightness(unsigned value)
{
    DETAIL::DeckoraPanelRules::showSliderValue(*this, DETAIL::s_nPanelLEDDim,
                                               static_cast<int>(std::min(value, 100u)));
}

void DeckoraTrelkinK2PreferencePanel::updateStartupInMidiMode(unsigned value)
{
    DETAIL::DeckoraPanelRules::showSwitchValue(*this, DETAIL::s_nPanelStartupMidi,
                                               static_cast<int>(std::min(value, 1u)));
}

void DeckoraTrelkinK2PreferencePanel::recalibrate() const
{
    getEditorController()->recalibrate();
}

} // namespace VX
