#include "vx/mapwright/DeckoraTrelkinP4PreferencePanel.h"

#include "vx/gp/FourCC.h"
#include "vx/hwl2/Controller.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/DeckoraPanelRules.h"
#include "vx/mapwright/PreferencePanelWidgetFactory.h"

#include <algorithm>

namespace VX
{

namespace
{
constexpr std::uint32_t s_nLEDDim = GP::makeFourCC("LED0");
constexpr std::uint32_t s_nLEDBright = GP::makeFourCC("LED1");
constexpr std::uint32_t s_nStartupMidi = GP::makeFourCC("StMM");
} // namespace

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
        updateOnBrightness(DETAIL::DeckoraPanelRules::readValue(model, s_nLEDBright));
        updateOffBrightness(DETAIL::DeckoraPanelRules::readValue(model, s_nLEDDim));
        updateStartupInMidiMode(DETAIL::DeckoraPanelRules::readValue(model, s_nStartupMidi));
    }
    DETAIL::DeckoraPanelRules::enableSections(*this, ready);
}

void DeckoraTrelkinP4PreferencePanel::onDevicePropertyChange(const HWL2::MapProperty& property)
{
    if (!isReady())
        return;
    switch (property.m_nId)
    {
    case s_nLEDDim:
        updateOffBrightness(property.m_nValue);
        break;
    case s_nLEDBright:
        updateOnBrightness(property.m_nValue);
        break;
    case s_nStartupMidi:
        updateStartupInMidiMode(property.m_nValue);
        break;
    default:
        break;
    }
}

void DeckoraTrelkinP4PreferencePanel::updateOnBrightness(unsigned value)
{
    DETAIL::DeckoraPanelRules::showSliderValue(*this, s_nLEDBright, static_cast<int>(std::min(value, 100u)));
}

void DeckoraTrelkinP4PreferencePanel::updateOffBrightness(unsigned value)
{
    DETAIL::DeckoraPanelRules::showSliderValue(*this, s_nLEDDim, static_cast<int>(std::min(value, 100u)));
}

void DeckoraTrelkinP4PreferencePanel::updateStartupInMidiMode(unsigned value)
{
    DETAIL::DeckoraPanelRules::showSwitchValue(*this, s_nStartupMidi, static_cast<int>(std::min(value, 1u)));
}

void DeckoraTrelkinP4PreferencePanel::recalibrate(bool faders) const
{
    getEditorController()->recalibratePotiGroup(faders ? 1u : 0u);
}

} // namespace VX
