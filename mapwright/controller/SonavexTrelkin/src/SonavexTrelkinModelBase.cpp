/*
 * Holds the editor's side of the keyboard: what is selected, which device settings can be read or
 * written, and how key zones are edited. The selection is either controls or key zones, and
 * choosing one kind drops the other. Firmware, revision and key count are read when the device
 * appears and then decide which sustain settings and actions are offered. Key zone edits change
 * copies in the selection, go from there to the map handler and are announced; a separate submit
 * step saves the configuration and asks the service to reload it. The signal handlers are
 * connected in the init step, so nothing reacts to the device before it has run.
 */
#include "vx/mapwright/SonavexTrelkinModelBase.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/ControlNames.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/mapwright/DevicePropertyCodes.h"

#include <algorithm>
#include <memory>

namespace VX
{

namespace
{

using IA = HWL2::IAssignment;

// Both the getter and the setter for properties refuse a code that is not listed here. A new
// property needs an entry, and also a case in passesVersionGate if it depends on the hardware.
constexpr std::uint32_t s_aPropertyCodes[] = {
    DETAIL::s_nLEDOffLevel,         DETAIL::s_nLEDOnLevel,
    DETAIL::s_nDisplayBacklight,    DETAIL::s_nPropertyTouchSensitivity,
    DETAIL::s_nPropertyStripTouch,  DETAIL::s_nPropertyPedalInvert,
    DETAIL::s_nPropertyPedalSwap,   DETAIL::s_nPropertySustainInvert,
    DETAIL::s_nPropertySustainSwap, DETAIL::s_nPropertySustainContinuous,
    DETAIL::s_nPropertyInstanceId,  DETAIL::s_nPropertyKeys,
    DETAIL::s_nPropertyRootKey,
};

/// The firmware and hardware revision from which the sustain input's own settings exist.
constexpr int kSustainSettingsFirmware = 71;
constexpr int kSustainSettingsRevision = 3;
/// From this firmware on the continuous sustain mode needs the full keybed.
constexpr int kContinuousFullKeybedFirmware = 73;
// Compared with m_nNumberOfKeys, so the result follows the last count read from the device or set
// through setModelProperty.
constexpr std::uint32_t kFullKeybedKeys = 88;

// These indexes count only together with the matching assignment type: index 1 must be a pedal, 33
// and 34 must be footswitches.
constexpr unsigned kSustainPedalIndex = 1;
constexpr unsigned kRingIndex = 33;
constexpr unsigned kTipIndex = 34;

const char* const s_strContinuousHint =
    "To enable Continuous mode, go to MW Preferences and change 'Pedal Mode' to 'Continuous'.";
const char* const s_strSwitchHint =
    "To enable Tip and Ring control, go to MW Preferences and change 'Pedal Mode' to 'Switch'.";

/// What an assignment of the sustain input is.
enum class eSustainRole
{
    eOther,
    eContinuous,
    eRing,
    eTip,
};

// Both type and index have to match, so a pedal assignment with index 34 is eOther, not eTip. A
// null assignment is eOther too, which lets callers pass the result of currentAssignment unchecked
// and fall through to the base class.
eSustainRole sustainRoleOf(const HWL2::Assignment* a)
{
    if (a == nullptr)
        return eSustainRole::eOther;
    const unsigned index = HWL2::getControlIdIndex(a->getControlIndex());
    if (a->getType() == IA::ePedal && index == kSustainPedalIndex)
        return eSustainRole::eContinuous;
    if (a->getType() == IA::eFootswitch && index == kRingIndex)
        return eSustainRole::eRing;
    if (a->getType() == IA::eFootswitch && index == kTipIndex)
        return eSustainRole::eTip;
    return eSustainRole::eOther;
}

// Both ends belong to the zone: one from 36 to 59 holds key 59 but not key 60.
bool zoneHoldsKey(const HWL2::Sonavex::Trelkin::KeyZone& zone, std::uint32_t key)
{
    return zone.lowerKey <= key && key <= zone.upperKey;
}

} // namespace

SonavexTrelkinModelBase::SonavexTrelkinModelBase(unsigned deviceId)
    : IModelWithControllerAndMap(HWL2::ProductDB::eProductSonavexTrelkinKeyboard, deviceId),
      m_aDeviceUpdateThread(*this)
{
}

SonavexTrelkinModelBase::~SonavexTrelkinModelBase()
{
    // The handler captures this object, so it is removed before the object goes away; a later edit
    // in the map would otherwise call into a destroyed model.
    getMapHandler().setUnsyncedChangesHandler(nullptr);
    m_mapSelectedKeyZones.clear();
}

void SonavexTrelkinModelBase::stopTraffic()
{
    // The update thread was given a reference to this model, so it is stopped before the base
    // class ends the traffic.
    stopDeviceUpdateThread();
    IModelWithControllerAndMap::stopTraffic();
}

bool SonavexTrelkinModelBase::init()
{
    namespace Names = HWL2::Sonavex::Trelkin;
    insertSpecialAction(Names::FOOTSWITCH_TIP_ID, Names::FOOTSWITCH_RING_ID, Names::PEDAL_SUSTAIN_ID);

    std::vector<std::string> knobs = {Names::ENCODER_END1_KNOBS1_ID, Names::ENCODER_END2_KNOBS1_ID,
                                      Names::ENCODER_END3_KNOBS1_ID, Names::ENCODER_END4_KNOBS1_ID,
                                      Names::ENCODER_END5_KNOBS1_ID, Names::ENCODER_END6_KNOBS1_ID,
                                      Names::ENCODER_END7_KNOBS1_ID, Names::ENCODER_END8_KNOBS1_ID};
    m_setNoResolutionControls.insert(Names::POTI_TSTTOUCHSTRIP_LEFTS1_ID);
    m_setNoResolutionControls.insert(Names::POTI_TSTTOUCHSTRIP_RIGHTS1_ID);
    m_setNoResolutionControls.insert(knobs.begin(), knobs.end());

    std::vector<std::string> buttons = {Names::BUTTON_BTNARPS1_ID, Names::BUTTON_BTNKEYSS1_ID};
    std::vector<std::string> strips = {Names::POTI_TSTTOUCHSTRIP_LEFTS1_ID,
                                       Names::POTI_TSTTOUCHSTRIP_RIGHTS1_ID};
    // The shift ranges are added for buttons, knobs and strips; the sustain input and its tip and
    // ring get none here.
    addShiftRange(buttons);
    addShiftRange(knobs);
    addShiftRange(strips);

    // Unsynced edits make the editor ask for the focus again, so that the keyboard takes them.
    getMapHandler().setUnsyncedChangesHandler([this]() { sigFocus(this, true); });
    // All three handlers capture this object and forward to its own methods. The page number is
    // dropped, since onPageChanged takes only a flag.
    sigDeviceAvailable.connect([this](Model*, bool available) { onDeviceAvailable(available); });
    sigTemplateChanged.connect([this](bool fromDevice) { onTemplateChanged(fromDevice); });
    sigPageChanged.connect([this](unsigned) { onPageChanged(false); });
    return true;
}

void SonavexTrelkinModelBase::commitDefaultTemplate()
{
    // Only leaves a request with the update thread, so the caller does not wait for the device.
    m_aDeviceUpdateThread.requestCommitDefault();
}

void SonavexTrelkinModelBase::onDeviceAvailable(bool available)
{
    // Reset before anything else, so that a device that is gone or not yet read has firmware -1.
    // This is below 71, which keeps the sustain settings closed until a version has been read.
    m_nFirmwareVersion.store(-1);
    m_aDeviceUpdateThread.onDeviceAvailable(available);
    if (!available)
        return;
    std::shared_ptr<HWL2::Controller> controller = getControllerPointer();
    if (!controller)
        return;
    // One variable receives all four answers, so each is used only if its own read succeeded. A
    // failed firmware or revision read stores -1, while a failed read of the keys or root key
    // leaves the earlier value in place.
    std::uint32_t word = 0;
    m_nFirmwareVersion.store(controller->getFirmwareVersion(word) ? int(word) : -1);
    m_nDeviceRevision.store(controller->getDeviceRevision(word) ? int(word) : -1);
    if (controller->getUIntProperty(DETAIL::s_nPropertyKeys, word))
        m_nNumberOfKeys.store(word);
    if (controller->getUIntProperty(DETAIL::s_nPropertyRootKey, word))
        m_nRootKey.store(word);
}

bool SonavexTrelkinModelBase::hasUnsyncedChanges() const
{
    return getMapHandler().hasUnsyncedChanges();
}

// Returns true only if the reload request was sent successfully. Without a device, a controller or
// unsynced edits it stops before touching the configuration. The save has to come before the
// request, because a service asked first would load the previous templates.
bool SonavexTrelkinModelBase::submitToDevice()
{
    if (!isDeviceAvailable())
        return false;
    std::shared_ptr<HWL2::Controller> controller = getControllerPointer();
    if (!hasUnsyncedChanges() || !controller)
        return false;
    getMapHandler().resetUnsyncedChanges();
    // The service reads the template collection from the configuration file.
    getMapHandler().saveDefaultConfiguration();
    HWL2::SimpleMessage<32> request(HWL2::eMsgReloadMapping, 8, 20, 4);
    request.writeU32(16, HWL2::PropertyId::s_nReloadMapping);
    return controller->sendServerMessage(request);
}

bool SonavexTrelkinModelBase::sendCommitDefaultRequest()
{
    std::shared_ptr<HWL2::Controller> controller = getControllerPointer();
    if (!controller)
        return false;
    HWL2::SimpleMessage<32> request(HWL2::eMsgSendMidiModeSettings, 4, 16, 4);
    return controller->sendServerMessage(request);
}

// ---- selection and action slots ----------------------------------------------------------------------

void SonavexTrelkinModelBase::setOrAddAssignmentSelection(const std::string& name, eSelectMode mode)
{
    // Set before the base class changes the selection, so that whoever it notifies already finds
    // the element type on controls and no key zones selected.
    m_nSelectedElementType = eElementControls;
    m_mapSelectedKeyZones.clear();
    Model::setOrAddAssignmentSelection(name, mode);
}

bool SonavexTrelkinModelBase::addAssignmentSelections(const std::vector<std::string>& names)
{
    // An empty list counts as success and leaves the present selection alone, including selected
    // key zones.
    if (names.empty())
        return true;
    m_nSelectedElementType = eElementControls;
    m_mapSelectedKeyZones.clear();
    return Model::addAssignmentSelections(names);
}

void SonavexTrelkinModelBase::setDefaultAssignmentSelection()
{
    setAssignmentSelectionTo(HWL2::Sonavex::Trelkin::ENCODER_END1_KNOBS1_ID);
}

// Finds the assignment behind an action slot of the current row in the current section. The result
// is null if there is no selection, if the row or action is out of range, or if the slot holds no
// action. The pointer leads into the selection's own rows, so it must not be kept across a change
// of selection.
const HWL2::Assignment* SonavexTrelkinModelBase::currentAssignment(eActionType action) const
{
    const tSectionSelection* selection = getSectionSelection(getCurrentDeviceSection());
    // The sign is tested before the cast to size_t, since a row of -1 would turn into a huge
    // index.
    if (selection == nullptr || action >= kActionCount || selection->m_nCurrentRow < 0 ||
        std::size_t(selection->m_nCurrentRow) >= selection->m_vecRows.size())
        return nullptr;
    const HWL2::Assignment& a =
        selection->m_vecRows[std::size_t(selection->m_nCurrentRow)].m_aActions[action];
    return holdsAction(a) ? &a : nullptr;
}

// Asks the device through getModelProperty each time. If the device is absent, the version gate
// refuses or the read fails, the answer is false, which means switch mode.
bool SonavexTrelkinModelBase::isFootswitchContinuous() const
{
    HWL2::MapProperty mode = HWL2::MapProperty::makeInteger(DETAIL::s_nPropertySustainContinuous, 0, 0);
    return getModelProperty(mode) && mode.m_nValue != 0;
}

// The continuous action and the tip and ring actions exclude each other, because one input serves
// them all: with the mode value at 0 tip and ring are available, with any other value only the
// continuous one. Other assignments are left to the base class.
bool SonavexTrelkinModelBase::isSelectedAssignmentActionAvailable(eActionType action) const
{
    switch (sustainRoleOf(currentAssignment(action)))
    {
    case eSustainRole::eContinuous:
        return isFootswitchContinuous();
    case eSustainRole::eRing:
    case eSustainRole::eTip:
        return !isFootswitchContinuous();
    case eSustainRole::eOther:
        break;
    }
    return Model::isSelectedAssignmentActionAvailable(action);
}

// Visibility depends on the hardware, availability on the pedal mode. With firmware 71 and
// revision 3 the continuous action is shown, even while switch mode keeps it unavailable; with
// revision 2 it is hidden.
bool SonavexTrelkinModelBase::isSelectedAssignmentActionVisible(eActionType action) const
{
    if (sustainRoleOf(currentAssignment(action)) == eSustainRole::eContinuous)
        return isDeviceAvailable() && m_nFirmwareVersion.load() >= kSustainSettingsFirmware &&
               m_nDeviceRevision.load() >= kSustainSettingsRevision;
    return Model::isSelectedAssignmentActionVisible(action);
}

// The text depends only on the role of the assignment and names the mode which that role needs.
// The current mode is not checked here, so the caller has to ask
// isSelectedAssignmentActionAvailable for that.
bool SonavexTrelkinModelBase::isDisabledAssignmentActionMessageAvailable(eActionType action,
                                                                         std::string& message) const
{
    switch (sustainRoleOf(currentAssignment(action)))
    {
    case eSustainRole::eContinuous:
        message = s_strContinuousHint;
        return true;
    case eSustainRole::eRing:
    case eSustainRole::eTip:
        message = s_strSwitchHint;
        return true;
    case eSustainRole::eOther:
        break;
    }
    return Model::isDisabledAssignmentActionMessageAvailable(action, message);
}

std::string SonavexTrelkinModelBase::getDescriptionForAction(eActionType action) const
{
    switch (sustainRoleOf(currentAssignment(action)))
    {
    case eSustainRole::eContinuous:
        return "Cont.";
    case eSustainRole::eRing:
        return "Ring";
    case eSustainRole::eTip:
        return "Tip";
    case eSustainRole::eOther:
        break;
    }
    return Model::getDescriptionForAction(action);
}

// ---- device properties -------------------------------------------------------------------------------

bool SonavexTrelkinModelBase::queryModelPropertySupport(std::uint32_t code) const
{
    return std::find(std::begin(s_aPropertyCodes), std::end(s_aPropertyCodes), code) !=
           std::end(s_aPropertyCodes);
}

// Tells whether the connected hardware has a setting; codes without a case of their own pass.
// Firmware is loaded once, so both comparisons below use the same value even if the device changes
// meanwhile.
bool SonavexTrelkinModelBase::passesVersionGate(std::uint32_t code) const
{
    const int firmware = m_nFirmwareVersion.load();
    const bool bSustainSettings =
        firmware >= kSustainSettingsFirmware && m_nDeviceRevision.load() >= kSustainSettingsRevision;
    switch (code)
    {
    case DETAIL::s_nPropertyPedalSwap:
    case DETAIL::s_nPropertySustainInvert:
    case DETAIL::s_nPropertySustainSwap:
        return bSustainSettings;
    case DETAIL::s_nPropertySustainContinuous:
        // With firmware 72 and revision 3 a keyboard of 61 keys still passes; with firmware 73 it
        // is refused and only 88 keys or more pass.
        return bSustainSettings &&
               (firmware < kContinuousFullKeybedFirmware || m_nNumberOfKeys.load() >= kFullKeybedKeys);
    default:
        return true;
    }
}

// The property's code selects what is read and its value receives the result. On false the value
// is left as the caller set it, so a default passed in survives.
bool SonavexTrelkinModelBase::getModelProperty(HWL2::MapProperty& property) const
{
    if (!isDeviceAvailable() || !queryModelPropertySupport(property.m_nId) ||
        !passesVersionGate(property.m_nId))
        return false;
    // The cast away from const is needed because getControllerPointer is called on a non-const
    // model. The dynamic cast gives null for a controller of another type, which ends in the same
    // refusal as having none.
    auto controller = std::dynamic_pointer_cast<tController>(
        const_cast<SonavexTrelkinModelBase*>(this)->getControllerPointer());
    if (!controller)
        return false;
    std::uint32_t value = 0;
    bool bRead = true;
    if (property.m_nId == DETAIL::s_nDisplayBacklight)
    {
        value = controller->getDisplayBacklight(0);
    }
    else if (property.m_nId == DETAIL::s_nPropertyInstanceId)
    {
        // The device ID is read as a single byte and then widened, so it needs its own variable
        // rather than the 32-bit one.
        std::uint8_t id = 0;
        bRead = controller->getDeviceID(id);
        value = id;
    }
    else
    {
        bRead = controller->getUIntProperty(property.m_nId, value);
    }
    // A failed read is no answer: a 0 the request left behind would read as a setting.
    if (!bRead)
        return false;
    // Only integer properties receive the value. For another type, true just means that the read
    // worked.
    if (property.m_nType == HWL2::MapProperty::eTypeInteger)
        property.m_nValue = value;
    return true;
}

// Key count and root key are kept in the model and never sent, so they are handled before a
// controller is looked up. Everything else goes to the device, and without a controller it is
// dropped.
void SonavexTrelkinModelBase::setModelProperty(const HWL2::MapProperty& property)
{
    if (!isDeviceAvailable() || !queryModelPropertySupport(property.m_nId))
        return;
    const std::uint32_t value = property.m_nValue;
    switch (property.m_nId)
    {
    case DETAIL::s_nPropertyKeys:
        m_nNumberOfKeys.store(value);
        // The key count also takes part in the gate for continuous mode, so a new value can change
        // which settings exist, not just a number on display.
        announce(eUpdateScopeStructure);
        return;
    case DETAIL::s_nPropertyRootKey:
        m_nRootKey.store(value);
        announce(eUpdateScopeStructure);
        return;
    default:
        break;
    }
    auto controller = std::dynamic_pointer_cast<tController>(getControllerPointer());
    if (!controller)
        return;
    switch (property.m_nId)
    {
    case DETAIL::s_nDisplayBacklight:
        controller->setDisplayBacklight(0, value);
        break;
    case DETAIL::s_nPropertyInstanceId:
        // Only the low byte is sent: 300 would arrive as 44.
        controller->setDeviceID(std::uint8_t(value & 0xFFu));
        break;
    case DETAIL::s_nPropertySustainContinuous:
        controller->setUIntProperty(property.m_nId, value);
        // Changing the mode swaps which sustain actions are available, so a value update would not
        // be enough.
        announce(eUpdateScopeStructure);
        break;
    case DETAIL::s_nPropertyPedalInvert:
        controller->setUIntProperty(property.m_nId, value);
        // Older keyboards keep the setting only in their user data.
        if (m_nDeviceRevision.load() <= 2 && isDeviceAvailable() && hasFocus())
            controller->writeUserData();
        break;
    default:
        controller->setUIntProperty(property.m_nId, value);
        break;
    }
}

// ---- key zones ---------------------------------------------------------------------------------------

std::vector<SonavexTrelkinModelBase::tKeyZone> SonavexTrelkinModelBase::copyKeyZones() const
{
    // The zones come as a sorted set, so a zone's place in the returned vector is its rank in that
    // order. The same number is used as zone index in the selection and in calls to the map
    // handler.
    const std::set<tKeyZone> zones = getMapHandler().getKeyZones();
    return std::vector<tKeyZone>(zones.begin(), zones.end());
}

// Replaces the selection with copies of the zones at the given indexes. Indexes beyond the last
// zone are skipped: with three zones, {1, 7} selects only zone 1.
void SonavexTrelkinModelBase::selectKeyZones(const std::set<std::size_t>& indexes)
{
    m_nSelectedElementType = eElementKeyZones;
    // Drops the selected controls, the counterpart of the control selection methods, which clear
    // the key zones.
    clearAssignmentSelection();
    m_mapSelectedKeyZones.clear();
    if (indexes.empty())
        return;
    const std::vector<tKeyZone> zones = copyKeyZones();
    for (std::size_t index = 0; index < zones.size(); ++index)
        if (indexes.count(index) != 0)
            m_mapSelectedKeyZones.emplace(index, zones[index]);
    sigSelectionChanged();
}

std::set<std::size_t> SonavexTrelkinModelBase::getSelectedKeyZoneIndexes() const
{
    std::set<std::size_t> indexes;
    for (const auto& selected : m_mapSelectedKeyZones)
        indexes.insert(selected.first);
    return indexes;
}

// Refreshes the copies by index after the map was changed without going through the selection. An
// index that no longer exists keeps its old copy.
void SonavexTrelkinModelBase::syncSelectedKeyZonesFromMap()
{
    const std::vector<tKeyZone> zones = copyKeyZones();
    for (auto& selected : m_mapSelectedKeyZones)
        if (selected.first < zones.size())
            selected.second = zones[selected.first];
}

void SonavexTrelkinModelBase::splitKeyZone(std::uint32_t key)
{
    getMapHandler().splitKeyZone(key);
    announce(eUpdateScopeStructure);
    // Splitting shifts the indexes of later zones, so the list is read again and searched for the
    // key. This selects whichever part of the split now holds it.
    const std::vector<tKeyZone> zones = copyKeyZones();
    std::size_t position = 0;
    while (position < zones.size() && !zoneHoldsKey(zones[position], key))
        ++position;
    selectKeyZones({position});
}

void SonavexTrelkinModelBase::appendKeyZone()
{
    getMapHandler().appendKeyZone();
    announce(eUpdateScopeStructure);
    // Counted after the append, so the last index includes the new zone.
    const std::size_t count = copyKeyZones().size();
    selectKeyZones({count - 1});
}

void SonavexTrelkinModelBase::deleteKeyZone(std::size_t index)
{
    // The map handler does not check the index.
    if (index >= copyKeyZones().size())
        return;
    getMapHandler().deleteKeyZone(index);
    announce(eUpdateScopeStructure);
    // Selects the zone before the deleted one: deleting 3 selects 2. For 0 there is none before
    // it, and subtracting would wrap around, so 0 stays selected and now means the zone that moved
    // up.
    selectKeyZones({index == 0 ? 0 : index - 1});
}

// Works on any zone by index, whether selected or not, unlike switchSelectedKeyZones. An index out
// of range is ignored.
void SonavexTrelkinModelBase::setKeyZoneOff(std::size_t index, bool off)
{
    if (index >= copyKeyZones().size())
        return;
    tKeyZone zone = getMapHandler().getKeyZoneAtIndex(unsigned(index));
    zone.off = off;
    zone.generateDefaultLabel();
    getMapHandler().updateKeyZone(index, zone);
    // The selection may hold a copy of this zone. Without the refresh, a later edit such as a new
    // colour would write that copy back and undo the switch.
    syncSelectedKeyZonesFromMap();
    announce(eUpdateScopeStructure);
}

void SonavexTrelkinModelBase::enableKeyZone(std::size_t index)
{
    setKeyZoneOff(index, false);
}

void SonavexTrelkinModelBase::disableKeyZone(std::size_t index)
{
    setKeyZoneOff(index, true);
}

// Reads one attribute from each selected copy and merges the results, so the caller can tell a
// shared value from a mixed one. With nothing selected the result stays as it was constructed.
template <class T, class TGet>
Multiple<T> SonavexTrelkinModelBase::collectSelected(TGet get) const
{
    Multiple<T> result;
    for (const auto& selected : m_mapSelectedKeyZones)
    {
        result.add(get(selected.second));
        // Once two zones differ, further ones cannot make the value common again.
        if (result.hasSeveralValues())
            break;
    }
    return result;
}

// Applies one change to all selected copies, then writes each whole zone back under its index. The
// copies therefore have to be current, because stale fields would be written along with the edited
// one. The scope says whether listeners refresh a value or rebuild the structure.
template <class TSet>
void SonavexTrelkinModelBase::editSelectedKeyZones(TSet set, eUpdateScope scope)
{
    for (auto& selected : m_mapSelectedKeyZones)
        set(selected.second);
    for (const auto& selected : m_mapSelectedKeyZones)
        getMapHandler().updateKeyZone(selected.first, selected.second);
    announce(scope);
}

Multiple<std::string> SonavexTrelkinModelBase::getSelectedKeyZoneLabel() const
{
    return collectSelected<std::string>([](const tKeyZone& zone) { return zone.getLabel(); });
}

bool SonavexTrelkinModelBase::setSelectedKeyZoneLabel(const std::string& label)
{
    // An empty label is refused before any zone is touched.
    if (label.empty())
        return false;
    editSelectedKeyZones([&label](tKeyZone& zone) { zone.label = label; }, eUpdateScopeValue);
    return true;
}

Multiple<bool> SonavexTrelkinModelBase::isSelectedKeyZoneOff() const
{
    return collectSelected<bool>([](const tKeyZone& zone) { return zone.off; });
}

void SonavexTrelkinModelBase::switchSelectedKeyZones(bool off)
{
    editSelectedKeyZones(
        [off](tKeyZone& zone)
        {
            // The label is generated after the state is set, so it is made from the new state. A
            // label the user had typed is replaced by this.
            zone.off = off;
            zone.generateDefaultLabel();
        },
        eUpdateScopeStructure);
}

void SonavexTrelkinModelBase::switchSelectedKeyZoneOff()
{
    switchSelectedKeyZones(true);
}

void SonavexTrelkinModelBase::switchSelectedKeyZoneOn()
{
    switchSelectedKeyZones(false);
}

Multiple<std::uint32_t> SonavexTrelkinModelBase::getSelectedKeyZoneColor() const
{
    return collectSelected<std::uint32_t>([](const tKeyZone& zone) { return zone.colorIndex; });
}

bool SonavexTrelkinModelBase::setSelectedKeyZoneColor(std::uint32_t color)
{
    // The limit itself is allowed. A larger colour is refused for the whole selection, leaving all
    // zones unchanged.
    if (color > kMaxKeyZoneColor)
        return false;
    editSelectedKeyZones([color](tKeyZone& zone) { zone.colorIndex = color; }, eUpdateScopeValue);
    return true;
}

Multiple<std::uint32_t> SonavexTrelkinModelBase::getSelectedKeyZoneChannel() const
{
    return collectSelected<std::uint32_t>([](const tKeyZone& zone) { return zone.channel; });
}

bool SonavexTrelkinModelBase::setSelectedKeyZoneChannel(std::uint32_t channel)
{
    // Checked once before the edit, so either all selected zones get the channel or none does.
    if (channel > kMaxKeyZoneChannel)
        return false;
    editSelectedKeyZones([channel](tKeyZone& zone) { zone.channel = channel; }, eUpdateScopeValue);
    return true;
}

Multiple<std::int32_t> SonavexTrelkinModelBase::getSelectedKeyZoneTranspose() const
{
    return collectSelected<std::int32_t>([](const tKeyZone& zone) { return zone.transpose; });
}

void SonavexTrelkinModelBase::setSelectedKeyZoneTranspose(std::int32_t transpose)
{
    // Passed on without a range check, as is the velocity curve; the caller has to supply a valid
    // value.
    editSelectedKeyZones([transpose](tKeyZone& zone) { zone.transpose = transpose; }, eUpdateScopeValue);
}

Multiple<std::uint32_t> SonavexTrelkinModelBase::getSelectedKeyZoneVelocityCurve() const
{
    return collectSelected<std::uint32_t>([](const tKeyZone& zone) { return zone.velocityCurve; });
}

void SonavexTrelkinModelBase::setSelectedKeyZoneVelocityCurve(std::uint32_t curve)
{
    editSelectedKeyZones([curve](tKeyZone& zone) { zone.velocityCurve = curve; }, eUpdateScopeValue);
}

Multiple<std::uint32_t> SonavexTrelkinModelBase::getSelectedKeyZoneLowerKey() const
{
    return collectSelected<std::uint32_t>([](const tKeyZone& zone) { return zone.lowerKey; });
}

Multiple<std::uint32_t> SonavexTrelkinModelBase::getSelectedKeyZoneUpperKey() const
{
    return collectSelected<std::uint32_t>([](const tKeyZone& zone) { return zone.upperKey; });
}

void SonavexTrelkinModelBase::onTemplateChanged(bool)
{
    // The copies belong to the previous template and must not be written into the new one, so the
    // first zone is selected afresh. A selection of controls is left alone.
    if (m_nSelectedElementType == eElementKeyZones)
        selectKeyZones({0});
}

// Deliberately does nothing: key zones are not taken from the page, so their selection stays
// valid.
void SonavexTrelkinModelBase::onPageChanged(bool) {}

} // namespace VX
