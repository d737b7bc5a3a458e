/*
 * Holds the work that maps with page sets have in common: reading and writing their content,
 * finding assignments, passing MIDI events on and collecting focus-lost events. The caller passes
 * its page sets as a list, and the order of that list decides the order of writing and of
 * searching. Lookups and focus loss look at the map's own assignments first and then at the
 * current page of each set, while reading and writing cover whole sets.
 */
#include "vx/hwl2/maps/FactoryMapContent.h"
#include "vx/hwl2/XMLStreamWriter.h"

#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/MidiEvent.h"
#include "vx/hwl2/XMLUtil.h"

#include <pugixml.hpp>

namespace VX::HWL2::Maps
{

bool readFactoryContent(ControllerMap& map, const pugi::xml_node& node, bool withLiveState,
                        std::initializer_list<AssignmentMapCollBase*> pageSets)
{
    bool read = true;
    // The pages of a template just made are the pages a read would build: they are taken again where
    // the file has the same pages, and the rest dropped at the end.
    for (AssignmentMapCollBase* pages : pageSets)
    {
        if (map.isReadingNewMap())
            pages->setPagesAside();
        else
            pages->clear();
    }
    // Properties go back to their defaults before the children are read, so one that the node
    // lacks does not keep its value from the previous content.
    map.resetTemplateProperties();
    for (const pugi::xml_node child : node.children())
    {
        if (child.type() != pugi::node_element || map.readTemplateProperty(child))
            continue;
        if (XMLUtil::isName(child.name(), map.getElementName().c_str()))
        {
            // The read call stands before "&& read" so that it still runs after an earlier
            // failure; the failure is kept either way.
            read = map.AssignmentMap::read(child, withLiveState) && read;
            continue;
        }
        for (AssignmentMapCollBase* pages : pageSets)
            if (XMLUtil::isName(child.name(), pages->getElementName().c_str()))
            {
                // A malformed page set keeps the pages read before it (older files end sets early), and
                // its failure is not the file's; a value no message can carry fails the read, as in
                // "controls".
                DETAIL::MapReadErrorScope setScope;
                if (!pages->read(child, withLiveState) && setScope.hasRefusedValue())
                {
                    setScope.passRefusedValueOut();
                    read = false;
                }
                // An element goes to the first page set whose name matches, and the remaining sets
                // are not asked.
                break;
            }
    }
    for (AssignmentMapCollBase* pages : pageSets)
        pages->dropPagesSetAside();
    return read;
}

void writeFactoryContent(const ControllerMap& map, XMLStreamWriter& out, bool withLiveState,
                         std::initializer_list<const AssignmentMapCollBase*> pageSets)
{
    // The qualified name bypasses virtual dispatch. GroupPagesMap::writeContent calls this
    // function, so a virtual call here would come straight back to it and never end.
    map.ControllerMap::writeContent(out, withLiveState);
    map.AssignmentMap::write(out, withLiveState);
    for (const AssignmentMapCollBase* pages : pageSets)
        pages->write(out, withLiveState);
}

Assignment* findAssignmentByName(const ControllerMap& map, const std::string& name,
                                 std::initializer_list<const AssignmentMapCollBase*> pageSets)
{
    // The map's own assignments win over a page's assignment of the same name. Pages that are not
    // current are not searched, so the answer can change with the page selected.
    if (Assignment* a = map.AssignmentMap::getAssignmentByName(name))
        return a;
    for (const AssignmentMapCollBase* pages : pageSets)
        if (const AssignmentMap* page = pages->getCurrentPage())
            if (Assignment* a = page->getAssignmentByName(name))
                return a;
    return nullptr;
}

Assignment* findAssignmentByID(const ControllerMap& map, unsigned controlId,
                               std::initializer_list<const AssignmentMapCollBase*> pageSets)
{
    if (Assignment* a = map.AssignmentMap::getAssignmentByID(controlId))
        return a;
    for (const AssignmentMapCollBase* pages : pageSets)
        if (const AssignmentMap* page = pages->getCurrentPage())
            if (Assignment* a = page->getAssignmentByID(controlId))
                return a;
    return nullptr;
}

bool offerMIDIEvents(ControllerMap& map, const std::vector<MIDI::Event>& events, bool echo,
                     std::initializer_list<AssignmentMapCollBase*> pageSets)
{
    return map.offerMIDIEventsToPages(events, echo, pageSets);
}

void collectFocusLost(const ControllerMap& map, std::vector<MIDI::Event>& out,
                      std::initializer_list<const AssignmentMapCollBase*> pageSets)
{
    // The qualified call reaches only the map's own assignments; the loop then adds the current
    // page of each set to the same list.
    map.AssignmentMap::onFocusLost(out);
    for (const AssignmentMapCollBase* pages : pageSets)
        if (const AssignmentMap* page = pages->getCurrentPage())
            page->onFocusLost(out);
}

} // namespace VX::HWL2::Maps
