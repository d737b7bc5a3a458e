/*
 * Fills the assignment panel with the edits for one action of the selected button, pad or knob.
 * Each setup method that starts from an action asks startKindSetup for the model, the panel and
 * the MIDI type, does nothing when there is no model, and then inserts edits in the order in which
 * they follow each other. Edits are loaded from the model, and their signals write changes back to
 * it for the same action. Buttons and pad hits share setupTriggerBehavior, where the button
 * behaviour decides which value edits appear. LED edits go into the separate visual panel, not
 * among the value edits.
 */
#include "AssignmentEditDetail.h"
#include "vx/hwl2/ProductDB.h"
#include "vx/mapwright/ChoiceValueEdits.h"
#include "vx/mapwright/MidiAssignmentPanel.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/NumberValueEdits.h"

namespace VX
{

namespace
{

using IM = HWL2::IMidiAssignment;
using IA = HWL2::IAssignment;
using IB = HWL2::IButtonAssignment;
using IK = HWL2::IKnobAssignment;

/// The bits of a knob that really is a level meter, an LED chain or a seven-segment display.
constexpr unsigned s_nLEDDisplayFlags = IA::eFlagValueLEDs | IA::eFlagSingleLampChain | IA::eFlagSevenSegment;
// These are counts of values, not highest values, because setRange takes a first value and a
// count. From 0, a count of 128 ends at 127, 16384 ends at 16383 and 101 percent values end at
// 100.
constexpr int s_nSevenBitValues = 128;
constexpr int s_nFourteenBitValues = 16384;
constexpr int s_nPercentValues = 101;

bool isMCUType(IM::eMidiRemoteType type)
{
    // This depends on the order of the enumeration: whatever stands between eMackieButton and
    // eMackieWheel counts as an MCU type, so an enumerator added or moved there changes the edits
    // shown.
    return type >= IM::eMackieButton && type <= IM::eMackieWheel;
}

/// The types whose messages carry a number of their own.
bool hasMidiNumber(IM::eMidiRemoteType type)
{
    // Types left out here, such as pitch bend and program change, get no number edit from the
    // callers that ask this first.
    return type == IM::eNote || type == IM::ePolyPressure || type == IM::eControlChange || isMCUType(type);
}

bool isTransportStartStop(IM::eMidiRemoteType type)
{
    // These MIDI messages are a single byte without data, so there is no value, range or step to
    // edit for them.
    return type == IM::eStart || type == IM::eContinue || type == IM::eStop;
}

void addMidiNumberEdit(IM::eMidiRemoteType type, Model& model, TWL::Bar& panel,
                       IAssignmentSupport::eActionType action)
{
    panel.insertChild(MidiAssignmentPanel::createOneValueEditMidiID(type, &model, action), "Edit");
}

/// "Value": the selection's maximum ("on" of a button), over `count` values from 0; a pitch bend's shown
/// around its centre.
void addValueEdit(Model& model, TWL::Bar& panel, IAssignmentSupport::eActionType action, int count,
                  bool pitchBend = false)
{
    auto value = std::make_shared<OneValueEdit>("Value", "");
    panel.insertChild(value, "ValueEdit");
    value->setRange(0, count, false);
    if (pitchBend)
        setupDraggerPB(value->getEdit());
    // The handler holds a plain pointer, so the model must outlive the edit. The action is copied,
    // which ties the edit to the action it was built for.
    Model* const target = &model;
    value->valueChanged.connect([target, action](int v)
                                { target->setSelectedAssignmentMaxValue(v, action); });
    value->setValue(
        DETAIL::selectionValue<int>(model, action, [](const HWL2::Assignment& a) { return a.getMax(); }),
        false);
}

/// The reaction "Up"/"Down", or "Release"/"Touch" for a touch-sensitive knob cap.
void addReactionEdit(Model& model, TWL::Bar& panel, IAssignmentSupport::eActionType action)
{
    // The touch answer is read as one value, which needs a selection that agrees on it.
    // setupTriggerBehavior calls this only after ruling out a mixed one.
    auto reaction =
        std::make_shared<ButtonReactionEdit>(model.getSelectedAssignmentIsCapacitiveTouch(action).getValue());
    panel.insertChild(reaction, "ButtonReactionEdit");
    reaction->setValueFrom(model.getButtonReactionForSelectedAssignment(action));
    Model* const target = &model;
    // Connected after the stored reaction has been loaded, so loading cannot reach this handler
    // and write to the model.
    reaction->valueChanged.connect([target, action](IB::eButtonReaction value)
                                   { target->setButtonReactionForSelectedAssignment(value, action); });
}

/// "Threshold" of a pad's pressure in percent; "Off" and "On" are independent of each other.
void addThresholdEdit(Model& model, TWL::Bar& panel, IAssignmentSupport::eActionType action)
{
    auto threshold =
        std::make_shared<RangeEdit>("Threshold", "Off", "On", "%", RangeEditValueValidator::eNoRule, false);
    threshold->setRange(0, s_nPercentValues, false);
    threshold->setValues(model.getSelectedAssignmentThresholdOffValue(action),
                         model.getSelectedAssignmentThresholdOnValue(action), false);
    Model* const target = &model;
    threshold->minValueChanged.connect([target, action](int percent)
                                       { target->setSelectedAssignmentThresholdOffValue(percent, action); });
    threshold->maxValueChanged.connect([target, action](int percent)
                                       { target->setSelectedAssignmentThresholdOnValue(percent, action); });
    panel.insertChild(threshold, "ThresholdEdit");
}

} // namespace

// Inserts the number edit first, then the behaviour or LED edits, and a display column's colour
// last. A Control Change button, for example, gets its number, its button type, the values for
// that type and then its LED settings.
void MidiAssignmentPanel::setupButtonEdits(eActionType action)
{
    const auto [model, panel, type] = startKindSetup(action);
    if (model == nullptr)
        return;
    if (hasMidiNumber(type))
        addMidiNumberEdit(type, *model, *panel, action);
    // One branch or the other, never both: setupTriggerBehavior adds the LED settings itself at
    // its end, so calling both would insert them twice.
    if (isMCUType(type))
        createLEDSettingsEdits(*model, action);
    else
        setupTriggerBehavior(action, type, false);
    if (model->isDisplayColumnColorEditNeeded(action))
        DETAIL::addDisplayColumnColorEdit(*model, *panel);
}

// Works like the button setup but passes true for a pad, which gives a note a velocity range
// instead of a single value and leaves out the reaction edit.
void MidiAssignmentPanel::setupPadTriggerEdits(eActionType action)
{
    const auto [model, panel, type] = startKindSetup(action);
    if (model == nullptr)
        return;
    if (hasMidiNumber(type))
        addMidiNumberEdit(type, *model, *panel, action);
    // A pad's hit on an MCU type sends its button: nothing more to set, not even its LED.
    if (!isMCUType(type))
        setupTriggerBehavior(action, type, true);
}

// Adds the button type choice, the value edits that fit the current behaviour, and the LED
// settings. Gate on a Control Change button gives a value range; Trigger on a pitch bend button
// gives one value of 0 to 16383 and a reaction.
void MidiAssignmentPanel::setupTriggerBehavior(eActionType action, eMidiRemoteType type, bool pad)
{
    // The caller passes the type it decided on.
    [[maybe_unused]] const auto [model, panel, selectionType] = startKindSetup(action);
    if (model == nullptr)
        return;
    const Multiple<IB::eButtonBehavior> behavior = model->getSelectedAssignmentButtonBehavior(action);
    // Pads have no reaction; a selection that mixes touch caps and buttons has no common titles for one.
    const bool reactionWanted =
        !pad && !model->getSelectedAssignmentIsCapacitiveTouch(action).hasSeveralValues();

    // Start, Continue and Stop leave early, so they get neither the button type choice nor LED
    // settings from here; a reaction is the most they show.
    if (isTransportStartStop(type))
    {
        if (reactionWanted)
            addReactionEdit(*model, *panel, action);
        return;
    }

    auto typeEdit = std::make_shared<ButtonTypeEdit>(type, behavior);
    panel->insertChild(typeEdit, "ButtonTypeEdit");
    // A plain local pointer is captured because older C++ standards do not let a lambda capture a
    // structured binding such as model.
    Model* const target = model;
    typeEdit->valueChanged.connect([target, action](IB::eButtonBehavior value)
                                   { target->setButtonBehaviorForSelectedAssignment(value, action); });

    // When the selected behaviours differ, the value edits are skipped, since each behaviour needs
    // different ones. The type choice and the LED settings still appear.
    if (!behavior.hasSeveralValues())
    {
        switch (behavior.getValue())
        {
        case IB::eToggle:
        case IB::eGate:
            // A pad's note has a velocity range, a button's note has one "on" value of 0 to 127,
            // and other types have a value range.
            if (type == IM::eNote && pad)
                createRangeEdit(type, *model, action, *panel, eRangeVelocity);
            else if (type == IM::eNote)
                addValueEdit(*model, *panel, action, s_nSevenBitValues);
            else
                createRangeEdit(type, *model, action, *panel, eRangeValue);
            // Toggle and Gate share their value edits, but only Toggle also offers the reaction.
            if (behavior.getValue() == IB::eToggle && reactionWanted)
                addReactionEdit(*model, *panel, action);
            break;
        case IB::eTrigger:
        {
            // Pitch bend and song position carry 14-bit values, so their range has 16384 steps
            // where other types have 128. Only pitch bend is also shown around its centre.
            const bool wide = type == IM::ePitchBend || type == IM::eSongPosition;
            addValueEdit(*model, *panel, action, wide ? s_nFourteenBitValues : s_nSevenBitValues,
                         type == IM::ePitchBend);
            // Song Position sets where the song is: there is nothing to release.
            if (reactionWanted && type != IM::eSongPosition)
                addReactionEdit(*model, *panel, action);
            break;
        }
        case IB::eIncrement:
            createRangeEdit(type, *model, action, *panel, eRangeRange);
            createStepEdit(*panel, *model, action, type);
            if (reactionWanted)
                addReactionEdit(*model, *panel, action);
            break;
        default:
            break;
        }
    }
    createLEDSettingsEdits(*model, action);
}

// Pressure sent as a note needs a value and the two thresholds that switch it; other types get a
// range instead. Unlike the pad's hit, MCU types get no number edit here.
void MidiAssignmentPanel::setupPadPressureEdits(eActionType action)
{
    const auto [model, panel, type] = startKindSetup(action);
    if (model == nullptr)
        return;
    if (type == IM::eNote || type == IM::ePolyPressure || type == IM::eControlChange)
        addMidiNumberEdit(type, *model, *panel, action);
    if (type == IM::eNote)
    {
        addValueEdit(*model, *panel, action, s_nSevenBitValues);
        addThresholdEdit(*model, *panel, action);
    }
    else
    {
        createRangeEdit(type, *model, action, *panel, eRangeRange);
    }
    // While the pad's hit is switched off, its LED is set from the pressure.
    const HWL2::Assignment* hit = model->getCurrentSelectedAssignment(IAssignmentSupport::eActionMain);
    // A missing hit assignment does not count as switched off, so the LED settings stay out in
    // that case.
    if (action == IAssignmentSupport::eActionSpecial && hit != nullptr && !hit->isEnabled())
        createLEDSettingsEdits(*model, IAssignmentSupport::eActionSpecial);
}

// Tries the cases from special to general: level and LED displays, MCU types, endless knobs, then
// ordinary knobs. The first three can end the setup, so moving one changes which edits a knob
// gets.
void MidiAssignmentPanel::setupKnobEdits(eActionType action)
{
    const auto [model, panel, type] = startKindSetup(action);
    const HWL2::Assignment* current =
        model != nullptr ? model->getCurrentSelectedAssignment(action) : nullptr;
    // A null model also ends here, because it leaves current null. The visual panel is checked as
    // well since it is dereferenced below and in setupStripKnobLEDEdits, which does not test it
    // again.
    if (current == nullptr || !m_visualPanel)
        return;
    if (type == IM::eMackieMaster)
        return;

    // Remembers that the display case has inserted the number edit. A display whose LED colour
    // types do not agree falls through to the later cases, which would otherwise insert a second
    // one.
    bool numberShown = false;
    if (current->hasControlFlag(s_nLEDDisplayFlags))
    {
        addMidiNumberEdit(type, *model, *panel, action);
        numberShown = true;
        const Multiple<LEDColorType> colorType = model->getSelectedAssignmentLEDColorType();
        if (colorType.getState() == Multiple<LEDColorType>::eStateOne)
        {
            const Multiple<LEDControlType> controlType = model->getSelectedAssignmentLEDControlType();
            const Multiple<bool> styleType = model->getSelectedAssignmentHasLEDStyleType(action);
            const bool styleWanted =
                styleType.getState() == Multiple<bool>::eStateOne && styleType.getValue();
            bool colorBit = false;
            Multiple<LEDStyleType> style;
            // The style is queried only when the whole selection has one; otherwise the default
            // style and a false colour bit are passed on, and no style edit is made.
            if (styleWanted)
                style = model->getSelectedAssignmentLEDStyleType(colorBit);
            createLEDControlAndStyleEdits(*model, action, *m_visualPanel, colorType.getValue(), false,
                                          controlType, styleWanted, style, colorBit, false);
            return;
        }
    }

    if (isMCUType(type))
    {
        if (!numberShown)
            addMidiNumberEdit(type, *model, *panel, action);
        return;
    }

    if (current->getType() == IA::eKnob && current->getKnobKind() == IK::eEndless)
    {
        setupWheelEdits(action);
        setupStripKnobLEDEdits(*model, *current, action);
        return;
    }

    if (!numberShown && (type == IM::ePolyPressure || type == IM::eControlChange))
        addMidiNumberEdit(type, *model, *panel, action);
    createRangeEdit(type, *model, action, *panel, eRangeRange);
    DETAIL::addKnobDisplayEdits(*model, *panel, action, type != IM::eProgramChange && type != IM::ePitchBend);
}

void MidiAssignmentPanel::setupStripKnobLEDEdits(Model& model, const HWL2::Assignment& current,
                                                 eActionType action)
{
    // An LED strip mapped as a knob shows its LEDs' settings with the knob's main action only.
    if (!current.hasControlFlag(IA::eFlagLEDStrip) || action != IAssignmentSupport::eActionMain ||
        model.getSelectedAssignmentMidiControllerMode(action).hasSeveralValues())
        return;
    const Multiple<LEDColorType> colorType = model.getSelectedAssignmentLEDColorType(action);
    if (colorType.getState() != Multiple<LEDColorType>::eStateOne)
        return;
    const Multiple<LEDControlType> controlType = model.getSelectedAssignmentLEDControlType();
    bool colorBit = false;
    const Multiple<LEDStyleType> style = model.getSelectedAssignmentLEDStyleType(colorBit);
    // Only strip and RGB colour types get LED edits here; a knob with another colour type shows
    // none.
    switch (colorType.getValue())
    {
    case eLEDColorStripKnob:
        // One device shows its strip's colour variant the other way round.
        createLEDControlAndStyleEdits(model, action, *m_visualPanel, eLEDColorStripKnob, false, controlType,
                                      true, style, colorBit,
                                      model.getProductType() == HWL2::ProductDB::eProductDeckoraTrelkinR9);
        break;
    case eLEDColorRGB:
        createLEDControlAndStyleEdits(model, action, *m_visualPanel, eLEDColorRGB, true, controlType, true,
                                      style, false, false);
        // The false leaves out the colour mode choice, so only the colour fields of the current
        // mode are added. A mixed control type has no single value to pass, so it gets none.
        if (!controlType.hasSeveralValues())
            createLEDStyleRGBEdits(model, action, controlType.getValue(), false, *m_visualPanel);
        break;
    default:
        break;
    }
}

} // namespace VX
