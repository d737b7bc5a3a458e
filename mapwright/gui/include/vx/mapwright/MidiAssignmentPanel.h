#pragma once

#include "vx/hwl2/AssignmentEnums.h"
#include "vx/mapwright/IAssignmentSupport.h"
#include "vx/mapwright/IWidgetCreator.h"
#include "vx/mapwright/ModelEnums.h"
#include "vx/mapwright/Multiple.h"
#include "vx/twl/Bar.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace VX::HWL2
{
class Assignment;
}

namespace VX::TWL
{
class ButtonMenu;
class Label;
class MultilineLabel;
class Switcher;
class TextEdit;
class Widget;
} // namespace VX::TWL

namespace VX
{

class ButtonLEDControl;
class ButtonLEDStyle;
class ColorValueEdit;
class Model;
class OneValueEdit;
class IKeyZoneSupport;

/// The inspector's "Assign" page: for the controls selected on the controller picture a name panel (their
/// page, the page colour or display option, the control name and an editable label) and a value-edit area
/// with one tab per action slot (main, special, extra), each with its type menu, MIDI channel and the edits
/// of the control type, and the LED settings below.
///
/// It keeps no copy of the model's data: every operation asks the selected controller's model anew, and
/// every edit writes straight to the model, whose notifications bring the main window back to `updateValues`
/// (update scope 1) or `showLabel` (scope 0). Each refresh destroys and recreates the edits. The main window
/// styles the panel. Used on the main thread.
class MidiAssignmentPanel : public TWL::Bar, public IWidgetCreator
{
public:
    using eActionType = IAssignmentSupport::eActionType;
    using eMidiRemoteType = HWL2::IMidiAssignment::eMidiRemoteType;

    /// Builds the widget tree, then `updateValues`.
    MidiAssignmentPanel();
    ~MidiAssignmentPanel() override;

    /// The refresh after the selection or the selected assignments changed (update scope 1); nothing while
    /// the panel is hidden or no controller is selected.
    void updateValues();
    /// Rebuilds the name panel and the value-edit area for a selection of controls.
    void updateAssignmentValues();
    void updateAssignNamePanel(Model* model);
    /// Shows the tab of an action; the tab buttons call it.
    void setAssignmentPage(eActionType action, const std::weak_ptr<TWL::Bar>& tabBar);
    /// Builds the tab of an action: type menu, channel edit, then the edits of the control type.
    void setupAssignmentTab(eActionType action);

    /// The common label of the selection; no value without a selected controller.
    Multiple<std::string> getSelectionLabel() const;
    /// Input focus enters the name edit: the label, or nothing for several labels.
    void prepareLabelForEdit();
    /// The name edit's text was committed.
    void setLabel(const std::string& label);
    /// The name edit shows the stored label, "..." for several.
    void showLabel();

    // --- type menu and MIDI edits ---

    /// An entry with the type's title (an empty title for a type without one).
    void addTypeMenuEntry(int type, eActionType action);
    /// An entry with its own title; choosing it calls `changeType` with its position.
    void addTypeMenuEntry(int type, eActionType action, const std::string& title);
    /// The type menu's choice: "Off" (0) disables the action, any other type enables it and sets it.
    void changeType(int type, int index, eActionType action);
    /// The controller-mode choice of a wheel or encoder, written to the action of the tab it was made for.
    void changeControllerMode(int mode, eActionType action);
    /// The wrap switch's value; its third state (2) is put back to 0 without a signal and means off.
    void changeWrapMode(const std::weak_ptr<TWL::Switcher>& switcher, int value, eActionType action);
    /// The MIDI number edit of a type, showing the selection's number; not inserted, writes nothing until
    /// the user changes it. The MCU types show their parameter ids.
    static std::shared_ptr<OneValueEdit> createOneValueEditMidiID(eMidiRemoteType type, Model* model,
                                                                  eActionType action);
    /// Writes value + offset as the selection's MIDI number.
    static void setMCUMidiID(Model* model, int value, int offset, eActionType action);

    // --- range, tick and step edits ---

    /// The labelling and the rule of a range edit.
    enum eRangeType : unsigned
    {
        eRangeValue = 0,    ///< "Value": "Off" and "On", any pair
        eRangeRange = 1,    ///< "Range": "From" and "To", never equal
        eRangeVelocity = 2, ///< "Velocity": "Min" and "Max", any pair
        eRangeNote = 3,     ///< "Note": "CCW" and "CW" in note names, any pair
    };

    /// Appends "RangeEdit" showing and writing the selection's minimum and maximum in the action; 14 bits
    /// for Pitchbend and Song Position, Pitchbend shown around its centre.
    static void createRangeEdit(eMidiRemoteType type, Model& model, eActionType action,
                                TWL::Widget& container, eRangeType rangeType);
    /// Appends the increment "Step" (0 refused), the tick edit of a wheel that counts ticks, and the wrap
    /// row.
    void createStepEdit(TWL::Widget& container, Model& model, eActionType action, eMidiRemoteType type);
    /// Appends the tick count "Ticks" (20 to 1000) under the child name "StepEdit".
    static void createTickEdit(TWL::Widget& container, Model& model, eActionType action);

