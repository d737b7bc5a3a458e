#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace VX
{

namespace TWL
{
class ButtonMenu;
class Widget;
} // namespace TWL

class IController;
class PreferencePanel;

/// The builders of the standard sections of the device preference panels. Each appends its section as
/// the panel's last child, keeps its controls in the panel's `sectionWidgets`, enters its value control
/// under the device-property code in `propertyWidgets` (replacing an earlier entry of the code), wires
/// the control to the callback and returns the section's outermost widget. Callbacks run only on the
/// user's changes, never when a value is set from code. It keeps no state; user-interface thread only.
class PreferencePanelWidgetFactory
{
public:
    using tVoidCallback = std::function<void()>;
    using tIntCallback = std::function<void(int)>;
    using tUnsignedCallback = std::function<void(unsigned int)>;
    using tFloatCallback = std::function<void(float)>;

    /// The sliders' positions: 0 to 100.
    static constexpr int s_nSliderPositions = 101;

    /// A label named `name` with `text`.
    static std::shared_ptr<TWL::Widget> createSectionHeader(PreferencePanel& panel, const std::string& name,
                                                            const std::string& text);
    /// A row with a label and a slider; the callback gets the position / 100.
    static std::shared_ptr<TWL::Widget>
    createFloatSliderSection(PreferencePanel& panel, std::uint32_t property, const std::string& labelText,
                             const std::string& name, const tFloatCallback& callback);
    /// A row with a label and a slider; the callback gets the position.
    static std::shared_ptr<TWL::Widget> createIntSliderSection(PreferencePanel& panel, std::uint32_t property,
                                                               const std::string& labelText,
                                                               const std::string& name,
                                                               const tIntCallback& callback);
    /// "CalibrationRow": a label and the button "RecalibrateButton" that calls back at each click.
    static std::shared_ptr<TWL::Widget> createCalibrationSection(PreferencePanel& panel,
                                                                 const std::string& buttonText,
                                                                 const std::string& labelText,
                                                                 const tVoidCallback& callback);
    /// Two "Brightness" rows: on state ('LED1') and off state ('LED0'); the second row.
    static std::shared_ptr<TWL::Widget> createLedSettingSection(PreferencePanel& panel,
                                                                const tIntCallback& onState,
                                                                const tIntCallback& offState);
    /// The footswitch mode menu ('FSMd'): "Tip" 0, "Ring" 1.
    static std::shared_ptr<TWL::Widget> createFootswitchSettingSection(PreferencePanel& panel,
                                                                       const tIntCallback& callback);
    /// The device-name menu of a multi-unit model ('InID'), filled each time it opens.
    static std::shared_ptr<TWL::Widget> createDeviceIdSelectionSection(PreferencePanel& panel,
                                                                       const IController* controller,
                                                                       const tIntCallback& callback);
    /// The switch "Start in MIDI Mode" ('StMM').
    static std::shared_ptr<TWL::Widget> createStartupInMidiModeSection(PreferencePanel& panel,
                                                                       const tIntCallback& callback);
    /// A two-state switch with `text`.
    static std::shared_ptr<TWL::Widget> createCheckboxSection(PreferencePanel& panel, std::uint32_t property,
                                                              const std::string& text,
                                                              const tIntCallback& callback);
    /// A row with a label and a slider with its value label (`first`, `count`).
    static std::shared_ptr<TWL::Widget>
    createTouchSensitivitySection(PreferencePanel& panel, std::uint32_t property, const std::string& text,
                                  unsigned int first, unsigned int count, const tUnsignedCallback& callback,
                                  bool labelVisible);
    /// A row with a label and a menu of `titles` (at least one); entry i calls back with i.
    static std::shared_ptr<TWL::Widget>
    createGenericDropdownSection(PreferencePanel& panel, std::uint32_t property, const std::string& labelText,
                                 const std::string& name, const std::vector<std::string>& titles,
                                 const tUnsignedCallback& callback);
};

/// Fills the device-name menu of a unit: caption "<name> - <instance id + 1>", one entry "<name> - <i + 1>"
/// per unit the model supports, choosable only for the ids the master reports free; an entry calls back
/// with its zero-based id. Nothing for a model without a master.
void createModelInstanceIdSelectionMenu(const std::shared_ptr<TWL::ButtonMenu>& menu,
                                        const IController* controller,
                                        const std::function<void(int)>& callback);

} // namespace VX
