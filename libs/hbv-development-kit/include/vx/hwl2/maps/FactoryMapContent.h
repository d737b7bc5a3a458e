#pragma once

#include <initializer_list>

namespace pugi
{
class xml_node;
}

namespace VX::HWL2
{
class AssignmentMapCollBase;
class ControllerMap;
} // namespace VX::HWL2

namespace VX::HWL2::Maps
{

/// Reads the "midi-map" content of a factory template: clears `pageSets` and resets the properties, then
/// reads each child in document order as a property, as "controls" (the global assignments) or as the
/// first of `pageSets` with its element name; other elements, and failures of the nested reads, are
/// skipped, so the read never fails.
void readFactoryContent(ControllerMap& map, const pugi::xml_node& node, bool withLiveState,
                        std::initializer_list<AssignmentMapCollBase*> pageSets);

/// Writes the properties, "controls", then `pageSets` in the order given.
void writeFactoryContent(const ControllerMap& map, pugi::xml_node& node, bool withLiveState,
                         std::initializer_list<const AssignmentMapCollBase*> pageSets);

} // namespace VX::HWL2::Maps
