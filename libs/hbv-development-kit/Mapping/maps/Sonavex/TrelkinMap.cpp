/*
 * Builds and stores one template of the keyboard: global assignments from a fixed table, two pages
 * of eight knobs, and the key zones. The Map constructor turns each table row into an assignment
 * through makeGlobal, then adds the pages, whose type number holds the device ID above the low
 * byte and the page kind in it. Reading and writing leave globals and pages to the shared factory
 * functions and treat the key zones here, so readContent and writeContent must stay in step.
 */
#include "vx/hwl2/maps/Sonavex/TrelkinMap.h"
#include "vx/hwl2/XMLStreamWriter.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ButtonDefaultsGuard.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/ControlNames.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/XMLUtil.h"
#include "vx/hwl2/maps/FactoryMapContent.h"

#include <pugixml.hpp>

#include <cstring>

namespace VX::HWL2::Sonavex::Trelkin
{

namespace
{

// First controller number of each page kind; a page counts up from it, so kind 0 covers 14 to 21
// and kind 1 covers 22 to 29. The starts must lie at least kKnobCount apart or the pages would
// share numbers.
constexpr unsigned kFirstKnobController[] = {14, 22};
constexpr unsigned kKnobCount = 8;
constexpr unsigned kKeysSwitch = 17;
constexpr unsigned kArpSwitch = 18;

// Must stay constexpr, because makeGlobal uses the result in case labels.
constexpr ControlId switchId(unsigned index)
{
    return makeControlId(ControlIdType::Switch, index);
}

/// The global assignments of a new template, in creation order.
struct tGlobal
{
    const char* strName;
    IAssignment::eType eType;
    IMidiAssignment::eMidiRemoteType eMidi;
    unsigned char nNumber;
    ControlId nControlId;
};

const tGlobal s_aGlobals[] = {
    {POTI_TSTTOUCHSTRIP_LEFTS1_ID, IAssignment::eTouchStrip, IMidiAssignment::ePitchBend, 0,
     makeControlId(ControlIdType::Touch, 0)},
    {BUTTON_TOUCHSTRIP_LEFT_ID, IAssignment::eButton, IMidiAssignment::eNote, 0, switchId(1000)},
    {POTI_TSTTOUCHSTRIP_RIGHTS1_ID, IAssignment::eTouchStrip, IMidiAssignment::eControlChange, 1,
     makeControlId(ControlIdType::Touch, 1)},
    {BUTTON_TOUCHSTRIP_RIGHT_ID, IAssignment::eButton, IMidiAssignment::eNote, 1, switchId(1001)},
    {BUTTON_BTNKEYSS1_ID, IAssignment::eButton, IMidiAssignment::eControlChange, 45, switchId(kKeysSwitch)},
    {BUTTON_BTNARPS1_ID, IAssignment::eButton, IMidiAssignment::eControlChange, 46, switchId(kArpSwitch)},
    {FOOTSWITCH_TIP_ID, IAssignment::eFootswitch, IMidiAssignment::eControlChange, 64, switchId(34)},
    {FOOTSWITCH_RING_ID, IAssignment::eFootswitch, IMidiAssignment::eControlChange, 65, switchId(33)},
    {PEDAL_SUSTAIN_ID, IAssignment::ePedal, IMidiAssignment::eControlChange, 64,
     makeControlId(ControlIdType::Pedal, 1)},
    {PEDAL_EXPRESSION_ID, IAssignment::ePedal, IMidiAssignment::eControlChange, 11,
     makeControlId(ControlIdType::Pedal, 0)},
};

const char* const s_aKnobNames[kKnobCount] = {
    ENCODER_END1_KNOBS1_ID, ENCODER_END2_KNOBS1_ID, ENCODER_END3_KNOBS1_ID, ENCODER_END4_KNOBS1_ID,
    ENCODER_END5_KNOBS1_ID, ENCODER_END6_KNOBS1_ID, ENCODER_END7_KNOBS1_ID, ENCODER_END8_KNOBS1_ID,
};

void setButtonBehavior(Assignment& a, IButtonAssignment::eButtonBehavior behavior)
{
    a.setButtonBehavior(behavior);
    // The value state must fit the new behaviour, as when a user changes it.
    a.setMidiValue(a.getDefault(), true);
}

// Applies the columns that every row has, then the settings that hang on the control ID; a changed
// ID in the table needs its case changed here too. The caller hands the raw pointer on to
// addAssignment.
Assignment* makeGlobal(const tGlobal& row)
{
    auto* a = new Assignment(row.eType, row.strName);
    a->setMidiType(row.eMidi);
    a->setMidiID(row.nNumber);
    a->setChannel(0);
    switch (row.nControlId)
    {
    case makeControlId(ControlIdType::Touch, 0):
    {
        a->setMin(0);
        Assignment::tTouchStripSettings ts = a->getTouchStripSettings();
        ts.nMode = 1;
        ts.nSpringStrength = 3;
        ts.nLEDMode = 0;
        a->setTouchStripSettings(ts);
        break;
    }
    case makeControlId(ControlIdType::Touch, 1):
    {
        // Reading the settings first and writing them back keeps the fields that are not set here,
        // such as nSpringStrength.
        Assignment::tTouchStripSettings ts = a->getTouchStripSettings();
        ts.nMode = 0;
        ts.nLEDMode = 0;
        ts.nDisplay = 0;
        a->setTouchStripSettings(ts);
        break;
    }
    case switchId(1000):
    case switchId(1001):
        setButtonBehavior(*a, IButtonAssignment::eGate);
        a->setControlFlags(a->getControlFlags() | IAssignment::eFlagTouchNoLED);
        break;
    case switchId(kKeysSwitch):
    case switchId(kArpSwitch):
        setButtonBehavior(*a, IButtonAssignment::eToggle);
        // The Map constructor passes this state to addAssignment, and readContent sets it again
        // after loading.
        a->setEnabled(false);
        break;
    case switchId(33):
    case switchId(34):
        setButtonBehavior(*a, IButtonAssignment::eGate);
        a->setFootswitchInput(true);
        break;
    default:
        break;
    }
    return a;
}

/// Removes `prefix` from `name` when the name starts with it and is longer than `minLength`.
bool stripPrefix(std::string& name, const char* prefix, std::size_t minLength)
{
    const std::size_t length = std::strlen(prefix);
    // At least two characters remain after a cut: with "Button" and 7, "Button7" stays whole and
    // "Button12" becomes "12".
    if (name.size() <= minLength || name.compare(0, length, prefix) != 0)
        return false;
    name.erase(0, length);
    return true;
}

} // namespace

KnobsPage::KnobsPage(unsigned pageType) : AssignmentMap("KnobsPage", pageType)
{
    // The device ID is masked off: type 513 gives kind 1, whose knobs get controllers 22 to 29. A
    // kind without an entry in kFirstKnobController leaves the page without assignments.
    const unsigned kind = pageType & 0xFFu;
    if (kind >= std::size(kFirstKnobController))
        return;
    const ButtonDefaultsGuard defaults(IButtonAssignment::getDefaultButtonBehaviorInternal(), true);
    for (unsigned knob = 0; knob < kKnobCount; ++knob)
    {
        auto* a = new Assignment(IAssignment::eKnob, s_aKnobNames[knob]);
        a->setMidiType(IMidiAssignment::eControlChange);
        a->setMidiID(static_cast<unsigned char>(kFirstKnobController[kind] + knob));
        a->setChannel(0);
        addAssignment(a, makeControlId(ControlIdType::Poti, knob), 0, true);
    }
}

KnobsPage::~KnobsPage() = default;

Map::Map(unsigned char deviceID)
    : ControllerMap(kTypeName), m_nDeviceID(deviceID), m_aKnobsPages("KnobsPages")
{
    m_aKeyZones.createInitialKeyZone();
    setTemplateProperty(MapProperty::makeInteger(kMapPropFootswitchContinuous, 0, 0));
    setMapName("Template 1");
    // Declared before the loop so that it is in place for each assignment made there; KnobsPage
    // holds a guard of its own.
    const ButtonDefaultsGuard defaults(IButtonAssignment::getDefaultButtonBehaviorInternal(), true);
    for (const tGlobal& row : s_aGlobals)
    {
        Assignment* a = makeGlobal(row);
        addAssignment(a, row.nControlId, 0, a->isEnabled());
    }
    // Device ID 2 gives the page types 512 and 513, which are kinds 0 and 1.
    m_aKnobsPages.add("Page 1", true, deviceID * 256u);
    m_aKnobsPages.add("Page 2", false, deviceID * 256u + 1u);
}

Map::~Map() = default;

bool Map::onMIDIEvents(const EventList&, bool)
{
    return false;
}

void Map::onFocusLost(EventList& out) const
{
    AssignmentMap::onFocusLost(out);
    if (const AssignmentMap* page = m_aKnobsPages.getCurrentPage())
        page->onFocusLost(out);
}

// The first prefix that matches ends the chain, so one call removes at most one; false means the
// name is unchanged.
bool Map::getAssignmentDisplayName(std::string& name) const
{
    return stripPrefix(name, "Button", 7) || stripPrefix(name, "Endless", 8) ||
           stripPrefix(name, "Touchstrip", 11);
}

bool Map::readContent(const pugi::xml_node& node, bool withLiveState)
{
    bool read = Maps::readFactoryContent(*this, node, withLiveState, {&m_aKnobsPages});
    // Content without this element keeps the zones the map has and is no failure. The zones are
    // read even if the factory content failed, because the earlier result comes last in the
    // condition.
    if (const pugi::xml_node zones = node.child(KeyZoneMap::s_strXmlTag))
        read = m_aKeyZones.read(zones, withLiveState) && read;
    // The keyboard has no MIDI of its own for these buttons.
    for (const unsigned index : {kArpSwitch, kKeysSwitch})
        if (Assignment* a = AssignmentMap::getAssignmentByID(switchId(index)))
            a->setEnabled(false);
    return read;
}

void Map::writeContent(XMLStreamWriter& out, bool withLiveState) const
{
    Maps::writeFactoryContent(*this, out, withLiveState, {&m_aKnobsPages});
    out.startElement(KeyZoneMap::s_strXmlTag);
    for (const KeyZone& zone : m_aKeyZones)
        zone.write(out, withLiveState);
    out.endElement();
}

// The new map is not bare: its constructor fills in the default globals, the pages and the initial
// key zone, for the same device ID.
std::unique_ptr<ControllerMap> Map::createEmptyMap() const
{
    return std::make_unique<Map>(m_nDeviceID);
}

} // namespace VX::HWL2::Sonavex::Trelkin
