#pragma once

#include "vx/mapwright/DeckoraPanelRules.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace VX
{

class IController;
class Model;
class PreferencePanel;

namespace DETAIL
{

/// One calibration row of a display model's device page: its text and the group its button calibrates.
struct tDisplayCalibrationRow
{
    const char* text;
    unsigned int group;
};

/// What the device pages of the DJ models with displays (R6, R9) share. They differ only in their fader
/// calibration rows and in the model whose display backlight they set. The LED levels are the unit's own
/// ranges (on state 50 to 100, off state 25 to 50) shown on sliders of 0 to 100, computed in single
/// precision as the unit's own settings screen does: this source is built without fused multiply-adds and
/// without fast math. Main thread only.
class DeckoraDisplayPanelRules
{
public:
    /// The rows, top to bottom: "Knobs" with "FX" (group 0) and "EQs & Filters" (group 1), "Faders" with
    /// `faderRows`, each button running the controller's calibration of its group; "Display" with the
    /// "Brightness" slider, whose fraction goes to `setBacklight`; "LEDs" with the on- and off-state sliders,
    /// whose positions go to `changeScaledBrightness` (false for the on state); "Status" with the start-up
    /// switch, written to the model as 'StMM'.
    static void buildSections(PreferencePanel& panel, Model& model, const IController& controller,
                              const std::vector<tDisplayCalibrationRow>& faderRows,
                              const std::function<void(float)>& setBacklight,
                              const std::function<void(unsigned int, bool)>& changeScaledBrightness);

    /// The unit is there and the service gave this editor its focus.
    static bool isReachable(const Model& model);
    /// The unit's level of an LED slider's position: 'LED1' 50 + trunc(x × 50) for the on state, 'LED0'
    /// 25 + trunc(x × 25) for the off state, x = position × 0.01 in single precision, at most 1.
    static std::uint32_t scaledLedValue(unsigned int position, bool offState);
    /// The display slider's position of the unit's level 1 to 100: trunc((positions − 1) × (level − 1) / 99
    /// + 0.5) in single precision; 0 for levels 0 and 1, at most the last position.
    static int displayPosition(std::uint32_t level, int positions);
    /// The LED slider's position of the unit's level: (min(level, 100) − 50) × 2 for the on state,
    /// (min(level, 50) − 25) × 4 for the off state; 0 below the range.
    static int ledPosition(std::uint32_t level, bool offState);

    /// The display slider shows the level without writing it back; nothing without the slider.
    static void showDisplayBrightness(PreferencePanel& panel, std::uint32_t level);

    /// Hands a reported 'LED0', 'LED1', 'StMM' or 'DisB' value to the panel's
    /// `updateLEDBrightness(value, offState)`, `updateStartupConfiguration(on)` or
    /// `updateDisplayBrightness(level)`; any other code is ignored. Also for the V3's page, which shows the
    /// same values.
    template <class Panel>
    static void showReport(Panel& panel, std::uint32_t code, std::uint32_t value)
    {
        switch (code)
        {
        case s_nPanelLEDDim:
            panel.updateLEDBrightness(value, true);
            break;
        case s_nPanelLEDBright:
            panel.updateLEDBrightness(value, false);
            break;
        case s_nPanelStartupMidi:
            panel.updateStartupConfiguration(value != 0);
            break;
        case s_nPanelBacklight:
            panel.updateDisplayBrightness(value);
            break;
        default:
            break;
        }
    }
};

} // namespace DETAIL

} // namespace VX
