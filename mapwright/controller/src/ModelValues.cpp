/*
 * Reads and edits the values of the selected controls, one action slot at a time. A typical getter
 * walks the selection rows of the current device section, takes the slot's assignment copy from
 * each and folds the values into one Multiple. A setter changes those copies in place, then calls
 * finishValueEdit, which runs writeSelection and, where asked, signals a refresh. Colour LED
 * values sit in children of the live template instead, so the methods that touch them hold the map
 * handler's lock around both the lookup and the use of the children.
 */
#include "vx/mapwright/Model.h"

#include "vx/hwl2/MapHandler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace VX
{

namespace
{

using IA = HWL2::IAssignment;
using IM = HWL2::IMidiAssignment;
using TouchStrip = HWL2::Assignment::tTouchStripSettings;

// Stands in for an eUpdateScope where an edit is written but no selection update is signalled.
// This is why finishValueEdit takes its scope as an int.
constexpr int kScopeNone = -1;
/// Bits of the LED pattern: the style in the low two, the colour variant above them.
constexpr std::uint16_t kLEDStyleMask = 0x3;
constexpr std::uint16_t kLEDColourVariantBit = 0x4;

/// The colour LED children (LED children of colour type 1) of a selected control, `a` being its selection
/// row's copy: the children are the current template's, looked up again by the control's name (the row's
/// own child pointers would be those of a template the map handler may have replaced since: a device's
/// focus reloads it on the service's thread). Under the map handler's lock; none when the current template
/// has no such control.
std::vector<HWL2::Assignment*> rgbChildren(const Model& model, const HWL2::Assignment& a)
{
    std::vector<HWL2::Assignment*> children;
    // The result points into the live template, so a caller takes the map handler's lock before
    // the call and keeps it until it has finished with the children.
    const HWL2::Assignment* live =
        model.findAssignmentUnlocked(model.getCurrentDeviceSection(), a.getControlID());
    if (live == nullptr)
        return children;
    // Template order is kept and null children are skipped. The order matters: callers that need
    // one representative LED take front(), so the getters and the on/off colour setters meet at
    // the same child.
    for (HWL2::Assignment* child : live->getChildren())
    {
        if (child != nullptr && child->getType() == IA::eLED &&
            child->getLEDColorType() == HWL2::ILEDProperties::eColorType1)
            children.push_back(child);
    }
    return children;
}

/// A stored fraction as a percentage 0..100. The small offset keeps a percentage that was stored as
/// a float (0.53f is a little below 0.53) from truncating to the one below.
int fractionToPercent(float fraction)
{
    // For 0.53f the product is about 52.999997; the offset lifts it to about 53.0001 and trunc
    // gives 53, where it would otherwise give 52. A real 53.9 still becomes 53.
    const double percent = std::trunc(static_cast<double>(fraction) * 100.0 + 1e-4);
    // Clamped while still a double, so a fraction far above 1 becomes 100 before the cast and
    // cannot overflow the int.
    return static_cast<int>(std::clamp(percent, 0.0, 100.0));
}

// The inverse of fractionToPercent, limited to 0..1: 150 is stored as 1.0 and -5 as 0. A
// percentage from 0 to 100 survives the round trip, as 53 goes to 0.53f and back to 53.
float percentToFraction(int percent)
{
    return static_cast<float>(std::clamp(static_cast<double>(percent) / 100.0, 0.0, 1.0));
}

// Translates a flag with two states, so the answer is one of two types. Whatever
// setSelectedAssignmentLEDControlType stored as true reads back as eLEDControlMidiOut.
LEDControlType ledControlTypeOf(const HWL2::Assignment& a)
{
    return a.getLEDOnIfDown() ? eLEDControlMidiOut : eLEDControlMidiIn;
}

// Adds read(*a) for each action in row order; Multiple::add decides how differing values combine.
// Without actions the result stays a default-constructed Multiple, which is how an empty selection
// reaches the callers.
template <class T, class Fn>
Multiple<T> collect(const std::vector<const HWL2::Assignment*>& actions, Fn read)
{
    Multiple<T> result;
    for (const HWL2::Assignment* a : actions)
        result.add(read(*a));
    return result;
}

} // namespace

// --- selection access ---

std::vector<const HWL2::Assignment*> Model::selectedActions(eActionType action) const
{
    // The pointers lead into the rows of the selection itself, so they must not be kept across
    // anything that rebuilds or resizes m_vecRows.
    std::vector<const HWL2::Assignment*> actions;
    const tSectionSelection* selection = getSectionSelection(getCurrentDeviceSection());
    // The range check has to come before the loop, because the action is used there as an index
    // into m_aActions.
    if (selection == nullptr || action >= kActionCount)
        return actions;
    // A row whose slot holds no action is left out, so the result can be shorter than the
    // selection and its positions do not match row numbers.
    for (const tSelectionRow& row : selection->m_vecRows)
    {
        if (holdsAction(row.m_aActions[action]))
            actions.push_back(&row.m_aActions[action]);
    }
    return actions;
}

// The writable twin of selectedActions, with the same filter and order. Setters change the rows'
// copies through these pointers; passing the change on is left to finishValueEdit, so each edit
// has to end with that call.
std::vector<HWL2::Assignment*> Model::selectedActionsForWrite(eActionType action)
{
    std::vector<HWL2::Assignment*> actions;
    tSectionSelection* selection = getSectionSelection(getCurrentDeviceSection());
    if (selection == nullptr || action >= kActionCount)
        return actions;
    for (tSelectionRow& row : selection->m_vecRows)
    {
        if (holdsAction(row.m_aActions[action]))
            actions.push_back(&row.m_aActions[action]);
    }
    return actions;
}

// The common end of the setters. If no selected row holds the action, nothing was changed, and
// both the write and the signal are skipped. Otherwise writeSelection comes first, so that whoever
// reacts to the signal finds the write already done.
void Model::finishValueEdit(eActionType action, int scope)
{
    if (selectedActions(action).empty())
        return;
    writeSelection(action);
    if (scope != kScopeNone)
        sigSelectionUpdate(static_cast<eUpdateScope>(scope));
}

// --- model-specific answers ---

bool Model::isPageColorEditNeeded(eActionType action) const
{
    if (!getPagesOfTypeEnabled(eSetGroups))
        return false;
    // The empty case needs its own answer, since all_of is true for an empty range and would offer
    // the page colour with nothing selected.
    const auto actions = selectedActions(action);
    if (actions.empty())
        return false;
    const HWL2::MapHandler* map = getMap();
    // Held across the whole all_of, because its predicate calls rgbChildren for each action of an
    // accepted type and so reads the live template.
    HWL2::IMapReadWriteAccess::tAutoLock lock(*map, HWL2::IMapReadWriteAccess::eLockRead);
    // One action of another type, or one without a colour LED child, is enough to turn the answer
    // to false. The type is tested first, which spares the template lookup for controls that fail
    // anyway.
    return std::all_of(actions.begin(), actions.end(),
                       [this](const HWL2::Assignment* a)
                       {
                           const IA::eType type = a->getType();
                           return (type == IA::eButton || type == IA::eFootswitch ||
                                   type == IA::ePadTrigger || type == IA::ePadPressure) &&
                                  !rgbChildren(*this, *a).empty();
                       });
}

void Model::setCurrentGroupPageColor(unsigned)
{
    assignmentChanged();
}

void Model::setDisplayInExplicitMCUMode(int) {}

bool Model::getDisplayColumnFromAssignment(const HWL2::Assignment&, unsigned&) const
{
    return false;
}

// Answers with the fixed value 0 in state eStateOne, so a caller sees one agreed value rather than
// a missing or mixed one.
Multiple<unsigned> Model::getSelectedAssignmentDisplayColumnColor() const
{
    return Multiple<unsigned>(0, Multiple<unsigned>::eStateOne);
}

void Model::setSelectedAssignmentDisplayColumnColor(unsigned) {}

// True while no selected action rules the edit out; an empty selection therefore answers true,
// unlike in isPageColorEditNeeded.
bool Model::isBipolarDisplayEditNeeded(eActionType action) const
{
    const auto actions = selectedActions(action);
    return std::all_of(actions.begin(), actions.end(),
                       [this](const HWL2::Assignment* a)
                       {
                           // An action passes as an endless knob without an LED strip whose
                           // display is not vertical and whose control is not listed in
                           // m_setNoBipolarDisplayControls. A single action that misses one of
                           // these conditions hides the edit for the whole selection.
                           return a->getType() == IA::eKnob &&
                                  a->getKnobKind() == HWL2::IKnobAssignment::eEndless &&
                                  !a->hasControlFlag(IA::eFlagLEDStrip) &&
                                  a->getDisplayDirection() != HWL2::IKnobAssignment::eVertical &&
                                  m_setNoBipolarDisplayControls.count(a->getControlID()) == 0;
                       });
}

bool Model::isDisplayDirectionEditNeeded(eActionType) const
{
    return false;
}

bool Model::isDisplayColumnColorEditNeeded(eActionType) const
{
    return false;
}

// Put the other way round from the bipolar check: it looks for a reason against the edit. One knob
// with an LED strip, or one control listed in m_setNoResolutionControls, is enough for false, and
// an empty selection gives true.
bool Model::isResolutionEditNeeded(eActionType action) const
{
    const auto actions = selectedActions(action);
    return std::none_of(actions.begin(), actions.end(),
                        [this](const HWL2::Assignment* a)
                        {
                            return (a->getType() == IA::eKnob && a->hasControlFlag(IA::eFlagLEDStrip)) ||
                                   m_setNoResolutionControls.count(a->getControlID()) != 0;
                        });
}

// --- getters ---

Multiple<IM::eMidiRemoteType> Model::getSelectedAssignmentMidiType(eActionType action) const
{
    return collect<IM::eMidiRemoteType>(selectedActions(action),
                                        [](const HWL2::Assignment& a) { return a.getMidiType(); });
}

Multiple<unsigned> Model::getSelectedAssignmentMidiChannel(eActionType action) const
{
    return collect<unsigned>(selectedActions(action),
                             [](const HWL2::Assignment& a) { return a.getChannel(); });
}

Multiple<unsigned> Model::getSelectedAssignmentMidiID(eActionType action) const
{
    return collect<unsigned>(selectedActions(action),
                             [](const HWL2::Assignment& a) { return a.getMidiID(); });
}

Multiple<IM::eMidiControllerMode> Model::getSelectedAssignmentMidiControllerMode(eActionType action) const
{
    return collect<IM::eMidiControllerMode>(selectedActions(action), [](const HWL2::Assignment& a)
                                            { return a.getMidiControllerMode(); });
}

Multiple<HWL2::IButtonAssignment::eButtonBehavior>
Model::getSelectedAssignmentButtonBehavior(eActionType action) const
{
    return collect<HWL2::IButtonAssignment::eButtonBehavior>(
        selectedActions(action), [](const HWL2::Assignment& a) { return a.getButtonBehavior(); });
}

Multiple<HWL2::IButtonAssignment::eButtonReaction>
Model::getButtonReactionForSelectedAssignment(eActionType action) const
{
    return collect<HWL2::IButtonAssignment::eButtonReaction>(
        selectedActions(action), [](const HWL2::Assignment& a) { return a.getButtonReaction(); });
}

Multiple<int> Model::getSelectedAssignmentThresholdOffValue(eActionType action) const
{
    return collect<int>(selectedActions(action),
                        [](const HWL2::Assignment& a) { return fractionToPercent(a.getNoteOffThreshold()); });
}

Multiple<int> Model::getSelectedAssignmentThresholdOnValue(eActionType action) const
{
    return collect<int>(selectedActions(action),
                        [](const HWL2::Assignment& a) { return fractionToPercent(a.getNoteOnThreshold()); });
}

// Walks the rows itself instead of using selectedActions, because the answer depends on two slots
// of the same row: the main control and the slot asked about. Rows are not filtered by holdsAction
// here, so each adds an answer.
Multiple<bool> Model::getSelectedAssignmentIsCapacitiveTouch(eActionType action) const
{
    Multiple<bool> result;
    const tSectionSelection* selection = getSectionSelection(getCurrentDeviceSection());
    if (selection == nullptr || action >= kActionCount)
        return result;
    for (const tSelectionRow& row : selection->m_vecRows)
    {
        const IA::eType main = row.m_aActions[eActionMain].getType();
        const IA::eType touch = row.m_aActions[action].getType();
        // Over a knob, a button or footswitch in a slot other than eActionMain counts as touch.
        // Over a wheel this holds for eActionExtra alone: the same button in eActionSpecial gives
        // false. Asking about eActionMain adds false for each row.
        const bool underKnob = main == IA::eKnob || (action == eActionExtra && main == IA::eWheel);
        result.add(action != eActionMain && underKnob && (touch == IA::eButton || touch == IA::eFootswitch));
    }
    return result;
}

Multiple<bool> Model::getSelectedAssignmentHasLEDSettings(eActionType action) const
{
    return collect<bool>(selectedActions(action),
                         [](const HWL2::Assignment& a) { return a.hasLEDSettings(); });
}

Multiple<bool> Model::getSelectedAssignmentHasLEDControlMode(eActionType action) const
{
    // Asks about the LED settings first. Unless the selection agrees on having them, the answer is
    // false with the state of that first question, so a mixed or empty state is passed on to the
    // caller.
    const Multiple<bool> settings = getSelectedAssignmentHasLEDSettings(action);
    if (settings.getState() != Multiple<bool>::eStateOne || !settings.getValue())
        return Multiple<bool>(false, settings.getState());
    Multiple<bool> result;
    // Used without a null check, which relies on the early return above: without a selection
    // nothing was added to the settings answer, and an empty Multiple has to leave through that
    // return.
    const tSectionSelection* selection = getSectionSelection(getCurrentDeviceSection());
    for (const tSelectionRow& row : selection->m_vecRows)
    {
        const HWL2::Assignment& main = row.m_aActions[eActionMain];
        const HWL2::Assignment* a = &row.m_aActions[action];
        if (!holdsAction(*a))
            continue;
        // A pad's pressure slot answers with the pad itself while the pad is off.
        if (action == eActionSpecial && main.getType() == IA::ePadTrigger && !main.isEnabled())
            a = &main;
        result.add(a->hasLEDControlMode());
    }
    return result;
}

Multiple<bool> Model::getSelectedAssignmentHasLEDStyleType(eActionType action) const
{
    Multiple<bool> result;
    for (const HWL2::Assignment* a : selectedActions(action))
    {
        // One action that is neither knob nor pedal discards the answers gathered so far and
        // returns an empty Multiple. That differs from adding false, which would report a known or
        // mixed answer.
        if (a->getType() != IA::eKnob && a->getType() != IA::ePedal)
            return Multiple<bool>();
        result.add(a->hasLEDSettings() &&
                   !a->hasControlFlag(IA::eFlagSingleLampChain | IA::eFlagSevenSegment));
    }
    return result;
}

Multiple<LEDColorType> Model::getSelectedAssignmentLEDColorType() const
{
    return getSelectedAssignmentLEDColorType(eActionMain);
}

Multiple<LEDColorType> Model::getSelectedAssignmentLEDColorType(eActionType action) const
{
    Multiple<LEDColorType> result;
    const HWL2::MapHandler* map = getMap();
    // Taken before the loop and kept to the end of the method, since rgbChildren is called for
    // each action that has LED settings.
    HWL2::IMapReadWriteAccess::tAutoLock lock(*map, HWL2::IMapReadWriteAccess::eLockRead);
    for (const HWL2::Assignment* a : selectedActions(action))
    {
        // An action without LED settings voids the answer for the whole selection, including the
        // types already added.
        if (!a->hasLEDSettings())
            return Multiple<LEDColorType>();
        // The colour children are tested before the strip flag, so a knob with both is reported as
        // eLEDColorRGB. eLEDColorPlain is what remains when neither applies.
        if (!rgbChildren(*this, *a).empty())
            result.add(eLEDColorRGB);
        else if (a->getType() == IA::eKnob && a->hasControlFlag(IA::eFlagLEDStrip))
            result.add(eLEDColorStripKnob);
        else
            result.add(eLEDColorPlain);
    }
    return result;
}

Multiple<LEDControlType> Model::getSelectedAssignmentLEDControlType() const
{
    return getSelectedAssignmentLEDControlType(eActionMain);
}

Multiple<LEDControlType> Model::getSelectedAssignmentLEDControlType(eActionType action) const
{
    return collect<LEDControlType>(selectedActions(action), ledControlTypeOf);
}

Multiple<LEDStyleType> Model::getSelectedAssignmentLEDStyleType(bool& colourVariant) const
{
    const auto actions = selectedActions(eActionMain);
    // The variant comes from the first selected action alone and is not compared with the others,
    // while the style below is merged over the whole selection. A pattern of 0x6 gives style 2
    // with the variant set; with nothing selected the variant is false.
    colourVariant = !actions.empty() && (actions.front()->getLEDPattern() & kLEDColourVariantBit) != 0;
    return collect<LEDStyleType>(actions, [](const HWL2::Assignment& a)
                                 { return static_cast<LEDStyleType>(a.getLEDPattern() & kLEDStyleMask); });
}

Multiple<HWL2::ILEDProperties::eLEDColorMode>
Model::getSelectedAssignmentLEDColorMode(eActionType action) const
{
    Multiple<HWL2::ILEDProperties::eLEDColorMode> result;
    const HWL2::MapHandler* map = getMap();
    HWL2::IMapReadWriteAccess::tAutoLock lock(*map, HWL2::IMapReadWriteAccess::eLockRead);
    for (const HWL2::Assignment* a : selectedActions(action))
    {
        const auto children = rgbChildren(*this, *a);
        // Rows without colour children are passed over and do not void the answer, so in a mixed
        // selection the result speaks for the colour LEDs alone.
        if (children.empty())
            continue;
        // The first colour child speaks for its control. A stored mode beyond eIndexed is reported
        // as eSingle, which keeps the result within the modes up to eIndexed.
        const auto mode = children.front()->getLEDColorMode();
        result.add(mode > HWL2::ILEDProperties::eIndexed ? HWL2::ILEDProperties::eSingle : mode);
    }
    return result;
}

Multiple<unsigned> Model::getSelectedAssignmentLEDOnColor() const
{
    Multiple<unsigned> result;
    const HWL2::MapHandler* map = getMap();
    HWL2::IMapReadWriteAccess::tAutoLock lock(*map, HWL2::IMapReadWriteAccess::eLockRead);
    for (const HWL2::Assignment* a : selectedActions(eActionMain))
    {
        // The index is read from the first colour child, the one setSelectedAssignmentLEDOnColor
        // writes. Controls without colour children add nothing.
        const auto children = rgbChildren(*this, *a);
        if (!children.empty())
            result.add(children.front()->getLEDOnColorIndex());
    }
    return result;
}

Multiple<unsigned> Model::getSelectedAssignmentLEDOffColor() const
{
    Multiple<unsigned> result;
    const HWL2::MapHandler* map = getMap();
    HWL2::IMapReadWriteAccess::tAutoLock lock(*map, HWL2::IMapReadWriteAccess::eLockRead);
    for (const HWL2::Assignment* a : selectedActions(eActionMain))
    {
        // Reads the child that setSelectedAssignmentLEDOffColor writes, so a colour set there is
        // found again here.
        const auto children = rgbChildren(*this, *a);
        if (!children.empty())
            result.add(children.front()->getLEDOffColorIndex());
    }
    return result;
}

// --- setters ---

void Model::setSelectedAssignmentMidiType(IM::eMidiRemoteType type, eActionType action)
{
    // The type also feeds getValueLimit and getIncLimit, so it decides the range to which later
    // minimum, maximum and increment edits are clamped.
    for (HWL2::Assignment* a : selectedActionsForWrite(action))
        a->setMidiType(type);
    finishValueEdit(action, eUpdateScopeStructure);
}

void Model::setSelectedAssignmentMidiChannel(unsigned channel, eActionType action)
{
    // Channels count from 0 to 15. The limit is applied before the narrowing cast: 256 becomes 15,
    // while casting first would turn it into 0.
    for (HWL2::Assignment* a : selectedActionsForWrite(action))
        a->setChannel(static_cast<unsigned char>(std::min(channel, 15u)));
    finishValueEdit(action, eUpdateScopeValue);
}

void Model::setSelectedAssignmentMidiID(int number, eActionType action)
{
    // Clamped to 0..127 before the cast, so 300 is stored as 127 and -1 as 0. Without the clamp
    // 300 would wrap to 44.
    for (HWL2::Assignment* a : selectedActionsForWrite(action))
        a->setMidiID(static_cast<unsigned char>(std::clamp(number, 0, 127)));
    finishValueEdit(action, eUpdateScopeValue);
}

void Model::setSelectedAssignmentMidiControllerMode(IM::eMidiControllerMode mode, eActionType action)
{
    for (HWL2::Assignment* a : selectedActionsForWrite(action))
        a->setMidiControllerMode(mode);
    finishValueEdit(action, eUpdateScopeStructure);
}

void Model::setSelectedAssignmentMinValue(int value, eActionType action)
{
    // The upper limit is looked up for each action, since it depends on that action's MIDI type.
    // One value given to a selection of mixed types may therefore be stored differently from row
    // to row.
    for (HWL2::Assignment* a : selectedActionsForWrite(action))
        a->setMin(std::clamp(value, 0, HWL2::Assignment::getValueLimit(a->getMidiType())));
    finishValueEdit(action, eUpdateScopeValue);
}

void Model::setSelectedAssignmentMaxValue(int value, eActionType action)
{
    // Limited by the MIDI type in the same way as the minimum. The two are clamped independently
    // and not against each other.
    for (HWL2::Assignment* a : selectedActionsForWrite(action))
        a->setMax(std::clamp(value, 0, HWL2::Assignment::getValueLimit(a->getMidiType())));
    finishValueEdit(action, eUpdateScopeValue);
}

void Model::setSelectedAssignmentIncValue(int value, eActionType action)
{
    for (HWL2::Assignment* a : selectedActionsForWrite(action))
    {
        // An increment may be negative, so the limit applies on both sides of zero.
        const int limit = HWL2::Assignment::getIncLimit(a->getMidiType());
        a->setInc(std::clamp(value, -limit, limit));
    }
    finishValueEdit(action, eUpdateScopeValue);
}

void Model::setSelectedAssignmentWrapMode(bool wrap, eActionType action)
{
    for (HWL2::Assignment* a : selectedActionsForWrite(action))
        a->setWrap(wrap);
    finishValueEdit(action, kScopeNone);
}

void Model::setSelectedAssignmentKnobRange(int degrees, eActionType action)
{
    // The range runs from 30 to 3600 degrees, ten full turns: 10 is stored as 30 and 5000 as 3600.
    for (HWL2::Assignment* a : selectedActionsForWrite(action))
        a->setRange(std::clamp(degrees, 30, 3600));
    finishValueEdit(action, kScopeNone);
}

void Model::setSelectedAssignmentKnobSteps(int steps, eActionType action)
{
    for (HWL2::Assignment* a : selectedActionsForWrite(action))
        a->setSteps(static_cast<unsigned>(steps));
    finishValueEdit(action, kScopeNone);
}

void Model::setSelectedAssignmentTickResolution(int ticks, eActionType action)
{
    for (HWL2::Assignment* a : selectedActionsForWrite(action))
        a->setTicksPerStep(static_cast<unsigned>(ticks));
    finishValueEdit(action, kScopeNone);
}

void Model::setSelectedAssignmentKnobDisplayDirection(HWL2::IKnobAssignment::eKnobDisplayDirection direction,
                                                      eActionType action)
{
    for (HWL2::Assignment* a : selectedActionsForWrite(action))
    {
        // Other controls in a mixed selection keep their values, but finishValueEdit still runs
        // for the whole selection afterwards.
        if (a->getType() == IA::eKnob)
            a->setDisplayDirection(direction);
    }
    finishValueEdit(action, eUpdateScopeStructure);
}

void Model::setSelectedAssignmentKnobBipolarDisplayMode(HWL2::IKnobAssignment::eKnobBipolarDisplay display,
                                                        eActionType action)
{
    for (HWL2::Assignment* a : selectedActionsForWrite(action))
    {
        if (a->getType() != IA::eKnob)
            continue;
        a->setBipolarDisplay(display);
        // The default value moves with the display mode: halfway between minimum and maximum for
        // eBipolar, otherwise the minimum. With limits of 20 and 100 that is 60 or 20. The limits
        // are read at this moment, so later changes to them do not pass through here.
        a->setDefault(display == HWL2::IKnobAssignment::eBipolar ? (a->getMin() + a->getMax()) / 2
                                                                 : a->getMin());
    }
    finishValueEdit(action, eUpdateScopeValue);
}

void Model::setButtonBehaviorForSelectedAssignment(HWL2::IButtonAssignment::eButtonBehavior behavior,
                                                   eActionType action)
{
    for (HWL2::Assignment* a : selectedActionsForWrite(action))
        a->setButtonBehavior(behavior);
    finishValueEdit(action, eUpdateScopeStructure);
}

void Model::setButtonReactionForSelectedAssignment(HWL2::IButtonAssignment::eButtonReaction reaction,
                                                   eActionType action)
{
    for (HWL2::Assignment* a : selectedActionsForWrite(action))
        a->setButtonReaction(reaction);
    finishValueEdit(action, kScopeNone);
}

void Model::setSelectedAssignmentThresholdOffValue(int percent, eActionType action)
{
    for (HWL2::Assignment* a : selectedActionsForWrite(action))
        a->setNoteOffThreshold(percentToFraction(percent));
    finishValueEdit(action, kScopeNone);
}

void Model::setSelectedAssignmentThresholdOnValue(int percent, eActionType action)
{
    for (HWL2::Assignment* a : selectedActionsForWrite(action))
        a->setNoteOnThreshold(percentToFraction(percent));
    finishValueEdit(action, kScopeNone);
}

// Sets one field of the touch strip settings, chosen by a pointer to member, so a single body
// serves fields of different widths. T is the field's own type.
template <class T>
void Model::setSelectedAssignmentTouchstripSetting(T TouchStrip::*setting, unsigned value, eActionType action)
{
    for (HWL2::Assignment* a : selectedActionsForWrite(action))
    {
        if (a->getType() != IA::eTouchStrip)
            continue;
        // The settings are exchanged as a whole: copy them, change one field, set them back. The
        // other fields keep their values.
        TouchStrip settings = a->getTouchStripSettings();
        // The value has to fit the field, as the cast drops the higher bits: 300 put into an 8-bit
        // field would become 44.
        settings.*setting = static_cast<T>(value);
        a->setTouchStripSettings(settings);
    }
    bool modeChanged = false;
    // Pointers to members of different types cannot be compared, so the comparison is compiled
    // just for the T that matches nMode. With another T, modeChanged stays false.
    if constexpr (std::is_same_v<T, decltype(TouchStrip::nMode)>)
        modeChanged = setting == &TouchStrip::nMode;
    // A new mode asks for a structure update; the other fields are written without a signal. The
    // cast gives both branches the type int.
    finishValueEdit(action, modeChanged ? static_cast<int>(eUpdateScopeStructure) : kScopeNone);
}

// The template's body is in this source file, so the versions other source files link against are
// instantiated here. A settings field of a further type needs a line of its own.
template void Model::setSelectedAssignmentTouchstripSetting(std::uint16_t TouchStrip::*, unsigned,
                                                            eActionType);
template void Model::setSelectedAssignmentTouchstripSetting(std::uint8_t TouchStrip::*, unsigned,
                                                            eActionType);

void Model::setSelectedAssignmentLEDControlType(LEDControlType type, eActionType action)
{
    // The LED follows the host's values (For MIDI In) or the control itself; Hybrid shows both, which
    // the control's own state carries.
    for (HWL2::Assignment* a : selectedActionsForWrite(action))
        a->setLEDOnIfDown(type != eLEDControlMidiIn);
    finishValueEdit(action, eUpdateScopeStructure);
}

void Model::setSelectedAssignmentLEDStyleType(LEDStyleType style, eActionType action, bool colourVariant)
{
    for (HWL2::Assignment* a : selectedActionsForWrite(action))
    {
        // Clears the three bits this edit owns and keeps the rest. With a pattern of 0x19, style 2
        // and the variant on, 0x18 is kept and the result is 0x1E.
        const std::uint16_t kept = a->getLEDPattern() & ~(kLEDStyleMask | kLEDColourVariantBit);
        a->setLEDPattern(static_cast<std::uint16_t>(kept | (style & kLEDStyleMask) |
                                                    (colourVariant ? kLEDColourVariantBit : 0)));
    }
    finishValueEdit(action, eUpdateScopeValue);
}

void Model::setLEDColorModeForSelectedAssignment(HWL2::ILEDProperties::eLEDColorMode mode, eActionType action)
{
    {
        // The colour LEDs belong to the template's page: changed under the map handler's lock.
        const HWL2::MapHandler* map = getMap();
        HWL2::IMapReadWriteAccess::tAutoLock lock(*map, HWL2::IMapReadWriteAccess::eLockWrite);
        // The mode goes to all colour children of each control, while the getter reads the first
        // one. Changing them together keeps that first child representative.
        for (HWL2::Assignment* a : selectedActionsForWrite(action))
        {
            for (HWL2::Assignment* child : rgbChildren(*this, *a))
                child->setLEDColorMode(mode);
        }
    }
    // Called after the block has released the write lock, so writeSelection and the listeners of
    // the signal do not run under it.
    finishValueEdit(action, eUpdateScopeStructure);
}

void Model::setSelectedAssignmentLEDOnColor(unsigned colour)
{
    {
        const HWL2::MapHandler* map = getMap();
        HWL2::IMapReadWriteAccess::tAutoLock lock(*map, HWL2::IMapReadWriteAccess::eLockWrite);
        for (HWL2::Assignment* a : selectedActionsForWrite(eActionMain))
        {
            // The pointer is looked up and used inside the same write lock, so the template cannot
            // be replaced in between. The index goes to the first colour child, and controls
            // without one are skipped.
            const auto children = rgbChildren(*this, *a);
            if (!children.empty())
                children.front()->setLEDOnColorIndex(colour);
        }
    }
    finishValueEdit(eActionMain, eUpdateScopeValue);
}

void Model::setSelectedAssignmentLEDOffColor(unsigned colour)
{
    {
        const HWL2::MapHandler* map = getMap();
        HWL2::IMapReadWriteAccess::tAutoLock lock(*map, HWL2::IMapReadWriteAccess::eLockWrite);
        for (HWL2::Assignment* a : selectedActionsForWrite(eActionMain))
        {
            // The same path as for the on colour: the first colour child takes the index, and
            // finishValueEdit follows once the lock is released.
            const auto children = rgbChildren(*this, *a);
            if (!children.empty())
                children.front()->setLEDOffColorIndex(colour);
        }
    }
    finishValueEdit(eActionMain, eUpdateScopeValue);
}

} // namespace VX
