/*
 * Lays out the sliders and keeps them in step with the device in both directions. A slider moved
 * by the user calls a model setter; a device value arrives through onDeviceChange() or
 * onDevicePropertyChange() and moves the slider without calling the setter again. Both of these
 * ask liveController() first, so device values are taken over only while the device is present and
 * focused. Brightness also remembers what it sent, because its conversion to a device value and
 * back loses part of the fraction.
 */
#include "vx/mapwright/GrovelleHalvarControllerPreferencePanel.h"

#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/DevicePropertyCodes.h"
#include "vx/mapwright/GrovelleHalvarController.h"
#include "vx/mapwright/PreferencePanelWidgetFactory.h"
#include "vx/mapwright/SliderWithLabel.h"
#include "vx/twl/Slider.h"

namespace VX
{

namespace
{

using Factory = PreferencePanelWidgetFactory;
using HalvarModel = GrovelleHalvarModelBase;

// Counts the levels 0 to 8, so the highest level is one less.
constexpr unsigned s_nHalvarTouchLevels = 9;

/// The position of a fraction 0 to 1 on a slider of the factory's positions, rounded.
int fractionPosition(float fraction)
{
    // Adding 0.5 before the truncating cast rounds to the nearest position: 0 gives position 0 and
    // 1 gives the last one.
    return static_cast<int>(static_cast<float>(Factory::s_nSliderPositions - 1) * fraction + 0.5f);
}

} // namespace

GrovelleHalvarControllerPreferencePanel::GrovelleHalvarControllerPreferencePanel(
    GrovelleHalvarInstanceModel* model, const GrovelleHalvarController* controller)
    : PreferencePanelWithModelAndController(model, controller)
{
    style(TWL::eAlignTopToBottom, nullptr);
    Factory::createSectionHeader(*this, "Pads", "Pads");
    // The callback keeps the bare model pointer, so the model has to outlive the slider.
    Factory::createFloatSliderSection(*this, DETAIL::s_nPadSensitivity, "Sensitivity", "PadSensitivity",
                                      [model](float value) { model->setPadSensitivity(value); });
    Factory::createSectionHeader(*this, "TouchSensitivity", "Touch Sensitivity");
    Factory::createTouchSensitivitySection(
        *this, DETAIL::s_nPropertyTouchSensitivity, "Knobs", 0, s_nHalvarTouchLevels,
        [model](unsigned level) { model->setTouchSensitivity(level); }, true);
    Factory::createSectionHeader(*this, "Display", "Display");
    Factory::createFloatSliderSection(*this, DETAIL::s_nDisplayBacklight, "Brightness", "Brightness",
                                      [this](float fraction) { onBrightnessMoved(fraction); });
    // Has to come last: it finds the sliders by their property codes, so the sections must already
    // exist.
    onDeviceChange();
}

GrovelleHalvarControllerPreferencePanel::~GrovelleHalvarControllerPreferencePanel() = default;

HWL2::GrovelleHalvar::Controller* GrovelleHalvarControllerPreferencePanel::liveController() const
{
    GrovelleHalvarInstanceModel* model = getInstanceModel();
    if (model == nullptr || !model->isDeviceAvailable())
        return nullptr;
    // The cast gives null for a controller of another type, which then counts as not live.
    auto* controller = dynamic_cast<HWL2::GrovelleHalvar::Controller*>(model->getController());
    return controller != nullptr && controller->hasFocus() ? controller : nullptr;
}

void GrovelleHalvarControllerPreferencePanel::onDeviceChange()
{
    HWL2::GrovelleHalvar::Controller* controller = liveController();
    if (controller != nullptr)
    {
        float sensitivity = 0.0f;
        controller->getFloatProperty(DETAIL::s_nPadSensitivity, sensitivity);
        updatePadSensitivity(sensitivity);
        std::uint32_t level = 0;
        // The slider keeps its position when the device does not answer.
        if (controller->getUIntProperty(DETAIL::s_nPropertyTouchSensitivity, level))
            updateTouchSensitivity(level);
        updateDisplayBacklight(controller->getDisplayBacklight(0));
    }
    // Runs in both cases; without a live device the widgets are disabled but not moved.
    for (const std::shared_ptr<TWL::Widget>& widget : sectionWidgets())
        widget->setEnabled(controller != nullptr);
}

void GrovelleHalvarControllerPreferencePanel::onDevicePropertyChange(const HWL2::MapProperty& property)
{
    if (liveController() == nullptr)
        return;
    // The getter has to fit the property: backlight and touch level are integers, pad sensitivity
    // is a float.
    switch (property.m_nId)
    {
    case DETAIL::s_nDisplayBacklight:
        updateDisplayBacklight(property.getInteger());
        break;
    case DETAIL::s_nPropertyTouchSensitivity:
        updateTouchSensitivity(property.getInteger());
        break;
    case DETAIL::s_nPadSensitivity:
        updatePadSensitivity(property.getFloat());
        break;
    default:
        break;
    }
}

void GrovelleHalvarControllerPreferencePanel::onPreferenceDialogClosed()
{
    if (HWL2::GrovelleHalvar::Controller* controller = liveController())
        controller->writeUserData();
}

void GrovelleHalvarControllerPreferencePanel::onAnyCapacitiveTouchChange(bool touched)
{
    // Changes only the label, so it does not ask for a live device.
    if (const auto slider = propertyWidget<SliderWithLabel>(DETAIL::s_nPropertyTouchSensitivity))
        slider->setLabelActive(touched);
}

void GrovelleHalvarControllerPreferencePanel::updatePadSensitivity(float sensitivity)
{
    setSliderPosition(DETAIL::s_nPadSensitivity, fractionPosition(sensitivity));
}

void GrovelleHalvarControllerPreferencePanel::updateTouchSensitivity(unsigned level)
{
    if (const auto slider = propertyWidget<SliderWithLabel>(DETAIL::s_nPropertyTouchSensitivity))
        slider->setCurrentValue(level);
}

void GrovelleHalvarControllerPreferencePanel::updateDisplayBacklight(unsigned value)
{
    // Maps 1 to 0.0, 50 to about 0.495 and 100 to 1.0. The test also catches 0, where the unsigned
    // subtraction would wrap to a huge number.
    const float fraction = value > 1 ? static_cast<float>(value - 1) / 99.0f : 0.0f;
    setSliderPosition(DETAIL::s_nDisplayBacklight,
                      m_aSentBrightness.positionOf(value, fractionPosition(fraction)));
}

void GrovelleHalvarControllerPreferencePanel::setSliderPosition(std::uint32_t property, int position)
{
    // False keeps the slider from reporting the move, which would send the device's own value back
    // to it.
    if (const auto slider = propertyWidget<TWL::BrightSlider>(property))
        slider->setValue(position, false);
}

void GrovelleHalvarControllerPreferencePanel::onBrightnessMoved(float fraction)
{
    // Remembered before sending, so that a report arriving during the send already finds the pair.
    // A fraction of 0.5 is sent as 50, which alone would read back as about 0.495.
    m_aSentBrightness.remember(fractionPosition(fraction), HalvarModel::backlightValueOf(fraction));
    getInstanceModel()->setDisplayBacklight(fraction);
}

} // namespace VX
