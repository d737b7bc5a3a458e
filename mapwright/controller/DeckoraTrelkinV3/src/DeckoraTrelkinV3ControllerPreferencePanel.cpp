/*
 * Builds the V3's device page and translates between its sliders and the unit's own value ranges.
 * Control moves go out through the callbacks set in the constructor, to the model or the
 * controller; values come back through a full reload on a device change or through single property
 * reports. Reloads, reports and the final store of user data all depend on the same readiness
 * check. Controls are looked up by property code, so the sections must exist before values can be
 * shown.
 */
#include "vx/mapwright/DeckoraTrelkinV3ControllerPreferencePanel.h"

#include "vx/hwl2/Controller.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/mapwright/DeckoraDisplayPanelRules.h"
#include "vx/mapwright/DeckoraPanelRules.h"
#include "vx/mapwright/PreferencePanelWidgetFactory.h"
#include "vx/twl/Slider.h"

#include <algorithm>
#include <memory>

namespace VX
{

namespace
{

/// The unit's value of the code, 0 when it does not answer; false then.
bool readProperty(const DeckoraTrelkinV3InstanceModel& model, std::uint32_t code, std::uint32_t& value)
{
    HWL2::MapProperty property = HWL2::MapProperty::makeInteger(code, 0, 0);
    const bool read = model.getModelProperty(property);
    // A failed read clears the value. onDeviceChange reuses one variable for several reads, so
    // otherwise the LED slider could show the backlight's level.
    value = read ? property.m_nValue : 0u;
    return read;
}

} // namespace

// The callbacks keep the raw controller and model pointers and this panel's address, so all three
// must be valid whenever a control can still fire.
DeckoraTrelkinV3ControllerPreferencePanel::DeckoraTrelkinV3ControllerPreferencePanel(
    const DeckoraTrelkinV3Controller* controller, DeckoraTrelkinV3InstanceModel* model)
    : PreferencePanelWithModelAndController(model, controller)
{
    style(TWL::eAlignTopToBottom, nullptr);
    using Factory = PreferencePanelWidgetFactory;
    Factory::createSectionHeader(*this, "Calibration", "Knobs");
    Factory::createCalibrationSection(*this, "Recalibrate", "",
                                      [controller] { controller->recalibratePotiGroup(0); });
    Factory::createSectionHeader(*this, "Calibration", "Faders");
    Factory::createCalibrationSection(*this, "Recalibrate", "",
                                      [controller] { controller->recalibratePotiGroup(1); });
    Factory::createSectionHeader(*this, "Display", "Display");
    Factory::createFloatSliderSection(*this, DETAIL::s_nPanelBacklight, "Brightness", "Brightness",
                                      [model](float fraction) { model->setDisplayBacklight(fraction); });
    Factory::createSectionHeader(*this, "LEDs", "LEDs");
    // The first callback is for lit LEDs and the second for unlit ones; the flag picks both the
    // range and the property code.
    Factory::createLedSettingSection(
        *this, [this](int value) { changeScaledBrightness(static_cast<unsigned>(value), false); },
        [this](int value) { changeScaledBrightness(static_cast<unsigned>(value), true); });
    Factory::createSectionHeader(*this, "Status", "Status");
    Factory::createDeviceIdSelectionSection(*this, controller,
                                            [controller](int id)
                                            { controller->setDeviceInstanceID(static_cast<unsigned>(id)); });
    Factory::createStartupInMidiModeSection(
        *this, [model](int value)
        { model->setModelIntegerProperty(DETAIL::s_nPanelStartupMidi, static_cast<std::uint32_t>(value)); });
    // Comes last because the reload looks up the controls created above and sets their enabled
    // state.
    onDeviceChange();
}

DeckoraTrelkinV3ControllerPreferencePanel::~DeckoraTrelkinV3ControllerPreferencePanel() = default;

bool DeckoraTrelkinV3ControllerPreferencePanel::isReady() const
{
    // The instance model is dereferenced to fetch its controller before the shared rule runs, so
    // it must not be null here.
    return DETAIL::DeckoraPanelRules::isReady(getInstanceModel(), getInstanceModel()->getController());
}

// Without a ready unit the controls keep the values they last showed and are only disabled. A
// value that cannot be read is shown as 0 or off.
void DeckoraTrelkinV3ControllerPreferencePanel::onDeviceChange()
{
    const bool ready = isReady();
    if (ready)
    {
        const DeckoraTrelkinV3InstanceModel& model = *getInstanceModel();
        std::uint32_t value = 0;
        readProperty(model, DETAIL::s_nPanelBacklight, value);
        updateDisplayBrightness(value);
        readProperty(model, DETAIL::s_nPanelLEDBright, value);
        updateLEDBrightness(value, false);
        readProperty(model, DETAIL::s_nPanelLEDDim, value);
        updateLEDBrightness(value, true);
        const bool read = readProperty(model, DETAIL::s_nPanelStartupMidi, value);
        updateStartupConfiguration(read && value != 0);
    }
    DETAIL::DeckoraPanelRules::enableSections(*this, ready);
}

void DeckoraTrelkinV3ControllerPreferencePanel::onDevicePropertyChange(const HWL2::MapProperty& property)
{
    // Reports that arrive while the unit is not ready are dropped; a later onDeviceChange with a
    // ready unit reads the current values afresh.
    if (isReady())
        DETAIL::DeckoraDisplayPanelRules::showReport(*this, property.m_nId, property.m_nValue);
}

void DeckoraTrelkinV3ControllerPreferencePanel::onPreferenceDialogClosed()
{
    // The readiness check must come first, as the controller pointer is used directly.
    if (isReady())
        getInstanceModel()->getController2()->writeUserData();
}

void DeckoraTrelkinV3ControllerPreferencePanel::changeScaledBrightness(unsigned value, bool offState)
{
    // The unit's firmware maps the sliders this way: single-precision steps of 0.01, truncated. This
    // source is compiled without contraction into fused multiply-adds (see the build), so that slider 10
    // gives 54 and 27 as on the unit's own front panel.
    const float fraction = std::clamp(static_cast<float>(value) * 0.01f, 0.0f, 1.0f);
    // Truncation comes before the offset is added. Slider 50 gives 25 + 50 = 75 for lit LEDs, and
    // 12.5 cut to 12, plus 25, = 37 for unlit ones. Slider 100 gives 100 and 50, the tops of the
    // two ranges.
    const std::uint32_t deviceValue = offState ? static_cast<std::uint32_t>(fraction * 25.0f) + 25u
                                               : static_cast<std::uint32_t>(fraction * 50.0f) + 50u;
    getInstanceModel()->setModelProperty(HWL2::MapProperty::makeInteger(
        offState ? DETAIL::s_nPanelLEDDim : DETAIL::s_nPanelLEDBright, deviceValue, 0));
}

void DeckoraTrelkinV3ControllerPreferencePanel::updateDisplayBrightness(unsigned level)
{
    auto slider = propertyWidget<TWL::BrightSlider>(DETAIL::s_nPanelBacklight);
    if (slider == nullptr)
        return;
    // Level 1 is the bottom and level 100 the top: level 100 gives 99 / 99 = 1. Level 0 is caught
    // apart because the unsigned subtraction would wrap round.
    const float fraction = level > 1u ? static_cast<float>(level - 1u) / 99.0f : 0.0f;
    const float positions = static_cast<float>(slider->getRange());
    // Adding 0.5 before the cast rounds to the nearest position. With a range of 101, level 100
    // gives 100.5 and so position 100, while level 1 gives 0. The minimum limits the result for
    // levels above 100.
    slider->setValue(static_cast<int>(std::min((positions - 1.0f) * fraction + 0.5f, positions)), false);
}

// Reverses changeScaledBrightness by stretching the unit's range back over 0 to 100. Since that
// method truncates, a position may come back lower: unlit slider 50 is sent as 37 and shown as 48.
void DeckoraTrelkinV3ControllerPreferencePanel::updateLEDBrightness(unsigned value, bool offState)
{
    int position = 0;
    if (offState)
    {
        // Values are held to the range at both ends before the subtraction, which would wrap round
        // below 25. The span of 25 takes 4 positions a step, so 50 shows as 100.
        const unsigned dim = std::min(value, 50u);
        position = dim < 25u ? 0 : static_cast<int>((dim - 25u) * 4.0);
    }
    else
    {
        // The lit range spans 50, so each step is 2 positions: 75 shows as 50. Anything below 50,
        // including the 0 of a failed read, shows as 0.
        const unsigned bright = std::min(value, 100u);
        position = bright < 50u ? 0 : static_cast<int>((bright - 50u) * 2.0);
    }
    DETAIL::DeckoraPanelRules::showSliderValue(
        *this, offState ? DETAIL::s_nPanelLEDDim : DETAIL::s_nPanelLEDBright, position);
}

void DeckoraTrelkinV3ControllerPreferencePanel::updateStartupConfiguration(bool on)
{
    DETAIL::DeckoraPanelRules::showSwitchValue(*this, DETAIL::s_nPanelStartupMidi, on ? 1 : 0);
}

} // namespace VX
