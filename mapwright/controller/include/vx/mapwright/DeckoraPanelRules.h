#pragma once

#include "vx/mapwright/DevicePropertyCodes.h"

#include <cstdint>

namespace VX
{

namespace HWL2
{
class Controller;
}

class IController;
class Model;
class PreferencePanel;

namespace DETAIL
{

/// The device properties the Deckora panels show, under the panels' names.
constexpr std::uint32_t s_nPanelLEDDim = s_nLEDOffLevel;
constexpr std::uint32_t s_nPanelLEDBright = s_nLEDOnLevel;
constexpr std::uint32_t s_nPanelStartupMidi = s_nPropertyStartupMidi;
constexpr std::uint32_t s_nPanelBacklight = s_nDisplayBacklight;
constexpr std::uint32_t s_nPanelFootswitch = s_nPropertyFootswitch;

/// What the Deckora preference panels share: when a panel may show and change the unit's values, and
/// showing a device value on the control of its code without calling the control's callback.
class DeckoraPanelRules
{
public:
    /// The unit is there and the editor holds its focus (the flag the service's focus notification set
    /// on the unit's client controller).
    static bool isReady(const Model* model, const HWL2::Controller* controller);
    /// Every section widget enabled or disabled.
    static void enableSections(PreferencePanel& panel, bool enabled);
    /// The code's brightness slider shows the value (clamped to its positions); nothing without one.
    static void showSliderValue(PreferencePanel& panel, std::uint32_t code, int value);
    /// The code's switch shows the value; nothing without one.
    static void showSwitchValue(PreferencePanel& panel, std::uint32_t code, int value);
    /// The code's brightness slider exists.
    static bool hasSlider(const PreferencePanel& panel, std::uint32_t code);
    /// The code's switch exists.
    static bool hasSwitch(const PreferencePanel& panel, std::uint32_t code);

    /// The rows of the add-ons that show raw device values: "LEDs" with the on- and off-state sliders
    /// ('LED1', 'LED0', written as they are), "Status" with the unit number (through the controller) and
    /// the start-up switch ('StMM').
    static void buildRawLedAndStatusSections(PreferencePanel& panel, Model* model,
                                             const IController* controller);
    /// The model's integer value of the code; 0 when it does not answer.
    static std::uint32_t readValue(const Model& model, std::uint32_t code);

    /// Hands a reported 'LED0', 'LED1' or 'StMM' value to the panel's `updateOffBrightness`,
    /// `updateOnBrightness` or `updateStartupInMidiMode`; false for any other code.
    template <class Panel>
    static bool showRawLedOrStatusReport(Panel& panel, std::uint32_t code, std::uint32_t value)
    {
        switch (code)
        {
        case s_nPanelLEDDim:
            panel.updateOffBrightness(value);
            return true;
        case s_nPanelLEDBright:
            panel.updateOnBrightness(value);
            return true;
        case s_nPanelStartupMidi:
            panel.updateStartupInMidiMode(value);
            return true;
        default:
            return false;
        }
    }
};

} // namespace DETAIL

} // namespace VX
