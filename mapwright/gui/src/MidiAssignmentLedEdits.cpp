/*
 * Builds the LED edits of the selected controls: who drives the LED, its style, and for RGB LEDs
 * the colour mode and colours. createLEDSettingsEdits is the entry for buttons and pads, while the
 * knob setup calls the inner steps directly with its own choices. Each edit is inserted into the
 * container the caller passes, shows the model's current value and writes changes back through a
 * captured model pointer, so the model must outlive the edits.
 */
#include "vx/mapwright/ChoiceValueEdits.h"
#include "vx/mapwright/ColorValueEdit.h"
#include "vx/mapwright/MidiAssignmentPanel.h"
#include "vx/mapwright/Model.h"

namespace VX
{

// Adds the control edit and, for RGB LEDs, the colour mode and colour edits. It can be called for
// any selection, since it does nothing when there is no visual panel or the panel is not to be
// shown.
void MidiAssignmentPanel::createLEDSettingsEdits(Model& model, eActionType action)
{
    // The same answers decide whether the visual panel is shown at all.
    if (!m_visualPanel || !isVisualPanelShown(model, action))
        return;
    const LEDColorType colorType = model.getSelectedAssignmentLEDColorType(action).getValue();
    const Multiple<LEDControlType> controlType = model.getSelectedAssignmentLEDControlType(action);
    // The style is declined here, so the empty style and the false flags after it have no effect
    // on what is built.
    createLEDControlAndStyleEdits(model, action, *m_visualPanel, colorType, false, controlType, false,
                                  Multiple<LEDStyleType>(), false, false);
    if (colorType == eLEDColorRGB)
        createLEDStyleRGBEdits(model, action, controlType.getValue(), true, *m_visualPanel);
}

// Adds the control edit first and the style edit after it, each on its own condition, so a
// selection may get both, one or neither.
void MidiAssignmentPanel::createLEDControlAndStyleEdits(Model& model, eActionType action,
                                                        TWL::Widget& container, LEDColorType colorType,
                                                        bool hybrid, Multiple<LEDControlType> controlType,
                                                        bool styleWanted, Multiple<LEDStyleType> style,
                                                        bool colorBit, bool colorBitInverted)
{
    // Offered whichever way the selection agrees, also when none of its LEDs follows MIDI.
    if (model.getSelectedAssignmentHasLEDControlMode(action).getState() == Multiple<bool>::eStateOne)
        createLEDControlEdit(model, action, container, colorType, controlType, hybrid);
    // A style needs one agreed control type that is not hybrid. With a mixed or hybrid selection
    // the style edit is left out even if the caller wants it.
    if (styleWanted && !controlType.hasSeveralValues() && controlType.getValue() != eLEDControlHybrid)
        createLEDStyleEdit(model, action, container, colorType, style, colorBit, colorBitInverted);
}

std::shared_ptr<ButtonLEDControl>
MidiAssignmentPanel::createLEDControlEdit(Model& model, eActionType action, TWL::Widget& container,
                                          LEDColorType colorType, Multiple<LEDControlType> controlType,
                                          bool hybrid)
{
    // The hybrid choice is for RGB LEDs only; for another colour type the caller's flag is
    // ignored.
    auto edit = std::make_shared<ButtonLEDControl>(controlType, hybrid && colorType == eLEDColorRGB);
    container.insertChild(edit, "ButtonLEDMode");
    Model* const target = &model;
    edit->valueChanged.connect([target, action](LEDControlType type)
                               { target->setSelectedAssignmentLEDControlType(type, action); });
    return edit;
}

std::shared_ptr<ButtonLEDStyle> MidiAssignmentPanel::createLEDStyleEdit(Model& model, eActionType action,
                                                                        TWL::Widget& container,
                                                                        LEDColorType colorType,
                                                                        Multiple<LEDStyleType> style,
                                                                        bool colorBit, bool colorBitInverted)
{
    auto edit = std::make_shared<ButtonLEDStyle>(style, colorType, colorBit, colorBitInverted);
    container.insertChild(edit, "ButtonLEDStyle");
    Model* const target = &model;
    // The style and its colour variant arrive in one signal and go to the model in one call, so
    // neither is stored without the other.
    edit->valueChanged.connect([target, action](LEDStyleType value, bool colourVariant)
                               { target->setSelectedAssignmentLEDStyleType(value, action, colourVariant); });
    return edit;
}

// Adds the colour mode choice if wanted, then one or two colour fields to match the mode. Dual
// mode gives "Color On" and "Color Off", single mode gives "Color Value", and other modes give no
// field.
void MidiAssignmentPanel::createLEDStyleRGBEdits(Model& model, eActionType action, LEDControlType controlType,
                                                 bool colorModeWanted, TWL::Widget& container)
{
    using IL = HWL2::ILEDProperties;
    const Multiple<IL::eLEDColorMode> mode = model.getSelectedAssignmentLEDColorMode(action);
    Model* const target = &model;
    if (colorModeWanted)
    {
        // The colour of an LED that the device drives itself cannot come from MIDI.
        auto edit = std::make_shared<ColorModeEdit>(mode, model.supportsHSBFeedbackMode(),
                                                    controlType != eLEDControlMidiOut);
        container.insertChild(edit, "ButtonTypeEdit");
        edit->valueChanged.connect([target, action](IL::eLEDColorMode value)
                                   { target->setLEDColorModeForSelectedAssignment(value, action); });
    }
    // Colour fields need one agreed mode. The mode choice has been inserted by now, so a mixed
    // selection can still be given a common mode.
    if (mode.getState() != Multiple<IL::eLEDColorMode>::eStateOne)
        return;
    // The colours belong to the main action's first colour LED, whatever tab shows them.
    const auto onColor = [target](unsigned colour) { target->setSelectedAssignmentLEDOnColor(colour); };
    // Single mode shows and stores its one colour as the On colour, the same value that dual mode
    // uses, which is why both share one handler.
    switch (mode.getValue())
    {
    case IL::eDual:
        createColorEdit(container, "Color On", model.getSelectedAssignmentLEDOnColor(), onColor);
        createColorEdit(container, "Color Off", model.getSelectedAssignmentLEDOffColor(),
                        [target](unsigned colour) { target->setSelectedAssignmentLEDOffColor(colour); });
        break;
    case IL::eSingle:
        createColorEdit(container, "Color Value", model.getSelectedAssignmentLEDOnColor(), onColor);
        break;
    default:
        // HSB and indexed colours come with the MIDI messages.
        break;
    }
}

// The edit keeps the callback after this method returns, so whatever the callback captures must
// stay valid as long as the edit. The callers capture the model pointer by value for this reason,
// not a reference to a local.
void MidiAssignmentPanel::createColorEdit(TWL::Widget& container, const std::string& title,
                                          Multiple<unsigned> shown, std::function<void(unsigned)> onSelected)
{
    auto edit = std::make_shared<ColorValueEdit>(title);
    container.insertChild(edit, "ButtonColorMenu");
    edit->m_onColorSelected = std::move(onSelected);
    edit->showColor(shown.getValue(), shown.hasSeveralValues());
}

} // namespace VX
