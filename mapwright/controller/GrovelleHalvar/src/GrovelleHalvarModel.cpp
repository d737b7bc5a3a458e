/*
 * Answers the editor's questions about the selected controls and passes edits on to the map
 * handler or the device. The selection queries start from the current device section:
 * selectedSlot() collects the assignments held in one action slot, and the queries combine them
 * into one answer or a Multiple of differing ones. Colours, page switches and display modes are
 * read from and written to the map handler, so no copy here can go stale. The device setters write
 * to the controller when there is one and tell the map handler either way. init() has to run
 * before touch reports, special actions and shift ranges work.
 */
#include "vx/mapwright/GrovelleHalvarModel.h"

#include "vx/gp/Format.h"
#include "vx/hwl2/AssignmentColorDef.h"
#include "vx/hwl2/ControlNames.h"
#include "vx/mapwright/DevicePropertyCodes.h"

#include <algorithm>
#include <set>
#include <vector>

namespace VX
{

namespace
{

namespace Halvar = HWL2::GrovelleHalvar;
using IA = HWL2::IAssignment;
using IM = HWL2::IMidiAssignment;

// Encoders, their caps and the screen buttons are numbered 1 to 8 with this one count.
constexpr unsigned s_nHalvarEncoders = 8;
constexpr unsigned s_nHalvarPads = 16;
/// Colour values from here on come from the older palette of the map files.
constexpr unsigned s_nHalvarFirstLegacyColour = 19;
// MIDI status values 0xC0 and 0xE0 in decimal, compared with an assignment's MIDI type when the
// display direction is decided.
constexpr unsigned s_nHalvarProgramChange = 192;
constexpr unsigned s_nHalvarPitchbend = 224;

/// The foot-switch contacts are button-type controls of the device map, told by their names.
bool isHalvarTip(const std::string& name)
{
    return name == Halvar::FOOTSWITCH_1_TIP_ID || name == Halvar::FOOTSWITCH_2_TIP_ID;
}

bool isHalvarRing(const std::string& name)
{
    return name == Halvar::FOOTSWITCH_1_RING_ID || name == Halvar::FOOTSWITCH_2_RING_ID;
}

bool isHalvarEncoder(const HWL2::Assignment& a)
{
    // The type is tested first, so the knob kind is asked of knobs only. A knob with end stops is
    // no encoder here and takes no column colour.
    return a.getType() == IA::eKnob && a.getKnobKind() == HWL2::IKnobAssignment::eEndless;
}

/// Encoders and the button-like controls share the display columns.
bool takesHalvarColumnColour(const HWL2::Assignment& a)
{
    // Says only which kinds may take a colour. Whether a control sits under a display column is a
    // separate question, answered by getDisplayColumnFromAssignment().
    const IA::eType type = a.getType();
    return isHalvarEncoder(a) || type == IA::eButton || type == IA::eFootswitch || type == IA::ePadTrigger ||
           type == IA::ePadPressure;
}

/// The controls a shift-click extends the selection over, each range in the order of the device.
std::vector<std::vector<std::string>> halvarShiftRanges()
{
    // The names run from "Pad1_TRIGGER" to "Pad16_TRIGGER". The pressure slots are left out, as
    // init() ties them to these pads as special actions.
    std::vector<std::string> pads;
    for (unsigned pad = 1; pad <= s_nHalvarPads; ++pad)
        pads.push_back(GP::format("Pad%1%_TRIGGER", pad));
    std::vector<std::string> groups;
    for (char group = 'A'; group <= 'H'; ++group)
        groups.push_back(std::string("ButtonGroup") + group);
    std::vector<std::string> encoders;
    std::vector<std::string> buttons;
    for (unsigned column = 1; column <= s_nHalvarEncoders; ++column)
    {
        // Column 3 gives "EncoderKnob3" and "Button3". They go into separate lists, so a range
        // does not run from the encoders into the buttons.
        encoders.push_back(GP::format("EncoderKnob%1%", column));
        buttons.push_back(GP::format("Button%1%", column));
    }
    return {
        pads,
        groups,
        encoders,
        buttons,
        {Halvar::BUTTON_SCENE_ID, Halvar::BUTTON_PATTERN_ID, Halvar::BUTTON_PADMODE_ID,
         Halvar::BUTTON_NAVIGATE_ID, Halvar::BUTTON_DUPLICATE_ID, Halvar::BUTTON_SELECT_ID,
         Halvar::BUTTON_SOLO_ID, Halvar::BUTTON_MUTE_ID},
        {Halvar::BUTTON_TRNSPERASE_ID, Halvar::BUTTON_TRNSPGRID_ID, Halvar::BUTTON_TRNSPLOOP_ID,
         Halvar::BUTTON_TRNSPMETRO_ID, Halvar::BUTTON_TRNSPPLAY_ID, Halvar::BUTTON_TRNSPREC_ID,
         Halvar::BUTTON_TRNSPSELECT_ID},
        {Halvar::BUTTON_CHANNEL_ID, Halvar::BUTTON_PLUGIN_ID, Halvar::BUTTON_ARRANGE_ID,
         Halvar::BUTTON_MIX_ID, Halvar::BUTTON_BROWSE_ID, Halvar::BUTTON_SAMPLING_ID, Halvar::BUTTON_ALL_ID,
         Halvar::BUTTON_AUTOWRITE_ID},
    };
}

} // namespace

// The unit id is dropped and 0 is passed on, whatever the caller gives.
GrovelleHalvarModelBase::GrovelleHalvarModelBase(unsigned)
    : IModelWithControllerAndMap(HWL2::ProductDB::eProductGrovelleHalvar, 0)
{
}

GrovelleHalvarModelBase::~GrovelleHalvarModelBase() = default;

bool GrovelleHalvarModelBase::init()
{
    // The handler calls this on its event thread; the notifier only posts the event.
    getMapHandler().m_fnCapacitiveTouchChanged = [this](bool touched) { anyCapacitiveTouchChanged(touched); };
    // Pairs each main control with the one that fills its special slot: "EncoderKnob3" gets
    // "ButtonKnobCap3", just as "Pad3_TRIGGER" gets "Pad3_PRESSURE" below. The names must match
    // the device map's control ids exactly.
    for (unsigned column = 1; column <= s_nHalvarEncoders; ++column)
        insertSpecialAction(GP::format("EncoderKnob%1%", column), GP::format("ButtonKnobCap%1%", column), "");
    for (unsigned pad = 1; pad <= s_nHalvarPads; ++pad)
        insertSpecialAction(GP::format("Pad%1%_TRIGGER", pad), GP::format("Pad%1%_PRESSURE", pad), "");
    insertSpecialAction(Halvar::DIAL_JOGWHEEL_TURN_ID, Halvar::BUTTON_JOGWHEEL_PUSH_ID, "");
    // The tip is the main action and the ring the special one; getDescriptionForAction() names the
    // two contacts by the same ids.
    insertSpecialAction(Halvar::FOOTSWITCH_1_TIP_ID, Halvar::FOOTSWITCH_1_RING_ID, "");
    insertSpecialAction(Halvar::FOOTSWITCH_2_TIP_ID, Halvar::FOOTSWITCH_2_RING_ID, "");
    for (std::vector<std::string>& range : halvarShiftRanges())
        addShiftRange(range);
    return true;
}

void GrovelleHalvarModelBase::setDefaultAssignmentSelection()
{
    setAssignmentSelectionTo(Halvar::BUTTON_BUTTON_1_ID);
}

std::string GrovelleHalvarModelBase::getDescriptionForAction(eActionType action) const
{
    // The foot-switch contacts are button-type controls: the framework's foot-switch rule misses them.
    const tSectionSelection* selection = getSectionSelection(getCurrentDeviceSection());
    // These tests guard both indexes below. The row is checked for a negative value before the
    // cast, since -1 as a size_t would be a huge number.
    if (selection != nullptr && action < kActionCount && selection->m_nCurrentRow >= 0 &&
        static_cast<std::size_t>(selection->m_nCurrentRow) < selection->m_vecRows.size())
    {
        const HWL2::Assignment& a = selection->m_vecRows[selection->m_nCurrentRow].m_aActions[action];
        if (holdsAction(a))
        {
            if (isHalvarTip(a.getControlID()))
                return "Tip";
            if (isHalvarRing(a.getControlID()))
                return "Ring";
        }
    }
    // Reached as well when there is no current row, the slot is empty or the control is no
    // foot-switch contact.
    return IAssignmentSupport::getDescriptionForAction(action);
}

std::string GrovelleHalvarModelBase::getDefaultPageClassName(eSetType set) const
{
    switch (static_cast<unsigned>(set))
    {
    case DETAIL::eHalvarKnobPages:
        return "Knob Page";
    case DETAIL::eHalvarPadPages:
        return "Pad Page";
    case DETAIL::eHalvarMasterPages:
        return "I/O and Level Page";
    case DETAIL::eHalvarJogwheelPages:
        return "Jog Wheel Page";
    default:
        return "Page";
    }
}

std::string GrovelleHalvarModelBase::getDefaultPageName(eSetType set, unsigned position) const
{
    // Position 2 gives "Pad Page C" here and "Knob Page 3" for the knob pages. With at most 8 pad
    // pages the letters end at "H".
    if (static_cast<unsigned>(set) == DETAIL::eHalvarPadPages)
        return GP::format("%1% %2%", getDefaultPageClassName(set),
                          std::string(1, static_cast<char>('A' + position)));
    // The 1ull widens the sum, so even the largest unsigned position does not wrap to 0.
    return GP::format("%1% %2%", getDefaultPageClassName(set), position + 1ull);
}

bool GrovelleHalvarModelBase::arePagesOfTypeSupported(eSetType set) const
{
    return static_cast<unsigned>(set) < DETAIL::eHalvarPageSetCount;
}

bool GrovelleHalvarModelBase::getPagesOfTypeEnabled(eSetType set) const
{
    return getMapHandler().getPagesOfTypeEnabled(set);
}

void GrovelleHalvarModelBase::setPagesOfTypeEnabled(eSetType set, bool enabled)
{
    // The handler is changed before the signal goes out, so a listener that asks
    // getPagesOfTypeEnabled() gets the new state.
    getMapHandler().setPagesOfTypeEnabled(set, enabled);
    sigPagesEnabled(set, enabled);
}

unsigned GrovelleHalvarModelBase::getMaximumPageCount(eSetType set) const
{
    switch (static_cast<unsigned>(set))
    {
    case DETAIL::eHalvarPadPages:
    case DETAIL::eHalvarMasterPages:
        return 8;
    case DETAIL::eHalvarJogwheelPages:
        return 6;
    // Knob pages have no limit and land here, as does any unknown set.
    default:
        return kUnlimitedPageCount;
    }
}

std::uint32_t GrovelleHalvarModelBase::getUSBProductID() const
{
    return Halvar::Controller::s_nProductId;
}

std::string GrovelleHalvarModelBase::getControllerName() const
{
    return "Grovelle Halvar";
}

std::vector<const HWL2::Assignment*> GrovelleHalvarModelBase::selectedSlot(eActionType action) const
{
    // The pointers lead into the selection's own rows. They hold only until the selection changes,
    // so callers use them at once and do not store them. No selection or an action out of range
    // gives an empty list.
    std::vector<const HWL2::Assignment*> found;
    const tSectionSelection* selection = getSectionSelection(getCurrentDeviceSection());
    if (selection == nullptr || action >= kActionCount)
        return found;
    for (const tSelectionRow& row : selection->m_vecRows)
        if (holdsAction(row.m_aActions[action]))
            found.push_back(&row.m_aActions[action]);
    return found;
}

std::vector<const HWL2::Assignment*> GrovelleHalvarModelBase::selectedMains() const
{
    return selectedSlot(eActionMain);
}

Multiple<bool> GrovelleHalvarModelBase::getSelectedAssignmentHasLEDSettings(eActionType action) const
{
    // Stays empty when no selected row holds the action, which differs from a plain false.
    Multiple<bool> result;
    const tSectionSelection* selection = getSectionSelection(getCurrentDeviceSection());
    if (selection == nullptr || action >= kActionCount)
        return result;
    for (const tSelectionRow& row : selection->m_vecRows)
    {
        // Walks the rows itself instead of using selectedSlot(), because the pressure case below
        // also needs the main slot of the same row.
        const HWL2::Assignment& a = row.m_aActions[action];
        if (!holdsAction(a))
            continue;
        if (!a.isEnabled())
            result.add(false);
        else if (action == eActionSpecial && a.getType() == IA::ePadPressure &&
                 row.m_aActions[eActionMain].isEnabled())
            result.add(false);
        else
            result.add(a.hasLEDSettings() && !isHalvarTip(a.getControlID()) &&
                       !isHalvarRing(a.getControlID()));
        // Two differing answers already make the result mixed, so further rows cannot change it.
        if (result.hasSeveralValues())
            break;
    }
    return result;
}

Multiple<bool> GrovelleHalvarModelBase::getSelectedAssignmentHasLEDStyleType(eActionType action) const
{
    Multiple<bool> result;
    for (const HWL2::Assignment* a : selectedSlot(action))
    {
        // A control that is neither knob nor pedal discards the answers gathered so far and
        // returns an empty result, since the style question does not apply to it.
        if (a->getType() != IA::eKnob && a->getType() != IA::ePedal)
            return Multiple<bool>();
        result.add(a->hasLEDSettings() &&
                   !a->hasControlFlag(IA::eFlagSingleLampChain | IA::eFlagSevenSegment) &&
                   a->getControlID() != Halvar::LEDCHAIN_JOGWHEEL_RING_ID);
        if (result.hasSeveralValues())
            break;
    }
    return result;
}

void GrovelleHalvarModelBase::setSelectedAssignmentDisplayColumnColor(unsigned colour)
{
    // Each column takes the colour of its own kind: a mixed selection must not paint the knobs' columns
    // with the button colour.
    std::set<unsigned> knobColumns;
    // Sets, so a column chosen through several controls is written once. With encoder 3, button 3
    // and button 5 selected, the knob set holds one column and the button set two.
    std::set<unsigned> buttonColumns;
    for (const HWL2::Assignment* a : selectedMains())
    {
        unsigned column = 0;
        if (!takesHalvarColumnColour(*a) || !getDisplayColumnFromAssignment(*a, column))
            continue;
        (isHalvarEncoder(*a) ? knobColumns : buttonColumns).insert(column);
    }
    // The writes start only after the walk over the selection has ended, so the assignment
    // pointers are no longer in use when the map changes.
    for (unsigned column : knobColumns)
        setKnobDisplayColumnColor(column, colour);
    for (unsigned column : buttonColumns)
        setButtonDisplayColumnColor(column, colour);
    // Sent once after all columns, and also when none was changed.
    sigSelectionUpdate(eUpdateScope(0));
}

Multiple<unsigned> GrovelleHalvarModelBase::getSelectedAssignmentDisplayColumnColor() const
{
    Multiple<unsigned> result;
    for (const HWL2::Assignment* a : selectedMains())
    {
        unsigned column = 0;
        if (!getDisplayColumnFromAssignment(*a, column))
            break;
        // Uses the same split as the setter: an encoder reads its column's knob colour, other
        // controls the button colour.
        unsigned colour =
            isHalvarEncoder(*a) ? getKnobDisplayColumnColor(column) : getButtonDisplayColumnColor(column);
        // Colours 0 to 18 are used as they are. From 19 on the value is looked up in the older
        // palette, and a failed lookup gives 0.
        if (colour >= s_nHalvarFirstLegacyColour)
        {
            HWL2::eColorName name = HWL2::eColorName(0);
            colour = HWL2::AssignmentColorDef::getLegacyColorNameFromDB(
                         HWL2::AssignmentColorDef::eLegacyPalette5, colour, name)
                         ? static_cast<unsigned>(name)
                         : 0u;
        }
        result.add(colour);
        if (result.hasSeveralValues())
            break;
    }
    return result;
}

bool GrovelleHalvarModelBase::getDisplayColumnFromAssignment(const HWL2::Assignment& assignment,
                                                             unsigned& column) const
{
    // The column is left untouched on false, so callers must test the result before using it.
    if (assignment.getDisplayColumn() == HWL2::Assignment::kNoDisplayColumn)
        return false;
    column = assignment.getDisplayColumn();
    return true;
}

void GrovelleHalvarModelBase::setDisplayInExplicitMCUMode(int on)
{
    // Any non-zero number switches the mode on.
    getMapHandler().setDisplayInExplicitMCUMode(on != 0);
}

bool GrovelleHalvarModelBase::getDisplayInExplicitMCUMode() const
{
    return getMapHandler().getDisplayInExplicitMCUMode();
}

bool GrovelleHalvarModelBase::isBipolarDisplayEditNeeded(eActionType action) const
{
    // The framework's rule comes first; the checks below can only turn its yes into a no.
    if (!Model::isBipolarDisplayEditNeeded(action))
        return false;
    const bool asText = getMapHandler().areDisplayValuesShownAsText();
    for (const HWL2::Assignment* a : selectedSlot(action))
    {
        unsigned column = 0;
        // One selected control with a display column is enough to refuse, if values are shown as
        // text or its controller mode is not 0. Controls without a column have no say.
        if (getDisplayColumnFromAssignment(*a, column) &&
            (asText || a->getMidiControllerMode() != IM::eMidiControllerMode(0)))
            return false;
    }
    return true;
}

bool GrovelleHalvarModelBase::isDisplayDirectionEditNeeded(eActionType action) const
{
    const auto actions = selectedSlot(action);
    // The empty case needs its own test, because all_of is true for an empty list. Values shown as
    // text rule the edit out for the whole selection.
    if (actions.empty() || getMapHandler().areDisplayValuesShownAsText())
        return false;
    return std::all_of(actions.begin(), actions.end(),
                       [this](const HWL2::Assignment* a)
                       {
                           unsigned column = 0;
                           const unsigned type = static_cast<unsigned>(a->getMidiType());
                           // Every selected control has to pass: an encoder with a column, in
                           // controller mode 0, sending neither program change nor pitch bend, and
                           // not listed among the controls without a bipolar display. One failure
                           // hides the edit for all.
                           return isHalvarEncoder(*a) && getDisplayColumnFromAssignment(*a, column) &&
                                  type != s_nHalvarProgramChange && type != s_nHalvarPitchbend &&
                                  m_setNoBipolarDisplayControls.count(a->getControlID()) == 0 &&
                                  a->getMidiControllerMode() == IM::eMidiControllerMode(0);
                       });
}

bool GrovelleHalvarModelBase::isDisplayColumnColorEditNeeded(eActionType action) const
{
    const auto actions = selectedSlot(action);
    // A single control without a column, or of a kind that takes no colour, makes the answer false
    // for the whole selection. With nothing selected the answer is true.
    return std::all_of(actions.begin(), actions.end(),
                       [this](const HWL2::Assignment* a)
                       {
                           unsigned column = 0;
                           return takesHalvarColumnColour(*a) && getDisplayColumnFromAssignment(*a, column);
                       });
}

void GrovelleHalvarModelBase::setCurrentGroupPageColor(unsigned colour)
{
    getMapHandler().setCurrentGroupPageColor(colour);
    // Announced after the handler holds the new colour, so whoever reads it back then gets that
    // one.
    assignmentChanged();
}

unsigned GrovelleHalvarModelBase::getCurrentGroupPageColor() const
{
    return getMapHandler().getCurrentGroupPageColor();
}

void GrovelleHalvarModelBase::setKnobDisplayColumnColor(unsigned column, unsigned colour)
{
    // The handler applies this to its current knob page, so the same column can have another
    // colour on another page.
    getMapHandler().setCurrentKnobDisplayColumnColor(column, colour);
}

unsigned GrovelleHalvarModelBase::getKnobDisplayColumnColor(unsigned column) const
{
    return getMapHandler().getCurrentKnobDisplayColumnColor(column);
}

void GrovelleHalvarModelBase::setButtonDisplayColumnColor(unsigned column, unsigned colour)
{
    // Kept apart from the knob colour of the same column; setting one leaves the other to its own
    // setter.
    getMapHandler().setCurrentButtonDisplayColumnColor(column, colour);
}

unsigned GrovelleHalvarModelBase::getButtonDisplayColumnColor(unsigned column) const
{
    return getMapHandler().getCurrentButtonDisplayColumnColor(column);
}

std::uint32_t GrovelleHalvarModelBase::backlightValueOf(float fraction)
{
    // The cast drops the fraction: 0.0 gives 1, 0.5 gives 49 + 1 = 50 and 1.0 gives 100. The lower
    // bound of 1 catches negative fractions; nothing caps values above 1.0.
    const int value = static_cast<int>(fraction * 99.0f) + 1;
    return static_cast<std::uint32_t>(std::max(value, 1));
}

void GrovelleHalvarModelBase::setDisplayBacklight(float fraction)
{
    // Converted once, so the device and the map handler get the same number.
    const std::uint32_t value = backlightValueOf(fraction);
    // Without a device, or with a controller of another type, the cast gives null and the sending
    // is skipped. The map handler is still told.
    if (tController* controller = dynamic_cast<tController*>(getController()))
        controller->setDisplayBacklight(0, value);
    getMapHandler().onUIntPropertyChanged(DETAIL::s_nDisplayBacklight, value);
}

void GrovelleHalvarModelBase::setPadSensitivity(float sensitivity)
{
    if (tController* controller = dynamic_cast<tController*>(getController()))
        controller->setFloatProperty(DETAIL::s_nPadSensitivity, sensitivity);
    // The handler gets the same fraction under the same property code. The value is passed on
    // unclamped, so the caller keeps it within 0 to 1.
    getMapHandler().onFloatPropertyChanged(DETAIL::s_nPadSensitivity, sensitivity);
}

void GrovelleHalvarModelBase::setTouchSensitivity(unsigned level)
{
    // The level is sent as it comes, without a range check; the preference panel's slider offers 0
    // to 8.
    if (tController* controller = dynamic_cast<tController*>(getController()))
        controller->setUIntProperty(DETAIL::s_nPropertyTouchSensitivity, level);
    getMapHandler().onUIntPropertyChanged(DETAIL::s_nPropertyTouchSensitivity, level);
}

} // namespace VX
