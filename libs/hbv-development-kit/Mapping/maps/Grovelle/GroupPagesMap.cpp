/*
 * Builds and manages maps that carry two page sets beside their own assignments: set 0 with the
 * sound pages and set 1 with the pad groups. GroupPagesMap spreads lookups, MIDI events and focus
 * loss over the three places, and leaves most of reading and writing to the shared factory content
 * functions. ColourPadGroup fills one pad page with notes, pressure and RGB children, and stores
 * its colour index as an attribute. One flag, handleGroupControls, decides whether the pad page
 * set counts as enabled, and it is saved with the map.
 */
#include "vx/hwl2/maps/Grovelle/GroupPagesMap.h"
#include "vx/hwl2/XMLStreamWriter.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/AssignmentColorDef.h"
#include "vx/hwl2/ButtonDefaultsGuard.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/ControlNames.h"
#include "vx/hwl2/XMLUtil.h"
#include "vx/hwl2/maps/FactoryMapContent.h"
#include "vx/hwl2/maps/Grovelle/GrovelleMK2Map.h"
#include "vx/hwl2/maps/Grovelle/GrovelleMap.h"
#include "vx/hwl2/maps/Grovelle/GrovellePipsaMap.h"

#include <pugixml.hpp>

#include <memory>

namespace VX::HWL2::Grovelle::DETAIL
{

namespace
{
constexpr char kHandleGroupControls[] = "handleGroupControls";
constexpr char kColorIndexAttribute[] = "color-index";
constexpr char kLegacyColorAttribute[] = "color";
constexpr unsigned kLegacyPadPalette = 4;

// Both name tables are indexed in note order, from the lowest note of a group upwards, and not by
// the pad's control index; addPadGroupPads converts between the two.
constexpr const char* s_arrPadNames[16] = {
    PAD1_TRIGGER_ID,  PAD2_TRIGGER_ID,  PAD3_TRIGGER_ID,  PAD4_TRIGGER_ID,
    PAD5_TRIGGER_ID,  PAD6_TRIGGER_ID,  PAD7_TRIGGER_ID,  PAD8_TRIGGER_ID,
    PAD9_TRIGGER_ID,  PAD10_TRIGGER_ID, PAD11_TRIGGER_ID, PAD12_TRIGGER_ID,
    PAD13_TRIGGER_ID, PAD14_TRIGGER_ID, PAD15_TRIGGER_ID, PAD16_TRIGGER_ID};
constexpr const char* s_arrPressureNames[16] = {
    PAD1_PRESSURE_ID,  PAD2_PRESSURE_ID,  PAD3_PRESSURE_ID,  PAD4_PRESSURE_ID,
    PAD5_PRESSURE_ID,  PAD6_PRESSURE_ID,  PAD7_PRESSURE_ID,  PAD8_PRESSURE_ID,
    PAD9_PRESSURE_ID,  PAD10_PRESSURE_ID, PAD11_PRESSURE_ID, PAD12_PRESSURE_ID,
    PAD13_PRESSURE_ID, PAD14_PRESSURE_ID, PAD15_PRESSURE_ID, PAD16_PRESSURE_ID};
constexpr char s_arrGroupLetters[] = "ABCDEFGH";
} // namespace

// Builds a control change assignment from a row and puts it on the page. The page takes the
// assignment over, so the pointer returned is for further settings only and must not be deleted.
Assignment* addControlChange(AssignmentMap& page, const tControlRow& row)
{
    auto a = std::make_unique<Assignment>(row.eType, row.szName);
    a->setMidiType(IMidiAssignment::eControlChange);
    a->setMidiID(row.nNumber);
    Assignment* added = a.get();
    // The factory tables hold each name and id once, so the page keeps every one of them.
    page.addAssignment(a.release(), makeControlId(row.eIdType, row.nIndex), 0, true);
    return added;
}

void addPadGroupPads(AssignmentMap& page, unsigned index, Assignment* (&triggers)[16])
{
    // Groups start an octave apart: index 0 covers notes 12 to 27, index 1 covers 24 to 39 and
    // index 7 covers 96 to 111. Neighbours share four notes. The remainder keeps an index above 7
    // within this range, so 8 starts at 12 again.
    const unsigned base = 12 * (index % 8) + 12;
    for (unsigned b = 0; b < 16; ++b)
    {
        // Notes rise row by row from the last row of control indices, so the rows are flipped: b =
        // 0 gives pad 12, b = 3 gives 15, b = 4 gives 8 and b = 15 gives 3.
        const unsigned pad = 12 - 4 * (b / 4) + b % 4;
        const auto note = static_cast<unsigned char>(base + b);
        auto trigger = std::make_unique<Assignment>(IAssignment::ePadTrigger, s_arrPadNames[b]);
        trigger->setMidiType(IMidiAssignment::eNote);
        trigger->setButtonBehavior(IButtonAssignment::eGate);
        trigger->setMidiID(note);
        // Stored by control index and not by note order, because the caller derives the LED ids
        // from the control index.
        triggers[pad] = trigger.get();
        page.addAssignment(trigger.release(), makeControlId(ControlIdType::PadHit, pad), 0, true);
        auto pressure = std::make_unique<Assignment>(IAssignment::ePadPressure, s_arrPressureNames[b]);
        pressure->setMidiType(IMidiAssignment::ePolyPressure);
        // Polyphonic pressure is addressed by note, so the pressure has to carry the same number
        // as its trigger.
        pressure->setMidiID(note);
        page.addAssignment(pressure.release(), makeControlId(ControlIdType::PadPressure, pad), 0, true);
    }
}

ColourPadGroup::ColourPadGroup(unsigned index, unsigned firstLED) : AssignmentMap("group", 0)
{
    // The guard is a named object so that it lasts to the end of the constructor, covering the
    // assignments made below.
    const ButtonDefaultsGuard defaults(IButtonAssignment::getDefaultButtonBehaviorInternal(), true);
    Assignment* triggers[16] = {};
    addPadGroupPads(*this, index, triggers);
    IMapStructures::DefaultColorInfo colours;
    colours.bHSB = true;
    for (unsigned pad = 0; pad < 16; ++pad)
    {
        IMapStructures::RGBLedIds leds;
        // Three LEDs in a row serve one pad: pad 5 uses firstLED + 15 to firstLED + 17. Sixteen
        // pads take up 48 ids in all.
        for (unsigned k = 0; k < 3; ++k)
            leds.aIds[k] = firstLED + 3 * pad + k;
        if (triggers[pad] != nullptr)
            addRGBChildAssignments(triggers[pad], colours, leds, kLegacyPadPalette);
    }
}

ColourPadGroup::~ColourPadGroup() = default;

// Takes the colour from the first of the two known attributes, in the order in which the node has
// them. With neither present the index keeps its value and the read still succeeds.
bool ColourPadGroup::readSpecific(const pugi::xml_node& node, bool)
{
    for (const pugi::xml_attribute attribute : node.attributes())
    {
        if (XMLUtil::isName(attribute.name(), kColorIndexAttribute))
        {
            m_nColorIndex = attribute.as_uint();
            return true;
        }
        if (XMLUtil::isName(attribute.name(), kLegacyColorAttribute))
        {
            // The older attribute holds a number of the legacy palette, which is converted to a
            // colour name. A number without an entry gives colour 0 and does not fail the read.
            // Since writeSpecific writes only the newer attribute, the next save stores the
            // converted value.
            eColorName colour = eColorName(0);
            if (!AssignmentColorDef::getLegacyColorNameFromDB(
                    AssignmentColorDef::eLegacyPaletteType(kLegacyPadPalette), attribute.as_uint(), colour))
                colour = eColorName(0);
            m_nColorIndex = static_cast<unsigned>(colour);
            return true;
        }
    }
    return true;
}

void ColourPadGroup::writeSpecific(XMLStreamWriter& out, bool) const
{
    out.attribute(kColorIndexAttribute, m_nColorIndex);
}

// Set 0 is enabled regardless of the flag, set 1 only while the group buttons are not handled as
// controls, and a higher set number never.
bool pageSetEnabled(unsigned set, bool handleGroupControls)
{
    if (set == 0)
        return true;
    return set == 1 && !handleGroupControls;
}

template <class TSound, class TPad>
GroupPagesMap<TSound, TPad>::GroupPagesMap(const char* typeName)
    : ControllerMap(typeName), m_aPages("pages"), m_aGroups("groups")
{
}

template <class TSound, class TPad>
GroupPagesMap<TSound, TPad>::~GroupPagesMap() = default;

// Adds two sound pages and the pad pages A to H, with the index that selects their factory
// numbers. The constructor here does not call it; the derived map does so itself, after adding its
// global controls.
template <class TSound, class TPad>
void GroupPagesMap<TSound, TPad>::addFactoryPages()
{
    m_aPages.add("Page 1", true, 0);
    m_aPages.add("Page 2", false, 1);
    for (unsigned g = 0; g < 8; ++g)
        m_aGroups.add(std::string("Pad Page ") + s_arrGroupLetters[g], g == 0, g);
}

template <class TSound, class TPad>
Assignment* GroupPagesMap<TSound, TPad>::getAssignmentByName(const std::string& name) const
{
    if (Assignment* a = AssignmentMap::getAssignmentByName(name))
        return a;
    if (const AssignmentMap* page = m_aPages.getCurrentPage())
        if (Assignment* a = page->getAssignmentByName(name))
            return a;
    // Names are looked up on the current pad page last, so a global control or sound page entry of
    // the same name hides it.
    const AssignmentMap* group = m_aGroups.getCurrentPage();
    return group != nullptr ? group->getAssignmentByName(name) : nullptr;
}

template <class TSound, class TPad>
Assignment* GroupPagesMap<TSound, TPad>::getAssignmentByID(unsigned controlId) const
{
    // The type inside the id decides where to look. Pad hits and pad pressure are answered by the
    // current pad page alone, without falling back to the map's own assignments.
    const std::uint32_t type = getControlIdType(controlId);
    if (type == static_cast<std::uint32_t>(ControlIdType::PadHit) ||
        type == static_cast<std::uint32_t>(ControlIdType::PadPressure))
    {
        const AssignmentMap* group = m_aGroups.getCurrentPage();
        return group != nullptr ? group->getAssignmentByID(controlId) : nullptr;
    }
    if (Assignment* a = AssignmentMap::getAssignmentByID(controlId))
        return a;
    // Sound pages carry screen buttons, knobs and (on the Pipsa) the dial.
    if (type != static_cast<std::uint32_t>(ControlIdType::Switch) &&
        type != static_cast<std::uint32_t>(ControlIdType::Poti) &&
        type != static_cast<std::uint32_t>(ControlIdType::Encoder))
        return nullptr;
    const AssignmentMap* page = m_aPages.getCurrentPage();
    return page != nullptr ? page->getAssignmentByID(controlId) : nullptr;
}

template <class TSound, class TPad>
const AssignmentMapCollBase* GroupPagesMap<TSound, TPad>::getPages(unsigned set, unsigned) const
{
    if (set == 0)
        return &m_aPages;
    return set == 1 ? &m_aGroups : nullptr;
}

// Has to number the sets as getPages does, since callers use the same set number for both.
template <class TSound, class TPad>
AssignmentMapCollBase* GroupPagesMap<TSound, TPad>::getPagesWritable(unsigned set, unsigned)
{
    if (set == 0)
        return &m_aPages;
    return set == 1 ? &m_aGroups : nullptr;
}

template <class TSound, class TPad>
bool GroupPagesMap<TSound, TPad>::getPagesOfTypeEnabled(unsigned set) const
{
    return pageSetEnabled(set, m_bHandleGroupControls);
}

template <class TSound, class TPad>
void GroupPagesMap<TSound, TPad>::setPagesOfTypeEnabled(unsigned set, bool enabled)
{
    // The flag has the opposite sense: disabling the pad pages means the group buttons act as
    // controls. A request for another set is ignored, so the sound pages cannot be switched off.
    if (set == 1)
        m_bHandleGroupControls = !enabled;
}

template <class TSound, class TPad>
bool GroupPagesMap<TSound, TPad>::onMIDIEvents(const EventList& events, bool echo)
{
    // Every step runs: pages not on show keep the host's state for when they are selected.
    const bool global = AssignmentMap::onMIDIEvents(events, echo);
    const bool pages = m_aPages.onMIDIEvents(events, echo);
    const bool groups = m_aGroups.onMIDIEvents(events, echo);
    // The results are combined only now, because || between the calls would stop at the first one
    // that returns true.
    return global || pages || groups;
}

template <class TSound, class TPad>
void GroupPagesMap<TSound, TPad>::onFocusLost(EventList& out) const
{
    AssignmentMap::onFocusLost(out);
    // Unlike incoming events, focus loss concerns only the pages in use, so the others add nothing
    // to the list.
    if (const AssignmentMap* page = m_aPages.getCurrentPage())
        page->onFocusLost(out);
    if (const AssignmentMap* group = m_aGroups.getCurrentPage())
        group->onFocusLost(out);
}

template <class TSound, class TPad>
bool GroupPagesMap<TSound, TPad>::readContent(const pugi::xml_node& node, bool withLiveState)
{
    // The flag is cleared before reading, because only the presence of its element sets it.
    // Content without the element thus enables the pad pages again, whatever the map held before.
    m_bHandleGroupControls = false;
    const bool read = Maps::readFactoryContent(*this, node, withLiveState, {&m_aPages, &m_aGroups});
    for (const pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element && XMLUtil::isName(child.name(), kHandleGroupControls))
            m_bHandleGroupControls = true;
    return read;
}

template <class TSound, class TPad>
void GroupPagesMap<TSound, TPad>::writeContent(XMLStreamWriter& out, bool withLiveState) const
{
    // An empty element stands for true and no element for false, which is how readContent takes
    // it.
    if (m_bHandleGroupControls)
        out.emptyElement(kHandleGroupControls);
    Maps::writeFactoryContent(*this, out, withLiveState, {&m_aPages, &m_aGroups});
}

// The member templates are defined in this source file, so other files can link only against the
// combinations instantiated here. A new pairing of sound page and pad group needs its own line.
template class GroupPagesMap<Grovelle::SoundPage, Grovelle::PadGroup>;
template class GroupPagesMap<GrovelleMK2::SoundPage, GrovelleMK2::PadGroup>;
template class GroupPagesMap<GrovellePipsa::SoundPage, Grovelle::PadGroup>;
template class GroupPagesMap<GrovellePipsa::SoundPage, GrovellePipsaMK2::PadGroup>;

} // namespace VX::HWL2::Grovelle::DETAIL
