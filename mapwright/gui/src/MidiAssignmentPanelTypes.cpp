/*
 * Fills the type menu of each action tab, applies the chosen type to the model and makes the
 * channel and number edits. addTypeMenuEntries selects the entries that suit the control, and a
 * click on one runs changeType. setupTypeAndChannel shows the current type and tells the tab
 * builder whether further edits make sense. The edits convert between the numbers on the screen
 * and those in the model, in both directions, so the two conversions must be changed together. The
 * action number picks the menu, which must already be in m_typeMenus.
 */
#include "vx/mapwright/ChoiceValueEdits.h"
#include "vx/mapwright/MidiAssignmentPanel.h"
#include "vx/mapwright/Model.h"
#include "vx/mapwright/NumberValueEdits.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/MenuBar.h"
#include "vx/twl/Switcher.h"

#include <cstdint>
#include <vector>

namespace VX
{

namespace
{

using IM = HWL2::IMidiAssignment;
using IA = HWL2::IAssignment;

/// An entry of a type menu: its type, whether it needs MCU mapping, and a title of its own (or none).
struct tTypeEntry
{
    int m_nType;
    // Also set for start, stop, continue and song position, so those vanish from the menu together
    // with the MCU types when the model doesn't allow the mapping.
    bool m_bMCU;
    // Null means that the title comes from m_midiTypeTitles.
    const char* m_szTitle;
};

// A range test: it holds only while the MCU types are numbered in one run from eMackieButton to
// eMackieWheel, with no other type between them.
bool isMCUType(unsigned type)
{
    return type >= IM::eMackieButton && type <= IM::eMackieWheel;
}

/// Song position, the transport messages and the MCU types have no channel to edit.
bool hasChannel(unsigned type)
{
    return !isMCUType(type) && type != IM::eSongPosition && type != IM::eStart && type != IM::eContinue &&
           type != IM::eStop;
}

/// The MIDI types each control type may send, "Off" last.
std::vector<tTypeEntry> typeEntries(IA::eType type, unsigned controlFlags)
{
    // The order in each returned list is the order in the menu. Entries used in several lists are
    // made once here.
    const tTypeEntry note{IM::eNote, false, nullptr};
    const tTypeEntry cc{IM::eControlChange, false, nullptr};
    const tTypeEntry poly{IM::ePolyPressure, false, nullptr};
    const tTypeEntry channelPressure{IM::eChannelPressure, false, nullptr};
    const tTypeEntry program{IM::eProgramChange, false, nullptr};
    const tTypeEntry pitchbend{IM::ePitchBend, false, nullptr};
    const tTypeEntry off{0, false, nullptr};
    switch (type)
    {
    case IA::eKnob:
        // Level meters and LED chains show a value: they only take notes and controller values.
        if ((controlFlags & IA::eFlagValueLEDs) != 0)
            return {note, cc, off};
        return {cc,
                poly,
                channelPressure,
                program,
                pitchbend,
                {IM::eMackieVPot, true, nullptr},
                {IM::eMackieChannel, true, nullptr},
                {IM::eMackieMaster, true, nullptr},
                off};
    case IA::ePedal:
        return {cc,
                poly,
                channelPressure,
                program,
                pitchbend,
                {IM::eMackieChannel, true, nullptr},
                {IM::eMackieMaster, true, nullptr},
                off};
    case IA::eButton:
    case IA::eFootswitch:
    case IA::ePadTrigger:
        return {note,
                cc,
                poly,
                channelPressure,
                program,
                pitchbend,
                {IM::eStart, true, nullptr},
                {IM::eStop, true, nullptr},
                {IM::eContinue, true, nullptr},
                {IM::eSongPosition, true, nullptr},
                {IM::eMackieButton, true, nullptr},
                off};
    case IA::eWheel:
        // The title changes the menu text only; the entry still selects eNote.
        return {{IM::eNote, false, "Note (Relative)"},
                cc,
                poly,
                channelPressure,
                program,
                {IM::eSongPosition, true, nullptr},
                {IM::eMackieWheel, true, nullptr},
                off};
    case IA::ePadPressure:
        return {note, cc, poly, channelPressure, pitchbend, off};
    case IA::eTouchStrip:
        return {cc, pitchbend, off};
    case IA::eLED:
    case IA::eUnknown:
    default:
        // Controls without a list of their own can only be set to "Off".
        return {off};
    }
}

} // namespace

void MidiAssignmentPanel::addTypeMenuEntry(int type, eActionType action)
{
    // A type without a title gets an empty one rather than failing.
    addTypeMenuEntry(type, action, m_midiTypeTitles[type]);
}

// An action without a menu is ignored. The click handler keeps the type, the position and the
// action by value, so it doesn't depend on the list the entry came from.
void MidiAssignmentPanel::addTypeMenuEntry(int type, eActionType action, const std::string& title)
{
    if (action >= m_typeMenus.size() || !m_typeMenus[action])
        return;
    const std::shared_ptr<TWL::MenuBar>& menu = m_typeMenus[action]->getMenuBar();
    // The number of items so far is the position the new item will get, and changeType uses it to
    // find the item's text.
    const int index = int(menu->getItems().size());
    menu->addItem(title, [this, type, index, action] { changeType(type, index, action); });
}

void MidiAssignmentPanel::addTypeMenuEntries(Model& model, IA::eType type, eActionType action)
{
    const HWL2::Assignment* assignment = model.getCurrentSelectedAssignment(action);
    const unsigned flags = assignment != nullptr ? assignment->getControlFlags() : 0;
    // The knob kind is asked of knobs only; 0 for the rest has no effect, because no other control
    // type lists the V-Pot entry.
    const unsigned encoderWord =
        assignment != nullptr && type == IA::eKnob ? unsigned(assignment->getKnobKind()) : 0;
    const bool mcuAllowed = model.isMCUMappingAllowed();
    for (const tTypeEntry& entry : typeEntries(type, flags))
    {
        // Skipped entries leave no gap, as positions are counted from the items really added. For
        // a pedal, "Off" is at position 7 with MCU mapping and at 5 without it.
        if (entry.m_bMCU && !mcuAllowed)
            continue;
        // A potentiometer has no endless turns to send as V-Pot steps.
        if (entry.m_nType == IM::eMackieVPot && encoderWord == HWL2::IKnobAssignment::eAbsoluteControl)
            continue;
        if (entry.m_szTitle != nullptr)
            addTypeMenuEntry(entry.m_nType, action, entry.m_szTitle);
        else
            addTypeMenuEntry(entry.m_nType, action);
    }
}

// Returns true if the tab should go on to the edits of the control type. An action that is off, or
// a selection with different types, gives false. If the types agree but only some assignments are
// enabled, the menu shows the placeholder and the edits still follow.
bool MidiAssignmentPanel::setupTypeAndChannel(Model& model, TWL::Bar& parameterPanel, eActionType action)
{
    TWL::ButtonMenu& typeMenu = *m_typeMenus[action];
    const Multiple<bool> enabled = model.isSelectedAssignmentEnabled(action);
    // The mixed state is tested too, so that a partly enabled selection isn't shown as "Off".
    if (!enabled.getValue() && !enabled.hasSeveralValues())
    {
        typeMenu.setText(m_midiTypeTitles[0]);
        return false;
    }
    const auto type = model.getSelectedAssignmentMidiType(action);
    // Uses find instead of the index operator, so an unknown type number adds no entry to the
    // title map.
    const auto title = m_midiTypeTitles.find(int(type.getValue()));
    if (enabled.hasSeveralValues() || type.hasSeveralValues())
        typeMenu.setText(kMultipleValueName);
    else
        typeMenu.setText(title != m_midiTypeTitles.end() ? title->second : std::string());
    if (type.hasSeveralValues())
        return false;

    if (hasChannel(type.getValue()))
    {
        auto channelEdit = std::make_shared<OneValueEdit>("Channel");
        parameterPanel.insertChild(channelEdit, "AssignChannel");
        channelEdit->setRange(1, 16, false);
        // The callback outlives this call, so it captures a pointer. Capturing the reference by
        // value would copy the whole model.
        Model* const target = &model;
        // Screen channels 1 to 16 reach the model as 0 to 15.
        channelEdit->valueChanged.connect(
            [target, action](int value)
            { target->setSelectedAssignmentMidiChannel(unsigned(value - 1), action); });
        // The model counts channels from 0, the screen from 1.
        const Multiple<unsigned> channel = model.getSelectedAssignmentMidiChannel(action);
        // A stored 0 is shown as 1 and a stored 15 as 16. The state is carried along, so differing
        // channels stay marked as such.
        channelEdit->setValue(Multiple<int>(int(std::uint8_t(channel.getValue() + 1)),
                                            Multiple<int>::eState(channel.getState())),
                              false);
    }
    return true;
}

// The button text is copied from the chosen item, not from the title map, so an entry with its own
// title, such as "Note (Relative)", keeps it. The bounds check covers a position that no longer
// fits the menu. Without a model only the text changes.
void MidiAssignmentPanel::changeType(int type, int index, eActionType action)
{
    if (action < m_typeMenus.size() && m_typeMenus[action])
    {
        const auto& items = m_typeMenus[action]->getMenuBar()->getItems();
        if (index >= 0 && std::size_t(index) < items.size())
            m_typeMenus[action]->setText(items[std::size_t(index)].text);
    }
    Model* model = currentModel();
    if (model == nullptr)
        return;
    // "Off" disables the action and keeps its stored type.
    model->setSelectedAssignmentEnabled(type != 0, action, true);
    // For a real type the action is enabled first and then given the type. For 0 this step is
    // skipped, so the earlier type is still there when the action is enabled again.
    if (type != 0)
        model->setSelectedAssignmentMidiType(IM::eMidiRemoteType(type), action);
}

// The mode is cast without a range check, so callers must pass a value of eMidiControllerMode.
void MidiAssignmentPanel::changeControllerMode(int mode, eActionType action)
{
    // Each tab's wheel or encoder has a mode of its own (a wheel's touch on the special action, say).
    if (Model* model = currentModel())
        model->setSelectedAssignmentMidiControllerMode(IM::eMidiControllerMode(mode), action);
}

// Turns the switcher's value into a yes or no for the model: 0 and 2 store false, 1 stores true.
// If the switcher is already gone, the model is still updated.
void MidiAssignmentPanel::changeWrapMode(const std::weak_ptr<TWL::Switcher>& switcher, int value,
                                         eActionType action)
{
    // The switcher's third state means off: it goes back to 0 quietly.
    if (value == 2)
    {
        if (const std::shared_ptr<TWL::Switcher> s = switcher.lock())
            s->setValue(0, false);
        value = 0;
    }
    if (Model* model = currentModel())
        model->setSelectedAssignmentWrapMode(value != 0, action);
}

// Turns the number on the screen into the stored one. The model is used without a test, so it must
// not be null.
void MidiAssignmentPanel::setMCUMidiID(Model* model, int value, int offset, eActionType action)
{
    model->setSelectedAssignmentMidiID(value + offset, action);
}

// Makes the edit for the number of a message, already filled from the model; the caller has to
// insert it. The model must not be null, and the callback keeps the pointer for as long as the
// edit lives.
std::shared_ptr<OneValueEdit> MidiAssignmentPanel::createOneValueEditMidiID(eMidiRemoteType type,
                                                                            Model* model, eActionType action)
{
    const Multiple<unsigned> number = model->getSelectedAssignmentMidiID(action);
    if (!isMCUType(type))
    {
        // Note and poly pressure numbers stand for keys, so their edit is titled "Note" and asked
        // to use note names; the other types show a plain number.
        const bool noteNames = type == IM::eNote || type == IM::ePolyPressure;
        auto edit = std::make_shared<OneValueEdit>(noteNames ? "Note" : "Number", "", noteNames);
        edit->valueChanged.connect([model, action](int value)
                                   { model->setSelectedAssignmentMidiID(value, action); });
        edit->setValue(Multiple<int>(int(number.getValue()), Multiple<int>::eState(number.getState())),
                       false);
        return edit;
    }
    // The MCU types number their parameters from their own base.
    int offset = 0;
    auto edit = std::make_shared<OneValueEdit>("Parameter ID");
    // Types without a case here, such as master and wheel, keep offset 0 and the edit's default
    // range.
    switch (type)
    {
    case IM::eMackieButton:
        edit->setRange(0, 104, false);
        break;
    case IM::eMackieVPot:
        // Screen 1 to 8 stands for stored 16 to 23: 1 + 15 = 16 and 8 + 15 = 23.
        offset = 15;
        edit->setRange(1, 8, false);
        break;
    case IM::eMackieChannel:
        // Screen 1 to 8 stands for stored 0 to 7.
        offset = -1;
        edit->setRange(1, 8, false);
        break;
    default:
        break;
    }
    edit->valueChanged.connect([model, offset, action](int value)
                               { setMCUMidiID(model, value, offset, action); });
    // The reverse of setMCUMidiID: a V-Pot stored as 20 is shown as 20 - 15 = 5, a channel stored
    // as 7 as 7 + 1 = 8. Differing numbers are passed on unconverted with the "several" state,
    // since there is no single number to show.
    const Multiple<int> shown =
        number.hasSeveralValues()
            ? Multiple<int>(int(number.getValue()), Multiple<int>::eStateSeveral)
            : Multiple<int>(int(std::uint8_t(int(number.getValue()) - offset)), Multiple<int>::eStateOne);
    edit->setValue(shown, false);
    return edit;
}

} // namespace VX
