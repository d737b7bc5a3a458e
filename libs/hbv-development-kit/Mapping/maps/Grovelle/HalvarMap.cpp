/*
 * Builds a template with its fixed buttons and four sets of pages (knob, group, master and jog
 * wheel), and reads and writes it as XML. The constructor adds the global buttons from a table
 * first and then the pages. Look-ups, incoming MIDI, loss of focus and storage are handed to
 * shared helpers in Maps, together with the four sets, so a new set has to be added to each of
 * those lists. Three flags tell whether the group, master and jog-wheel pages are in use; the LED
 * code reads them to decide what the buttons show.
 */
#include "vx/hwl2/maps/Grovelle/HalvarMap.h"
#include "vx/hwl2/XMLStreamWriter.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ButtonDefaultsGuard.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/ControlNames.h"
#include "vx/hwl2/MapProperty.h"
#include "vx/hwl2/XMLUtil.h"
#include "vx/hwl2/maps/FactoryMapContent.h"

#include <pugixml.hpp>

#include <memory>

namespace VX::HWL2::GrovelleHalvar
{

namespace
{

// Empty elements whose presence alone carries the meaning. All three switch a page set off, the
// first one included: "handleGroupControls" in a file means that the group pages are not used.
constexpr char kHalvarHandleGroupControls[] = "handleGroupControls";
constexpr char kHalvarDisableMasterPages[] = "disableMasterPages";
constexpr char kHalvarDisableJogwheelPages[] = "disableJogwheelPages";

struct tHalvarGlobal
{
    const char* szName;
    // The MIDI controller number. It need not be unique: 65 and 67 each serve a foot switch and a
    // button.
    unsigned char nNumber;
    // The hardware switch index. It becomes the control id under which the assignment is stored,
    // so no two rows may share it.
    unsigned nSwitch;
};

/// The foot-switch jacks first: they keep the default behaviour and have no LED.
constexpr unsigned kHalvarFootswitches = 4;
// The foot switches must stay the first rows, as the constructor tells them apart by position
// alone. The order of the other rows does not affect which switch or number they get.
constexpr tHalvarGlobal s_arrHalvarGlobals[] = {
    {FOOTSWITCH_1_TIP_ID, 64, 60},   {FOOTSWITCH_1_RING_ID, 65, 59},   {FOOTSWITCH_2_TIP_ID, 66, 57},
    {FOOTSWITCH_2_RING_ID, 67, 61},  {BUTTON_CHANNEL_ID, 85, 7},       {BUTTON_PLUGIN_ID, 86, 0},
    {BUTTON_ARRANGE_ID, 87, 6},      {BUTTON_MIX_ID, 88, 1},           {BUTTON_BROWSE_ID, 89, 5},
    {BUTTON_SAMPLING_ID, 90, 2},     {BUTTON_ALL_ID, 91, 13},          {BUTTON_AUTOWRITE_ID, 92, 12},
    {BUTTON_IN1_ID, 6, 72},          {BUTTON_IN2_ID, 7, 73},           {BUTTON_IN3_ID, 8, 74},
    {BUTTON_IN4_ID, 9, 75},          {BUTTON_MASTER_ID, 10, 79},       {BUTTON_GROUP_ID, 11, 78},
    {BUTTON_SOUND_ID, 12, 77},       {BUTTON_PREHEAR_ID, 13, 76},      {BUTTON_TAP_ID, 111, 8},
    {BUTTON_SNAP_ID, 112, 9},        {BUTTON_MACRO_ID, 113, 10},       {BUTTON_NOTEREPEAT_ID, 114, 11},
    {BUTTON_GROUP_A_ID, 81, 16},     {BUTTON_GROUP_B_ID, 82, 19},      {BUTTON_GROUP_C_ID, 83, 20},
    {BUTTON_GROUP_D_ID, 84, 23},     {BUTTON_GROUP_E_ID, 93, 17},      {BUTTON_GROUP_F_ID, 94, 18},
    {BUTTON_GROUP_G_ID, 95, 21},     {BUTTON_GROUP_H_ID, 96, 22},      {BUTTON_TRNSPLOOP_ID, 104, 28},
    {BUTTON_TRNSPMETRO_ID, 105, 31}, {BUTTON_TRNSPSELECT_ID, 106, 24}, {BUTTON_TRNSPGRID_ID, 107, 27},
    {BUTTON_TRNSPPLAY_ID, 108, 29},  {BUTTON_TRNSPREC_ID, 109, 30},    {BUTTON_TRNSPERASE_ID, 110, 25},
    {BUTTON_SCENE_ID, 115, 35},      {BUTTON_PATTERN_ID, 116, 34},     {BUTTON_PADMODE_ID, 117, 33},
    {BUTTON_NAVIGATE_ID, 118, 32},   {BUTTON_DUPLICATE_ID, 119, 39},   {BUTTON_SELECT_ID, 120, 38},
    {BUTTON_SOLO_ID, 121, 37},       {BUTTON_MUTE_ID, 122, 36},        {BUTTON_COPY_ID, 65, 43},
    {BUTTON_PASTE_ID, 67, 40},       {BUTTON_NOTE_ID, 68, 47},         {BUTTON_NUDGE_ID, 69, 44},
    {BUTTON_UNDO_ID, 70, 42},        {BUTTON_REDO_ID, 71, 41},         {BUTTON_QUANTIZE_ID, 72, 46},
    {BUTTON_CLEAR_ID, 73, 45},       {BUTTON_BACK_ID, 77, 55},         {BUTTON_NAVLEFT_ID, 78, 54},
    {BUTTON_NAVRIGHT_ID, 79, 53},    {BUTTON_ENTER_ID, 80, 52},
};
// Adding or dropping a row stops the build here until the count is adapted.
static_assert(std::size(s_arrHalvarGlobals) == 59);

struct tHalvarDisplayName
{
    const char* szName;
    const char* szDisplay;
};

constexpr tHalvarDisplayName s_arrHalvarDisplayNames[] = {
    {BUTTON_PLUGIN_ID, "Plug-in"}, {BUTTON_AUTOWRITE_ID, "Auto"},     {BUTTON_PREHEAR_ID, "Prehear"},
    {BUTTON_SNAP_ID, "Step"},      {BUTTON_TRNSPERASE_ID, "Erase"},   {BUTTON_TRNSPGRID_ID, "Grid"},
    {BUTTON_TRNSPLOOP_ID, "Loop"}, {BUTTON_TRNSPMETRO_ID, "Metro"},   {BUTTON_TRNSPPLAY_ID, "Play"},
    {BUTTON_TRNSPREC_ID, "Rec"},   {BUTTON_TRNSPSELECT_ID, "Events"}, {DIAL_JOGWHEEL_TURN_ID, "Jog Wheel"},
};

/// Prefixes dropped from a name of at least `nMinLength` characters.
struct tHalvarPrefixRule
{
    const char* szPrefix;
    std::size_t nMinLength;
};

// The minimum lengths keep a name from becoming empty: at least two characters remain after
// "Button" and at least one after the others.
constexpr tHalvarPrefixRule s_arrHalvarPrefixRules[] = {
    {"Button", 8}, {"Encoder", 8}, {"Ledchain", 9}, {"Levelmeter", 11}};

bool halvarStartsWith(const std::string& name, const std::string& prefix)
{
    // A name shorter than the prefix compares as different, so no length check is needed here.
    return name.compare(0, prefix.size(), prefix) == 0;
}

bool halvarEndsWith(const std::string& name, const std::string& suffix)
{
    // The length is checked first because the unsigned subtraction would wrap for a name shorter
    // than the suffix.
    return name.size() >= suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

/// A pad's trigger and pressure are both shown as the pad's name.
bool stripHalvarPadSuffix(std::string& name)
{
    // Turns "Pad1_TRIGGER" into "Pad1". Names under nine characters are refused before the
    // suffixes are tried.
    if (!halvarStartsWith(name, "Pad") || name.size() < 9)
        return false;
    for (const std::string suffix : {"_TRIGGER", "_PRESSURE"})
        if (halvarEndsWith(name, suffix))
        {
            name.erase(name.size() - suffix.size());
            return true;
        }
    return false;
}

} // namespace

Map::Map(unsigned char variant)
    : ControllerMap(kTypeName), m_aKnobs("knob"), m_aGroups("group"), m_aMasters("master"),
      m_aJogwheels("jogwheel")
{
    // Lives until the constructor ends, so it covers the global buttons as well as the pages added
    // after them.
    const ButtonDefaultsGuard defaults(IButtonAssignment::getDefaultButtonBehaviorInternal(), true);
    setTemplateIntegerProperty(kMapPropHandleTransport, 0, 1);
    setTemplateIntegerProperty(kMapPropHandleTransportWork, 0, 1);
    setTemplateIntegerProperty(kMapPropVelocityCurve, 3, 1);
    setMapName("Template 1");

    unsigned n = 0;
    for (const tHalvarGlobal& row : s_arrHalvarGlobals)
    {
        auto a = std::make_unique<Assignment>(IAssignment::eButton, row.szName);
        // The counter rises for each row, so exactly the first four get the flag for having no LED
        // of their own and keep their behaviour; the others become toggles.
        if (n++ < kHalvarFootswitches)
            a->setControlFlags(a->getControlFlags() | IAssignment::eFlagNoOwnLED);
        else
            a->setButtonBehavior(IButtonAssignment::eToggle);
        a->setMidiType(IMidiAssignment::eControlChange);
        a->setMidiID(row.nNumber);
        // The map takes over the assignment at the release. The id built here is the one that the
        // LED code asks for when it draws a switch.
        addAssignment(a.release(), makeControlId(ControlIdType::Switch, row.nSwitch), 0, true);
    }
    // Has to follow the loop, since it adjusts the group buttons that the loop has just added.
    changeAssignments(DETAIL::AdjustRGBAssignmentsOfGroupButtons(*this));

    // The variant fills the byte above the page number, so variant 2 with page 3 gives 0x203, or
    // 515. Page numbers start again at 0 in each set.
    const unsigned v = static_cast<unsigned>(variant) << 8;
    m_aKnobs.add("Knob Page 1", true, v + 0);
    m_aKnobs.add("Knob Page 2", false, v + 1);
    static constexpr char kLetters[] = "ABCDEFGH";
    for (unsigned g = 0; g < 8; ++g)
        m_aGroups.add(std::string("Pad Page ") + kLetters[g], g == 0, v + g);
    // Pages 0 to 3 become "Input 1" to "Input 4" and 4 to 7 "Output 1" to "Output 4"; page 5, for
    // example, is "Output 2". The LED code relies on this split at index 4.
    for (unsigned m = 0; m < 8; ++m)
        m_aMasters.add((m < 4 ? "Input " : "Output ") + std::to_string(m % 4 + 1), m == 0, v + m);
    // The six pages match the six jog-wheel lamps one to one.
    static constexpr const char* kJogwheelPages[] = {"Edit", "Channel", "Browse", "Tune", "Swing", "Volume"};
    for (unsigned j = 0; j < 6; ++j)
        m_aJogwheels.add(kJogwheelPages[j], j == 0, v + j);
}

Map::~Map() = default;

// The one place that ties a set number to its collection. An unknown number gives null, so callers
// of getPages must check the result.
const AssignmentMapCollBase* Map::pageSet(unsigned set) const
{
    switch (set)
    {
    case eKnobPages:
        return &m_aKnobs;
    case eGroupPages:
        return &m_aGroups;
    case eMasterPages:
        return &m_aMasters;
    case eJogwheelPages:
        return &m_aJogwheels;
    default:
        return nullptr;
    }
}

Assignment* Map::getAssignmentByName(const std::string& name) const
{
    return Maps::findAssignmentByName(*this, name, {&m_aKnobs, &m_aGroups, &m_aMasters, &m_aJogwheels});
}

Assignment* Map::getAssignmentByID(unsigned controlId) const
{
    // The page sets are passed along so that controls found on pages, and not just the template's
    // global buttons, can be looked up.
    return Maps::findAssignmentByID(*this, controlId, {&m_aKnobs, &m_aGroups, &m_aMasters, &m_aJogwheels});
}

const AssignmentMapCollBase* Map::getPages(unsigned set, unsigned) const
{
    return pageSet(set);
}

AssignmentMapCollBase* Map::getPagesWritable(unsigned set, unsigned)
{
    // Casting the const away is allowed because this method is not const, so the collections
    // belong to an object that may be changed.
    return const_cast<AssignmentMapCollBase*>(pageSet(set));
}

bool Map::getPagesOfTypeEnabled(unsigned set) const
{
    switch (set)
    {
    // Knob pages have no flag and are on at all times; setPagesOfTypeEnabled accordingly ignores a
    // request to switch them off.
    case eKnobPages:
        return true;
    case eGroupPages:
        return m_bGroupPagesOn;
    case eMasterPages:
        return m_bMasterPagesOn;
    case eJogwheelPages:
        return m_bJogwheelPagesOn;
    default:
        return false;
    }
}

void Map::setPagesOfTypeEnabled(unsigned set, bool enabled)
{
    if (set == eGroupPages)
        m_bGroupPagesOn = enabled;
    else if (set == eMasterPages)
        m_bMasterPagesOn = enabled;
    else if (set == eJogwheelPages)
        m_bJogwheelPagesOn = enabled;
}

bool Map::onMIDIEvents(const EventList& events, bool echo)
{
    return Maps::offerMIDIEvents(*this, events, echo, {&m_aKnobs, &m_aGroups, &m_aMasters, &m_aJogwheels});
}

void Map::onFocusLost(EventList& out) const
{
    Maps::collectFocusLost(*this, out, {&m_aKnobs, &m_aGroups, &m_aMasters, &m_aJogwheels});
}

// Rewrites the name in place and stops at the first rule that fits: exact names, then pad
// suffixes, then prefixes. "Encoder1" becomes "1", while "ButtonA", one character short of the
// minimum, stays as it is and gives false.
bool Map::getAssignmentDisplayName(std::string& name) const
{
    for (const tHalvarDisplayName& entry : s_arrHalvarDisplayNames)
        if (name == entry.szName)
        {
            name = entry.szDisplay;
            return true;
        }
    if (stripHalvarPadSuffix(name))
        return true;
    for (const tHalvarPrefixRule& rule : s_arrHalvarPrefixRules)
    {
        const std::string prefix = rule.szPrefix;
        if (halvarStartsWith(name, prefix) && name.size() >= rule.nMinLength)
        {
            name.erase(0, prefix.size());
            return true;
        }
    }
    return false;
}

bool Map::readContent(const pugi::xml_node& node, bool withLiveState)
{
    // The file records only sets that are off, so the flags return to on first; otherwise a set
    // disabled by an earlier read would stay off when its element is absent.
    m_bGroupPagesOn = true;
    m_bMasterPagesOn = true;
    m_bJogwheelPagesOn = true;
    // Children named "colorColumn..." (column colours of older files at this level) fall under the
    // elements that are skipped.
    const bool read = Maps::readFactoryContent(*this, node, withLiveState,
                                               {&m_aKnobs, &m_aGroups, &m_aMasters, &m_aJogwheels});
    // The elements may stand anywhere among the children. They are applied even if reading the
    // other content failed, and do not affect the returned result.
    for (const pugi::xml_node child : node.children())
    {
        if (child.type() != pugi::node_element)
            continue;
        if (XMLUtil::isName(child.name(), kHalvarHandleGroupControls))
            m_bGroupPagesOn = false;
        else if (XMLUtil::isName(child.name(), kHalvarDisableMasterPages))
            m_bMasterPagesOn = false;
        else if (XMLUtil::isName(child.name(), kHalvarDisableJogwheelPages))
            m_bJogwheelPagesOn = false;
    }
    return read;
}

void Map::writeContent(XMLStreamWriter& out, bool withLiveState) const
{
    // The counterpart of readContent: an element is written only for a set that is off, so a
    // template with all pages in use gets none of the three.
    if (!m_bGroupPagesOn)
        out.emptyElement(kHalvarHandleGroupControls);
    if (!m_bMasterPagesOn)
        out.emptyElement(kHalvarDisableMasterPages);
    if (!m_bJogwheelPagesOn)
        out.emptyElement(kHalvarDisableJogwheelPages);
    Maps::writeFactoryContent(*this, out, withLiveState, {&m_aKnobs, &m_aGroups, &m_aMasters, &m_aJogwheels});
}

} // namespace VX::HWL2::GrovelleHalvar
