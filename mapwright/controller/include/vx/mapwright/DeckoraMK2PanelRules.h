#pragma once

namespace VX
{

namespace HWL2
{
struct MapProperty;
}

class Model;
class PreferencePanel;

namespace DETAIL
{

/// The device page of the second-generation decks (R3 MK2, R5 MK2), which differ only in the label of the
/// mixer knobs' calibration row and in the footswitch rows of a model with the footswitch property. The
/// controls write the model's device properties at once; reloading them never writes. Main thread only.
class DeckoraMK2PanelRules
{
public:
    /// The rows, top to bottom: calibration of the knobs (effect knobs, `mixerKnobsLabel`) and of the
    /// faders (vertical faders, crossfader), whose buttons run the panel's editor controller's wizard of
    /// that group; the LED brightness; the footswitch contact when the model has it; the start-up mode.
    static void buildSections(PreferencePanel& panel, Model& model, const char* mixerKnobsLabel);
    /// While the unit is there and the editor holds its focus, the controls show the unit's values and
    /// are enabled; otherwise they keep their values and are disabled.
    static void reload(PreferencePanel& panel, const Model& model);
    /// A value the unit reported, shown while it is there and in focus.
    static void showReported(PreferencePanel& panel, const Model& model, const HWL2::MapProperty& property);
};

} // namespace DETAIL

} // namespace VX
