// Built with -ffp-contract=off and without fast math (see the build): the slider arithmetic is single
// precision, step by step, as the unit's own settings screen computes it. Position 10 of the on-state slider
// must give 54 and position 20 of the off-state slider 29; contracted or fast it would give 55 and 30.
#include "vx/mapwright/DeckoraDisplayPanelRules.h"

#include "vx/mapwright/DeckoraPanelRules.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/PreferencePanel.h"
#include "vx/mapwright/PreferencePanelWidgetFactory.h"
#include "vx/twl/Slider.h"

#include <algorithm>
#include <memory>

namespace VX::DETAIL
{

namespace
{

/// The knob rows, the same on every display model.
const tDisplayCalibrationRow s_aDisplayKnobRows[] = {{"FX", 0}, {"EQs & Filters", 1}};

} // namespace

void DeckoraDisplayPanelRules::buildSections(
    PreferencePanel& panel, Model& model, const IController& controller,
    const std::vector<tDisplayCalibrationRow>& faderRows, const std::function<void(float)>& setBacklight,
    const std::function<void(unsigned int, bool)>& changeScaledBrightness)
{
    using Factory = PreferencePanelWidgetFactory;
    const auto addRow = [&panel, &controller](const tDisplayCalibrationRow& row)
    {
        const unsigned int group = row.group;
        const IController* calibrating = &controller;
        Factory::createCalibrationSection(panel, "Recalibrate", row.text,
                                          [calibrating, group] { calibrating->recalibratePotiGroup(group); });
    };
    Factory::createSectionHeader(panel, "Calibration", "Knobs");
    for (const tDisplayCalibrationRow& row : s_aDisplayKnobRows)
        addRow(row);
    Factory::createSectionHeader(panel, "Calibration", "Faders");
    for (const tDisplayCalibrationRow& row : faderRows)
        addRow(row);
    Factory::createSectionHeader(panel, "Display", "Display");
    Factory::createFloatSliderSection(panel, s_nPanelBacklight, "Brightness", "Brightness", setBacklight);
    Factory::createSectionHeader(panel, "LEDs", "LEDs");
    Factory::createLedSettingSection(
        panel,
        [changeScaledBrightness](int position)
        { changeScaledBrightness(static_cast<unsigned int>(std::max(position, 0)), false); },
        [changeScaledBrightness](int position)
        { changeScaledBrightness(static_cast<unsigned int>(std::max(position, 0)), true); });
    Factory::createSectionHeader(panel, "Status", "Status");
    Model* writing = &model;
    Factory::createStartupInMidiModeSection(
        panel, [writing](int value)
        { writing->setModelIntegerProperty(s_nPanelStartupMidi, static_cast<std::uint32_t>(value)); });
}

bool DeckoraDisplayPanelRules::isReachable(const Model& model)
{
    return DeckoraPanelRules::isReady(&model, model.getController());
}

std::uint32_t DeckoraDisplayPanelRules::scaledLedValue(unsigned int position, bool offState)
{
    float x = static_cast<float>(position) * 0.01f;
    if (x > 1.0f)
        x = 1.0f;
    if (offState)
    {
        const float scaled = x * 25.0f;
        return 25u + static_cast<std::uint32_t>(scaled);
    }
    const float scaled = x * 50.0f;
    return 50u + static_cast<std::uint32_t>(scaled);
}

int DeckoraDisplayPanelRules::displayPosition(std::uint32_t level, int positions)
{
    if (positions <= 0)
        return 0;
    const float fraction = level > 1u ? static_cast<float>(level - 1u) / 99.0f : 0.0f;
    const float lastPosition = static_cast<float>(positions - 1);
    const float position = lastPosition * fraction + 0.5f;
    // A level far above 100 would not fit an int: the slider ends at its last position anyway.
    if (position >= lastPosition)
        return positions - 1;
    return static_cast<int>(position);
}

int DeckoraDisplayPanelRules::ledPosition(std::uint32_t level, bool offState)
{
    if (offState)
    {
        const std::uint32_t dim = std::min<std::uint32_t>(level, 50u);
        return dim < 25u ? 0 : static_cast<int>((dim - 25u) * 4u);
    }
    const std::uint32_t bright = std::min<std::uint32_t>(level, 100u);
    return bright < 50u ? 0 : static_cast<int>((bright - 50u) * 2u);
}

void DeckoraDisplayPanelRules::showDisplayBrightness(PreferencePanel& panel, std::uint32_t level)
{
    // Only the brightness slider shows it.
    if (auto slider = panel.propertyWidget<TWL::BrightSlider>(s_nPanelBacklight))
        slider->setValue(displayPosition(level, slider->getRange()), false);
}

} // namespace VX::DETAIL