    // --- LED edits ---

    /// "LED On" and, for RGB LEDs, the colour mode and colours of the selection, into the visual panel;
    /// nothing for a selection whose LEDs MIDI cannot set.
    void createLEDSettingsEdits(Model& model, eActionType action);
    /// "LED On" when the selection agrees on whether MIDI drives its LEDs, then "LED Mode" when the style
    /// is wanted and the control type is one value other than Hybrid.
    static void createLEDControlAndStyleEdits(Model& model, eActionType action, TWL::Widget& container,
                                              LEDColorType colorType, bool hybrid,
                                              Multiple<LEDControlType> controlType, bool styleWanted,
                                              Multiple<LEDStyleType> style, bool colorBit,
                                              bool colorBitInverted);
    /// "ButtonLEDMode"; "Hybrid" only for RGB LEDs when asked.
    static std::shared_ptr<ButtonLEDControl>
    createLEDControlEdit(Model& model, eActionType action, TWL::Widget& container, LEDColorType colorType,
                         Multiple<LEDControlType> controlType, bool hybrid);
    /// "ButtonLEDStyle".
    static std::shared_ptr<ButtonLEDStyle> createLEDStyleEdit(Model& model, eActionType action,
                                                              TWL::Widget& container, LEDColorType colorType,
                                                              Multiple<LEDStyleType> style, bool colorBit,
                                                              bool colorBitInverted);
    /// The colour mode (when wanted; an LED "For MIDI Out" gets the fixed-colour modes only) and the colours
    /// of the selection's colour mode.
    static void createLEDStyleRGBEdits(Model& model, eActionType action, LEDControlType controlType,
                                       bool colorModeWanted, TWL::Widget& container);
    /// Appends a colour edit "ButtonColorMenu" titled `title` showing `shown` (an index above 18 leaves it
    /// as made) and calling `onSelected` with the colour the user picks.
    static void createColorEdit(TWL::Widget& container, const std::string& title, Multiple<unsigned> shown,
                                std::function<void(unsigned)> onSelected);

    // --- wheel and encoder edits ---

    /// The edits of a jog wheel or an endless encoder (and of a touch strip) by its MIDI type, controller
    /// mode and kind, appended to the action's parameter panel.
    void setupWheelEdits(eActionType action);

    // --- button, pad and knob edits ---

    /// Buttons and footswitches: the MIDI number, the behaviour set (MCU types: the LED settings), the
    /// display column's colour when the model asks for it.
    void setupButtonEdits(eActionType action);
    /// A pad's hit: the MIDI number and, unless an MCU type, the behaviour set without reaction.
    void setupPadTriggerEdits(eActionType action);
    /// A pad's pressure: the MIDI number, the value (Note, with the thresholds) or the range, and the LED
    /// settings in the pressure's tab while the hit is switched off.
    void setupPadPressureEdits(eActionType action);
    /// Knobs and pedals: LED displays mapped as knobs get their LED edits, encoders the wheel set, the
    /// others their range and display edits.
    void setupKnobEdits(eActionType action);
    /// "ButtonTypeEdit" and by the behaviour the value, range, step and reaction edits, then the LED
    /// settings; Start, Continue and Stop only the reaction (a button's, not a pad's).
    void setupTriggerBehavior(eActionType action, eMidiRemoteType type, bool pad);

    // --- touch-strip edits ---

    /// A touch strip on Control Change or Pitchbend: the number and range of a Control Change, then in the
    /// strip's panel the mode, the settings of the mode and, on firmware that knows it, the touch control.
    void setupTouchstripEdits(eActionType action, const std::shared_ptr<TWL::Bar>& stripPanel);

    // --- key zones (the keyboards) ---

    /// The name panel for key zones: "Key Zone" and the zones' label; disabled without a zone.
    void updateKeyZoneNamePanel(IKeyZoneSupport& model);
    /// The one key-zone tab: the zone type and, for zones that are on, their parameters.
    void updateKeyZoneValueEditWidget(IKeyZoneSupport& model);
    /// Appends the keys, channel, transpose, velocity curve and colour of the selected zones to the tab.
    void updateKeyZoneParameterPanel(IKeyZoneSupport& model, const std::shared_ptr<TWL::Bar>& tab);

    const std::shared_ptr<TWL::Bar>& getControllerModePanel() const { return m_controllerModePanel; }
    const std::shared_ptr<TWL::ButtonMenu>& getControllerModeMenu() const { return m_controllerModeMenu; }

    /// The title of each MIDI type.
    std::map<int, std::string> m_midiTypeTitles;

