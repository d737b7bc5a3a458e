/*
 * Holds the assignments of one page, sends events and changes to them, and reads and writes the
 * page's XML element. The store owns the assignments and walks them in name order, while `m_aById`
 * holds plain pointers to the same objects for look-ups by control id. New assignments enter both
 * through insertAssignment(), which keeps name and id unique. Reading creates no assignments: the
 * page must be filled first, and each element is then matched by its id to an assignment already
 * there.
 */
#include "vx/hwl2/AssignmentMap.h"
#include "vx/hwl2/XMLStreamWriter.h"

#include "AssignmentStore.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/XMLUtil.h"

#include <pugixml.hpp>

#include <algorithm>

namespace VX::HWL2
{

using IA = IAssignment;

IMapAssignmentStorage::IMapAssignmentStorage() : m_pStore(std::make_unique<DETAIL::AssignmentStore>()) {}

IMapAssignmentStorage::~IMapAssignmentStorage()
{
    // The page's listeners go: no template's index may keep them.
    if (m_pStore && getAssignmentCount() > 0)
        DETAIL::noteMidiListenersChanged();
}

// An id occurs once on a page, so comparing the section of that one assignment answers the
// question.
bool IMapAssignmentStorage::findAssignmentInCurrentDeviceSection(unsigned controlId, unsigned section) const
{
    const Assignment* a = m_aById.find(controlId);
    return a != nullptr && a->getControlSection() == section;
}

void IMapAssignmentStorage::associateAssignmentsWithDeviceSection(unsigned section)
{
    for (const auto& a : *m_pStore)
        a->setControlSection(section);
}

Assignment* IMapAssignmentStorage::getAssignmentByName(const std::string& name) const
{
    return m_pStore->find(name);
}

Assignment* IMapAssignmentStorage::getAssignmentByID(unsigned controlId) const
{
    return m_aById.find(controlId);
}

// Pairs assignments of the two pages by control name; one without a partner keeps its values.
void IMapAssignmentStorage::copyValuesFrom(const IMapAssignmentStorage* other)
{
    if (other == nullptr || other == this)
        return;
    for (const auto& a : *m_pStore)
    {
        const Assignment* source = other->getAssignmentByName(a->getControlID());
        if (source == nullptr)
            continue;
        // Only pedals and absolute knobs without value LEDs take over the other page's values; all
        // other controls stay as they are.
        const bool keepsPosition =
            a->getType() == IA::ePedal ||
            (a->getType() == IA::eKnob && a->getKnobKind() == IKnobAssignment::eAbsoluteControl &&
             !a->hasControlFlag(IA::eFlagValueLEDs));
        if (keepsPosition)
            a->assignValues(*source);
    }
}

// Takes ownership of `a`, which must not be null. On false the object is destroyed and the
// caller's pointer is dangling.
bool IMapAssignmentStorage::insertAssignment(Assignment* a)
{
    std::unique_ptr<Assignment> owned(a);
    // The id is checked before the store takes the object, because the store has no way to give
    // one back. A refusal there would otherwise leave an assignment in the store that the id table
    // does not know.
    if (m_aById.find(a->getControlIndex()) != nullptr)
        return false;
    if (!m_pStore->insert(std::move(owned)))
        return false;
    // `a` still points to the object after the move above: the store now owns it.
    m_aById.insert(a->getControlIndex(), a);
    DETAIL::noteMidiListenersChanged();
    return true;
}

bool IMapAssignmentStorage::addAssignment(Assignment* a, unsigned controlId, unsigned section, bool enabled)
{
    if (a == nullptr)
        return false;
    // The control index has to be set before the insertion, which files the assignment under it. A
    // section of 0xFFFFFFFF is stored as 0.
    a->setControlIndex(controlId);
    a->setControlSection(section == 0xFFFFFFFFu ? 0 : section);
    a->setEnabled(enabled);
    insertAssignment(a);
    return true;
}

// Gives a colour control its LED children. With HSB a parent "Pad1" gets "Pad1H", "Pad1S" and
// "Pad1B" on channels 0, 1 and 2, each with its own LED id; otherwise it gets the single child
// "Pad1IDX" on the parent's channel, capped at 15. The children answer to the parent's MIDI kind
// and number.
void IMapAssignmentStorage::addRGBChildAssignments(Assignment* parent, const DefaultColorInfo& colours,
                                                   const RGBLedIds& leds, unsigned legacyPaletteType)
{
    if (parent == nullptr)
        return;
    struct tChild
    {
        const char* strSuffix;
        unsigned char nChannel;
        std::uint32_t nLed;
    };
    const tChild hsb[] = {{"H", 0, leds.aIds[0]}, {"S", 1, leds.aIds[1]}, {"B", 2, leds.aIds[2]}};
    const tChild indexed[] = {
        {"IDX", static_cast<unsigned char>(std::min<unsigned>(parent->getChannel(), 15)), leds.aIds[0]}};
    const tChild* first = colours.bHSB ? hsb : indexed;
    const tChild* last = colours.bHSB ? hsb + 3 : indexed + 1;
    parent->reserveChildren(parent->getChildren().size() + std::size_t(last - first));

    for (const tChild* it = first; it != last; ++it)
    {
        const tChild& c = *it;
        auto* child = new Assignment(IA::eLED, parent->getControlID() + c.strSuffix);
        child->setMidiType(parent->getMidiType());
        child->setMidiID(parent->getMidiID());
        child->setChannel(c.nChannel);
        child->setDefault(0);
        child->setMidiValue(0, true);
        child->setLEDColorType(ILEDProperties::eColorType1);
        child->setLEDColorMode(ILEDProperties::eSingle);
        child->setLEDOnColorIndex(colours.nOnColorIndex);
        child->setLEDOffColorIndex(colours.nOffColorIndex);
        child->setLegacyPaletteType(static_cast<AssignmentColorDef::eLegacyPaletteType>(legacyPaletteType));
        // LED ids carry an offset that the control index does not: 0x10000005 becomes index 5.
        child->setControlIndex(c.nLed - 0x10000000u);
        child->setControlSection(0);
        child->setEnabled(true);
        // A child refused as a duplicate is already destroyed: only a stored child becomes the parent's.
        if (insertAssignment(child))
            parent->addChild(child);
    }
}

std::size_t IMapAssignmentStorage::getAssignmentCount() const
{
    return m_pStore->size();
}

// Walks in name order, which is also the order of the elements in a written page. `fn` must not
// add assignments or rename one, since the order rests on the names.
void IMapAssignmentStorage::forEachAssignment(const std::function<void(Assignment&)>& fn) const
{
    for (const auto& a : *m_pStore)
        fn(*a);
}

// --- AssignmentMap ---

AssignmentMap::AssignmentMap(const char* elementName, unsigned hint)
    : m_strElementName(elementName), m_nHint(hint)
{
}

// Stops at the first refused assignment, so after false the page may hold a mix of new and old
// settings. Assignments without an element in `node` are left untouched.
bool AssignmentMap::read(const pugi::xml_node& node, bool withLiveState)
{
    m_strPageName.clear();
    if (!XMLUtil::isName(node.name(), getElementName().c_str()))
    {
        DETAIL::reportMapReadError(node, ("expected the page element <" + getElementName() + ">").c_str());
        return false;
    }
    // The name was cleared above, so a page element without this attribute ends up unnamed.
    if (const pugi::xml_attribute name = node.attribute("name"))
        m_strPageName = name.value();
    if (!readSpecific(node, withLiveState))
    {
        DETAIL::reportMapReadError(node, "the page's own data was refused");
        return false;
    }
    for (const pugi::xml_node child : node.children())
    {
        if (child.type() != pugi::node_element)
            continue;
        const pugi::xml_attribute id = child.attribute("id");
        if (!id)
            continue;
        // An element whose id this page does not have is skipped without an error.
        Assignment* a = getAssignmentByName(id.value());
        if (a == nullptr)
            continue;
        // The last argument demands that type and id match the existing control instead of being
        // taken from the element.
        if (!a->read(child, withLiveState, false))
            return false;
    }
    return true;
}

void AssignmentMap::write(XMLStreamWriter& out, bool withLiveState) const
{
    out.startElement(getElementName());
    if (!m_strPageName.empty())
        out.attribute("name", m_strPageName);
    // The page's own data comes before the assignments, after the attributes of the page element.
    writeSpecific(out, withLiveState);
    forEachAssignment([this, &out, withLiveState](Assignment& a) { writeAssignment(out, a, withLiveState); });
    out.endElement();
}

void AssignmentMap::write(pugi::xml_node& parent, bool withLiveState) const
{
    // Runs the streaming overload, so the element's content is defined in one place.
    XMLStreamWriter::appendTo(parent, [&](XMLStreamWriter& out) { write(out, withLiveState); });
}

// The plain page has no data of its own, so there is nothing that could be refused.
bool AssignmentMap::readSpecific(const pugi::xml_node&, bool)
{
    return true;
}

void AssignmentMap::writeSpecific(XMLStreamWriter&, bool) const {}

void AssignmentMap::writeAssignment(XMLStreamWriter& out, const Assignment& assignment,
                                    bool withLiveState) const
{
    assignment.write(out, withLiveState);
}

// Disabled assignments are left out. There is no early exit: each enabled one must see the events,
// even after another has reported a change.
bool AssignmentMap::onMIDIEvents(const EventList& events, bool echo)
{
    bool changed = false;
    forEachAssignment(
        [&](Assignment& a)
        {
            if (a.isEnabled() && a.onMIDIEvents(events, echo))
                changed = true;
        });
    return changed;
}

// Unlike onMIDIEvents(), this reaches disabled assignments too.
void AssignmentMap::onFocusLost(EventList& out) const
{
    forEachAssignment([&out](Assignment& a) { a.onFocusLost(out); });
}

void AssignmentMap::setMIDIChannelForAll(unsigned char channel)
{
    forEachAssignment([channel](Assignment& a) { a.setChannel(channel); });
}

void AssignmentMap::changeAssignments(const AssignmentModifier& modifier)
{
    forEachAssignment([&modifier](Assignment& a) { modifier.modifyAssignment(&a); });
}

} // namespace VX::HWL2
