/*
 * Combines global assignments with one page set per section into a single controller map. The
 * section pointers must be set before the pages are used; buildFactoryTemplate does this first and
 * then fills the sets. Lookups and focus loss cover the map's own assignments and the current left
 * and right pages, and MIDI input is offered to the left and right sets. The mixer set is reached
 * through the page getters and takes part in reading and writing.
 */
#include "vx/hwl2/maps/Deckora/SectionedDJMap.h"
#include "vx/hwl2/XMLStreamWriter.h"

#include "vx/hwl2/ButtonDefaultsGuard.h"
#include "vx/hwl2/maps/FactoryMapContent.h"

namespace VX::HWL2::Deckora::DETAIL
{

SectionedDJMap::SectionedDJMap(const char* typeName) : ControllerMap(typeName) {}

SectionedDJMap::~SectionedDJMap() = default;

void SectionedDJMap::buildFactoryTemplate(AssignmentMapCollBase& left, AssignmentMapCollBase& mixer,
                                          AssignmentMapCollBase& right,
                                          void (*addGlobals)(AssignmentMap& map),
                                          const std::array<tSectionPages, kSectionCount>& pages)
{
    setSectionPageSets(left, mixer, right);
    // In force until the end of the function, so the globals and the pages added below are built
    // with gate as the button default.
    const ButtonDefaultsGuard defaults(IButtonAssignment::eGate);
    setTemplateIntegerProperty(kMapPropShiftMode, 0, 1);
    setTemplateIntegerProperty(kMapPropDeckState, 0, 1);
    setTemplateIntegerProperty(kMapPropResetUndoSelection, 0, 1);
    setMapName("Template 1");
    addGlobals(*this);
    // Just the first page of each section is added with true; a section with a count of 0 gets no
    // page.
    for (unsigned section = 0; section < kSectionCount; ++section)
        for (std::size_t i = 0; i < pages[section].nCount; ++i)
            m_apSections[section]->add(pages[section].pPages[i].szName, i == 0,
                                       pages[section].pPages[i].nType);
}

// When a name occurs twice, the map's own assignment wins over the pages and the left page over
// the right one. Pages that are not current are not searched.
Assignment* SectionedDJMap::getAssignmentByName(const std::string& name) const
{
    if (Assignment* a = AssignmentMap::getAssignmentByName(name))
        return a;
    for (const unsigned section : {kLeftSection, kRightSection})
        if (const AssignmentMap* page = getCurrentPage(0, section))
            if (Assignment* a = page->getAssignmentByName(name))
                return a;
    return nullptr;
}

Assignment* SectionedDJMap::getAssignmentByID(unsigned controlId) const
{
    if (Assignment* a = AssignmentMap::getAssignmentByID(controlId))
        return a;
    for (const unsigned section : {kLeftSection, kRightSection})
        if (const AssignmentMap* page = getCurrentPage(0, section))
            if (Assignment* a = page->getAssignmentByID(controlId))
                return a;
    return nullptr;
}

bool SectionedDJMap::onMIDIEvents(const EventList& events, bool echo)
{
    // Every part takes the events, whatever an earlier one answered.
    AssignmentMapCollBase* left = m_apSections[kLeftSection];
    AssignmentMapCollBase* right = m_apSections[kRightSection];
    if (left != nullptr && right != nullptr)
        return offerMIDIEventsToPages(events, echo, {left, right});
    // A missing set is left out, so the list holds no null pointer.
    if (left != nullptr || right != nullptr)
        return offerMIDIEventsToPages(events, echo, {left != nullptr ? left : right});
    return offerMIDIEventsToPages(events, echo, {});
}

void SectionedDJMap::onFocusLost(EventList& out) const
{
    // The map's own assignments come first, then the left and right pages, all writing to the same
    // list.
    AssignmentMap::onFocusLost(out);
    for (const unsigned section : {kLeftSection, kRightSection})
        if (const AssignmentMap* page = getCurrentPage(0, section))
            page->onFocusLost(out);
}

const AssignmentMapCollBase* SectionedDJMap::getPages(unsigned set, unsigned section) const
{
    // The range check comes before the indexing; any other set or section yields null.
    return set == 0 && section < kSectionCount ? m_apSections[section] : nullptr;
}

AssignmentMapCollBase* SectionedDJMap::getPagesWritable(unsigned set, unsigned section)
{
    return set == 0 && section < kSectionCount ? m_apSections[section] : nullptr;
}

// Ignores the request, so the pages stay as they are.
void SectionedDJMap::setPagesOfTypeEnabled(unsigned, bool) {}

bool SectionedDJMap::readContent(const pugi::xml_node& node, bool withLiveState)
{
    return Maps::readFactoryContent(*this, node, withLiveState,
                                    {m_apSections[0], m_apSections[1], m_apSections[2]});
}

void SectionedDJMap::writeContent(XMLStreamWriter& out, bool withLiveState) const
{
    Maps::writeFactoryContent(*this, out, withLiveState, {m_apSections[0], m_apSections[1], m_apSections[2]});
}

} // namespace VX::HWL2::Deckora::DETAIL