    // The widgets the refresh keeps or rebuilds (read by tests and by the per-kind set-ups).
    const std::shared_ptr<TWL::Bar>& getAssignNamePanel() const { return m_assignNamePanel; }
    const std::shared_ptr<TWL::Label>& getControlNameLabel() const { return m_controlNameLabel; }
    const std::shared_ptr<TWL::Label>& getCurrentGroupLabel() const { return m_currentGroupLabel; }
    const std::shared_ptr<TWL::Label>& getCurrentGroupPrefixLabel() const
    {
        return m_currentGroupPrefixLabel;
    }
    const std::shared_ptr<TWL::TextEdit>& getNameEdit() const { return m_nameEdit; }
    /// Why there is nothing to edit for a clicked control without assignment; hidden otherwise.
    const std::shared_ptr<TWL::MultilineLabel>& getNoAssignmentHint() const { return m_noAssignmentHint; }
    const std::vector<std::shared_ptr<TWL::ButtonMenu>>& getTypeMenus() const { return m_typeMenus; }
    const std::shared_ptr<TWL::Bar>& getAssignmentTabStack() const { return m_assignmentTabStack; }
    const std::shared_ptr<TWL::Bar>& getTabBar() const { return m_tabBar; }
    const std::shared_ptr<TWL::Bar>& getValueEditWidget() const { return m_valueEditWidget; }
    const std::shared_ptr<TWL::Bar>& getVisualPanel() const { return m_visualPanel; }
    const std::shared_ptr<TWL::Bar>& getPageColorPanel() const { return m_pageColorPanel; }
    const std::shared_ptr<ColorValueEdit>& getPageColorEdit() const { return m_pageColorEdit; }
    eActionType getCurrentPage() const { return m_currentPage; }
    /// The "ParameterPanel" of an action's tab; null when the action has no tab.
    std::shared_ptr<TWL::Bar> getParameterPanel(eActionType action) const;

private:
    /// What each control kind's set-up starts from: the model, the action's "ParameterPanel" and the
    /// selection's MIDI type in the action. No model when there is none or the action has no tab.
    struct tKindSetup
    {
        Model* m_pModel = nullptr;
        std::shared_ptr<TWL::Bar> m_pPanel;
        eMidiRemoteType m_eType = eMidiRemoteType(0);
    };

    tKindSetup startKindSetup(eActionType action) const;
    void buildNamePanel();
    /// The hint below the name row: shown, with its reason, while the selection is a control without
    /// assignment (one the device keeps to itself, or one its template leaves out).
    void showNoAssignmentHint(const Model& model);
    /// The selected controller's model; null without one.
    static Model* currentModel();
    /// Whether the LED settings are shown for an action.
    static bool isVisualPanelShown(Model& model, eActionType action);
    /// The control id as the name label shows it: "multi", or a space between a known prefix and a digit.
    static std::string getGUILabelForSelectedAssignmentId(const Multiple<std::string>& id);
    /// The heading's text for the model's selection: "multi" for several controls, else the control's
    /// name as its template shows it to people; without a row, the name of a control shown without
    /// assignment, else "(none)".
    static std::string getHeadingForSelection(const Model& model);
    void updateVisualPanel(Model& model, eActionType action);
    /// The type menu's entries for the control type of the action's assignment.
    void addTypeMenuEntries(Model& model, HWL2::IAssignment::eType type, eActionType action);
    /// The type menu's text and the channel edit; false when the tab gets no further edits.
    bool setupTypeAndChannel(Model& model, TWL::Bar& parameterPanel, eActionType action);
    /// The edits of the control type; each kind's set-up goes here as it is built.
    void setupKindEdits(HWL2::IAssignment::eType type, eActionType action,
                        const std::shared_ptr<TWL::Bar>& touchstripPanel);
    /// The LED edits of an encoder that is an LED strip, into the visual panel (main action only).
    void setupStripKnobLEDEdits(Model& model, const HWL2::Assignment& current, eActionType action);
    /// The "Mode" row of a Control Change wheel or encoder, reading and writing the action's own mode.
    void createControllerModeRow(Model& model, TWL::Bar& panel, eActionType action);

    std::shared_ptr<TWL::Bar> m_assignNamePanel;
    std::shared_ptr<TWL::Label> m_currentGroupLabel;
    std::shared_ptr<TWL::Label> m_currentGroupPrefixLabel;
    std::shared_ptr<TWL::Label> m_controlNameLabel;
    std::shared_ptr<TWL::TextEdit> m_nameEdit;
    std::shared_ptr<TWL::MultilineLabel> m_noAssignmentHint;
    std::vector<std::shared_ptr<TWL::ButtonMenu>> m_typeMenus;
    std::shared_ptr<TWL::Bar> m_assignmentTabStack;
    eActionType m_currentPage = IAssignmentSupport::eActionMain;
    std::shared_ptr<TWL::Bar> m_tabBar;
    std::shared_ptr<TWL::Bar> m_valueEditWidget;
    std::shared_ptr<TWL::Bar> m_visualPanel;
    std::shared_ptr<TWL::Bar> m_pageColorPanel;
    std::shared_ptr<ColorValueEdit> m_pageColorEdit;
    /// The last controller-mode row built; kept until the next one replaces it.
    std::shared_ptr<TWL::Bar> m_controllerModePanel;
    std::shared_ptr<TWL::ButtonMenu> m_controllerModeMenu;
};

} // namespace VX
