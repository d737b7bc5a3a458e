#include "vx/hwl2/maps/Deckora/SectionedDJMap.h"

#include "vx/hwl2/XMLUtil.h"

#include <pugixml.hpp>

namespace VX::HWL2::Deckora::DETAIL
{

SectionedDJMap::SectionedDJMap(const char* typeName) : ControllerMap(typeName) {}

SectionedDJMap::~SectionedDJMap() = default;

void SectionedDJMap::setSectionPageSets(AssignmentMapCollBase& left, AssignmentMapCollBase& mixer,
                                        AssignmentMapCollBase& right)
{
    m_apSections = {&left, &mixer, &right};
}

void SectionedDJMap::declareTemplateDefaults()
{
    setTemplateIntegerProperty(kMapPropShiftMode, 0, 1);
    setTemplateIntegerProperty(kMapPropDeckState, 0, 1);
    setTemplateIntegerProperty(kMapPropResetUndoSelection, 0, 1);
    setMapName("Template 1");
}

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
    bool changed = AssignmentMap::onMIDIEvents(events, echo);
    for (const unsigned section : {kLeftSection, kRightSection})
        if (AssignmentMapCollBase* pages = m_apSections[section])
            changed = pages->onMIDIEvents(events, echo) || changed;
    return changed;
}

void SectionedDJMap::onFocusLost(EventList& out) const
{
    AssignmentMap::onFocusLost(out);
    for (const unsigned section : {kLeftSection, kRightSection})
        if (const AssignmentMap* page = getCurrentPage(0, section))
            page->onFocusLost(out);
}

const AssignmentMapCollBase* SectionedDJMap::getPages(unsigned set, unsigned section) const
{
    return set == 0 && section < kSectionCount ? m_apSections[section] : nullptr;
}

AssignmentMapCollBase* SectionedDJMap::getPagesWritable(unsigned set, unsigned section)
{
    return set == 0 && section < kSectionCount ? m_apSections[section] : nullptr;
}

void SectionedDJMap::setPagesOfTypeEnabled(unsigned, bool) {}

bool SectionedDJMap::readContent(const pugi::xml_node& node, bool withLiveState)
{
    for (AssignmentMapCollBase* pages : m_apSections)
        if (pages != nullptr)
            pages->clear();
    resetTemplateProperties();
    for (const pugi::xml_node child : node.children())
    {
        if (child.type() != pugi::node_element || readTemplateProperty(child))
            continue;
        if (XMLUtil::isName(child.name(), getElementName().c_str()))
        {
            AssignmentMap::read(child, withLiveState);
            continue;
        }
        for (AssignmentMapCollBase* pages : m_apSections)
            if (pages != nullptr && XMLUtil::isName(child.name(), pages->getElementName().c_str()))
            {
                pages->read(child, withLiveState);
                break;
            }
    }
    return true;
}

void SectionedDJMap::writeContent(pugi::xml_node& node, bool withLiveState) const
{
    ControllerMap::writeContent(node, withLiveState);
    AssignmentMap::write(node, withLiveState);
    for (const AssignmentMapCollBase* pages : m_apSections)
        if (pages != nullptr)
            pages->write(node, withLiveState);
}

} // namespace VX::HWL2::Deckora::DETAIL
