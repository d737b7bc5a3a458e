#include "vx/hwl2/maps/FactoryMapContent.h"

#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/XMLUtil.h"

#include <pugixml.hpp>

namespace VX::HWL2::Maps
{

void readFactoryContent(ControllerMap& map, const pugi::xml_node& node, bool withLiveState,
                        std::initializer_list<AssignmentMapCollBase*> pageSets)
{
    for (AssignmentMapCollBase* pages : pageSets)
        pages->clear();
    map.resetTemplateProperties();
    for (const pugi::xml_node child : node.children())
    {
        if (child.type() != pugi::node_element || map.readTemplateProperty(child))
            continue;
        if (XMLUtil::isName(child.name(), map.getElementName().c_str()))
        {
            map.AssignmentMap::read(child, withLiveState);
            continue;
        }
        for (AssignmentMapCollBase* pages : pageSets)
            if (XMLUtil::isName(child.name(), pages->getElementName().c_str()))
            {
                pages->read(child, withLiveState);
                break;
            }
    }
}

void writeFactoryContent(const ControllerMap& map, pugi::xml_node& node, bool withLiveState,
                         std::initializer_list<const AssignmentMapCollBase*> pageSets)
{
    map.ControllerMap::writeContent(node, withLiveState);
    map.AssignmentMap::write(node, withLiveState);
    for (const AssignmentMapCollBase* pages : pageSets)
        pages->write(node, withLiveState);
}

} // namespace VX::HWL2::Maps
