#include "vx/mapwright/GrovellePreferencePanel.h"

#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/GrovelleController.h"
#include "vx/mapwright/PreferencePanelWidgetFactory.h"
#include "vx/twl/Slider.h"

namespace VX
{

namespace
{

using Factory = PreferencePanelWidgetFactory;

} // namespace

GrovellePreferencePanel::GrovellePreferencePanel(GrovelleInstanceModel* model,
                                                 const GrovelleController* controller)
    : PreferencePanelWithModelAndController(model, controller)
{
    style(TWL::eAlignTopToBottom, nullptr);
    Factory::createSectionHeader(*this, "Pads", "Pads");
    Factory::createFloatSliderSection(*this, GrovelleModelBase::s_nPadSensitivity, "Sensitivity",
                                      "PadSensitivity",
                                      [model](float value) { model->setPadSensitivity(value); });
    Factory::createSectionHeader(*this, "Display", "Display");
    Factory::createIntSliderSection(*this, GrovelleModelBase::s_nDisplayBacklight, "Brightness", "Brightness",
                                    [this](int position) { onBrightnessMoved(position); });
    Factory::createFloatSliderSection(*this, GrovelleModelBase::s_nDisplayContrastLeft, "Contrast left",
                                      "Contrast",
                                      [model](float value) { model->setDisplayContrast(value, 0); });
    Factory::createFloatSliderSection(*this, GrovelleModelBase::s_nDisplayContrastRight, "Contrast right",
                                      "Contrast",
                                      [model](float value) { model->setDisplayContrast(value, 1); });
    onDeviceChange();
}

GrovellePreferencePanel::~GrovellePreferencePanel() = default;

bool GrovellePreferencePanel::isLive() const
{
    const GrovelleInstanceModel* model = getInstanceModel();
    if (model == nullptr || !model->isDeviceAvailable())
        return false;
    const auto* controller = dynamic_cast<const HWL2::Grovelle::Controller*>(model->getController());
    return controller != nullptr && controller->hasFocus();
}

void GrovellePreferencePanel::onDeviceChange()
{
    const bool live = isLive();
    if (live)
    {
        const auto* controller =
            dynamic_cast<const HWL2::Grovelle::Controller*>(getInstanceModel()->getController());
        updatePadSensitivity(controller->getPadSensitivity());
        updateDisplayBrightness(controller->getDisplayBacklight(0));
        updateDisplayContrastLeft(controller->getDisplayContrast(0));
        updateDisplayContrastRight(controller->getDisplayContrast(1));
    }
    for (const std::shared_ptr<TWL::Widget>& widget : sectionWidgets())
        widget->setEnabled(live);
}

void GrovellePreferencePanel::onDevicePropertyChange(const HWL2::MapProperty& property)
{
    if (!isLive())
        return;
    switch (property.m_nId)
    {
    case GrovelleModelBase::s_nDisplayBacklight:
        updateDisplayBrightness(property.getInteger());
        break;
    case GrovelleModelBase::s_nDisplayContrastLeft:
        updateDisplayContrastLeft(property.getFloat());
        break;
    case GrovelleModelBase::s_nDisplayContrastRight:
        updateDisplayContrastRight(property.getFloat());
        break;
    case GrovelleModelBase::s_nPadSensitivity:
        updatePadSensitivity(property.getFloat());
        break;
    default:
        break;
    }
}

namespace
{

/// The position of a float value 0 to 1 on a slider of the factory's positions, rounded.
int floatPosition(float value)
{
    return static_cast<int>(static_cast<float>(Factory::s_nSliderPositions - 1) * value + 0.5f);
}

} // namespace

void GrovellePreferencePanel::updatePadSensitivity(float value)
{
    setSliderPosition(GrovelleModelBase::s_nPadSensitivity, floatPosition(value));
}

void GrovellePreferencePanel::updateDisplayContrastLeft(float value)
{
    setSliderPosition(GrovelleModelBase::s_nDisplayContrastLeft, floatPosition(value));
}

void GrovellePreferencePanel::updateDisplayContrastRight(float value)
{
    setSliderPosition(GrovelleModelBase::s_nDisplayContrastRight, floatPosition(value));
}

void GrovellePreferencePanel::updateDisplayBrightness(unsigned value)
{
    setSliderPosition(
        GrovelleModelBase::s_nDisplayBacklight,
        m_aSentBrightness.positionOf(value, static_cast<int>(static_cast<float>(value) * 0.787401556f)));
}

void GrovellePreferencePanel::setSliderPosition(std::uint32_t property, int position)
{
    const auto found = propertyWidgets().find(property);
    if (found == propertyWidgets().end())
        return;
    if (const auto slider = std::dynamic_pointer_cast<TWL::BrightSlider>(found->second.lock()))
        slider->setValue(position, false);
}

void GrovellePreferencePanel::onBrightnessMoved(int position)
{
    m_aSentBrightness.remember(position, GrovelleModelBase::backlightValueOf(position));
    getInstanceModel()->setDisplayBacklight(position);
}

} // namespace VX
